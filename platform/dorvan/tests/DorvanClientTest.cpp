// A small client on the module's own thread and timer: logs in, takes the
// organisation, opens two panes, reads the play tables, closes one and reads
// the log lines, on the default world and on a generated one.

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/dorvan/tests/OrgTestDouble.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// The module's callbacks push into m_events and m_lines while the test waits for them on
// m_changed, all under m_lock. The callbacks get the raw this pointer, so the object must stay in
// place for as long as the module can call it.
class TestClient
{
public:
    TestClient()
    {
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        DorvanSetSettings(settings);
        SetLogCallbackFunc(&TestClient::OnLog, this);
        m_dorvan = CreateDorvan();
        if (m_dorvan)
            m_dorvan->SetMsgCallback(&TestClient::OnEvent, this);
    }
    ~TestClient()
    {
        // The module goes first, while the lists, the lock and the log callback it may still use
        // are alive. The default settings then return, so that a later test does not inherit the
        // zero delay.
        DeleteDorvan(m_dorvan);
        SetLogCallbackFunc(nullptr, nullptr);
        DorvanSetSettings(tagDorvanSettings());
    }

    // Waits (bounded) for the next event of a code; the worker answers at once.
    bool WaitFor(int code, tagLogicMsg* event)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // The predicate is tested before the first sleep and after each wake, so an event that
        // came before the call counts too. The lock is let go while sleeping, which is what lets
        // OnEvent push.
        const bool arrived = m_changed.wait_for(hold, std::chrono::milliseconds(kavo::test::kHangGuardMs), [&] {
            for (const tagLogicMsg& e : m_events) {
                if (e.code == code)
                    return true;
            }
            return false;
        });
        if (!arrived)
            return false;
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->code == code) {
                *event = *it;
                // Only the first match is taken out. Events of other codes stay for a later wait,
                // and a second wait for the same code gets the next one in order of arrival.
                m_events.erase(it);
                return true;
            }
        }
        return false;
    }

    // Waits (bounded) until a log line holds the text.
    bool WaitForLine(const std::string& text)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // Lines are not taken out, so a line logged before the call satisfies the wait, and so
        // would an older line with the same text.
        return m_changed.wait_for(hold, std::chrono::milliseconds(kavo::test::kHangGuardMs), [&] {
            for (const std::string& line : m_lines) {
                if (line.find(text) != std::string::npos)
                    return true;
            }
            return false;
        });
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A copy is made under the lock, so the caller can walk it while the module goes on
        // logging.
        return m_lines;
    }

    IDorvan* m_dorvan = nullptr;

private:
    static void OnEvent(const tagLogicMsg* record, void* user)
    {
        auto* self = static_cast<TestClient*>(user);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_events.push_back(*record);
        self->m_changed.notify_all();
    }
    static void OnLog(void*, const char* line, void* user)
    {
        auto* self = static_cast<TestClient*>(user);
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_lines.push_back(line);
        self->m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<tagLogicMsg> m_events;
    std::vector<std::string> m_lines;
};

tagLogicMsg Login(const std::string& user, const std::string& password)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOGIN);
    request.arg1 = 9000;
    request.SetText(48, 256, "10.0.0.1");
    request.SetText(304, 768, user);
    // The password follows the name after one byte, inside the same 768 bytes: for admin it starts
    // at 304 + 5 + 1 = 310 with 767 - 5 = 762 bytes left, which ends at 1072, just where the
    // name's field ends. The name must not be longer than 767 bytes, as the unsigned width would
    // wrap.
    request.SetText(304 + user.size() + 1, 767 - user.size(), password);
    return request;
}

tagLogicMsg Video(int code, const std::string& deviceId, int channel, int window)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(VideoField::kPriority, 1);
    request.SetInt(VideoField::kWindow, window);
    request.arg2 = channel;
    request.SetDeviceId(deviceId);
    return request;
}

