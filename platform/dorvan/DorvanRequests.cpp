/*
 * Answers the client's requests inside the device service and turns changes of the simulated world
 * into the events a platform would send. HandleRequest switches on the request code and passes the
 * message to a handler or logs it on the spot; the handlers queue answers with QueueEvent. A
 * successful login stores the user in m_user and sets m_loggedIn, and the organisation tree, the
 * live-view check and the change notices rest on these two. FillOrganization copies the user under
 * m_lock and builds the tree after releasing it, while OnWorldChange holds the lock as it queues.
 * The handlers here take no lock themselves.
 */
#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/FieldText.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/detail/SimClock.h"

#include <cstdio>
#include <cstring>

namespace {

// A node from the system's factory and the fields of its type. A node of
// another type is deleted and both come back null.
template <class T>
struct tagNewNode
{
    // Both pointers lead to the same object: node is what the Add calls and delete take, fields is
    // the typed view for filling it in. They are null together, so testing fields alone is enough.
    IFLXmlNode* node = nullptr;
    T* fields = nullptr;
};

// The dynamic_cast accepts a node only if it really carries T, so a type number that does not
// match the interface gives an empty pair. A null from CreateNode takes the same way out, because
// casting or deleting null does nothing. The caller owns a returned node until an Add call takes
// it.
template <class T>
tagNewNode<T> NewNodeAs(IFLOrganization* factory, int type)
{
    IFLXmlNode* node = factory->CreateNode(type);
    if (T* fields = dynamic_cast<T*>(node))
        return {node, fields};
    delete node;
    return {};
}

// A device's or server's channel; null when the factory made no channel.
IFLXmlNode* NewChannelNode(IFLOrganization* factory, const tagSimChannel& c)
{
    // The fields are filled through the typed view, but the generic node is returned because
    // AddChannel takes that one.
    auto [node, channel] = NewNodeAs<IFLChannel>(factory, FL_NODE_CHANNEL);
    if (!channel)
        return nullptr;
    channel->channelNumber = c.number;
    CopyText(channel->channelName, c.name);
    channel->channelId = c.id;
    CopyText(channel->channelType, c.type);
    return node;
}

// The first grant with the id counts. The result points into user.grants, so it must not be used
// after that user is replaced or destroyed.
const tagSimGrant* FindGrant(const tagSimUser& user, const std::string& id)
{
    for (const tagSimGrant& grant : user.grants) {
        if (grant.deviceId == id)
            return &grant;
    }
    return nullptr;
}

// Taking the array by reference keeps its size in the type, so sizeof gives 32. With a plain
// pointer parameter it would give the size of the pointer and leave the later entries unset.
void GrantAll(unsigned char (&bytes)[32])
{
    std::memset(bytes, 1, sizeof(bytes));
}

} // namespace

