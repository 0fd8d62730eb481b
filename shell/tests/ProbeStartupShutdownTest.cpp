// Blind probes of the application object's start-up and shut-down pieces:
// the locked screen's message filter, the callbacks of foreign threads (the
// frame queue's bound, frames dropped while locked or before login), the
// storage callback, the processor-load sampler and the logout line.

#include "shell/ConfigFile.h"
#include "shell/CpuMeter.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LogoutLine.h"
#include "shell/ScreenLockFilter.h"
#include "shell/UserRights.h"

#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/testing/Pump.h"
#include "platform/win/GdiObject.h"
#include "platform/win/UiHook.h"
#include "toolkit/SkinImageCache.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/Wnd.h"
#include "testsupport/FakeDorvan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The meter takes a plain function pointer, which can't carry captured state, so the fake readings
// are passed through these globals. The first value is the idle time, the second the total.
tagCpuTimes g_times{};
bool g_timesOk = true;
// Fills in the times even when it reports failure, so a caller has to go by the return value and
// not by the contents.
bool FakeTimes(tagCpuTimes& times)
{
    times = g_times;
    return g_timesOk;
}

// A top-level window with a child, and a second top-level "unlock dialog"
// with a child edit.
class ProbeLockFilter : public ::testing::Test
{
protected:
    // Builds two separate window trees. The filter must tell them apart by the top-level window
    // above the target, so each tree has a child to start from.
    void SetUp() override
    {
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    nullptr, 0));
        ASSERT_TRUE(m_child.CreateEx(0, AfxRegisterWndClass(0), L"child", WS_CHILD | WS_VISIBLE,
                                     CRect(0, 0, 50, 50), &m_main, 11));
        ASSERT_TRUE(m_unlock.CreateEx(0, AfxRegisterWndClass(0), L"unlock", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(m_unlockEdit.CreateEx(0, AfxRegisterWndClass(0), L"edit", WS_CHILD | WS_VISIBLE,
                                          CRect(0, 0, 50, 20), &m_unlock, 1064));
    }
    void TearDown() override
    {
        // Destroying a top-level window destroys its children as well, so the child and the edit
        // need no call of their own.
        m_unlock.DestroyWindow();
        m_main.DestroyWindow();
    }
    // Hands the filter a message that is never dispatched; only its target and number are set. A
    // lockFlag2 of 0 means that the unlock dialog has not been asked for yet.
    LockFilterResult Filter(HWND target, UINT message, int lockFlag2 = 0)
    {
        MSG msg{};
        msg.hwnd = target;
        msg.message = message;
        return FilterWhileLocked(msg, m_unlock.GetSafeHwnd(), lockFlag2);
    }

    CWnd m_main;
    CWnd m_child;
    CWnd m_unlock;
    CWnd m_unlockEdit;
};

} // namespace

// Two ranges are swallowed, keys from 0x0100 to 0x0109 and mouse messages from 0x0200 to 0x020D,
// and both ends of each are tried. Only 0x0201, the left button going down, also asks for the
// unlock dialog, whether it hits the child or the main window itself.
TEST_F(ProbeLockFilter, KeysAndMouseOfOtherWindowsAreSwallowedAndALeftClickAsksForTheUnlockDialog)
{
    const HWND child = m_child.GetSafeHwnd();
    EXPECT_EQ(Filter(child, WM_KEYDOWN), LOCK_SWALLOW);
    EXPECT_EQ(Filter(child, 0x0100), LOCK_SWALLOW);
    EXPECT_EQ(Filter(child, 0x0109), LOCK_SWALLOW);
    EXPECT_EQ(Filter(child, 0x0200), LOCK_SWALLOW);
    EXPECT_EQ(Filter(child, 0x0204), LOCK_SWALLOW); // right button
    EXPECT_EQ(Filter(child, 0x020D), LOCK_SWALLOW);
    EXPECT_EQ(Filter(child, 0x0201), LOCK_SWALLOW_OPEN_UNLOCK);
    EXPECT_EQ(Filter(m_main.GetSafeHwnd(), 0x0201), LOCK_SWALLOW_OPEN_UNLOCK);
    // Just outside the two ranges the message goes on.
    EXPECT_EQ(Filter(child, 0x00FF), LOCK_PASS);
    EXPECT_EQ(Filter(child, 0x010A), LOCK_PASS);
    EXPECT_EQ(Filter(child, 0x01FF), LOCK_PASS);
    EXPECT_EQ(Filter(child, 0x020E), LOCK_PASS);
    // Painting has to go on while locked, or the windows would stop redrawing.
    EXPECT_EQ(Filter(child, WM_PAINT), LOCK_PASS);
}

