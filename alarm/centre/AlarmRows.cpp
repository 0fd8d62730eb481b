/*
 * Turns stored alarms into what an alarm list shows: kind, cell, text, colours and row order. For
 * a row's text, LookUpAlarmSource resolves the names from the directory first, then
 * BuildAlarmRowTexts joins them with the look of the alarm type and the translated words, and
 * refuses an alarm whose source was not fully found. SortAlarms works apart from this and copies
 * the alarms of a map into a new list. The sequence counter is the only state kept here.
 */
#include "alarm/centre/AlarmRows.h"

#include "core/events/IdmsAlarm.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace {

CString Wide(const char* text)
{
    return CString(kavo::ToWide(text ? text : "").c_str());
}

// Rank of an alarm in the kind sort; 0 for kinds without a rank.
int KindRank(const tagAlarmInfo& alarm)
{
    switch (alarm.alarmType) {
    case ALARM_TYPE_MOTION:
        return 1;
    case ALARM_TYPE_VIDEO_COVER:
        return 2;
    case ALARM_TYPE_VIDEO_LOSS:
        return 3;
    case ALARM_TYPE_EXTERNAL:
        return alarm.sourceClass == ALARM_SOURCE_HOST ? 5 : 4;
    case ALARM_TYPE_DISCONNECT:
        return 6;
    default:
        return 0;
    }
}

// Inserts by a key in the list's order: descending keeps the largest first
// (an equal key of the first entry goes before it), ascending the smallest
// first (an equal key goes behind).
template <typename Key>
void InsertByKey(std::list<tagAlarmInfo>& rows, std::list<Key>& keys, const tagAlarmInfo& alarm, Key key,
                 bool descending)
{
    auto before = [descending](Key a, Key b) { return descending ? a > b : a < b; };
    if (rows.empty() || (descending ? key >= keys.front() : key < keys.front())) {
        rows.push_front(alarm);
        keys.push_front(key);
        return;
    }
    // Both lists are walked and filled in step, so a place in one is the same place in the other.
    // Behind the front, an equal key goes after its equals: descending 5, 3 with another 3 puts
    // the new one last, while another 5 goes first.
    auto row = rows.begin();
    auto k = keys.begin();
    while (k != keys.end() && !before(key, *k)) {
        ++row;
        ++k;
    }
    rows.insert(row, alarm);
    keys.insert(k, key);
}

int g_alarmSequence = 0;

} // namespace

int NextAlarmSequence()
{
    // Raised before it is answered, so the first number is 1.
    return ++g_alarmSequence;
}

int AlarmKindOf(int alarmType, int sourceClass)
{
    switch (alarmType) {
    case ALARM_TYPE_VIDEO_LOSS:
        return ALARM_KIND_VIDEO_LOSS;
    case ALARM_TYPE_EXTERNAL:
        return sourceClass == ALARM_SOURCE_HOST ? ALARM_KIND_HOST : ALARM_KIND_EXTERNAL;
    case ALARM_TYPE_MOTION:
        return ALARM_KIND_MOTION;
    case ALARM_TYPE_VIDEO_COVER:
        return ALARM_KIND_VIDEO_COVER;
    case ALARM_TYPE_DISCONNECT:
        return ALARM_KIND_DISCONNECT;
    // Disk full and disk error end up here too, although AlarmRowLook has a text for them.
    default:
        return ALARM_KIND_NONE;
    }
}

tagAlarmCell AlarmCellOf(int alarmType, int channel, int sourceClass, int zoneFlag)
{
    tagAlarmCell cell{alarmType, channel};
    if (alarmType == ALARM_TYPE_EXTERNAL && sourceClass == ALARM_SOURCE_HOST && zoneFlag == 0)
        cell.kind = ALARM_TYPE_HOST;
    // A disconnect loses its channel to -1, except from an iDms unit with zone flag 0, where the
    // given channel stays.
    if (alarmType == ALARM_TYPE_DISCONNECT && !(sourceClass == ALARM_SOURCE_IDMS && zoneFlag == 0))
        cell.channel = -1;
    return cell;
}