// Needs a world already in use that knows the user and has at least two devices with a channel 0.
// A failed ASSERT leaves only this function, after the client's destructor has run, so the caller
// still reaches its UnInitDorvan.
void RunClient(const std::string& user, const std::string& password)
{
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    {
        TestClient client;
        IDorvan* dorvan = client.m_dorvan;
        ASSERT_NE(dorvan, nullptr);
        tagLogicMsg event{};
        tagLogicMsg request = Login(user, password);
        dorvan->PostRequest(&request);
        ASSERT_TRUE(client.WaitFor(101, &event));
        ASSERT_EQ(event.result, 0);
        ASSERT_TRUE(client.WaitFor(402, &event));

        orgtest::Organization root;
        ASSERT_EQ(dorvan->FillOrganization(&root), 0);
        std::vector<orgtest::Device*> devices;
        orgtest::CollectDevices(&root, &devices);
        ASSERT_GE(devices.size(), 2u);
        const std::string first = devices[0]->deviceId;
        const std::string second = devices[1]->deviceId;

        request = Video(201, first, 0, 0x2001);
        dorvan->PostRequest(&request);
        request = Video(201, second, 0, 0x2002);
        dorvan->PostRequest(&request);
        // Both requests are out before the first answer is read, so the checks rely on answers
        // coming in the order of the requests: pane 0x2001 first, then the second device.
        ASSERT_TRUE(client.WaitFor(201, &event));
        EXPECT_EQ(event.result, 0);
        EXPECT_EQ(event.GetInt(VideoField::kEventPane), 0x2001);
        ASSERT_TRUE(client.WaitFor(201, &event));
        EXPECT_EQ(event.result, 0);
        EXPECT_EQ(event.GetDeviceId(), second);

        tagPlayInfo* list = nullptr;
        int count = 0;
        ASSERT_EQ(dorvan->GetAllPlayInfo(&list, &count), 0);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(list[0].window, 0x2001);
        EXPECT_EQ(list[1].window, 0x2002);
        // The caller owns this block; left unfreed, it would upset the block counts compared at
        // the end.
        DeleteMemory(list);

        request = Video(203, first, 0, 0x2001);
        dorvan->PostRequest(&request);
        ASSERT_TRUE(client.WaitFor(203, &event));
        ASSERT_EQ(dorvan->GetAllPlayInfo(&list, &count), 0);
        ASSERT_EQ(count, 1);
        EXPECT_STREQ(list[0].deviceId, second.c_str());
        DeleteMemory(list);

        // The line is waited for by itself, since the 203 event does not prove that it has been
        // logged. Stop then comes before the lines are counted.
        EXPECT_TRUE(client.WaitForLine("\nOp=RealPlay_Stop\n"));
        dorvan->Stop();
        int opens = 0, stops = 0;
        for (const std::string& line : client.Lines()) {
            // Ret=0 must follow the operation's name directly, so a failed open is not counted;
            // the bool adds 1 for each matching line.
            opens += line.find("\nOp=RealPlay_Start\nRet=0\n") != std::string::npos;
            stops += line.find("\nOp=RealPlay_Stop\nRet=0\nDevId=" + first) != std::string::npos;
        }
        EXPECT_EQ(opens, 2);
        EXPECT_EQ(stops, 1);
    }
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    // Differences are compared, not totals, so blocks handed out by earlier tests in this process
    // do not matter. The inner scope has ended by now, so blocks freed while the module is deleted
    // are counted too.
    EXPECT_EQ(after.taken - before.taken, after.freed - before.freed);
    EXPECT_EQ(after.badFrees, before.badFrees);
}

std::string DefaultWorldFile()
{
    const char* bin = std::getenv("KAVO_BIN_DIR");
    return std::string(bin ? bin : "../bin") + "/sim/world.xml";
}

} // namespace

TEST(DorvanClient, RunsAgainstTheDefaultWorld)
{
    std::string error;
    ASSERT_TRUE(DorvanLoadWorld(DefaultWorldFile(), &error)) << error;
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    EXPECT_EQ(world->Devices().size(), 20u);
    EXPECT_EQ(world->ChannelCount(), 150u);
    EXPECT_EQ(world->Departments().size(), 6u);
    EXPECT_EQ(world->AlarmHosts().size(), 2u);
    EXPECT_EQ(world->IDmsUnits().size(), 1u);
    EXPECT_EQ(world->Servers().size(), 4u);
    // A week on every channel, and a week of centre files on one channel per maker tag.
    EXPECT_EQ(world->RecordingCount(), 150u * 7u + 7u * 7u);
    // What an operator meets at some point: a camera of his whose video
    // pauses and runs again, and an alarm input withheld from him.
    const std::vector<tagSimScheduledAlarm> schedule = world->AlarmSchedule();
    EXPECT_TRUE(std::any_of(schedule.begin(), schedule.end(), [](const tagSimScheduledAlarm& entry) {
        return entry.what == SimScheduled::StreamPause && entry.sourceId == "2009" && entry.channel == 0;
    }));
    const std::optional<tagSimUser> operatorUser = world->FindUser("operator");
    ASSERT_TRUE(operatorUser);
    const auto gateDvr = std::find_if(operatorUser->grants.begin(), operatorUser->grants.end(),
                                      [](const tagSimGrant& grant) { return grant.deviceId == "2009"; });
    ASSERT_NE(gateDvr, operatorUser->grants.end());
    // The low four bits are inputs 0 to 3: 0b0111 grants the first three and leaves bit 3, the
    // fourth input, clear. Higher bits are masked off and not checked.
    EXPECT_EQ(gateDvr->inputs & 0xFu, 0b0111u) << "input 4 of the gate DVR is not his";
    RunClient("admin", "admin");
    UnInitDorvan();
}

// Every channel of the shipped world has the id the platform gives it: the
// device's id text followed by the channel number plus one as two digits
// (the gate DVR's channel 1 is 200902), so every road that makes a channel's
// id so finds the channel, and the maps name their cameras by those ids.
TEST(DorvanClient, TheDefaultWorldsChannelIdsAreTheDeviceIdAndTheChannelNumber)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.Load(DefaultWorldFile(), &error)) << error;
    std::size_t channels = 0;
    for (const tagSimDevice& device : world.Devices()) {
        for (const tagSimChannel& channel : device.channels) {
            char id[64];
            // At least two digits: number 1 gives 02. The numeric id is compared as text, so a
            // device id with a leading zero could not match.
            std::snprintf(id, sizeof id, "%s%02d", device.id.c_str(), channel.number + 1);
            EXPECT_EQ(std::to_string(channel.id), id) << channel.name;
            ++channels;
        }
    }
    EXPECT_EQ(channels, world.ChannelCount());
}

TEST(DorvanClient, RunsAgainstAGeneratedWorld)
{
    auto world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.departments = 3;
    shape.devices = 30;
    shape.channelsPerDevice = 4;
    GenerateWorld(*world, shape);
    EXPECT_EQ(world->Devices().size(), 30u);
    EXPECT_EQ(world->ChannelCount(), 120u);
    DorvanUseWorld(world);
    // The generated world must bring the user admin with it, as nothing here adds one.
    RunClient("admin", "admin");
    UnInitDorvan();
}