// With the flag set, repeated clicks must not ask for a second dialog, yet they still must not
// reach the window under the lock.
TEST_F(ProbeLockFilter, WithTheUnlockDialogAlreadyAskedForALeftClickIsOnlySwallowed)
{
    EXPECT_EQ(Filter(m_child.GetSafeHwnd(), 0x0201, 1), LOCK_SWALLOW);
}

TEST_F(ProbeLockFilter, TypingAndClickingInTheUnlockDialogGoesOn)
{
    EXPECT_EQ(Filter(m_unlockEdit.GetSafeHwnd(), WM_KEYDOWN), LOCK_PASS);
    EXPECT_EQ(Filter(m_unlockEdit.GetSafeHwnd(), WM_CHAR), LOCK_PASS);
    EXPECT_EQ(Filter(m_unlockEdit.GetSafeHwnd(), 0x0201), LOCK_PASS);
    EXPECT_EQ(Filter(m_unlock.GetSafeHwnd(), 0x0201), LOCK_PASS);
    // This is why the edit gets its keys: walking up from it ends at the unlock dialog, while
    // walking up from the other child ends at the main window.
    EXPECT_EQ(FindPopupTop(m_unlockEdit.GetSafeHwnd()), m_unlock.GetSafeHwnd());
    EXPECT_EQ(FindPopupTop(m_child.GetSafeHwnd()), m_main.GetSafeHwnd());
}

// After 30 pushes of 1 to 30 the oldest seven are gone, so the front is 8 and the back 30. The
// size is checked at every push, so the history may not exceed 23 even for a moment between calls.
TEST(ProbeCpuMeter, TheHistoryKeepsTheLast23Samples)
{
    CCpuMeter meter;
    for (int i = 1; i <= 30; ++i) {
        meter.m_nCpuUsage = i;
        meter.PushCpuUsage();
        EXPECT_LE(meter.m_CpuHistory.size(), 23u);
    }
    ASSERT_EQ(meter.m_CpuHistory.size(), 23u);
    EXPECT_EQ(meter.m_CpuHistory.front(), 8);
    EXPECT_EQ(meter.m_CpuHistory.back(), 30);
}

// The readings are running totals, so a load needs the difference between two of them. The steps
// of this test build on each other and can't be reordered.
TEST(ProbeCpuMeter, TheLoadIsOneHundredLessTheIdleShareRounded)
{
    CCpuMeter meter;
    EXPECT_EQ(meter.SampleCpuUsage(), -1); // no query function
    meter.m_pfnQuerySystemInformation = &FakeTimes;

    g_timesOk = true;
    // The first reading only sets the base: the call succeeds, but the load stays 0.
    g_times = {1000, 4000};
    EXPECT_EQ(meter.SampleCpuUsage(), 0);
    EXPECT_EQ(meter.m_nCpuUsage, 0); // no previous sample yet

    // Differences to the base are 25 idle and 100 in total: 100 - 25 + 0.5 is 75.5, cut to 75.
    g_times = {1025, 4100}; // 25 idle of 100
    EXPECT_EQ(meter.SampleCpuUsage(), 0);
    EXPECT_EQ(meter.m_nCpuUsage, 75);

    g_times = {1026, 4103}; // 1 idle of 3: 100 - 33.3 + 0.5 truncated
    EXPECT_EQ(meter.SampleCpuUsage(), 0);
    EXPECT_EQ(meter.m_nCpuUsage, 67);

    // A failed query returns -1 and keeps the last load, 67, instead of showing a false 0.
    g_timesOk = false;
    EXPECT_EQ(meter.SampleCpuUsage(), -1);
    EXPECT_EQ(meter.m_nCpuUsage, 67);
    // The flag is a global, so it is set back for whatever uses FakeTimes next.
    g_timesOk = true;
}

