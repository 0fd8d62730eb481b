/*
 * Links an arriving alarm to video: it matches the alarm against the centre's global settings and
 * relations, queues a video item, and starts forwarding and the TV wall for the stored row.
 * OnAlarmEvent and OnHostAlarmEvent both work this way, the second for iDms types, and a preview
 * goes through LinkPreviewAlarm instead of a row. OnAlarmEvent also fills m_lastAlarm, from which
 * ShowLastAlarms returns to the row or, without a row key, pushes a replay command with packed
 * channel records. OnLastAlarmEvent unpacks such records into a video item without starting the
 * linkage.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Time.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int kIdmsKind = 7;
constexpr int kReplayCommand = 300;
constexpr int kOriginReplayed = 2;

// The local time of "%04d-%02d-%02d %02d:%02d:%02d"; 0 when it does not read.
int64_t ParseAlarmTime(const char* text)
{
    std::tm parts{};
    // All six numbers have to be read: a date without a time yields only 3, and the result is 0.
    if (text == nullptr || std::sscanf(text, "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                                       &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6)
        return 0;
    // std::tm counts years from 1900 and months from 0, so 2024-03-05 becomes year 124 and month
    // 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // A negative value lets mktime find out whether summer time applies on that date; 0 would put
    // summer times an hour off.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

// An iDms kind index back to its alarm type, -1 beyond the table.
int IdmsTypeOfKind(int kind)
{
    // Kinds run on without a gap while the types lie in four ranges: 7 to 15 give 100 to 108, 16
    // to 27 give 200 to 211, 28 and 29 give 300 and 301, 30 and 31 give 400 and 401. A further
    // kind needs a range and an offset of its own here.
    if (kind >= 7 && kind <= 15)
        return kind + 93;
    if (kind >= 16 && kind <= 27)
        return kind + 184;
    if (kind >= 28 && kind <= 29)
        return kind + 272;
    if (kind >= 30 && kind <= 31)
        return kind + 370;
    return -1;
}

// The global settings and the relations of the alarm's source.
void ReadLinkSource(const char* deviceId, std::vector<tagCentreGlobal>& globals,
                    std::vector<tagCentreRelation>& relations)
{
    // Without a context, or with an engine that lacks this interface, both vectors stay as they
    // were passed in, which is empty for the callers here, so there is nothing to match the alarm
    // against.
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* source = dynamic_cast<IAlarmLinkSource*>(context ? context->GetAlarmEngine() : nullptr)) {
        source->GetCentreGlobals(globals);
        source->GetCentreRelationsOf(deviceId, relations);
    }
}

} // namespace

// Kinds 1 to 5 have fixed names, with 4 divided by source class, and kinds from 7 on are turned
// back into an iDms type to find theirs. Kinds 0 and 6 fall through both and give an empty text.
CString CAlarmDlg::GetAlarmKindText(int kind, int sourceClass)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    switch (kind) {
    case 1:
        return language->GetText(L"Video Lose");
    case 2:
        return language->GetText(L"VideoCover");
    case 3:
        return language->GetText(L"Moving Detect");
    case 4:
        return language->GetText(sourceClass == ALARM_SOURCE_HOST ? L"HostAlarm" : L"OuterAlarm");
    case 5:
        return language->GetText(L"Discon");
    default:
        break;
    }
    if (kind >= kIdmsKind)
        return GetIDmsAlarmName(IdmsTypeOfKind(kind));
    return CString();
}

// The stored row is found by device, channel, type, source class and time text together, so the
// caller has to pass the same values the row was made from. voice selects the preview path, which
// touches no row. When a matching relation exists but its video item is already open, the method
// ends early and neither queues nor links again.
void CAlarmDlg::OnAlarmEvent(const char* timeText, const char* deviceId, int channel, int alarmType, int sourceClass,
                             int noLinks, bool voice)
{
    if (GetOrgDirectory(CCommonData::PeekInstance()) == nullptr)
        return;
    const int kind = EngineAlarmKind(alarmType);
    const int globalIndex = EngineGlobalIndex(kind, sourceClass);
    // The placeholder goes in only while the list is empty, so repeated events do not pile up more
    // of them.
    if (noLinks == 1 && m_alarmVideoLinks.empty()) {
        tagAlarmVideoLink placeholder;
        placeholder.placeholder = 1;
        m_alarmVideoLinks.push_back(placeholder);
    }
    std::vector<tagCentreGlobal> globals;
    std::vector<tagCentreRelation> relations;
    ReadLinkSource(deviceId, globals, relations);
    const tagCentreGlobal* global = FindCentreGlobal(globals, globalIndex);
    // A relation is looked for only under an existing global entry; a non-null relation therefore
    // also means that global may be dereferenced below.
    const tagCentreRelation* relation =
        global ? MatchCentreRelation(relations, deviceId, channel, kind, sourceClass) : nullptr;
    const tagAlarmVideoKey key{deviceId, channel, kind, sourceClass, timeText};
    if (relation != nullptr) {
        if (m_alarmVideoItems.HasOpen(key))
            return;
        const bool linkedVideo = (global->flags & kGlobalLinkedVideo) != 0;
        tagAlarmVideoItem item;
        CopyAlarmText(item.deviceId, deviceId);
        item.channel = channel;
        item.kind = kind;
        item.sourceClass = sourceClass;
        CopyAlarmText(item.timeText, timeText);
        if (linkedVideo)
            item.channels = relation->channels;
        // Has to come before the loop over m_alarms: FilterAlarmList can erase entries of that
        // map, which would break an iteration in progress.
        if (m_alarmFilter != kAlarmFilterLinkage)
            FilterAlarmList(kAlarmFilterLinkage);
        // Read before the new item is pushed. Only the first item takes over the detail view and
        // the selection; later ones join the queue without moving either.
        const bool first = m_alarmVideoItems.empty();
        bool detailed = false;
        if (first) {
            m_detailId = -1;
            SelectListRow(-1, false);
            detailed = SetSourceDetail(GetAlarmKindText(kind, sourceClass), deviceId, sourceClass, -1);
        }
        if (voice) {
            LinkPreviewAlarm(timeText, deviceId, channel, alarmType, sourceClass);
        } else {
            for (auto& [rowKey, row] : m_alarms) {
                // Alarms of the same kind from one source differ only in time, and that is
                // compared as text. timeText must therefore have the format that FormatAlarmTime
                // gave the row.
                if (std::strncmp(row.deviceId, deviceId, 32) != 0 || row.channel != channel ||
                    row.alarmType != alarmType || row.sourceClass != sourceClass ||
                    std::strncmp(row.timeTextA, timeText, 32) != 0)
                    continue;
                // linkage makes forwarding and the TV wall start once per row. For a row already
                // linked the item is still queued below, but without this row's key.
                if (row.linkage != 0)
                    break;
                row.forwards = ForwardAlarm(deviceId, channel, sourceClass, alarmType, row.time);
                row.tvPlays = StartAlarmTvWall(alarmType, deviceId, channel, sourceClass, timeText);
                row.linkage = 1;
                item.rowKey = rowKey;
                // Cleared before it is filled, so that no channels of the previous alarm remain
                // when linked video is off for this one.
                m_lastAlarm = tagLastAlarm();
                m_lastAlarm.rowKey = rowKey;
                CopyAlarmText(m_lastAlarm.deviceId, deviceId);
                m_lastAlarm.channel = channel;
                m_lastAlarm.alarmType = alarmType;
                m_lastAlarm.sourceClass = sourceClass;
                if (linkedVideo)
                    m_lastAlarm.channels = relation->channels;
                // The filter was applied before this row was linked and may have left it out, so a
                // missing row is added now. The result is not used: the alarm stays in m_alarms
                // even if no row can be made.
                if (m_alarmFilter == kAlarmFilterLinkage && m_alarmList.FindAlarmItem(rowKey) < 0)
                    FormatAlarmRow(row);
                if (first) {
                    row.highlight = 1;
                    SelectListRow(rowKey, true);
                    m_detailId = rowKey;
                }
                // The detail was set before the row was known, with -1 in place of a key, so it is
                // tied to the row here.
                if (detailed)
                    m_detailTextKey = rowKey;
                break;
            }
        }
        m_alarmVideoItems.push_back(std::move(item));
    }
    // With noLinks 1 and no video item the panel is left as it is; with noLinks 0 the video area
    // opens even when this alarm matched no relation.
    if (!m_alarmVideoItems.empty() || noLinks == 0) {
        m_videoInDeviceArea = 1;
        UpdateRightPanel();
    }
}

// A preview is not looked up in m_alarms, so the results of ForwardAlarm and StartAlarmTvWall are
// kept in m_shownAlarm, where a real alarm keeps them in its row. A time text that does not read
// is passed on as time 0.
void CAlarmDlg::LinkPreviewAlarm(const char* timeText, const char* deviceId, int channel, int alarmType,
                                 int sourceClass)
{
    const int64_t time = ParseAlarmTime(timeText);
    m_shownAlarm = tagShownAlarm();
    CopyAlarmText(m_shownAlarm.deviceId, deviceId);
    CopyAlarmText(m_shownAlarm.timeText, timeText);
    m_shownAlarm.channel = channel;
    m_shownAlarm.alarmType = alarmType;
    m_shownAlarm.sourceClass = sourceClass;
    m_shownAlarm.time = time;
    m_shownAlarm.forwards = ForwardAlarm(deviceId, channel, sourceClass, alarmType, time);
    m_shownAlarm.tvPlays = StartAlarmTvWall(alarmType, deviceId, channel, sourceClass, timeText);
    m_shownAlarm.state = 0;
}

// Despite its name the method uses ALARM_SOURCE_IDMS as the source class throughout, and it turns
// away types below ALARM_TYPE_IDMS_FIRST.
void CAlarmDlg::OnHostAlarmEvent(const char* timeText, const char* deviceId, int channel, int alarmType, bool voice)
{
    if (alarmType < ALARM_TYPE_IDMS_FIRST || GetOrgDirectory(CCommonData::PeekInstance()) == nullptr)
        return;
    const int kind = AlarmCodeToIndex(alarmType);
    std::vector<tagCentreGlobal> globals;
    std::vector<tagCentreRelation> relations;
    ReadLinkSource(deviceId, globals, relations);
    // The iDms kinds share the one global entry of index 7, while the relation is matched by the
    // alarm's own kind.
    const tagCentreGlobal* global = FindCentreGlobal(globals, kIdmsKind);
    const tagCentreRelation* relation =
        global ? MatchCentreRelation(relations, deviceId, channel, kind, ALARM_SOURCE_IDMS, true) : nullptr;
    const tagAlarmVideoKey key{deviceId, channel, kind, ALARM_SOURCE_IDMS, timeText};
    // Unlike in OnAlarmEvent, an item that is already open does not end the method: it is not
    // queued twice, but the panel is still updated at the end.
    if (relation != nullptr && !m_alarmVideoItems.HasOpen(key)) {
        tagAlarmVideoItem item;
        CopyAlarmText(item.deviceId, deviceId);
        item.channel = channel;
        item.kind = kind;
        item.sourceClass = ALARM_SOURCE_IDMS;
        CopyAlarmText(item.timeText, timeText);
        if ((global->flags & kGlobalLinkedVideo) != 0)
            item.channels = relation->channels;
        if (m_alarmFilter != kAlarmFilterLinkage)
            FilterAlarmList(kAlarmFilterLinkage);
        const bool first = m_alarmVideoItems.empty();
        bool detailed = false;
        if (first) {
            m_detailId = -1;
            SelectListRow(-1, false);
            detailed = SetSourceDetail(GetAlarmKindText(kind, ALARM_SOURCE_IDMS), deviceId, ALARM_SOURCE_IDMS, -1);
        }
        // A preview runs its linkage as the device variant's does; a real
        // alarm links its row.
        if (voice)
            LinkPreviewAlarm(timeText, deviceId, channel, alarmType, ALARM_SOURCE_IDMS);
        else
            for (auto& [rowKey, row] : m_alarms) {
                if (std::strncmp(row.deviceId, deviceId, 32) != 0 || row.channel != channel ||
                    row.alarmType != alarmType || row.sourceClass != ALARM_SOURCE_IDMS ||
                    std::strncmp(row.timeTextA, timeText, 32) != 0)
                    continue;
                // A row that is already linked starts nothing again and passes no key to the item;
                // if this is the first item, the selection then stays cleared.
                if (row.linkage == 0) {
                    row.forwards = ForwardAlarm(deviceId, channel, ALARM_SOURCE_IDMS, alarmType, row.time);
                    row.tvPlays = StartAlarmTvWall(alarmType, deviceId, channel, ALARM_SOURCE_IDMS, timeText);
                    row.linkage = 1;
                    item.rowKey = rowKey;
                    if (m_alarmFilter == kAlarmFilterLinkage && m_alarmList.FindAlarmItem(rowKey) < 0)
                        FormatAlarmRow(row);
                    if (first) {
                        row.highlight = 1;
                        SelectListRow(rowKey, true);
                        m_detailId = rowKey;
                    }
                    if (detailed)
                        m_detailTextKey = rowKey;
                }
                break;
            }
        m_alarmVideoItems.push_back(std::move(item));
    }
    if (!m_alarmVideoItems.empty()) {
        m_videoInDeviceArea = 1;
        UpdateRightPanel();
    }
}

// Opens a video item from channel records that come with the call instead of from a relation, and
// starts neither forwarding nor the TV wall. count is a number of records, not of bytes; with null
// records the item is queued without channels.
void CAlarmDlg::OnLastAlarmEvent(const void* records, const char* deviceId, int channel, int alarmType,
                                 const char* timeText, int sourceClass, int count)
{
    const int kind = EngineAlarmKind(alarmType);
    const tagAlarmVideoKey key{deviceId, channel, kind, sourceClass, timeText};
    if (m_alarmVideoItems.HasOpen(key))
        return;
    tagAlarmVideoItem item;
    CopyAlarmText(item.deviceId, deviceId);
    CopyAlarmText(item.timeText, timeText);
    item.kind = kind;
    item.channel = channel;
    item.sourceClass = sourceClass;
    const auto* bytes = static_cast<const uint8_t*>(records);
    // The records lie end to end, so the one at index 2 starts at 2 * kSize. The layout has to
    // stay in step with EncodeLinkedChannelRecord, which ShowLastAlarms uses to write them.
    for (int index = 0; bytes != nullptr && index < count; ++index)
        item.channels.push_back(DecodeLinkedChannelRecord(bytes + index * LinkedChannelRecord::kSize));
    if (m_alarmFilter != kAlarmFilterLinkage)
        FilterAlarmList(kAlarmFilterLinkage);
    // Tested before the push below, after which the queue could no longer be empty and the old
    // detail would stay on view.
    if (m_alarmVideoItems.empty()) {
        m_detailId = -1;
        SelectListRow(-1, false);
        SetSourceDetail(GetAlarmKindText(kind, sourceClass), deviceId, sourceClass, -1);
    }
    m_shownAlarm = tagShownAlarm();
    CopyAlarmText(m_shownAlarm.deviceId, deviceId);
    CopyAlarmText(m_shownAlarm.timeText, timeText);
    m_shownAlarm.channel = channel;
    m_shownAlarm.sourceClass = sourceClass;
    m_shownAlarm.alarmType = alarmType;
    m_shownAlarm.time = ParseAlarmTime(timeText);
    m_shownAlarm.state = 0;
    m_alarmVideoItems.push_back(std::move(item));
    m_videoInDeviceArea = 1;
    UpdateRightPanel();
}

// Acts on m_lastAlarm in three ways: with neither a row key nor a device id it shows a message,
// with only a device id it pushes a replay command, and with a row key it goes back to that row.
// The result is kAlarmFilterLinkage only when the row case finds that filter already set, and 0
// otherwise.
int CAlarmDlg::ShowLastAlarms()
{
    if (m_lastAlarm.rowKey == -1) {
        if (m_lastAlarm.deviceId[0] == '\0') {
            // A bell that answers nothing looks broken: it says why.
            CInitLanguage* language = CInitLanguage::GetInstance();
            MessageBox(language->GetText(L"There is no recent alarm"), language->GetText(L"System Prompt"),
                       MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        tagAlarmCommand command{};
        command.type = kReplayCommand;
        command.param1 = m_lastAlarm.alarmType;
        command.param2 = static_cast<int32_t>(m_lastAlarm.channels.size());
        std::memcpy(command.deviceId, m_lastAlarm.deviceId, sizeof(command.deviceId));
        // The replay is stamped with the present time, so its video key differs from that of the
        // earlier alarm it repeats.
        const CString now = FormatAlarmTime(_time64(nullptr));
        kavo::CopyToNarrowField(command.timeText, sizeof(command.timeText),
                                std::wstring_view(now.GetString(), now.GetLength()));
        CopyAlarmText(command.tag, "Last");
        command.channel = m_lastAlarm.channel;
        command.valid = kOriginReplayed;
        command.deviceClass = m_lastAlarm.sourceClass;
        if (!m_lastAlarm.channels.empty()) {
            // A size in bytes: 3 channels need 3 * kSize, while param2 carries the 3 itself. The
            // two have to agree, because the block holds nothing but the records.
            const int size = static_cast<int>(m_lastAlarm.channels.size() * LinkedChannelRecord::kSize);
            auto* block = static_cast<uint8_t*>(NewMemory(size));
            if (block == nullptr)
                return 0;
            for (size_t index = 0; index < m_lastAlarm.channels.size(); ++index)
                EncodeLinkedChannelRecord(m_lastAlarm.channels[index], block + index * LinkedChannelRecord::kSize);
            // Set only once all records are written. With no channels data keeps the zero from the
            // command's initialisation.
            command.data = DorvanBlockHandle(block);
        }
        if (CCommonData* context = CCommonData::PeekInstance())
            context->PushAlarmEvent(command);
        return 0;
    }
    // The alarm may have been dropped from m_alarms since, and its key is then left unselected;
    // the window and the video area are still brought up. An alarm already in the detail view is
    // not selected again.
    if (m_lastAlarm.rowKey != m_detailId && m_alarms.count(m_lastAlarm.rowKey) != 0) {
        m_detailId = m_lastAlarm.rowKey;
        for (auto& [rowKey, row] : m_alarms)
            row.highlight = 0;
        SelectListRow(m_lastAlarm.rowKey, false);
        ShowSelectedAlarm(1, 1);
    }
    if (!m_isShown)
        PopUpWindow();
    // The layout is redone only if the video area is closed or m_infoSize is not 0, so a repeated
    // call does not rebuild a panel that is already right.
    if (m_videoInDeviceArea == 0 || m_infoSize != 0) {
        m_videoInDeviceArea = 1;
        m_infoSize = 0;
        LayoutInfoArea();
        UpdateRightPanel();
    }
    if (m_alarmFilter != kAlarmFilterLinkage) {
        FilterAlarmList(kAlarmFilterLinkage);
        return 0;
    }
    return kAlarmFilterLinkage;
}
