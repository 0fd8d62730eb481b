/*
 * Turns a choice on the search page into search conditions, and a found record into the texts of
 * its row. SetSearchScope maps the node to a scope number from 0 to 6 with the source it names;
 * for a department it has CollectDepartmentSources fill the id sets in place of one source id. The
 * text functions keep no state, and their words pass through the translate function they are
 * given.
 */
#include "alarm/engine/AlarmSearchPageRules.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <cstring>
#include <ctime>

namespace {

// Node kinds of the organisation tree.
constexpr int kDepartment = 1;
constexpr int kDevice = 2;
constexpr int kChannel = 3;
constexpr int kAlarmInput = 4;
constexpr int kAlarmHost = 6;
constexpr int kHostZone = 7;

template <size_t N> std::wstring Wide(const char (&text)[N])
{
    // strnlen stops at N, so a field filled to its last byte without a closing zero is not read
    // past its end.
    return kavo::ToWide(std::string(text, strnlen(text, N)));
}

} // namespace

int KindFilterOfIndex(int index)
{
    // No index leads to kind 5 or 6, hence the jump: index 4 gives kind 4, index 5 gives 7.
    return index >= 5 ? index + 2 : index;
}

bool SetSearchScope(CFLXmlNode* node, int treeMode, tagAlarmSearchConditions& c)
{
    switch (NodeKind(node)) {
    case kDepartment:
        c.scope = 0;
        // The collector only inserts, so ids of an earlier choice would stay in the sets without
        // these two clears.
        c.deptDevices.clear();
        c.deptHosts.clear();
        CollectDepartmentSources(node, treeMode, c);
        return true;
    case kDevice: {
        auto* device = static_cast<CFLDevice*>(node);
        c.sourceId = FieldText(device->deviceId);
        c.scope = IsIpcDevice(device) ? 2 : 1;
        c.sourceNo = 0;
        return true;
    }
    case kChannel:
    case kAlarmInput: {
        // The source id is that of the parent device. The parent is tested before the first
        // assignment, so a false return leaves the conditions as they were.
        auto* device = dynamic_cast<CFLDevice*>(node->parent);
        if (!device)
            return false;
        c.sourceId = FieldText(device->deviceId);
        if (NodeKind(node) == kChannel) {
            c.scope = 3;
            c.sourceNo = static_cast<CFLChannel*>(node)->channelNumber;
        } else {
            c.scope = 6;
            c.sourceNo = static_cast<CFLAlarm*>(node)->alarmNumber;
        }
        return true;
    }
    case kAlarmHost:
        c.scope = 4;
        c.sourceId = FieldText(static_cast<CFLAlarmHost*>(node)->hostId);
        return true;
    case kHostZone: {
        auto* host = dynamic_cast<CFLAlarmHost*>(node->parent);
        if (!host)
            return false;
        c.scope = 5;
        c.sourceId = FieldText(host->hostId);
        c.sourceNo = static_cast<CFLHostChannel*>(node)->channelNumber;
        return true;
    }
    default:
        return false;
    }
}

void CollectDepartmentSources(CFLXmlNode* department, int treeMode, tagAlarmSearchConditions& c)
{
    if (!department)
        return;
    for (const auto& [index, child] : department->departments)
        CollectDepartmentSources(child, treeMode, c);
    // Only his sources: the organisation holds the others too.
    if (treeMode == 0) {
        for (const auto& [index, child] : department->devices)
            if (auto* device = dynamic_cast<CFLDevice*>(child);
                device && CSourceAccess::Device(*device, SourceUse::See))
                c.deptDevices.insert(FieldText(device->deviceId));
    } else {
        for (const auto& [index, child] : department->alarmHosts)
            if (auto* host = dynamic_cast<CFLAlarmHost*>(child); host && CSourceAccess::Host(*host, SourceUse::See))
                c.deptHosts.insert(FieldText(host->hostId));
    }
}

std::wstring AlarmEventText(const AlarmRecordEntry& record, const SearchTranslateFn& translate)
{
    std::wstring text = translate(L"Alarm");
    const wchar_t* kind = nullptr;
    switch (record.alarmType) {
    case 1:
        kind = L"VideoLose";
        break;
    case 2:
        kind = L"OuterAlarm";
        break;
    case 3:
        kind = L"Motion Detect";
        break;
    case 4:
        kind = L"Video Cover";
        break;
    case 8:
        kind = L"HostAlarm";
        break;
    case 7:
        // A lost connection concerns the device as a whole, so this text ends before the channel
        // part.
        return text + L"(" + translate(L"Discon") + L")! " + translate(L"Device") + L": " + Wide(record.deviceName);
    default:
        return text;
    }
    return text + L"(" + translate(kind) + L")! " + translate(L"Device") + L": " + Wide(record.deviceName) + L", " +
           translate(L"Channel") + L": " + Wide(record.channelName);
}

std::wstring AlarmStateText(int64_t confirm, const SearchTranslateFn& translate)
{
    if (confirm == 1)
        return translate(L"NoConfirm") + L"(" + translate(L"Exit") + L")";
    if (confirm == 0)
        return translate(L"NoConfirm");
    return translate(L"AlarmConfirm");
}

std::wstring AlarmTimeText(int64_t time, int64_t floor)
{
    // With floor 1 the values 0 and 1 both give an empty text, and 2 is formatted as a time.
    if (time <= floor)
        return {};
    std::tm local{};
    const __time64_t value = time;
    char text[32] = {};
    // text stays all zero when the conversion fails, which also gives an empty result.
    if (_localtime64_s(&local, &value) == 0)
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return kavo::ToWide(text);
}