TEST(ProbeAppDefaults, ConstructionDefaultsOfTheSettings)
{
    tagUserRights rights{};
    SetDefaultRights(rights);
    // The record starts zeroed and SetDefaultRights turns on bytes 0 and 21 alone. Checking all 28
    // bytes catches a right granted by mistake as well as one that is lacking.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(rights.bytes[i], (i == 0 || i == 21) ? 1 : 0) << "byte " << i;

    CConfigSettings config;
    // This setting is text despite its name, so it is compared with a string and not with a
    // number.
    EXPECT_EQ(config.m_nMaxScreen, CString(L"0"));
    EXPECT_EQ(config.m_nAutoLogin, 1);
    EXPECT_EQ(config.m_nAssist1, 1);
    EXPECT_EQ(config.m_nAssist2, 2);

    CLocalSettings local;
    EXPECT_EQ(local.m_nBoardComm, 1);
    EXPECT_EQ(local.m_nBoardBaudRate, 9600);
    EXPECT_EQ(local.m_nBoardParity, 0);
    EXPECT_EQ(local.m_nBoardByteSize, 8);
    EXPECT_EQ(local.m_nBoardStopBits, 0);
    EXPECT_EQ(local.m_clrOsdBack, COLORREF(0x323232));
    EXPECT_EQ(local.m_clrOsdText, COLORREF(0xFFFFFF));
    EXPECT_EQ(local.m_nOsdPosition, 0);
    EXPECT_EQ(local.m_nOsdTextSize, 1);
    EXPECT_EQ(local.m_nOsdState, 0);
    EXPECT_EQ(local.m_nLogQueryMax, 3000);
    // Five switches that are each 1 add up to 5.
    EXPECT_EQ(local.m_bDevRunRecord + local.m_bDevRunDetect + local.m_bDevRunCover + local.m_bDevRunLose +
                  local.m_bDevRunExternal,
              5);
}

namespace {

// The application object's frame queue, left as it was found.
class ProbeAppCallbacks : public ::testing::Test
{
protected:
    // theApp is one object for the whole test program. Its three flags are saved and the queue
    // emptied here, so that frames left by other tests don't count; TearDown puts the flags back.
    void SetUp() override
    {
        m_loginReady = theApp.m_bLoginReady;
        m_locked = theApp.m_bScreenLocked;
        m_closed = theApp.m_bDatabaseClosed;
        theApp.m_Queues.TakeBoardFrames();
    }
    void TearDown() override
    {
        theApp.m_Queues.TakeBoardFrames();
        theApp.m_bLoginReady = m_loginReady;
        theApp.m_bScreenLocked = m_locked;
        theApp.m_bDatabaseClosed = m_closed;
    }
    // The bytes live on this call's stack and are gone when it returns, so a queue that still
    // shows them afterwards must hold its own copy.
    static void Frame()
    {
        const BYTE frame[] = {0xA8, 0x01, 0x15, 0x00, 0x03};
        CKavoVideoMonitorApp::OnBoardFrame(frame, static_cast<int>(sizeof frame));
    }

    int m_loginReady = 0;
    int m_locked = 0;
    BYTE m_closed = 1;
};

} // namespace

// Each condition is broken once with the other one met, then both are met. The count of 1 at the
// end also shows that the two refused frames were dropped, not held back for later.
TEST_F(ProbeAppCallbacks, FramesAreQueuedOnlyAfterTheLoginIsReadyAndWhileUnlocked)
{
    theApp.m_bLoginReady = 0;
    theApp.m_bScreenLocked = 0;
    Frame();
    EXPECT_EQ(theApp.m_Queues.BoardFrameCount(), 0u);

    theApp.m_bLoginReady = 1;
    theApp.m_bScreenLocked = 1;
    Frame();
    EXPECT_EQ(theApp.m_Queues.BoardFrameCount(), 0u);

    theApp.m_bScreenLocked = 0;
    Frame();
    ASSERT_EQ(theApp.m_Queues.BoardFrameCount(), 1u);
    const auto frames = theApp.m_Queues.TakeBoardFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<BYTE>{0xA8, 0x01, 0x15, 0x00, 0x03}));
}

// The bound keeps the queue from growing without end while nobody takes frames out. It limits the
// frames waiting, not the frames ever received: once the queue is emptied, the next frame is
// accepted again.
TEST_F(ProbeAppCallbacks, TheThousandAndFirstWaitingFrameIsDropped)
{
    theApp.m_bLoginReady = 1;
    theApp.m_bScreenLocked = 0;
    for (int i = 0; i < 1000; ++i)
        Frame();
    EXPECT_EQ(theApp.m_Queues.BoardFrameCount(), 1000u);
    Frame();
    EXPECT_EQ(theApp.m_Queues.BoardFrameCount(), 1000u);
    theApp.m_Queues.TakeBoardFrames();
    Frame();
    EXPECT_EQ(theApp.m_Queues.BoardFrameCount(), 1u);
}