// Codes grouped under one handler are passed on with the whole request, so the handler can look at
// request.code again, as HandleSlice does. The text argument is used by the TV wall send and the
// Tunnel cases; the others ignore it.
void CDorvan::HandleRequest(const tagLogicMsg& request, const std::string& text)
{
    switch (request.code) {
    case DORVAN_LOGIN:
        HandleLogin(request);
        return;
    case DORVAN_MODIFY_PASSWORD:
        HandleModifyPassword(request);
        return;
    case DORVAN_CLIENT_UPDATE:
        HandleClientUpdate(request);
        return;
    case DORVAN_OPEN_VIDEO:
        HandleOpenVideo(request);
        return;
    case DORVAN_CLOSE_VIDEO:
        HandleCloseVideo(request);
        return;
    case DORVAN_ZOOM_SWITCH:
        HandleZoomSwitch(request);
        return;
    case DORVAN_ZOOM_AGAIN:
        HandleZoomAgain(request);
        return;
    case DORVAN_START_RECORDING:
    case DORVAN_STOP_RECORDING:
        HandleRecording(request);
        return;
    case DORVAN_START_SERVICE_RECORDING:
    case DORVAN_STOP_SERVICE_RECORDING:
    case DORVAN_STORAGE_LOW:
        HandleServiceRecording(request);
        return;
    case DORVAN_MAP_DOWNLOAD_LIST:
    case DORVAN_MAP_DOWNLOAD_PICTURE:
        HandleMapRequest(request);
        return;
    case DORVAN_START_PLAYBACK:
    case DORVAN_PAUSE_PLAYBACK:
    case DORVAN_STOP_PLAYBACK:
    case DORVAN_SEEK_PLAYBACK:
        HandlePlayback(request);
        return;
    case DORVAN_SLICE_PREPARE:
    case DORVAN_SLICE_RELEASE:
    case DORVAN_SLICE_PREVIEW:
    case DORVAN_SLICE_PLAY_CONTROL:
        HandleSlice(request);
        return;
    case DORVAN_ZOOM_RECT:
    case DORVAN_PLAYBACK_ZOOM:
        HandlePlaybackZoom(request);
        return;
    case DORVAN_START_SAVE_STREAM:
    case DORVAN_STOP_SAVE_STREAM:
        HandleSaveStream(request);
        return;
    case DORVAN_START_DOWNLOAD:
    case DORVAN_STOP_DOWNLOAD:
        HandleDownload(request);
        return;
    case DORVAN_SWITCH_OUTPUT:
        HandleOutput(request);
        return;
    case DORVAN_PTZ_MOVE:
    case DORVAN_PTZ_LENS:
    case DORVAN_PTZ_PRESET:
    case DORVAN_PRESET_LIST:
    case DORVAN_CRUISE_LIST:
    case DORVAN_CRUISE_CHANGE:
    case DORVAN_PTZ_POSITION:
        HandlePtz(request);
        return;
    case DORVAN_START_TALK:
    case DORVAN_STOP_TALK:
    case DORVAN_START_TALK_RECORD:
    case DORVAN_STOP_TALK_RECORD:
    case DORVAN_RECORD_TALK_SHOWN:
    case DORVAN_TALK_CHECK:
        HandleTalk(request);
        return;
    case DORVAN_REBOOT_DEVICE:
    case DORVAN_GET_DEVICE_TIME:
    case DORVAN_SET_DEVICE_TIME:
    case DORVAN_DEVICE_CONFIG_INFO:
        HandleDeviceManagement(request);
        return;
    case DORVAN_STOP_SERVER_OUTPUT:
        HandleStopServerOutput(request);
        return;
    case DORVAN_TV_WALL_CONFIG:
        HandleTvWallList();
        return;
    case DORVAN_TV_WALL_OPERATE:
        HandleTvWallSend(request, text);
        return;
    case DORVAN_TV_WALL_PICTURE:
        HandleTvWallPicture(request);
        return;
    case DORVAN_FACE_DETECT_ON:
    case DORVAN_FACE_DETECT_OFF:
        HandleFaceDetect(request);
        return;
    // The device id field carries the gateway's address here and arg1 its port. The kind in arg2
    // goes to stderr but not into the log entry.
    case DORVAN_ALARM_TEXT:
        // Delivered to the gateway at the address; the text is not logged.
        Log(DorvanLogOp::AlarmSendNote, 0, "Ip=" + request.GetDeviceId() + "\nPort=" + std::to_string(request.arg1));
        std::fprintf(stderr, "device service: alarm text (kind %d) to %s:%d\n", request.arg2,
                     request.GetDeviceId().c_str(), request.arg1);
        return;
    // The three codes share the report at the end, but a talk notice skips MayForwardAlarm. An
    // alarm that fails this check is logged with kDorvanNoRight and its text is not printed.
    // Neither outcome queues an event.
    case DORVAN_TUNNEL_ALARM:
    case DORVAN_TUNNEL_ALARM_VERIFY:
    case DORVAN_TALK_NOTICE:
        // The Tunnel text was taken (and its block freed) when posted.
        if (request.code != DORVAN_TALK_NOTICE && !MayForwardAlarm(request.arg1, text)) {
            Log(DorvanLogOp::AlarmSendNote, kDorvanNoRight,
                "SevId=" + std::to_string(request.arg1) + "\nNum=" + std::to_string(request.code));
            return;
        }
        Log(DorvanLogOp::AlarmSendNote, 0, "SevId=" + std::to_string(request.arg1) + "\nNum=" + std::to_string(request.code));
        // Kept readable for whoever watches the platform: alarm reports carry
        // no secret.
        std::fprintf(stderr, "device service: Tunnel request %d to %d:\n%s\n", request.code, request.arg1,
                     text.c_str());
        return;
    default:
        break;
    }
    // Tested after the switch, so a code with a case of its own never reaches the operation log
    // handler, even if the log's table knows it too.
    if (IsDorvanOperationLog(request.code)) {
        HandleOperationLog(request);
        return;
    }
    // Unknown to the platform, and to the log's table: told here, answered with nothing.
    std::fprintf(stderr, "device service: unknown request %d\n", request.code);
}

