#pragma once

#include "core/roles/AlarmAppOptions.h"
#include "shell/ConfigFile.h"
#include "shell/CpuMeter.h"
#include "shell/LocalConfig.h"
#include "shell/LocalSettings.h"
#include "shell/UnlockRules.h"
#include "shell/UserRights.h"
#include "tvwall/VmsSchemeStore.h"

#include "core/context/AppQueues.h"
#include "core/logs/LogStore.h"
#include "core/roles/WndRecordTargets.h"
#include "core/roles/AlarmCentreApp.h"
#include "core/roles/WndTalkTargets.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/DownloadTargets.h"
#include "core/roles/FavoriteTargets.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/MapTargets.h"
#include "core/roles/LocalRecordingsTargets.h"
#include "core/roles/PlaybackPageRoles.h"
#include "core/roles/SchemeEditorTargets.h"
#include "core/roles/WindowRights.h"
#include "platform/win/CString.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/TvWallHosts.h"

#include <map>
#include <memory>
#include <vector>

class CBoardCommandPump;
class CConfigBackEnd;
class CLogDrain;
class CLogLineDecoder;
class CLogDlg;
class CLogPumpWnd;
class CScrollSkin;
class CCommonData;
class CLoginDlg;
class CPasswordDlg;
class CLockSign;

