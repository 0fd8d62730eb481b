// The application run by AfxWinMain: the single-document template makes the
// document, the frame (the main window) and the view; closing the main window
// ends the message loop and ExitInstance gives the exit code.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/AppEntry.h"
#include "platform/win/DocTemplate.h"
#include "platform/win/Document.h"
#include "platform/win/FrameWnd.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/View.h"
#include "platform/win/WinApp.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <unistd.h>

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// Shared log in which the document, the view and the application note their steps, so one
// comparison at the end checks their order across the objects. It outlives the tests, so a test
// that reads it has to clear it first.
std::vector<std::string> g_events;

class CTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTestDoc)

public:
    BOOL OnNewDocument() override
    {
        g_events.push_back("new document");
        return CDocument::OnNewDocument();
    }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)

public:
    // Logged from the destructor, because the test wants the view object gone, not merely its
    // window closed, before ExitInstance runs.
    ~CTestView() override { g_events.push_back("view deleted"); }
    void OnInitialUpdate() override
    {
        g_events.push_back("initial update");
        CView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CTestView, CView)

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(L"TestApp") {}
    BOOL InitInstance() override
    {
        AddDocTemplate(new CSingleDocTemplate(9003, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CTestView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        // Success here means the shell command has made the document, frame and view and has set
        // m_pMainWnd, which the next statement uses without a check. The test passes the argument
        // "2" and still expects "new document" as the first event.
        if (!ProcessShellCommand(info))
            return FALSE;
        m_pMainWnd->ShowWindow(SW_SHOW);
        return TRUE;
    }
    int ExitInstance() override
    {
        g_events.push_back("exit");
        // The added 40 makes the exit code recognisable: with a base result of 0, AfxWinMain has
        // to return exactly 40, which a plain success code could not imitate.
        return CWinApp::ExitInstance() + 40;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Counts the message and still hands it to the base class, so the filter observes without
        // swallowing anything.
        if (pMsg->message == WM_USER + 9)
            ++m_filtered;
        return CWinApp::PreTranslateMessage(pMsg);
    }
    BOOL OnIdle(LONG lCount) override
    {
        ++m_idleCalls;
        // With lCount 0 and 1 the answer is true and with 2 it is false, so one idle period makes
        // three calls. That is why the test can ask for a total divisible by 3.
        return lCount < 2; // asks for two more rounds, then waits
    }
    int m_filtered = 0;
    int m_idleCalls = 0;
};

// Writable arrays, because argv holds char* and a string literal does not convert to that.
char g_arg0[] = "KavoVideoMonitor";
char g_arg1[] = "2";

TEST(App, SingleDocumentShellRunsUntilTheMainWindowCloses)
{
    g_events.clear();
    CTestApp app;
    ASSERT_EQ(AfxGetApp(), &app);
    HWND frame, view;
    CString title;
    bool viewInFrame = false, viewFillsFrame = false;
    // The zero timer fires only once an event loop turns, so the checks run inside AfxWinMain,
    // after InitInstance. Capturing the locals by reference works because AfxWinMain blocks this
    // function until the loop has ended.
    QTimer::singleShot(0, [&] {
        CWnd* main = AfxGetMainWnd();
        ASSERT_NE(main, nullptr);
        frame = main->m_hWnd;
        title = Text(frame);
        auto* frameWnd = dynamic_cast<CFrameWnd*>(main);
        CView* active = frameWnd ? frameWnd->GetActiveView() : nullptr;
        view = active ? active->m_hWnd : HWND();
        viewInFrame = active && active->GetParent() == main && active->GetDocument() != nullptr &&
                      active->IsKindOf(RUNTIME_CLASS(CTestView));
        CRect client, pane;
        main->GetClientRect(&client);
        if (active)
            active->GetClientRect(&pane);
        viewFillsFrame = client == pane;
        // Posted rather than sent, so that it travels through the queue and meets
        // PreTranslateMessage. It goes ahead of WM_CLOSE, so it is filtered while the frame still
        // exists.
        PostMessageW(frame, WM_USER + 9, 0, 0);
        main->PostMessage(WM_CLOSE);
    });
    char* argv[] = {g_arg0, g_arg1, nullptr};
    EXPECT_EQ(AfxWinMain(2, argv), 40);
    EXPECT_EQ(title, CString(L"Sample text 例"));
    EXPECT_TRUE(viewInFrame);
    EXPECT_TRUE(viewFillsFrame);
    // The handles were copied while the windows lived. The window table never hands out a handle
    // twice, so a later window cannot make these checks pass or fail by accident.
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.m_lpCmdLine, CString(L"2"));
    EXPECT_EQ(app.m_filtered, 1); // queued messages pass the application's filter
    EXPECT_GE(app.m_idleCalls, 3);
    EXPECT_EQ(app.m_idleCalls % 3, 0); // each idle time runs until OnIdle declines
    const std::vector<std::string> expected{"new document", "initial update", "view deleted", "exit"};
    EXPECT_EQ(g_events, expected);
}

TEST(App, WithoutAnApplicationObjectTheProgramShowsAnEmptyFrame)
{
    // Holds because the other tests keep their application objects to themselves: one is a local
    // variable, the other exists only in the child process of an exit test.
    ASSERT_EQ(AfxGetApp(), nullptr);
    bool isFrame = false, visible = false;
    QTimer::singleShot(0, [&] {
        const HWND h = FindWindowByText(L"KavoVideoMonitor");
        CWnd* w = CWnd::FromHandle(h);
        isFrame = w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd));
        visible = IsVisible(h);
        if (w)
            w->SendMessage(WM_CLOSE);
    });
    char* argv[] = {g_arg0, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 0);
    EXPECT_TRUE(isFrame);
    EXPECT_TRUE(visible);
    PumpEvents();
}

// An application whose process is ended under its message loop: its destructor
// stands for the clean-up that needs ExitInstance to have run first.
class CEndedUnderLoopApp : public CWinApp
{
public:
    // Exit code 9 marks a destructor that ran before ExitInstance. _exit stops the process at
    // once, so no later exit handler can replace that code.
    ~CEndedUnderLoopApp() override
    {
        if (!m_exited)
            _exit(9);
    }
    BOOL InitInstance() override
    {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, L"Ended", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)))
            return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        // Calls exit from inside the running loop with code 0, while the test expects
        // EXIT_FAILURE: ending the process this way must not pass for a normal end.
        QTimer::singleShot(0, [] { std::exit(0); });
        return TRUE;
    }
    int ExitInstance() override
    {
        m_exited = true;
        return CWinApp::ExitInstance();
    }
    bool m_exited = false;
};

void RunAnApplicationEndedUnderItsLoop()
{
    // Static, because std::exit destroys static objects but not locals; a local would never show
    // whether the destructor is reached. It is constructed before AfxWinMain is entered, so exit
    // handlers registered in there run ahead of its destructor.
    static CEndedUnderLoopApp app;
    char* argv[] = {g_arg0, nullptr};
    AfxWinMain(1, argv);
}

TEST(App, ProcessEndedUnderTheMessageLoopFailsWithoutDestroyingTheApplication)
{
    // The body runs in a child process, so its exit does not end the test program. Code 0 would
    // mean an ordinary exit and 9 an application destroyed too early; the empty pattern accepts
    // whatever is printed.
    EXPECT_EXIT(RunAnApplicationEndedUnderItsLoop(), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

} // namespace
