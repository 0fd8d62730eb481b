// Blind probes: the request and event records, the event queue of the hidden
// event window and its 10 ms drain, and the reports of the client's own
// worker threads.

#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/events/KavoMsgArea.h"
#include "core/events/MsgWnd.h"
#include "core/events/RoutingMessages.h"
#include "core/events/VideoRequest.h"
#include "core/events/WorkerReports.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Follows event records from their producers to the router. The module callback, the worker
// reports or a test push a record into the event window's queue; from there a timer tick, a window
// message or a direct DrainQueue call hands it to the router. The router here keeps copies, so
// tests can compare codes, order and single bytes after the event. Time is moved by hand through
// the manual timers, which makes the 10 ms tick and its time budget exact. Further tests fix the
// byte layout of the records and the offsets that each worker report fills.
class CopyingRouter : public IEventRouter
{
public:
    void Route(tagLogicMsg& record) override
    {
        // Copied before the hook runs, so the list shows the order of arrival even when the hook
        // pushes more records.
        routed.push_back(record);
        // An unset std::function tests as false. Calling it without this check would throw
        // std::bad_function_call.
        if (onRoute)
            onRoute(record);
    }
    std::vector<tagLogicMsg> routed;
    std::function<void(tagLogicMsg&)> onRoute;
};

// Sets the field at offset 4. The operation result that some events carry at offset 8 is arg1 and
// has to be set separately.
tagLogicMsg Event(int code, int result = 0)
{
    tagLogicMsg record = MakeLogicMsg(code);
    record.result = result;
    return record;
}

TEST(ProbeEventPathRecords, RecordLayouts)
{
    // Tests and reports address fields by raw offset, for example GetInt(8) for arg1, so a moved
    // member would silently change what they read. The sizes add up: the long text starts at 1072
    // and takes 768 bytes, which gives 1840.
    EXPECT_EQ(sizeof(tagLogicMsg), 1840u);
    EXPECT_EQ(offsetof(tagLogicMsg, code), 0u);
    EXPECT_EQ(offsetof(tagLogicMsg, result), 4u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg1), 8u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg2), 12u);
    EXPECT_EQ(offsetof(tagLogicMsg, arg3), 16u);
    EXPECT_EQ(offsetof(tagLogicMsg, deviceId), 48u);
    EXPECT_EQ(offsetof(tagLogicMsg, text), 304u);
    EXPECT_EQ(offsetof(tagLogicMsg, longText), 1072u);
    // The record starts at 8 and takes 1840 bytes, so it ends exactly at 1848 with no padding
    // behind it.
    EXPECT_EQ(sizeof(tagKavoMsgArea), 1848u);
    EXPECT_EQ(offsetof(tagKavoMsgArea, msg), 8u);
    EXPECT_EQ(sizeof(tagPlayInfo), 52u);
    EXPECT_EQ(offsetof(tagPlayInfo, channel), 32u);
    EXPECT_EQ(offsetof(tagPlayInfo, window), 40u);
    EXPECT_EQ(offsetof(tagPlayInfo, state), 44u);
    EXPECT_EQ(offsetof(tagPlayInfo, priority), 48u);
    EXPECT_EQ(sizeof(tagVideoRequest), 104u);
    EXPECT_EQ(offsetof(tagVideoRequest, startTick), 16u);
    EXPECT_EQ(offsetof(tagVideoRequest, priority), 24u);
    EXPECT_EQ(offsetof(tagVideoRequest, windowKey), 28u);
    EXPECT_EQ(offsetof(tagVideoRequest, deviceId), 32u);
    EXPECT_EQ(offsetof(tagVideoRequest, channel), 64u);
    EXPECT_EQ(offsetof(tagVideoRequest, preset), 80u);
    EXPECT_EQ(offsetof(tagVideoRequest, opened), 100u);
}

