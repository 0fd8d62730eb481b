#include "shell/KavoVideoMonitorApp.h"

#include "shell/KavoVideoMonitorDoc.h"
#include "shell/KavoVideoMonitorView.h"
#include "shell/LoginDlg.h"
#include "shell/MainFrm.h"
#include "shell/PictureArchive.h"
#include "shell/StartupChecks.h"
#include "shell/StartupLanguage.h"

#include "core/context/ActiveXRegistration.h"
#include "core/context/CommonData.h"
#include "core/context/SplashSteps.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/fenwa/Fenwa.h"
#include "platform/ostel/Ostel.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/DocTemplate.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Monitor.h"
#include "platform/win/Profile.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinGdi.h"
#include "res/resource.h"
#include "toolkit/ScrollSkin.h"

#include <array>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct tagSplashLanguage
{
    int configLanguage;
    LPCTSTR picture;
};

// By language index 1..8: the configuration module's language code and the splash picture.
constexpr std::array<tagSplashLanguage, 8> kSplashLanguages = {{
    {4, L"LoginWait_C.bmp"},
    {9, L"LoginWait_E.bmp"},
    {5, L"LoginWait_E.bmp"},
    {8, L"LoginWait_E.bmp"},
    {6, L"LoginWait_E.bmp"},
    {7, L"LoginWait_C.bmp"},
    {10, L"LoginWait_E.bmp"},
    {11, L"LoginWait_E.bmp"},
}};

constexpr LPCTSTR kSplashPictures[] = {L"LoginWait_C.bmp", L"Progress_Left.bmp", L"Progress_Right.bmp",
                                       L"Progress_Mid.bmp", L"LoginWait_E.bmp"};

void ReportArchiveError(const CString& error)
{
    if (!error.IsEmpty())
        std::fprintf(stderr, "%s\n", kavo::ToNarrow(error.GetString()).c_str());
}

// An archive that could not be written (a full disk) was read from memory;
// the user is told why the disk's file is missing, above the splash.
void ReportArchiveNotWritten(const std::optional<tagStoreFailure>& notWritten)
{
    if (notWritten)
        MessageBoxW(HWND(), StoreFailureText(*notWritten), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool CKavoVideoMonitorApp::ApplyWorldArgument()
{
    CString error;
    if (LoadStartupWorld(m_args, &error))
        return true;
    ReportStartupFailure(error);
    return false;
}

void CKavoVideoMonitorApp::ShowSplashIfPictures()
{
    for (LPCTSTR picture : kSplashPictures)
        if (!SkinImageCache::Instance().Find(picture))
            return;
    const int index = CInitLanguage::GetInstance()->GetLanguageIndex();
    if (index < 1 || index > 8)
        return;
    const tagSplashLanguage& language = kSplashLanguages[static_cast<std::size_t>(index - 1)];
    Kavo_Config_Initialize(language.configLanguage);
    if (SetSplashLogBmp(SkinImageCache::Instance().Find(language.picture), 0, 0) == 0)
        ShowSplash();
}

bool CKavoVideoMonitorApp::CreateMainWindow()
{
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CKavoVideoMonitorDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CKavoVideoMonitorView)));
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    return ProcessShellCommand(cmdInfo) && m_pMainWnd;
}

bool CKavoVideoMonitorApp::PrepareMainWindow()
{
    if (m_pMainWnd)
        return true;
    // The frame, the view and their panels show the splash steps 3 to 9 as
    // they are built; the splash goes once they are.
    const bool created = CreateMainWindow();
    CloseSplash();
    if (!created)
        return false;
    CCommonData* context = CCommonData::GetInstance();
    context->SetWindow(SLOT_MAIN_FRAME, m_pMainWnd);
    m_pMainWnd->ShowWindow(SW_HIDE);

    context->CreateMsgWnd(m_pMainWnd);
    if (!OpenConfigBackEnd(*context))
        return false;
    StartLogPump(*context);
    return true;
}

