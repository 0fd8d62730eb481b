#pragma once

// CWinApp: the one application object. AfxWinMain (AppEntry.h) runs it:
// InitInstance, then Run (the message loop, which is Qt's event loop, until
// WM_QUIT), then ExitInstance. Every queued and input message passes the
// application's PreTranslateMessage first (the message filter).

#include "platform/win/CString.h"
#include "platform/win/MessageMap.h"
#include "platform/win/WinUser.h"

#include <vector>

class CWnd;
class CDocTemplate;

class CCommandLineInfo
{
public:
    enum { FileNew, FileOpen, FileNothing = -1 };
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    virtual ~CCommandLineInfo() = default;
    // One command-line word; the default takes the first plain word as a file name.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);
};

class CWinApp : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called when the message queue has emptied; TRUE asks for more idle time.
    virtual BOOL OnIdle(LONG lCount);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const { return m_pDocTemplate; }
    void OnFileNew();
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void EnableControlContainer() {}

    CString m_strAppName;
    LPCTSTR m_pszAppName;
    CString m_strRegistryKey;
    CWnd* m_pMainWnd;
    HINSTANCE m_hInstance;
    // The command line after the program name, words separated by blanks.
    CString m_lpCmdLine;
    std::vector<CString> m_args;
    int m_nCmdShow;
    int m_nExitCode;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CDocTemplate* m_pDocTemplate;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// OLE and rich edit need no start-up here; they answer success.
BOOL AfxOleInit();
void AfxEnableControlContainer();
BOOL AfxInitRichEdit2();