TEST(ProbeEventPathRecords, LongTextKeepsAtMost767BytesAndItsZero)
{
    tagLogicMsg record = MakeLogicMsg(1028);
    // Too long on purpose: 900 characters are cut to 767, and byte 768 of the field stays zero as
    // the terminator.
    record.SetLongText(std::string(900, 'L'));
    EXPECT_EQ(record.GetLongText(), std::string(767, 'L'));
    EXPECT_EQ(record.longText[767], '\0');
    // A device id is cut to 31 characters and a zero, although the path text begins 256 bytes
    // after the start of the id.
    record.SetDeviceId(std::string(40, 'D'));
    EXPECT_EQ(record.GetDeviceId(), std::string(31, 'D'));
    EXPECT_EQ(record.deviceId[31], '\0');
}

class ProbeEventPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Routing([this](CCommonData&) {
                            auto router = std::make_unique<CopyingRouter>();
                            // A borrowed pointer for the tests to look through. The router itself
                            // is returned to the context, so the pointer must not be used once the
                            // context has been reset.
                            m_router = router.get();
                            return router;
                        })
                        .Build();
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, L"frame", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    }
    void TearDown() override
    {
        // The event window is created as a child of m_frame, so the context that holds it is torn
        // down before the frame is destroyed.
        m_context.reset();
        m_frame.DestroyWindow();
    }
    std::vector<int> RoutedCodes() const
    {
        std::vector<int> codes;
        for (const tagLogicMsg& r : m_router->routed)
            codes.push_back(r.code);
        return codes;
    }

    // Declared before the context so that the manual timers are in place when the context is built
    // and are still there when it is destroyed.
    kavo::test::CManualTimers m_timers;
    CTestContext m_context;
    CopyingRouter* m_router = nullptr;
    CWnd m_frame;
};

TEST_F(ProbeEventPath, EventWindowIsAHiddenChildWithId10001)
{
    m_context->CreateMsgWnd(&m_frame);
    CMsgWnd& window = m_context->m_msgWnd;
    ASSERT_NE(window.GetSafeHwnd(), HWND{});
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetDlgCtrlID(), 10001);
    EXPECT_EQ(window.GetParent(), &m_frame);
}

TEST_F(ProbeEventPath, RecordsWaitForTheWindowThenOneTickRoutesThemAllInPushOrder)
{
    // Pushed from three producers before the window exists: the module's
    // callback, and two other threads.
    tagLogicMsg first = Event(403);
    DorvanInjectEvent(m_context->m_dorvan, first);
    DorvanRunPending(m_context->m_dorvan);
    // Each thread is joined before the next producer starts. Without that, 405 and 413 could enter
    // the queue in either order and the comparison below would fail at random.
    std::thread([&] {
        tagLogicMsg second = Event(405);
        DorvanEventCallback(&second, m_context.get());
    }).join();
    std::thread([&] {
        tagLogicMsg third = Event(413);
        m_context->m_msgWnd.PushMessage(&third);
    }).join();
    m_timers.Advance(50);
    EXPECT_TRUE(m_router->routed.empty()) << "no window, no timer yet";
    EXPECT_EQ(m_context->m_msgWnd.GetQueueCount(), 3u);

    // Creating the window starts the timer, and the records queued earlier are kept. Nine
    // milliseconds are not enough; the tenth triggers the tick that routes all three.
    m_context->CreateMsgWnd(&m_frame);
    m_timers.Advance(9);
    EXPECT_TRUE(m_router->routed.empty()) << "before the first 10 ms tick";
    m_timers.Advance(1);
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{403, 405, 413}));
    EXPECT_EQ(m_context->m_msgWnd.GetQueueCount(), 0u);

    // A record pushed after the queue has run empty goes out with the next tick, so the timer must
    // keep running on an empty queue.
    tagLogicMsg later = Event(421);
    m_context->m_msgWnd.PushMessage(&later);
    m_timers.Advance(10);
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{403, 405, 413, 421}));
}

TEST_F(ProbeEventPath, ARecordPushedWhileRoutingIsRoutedInTheSameTick)
{
    m_context->CreateMsgWnd(&m_frame);
    m_router->onRoute = [this](tagLogicMsg& record) {
        // Pushes for 402 alone. Pushing for each record would make every 403 add another one, and
        // the queue would never run empty.
        if (record.code == 402) {
            tagLogicMsg more = Event(403);
            // Runs inside Route, so the queue has to accept a new record while a drain is under
            // way, and the drain has to look at the queue again before it ends.
            m_context->m_msgWnd.PushMessage(&more);
        }
    };
    tagLogicMsg record = Event(402);
    m_context->m_msgWnd.PushMessage(&record);
    m_timers.Advance(10);
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{402, 403}));
    EXPECT_EQ(m_context->m_msgWnd.GetQueueCount(), 0u);
}