// The one application object, theApp: the process-wide settings (local
// settings and configuration file), the state of the logged-in user, the
// queues through which outside modules reach the interface thread with the
// log drain and command pump that empty them, the skin image cache and the
// processor-load meter. Windows read its members directly.
class CKavoVideoMonitorApp : public CWinApp, public CLocalSettings, public CConfigSettings, public CCpuMeter,
                             public ILiveViewApp, public IDeviceTreeApp, public IFavoriteApp, public IBottomToolApp,
                             public ISchemeEditorApp, public IMapWindowApp, public ILiveStripApp,
                             public ITvWallApp, public CVmsSchemeStore, public IPlaybackSaveApp,
                             public IDownloadFolderApp,
                             public IWndRecordApp,
                             public IWndTalkApp,
                             public ILocalRecordingsApp,
                             public IAlarmCentreApp,
                             public IUserRightsApp,
                             public IAlarmAppOptions
{
public:
    CKavoVideoMonitorApp();
    ~CKavoVideoMonitorApp() override;

    BOOL InitInstance() override;
    // The main window, the event window that carries the login's answers,
    // the configuration module and the log pump, built once while the login
    // window shows; false when start-up cannot go on.
    bool PrepareMainWindow();

    // Download page: where downloads go.
    CString GetDownloadPath() const override { return m_strDownloadPath; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int ExitInstance() override;

    // Callbacks of outside modules; the first two run on their threads.
    static void OnDeviceLogLine(void* context, const char* line, void* user);
    static void OnBoardFrame(const BYTE* frame, int length);
    static BOOL OnMonitorFound(HMONITOR hMonitor, HDC hdc, LPRECT rect, LPARAM data);
    static void OnStorageMessage(HANDLE hDatabase, int message, void* user);
    static int OnSplashMessage();

    // Opens "KSoft_Sqlite.db" of the program folder for the whole run; a
    // failure is reported to the user.
    bool StorageConnect();
    // The settings loader: the record half (record or none), then the file half.
    void LoadSettings(const tagLocalConfig* record, const CString& programFolder);

    // The per-user scheme files of the current login. SavePlanFile answers 0
    // or the scheme's negative result (after showing the failure).
    void LoadPlanFile(IMonitorSchemeFile& scheme);
    int SavePlanFile(IMonitorSchemeFile& scheme);
    void LoadMonitorState(IMonitorSchemeFile& scheme, int choice);
    int SaveMonitorState(IMonitorSchemeFile& scheme, int perServer);

    // The TV-wall files of the login (AppTvWall.cpp): the VMS list, and the
    // send sets and configurations of ".kavoVms", read back at login.
    using CVmsSchemeStore::LoadVmsSchemes;
    void LoadVmsSchemes() override;
    bool IsVmsLoaded() const override { return m_bVmsLoaded != 0; }
    CMonitorScheme& GetVmsScheme() override { return m_VmsScheme; }
    int SaveVmsScheme(CMonitorScheme& scheme) override;
    void LoadVmsSchemeFile();
    // Start-up: the map in its full view when "EMapInit.ini" asks for it.
    void ShowMapAtStart(const CString& folder);
    CVmsSchemeStore& GetVmsStore() override { return *this; }
    CString GetVmsListPath() const override;

    // Deletes every skin bitmap before the program ends.
    void SaveStateAndFreeImages();

    // What the live view and the device tree read.
    CString GetStartScreenCount() const override { return m_strStartScreenCount; }
    CString GetMaxScreen() const override { return m_nMaxScreen; }
    CString GetTalkRecord() const override { return m_strTalkRecord; }
    CString GetTreeLevel() const override { return m_strTreeLevel; }
    // IMapWindowApp
    CString GetShowDevName() const override { return m_strShowDevName; }
    CString GetMapShowMode() const override { return m_strMapShowMode; }
    bool HasUserRight(int rightByte) const override;
    // Alarm centre: arming from the device grid's cells.
    bool IsDefendOn() const override { return m_nDefend != 0; }
    bool IsAlarmSwitchOn() const override { return m_nAlarm != 0; }
    // What the history panel uses: the plan scheme of the current login.
    bool IsPlanLoaded() const override { return m_bPlanLoaded != 0; }
    void LoadPlanFile() override { LoadPlanFile(m_PlanScheme); }
    void SampleCpuUsage() override;
    int GetAssistNumber(int which) const override { return which == 1 ? m_nAssist1 : m_nAssist2; }
    // Of the live view and of the TV-wall windows alike.
    CString GetVmsFolder() const override;
    // What the panel's strips read.
    RECT GetScreenRect() const override { return m_rcScreen; }
    void SetScreenRect(const RECT& rect) override { m_rcScreen = rect; }
    CString GetRemoteSetting() const override { return m_strRemote; }
    bool IsLoginReady() const override { return m_bLoginReady != 0; }
    CString GetOnlyRead() const override { return m_strOnlyRead; }
    CString GetPicturePath() const override { return m_strPicturePath; }
    // What the playback window names its saved streams and snapshots with.
    CString GetRecordPath() const override { return m_strRecordPath; }
    CString GetRecordMinutes() const override { return m_strRecordMinutes; }
    int GetGoToPlaybackBefore() const override { return m_nGoToPlaybackBefore; }
    // What the live view's voice talk and per-window tool bar read.
    CString GetTalkPath() const override { return m_strTalkPath; }
    CString GetWindowToolbar() const override { return m_strWindowToolbar; }
    int GetOsdState() const override { return m_nOsdState; }

    // Local recordings page: the folders it searches.
    CString GetTalkFolder() const override { return m_strTalkPath; }
    CString GetRecordFolder() const override { return m_strRecordPath; }
    CString GetPictureFolder() const override { return m_strPicturePath; }
    CString GetDownloadFolder() const override { return m_strDownloadPath; }
    CString GetLoginUserName() const override { return GetLoginUser(); }
    bool LoginHasAllRights() const override { return m_bAllRights != 0; }

    // What the bottom bar reads and drives (AppBottomTool.cpp).
    const BYTE* GetUserRights() const override { return m_Rights.bytes; }
    bool HasAllRights() const override { return m_bAllRights != 0; }
    int GetMaxScreenCount() const override;
    bool IsBoardOn() const override { return m_nBoard != 0; }
    bool IsScreenLocked() const override { return m_bScreenLocked != 0; }
    CMonitorScheme& GetPlanScheme() override { return m_PlanScheme; }
    CMonitorScheme& GetStateScheme() override { return m_StateScheme; }
    void MarkPlanNotLoaded() override { m_bPlanLoaded = 0; }
    int SavePlanScheme() override { return SavePlanFile(m_PlanScheme); }
    int SaveStateScheme(int perServer) override { return SaveMonitorState(m_StateScheme, perServer); }
    void LoadStateScheme(int choice) override { LoadMonitorState(m_StateScheme, choice); }
    CString GetAutoTaskName() const override { return m_strAutoTaskName; }
    int GetAutoTaskId() const override { return m_nAutoTaskId; }
    CString GetLoginServer() const override;
    CString GetLoginUser() const override;
    int GetLoginStateOption() const override;
    // The local settings' monitor of the playback window (0), the map (1)
    // and the alarm centre (2).
    int GetWindowMonitor(int window) const override;
    bool GetMonitorRect(int number, RECT* rect) const override;
    std::vector<int> GetCpuHistory() const override;
    // What the task editor reads besides the plan scheme.
    bool IsClosingAllDialogs() const override { return m_bClosingAllDialogs != 0; }
    // Global alarm settings: the bank-terminal option, off at start-up.
    bool IsIDmsEnabled() const override { return m_bIDmsEnabled != 0; }

    // Event 104: the user was deleted on the platform; the program ends.
    void OnUserDeleted();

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
    // While set, dialogs close without their confirmation questions.
    int m_bClosingAllDialogs = 0;
    int m_bIDmsEnabled = 0;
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

    // Tasks and plans of the login; its TV-wall send sets and configurations;
    // the saved monitor state.
    CMonitorScheme m_PlanScheme;
    CMonitorScheme m_VmsScheme;
    CMonitorScheme m_StateScheme;

    CAppQueues m_Queues;
    CLogStore m_LogStore;
    std::unique_ptr<CLogLineDecoder> m_pLogDecoder;
    std::unique_ptr<CLogDrain> m_pLogDrain;
    std::unique_ptr<CBoardCommandPump> m_pBoardPump;
    std::unique_ptr<CLogPumpWnd> m_pLogPump;
    // The log window, created hidden once the pump exists; its timer drains the log lines.
    std::unique_ptr<CLogDlg> m_pLogDlg;
    std::unique_ptr<CConfigBackEnd> m_pConfigBackEnd;
    // The wait after wrong unlock entries, kept across openings of the dialog.
    CUnlockDelay m_UnlockDelay;
    // The password dialog, created on its first opening.
    std::unique_ptr<CPasswordDlg> m_pPasswordDlg;
    // The scroll-bar skin handed to the window-skin module.
    std::unique_ptr<CScrollSkin> m_pScrollSkin;
    // The sign shown while the screen is locked, made at the first lock.
    std::unique_ptr<CLockSign> m_pLockSign;

    // The framework's About command (57664): the framework-style about box, modal.
    void OnAppAbout();
    // Opens the configuration module for the context; start-up does it once.
    bool OpenConfigBackEnd(CCommonData& context);
    // The log drain with its store, the keyboard pump and the hidden log
    // window, over the context and the open database; start-up does it once.
    void StartLogPump(CCommonData& context);

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool ApplyWorldArgument();
    void ShowSplashIfPictures();
    bool CreateMainWindow();
    void InstallContextParts();
    void PostToLogPump(UINT message);
    void SendLogoutLine();
    void StorageDisconnect();
};

extern CKavoVideoMonitorApp theApp;

// The keyboard hook of the interface thread: Esc toggles full screen.
LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// Installs the hook once.
void InstallKeyboardHook();
