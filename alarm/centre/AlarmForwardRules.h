#pragma once

// What the alarm centre reports outward about one alarm, without the window:
// the global-setting index and the relation that decide, the source as the
// organisation names it, the Tunnel alarm report and verification for CDS
// servers, and the alarm texts for talk and message outputs (request 802).

#include "core/roles/AlarmLinkSource.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class COrganizationDirectory;
class CTNLAlarm;
class CTNLAlarmVerify;

// The index under which the global settings of an alarm are kept, before and
// after the class rule (host: 4 -> 6; iDms: all but 5 -> 7); -1 for none.
struct tagForwardIndex
{
    int before = -1;
    int after = -1;
};
tagForwardIndex ForwardIndexOf(int alarmType, int deviceClass);

// The relation that decides the alarm's outward linkage, or null.
const tagCentreRelation* FindForwardRelation(const std::vector<tagCentreRelation>& relations, const char* deviceId,
                                             int channel, int deviceClass, int indexBefore);

// One alarm as it is reported.
struct tagForwardAlarm
{
    const char* deviceId = "";
    int channel = 0;
    int deviceClass = 1;
    int alarmType = 0;
    int64_t time = 0;
};

// The source of an alarm as the organisation names it (ANSI texts).
struct tagForwardSource
{
    std::string deviceName;
    std::string organiseName;
    std::string vendor;
    bool ipc = false;
    bool channelFound = false;
    std::string channelId;
    std::string channelName;
};
// Which channel node names the alarm: the iDms channel (class 3), the host
// zone (class 2), else the alarm input when alarmInput is set, else the video
// channel. False when the source node itself is missing.
bool LookUpForwardSource(COrganizationDirectory& directory, const tagForwardAlarm& alarm, bool alarmInput,
                         tagForwardSource& out);

// The alarm report to CDS servers, with those of the relation's linked
// channels (none without a relation) that the user may watch, in the
// relation's order; a linked channel whose device left the organisation
// keeps its empty entry and is counted. False when nothing may be sent: the
// source is missing, or its channel node outside a disconnection and an IPC
// device.
bool FillTunnelAlarm(CTNLAlarm& report, COrganizationDirectory& directory, const tagForwardAlarm& alarm,
                     const tagCentreRelation* relation, const std::string& userName);
// The verification of a confirmed alarm, on the same terms.
bool FillTunnelAlarmVerify(CTNLAlarmVerify& verify, COrganizationDirectory& directory, const tagForwardAlarm& alarm,
                           const std::string& userName);
// The verification of every alarm of the list's kind filter (0..7).
void FillVerifyAllCds(CTNLAlarmVerify& verify, int filter, const std::string& userName);

// Whether the CDS server of that id may receive requests now: it exists and
// its availability flag is set.
bool IsCdsAvailable(COrganizationDirectory& directory, int cdsId);

// The texts for a talk output (spoken) and a message output.
struct tagAlarmTexts
{
    CString message;
    CString spoken;
};
using ForwardTranslateFn = std::function<CString(const wchar_t*)>;
// False when no text is sent: an external alarm whose device or input is gone.
bool BuildAlarmTexts(COrganizationDirectory& directory, const tagForwardAlarm& alarm, int indexAfter,
                     const tagForwardSource& source, const std::tm& now, const ForwardTranslateFn& translate,
                     tagAlarmTexts& out);

// A text in the ANSI code page within the 1024-byte buffer it is made in.
std::string AlarmTextAnsi(const CString& text);
// Request 802 to one output; the text (ANSI) is cut to its part of the block.
tagLogicMsg MakeTalkTextRequest(const tagCentreRelation::tagTalkOutput& output, const std::string& spoken);
tagLogicMsg MakeMessageTextRequest(const tagCentreRelation::tagMessageOutput& output, const std::string& message);
// Fields of request 802.
namespace AlarmTextField {
constexpr size_t kPort = 8;
constexpr size_t kKind = 12;
constexpr size_t kAddress = 48;
constexpr size_t kAddressWidth = 32;
constexpr size_t kBlock = 304;
constexpr size_t kBlockEnd = 1072;
constexpr size_t kLanguage = 304;
constexpr size_t kSpoken = 308;
constexpr size_t kTelephone = 304;
constexpr size_t kTelephoneWidth = 32;
constexpr size_t kMessage = 336;
} // namespace AlarmTextField