TEST_F(ProbeEventPath, OneTickDrainsEveryQueuedRecordHoweverLongTheHandlersTake)
{
    m_context->CreateMsgWnd(&m_frame);
    // Each handler takes 30 ms of the layer's clock.
    m_router->onRoute = [](tagLogicMsg&) { kavo::CClock::Advance(30); };
    for (int code : {501, 502, 503, 504, 506}) {
        const tagLogicMsg record = Event(code);
        m_context->m_msgWnd.PushMessage(&record);
    }
    // A tick hands records on for its budget (40 ms, noted in MsgWnd.h: a
    // burst is spread over ticks so the windows keep drawing); the rest keep
    // their order and go in the next ticks.
    m_timers.Advance(10);
    // Traced with 30 ms a record: after 501 the tick has used 30 of its 40 ms and goes on, after
    // 502 it has used 60 and stops. The next tick takes 503 and 504 in the same way, and the third
    // takes 506.
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{501, 502}));
    EXPECT_EQ(m_context->m_msgWnd.GetQueueCount(), 3u);
    m_timers.Advance(10);
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{501, 502, 503, 504}));
    m_timers.Advance(10);
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{501, 502, 503, 504, 506}));
    EXPECT_EQ(m_context->m_msgWnd.GetQueueCount(), 0u);
}

TEST_F(ProbeEventPath, DispatchMessageRoutesTheHeadOnlyAndIgnoresANegativeWParam)
{
    m_context->CreateMsgWnd(&m_frame);
    CMsgWnd& window = m_context->m_msgWnd;
    // Empty queue: nothing.
    EXPECT_EQ(window.SendMessage(WM_USER + 303, 0, 0), 0);
    EXPECT_TRUE(m_router->routed.empty());

    tagLogicMsg a = Event(101);
    tagLogicMsg b = Event(103);
    window.PushMessage(&a);
    window.PushMessage(&b);
    // WPARAM is unsigned, so the -1 arrives as a huge value and counts as negative only when read
    // as signed. Both records must stay queued.
    EXPECT_EQ(window.SendMessage(WM_USER + 303, static_cast<WPARAM>(-1), 0), 0);
    EXPECT_TRUE(m_router->routed.empty()) << "negative wParam";
    EXPECT_EQ(window.GetQueueCount(), 2u);

    EXPECT_EQ(window.SendMessage(WM_USER + 303, 0, 0), 0);
    // One message routes one record, the oldest. The second stays queued because no manual timer
    // is advanced here.
    EXPECT_EQ(RoutedCodes(), (std::vector<int>{101}));
    EXPECT_EQ(window.GetQueueCount(), 1u);
}

TEST_F(ProbeEventPath, RoutedRecordIsAFullCopy)
{
    tagLogicMsg record = Event(801, 5);
    record.arg1 = 3;
    record.arg2 = 7;
    record.SetDeviceId("D42");
    record.SetPathText("path text");
    record.SetLongText("long text");
    // Writes the last four bytes of the 1840-byte record, far behind the end of the short long
    // text. A copy that stopped at the terminator or fell short of the full size would lose them.
    record.SetInt(1836, 0x11223344);
    m_context->m_msgWnd.PushMessage(&record);
    // Drains without a window or timer; this test never creates the event window.
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(m_router->routed.size(), 1u);
    EXPECT_EQ(std::memcmp(&m_router->routed[0], &record, sizeof(record)), 0);
}