// Request 408: the configuration module has already changed the password;
// the answer carries its result (at 8) back. The passwords are not looked at
// and never logged.
void CDorvan::HandleModifyPassword(const tagLogicMsg& request)
{
    // The world is not touched here, so HandleLogin goes on comparing with whatever password the
    // world holds for the user.
    tagLogicMsg answer = MakeLogicMsg(DORVAN_MODIFY_PASSWORD);
    answer.arg1 = request.arg1;
    QueueEvent(answer);
}

// Request 410 (1 at 8 starts, 0 stops): the platform's offer from the world.
// Nothing is downloaded and no file changes: each offered file is reported
// by an event 411 (done at 8, total at 12, its name at 48), then the result
// 410 (0 and 1 done, 0 and 0 stopped, 0x81000018 nothing to update).
void CDorvan::HandleClientUpdate(const tagLogicMsg& request)
{
    tagLogicMsg result = MakeLogicMsg(DORVAN_CLIENT_UPDATE);
    const int files = m_world->UpdateFiles();
    // A stop is tested first, so it succeeds even when m_updateFails is set or nothing is on
    // offer. For a start, m_updateFails in turn wins over an empty offer.
    if (request.arg1 == 0) {
        result.arg2 = 0;
    } else if (m_updateFails) {
        result.arg1 = kDorvanUpdateFailed;
    } else if (files == 0) {
        result.arg1 = kDorvanNothingToUpdate;
    } else {
        // Counts from 1 so that done equals total on the last step. With two files the client gets
        // 1 of 2 for client_1.dat, 2 of 2 for client_2.dat, and then the closing result, which is
        // queued after the loop.
        for (int i = 1; i <= files; ++i) {
            tagLogicMsg step = MakeLogicMsg(DORVAN_CLIENT_UPDATE_FILES);
            step.arg1 = i;
            step.arg2 = files;
            step.SetText(tagLogicMsg::kDeviceIdOffset, tagLogicMsg::kDeviceIdWidth, "client_" + std::to_string(i) + ".dat");
            QueueEvent(step);
        }
        result.arg2 = 1;
    }
    QueueEvent(result);
}

