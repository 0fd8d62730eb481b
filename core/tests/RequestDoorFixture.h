#pragma once

// The request door as the default operator of the shipped world meets it:
// logged in through the device-service stand-in, reaching the module
// through the context's module pointer as every window does, the module's
// answers routed by the context's event window. What the door refuses is
// logged here, and every answer that reaches the client is kept.

#include "organisation/model/OrgDirectoryPart.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRequestDoorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory([this](CCommonData& context) { return MakeDirectory(context); })
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Parts([this](tagContextParts& parts) {
                            parts.refusalLog = [this](const std::string& line) {
                                std::lock_guard hold(m_lock);
                                m_refusals.push_back(line);
                            };
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        // The event window lives under a window, as under the main frame.
        ASSERT_TRUE(m_host.CreateEx(0, L"#32770", L"", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        m_context->CreateMsgWnd(&m_host);
        SendLogin(*m_context, "operator", "operator");
        AnswerAndRoute(*m_context);
        // The answers that reach the client, kept and routed on as the
        // context's own callback would.
        m_context->m_dorvan->SetMsgCallback(&CRequestDoorFixture::KeepEvent, this);
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    // The program's organisation directory, unless a test puts one of its own in place.
    virtual std::unique_ptr<IOrgDirectoryService> MakeDirectory(CCommonData& context)
    {
        return CreateOrganizationDirectory(context);
    }

    static void KeepEvent(const tagLogicMsg* event, void* self)
    {
        auto* test = static_cast<CRequestDoorFixture*>(self);
        {
            std::lock_guard hold(test->m_lock);
            test->m_events.push_back(*event);
        }
        if (test->m_onEvent)
            test->m_onEvent(*event);
        test->m_context->m_msgWnd.PushMessage(event);
    }

    IDorvan& Door() { return *m_context->m_dorvan; }
    IDorvan* Module() { return StandIn(*m_context); }

    std::vector<int32_t> Posted()
    {
        std::vector<int32_t> codes;
        for (const tagLogicMsg& request : DorvanPostedRequests(Module()))
            codes.push_back(request.code);
        return codes;
    }

    std::vector<tagLogicMsg> Posted(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(Module()))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    std::vector<std::string> Refusals()
    {
        std::lock_guard hold(m_lock);
        return m_refusals;
    }

    std::vector<tagLogicMsg> Events()
    {
        std::lock_guard hold(m_lock);
        return m_events;
    }

    void Forget()
    {
        DorvanRunPending(Module());
        DorvanClearPostedRequests(Module());
        std::lock_guard hold(m_lock);
        m_refusals.clear();
        m_events.clear();
    }

    // The module answers and the client routes until both are quiet.
    void Settle()
    {
        for (int i = 0; i < 4; ++i)
            AnswerAndRoute(*m_context);
    }

    // The platform takes the operator's grant of the device away, as the
    // configuration module does, and the change reaches the client.
    void TakeAway(const std::string& deviceId)
    {
        tagSimUser user = *m_world->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) { return grant.deviceId == deviceId; });
        m_world->SetUser(user);
        Settle();
    }

    // A VMS-operate text of that send type putting the channels on the
    // screen at that position of the server, in a block handed over with the
    // request as the client hands it.
    static tagLogicMsg WallSend(int server, int screen, int sendType, const std::vector<std::string>& devices)
    {
        std::string flags(63, '0');
        flags[static_cast<size_t>(screen)] = '\x01';
        std::string text = "<Tunnel><CmdType>1500</CmdType><SendType>" + std::to_string(sendType) +
                           "</SendType><ChannelIndex>" + flags +
                           "</ChannelIndex><LinkCfg><WindowNum>1</WindowNum><Window wndNO=\"1\">";
        for (const std::string& device : devices)
            text += "<Channel id=\"0\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" deviceId=\"" + device +
                    "\" no=\"0\"/>";
        text += "</Window></LinkCfg></Tunnel>";
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
        request.SetInt(TunnelField::kReceiver, server);
        request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
        return request;
    }

    // The streams the module's play table holds, as "device:pane".
    std::vector<std::string> Playing()
    {
        tagPlayInfo* list = nullptr;
        int count = 0;
        std::vector<std::string> playing;
        if (Module()->GetAllPlayInfo(&list, &count) != 0 || !list)
            return playing;
        for (int i = 0; i < count; ++i)
            playing.push_back(std::string(list[i].deviceId, strnlen(list[i].deviceId, sizeof list[i].deviceId)) +
                              ":" + std::to_string(list[i].window));
        DeleteMemory(list);
        return playing;
    }

    std::shared_ptr<CSimWorld> m_world = ShippedWorld();
    CWnd m_host;
    CTestContext m_context;
    std::mutex m_lock;
    std::vector<std::string> m_refusals;
    std::vector<tagLogicMsg> m_events;
    // Runs on the module's thread as each answer reaches the client: a test
    // changes the world between the module's answers.
    std::function<void(const tagLogicMsg&)> m_onEvent;
};
