// A message that waits for the modal loops open (the program's end under a
// box a timer opened): it is held while any box, dialog, menu or delivering
// wait is open and posted once the last has closed; past its bound the boxes
// nobody answers are closed, as their close box would close them.

#include "platform/win/ModalLoops.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/UiHook.h"
#include "platform/win/WaitDelivering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace kavo::test;

namespace {

constexpr UINT WM_END = WM_USER + 77;
constexpr UINT kBoundMs = 30000;
// The sample dialog of the layer's test resource script.
constexpr UINT IDD_EXCHANGE = 9501;

// Counts the message that waited, with the word it carried.
class CEndWnd : public CWnd
{
public:
    std::vector<WPARAM> ends;

    BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_END) {
            ends.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Answers as the recording responder does, first running what the test does
// while the box or dialog is up; with stayUp, the box stays up until the
// layer closes it.
class CShowingResponder : public kavo::CRecordingResponder
{
public:
    std::function<void()> whileShown;
    bool stayUp = false;
    int closes = 0;

    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        Shown();
        return CRecordingResponder::ShowMessageBox(request);
    }
    kavo::CFileDialogAnswer ShowFileDialog(const kavo::CFileDialogRequest& request) override
    {
        Shown();
        return CRecordingResponder::ShowFileDialog(request);
    }
    CString ShowFolderDialog(const kavo::CFolderRequest& request) override
    {
        Shown();
        return CRecordingResponder::ShowFolderDialog(request);
    }
    bool ShowColorDialog(const kavo::CColorRequest& request, COLORREF* chosen) override
    {
        Shown();
        return CRecordingResponder::ShowColorDialog(request, chosen);
    }
    void CloseShown() override { ++closes; }

private:
    void Shown()
    {
        const int closesBefore = closes;
        if (whileShown)
            std::exchange(whileShown, {})();
        if (stayUp) {
            ASSERT_TRUE(PumpUntil([&] { return closes > closesBefore; }));
        }
    }
};

class ModalLoops : public ::testing::Test
{
public:
    void SetUp() override { ASSERT_TRUE(m_wnd.Make()); }

    // Asks for the message under the loop open now and lets the loop deliver
    // what waits; what reached the window meanwhile.
    std::vector<WPARAM> AskUnderTheLoop()
    {
        EXPECT_GT(kavo::win::ModalLoopsOpen(), 0);
        kavo::win::PostAfterModalLoops(m_wnd.m_hWnd, WM_END, 7, 0, kBoundMs);
        PumpEvents();
        return m_wnd.ends;
    }

    CEndWnd m_wnd;
    CShowingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
};

} // namespace

// Under each kind of modal loop the message waits, and comes once the loop
// has closed; with none open it is posted at once.
TEST_F(ModalLoops, TheMessageWaitsForEachKindOfModalLoopToClose)
{
    struct tagCase
    {
        const char* name;
        std::function<void(ModalLoops&, std::vector<WPARAM>&)> open;
    };
    const tagCase cases[] = {
        {"message box",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             t.m_ui.whileShown = [&] { under = t.AskUnderTheLoop(); };
             AfxMessageBox(L"Unconfirmed alarms dropped");
         }},
        {"file dialog",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             t.m_ui.whileShown = [&] { under = t.AskUnderTheLoop(); };
             CFileDialog dialog(TRUE);
             dialog.DoModal();
         }},
        {"folder dialog",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             t.m_ui.whileShown = [&] { under = t.AskUnderTheLoop(); };
             BROWSEINFOW info{};
             SHBrowseForFolderW(&info);
         }},
        {"colour dialog",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             t.m_ui.whileShown = [&] { under = t.AskUnderTheLoop(); };
             CHOOSECOLORW colour{};
             ChooseColorW(&colour);
         }},
        {"modal dialog",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             CDialog dialog(IDD_EXCHANGE);
             RunLater([&] {
                 under = t.AskUnderTheLoop();
                 dialog.EndDialog(IDOK);
             });
             dialog.DoModal();
         }},
        {"message box inside a modal dialog",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             CDialog dialog(IDD_EXCHANGE);
             t.m_ui.whileShown = [&] { under = t.AskUnderTheLoop(); };
             RunLater([&] {
                 AfxMessageBox(L"Do you save this alarmtask?", MB_YESNO);
                 // The box closed, the dialog not yet: still nothing.
                 PumpEvents();
                 under.insert(under.end(), t.m_wnd.ends.begin(), t.m_wnd.ends.end());
                 dialog.EndDialog(IDOK);
             });
             dialog.DoModal();
         }},
        {"popup menu",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             CMenu menu;
             menu.CreatePopupMenu();
             menu.AppendMenu(MF_STRING, 1, L"Close window");
             kavo::win::SetPopupMenuResponder([&](HMENU, POINT) {
                 under = t.AskUnderTheLoop();
                 return 0u;
             });
             ::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD, 0, 0, 0, t.m_wnd.m_hWnd, nullptr);
             kavo::win::SetPopupMenuResponder({});
         }},
        {"wait delivering messages",
         [](ModalLoops& t, std::vector<WPARAM>& under) {
             std::atomic<bool> asked = false;
             RunLater([&] {
                 under = t.AskUnderTheLoop();
                 asked = true;
             });
             kavo::win::WaitDelivering([&] {
                 while (!asked)
                     std::this_thread::yield();
             });
         }},
    };
    for (const tagCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_wnd.ends.clear();
        std::vector<WPARAM> under{99};
        c.open(*this, under);
        EXPECT_TRUE(under.empty()) << "delivered while a loop was open";
        EXPECT_EQ(kavo::win::ModalLoopsOpen(), 0);
        ASSERT_TRUE(PumpUntil([&] { return !m_wnd.ends.empty(); }));
        PumpEvents();
        EXPECT_EQ(m_wnd.ends, std::vector<WPARAM>{7}) << "once, with its word";
    }

    kavo::win::PostAfterModalLoops(m_wnd.m_hWnd, WM_END, 8, 0, kBoundMs);
    PumpEvents();
    EXPECT_EQ(m_wnd.ends, (std::vector<WPARAM>{7, 8})) << "none open: at once";
}

