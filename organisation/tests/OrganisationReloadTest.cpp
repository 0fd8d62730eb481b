#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/MsgWnd.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/OrganizationFill.h"
#include "organisation/tests/HeldThreadStart.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/Pump.h"
#include "platform/win/Clock.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A module whose fill waits until the test lets it go, unless it is asked on
// the thread that routes the events: then it notes that and goes on, so a
// fill on the interface thread fails the test instead of hanging it.
struct GatedFill
{
    CFakeDorvan module;
    std::promise<void> release;
    std::atomic<bool> filledOnTheInterfaceThread{false};
    std::atomic<int> fills{0};

    GatedFill()
    {
        const std::thread::id interfaceThread = std::this_thread::get_id();
        std::shared_future<void> released = release.get_future().share();
        module.fill = [this, interfaceThread, released](IFLXmlNode* root) {
            ++fills;
            if (std::this_thread::get_id() == interfaceThread)
                filledOnTheInterfaceThread = true;
            else
                released.wait();
            CTreeWorldBuilder builder(root);
            builder.Device(builder.Department(nullptr, 7, "Depot"), "D1", "Gate", 1, 100);
        };
    }
};

// The program's main window, the event window's parent.
struct MainWindow
{
    CWnd window;
    MainWindow()
    {
        EXPECT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 640, 480), nullptr, 0));
    }
    ~MainWindow()
    {
        if (window.GetSafeHwnd())
            window.DestroyWindow();
    }
};

tagLogicMsg Record(int code, int arg1 = 0)
{
    tagLogicMsg record = MakeLogicMsg(code);
    record.arg1 = arg1;
    return record;
}

} // namespace

// The router and directory as the program wires them, the event window under
// a main window, and a module whose fill the test holds.
class OrganisationReload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context->CreateMsgWnd(&main.window);
        ASSERT_TRUE(context->m_msgWnd.GetSafeHwnd());
        directory = GetOrgDirectory(context.get());
        ASSERT_TRUE(directory);
        orgLoaded = false;
        firstOrgDone = false;
    }

    GatedFill gated;
    MainWindow main;
    CTestContext context =
        CTestContextBuilder().Directory().Routing(&RoutingThatReloadsTheDirectory).Module(&gated.module).Build();
    COrganizationDirectory* directory = nullptr;
};

// The login's organisation is filled by the module on a thread of its own:
// the event window's tick returns at once, and the organisation change
// queued behind the login is routed only once the new tree is in place.
TEST_F(OrganisationReload, TheModuleFillsOffTheInterfaceThreadAndLaterRecordsWaitForTheTree)
{
    tagLogicMsg login = Record(DORVAN_PLATFORM_CONNECTION, 2);
    tagLogicMsg change = Record(DORVAN_ORGANISATION_CHANGED);
    context->m_msgWnd.PushMessage(&login);
    context->m_msgWnd.PushMessage(&change);
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    EXPECT_FALSE(gated.filledOnTheInterfaceThread);
    EXPECT_EQ(directory->FindDepartment(7), nullptr);
    EXPECT_EQ(context->m_msgWnd.GetQueueCount(), 1u) << "the change waits while the module fills";
    EXPECT_FALSE(orgLoaded);

    gated.release.set_value();
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return context->m_msgWnd.GetQueueCount() == 0; }));
    ASSERT_NE(directory->FindDepartment(7), nullptr);
    EXPECT_NE(directory->FindDevice("D1"), nullptr);
    EXPECT_TRUE(orgLoaded);
    EXPECT_TRUE(firstOrgDone) << "the change routed after the tree ran the first load's steps";
    EXPECT_EQ(gated.fills.load(), 1) << "the change the login's tree holds costs no second fill";
}

// An organisation change the tree does not hold yet is filled the same way;
// the organisation counts as loaded (which lets the alarm engine go on) only
// once the new tree is in place.
TEST_F(OrganisationReload, AChangeCountsAsLoadedOnlyOnceItsTreeIsInPlace)
{
    tagLogicMsg change = Record(DORVAN_ORGANISATION_CHANGED);
    context->m_msgWnd.PushMessage(&change);
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    EXPECT_EQ(context->m_msgWnd.GetQueueCount(), 0u);
    EXPECT_FALSE(orgLoaded) << "the module is still filling";

    gated.release.set_value();
    ASSERT_TRUE(kavo::test::PumpUntil([] { return orgLoaded.load(); }));
    EXPECT_NE(directory->FindDevice("D1"), nullptr);
    EXPECT_FALSE(gated.filledOnTheInterfaceThread);
}

