/*
 * Runs one module per test on a world built in code and hands the test what it delivers. Start
 * puts the world and the settings in place, creates the module and hooks up the callbacks, which
 * collect events and log lines under m_lock. With manual steps a posted request waits until
 * DorvanRunPending, so Ask can post, run and return the events in one call. TearDown undoes the
 * set-up and checks that the blocks taken were all freed.
 */
#pragma once

// A module on a small world built in code, stepped by hand, with every event
// and log line it delivers collected.

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/tests/OrgTestDouble.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DorvanFixture : public testing::Test
{
protected:
    // Derived tests name these ids and channels directly, so a change here reaches them: the
    // download tests need D1 to have channels 0 and 1 but no channel 7, and the face test uses
    // channel 1 of D1.
    static std::shared_ptr<CSimWorld> SmallWorld()
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        tagSimUser guard{"guard", "g1", false, false, {}};
        tagSimGrant grant;
        grant.deviceId = "D1";
        grant.channels = 0b01;   // channel 0 only
        guard.grants.push_back(grant);
        world->SetUser(guard);
        world->SetUser({"locked", "x", false, true, {}});
        world->SetDepartment({1, 0, "HQ"});
        world->SetDepartment({2, 1, "Gate"});
        tagSimDevice d1;
        d1.id = "D1";
        d1.name = "Gate DVR";
        d1.manufacturer = "dahua";
        d1.departmentId = 2;
        d1.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "3"}};
        d1.alarmInputs = {{0, "Door"}};
        world->SetDevice(d1);
        tagSimDevice d2;
        d2.id = "D2";
        d2.name = "Lobby";
        d2.type = "IPC";
        d2.manufacturer = "hik";
        d2.departmentId = 1;
        d2.channels = {{0, "Lobby", 21, "2"}};
        world->SetDevice(d2);
        tagSimAlarmHost host;
        host.id = "H1";
        host.name = "Host";
        host.departmentId = 1;
        host.zones = {{0, "Window", 1}};
        world->SetAlarmHost(host);
        tagSimIDms unit;
        unit.id = "I1";
        unit.name = "Bank";
        unit.departmentId = 2;
        unit.channels = {{0, "ATM", "I1-0"}};
        world->SetIDms(unit);
        tagSimServer server;
        server.id = "S1";
        server.name = "VMS";
        server.departmentId = 1;
        world->SetServer(server);
        return world;
    }

    void SetUp() override { Start(SmallWorld()); }

    void Start(std::shared_ptr<CSimWorld> world)
    {
        m_world = world;
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        // The counts are taken before InitDorvan, so blocks the start itself takes are part of the
        // balance that TearDown checks.
        m_blocksBefore = DorvanBlockCounts();
        ASSERT_EQ(InitDorvan(), 0);
        m_dorvan = CreateDorvan();
        ASSERT_NE(m_dorvan, nullptr);
        m_dorvan->SetMsgCallback(&DorvanFixture::OnEvent, this);
        SetLogCallbackFunc(&DorvanFixture::OnLog, this);
    }

    void TearDown() override
    {
        // Null when Start stopped at an earlier ASSERT.
        if (m_dorvan)
            DeleteDorvan(m_dorvan);
        SetLogCallbackFunc(nullptr, nullptr);
        UnInitDorvan();
        // The settings outlive the test, so the defaults go back; otherwise a later test in this
        // process would inherit the manual steps.
        DorvanSetSettings(tagDorvanSettings());
        // Every block the module handed out was freed, none twice.
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        EXPECT_EQ(after.taken - m_blocksBefore.taken, after.freed - m_blocksBefore.freed);
        EXPECT_EQ(after.badFrees, m_blocksBefore.badFrees);
    }

    static void OnEvent(const tagLogicMsg* record, void* user)
    {
        auto* self = static_cast<DorvanFixture*>(user);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_events.push_back(*record);
        // Entry i is the thread that delivered event i, until Take empties m_events and leaves
        // this list as it is.
        self->m_eventThreads.push_back(std::this_thread::get_id());
    }

    static void OnLog(void*, const char* line, void* user)
    {
        auto* self = static_cast<DorvanFixture*>(user);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_lines.push_back(line);
    }

    void Post(const tagLogicMsg& request) { EXPECT_EQ(m_dorvan->PostRequest(&request), 0); }

    // Posts and answers one request; returns the events it caused.
    std::vector<tagLogicMsg> Ask(const tagLogicMsg& request)
    {
        // Events left from before are dropped, so that they are not taken for this request's; a
        // test that wants them calls Take first.
        Take();
        Post(request);
        DorvanRunPending(m_dorvan);
        return Take();
    }

    std::vector<tagLogicMsg> Take()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<tagLogicMsg> events;
        // The swap hands over the whole list and leaves an empty one, so an event is returned
        // once.
        events.swap(m_events);
        return events;
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }

    static tagLogicMsg LoginRequest(const std::string& user, const std::string& password, int check = 0)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_LOGIN);
        request.arg1 = 9000;
        request.arg2 = check;
        request.SetInt(LoginField::kFlag, 1);
        request.SetText(LoginField::kServer, LoginField::kServerWidth, "127.0.0.1");
        request.SetText(LoginField::kCredentials, LoginField::kCredentialsWidth, user);
        // For the name admin the password starts 6 bytes into the credentials and has the width
        // less 6 bytes. The name must be shorter than the width, or the unsigned subtraction
        // wraps.
        request.SetText(LoginField::kCredentials + user.size() + 1, LoginField::kCredentialsWidth - user.size() - 1,
                        password);
        return request;
    }

    static tagLogicMsg OpenRequest(const std::string& deviceId, int channel, int window, int priority = 1)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        request.SetInt(VideoField::kPriority, priority);
        request.SetInt(VideoField::kWindow, window);
        request.arg2 = channel;
        // The priority is sent twice, as 32 bits and as 64 bits, with the same value.
        request.SetInt64(VideoField::kPriority64, priority);
        request.SetDeviceId(deviceId);
        return request;
    }

    static tagLogicMsg CloseRequest(const std::string& deviceId, int channel, int window)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
        request.SetInt(VideoField::kPriority, 1);
        request.SetInt(VideoField::kWindow, window);
        request.arg2 = channel;
        request.SetDeviceId(deviceId);
        return request;
    }

    void Login(const std::string& user = "admin", const std::string& password = "admin")
    {
        std::vector<tagLogicMsg> events = Ask(LoginRequest(user, password));
        // Stops the helper before events[0] is read from an empty list. The login's answer must be
        // the first event.
        ASSERT_FALSE(events.empty());
        ASSERT_EQ(events[0].result, 0);
    }

    std::shared_ptr<CSimWorld> m_world;
    IDorvan* m_dorvan = nullptr;
    tagDorvanBlockCounts m_blocksBefore;
    std::mutex m_lock;
    std::vector<tagLogicMsg> m_events;
    std::vector<std::thread::id> m_eventThreads;
    std::vector<std::string> m_lines;
};
