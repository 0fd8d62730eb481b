#pragma once

#include "shell/CallbackQueues.h"
#include "shell/ConfigFile.h"
#include "shell/CpuMeter.h"
#include "shell/LocalConfig.h"
#include "shell/LocalSettings.h"
#include "shell/UserRights.h"

#include "platform/win/CString.h"
#include "platform/win/WinApp.h"

#include <map>
#include <vector>

class CLoginDlg;
class IMonitorSchemeFile;

// The one application object, theApp: the process-wide settings (local
// settings and configuration file), the state of the logged-in user, the
// queues through which outside modules reach the interface thread, the skin
// image cache and the processor-load meter. Windows read its members directly.
class CKavoVideoMonitorApp : public CWinApp, public CLocalSettings, public CConfigSettings, public CCallbackQueues,
                             public CCpuMeter
{
public:
    CKavoVideoMonitorApp();
    ~CKavoVideoMonitorApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;

    // Callbacks of outside modules; the first two run on their threads.
    static void OnDeviceLogLine(void* context, const char* line, void* user);
    static void OnBoardFrame(const BYTE* frame, int length);
    static BOOL OnMonitorFound(HMONITOR hMonitor, HDC hdc, LPRECT rect, LPARAM data);
    static void OnStorageMessage(HANDLE hDatabase, int message, void* user);
    static int OnSplashMessage();

    // Opens "KSoft_Sqlite.db" of the program folder for the whole run.
    bool StorageConnect();
    // The settings loader: the record half (record or none), then the file half.
    void LoadSettings(const tagLocalConfig* record, const CString& programFolder);

    // The per-user scheme files of the current login.
    void LoadPlanFile(IMonitorSchemeFile& scheme);
    void SavePlanFile(IMonitorSchemeFile& scheme);
    void LoadMonitorState(IMonitorSchemeFile& scheme, int choice);
    int SaveMonitorState(IMonitorSchemeFile& scheme, int perServer);

    // Deletes every skin bitmap before the program ends.
    void SaveStateAndFreeImages();

    CString m_strLoginPassword;
    int m_bLoggedIn = 0;
    int m_bLoginReady = 0;
    BYTE m_bStartedFullScreen = 0;
    int m_bScreenLocked = 0;
    int m_bLockFlag2 = 0;
    tagUserRights m_Rights{};
    int m_bAllRights = 0;
    int m_nUserType = 1;
    int m_nUnlockMode = 0;
    HANDLE m_hDatabase;
    BYTE m_bDatabaseClosed = 1;
    int m_bExiting = 0;
    BYTE m_bRestartAfterExit = 0;
    int m_nBoardNotice = -1;
    int m_bPlanLoaded = 0;
    CLoginDlg* m_pLoginDlg = nullptr;
    HBRUSH m_hLoginBrush;
    std::vector<CString> m_BmpNames;
    std::vector<CString> m_LoginWaitNames;
    std::map<int, HMONITOR> m_Monitors;
    CRect m_rcScreen;
    // The server and user of the saved monitor state.
    CString m_strStateServer;
    CString m_strStateUser;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool ApplyWorldArgument();
    void ShowSplashIfPictures();
    bool CreateMainWindow();
    void PostToLogWindow(UINT message, std::atomic<bool>& posted);
    void SendLogoutLine();
    void StorePendingLogLines();
    void StorageDisconnect();
};

extern CKavoVideoMonitorApp theApp;

// The keyboard hook of the interface thread: Esc toggles full screen.
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// Installs the hook once.
void InstallKeyboardHook();