// The program's end comes while the module still fills and would fill on
// for long: the end does not wait for it. The fill is left, unadopted, the
// end says so, and the module it runs in stays (the test's module here, let
// go only once the fill is out of it). Were the end to wait, the test's
// watch would let the fill go after half a minute.
TEST(OrganisationReloadEnd, AFillStillRunningAtTheEndIsLeftUnadoptedAndTheEndSaysSo)
{
    auto gated = std::make_unique<GatedFill>();
    MainWindow main;
    CTestContext context =
        CTestContextBuilder().Directory().Routing(&RoutingThatReloadsTheDirectory).Module(&gated->module).Build();
    context->CreateMsgWnd(&main.window);
    tagLogicMsg change = Record(DORVAN_ORGANISATION_CHANGED);
    tagLogicMsg alarm = Record(DORVAN_ALARM_STATES_CHANGED);
    context->m_msgWnd.PushMessage(&change);
    context->m_msgWnd.PushMessage(&alarm);
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return gated->fills.load() == 1; }));

    std::mutex lock;
    std::condition_variable ended;
    bool endReturned = false;
    bool letGoByTheWatch = false;
    std::thread watch([&] {
        std::unique_lock hold(lock);
        if (!ended.wait_for(hold, std::chrono::seconds(30), [&] { return endReturned; })) {
            letGoByTheWatch = true;
            gated->release.set_value();
        }
    });
    testing::internal::CaptureStderr();
    context.reset();
    const std::string log = testing::internal::GetCapturedStderr();
    {
        std::lock_guard hold(lock);
        endReturned = true;
    }
    ended.notify_all();
    watch.join();

    EXPECT_FALSE(letGoByTheWatch) << "the end waited for the fill";
    EXPECT_NE(log.find("The organization's fill had not ended at the program's end; it was left unadopted"),
              std::string::npos)
        << log;
    if (!letGoByTheWatch)
        gated->release.set_value();
    ASSERT_TRUE(kavo::test::PumpUntil([] { return organisationFillsRunning.load() == 0; }));
}

// A wait for the fill that must end it now (the event window handing every
// record on) has a bound: the module that never ends its fill is left with
// it, the fill is taken as failed and the grants as in doubt, and the last
// organisation stays. Were the wait unbounded, the test's watch would let
// the fill go after half a minute.
TEST_F(OrganisationReload, AWaitForAFillTheModuleDoesNotEndEndsAtItsBound)
{
    kavo::CFrozenClock frozen;
    tagLogicMsg change = Record(DORVAN_ORGANISATION_CHANGED);
    context->m_msgWnd.PushMessage(&change);
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return gated.fills.load() == 1; }));

    // The layer's clock goes on while the wait lasts.
    std::atomic<bool> drained{false};
    bool letGoByTheWatch = false;
    std::thread clock([&] {
        const auto watch = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!drained.load()) {
            kavo::CClock::Advance(COrganizationFill::kEndBoundMs / 4);
            std::this_thread::yield();
            if (!letGoByTheWatch && std::chrono::steady_clock::now() > watch) {
                letGoByTheWatch = true;
                gated.release.set_value();
            }
        }
    });
    testing::internal::CaptureStderr();
    context->m_msgWnd.DrainQueue();
    const std::string log = testing::internal::GetCapturedStderr();
    drained = true;
    clock.join();

    EXPECT_FALSE(letGoByTheWatch) << "the wait had no bound";
    EXPECT_NE(log.find("The organization's fill did not end within 10 s"), std::string::npos) << log;
    EXPECT_TRUE(grantsInDoubt);
    EXPECT_EQ(directory->FindDepartment(7), nullptr);
    if (!letGoByTheWatch)
        gated.release.set_value();
    ASSERT_TRUE(kavo::test::PumpUntil([] { return organisationFillsRunning.load() == 0; }));
}

// The program's end comes after a fill was started but before its thread
// ran at all: the thread runs with the context and its request door gone,
// and fills in the module it was handed, which the end left for it.
TEST(OrganisationReloadEnd, AFillWhoseThreadRunsOnlyAfterTheEndFillsInTheModuleTheEndLeft)
{
    CFakeDorvan module;
    std::atomic<int> fills{0};
    module.fill = [&fills](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        builder.Device(builder.Department(nullptr, 7, "Depot"), "D1", "Gate", 1, 100);
        ++fills;
    };
    MainWindow main;
    CTestContext context =
        CTestContextBuilder().Directory().Routing(&RoutingThatReloadsTheDirectory).Module(&module).Build();
    context->CreateMsgWnd(&main.window);
    CHeldThreadStart held;
    tagLogicMsg change = Record(DORVAN_ORGANISATION_CHANGED);
    context->m_msgWnd.PushMessage(&change);
    context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    ASSERT_TRUE(held.Holds()) << "the fill's thread was started";
    ASSERT_EQ(organisationFillsRunning.load(), 1);

    testing::internal::CaptureStderr();
    context.reset();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fills.load(), 0) << "the fill ran before the end";
    held.Release();
    ASSERT_TRUE(kavo::test::PumpUntil([] { return organisationFillsRunning.load() == 0; }));
    EXPECT_EQ(fills.load(), 1) << "the fill ran in the module";
}