bool FilterAdmits(int filter, const tagAlarmInfo& alarm)
{
    // Tested first because this filter asks for a flag, not a kind: an alarm of any kind passes
    // when linkage is exactly 1.
    if (filter == kAlarmFilterLinkage)
        return alarm.linkage == 1;
    return filter == 0 || filter == alarm.kind;
}

tagAlarmRowLook AlarmRowLook(int alarmType, bool hostZone)
{
    // The colours are COLORREF values with red in the low byte, so 0x0000E7 is red and 0xFCA715 a
    // light blue.
    switch (alarmType) {
    case ALARM_TYPE_VIDEO_LOSS:
        return {L"VideoLose", 0x1882E7};
    case ALARM_TYPE_EXTERNAL:
        return hostZone ? tagAlarmRowLook{L"HostAlarm", 0x00E800} : tagAlarmRowLook{L"OuterAlarm", 0x0000E7};
    case ALARM_TYPE_MOTION:
        return {L"Motion Detect", 0x00E8E8};
    case ALARM_TYPE_VIDEO_COVER:
        return {L"Video Cover", 0xE8E800};
    case ALARM_TYPE_DISK_FULL:
        return {L"Full disk", 0xFFFFFF};
    case ALARM_TYPE_DISK_ERROR:
        return {L"Disk bug", 0xFFFFFF};
    case ALARM_TYPE_DISCONNECT:
        return {L"Discon", 0xFCA715};
    // iDms types get no key here, because BuildAlarmRowTexts takes their name from
    // GetIDmsAlarmName.
    default:
        // Types without a kind text read in the rows' plain white.
        return {L"", alarmType >= ALARM_TYPE_IDMS_FIRST ? COLORREF(0x00E800) : COLORREF(0xFFFFFF)};
    }
}