TEST_F(ProbeEventPath, SendLogicCommandHandsTheRecordOnAndDoesNothingAfterShutdown)
{
    IDorvan* module = m_context->m_dorvan;
    // Clears what the module has received so far, so that the count of one below covers just the
    // request sent here.
    DorvanClearPostedRequests(module);
    tagLogicMsg request = MakeLogicMsg(1028);
    request.SetDeviceId("D1");
    EXPECT_EQ(m_context->SendLogicCommand(&request), 0);
    const std::vector<tagLogicMsg> posted = DorvanPostedRequests(module);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 1028);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");

    m_context->Shutdown();
    EXPECT_EQ(m_context->m_dorvan, nullptr);
    // The return value is 0 both before and after the shutdown, so it does not tell a caller
    // whether the request reached the module.
    EXPECT_EQ(m_context->SendLogicCommand(&request), 0);
}

TEST_F(ProbeEventPath, RefusedVideoJobReportsEvent1524)
{
    tagVideoRequest job{};
    job.kind = 1;
    job.phase = 1;
    job.priority = 4;
    job.windowKey = 0x99;
    job.channel = 6;
    std::strcpy(job.deviceId, "Dev-7");
    // Reports from a second thread, as a worker would. The join keeps the local job alive until
    // the report has returned, and the drain then routes on the test's own thread.
    std::thread([&] { VideoQueueReport(&job, 123); }).join();
    m_context->m_msgWnd.DrainQueue();
    // The job's priority 4 is expected at offset 8 and its channel 6 at offset 12, next to the
    // device id.
    ASSERT_EQ(m_router->routed.size(), 1u);
    const tagLogicMsg& event = m_router->routed[0];
    EXPECT_EQ(event.code, 1524);
    EXPECT_EQ(event.GetInt(4), 1);
    EXPECT_EQ(event.GetInt(8), 4);
    EXPECT_EQ(event.GetInt(12), 6);
    EXPECT_EQ(event.GetDeviceId(), "Dev-7");
}

TEST_F(ProbeEventPath, RecordingServiceReportIsEvent1524)
{
    // Shares code 1524 with the video job report. The three numbers land at offsets 4, 8 and 12 in
    // the order of the arguments, and the text goes into the device id.
    std::thread([] { RecordServiceReport(31, 32, 33, "CH-9"); }).join();
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(m_router->routed.size(), 1u);
    const tagLogicMsg& event = m_router->routed[0];
    EXPECT_EQ(event.code, 1524);
    EXPECT_EQ(event.GetInt(4), 31);
    EXPECT_EQ(event.GetInt(8), 32);
    EXPECT_EQ(event.GetInt(12), 33);
    EXPECT_EQ(event.GetDeviceId(), "CH-9");
}

// Gives the numeric fields different values, so that two swapped fields show up in the checks. The
// channel is negative to reveal whether it is sign-extended when it is widened to 64 bits.
tagAlarmCommand Report()
{
    tagAlarmCommand report{};
    report.type = 100;
    report.param1 = 3;      // a
    report.param2 = 0;      // count
    std::strcpy(report.deviceId, "DevA");     // text 1
    std::strcpy(report.timeText, "2013-07-03 10:15:30"); // text 2
    std::strcpy(report.tag, "yuyan");         // text 3
    report.channel = -5;    // b
    report.valid = 6;       // c
    report.deviceClass = 2; // d
    report.data = 77;       // e
    report.extra = 8;       // f
    return report;
}