// Request 101: port at 8, the local user check at 12, the server address at
// 48, the user name at 304 followed at once by the password.
void CDorvan::HandleLogin(const tagLogicMsg& request)
{
    const std::string server = request.GetText(LoginField::kServer, LoginField::kServerWidth);
    const size_t areaEnd = tagLogicMsg::kLongTextOffset;
    const std::string name = request.GetText(tagLogicMsg::kTextOffset, areaEnd - tagLogicMsg::kTextOffset);
    // The password begins one byte past the name's terminator: a name of 4 characters puts it at
    // 304 + 4 + 1 = 309. A name that fills the whole area pushes the offset beyond areaEnd, and
    // the password then counts as empty instead of being read from the next field.
    const size_t passwordOffset = tagLogicMsg::kTextOffset + name.size() + 1;
    const std::string password = passwordOffset < areaEnd
                                     ? request.GetText(passwordOffset, areaEnd - passwordOffset)
                                     : std::string();
    const int32_t localCheck = request.arg2;

    // The first refusal that applies decides the code, so a locked user who also types a wrong
    // password is told that he is locked. The test for a missing user has to stand before the two
    // that read through the optional.
    int32_t result = 0;
    std::optional<tagSimUser> user = m_world->FindUser(name);
    if (localCheck != 0)
        result = localCheck;          // the client's own user check refused him
    else if (!user)
        result = kDorvanUserNotExist;
    else if (user->locked)
        result = kDorvanUserLocked;
    else if (user->password != password)
        result = kDorvanPasswordError;

    // The code goes into both result and arg1, and the answer is queued for a refusal as well. A
    // refused login returns before any session state changes, so an earlier session stays as it
    // was.
    tagLogicMsg answer = MakeLogicMsg(DORVAN_LOGIN);
    answer.result = result;
    answer.arg1 = result;
    QueueEvent(answer);
    Log(DorvanLogOp::CmsLogin, result, "User=" + name + "\nIp=" + server);
    if (result != 0)
        return;

    m_loggedIn = true;
    // Zero means that nobody has logged in yet; later logins leave the first time alone.
    // m_userSet, below, goes up whenever m_user is replaced, here and in OnWorldChange.
    if (m_firstLogin == 0)
        m_firstLogin = SimNowSeconds();
    m_user = *user;
    ++m_userSet;
    m_world->SetSessionUser(m_user.name);
    m_serverAddress = server;
    // These events stand behind the login answer in the queue: first the connection, then the
    // organisation change, then the maps. The two connection events share one code and differ only
    // in their arguments.
    tagLogicMsg ready = MakeLogicMsg(DORVAN_PLATFORM_CONNECTION);
    ready.arg1 = 2;
    ready.arg2 = 0;
    QueueEvent(ready);
    QueueEvent(MakeLogicMsg(DORVAN_ORGANISATION_CHANGED));
    // The map description is ready to be asked for.
    tagLogicMsg maps = MakeLogicMsg(DORVAN_PLATFORM_CONNECTION);
    maps.arg1 = 1;
    maps.arg2 = 2;
    QueueEvent(maps);
}

// The pointer leads into m_user, so it is good only until the next login or organisation change
// replaces that user.
const tagSimGrant* CDorvan::GrantFor(const std::string& id) const
{
    return FindGrant(m_user, id);
}

// An administrator passes for any channel number. For others the grant must allow live use and the
// channel's bit must be set: a mask of 0xA allows channels 1 and 3. The range test has to come
// before the shift, because shifting a 32-bit value by a negative count, or by 32 or more, is
// undefined.
bool CDorvan::HasLiveRight(const tagSimDevice& device, int channel) const
{
    if (m_user.admin)
        return true;
    const tagSimGrant* grant = GrantFor(device.id);
    return grant && grant->live && channel >= 0 && channel < 32 && (grant->channels >> channel) & 1u;
}

// Depends on the login alone, not on whether a tree has been built; FillOrganization refuses to
// build one until the same flag is set.
bool CDorvan::IsOrganizationReady()
{
    return m_loggedIn;
}

int CDorvan::IsBusy()
{
    return m_busy ? 1 : 0;
}