BOOL CKavoVideoMonitorApp::InitInstance()
{
    const CString folder = GetModulePathInfo(HINSTANCE()).folder;
    // Before anything is written: the files kept beside the program have one
    // writer, and a second copy started here ends.
    if (!ClaimProgramFolder(folder)) {
        m_nExitCode = 1;
        return FALSE;
    }
    if (!ApplyWorldArgument()) {
        m_nExitCode = 1;
        return FALSE;
    }
    // Writes cut short by a killed process leave their temporary files here.
    kavo::CAtomicFile::RemoveStale(kavo::NativePath(folder));
    InstallContextParts();

    // Displays exist only once the window system runs, so they are counted here.
    m_Monitors.clear();
    EnumDisplayMonitors(HDC(), nullptr, &CKavoVideoMonitorApp::OnMonitorFound, 0);
    m_rcScreen.SetRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    m_pScrollSkin = std::make_unique<CScrollSkin>();
    InitSkinDll();
    SetSkinScheme(m_pScrollSkin.get());

    if (!StorageConnect()) {
        m_nExitCode = 1;
        return FALSE;
    }

    LocalConfigBytes stored{};
    const int found = kavo_SQLite_SelectLocalConfigData(m_hDatabase, stored.data());

    ChooseStartupLanguage(folder);
    // A crash of the last run is told now, in the user's language.
    TellLastCrash(GetModulePathInfo(HINSTANCE()).fullPath);

    CString error;
    std::optional<tagStoreFailure> notWritten;
    RebuildPictureArchive(folder, L"LoginWait", L"LoginWait.ini", m_LoginWaitNames, SkinImageCache::Instance(), &error,
                          &notWritten);
    ReportArchiveError(error);
    ShowSplashIfPictures();
    ReportArchiveNotWritten(notWritten);

    ShowSplashStep(0);
    if (found > 0) {
        const tagLocalConfig record = UnpackLocalConfig(stored);
        LoadSettings(&record, folder);
    } else {
        LoadSettings(nullptr, folder);
    }
    // A download cut short by a killed program leaves its partial file.
    const std::vector<CString> unfinished = RemoveUnfinishedDownloads(m_strDownloadPath);

    ShowSplashStep(1);
    error.Empty();
    notWritten.reset();
    RebuildPictureArchive(folder, L"bmp", L"Bmp.ini", m_BmpNames, SkinImageCache::Instance(), &error, &notWritten);
    ReportArchiveError(error);
    ReportArchiveNotWritten(notWritten);

    AfxInitRichEdit2();
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    CCommonData* context = CCommonData::GetInstance();
    context->HideAllPopups();
    const int transferMode = TransferModeOf(m_strTransferMode);
    if (context->m_dorvan && transferMode >= 0)
        context->m_dorvan->SetTransferMode(transferMode);

    ShowSplashStep(2);
    if (RegisterActiveX(folder + L"ocx/Marlet.ocx") < 1 || RegisterActiveX(folder + L"ocx/Quindo.ocx") < 1)
        return FALSE;

    SetRegistryKey(L"应用程序向导生成的本地应用程序");
    LoadStdProfileSettings(4);

    // The login window shows first; it has the main window built
    // (PrepareMainWindow) once it is on the screen, or before its first
    // request at the latest, so every answer finds the windows it fills.
    m_pLoginDlg = new CLoginDlg;
    const INT_PTR answer = m_pLoginDlg->DoModal();
    // A login cancelled before the main window was built leaves the splash up.
    CloseSplash();
    if (answer != IDOK || !m_pMainWnd)
        return FALSE;
    // The tasks and plans of the login, for the history panel and the runner.
    LoadPlanFile(m_PlanScheme);
    // The TV-wall scheme of this login: its VMS list and its saved models.
    LoadVmsSchemes();
    LoadVmsSchemeFile();

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    TellUnfinishedDownloads(unfinished, m_pMainWnd->GetSafeHwnd());
    ShowMapAtStart(folder);

    InstallKeyboardHook();
    return TRUE;
}
