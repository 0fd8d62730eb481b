#include "platform/win/AppEntry.h"

#include "platform/win/FrameWnd.h"
#include "platform/win/LargePages.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/HoldWatch.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

// A program ended under its own message loop (exit() called while it runs, as
// Qt does when the X server goes away) cannot shut down in order: its
// ExitInstance has not run, the modules' tables and the interface thread's
// state are destroyed before the application object, whose destructor would
// then drive windows and modules that are gone. The interface thread's end
// (which comes before every static object's) ends the process there, as a
// failure, once the windows have let go of their objects.
struct ProgramEndGuard
{
    bool running = false;
    ~ProgramEndGuard()
    {
        if (!running)
            return;
        kavo::win::detail::AbandonAllWindows();
        std::fflush(nullptr);
        _exit(EXIT_FAILURE);
    }
};
thread_local ProgramEndGuard t_programEnd;

// Said, in one line, when the program is started where no display can be
// opened; its caller's own words replace the layer's.
const char* g_noDisplayNote = nullptr;
QtMessageHandler g_previousHandler = nullptr;

// While the Qt application is made: a platform that cannot open its display
// ends the program with one line and status 1, not with an abort (which the
// crash handler would take for a crash and dump).
void NoDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n",
                     g_noDisplayNote ? g_noDisplayNote : "The program needs a display and none could be opened.");
        std::fflush(nullptr);
        _exit(EXIT_FAILURE);
    }
    // Qt's own lines about the display it could not reach go with it.
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// A desktop platform (X11 or Wayland, Qt's choice when none is named) with
// neither display named cannot start.
bool DisplayNamed()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool desktop = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0 ||
                         std::strncmp(platform, "wayland", 7) == 0;
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !desktop || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The application run when the system brings none of its own: an empty main frame.
class CEmptyFrameApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, L"KavoVideoMonitor", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768)))
            return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

// Memory freed stays with the process: lists of tens of thousands of records
// (record searches, alarm and log lists) outgrow the allocator's default
// thresholds, and each search would otherwise fault its pages in afresh
// from the system, ten to thirty times the cost of the search itself.
void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

} // namespace

void AfxSetQtApplicationAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

int AfxRunWithWindows(int argc, char** argv, int (*body)(int argc, char** argv))
{
    // The program's allocator settings, as its main() and AfxWinMain take them.
    AfxRestartWithLargePages(argv);
    KeepFreedMemory();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxSetQtApplicationAttributes();
    QApplication app(argc, argv);
    const int code = body(argc, argv);
    // Windows the body left open (held by static objects, say) go with the
    // Qt application, not after it when those objects are destroyed.
    kavo::win::detail::ReleaseAllWindows();
    return code;
}

int AfxWinMain(int argc, char** argv, const char* noDisplayNote)
{
    std::unique_ptr<QApplication> ownApp;
    if (!QCoreApplication::instance()) {
        KeepFreedMemory();
        g_noDisplayNote = noDisplayNote;
        if (!DisplayNamed())
            NoDisplayHandler(QtFatalMsg, QMessageLogContext(), QString());
        g_previousHandler = qInstallMessageHandler(&NoDisplayHandler);
        AfxSetQtApplicationAttributes();
        ownApp = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(g_previousHandler);
        QApplication::setApplicationName(QStringLiteral("KavoVideoMonitor"));
        kavo::win::InstallUiPresenter();
        kavo::win::detail::StartHoldWatch();
    }
    std::unique_ptr<CEmptyFrameApp> fallback;
    CWinApp* app = AfxGetApp();
    if (!app) {
        fallback = std::make_unique<CEmptyFrameApp>();
        app = fallback.get();
    }
    app->m_args.clear();
    for (int i = 1; i < argc; ++i)
        app->m_args.push_back(CString(argv[i]));
    app->m_lpCmdLine.Empty();
    for (const CString& word : app->m_args) {
        if (!app->m_lpCmdLine.IsEmpty())
            app->m_lpCmdLine += L" ";
        app->m_lpCmdLine += word;
    }
    int code = 0;
    t_programEnd.running = true;
    if (!app->InitInstance()) {
        if (CWnd* main = app->m_pMainWnd)
            main->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    t_programEnd.running = false;
    // Windows the program left open go with its Qt application, before the
    // static objects that may hold them are destroyed.
    if (ownApp)
        kavo::win::detail::ReleaseAllWindows();
    return code;
}