// Builds the logged-in user's organisation under the root through the node
// operations: departments in world order, each holding its departments,
// devices, servers, alarm hosts and iDms units.
int CDorvan::FillOrganization(IFLXmlNode* root)
{
    // The root doubles as the node factory, so a root without IFLOrganization ends the call.
    // exchange(false) clears m_failNextFill as it reads it, so the flag fails one call and the
    // next goes through. A bad root does not use the flag up.
    IFLOrganization* factory = dynamic_cast<IFLOrganization*>(root);
    if (!factory || m_failNextFill.exchange(false))
        return -1;
    // Only this copy is made under the lock, so the whole tree is built from one fixed set of
    // rights. With m_rightsAtLogin the user is read afresh from the world, or taken from m_user if
    // the world no longer has him.
    tagSimUser user;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_loggedIn)
            return -1;
        user = m_rightsAtLogin ? m_world->FindUser(m_user.name).value_or(m_user) : m_user;
    }
    auto grantFor = [&user](const std::string& id) { return FindGrant(user, id); };

    // Maps a department id to its node. A department whose parent is not in the map yet goes under
    // the root, so parents must come before their children: if 2 belongs to 1, the order 1, 2
    // nests them, while 2, 1 puts 2 directly under the root.
    std::map<int, IFLXmlNode*> departments;
    for (const tagSimDepartment& d : m_world->Departments()) {
        auto [node, fields] = NewNodeAs<IFLDepartment>(factory, FL_NODE_DEPARTMENT);
        // A department that cannot be made ends the whole fill, whereas a device, server, host or
        // unit that cannot be made is skipped.
        if (!fields)
            return -1;
        fields->departmentId = d.id;
        CopyText(fields->departmentName, d.name);
        auto parent = departments.find(d.parentId);
        (parent != departments.end() ? parent->second : root)->AddDepartment(0, node);
        departments[d.id] = node;
    }
    // Entries other than departments do not fall back to the root: an unknown department gives
    // null, and the entry is left out of the tree.
    auto parentOf = [&](int departmentId) -> IFLXmlNode* {
        auto it = departments.find(departmentId);
        return it == departments.end() ? nullptr : it->second;
    };

    for (const tagSimDevice& d : m_world->Devices()) {
        IFLXmlNode* parent = parentOf(d.departmentId);
        if (!parent)
            continue;
        auto [node, device] = NewNodeAs<IFLDevice>(factory, FL_NODE_DEVICE);
        if (!device)
            continue;
        CopyText(device->deviceId, d.id);
        CopyText(device->deviceType, d.type);
        CopyText(device->deviceName, d.name);
        CopyText(device->description, d.description);
        CopyText(device->manufacturer, d.manufacturer);
        CopyText(device->model, d.model);
        CopyText(device->ipAddress, d.ipAddress);
        device->auxValue1 = d.port;
        // The login is looked up by device id, apart from the device's other details.
        const tagSimDeviceLogin login = m_world->DeviceLogin(d.id);
        CopyText(device->auxText1, login.user);
        CopyText(device->auxText2, login.password);
        const tagSimGrant* grant = grantFor(d.id);
        CFLRights& rights = device->rights;
        // Without a grant the rights stay as the factory left them, yet the device and its
        // channels are still added to the tree. An administrator is treated as having each flag
        // and all 32 bits.
        if (user.admin || grant) {
            const bool live = user.admin || grant->live;
            const bool playback = user.admin || grant->playback;
            const bool control = user.admin || grant->control;
            const uint32_t mask = user.admin ? 0xFFFFFFFFu : grant->channels;
            const uint32_t inputs = user.admin ? 0xFFFFFFFFu : grant->inputs;
            rights.listed = 1;
            rights.liveViewRight = live;
            rights.playbackRight = playback;
            rights.thirdRight = control;
            rights.rightValue11 = control;
            // Bit n stands for entry n. A grant with live on, playback off and channels 0x5 sets
            // channelLiveView[0] and [2] and no channelPlayback entry. Alarm inputs have their own
            // mask and do not depend on live, playback or control.
            for (int n = 0; n < 32; ++n) {
                const bool granted = (mask >> n) & 1u;
                rights.channelLiveView[n] = live && granted;
                rights.channelPlayback[n] = playback && granted;
                rights.channelThirdRight[n] = control && granted;
                rights.alarmInputRight[n] = (inputs >> n) & 1u;
            }
        }
        // A result below zero means the device did not take the node, so it is still ours to
        // delete. Alarm inputs, outputs, zones and the channels of servers and units follow the
        // same rule.
        for (const tagSimChannel& c : d.channels) {
            IFLXmlNode* channelNode = NewChannelNode(factory, c);
            if (channelNode && device->AddChannel(c.number, channelNode) < 0)
                delete channelNode;
        }
        for (const tagSimPoint& p : d.alarmInputs) {
            auto [pointNode, point] = NewNodeAs<IFLAlarm>(factory, FL_NODE_ALARM);
            if (!point)
                continue;
            point->alarmNumber = p.number;
            CopyText(point->alarmName, p.name);
            if (device->AddAlarmIn(p.number, pointNode) < 0)
                delete pointNode;
        }
        for (const tagSimPoint& p : d.alarmOutputs) {
            auto [pointNode, point] = NewNodeAs<IFLAlarmOut>(factory, FL_NODE_ALARM_OUT);
            if (!point)
                continue;
            point->alarmNumber = p.number;
            CopyText(point->alarmName, p.name);
            if (device->AddAlarmOut(p.number, pointNode) < 0)
                delete pointNode;
        }
        // The device is attached last, when its fields, rights and children are in place.
        parent->AddDevice(0, node);
    }

    for (const tagSimServer& s : m_world->Servers()) {
        IFLXmlNode* parent = parentOf(s.departmentId);
        if (!parent)
            continue;
        auto [node, server] = NewNodeAs<IFLServer>(factory, FL_NODE_SERVER);
        if (!server)
            continue;
        CopyText(server->serverId, s.id);
        CopyText(server->serverName, s.name);
        CopyText(server->serverType, s.type);
        CopyText(server->auxText1, s.ipAddress);
        // The port the VMS client logs in to.
        CopyText(server->auxText2, std::to_string(s.port));
        const tagSimGrant* grant = grantFor(s.id);
        if (user.admin || grant) {
            // A grant without live use shows the server but withholds its
            // use flag; its screens keep their rights.
            const bool use = user.admin || grant->live;
            server->rights.serverListed = 1;
            server->rights.listed = use;
            server->rights.liveViewRight = use;
            // Starts with each entry granted and then takes the disabled screens out. Screen ids
            // count from 1, so a disabled screen 5 clears entry 4; ids below 1 or above 32 have no
            // entry and are passed over.
            GrantAll(server->rights.serverChannelRight);
            for (const tagSimTvWall& wall : s.tvWalls)
                for (const tagSimScreen& screen : wall.screens)
                    if (!screen.enabled && screen.id >= 1 &&
                        screen.id <= static_cast<int>(sizeof(server->rights.serverChannelRight)))
                        server->rights.serverChannelRight[screen.id - 1] = 0;
        }
        for (const tagSimChannel& c : s.channels) {
            IFLXmlNode* channelNode = NewChannelNode(factory, c);
            if (channelNode && server->AddChannel(c.number, channelNode) < 0)
                delete channelNode;
        }
        parent->AddServer(0, node);
    }

    for (const tagSimAlarmHost& h : m_world->AlarmHosts()) {
        IFLXmlNode* parent = parentOf(h.departmentId);
        if (!parent)
            continue;
        auto [node, host] = NewNodeAs<IFLAlarmHost>(factory, FL_NODE_ALARM_HOST);
        if (!host)
            continue;
        CopyText(host->hostId, h.id);
        CopyText(host->hostName, h.name);
        const tagSimGrant* hostGrant = grantFor(h.id);
        if (user.admin || hostGrant)
            host->rights.listed = 1;
        // Arming, disarming and by-pass are control: a host granted without
        // it is listed with its zones, none of them his to arm.
        const bool hostControl = user.admin || (hostGrant && hostGrant->control);
        for (const tagSimZone& z : h.zones) {
            // Per zone: arming, disarming and by-pass enabled.
            if (hostControl) {
                // Indexed by the zone's own number, not shifted by one as a server's screens are.
                // The rights are set before the zone's node is made, so they do not depend on it.
                host->rights.hostRightArray1[z.number] = z.arm ? 1 : 0;
                host->rights.hostRightArray2[z.number] = z.disarm ? 1 : 0;
                host->rights.hostRightArray3[z.number] = z.bypass ? 1 : 0;
            }
            auto [zoneNode, zone] = NewNodeAs<IFLHostChannel>(factory, FL_NODE_HOST_CHANNEL);
            if (!zone)
                continue;
            zone->channelNumber = z.number;
            CopyText(zone->channelName, z.name);
            zone->channelId = z.id;
            if (host->AddChannel(z.number, zoneNode) < 0)
                delete zoneNode;
        }
        for (const tagSimPoint& p : h.outputs) {
            auto [pointNode, point] = NewNodeAs<IFLAlarmOut>(factory, FL_NODE_ALARM_OUT);
            if (!point)
                continue;
            point->alarmNumber = p.number;
            CopyText(point->alarmName, p.name);
            if (host->AddAlarmOut(p.number, pointNode) < 0)
                delete pointNode;
        }
        parent->AddAlarmHost(0, node);
    }

    for (const tagSimIDms& u : m_world->IDmsUnits()) {
        IFLXmlNode* parent = parentOf(u.departmentId);
        if (!parent)
            continue;
        auto [node, unit] = NewNodeAs<IFLiDms>(factory, FL_NODE_IDMS);
        if (!unit)
            continue;
        CopyText(unit->iDmsId, u.id);
        CopyText(unit->iDmsName, u.name);
        // Any grant is enough for a unit: its live, playback and control flags are not looked at.
        if (user.admin || grantFor(u.id)) {
            unit->rights.listed = 1;
            std::memset(unit->rights.iDmsRightArray1, 1, sizeof(unit->rights.iDmsRightArray1));
        }
        for (const tagSimIDmsChannel& c : u.channels) {
            auto [channelNode, channel] = NewNodeAs<IFLiDmsChannel>(factory, FL_NODE_IDMS_CHANNEL);
            if (!channel)
                continue;
            channel->channelNumber = c.number;
            CopyText(channel->channelName, c.name);
            CopyText(channel->channelId, c.id);
            if (unit->AddChannel(c.number, channelNode) < 0)
                delete channelNode;
        }
        parent->AddIDms(0, node);
    }
    return 0;
}