// Another code, here 5, must leave the flag alone; only then does the change on -1 mean anything.
TEST_F(ProbeAppCallbacks, TheStorageCallbackMarksTheConnectionClosedOnMinusOne)
{
    theApp.m_bDatabaseClosed = 0;
    CKavoVideoMonitorApp::OnStorageMessage(HANDLE(), 5, nullptr);
    EXPECT_EQ(theApp.m_bDatabaseClosed, 0);
    CKavoVideoMonitorApp::OnStorageMessage(HANDLE(), -1, nullptr);
    EXPECT_EQ(theApp.m_bDatabaseClosed, 1);
}

TEST(ProbeLogoutLine, RequestTenTwentySevenCarriesTheLineInUtf8At1072)
{
    CFakeDorvan dorvan;
    EXPECT_TRUE(SendLogoutLine(&dorvan, 1, L"10.0.0.5", L"op\x00E9"));
    const auto requests = dorvan.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const tagLogicMsg& request = requests[0];
    EXPECT_EQ(request.GetInt(0), 1027);
    // Put together from the same language texts the program uses, so the check does not depend on
    // the language that is loaded.
    const CString line = LangText(L"Login out the system") + L" " + LangText(L"ServerIP:") + L"10.0.0.5" + L" " +
                         LangText(L"UserName:") + L"op\x00E9";
    // The line in UTF-8 (the user's é as two bytes).
    std::string utf8;
    for (wchar_t c : line.ToStd()) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            // The two-byte form covers characters below 0x800. For the é, 0xE9, the upper bits
            // give 0xC0 + 3 = 0xC3 and the lower six 0x80 + 0x29 = 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    EXPECT_EQ(request.GetText(1072, 768), utf8);
    // Everything but the code and the text stays zero.
    for (std::size_t offset = 4; offset < 1072; offset += 4)
        ASSERT_EQ(request.GetInt(offset), 0) << "offset " << offset;
}

TEST(ProbeLogoutLine, NothingIsSentWithoutTheModuleOrTheLogin)
{
    CFakeDorvan dorvan;
    EXPECT_FALSE(SendLogoutLine(&dorvan, 0, L"10.0.0.5", L"op"));
    EXPECT_TRUE(dorvan.Requests().empty());
    // A null module is refused with false even though the login flag is 1.
    EXPECT_FALSE(SendLogoutLine(nullptr, 1, L"10.0.0.5", L"op"));
}

namespace {

// Counts the exit message and keeps it from the base class, so the end of the program can be
// observed without happening.
class CExitCounter : public CWnd
{
public:
    int exits = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_EXIT_PROGRAM) {
            ++exits;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace

TEST(ProbeUserDeleted, TheMessageComesFirstThenTheProgramEnds)
{
    CExitCounter main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CWnd* previous = theApp.m_pMainWnd;
    // OnUserDeleted is called on the shared application object, so the counting window takes the
    // main window's place for the call. The former pointer goes back before this window is
    // destroyed, so theApp never points to a dead one.
    theApp.m_pMainWnd = &main;
    // Starts at -1, a value no count can have, so a message box that never appeared can't pass for
    // one shown before the exit.
    int exitsAtMessage = -1;
    struct CCounting : kavo::CRecordingResponder
    {
        std::function<void()> onBox;
        int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
        {
            // The hook runs while the box is being shown, before it is recorded, and so catches
            // the exit count at that very moment.
            if (onBox)
                onBox();
            return kavo::CRecordingResponder::ShowMessageBox(request);
        }
    } counting;
    counting.onBox = [&] { exitsAtMessage = main.exits; };
    {
        kavo::CScopedUiResponder scope(counting);
        theApp.OnUserDeleted();
        // Pumped while the responder is still installed, so a posted exit arrives and a box opened
        // along the way would be recorded too.
        kavo::test::PumpEvents();
    }
    theApp.m_pMainWnd = previous;
    const auto boxes = counting.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"The user had been delete!"));
    EXPECT_EQ(exitsAtMessage, 0);
    EXPECT_EQ(main.exits, 1);
    main.DestroyWindow();
}

TEST(ProbeFreeImages, EveryPictureOfTheCacheIsReleased)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    // The cache is a single shared instance, so it is emptied first, and again at the end in case
    // the picture was not released.
    cache.Clear();
    cache.Store(L"probe_free.bmp", CreateBitmap(2, 2, 1, 32, nullptr));
    // Shows that the picture really was in the cache; without this the later check would pass for
    // a picture that was never stored.
    ASSERT_TRUE(cache.Find(L"probe_free.bmp"));
    theApp.SaveStateAndFreeImages();
    EXPECT_FALSE(cache.Find(L"probe_free.bmp"));
    cache.Clear();
}
