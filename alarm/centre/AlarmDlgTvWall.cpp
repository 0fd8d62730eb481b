/*
 * Puts the linked cameras of an alarm on the TV wall and takes them off again. StartAlarmTvWall
 * either plays directly on the outputs named in the relation or, when it names none, spreads the
 * cameras over usable configured screens through tunnel messages. It returns one tagAlarmTvPlay
 * per play, which StopAlarmTvWall needs to undo it. The functions edit a local copy of the screen
 * list and hand it back with SetCentreTvScreens, where the alarms map of a screen links a play's
 * sequence number to its wall kind.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "alarm/centre/AlarmTvWallRules.h"
#include "core/context/CommonData.h"
#include "core/context/RequestDoor.h"
#include "core/roles/AlarmLinkSource.h"
#include "core/roles/LiveViewTargets.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/tolbex/Tolbex.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TunnelRequest.h"
#include "tvwall/VmsAccess.h"
#include "tvwall/VmsLogins.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Null without a context or engine, or when the engine does not offer this role; the callers test
// for it.
IAlarmLinkSource* WallLinkSource()
{
    CCommonData* context = CCommonData::PeekInstance();
    return dynamic_cast<IAlarmLinkSource*>(context ? context->GetAlarmEngine() : nullptr);
}

IManageDlgWallTarget* WallPanel()
{
    CCommonData* context = CCommonData::PeekInstance();
    return dynamic_cast<IManageDlgWallTarget*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr);
}

// The wall screens of the TV-wall configuration; none without one.
std::optional<std::vector<tagCentreTvScreen>> TvWallScreens(IAlarmLinkSource& source)
{
    std::vector<tagCentreTvScreen> screens;
    if (!source.GetCentreTvScreens(screens))
        return std::nullopt;
    return screens;
}

// A configured screen may be offered when its server is known, online,
// available with that output usable, and on the live view's TV-wall list.
bool IsScreenUsable(COrganizationDirectory& directory, IDorvan* module, IManageDlgWallTarget* panel,
                    const tagCentreTvScreen& screen)
{
    // Sixteen characters hold any 32-bit number: at most eleven with the sign, plus the
    // terminator.
    char id[16];
    std::snprintf(id, sizeof id, "%d", screen.serverId);
    CFLServer* server = directory.FindServer(id);
    int state = 0;
    // GetServerState returns 0 on success, and the state it fills in must then be other than 0 for
    // the server to count as online.
    if (server == nullptr || module == nullptr || module->GetServerState(id, &state) != 0 || state == 0)
        return false;
    if (!CSourceAccess::Server(*server, SourceUse::See) || !CSourceAccess::Server(*server, SourceUse::Control) ||
        !CSourceAccess::ServerChannel(*server, screen.output))
        return false;
    return panel != nullptr && panel->FindVmsServer(id, screen.output) != 0;
}

} // namespace

// Starts the wall plays of one alarm. The list comes back empty when there is no directory,
// engine, matching relation or permitted channel. The caller must keep the list, because the
// sequence numbers, targets and device data in it are what a later stop is made from.
std::vector<tagAlarmTvPlay> CAlarmDlg::StartAlarmTvWall(int alarmType, const char* deviceId, int channel,
                                                        int sourceClass, const char* timeText)
{
    std::vector<tagAlarmTvPlay> plays;
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    IAlarmLinkSource* source = WallLinkSource();
    if (directory == nullptr || source == nullptr)
        return plays;
    const int before = ForwardIndexOf(alarmType, sourceClass).before;
    const int wallKind = WallKindIndexOf(alarmType, sourceClass);
    // A missing configuration does not end the start: direct plays still run and are merely not
    // noted on a screen.
    std::optional<std::vector<tagCentreTvScreen>> configuration = TvWallScreens(*source);
    std::vector<tagCentreRelation> relations;
    source->GetCentreRelationsOf(deviceId, relations);
    const tagCentreRelation* relation = FindForwardRelation(relations, deviceId, channel, sourceClass, before);
    if (relation == nullptr || relation->channels.empty())
        return plays;
    const std::vector<tagCentreLinkedChannel> channels = WatchedWallChannels(*directory, relation->channels);
    if (channels.empty())
        return plays;
    IManageDlgWallTarget* panel = WallPanel();

    // Outputs named in the relation take precedence; the configured screens are used only when
    // there are none.
    if (!relation->wallOutputs.empty()) {
        for (const tagCentreRelation::tagWallOutput& output : relation->wallOutputs) {
            const std::string address = DottedAddress(output.address);
            const CFLServer* vms = FindOwnVms(*directory, address.c_str(), -1);
            if (vms == nullptr) {
                std::fprintf(stderr, "alarm centre: VMS %s left out of the linkage: not the user's\n",
                             address.c_str());
                continue;
            }
            // Without the panel, or without a live login for this address, the handle is not
            // positive and the output gets no play.
            const int handle = panel ? panel->GetVmsLogins().HandleOf(address) : 0;
            for (const tagCentreLinkedChannel& linked : channels) {
                if (handle <= 0)
                    break;
                // The number is taken before the device is looked up and the play tried, so failed
                // attempts leave gaps. The numbers need only differ, as they are the keys in the
                // alarms map.
                const int sequence = ++m_tvPlayCounter;
                CFLDevice* device = directory->FindDevice(linked.deviceId);
                if (device == nullptr)
                    continue;
                // The device data is shared with the play record, because the stop has to pass the
                // same data to the door again.
                auto info = std::make_shared<const TOLBEX_DevInfo>(MakeTolbexDevInfo(*device));
                const int played = context->GetRequestDoor().VmsStartRealPlay(
                    FieldText(vms->serverId).c_str(), handle, linked.deviceId, info.get(), linked.channel,
                    output.output, -1, 0, sequence);
                // A refusal of the door leaves the login as it is: only this play is not his.
                if (played == TOLBEX_E_NO_RIGHT)
                    continue;
                if (played < 0) {
                    panel->GetVmsLogins().MarkLoggedOut(handle);
                    continue;
                }
                tagAlarmTvPlay play;
                play.sequence = sequence;
                // The unsigned address is kept in a signed field. From 0x80000000 up it turns
                // negative, and StopAlarmTvWall casts it back to the same bits before making the
                // dotted text.
                play.target = static_cast<int>(output.address);
                play.output = output.output;
                play.kind = TV_PLAY_DIRECT;
                play.deviceInfo = std::move(info);
                play.channel = linked.channel;
                plays.push_back(std::move(play));
                if (configuration)
                    for (tagCentreTvScreen& screen : *configuration)
                        if (screen.serverId == static_cast<int>(output.address) && screen.output == output.output) {
                            // The noted number is the key by which StopAlarmTvWall later removes
                            // this alarm from the screen.
                            screen.alarms[sequence] = wallKind;
                            break;
                        }
            }
        }
    } else if (configuration && !configuration->empty()) {
        IDorvan* module = context ? context->m_dorvan : nullptr;
        // Has one entry for each configured screen, in the same order, so that both lists share an
        // index.
        std::vector<bool> usable;
        for (const tagCentreTvScreen& screen : *configuration)
            usable.push_back(IsScreenUsable(*directory, module, panel, screen));
        const std::vector<tagScreenMessage> messages =
            AllocateAlarmScreens(*configuration, usable, static_cast<int>(channels.size()));
        size_t next = 0;
        for (const tagScreenMessage& place : messages) {
            // place.screen is an index into the configuration, so the list must keep its order
            // while the messages are worked through.
            const tagCentreTvScreen& screen = (*configuration)[place.screen];
            const int sequence = ++m_tvPlayCounter;
            tagAlarmTvPlay play;
            play.sequence = sequence;
            play.target = screen.serverId;
            play.output = screen.output;
            play.kind = TV_PLAY_SCREEN;
            play.firstWindow = place.start;
            play.windowCount = place.count;
            play.screenWindows = screen.windowCount;
            // The same id goes into the message and the play record, from which the release
            // message is later filled.
            play.alarmId = AlarmWallId(ReportUserName(), wallKind, sequence, timeText);
            CTNLVMSOperate message;
            FillAlarmScreenOperate(message, *directory, screen, place, channels, next, play.alarmId);
            SendTunnelRequest(message, DORVAN_TV_WALL_OPERATE, screen.serverId);
            plays.push_back(std::move(play));
        }
    }
    if (configuration)
        source->SetCentreTvScreens(*configuration);
    return plays;
}

// Undoes the plays of one alarm. The list is taken by value so that the caller can move it out of
// its row and leave nothing there to be stopped twice.
void CAlarmDlg::StopAlarmTvWall(std::vector<tagAlarmTvPlay> plays)
{
    IAlarmLinkSource* source = WallLinkSource();
    IManageDlgWallTarget* panel = WallPanel();
    std::optional<std::vector<tagCentreTvScreen>> configuration;
    if (source != nullptr)
        configuration = TvWallScreens(*source);
    bool changed = false;
    for (const tagAlarmTvPlay& play : plays) {
        if (play.kind == TV_PLAY_SCREEN) {
            // The wall server frees the windows the alarm took.
            CTNLVMSOperate message;
            FillReleaseScreenOperate(message, play);
            SendTunnelRequest(message, DORVAN_TV_WALL_OPERATE, play.target);
            continue;
        }
        // The play holds no login handle; the current one is looked up by address, and 0 means
        // there is no login to stop on.
        const int handle =
            panel ? panel->GetVmsLogins().HandleOf(DottedAddress(static_cast<uint32_t>(play.target))) : 0;
        CCommonData* context = CCommonData::PeekInstance();
        // A handle above 0 can only have come from the panel, so the panel exists when a failed
        // stop marks the login as logged out.
        if (handle > 0 && context &&
            context->GetRequestDoor().VmsStopRealPlay(handle, play.deviceInfo.get(), play.channel, play.output, -1,
                                                      play.sequence) < 0)
            panel->GetVmsLogins().MarkLoggedOut(handle);
        if (!configuration)
            continue;
        for (tagCentreTvScreen& screen : *configuration)
            if (screen.serverId == play.target && screen.output == play.output) {
                // The erase stands first in the condition on purpose: with changed in front, the
                // second and later entries would no longer be erased once it is true.
                changed = screen.alarms.erase(play.sequence) > 0 || changed;
                break;
            }
    }
    // The flag can be true only if a configuration was read, which needs a source, so source is
    // not tested again.
    if (changed)
        source->SetCentreTvScreens(*configuration);
}

// Stops the direct plays with one call per live login, with no device and -1 for the remaining
// values, instead of going through the play lists. It then clears the notes on the screens.
void CAlarmDlg::StopAllAlarmTvWall()
{
    if (IManageDlgWallTarget* panel = WallPanel())
        // The handles are copied under the logins' lock and the client module
        // is called outside it: its disconnect callback takes the same lock.
        for (int handle : panel->GetVmsLogins().LiveHandles())
            if (CCommonData* context = CCommonData::PeekInstance())
                context->GetRequestDoor().VmsStopRealPlay(handle, nullptr, -1, -1, -1, -1);
    IAlarmLinkSource* source = WallLinkSource();
    if (source == nullptr)
        return;
    std::optional<std::vector<tagCentreTvScreen>> configuration = TvWallScreens(*source);
    if (!configuration)
        return;
    // A filter from 1 to 6 limits the clearing to that kind. With filter 3, entries of kind 3 go
    // and those of kind 5 stay; with filter 0, every kind below 7 goes. Kinds from 7 up remain in
    // both cases.
    const bool oneKind = m_alarmFilter >= 1 && m_alarmFilter <= 6;
    for (tagCentreTvScreen& screen : *configuration)
        std::erase_if(screen.alarms, [&](const auto& entry) {
            return oneKind ? entry.second == m_alarmFilter : entry.second < 7;
        });
    source->SetCentreTvScreens(*configuration);
}

// Forgets all alarms noted on the marked outputs of one server; it sends nothing to the wall. The
// mask is indexed by output number, and only the value 1 marks an output.
void CAlarmDlg::RemoveAlarmTvEntry(int serverId, const BYTE (&mask)[32])
{
    IAlarmLinkSource* source = WallLinkSource();
    if (source == nullptr)
        return;
    std::optional<std::vector<tagCentreTvScreen>> configuration = TvWallScreens(*source);
    if (!configuration)
        return;
    // The output range is tested before the mask is read, since a configured output may lie
    // outside its 32 entries.
    for (tagCentreTvScreen& screen : *configuration)
        if (screen.serverId == serverId && screen.output >= 0 && screen.output < 32 && mask[screen.output] == 1)
            screen.alarms.clear();
    source->SetCentreTvScreens(*configuration);
}