// The world changed: tell the client as the platform would.
void CDorvan::OnWorldChange(SimChange change, const std::string& id, int channel, int kind)
{
    // The lock stays held while events are queued, so the helpers called below must not lock
    // m_lock again; a std::mutex may not be locked twice by one thread.
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_stopping || !m_loggedIn)
        return;
    // WaitForRoom is handed the lock object, so the state can have moved on when it returns; that
    // is why the login is tested again below. A change lost for want of room is counted, except
    // while the service is stopping.
    if (!WaitForRoom(hold)) {
        if (!m_stopping) {
            ++m_droppedChanges;
            ++m_droppedUntold;
        }
        return;
    }
    if (!m_loggedIn)
        return;
    switch (change) {
    case SimChange::Organisation: {
        // The user may have changed: take his rights afresh.
        if (std::optional<tagSimUser> user = m_world->FindUser(m_user.name); user && !m_rightsAtLogin) {
            // A user who is gone from the world keeps the rights he had. With m_rightsAtLogin this
            // line is skipped and m_user stays as it was at login, but the client is told of the
            // change all the same.
            m_user = *user;
            ++m_userSet;
        }
        QueueEvent(MakeLogicMsg(DORVAN_ORGANISATION_CHANGED));
        Log(DorvanLogOp::DevOrgChange, 0, "");
        return;
    }
    case SimChange::DeviceState: {
        // A device the world does not know counts as offline. Its streams are closed before the
        // state event is queued, so the client hears of each stopped pane first.
        std::optional<tagSimDevice> device = m_world->FindDevice(id);
        const bool online = device && device->online;
        if (!online)
            CloseStreamsOf(id, 3);
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
        event.arg1 = 1;
        event.arg2 = online ? 1 : 0;
        event.SetDeviceId(id);
        QueueEvent(event);
        Log(DorvanLogOp::DevStatChange, 0, "DevId=" + id + "\nStatChange=" + (online ? "1" : "0"));
        return;
    }
    case SimChange::HostState: {
        tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_DEVICE_STATUS);
        event.arg1 = 1;
        event.SetDeviceId(id);
        QueueEvent(event);
        Log(DorvanLogOp::HostStatChange, 0, "DevId=" + id);
        return;
    }
    case SimChange::IDmsState: {
        // The unit itself (channel -1), then each of its channels.
        std::vector<int> channels{-1};
        if (std::optional<tagSimIDms> unit = m_world->FindIDms(id))
            for (const tagSimIDmsChannel& c : unit->channels)
                channels.push_back(c.number);
        // A unit with channels 1 and 2 gives three events, for -1, 1 and 2; an unknown id gives
        // only the one for -1. The log gets a single entry.
        for (int channel : channels) {
            tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_HOST_CONNECTION);
            event.arg1 = 1;
            event.arg2 = channel;
            event.SetDeviceId(id);
            QueueEvent(event);
        }
        Log(DorvanLogOp::HostStatChange, 0, "DevId=" + id);
        return;
    }
    case SimChange::ServerState: {
        // Told as a change of the server's details, so the windows showing
        // its screens look at its state again.
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_UPDATED);
        event.arg1 = 1;
        event.SetDeviceId(id);
        QueueEvent(event);
        Log(DorvanLogOp::VmsStatChange, 0, "SevId=" + id);
        return;
    }
    case SimChange::AlarmStarted:
    case SimChange::AlarmEnded: {
        // Only the alarms of the sources the platform gives him.
        if (!SimSeesAlarm(m_user, *m_world, id, channel, kind))
            return;
        const bool started = change == SimChange::AlarmStarted;
        // The class follows from where the id is found: alarm hosts are asked first, then iDms
        // units, and anything else counts as a device.
        int deviceClass = DORVAN_CLASS_DEVICE;
        if (m_world->FindAlarmHost(id))
            deviceClass = DORVAN_CLASS_ALARM_HOST;
        else if (m_world->FindIDms(id))
            deviceClass = DORVAN_CLASS_IDMS;
        // A terminal reports the start of its alarms with what it saw.
        if (started && deviceClass == DORVAN_CLASS_IDMS && kind >= DORVAN_ALARM_IDMS_FIRST) {
            // Only the start goes this way. The end of the same alarm is sent as the plain
            // DORVAN_DEVICE_ALARM below.
            QueueEvent(MakeIdmsAlarmEvent(id, channel, kind));
            Log(DorvanLogOp::AlarmGenerate, 0, "AlarmType=" + std::to_string(kind) + "\nDevId=" + id + "\nChl=" +
                                    std::to_string(channel));
            return;
        }
        tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_ALARM);
        event.arg1 = kind;
        event.arg2 = started ? kAlarmBegins : kAlarmEnds;
        // Channel -1 keeps its sign in the wide field. An alarm host's zone 5 goes out with host
        // flag 0 and the host itself, channel -1, with 1; the other classes send 0 even for -1.
        event.SetInt64(AlarmField::kChannel, channel);
        event.SetInt(AlarmField::kSourceClass, deviceClass);
        // The zone flag: 0 for a zone of an alarm host, 1 for the host itself.
        event.SetInt(AlarmField::kHostFlag, deviceClass == DORVAN_CLASS_ALARM_HOST && channel < 0 ? 1 : 0);
        event.SetDeviceId(id);
        QueueEvent(event);
        Log(started ? DorvanLogOp::AlarmGenerate : DorvanLogOp::AlarmClear, 0,
            "AlarmType=" + std::to_string(kind) + "\nDevId=" + id + "\nChl=" + std::to_string(channel));
        return;
    }
    case SimChange::StreamState:
        // For this change kind is a flag: nonzero pauses the channel's streams, 0 lets them run
        // again.
        PauseStreamsOf(id, channel, kind != 0);
        return;
    case SimChange::Recording:
        return;
    case SimChange::Maps:
        QueueEvent(MakeLogicMsg(DORVAN_MAP_DOWNLOAD_DONE));
        Log(DorvanLogOp::MapXmlChange, 0, "");
        return;
    }
}