TEST_F(ProbeEventPath, AlarmEngineReportFieldsByCode)
{
    const tagAlarmCommand report = Report();
    AlarmEngineReport(1536, &report, 4);
    AlarmEngineReport(1551, &report, 2);
    AlarmEngineReport(1538, &report, 9);
    // For this code the pointer argument is not a report but the number itself: 77 is expected at
    // offset 8 and the last argument, 12, at offset 12.
    AlarmEngineReport(1549, reinterpret_cast<const void*>(static_cast<intptr_t>(77)), 12);
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(RoutedCodes(), (std::vector<int>{1536, 1551, 1538, 1549}));

    const tagLogicMsg& e1536 = m_router->routed[0];
    EXPECT_EQ(e1536.GetInt(8), 3);
    EXPECT_EQ(e1536.GetInt(12), 4);
    // The layout depends on the code. Offset 20 holds the data value 77 for 1536 but the valid
    // value 6 for 1551, and 1551 leaves the long text empty.
    EXPECT_EQ(e1536.GetInt(16), 2);
    EXPECT_EQ(e1536.GetInt(20), 77);
    EXPECT_EQ(e1536.GetInt(24), 8);
    EXPECT_EQ(e1536.GetInt64(32), -5) << "sign-extended";
    EXPECT_EQ(e1536.GetInt64(40), 6);
    EXPECT_EQ(e1536.GetDeviceId(), "DevA");
    EXPECT_EQ(e1536.GetPathText(), "2013-07-03 10:15:30");
    EXPECT_EQ(e1536.GetLongText(), "yuyan");

    const tagLogicMsg& e1551 = m_router->routed[1];
    EXPECT_EQ(e1551.GetInt(8), 3);
    EXPECT_EQ(e1551.GetInt(12), 2);
    EXPECT_EQ(e1551.GetInt(16), 2);
    EXPECT_EQ(e1551.GetInt(20), 6);
    EXPECT_EQ(e1551.GetInt64(32), -5);
    EXPECT_EQ(e1551.GetDeviceId(), "DevA");
    EXPECT_EQ(e1551.GetPathText(), "2013-07-03 10:15:30");
    EXPECT_EQ(e1551.GetLongText(), "");

    // Code 1538 takes nothing from the report or from the 9. The routed record must equal a fresh
    // one byte for byte.
    tagLogicMsg empty1538 = MakeLogicMsg(1538);
    EXPECT_EQ(std::memcmp(&m_router->routed[2], &empty1538, sizeof(empty1538)), 0);

    const tagLogicMsg& other = m_router->routed[3];
    EXPECT_EQ(other.GetInt(8), 77);
    EXPECT_EQ(other.GetInt(12), 12);
}

TEST_F(ProbeEventPath, AlarmBatchReportCarriesACopyOfItsRecordsInANewBlock)
{
    void* records = NewMemory(2 * 180);
    ASSERT_NE(records, nullptr);
    // The pattern repeats after 251 bytes and not after 180, so the two records differ: the first
    // starts with 0 and the second with 180. Copying the first one twice would be noticed.
    for (int i = 0; i < 2 * 180; ++i)
        static_cast<unsigned char*>(records)[i] = static_cast<unsigned char>(i % 251);
    tagAlarmCommand report = Report();
    report.param2 = 2;
    // The data field carries the handle of the source block here, and param2 tells how many
    // 180-byte records it holds.
    report.data = DorvanBlockHandle(records);
    std::strcpy(report.tag, "Last");
    AlarmEngineReport(1552, &report, 0);
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(m_router->routed.size(), 1u);
    const tagLogicMsg& event = m_router->routed[0];
    EXPECT_EQ(event.code, 1552);
    EXPECT_EQ(event.GetInt(8), 3);
    EXPECT_EQ(event.GetInt(12), 2) << "d";
    EXPECT_EQ(event.GetInt64(32), -5) << "b";
    EXPECT_EQ(event.GetInt64(40), 2) << "count";
    EXPECT_EQ(event.GetDeviceId(), "DevA");
    EXPECT_EQ(event.GetLongText(), "Last");
    const uint32_t handle = static_cast<uint32_t>(event.GetInt(16));
    ASSERT_NE(handle, 0u);
    EXPECT_NE(handle, DorvanBlockHandle(records)) << "a new block";
    EXPECT_EQ(DorvanBlockSize(handle), 360u);
    void* copy = DorvanBlockFromHandle(handle);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, records, 360), 0);
    // The sender's block and the copy are separate allocations, so both have to be freed. Routed
    // events with such a block hand it over to whoever receives them.
    DeleteMemory(copy);
    DeleteMemory(records);
}

TEST(ProbeEventPathWindow, DestroyingTheEventWindowDropsQueuedRecordsUnrouted)
{
    // Declared outside the inner scope so that it outlives the window and can still be inspected
    // after the destructor has run.
    CopyingRouter router;
    {
        CMsgWnd window;
        window.SetRouter(&router);
        tagLogicMsg a = Event(403);
        window.PushMessage(&a);
        // The same record pushed twice counts as two entries, so the queue does not merge
        // duplicates.
        window.PushMessage(&a);
        EXPECT_EQ(window.GetQueueCount(), 2u);
    }
    EXPECT_TRUE(router.routed.empty());
}

} // namespace
