/*
 * Keeps the current application in g_app, which the Afx functions read and through which the
 * message filter reaches PreTranslateMessage. At start-up ParseCommandLine turns m_args into a
 * shell command, and ProcessShellCommand acts on it by opening a new document from the template.
 * Run then drives a Qt event loop with idle calls and stores its result as the exit code. m_args
 * must be filled before parsing, and the template added before the shell command is processed.
 */
#include "platform/win/WinApp.h"

#include "platform/win/DocTemplate.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/ModalLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>

using namespace kavo::win::detail;

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace {

CWinApp* g_app = nullptr;

BOOL AppFilter(MSG* pMsg)
{
    return g_app ? g_app->PreTranslateMessage(pMsg) : CWnd::WalkPreTranslateTree(HWND(), pMsg);
}

} // namespace

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL)
{
    // Only the first plain word counts: for "-a b c" the flag is ignored, "b" becomes the file
    // name and "c" is dropped.
    if (!bFlag && m_strFileName.IsEmpty() && pszParam) {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_strAppName(lpszAppName ? lpszAppName : L"KavoVideoMonitor"), m_pszAppName(nullptr), m_pMainWnd(nullptr),
      m_hInstance(HINSTANCE::FromValue(1)), m_nCmdShow(SW_SHOWNORMAL), m_nExitCode(0), m_pDocTemplate(nullptr)
{
    // This points into the buffer of m_strAppName, so changing that string later can leave the
    // pointer stale.
    m_pszAppName = m_strAppName.GetString();
    // Built before main(), as the framework's application object is; nothing here touches Qt.
    g_app = this;
    SetMessageFilter(&AppFilter);
}

CWinApp::~CWinApp()
{
    delete m_pDocTemplate;
    // If another application object has been constructed since, it owns g_app and the filter, and
    // both must stay.
    if (g_app == this) {
        g_app = nullptr;
        SetMessageFilter(nullptr);
    }
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

int CWinApp::Run()
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return ExitInstance();
    // Closing the last window must not make Qt quit by itself; the loop runs until WM_QUIT.
    app->setQuitOnLastWindowClosed(false);
    // Idle processing runs whenever the loop is about to wait for events.
    LONG idleCount = 0;
    QMetaObject::Connection idle;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this, &idleCount] {
            // The count rises within one idle period: two TRUE answers give calls with 0, 1 and 2.
            // An override that keeps returning TRUE would hold up event delivery.
            while (OnIdle(idleCount++)) {
            }
            idleCount = 0;
        });
    }
    QEventLoop loop;
    m_nExitCode = RunLoop(loop);
    // The lambda refers to the local idleCount, so the connection must end before Run returns.
    QObject::disconnect(idle);
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = m_pMainWnd;
    if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : HWND(), pMsg))
        return TRUE;
    // A message of another window tree (a modeless dialog) gets a last look from the main window.
    if (pMainWnd && pMsg->hwnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG)
{
    return FALSE;
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Adding the same template twice must not delete it. A different one replaces and deletes its
    // predecessor, since the application owns the template.
    if (pTemplate == m_pDocTemplate)
        return;
    delete m_pDocTemplate;
    m_pDocTemplate = pTemplate;
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile(nullptr, TRUE);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        LPCTSTR word = m_args[i].GetString();
        // An empty word reads its terminator here and counts as plain. The flag sign is cut off,
        // so "-x" arrives as "x".
        const BOOL flag = (word[0] == L'-' || word[0] == L'/') ? TRUE : FALSE;
        rCmdInfo.ParseParam(flag ? word + 1 : word, flag, i + 1 == m_args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileOpen:
        // There are no document files: both start with a new document.
        OnFileNew();
        // Success is judged by the main window, which opening the document is expected to have
        // set.
        return m_pMainWnd != nullptr;
    default:
        return TRUE;
    }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : L"";
}

void CWinApp::LoadStdProfileSettings(UINT) {}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName()
{
    return g_app ? g_app->m_pszAppName : L"KavoVideoMonitor";
}

HINSTANCE AfxGetInstanceHandle()
{
    return HINSTANCE::FromValue(1);
}

BOOL AfxOleInit()
{
    return TRUE;
}

void AfxEnableControlContainer() {}

BOOL AfxInitRichEdit2()
{
    return TRUE;
}
