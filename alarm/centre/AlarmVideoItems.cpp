/*
 * Keeps the alarms of the alarm video area and decides which settings, relations and panes belong
 * to them. The list holds the items in order beside a count of open items per source, and each
 * change to an item has to go through the list so that both agree. Pane choice and the end of a
 * linkage work on a separate list of links, which are matched to an alarm by device id, channel,
 * kind, source class and time.
 */
#include "alarm/centre/AlarmVideoItems.h"

#include <cstring>

namespace {

constexpr int kHostSource = 2;
constexpr int kDisconnectKind = 5;
constexpr int kExternalKind = 4;
constexpr int kHostKind = 6;
constexpr int kNodeHostZone = 5;
constexpr int kNodeHost = 6;
constexpr int kNodeIdms = 8;

// Null counts as empty text. The limit of 32 lets a field filled to its end without a terminator
// be compared.
bool Equal32(const char* a, const char* b)
{
    return std::strncmp(a ? a : "", b ? b : "", 32) == 0;
}

} // namespace

int EngineAlarmKind(int alarmType)
{
    switch (alarmType) {
    case 1:
        return 1;
    case 4:
        return 2;
    case 3:
        return 3;
    case 2:
        return 4;
    case 7:
        return 5;
    default:
        return -1;
    }
}

int EngineGlobalIndex(int kind, int sourceClass)
{
    return sourceClass == kHostSource && kind == kExternalKind ? kHostKind : kind;
}

const tagCentreGlobal* FindCentreGlobal(const std::vector<tagCentreGlobal>& globals, int index)
{
    // The pointer returned leads into the caller's vector and holds only until that vector
    // changes.
    for (const tagCentreGlobal& global : globals)
        if (global.kind == index)
            return &global;
    return nullptr;
}

const tagCentreRelation* MatchCentreRelation(const std::vector<tagCentreRelation>& relations, const char* deviceId,
                                             int channel, int kind, int sourceClass, bool idms)
{
    for (const tagCentreRelation& relation : relations) {
        if (!Equal32(relation.deviceId, deviceId) || relation.channel != channel)
            continue;
        // The idms flag is tested first and overrides the source class. For a host, a disconnect
        // (kind 5) needs node type 6 and any other kind needs type 5; for other sources those same
        // types are refused, so a host's relation is not taken for a device with the same id.
        bool fits;
        if (idms)
            fits = relation.kind == kind && relation.nodeType == kNodeIdms;
        else if (sourceClass == kHostSource)
            fits = kind == kDisconnectKind ? relation.kind == kDisconnectKind && relation.nodeType == kNodeHost
                                           : relation.kind == kind && relation.nodeType == kNodeHostZone;
        else
            fits = kind == kDisconnectKind ? relation.kind == kDisconnectKind && relation.nodeType != kNodeHost
                                           : relation.kind == kind && relation.nodeType != kNodeHostZone;
        if (fits)
            return &relation;
    }
    return nullptr;
}

bool SameAlarm(const tagAlarmVideoItem& item, const tagAlarmVideoKey& key)
{
    return Equal32(item.deviceId, key.deviceId) && item.channel == key.channel && item.kind == key.kind &&
           item.sourceClass == key.sourceClass && Equal32(item.timeText, key.timeText);
}

bool SameAlarm(const tagAlarmVideoLink& link, const tagAlarmVideoKey& key)
{
    return Equal32(link.deviceId, key.deviceId) && link.channel == key.channel && link.kind == key.kind &&
           link.sourceClass == key.sourceClass && Equal32(link.timeText, key.timeText);
}

std::string CAlarmVideoList::SourceKey(const char* deviceId, int channel, int kind, int sourceClass)
{
    // Id, a zero byte and the raw bytes of the three numbers form the key. The id stops at its
    // first zero byte or at 32 characters, as in Equal32, and null gives the same key as an empty
    // id.
    std::string key(deviceId ? deviceId : "", deviceId ? strnlen(deviceId, 32) : 0);
    key.push_back('\0');
    for (const int field : {channel, kind, sourceClass})
        key.append(reinterpret_cast<const char*>(&field), sizeof(field));
    return key;
}

void CAlarmVideoList::Count(const tagAlarmVideoItem& item, int step)
{
    // Done items were never counted or were already taken off, so marking an item twice or erasing
    // a done one does not lower the count again.
    if (item.done == 1)
        return;
    const std::string key = SourceKey(item.deviceId, item.channel, item.kind, item.sourceClass);
    // An entry is removed when it reaches zero, which lets HasOpen test for mere presence.
    if ((m_openBySource[key] += step) <= 0)
        m_openBySource.erase(key);
}

void CAlarmVideoList::push_back(tagAlarmVideoItem item)
{
    // Counting comes first because the item is moved from in the next step.
    Count(item, 1);
    m_items.push_back(std::move(item));
}

void CAlarmVideoList::MarkDone(size_t index)
{
    tagAlarmVideoItem& item = m_items[index];
    // The count has to drop while the item still reads as open; with done set first, Count would
    // ignore it.
    Count(item, -1);
    item.done = 1;
}

void CAlarmVideoList::Erase(size_t index)
{
    // The source is read from the item before it goes. Later items then move down by one index.
    Count(m_items[index], -1);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void CAlarmVideoList::clear()
{
    m_items.clear();
    m_openBySource.clear();
}

bool CAlarmVideoList::HasOpen(const tagAlarmVideoKey& key) const
{
    return m_openBySource.count(SourceKey(key.deviceId, key.channel, key.kind, key.sourceClass)) != 0;
}

int CAlarmVideoList::FirstOpen() const
{
    // Only done 0 qualifies here, while the counts by source take in any value but 1.
    for (size_t index = 0; index < m_items.size(); ++index)
        if (m_items[index].done == 0)
            return static_cast<int>(index);
    return -1;
}

int ChooseAlarmVideoPane(const std::vector<tagAlarmVideoLink>& links, const tagAlarmVideoKey& alarm, int paneHandle,
                         bool panePlays)
{
    // With no links the handle is returned as it is, even 0, and panePlays is not looked at.
    if (links.empty())
        return paneHandle;
    // Only the first link is compared, which relies on the links all belonging to one alarm.
    if (!SameAlarm(links.front(), alarm))
        return 0;
    if (paneHandle == 0 || panePlays)
        return 0;
    for (const tagAlarmVideoLink& link : links)
        if (link.pane == paneHandle)
            return 0;
    return paneHandle;
}

tagLinkageEnd EndAlarmLinks(std::vector<tagAlarmVideoLink>& links, const tagAlarmVideoKey& alarm,
                            const std::function<bool(const tagAlarmVideoLink&)>& keep)
{
    tagLinkageEnd end;
    std::vector<tagAlarmVideoLink> kept;
    for (const tagAlarmVideoLink& link : links) {
        // Placeholders go whichever alarm they name, and they set neither found nor closed.
        if (link.placeholder == 1)
            continue;
        if (!SameAlarm(link, alarm)) {
            kept.push_back(link);
            continue;
        }
        end.found = true;
        // Without a keep function each link of the alarm is closed. A placeholder, two links of
        // this alarm and one of another then leave one link, two closed and nothingKept false.
        if (keep && keep(link))
            kept.push_back(link);
        else
            end.closed.push_back(link);
    }
    links = std::move(kept);
    end.nothingKept = links.empty();
    return end;
}
