#pragma once

// What the TV-wall dialog fixtures share: fixed-size text fields, the
// organisation's department, VMS servers and viewable devices, the wall's
// screens, the text blocks of the operate requests, the message boxes shown,
// and the wall picture's answer routed through the dispatcher.

#include "core/events/EventRouting.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/OrgNode.h"
#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "tvwall/TvWallRecord.h"
#include "tvwall/VmsAccess.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    kavo::CopyNarrowToField(field, N, text);
}

// Every row, every VMS server and every screen is the user's, as they are the admin's.
inline tagTourAccess AdminTourAccess()
{
    return {[](const tagVmsLinkChannel&) { return true; }, [](const char*, int) { return true; },
            [](const char*, int, int) { return true; }};
}

// Department 1 under the organisation's root.
inline IFLXmlNode* AddDepartmentOne(IFLXmlNode* root)
{
    IFLXmlNode* department = dynamic_cast<IFLOrganization*>(root)->CreateNode(FL_NODE_DEPARTMENT);
    dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
    root->AddDepartment(0, department);
    return department;
}

// A VMS server listed to the user, its walls his to use, with the output
// right on every channel or on none.
inline IFLXmlNode* NewVmsServer(IFLOrganization* factory, const char* id, bool outputRight)
{
    IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
    auto* server = dynamic_cast<IFLServer*>(node);
    SetField(server->serverId, id);
    SetField(server->serverType, "VMS");
    server->rights.serverListed = 1;
    server->rights.listed = 1;
    for (unsigned char& right : server->rights.serverChannelRight)
        right = outputRight ? 1 : 0;
    return node;
}

// A device listed to the user, with the right to view it live, and each of
// its channels.
inline IFLXmlNode* NewViewableDevice(IFLOrganization* factory, const char* id, const char* type, const char* name)
{
    IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
    auto* device = dynamic_cast<IFLDevice*>(node);
    SetField(device->deviceId, id);
    SetField(device->deviceType, type);
    SetField(device->deviceName, name);
    device->rights.listed = 1;
    device->rights.liveViewRight = 1;
    for (unsigned char& right : device->rights.channelLiveView)
        right = 1;
    return node;
}

// A screen 10 wide and 20 high of the wall, at x.
inline void SetScreen(TvWallScreen& screen, const char* sid, int index, int x)
{
    SetField(screen.sid, sid);
    screen.index = index;
    screen.x = x;
    screen.width = 10;
    screen.height = 20;
}

// The recording double keeps each operate request's text block: the test
// frees them once the dialog is gone.
inline void FreeOperateBlocks(CFakeDorvan& module)
{
    for (const tagLogicMsg& request : module.Requests())
        if (request.code == DORVAN_TV_WALL_OPERATE)
            DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
}

inline std::vector<CString> BoxTexts(const kavo::CRecordingResponder& answers)
{
    std::vector<CString> texts;
    for (const kavo::CMessageBoxRequest& box : answers.MessageBoxes())
        texts.push_back(box.text);
    return texts;
}

// Event 904 (the wall picture fetched or not) for the requester's window.
inline void RoutePictureAnswer(CTestContext& context, int wallKey, int result, int requester)
{
    CEventRouting routing(*context, tagRouterParts{});
    tagLogicMsg answer = MakeLogicMsg(DORVAN_TV_WALL_PICTURE);
    answer.result = wallKey;
    answer.arg1 = result;
    answer.arg3 = requester;
    routing.Route(answer);
}

} // namespace