CString FormatAlarmTime(int64_t time)
{
    std::tm parts{};
    const __time64_t value = time;
    CString text;
    // A time that cannot be converted reads 0000-00-00 -1:-1:-1. A time of 0 is not blank, as it
    // is in a record line, but shows the start of the epoch in local time.
    if (_localtime64_s(&parts, &value) != 0)
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", 0, 0, 0, -1, -1, -1);
    else
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                    parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// The names are filled step by step and found is set last, so an early return can leave a device
// name behind with found still false. Callers have to test found, not the texts.
tagAlarmSourceNames LookUpAlarmSource(COrganizationDirectory& directory, const tagAlarmInfo& alarm)
{
    tagAlarmSourceNames names;
    CFLXmlNode* source = nullptr;
    if (alarm.sourceClass == ALARM_SOURCE_IDMS) {
        CFLiDms* unit = directory.FindIDms(alarm.deviceId);
        if (unit == nullptr)
            return names;
        source = unit;
        names.device = Wide(unit->iDmsName);
        // Channel -1 means the unit itself: the channel name stays empty and the search goes on to
        // the department.
        if (alarm.channel != -1) {
            CFLiDmsChannel* channel = directory.FindIDmsChannel(unit, alarm.channel);
            if (channel == nullptr)
                return names;
            names.channel = Wide(channel->channelName);
        }
    } else if (alarm.sourceClass == ALARM_SOURCE_HOST) {
        CFLAlarmHost* host = directory.FindAlarmHost(alarm.deviceId);
        if (host == nullptr)
            return names;
        source = host;
        names.device = Wide(host->hostName);
        if (alarm.alarmType != ALARM_TYPE_DISCONNECT) {
            CFLHostChannel* zone = directory.FindHostChannel(host, alarm.channel);
            if (zone == nullptr)
                return names;
            names.channel = Wide(zone->channelName);
        }
    } else {
        CFLDevice* device = directory.FindDevice(alarm.deviceId);
        if (device == nullptr)
            return names;
        source = device;
        names.device = Wide(device->deviceName);
        // An IPC takes its device name as channel name without a lookup. This test comes before
        // those of the alarm type, so even a disconnect of an IPC has a channel to show.
        if (std::string_view(device->deviceType) == "IPC") {
            names.channel = names.device;
        } else if (alarm.alarmType == ALARM_TYPE_EXTERNAL) {
            CFLAlarm* input = directory.FindAlarmInput(device, alarm.channel);
            if (input == nullptr)
                return names;
            names.channel = Wide(input->alarmName);
        } else if (alarm.alarmType != ALARM_TYPE_DISCONNECT) {
            CFLChannel* channel = directory.FindChannel(device, alarm.channel);
            if (channel == nullptr)
                return names;
            names.channel = Wide(channel->channelName);
        }
    }
    // The cast gives null for a parent of another type too, so a source that is not directly under
    // a department counts as not found.
    auto* department = dynamic_cast<CFLDepartment*>(directory.FindParent(source));
    if (department == nullptr)
        return names;
    names.department = Wide(department->departmentName);
    names.found = true;
    return names;
}

bool BuildAlarmRowTexts(const tagAlarmInfo& alarm, const tagAlarmSourceNames& names, const TranslateFn& translate,
                        tagAlarmRowTexts& out)
{
    // On false, out is left as it was.
    if (alarm.confirmed != 0 || !names.found)
        return false;
    const bool hostZone = alarm.sourceClass == ALARM_SOURCE_HOST && alarm.alarmType == ALARM_TYPE_EXTERNAL;
    const tagAlarmRowLook look = AlarmRowLook(alarm.alarmType, hostZone);
    CString kindText;
    if (alarm.alarmType >= ALARM_TYPE_IDMS_FIRST)
        kindText = GetIDmsAlarmName(alarm.alarmType);
    else if (!look.kindKey.IsEmpty())
        kindText = translate(look.kindKey);
    // With the keys standing in for their translations, a motion alarm reads Alarm(Motion Detect)!
    // Histology: West, Device: D1, Channel: C1. Every state but 1 gives AlarmDis.
    CString text = translate(alarm.state == 1 ? L"Alarm" : L"AlarmDis");
    text += L"(" + kindText + L")! " + translate(L"Histology") + L": " + names.department + L", " +
            translate(L"Device") + L": " + names.device;
    // Only a disconnect without a channel name drops this part; other alarms keep the label even
    // when the name is empty.
    if (!(alarm.alarmType == ALARM_TYPE_DISCONNECT && names.channel.IsEmpty()))
        text += L", " + translate(L"Channel") + L": " + names.channel;
    // Descriptions are bounded: longer names are cut, never written past.
    out.description = text.GetLength() > kMaxDescriptionLength ? text.Left(kMaxDescriptionLength) : text;
    out.colour = look.colour;
    out.backColour = kAlarmRowTextBack;
    return true;
}

// The sense of flag depends on the column: true puts the latest time first in column 2,
// unconfirmed alarms first in column 3 and the lowest rank first in column 4. Any other column
// gives an empty list, not the alarms unsorted.
std::list<tagAlarmInfo> SortAlarms(const std::map<int, tagAlarmInfo>& alarms, int column, bool flag)
{
    std::list<tagAlarmInfo> rows;
    switch (column) {
    case 2: {
        std::list<int64_t> keys;
        for (const auto& [key, alarm] : alarms)
            InsertByKey(rows, keys, alarm, alarm.time, flag);
        break;
    }
    case 3:
        for (const auto& [key, alarm] : alarms) {
            // Pushing to the front reverses that group, while the other stays in key order: with 1
            // and 3 unconfirmed, 2 confirmed and flag true, the rows are 3, 1, 2.
            const bool front = (alarm.confirmed == 0) == flag;
            if (front)
                rows.push_front(alarm);
            else
                rows.push_back(alarm);
        }
        break;
    case 4: {
        std::list<int> keys;
        // A kind without a rank keeps the rank of the alarm examined before.
        int rank = 0;
        // The carried rank follows key order: ranks 1, none, 3 sort as 1, 1, 3, and an alarm
        // before the first ranked one gets 0.
        for (const auto& [key, alarm] : alarms) {
            if (const int own = KindRank(alarm); own != 0)
                rank = own;
            InsertByKey(rows, keys, alarm, rank, !flag);
        }
        break;
    }
    default:
        break;
    }
    return rows;
}