// Asked twice under one box, the message comes once; a window gone meanwhile
// gets nothing, and the next box waits for nobody.
TEST_F(ModalLoops, AskedTwiceItComesOnceAndAWindowGoneGetsNothing)
{
    m_ui.whileShown = [&] {
        kavo::win::PostAfterModalLoops(m_wnd.m_hWnd, WM_END, 1, 0, kBoundMs);
        kavo::win::PostAfterModalLoops(m_wnd.m_hWnd, WM_END, 2, 0, kBoundMs);
    };
    AfxMessageBox(L"first");
    PumpEvents();
    EXPECT_EQ(m_wnd.ends, std::vector<WPARAM>{1});

    CEndWnd gone;
    ASSERT_TRUE(gone.Make());
    m_ui.whileShown = [&] {
        kavo::win::PostAfterModalLoops(gone.m_hWnd, WM_END, 3, 0, kBoundMs);
        gone.DestroyWindow();
    };
    AfxMessageBox(L"second");
    PumpEvents();
    EXPECT_TRUE(gone.ends.empty());
    EXPECT_EQ(kavo::win::ModalLoopsOpen(), 0);
}

// A box nobody answers: the message waits for it up to its bound, then the
// box is closed (again at each bound while one stays up) and the message comes.
TEST_F(ModalLoops, PastItsBoundTheBoxNobodyAnswersIsClosedAndTheMessageComes)
{
    CManualTimers timers;
    int closesBeforeTheBound = -1;
    m_ui.stayUp = true;
    m_ui.whileShown = [&] {
        kavo::win::PostAfterModalLoops(m_wnd.m_hWnd, WM_END, 5, 0, kBoundMs);
        timers.Advance(kBoundMs - 1);
        closesBeforeTheBound = m_ui.closes;
        timers.Advance(1);
    };
    AfxMessageBox(L"Unconfirmed alarms dropped");
    EXPECT_EQ(closesBeforeTheBound, 0);
    EXPECT_EQ(m_ui.closes, 1);
    PumpEvents();
    EXPECT_EQ(m_wnd.ends, std::vector<WPARAM>{5});
    timers.Advance(kBoundMs);
    EXPECT_EQ(m_ui.closes, 1) << "the bound ends with the wait";
}

// The boxes the program shows and its modal dialogs, nested: past the bound
// each is closed as its close box would close it. A question closed so is
// not answered Yes, the dialog is cancelled, and the message comes after both.
TEST_F(ModalLoops, PastItsBoundTheRealBoxAndTheDialogBeneathAreClosed)
{
    CManualTimers timers;
    kavo::IUiResponder* previous = kavo::CUiHook::Install(nullptr);
    kavo::win::InstallUiPresenter();
    CDialog dialog(IDD_EXCHANGE);
    int answer = -1;
    std::vector<WPARAM> afterTheBox{99};
    RunLater([&] {
        RunLater([&] {
            kavo::win::PostAfterModalLoops(m_wnd.m_hWnd, WM_END, 6, 0, kBoundMs);
            timers.Advance(kBoundMs);
        });
        answer = MessageBoxW(dialog.m_hWnd, L"Do you save this alarmtask?", L"System Prompt", MB_YESNO);
        PumpEvents();
        afterTheBox = m_wnd.ends;
    });
    const INT_PTR result = dialog.DoModal();
    kavo::CUiHook::Install(previous);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(afterTheBox.empty()) << "the dialog was still open";
    ASSERT_TRUE(PumpUntil([&] { return !m_wnd.ends.empty(); }));
    EXPECT_EQ(m_wnd.ends, std::vector<WPARAM>{6});
}
