#include "liveview/BottomToolDlg.h"

#include "core/context/CommonData.h"
#include "core/context/SplashSteps.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/WindowRights.h"
#include "core/language/InitLanguage.h"
#include "liveview/LanguageMenu.h"
#include "liveview/ManageDlg.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"

#include <algorithm>

namespace {

// The monitors of the local settings, by owned window.
enum MonitorWindow : int
{
    MONITOR_PLAYBACK = 0,
    MONITOR_MAP = 1,
    MONITOR_ALARM = 2
};

// A window of that size centred over a rectangle.
CRect CentredOn(const CRect& over, SIZE size)
{
    const int x = over.left + (over.Width() - size.cx) / 2;
    const int y = over.top + (over.Height() - size.cy) / 2;
    return CRect(x, y, x + size.cx, y + size.cy);
}

// Centred on the monitor the maximised panel fills, its corner kept on it:
// the panel is maximised at start on a screen of 768 rows or less, where a
// window centred stood above the screen with its title and close button.
CRect CentredOnMaximisedPanel(const CRect& monitor, SIZE size)
{
    CRect place = CentredOn(monitor, size);
    place.OffsetRect(std::max<LONG>(0, monitor.left - place.left), std::max<LONG>(0, monitor.top - place.top));
    return place;
}

void HidePopups()
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
}

} // namespace

CWnd* CBottomToolDlg::EnsurePeer(std::unique_ptr<CWnd>& window, WindowSlot key)
{
    if (window && window->GetSafeHwnd())
        return window.get();
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return nullptr;
    window = context->GetPeerWindows().Create(key, this);
    return window && window->GetSafeHwnd() ? window.get() : nullptr;
}

void CBottomToolDlg::CreateOwnedWindows()
{
    ShowSplashStep(5);
    EnsurePeer(m_pPlayback, SLOT_PLAYBACK);
    ShowSplashStep(6);
    EnsurePeer(m_pPicture, SLOT_PICTURE);
    ShowSplashStep(7);
    EnsurePeer(m_pAlarm, SLOT_ALARM);
    EnsurePeer(m_pAlarmOut, PEER_ALARM_OUT);
    ShowSplashStep(8);
    m_TaskDlg.Create(CTaskDlg::IDD, nullptr);
    m_PlanDlg.Create(CPlanDlg::IDD, nullptr);
    EnsurePeer(m_pConfigAlarm, SLOT_CONFIG_ALARM);
    EnsurePeer(m_pGlobalAlarm, SLOT_GLOBAL_ALARM);
    EnsurePeer(m_pRelateAlarm, SLOT_RELATE_ALARM);
    EnsurePeer(m_pAlarmPlan, SLOT_ALARM_PLAN);
    m_SelectTaskDlg.Create(CSelectTaskDlg::IDD, nullptr);
}

CRect CBottomToolDlg::OwnedWindowPlace(int monitorWindow, SIZE size, int bottomSpare) const
{
    IBottomToolApp* app = BottomToolApp();
    RECT monitor{};
    CRect place;
    // The map covers the main window's area in its maximised mode too, as it
    // does at the window's own size: centred at its old size it floated over
    // the video and left the rest of the window beside it.
    const bool overMaximised = monitorWindow == MONITOR_MAP;
    if (app && app->GetMonitorRect(app->GetWindowMonitor(monitorWindow), &monitor)) {
        place = CentredOn(CRect(monitor), size);
    } else if (m_pPanel && m_bFullScreen) {
        place = CentredOn(CRect(m_pPanel->m_rcMonitor), size);
    } else if (m_pPanel && m_pPanel->IsMaximised() && !overMaximised) {
        place = CentredOnMaximisedPanel(CRect(m_pPanel->m_rcMonitor), size);
    } else if (m_pPanel) {
        m_pPanel->GetWindowRect(&place);
        place.bottom -= bottomSpare;
    } else {
        place = CRect(0, 0, size.cx, size.cy);
    }
    return place;
}

void CBottomToolDlg::PlaceOwnedWindow(CWnd* window, int monitorWindow, SIZE size, int bottomSpare)
{
    const CRect place = OwnedWindowPlace(monitorWindow, size, bottomSpare);
    window->SetWindowPos(&CWnd::wndTop, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
}

void CBottomToolDlg::FollowPanelWithMap()
{
    // A hidden map follows too: an alarm brings it up where it was.
    auto* map = dynamic_cast<IMapWindowRole*>(m_pPicture.get());
    if (!map || !m_pPicture->GetSafeHwnd() || map->IsMapFull() || map->IsVideoFull())
        return;
    const CRect place = OwnedWindowPlace(MONITOR_MAP, kMapSize, kMapBottomSpare);
    m_pPicture->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each window the rights guard opens through its opener here, and each
// opener first asks the user's right to its window (WindowRights.h): the
// bar's and the panel's buttons, the menus, the control keyboard, the
// device tree, the map, the alarm centre and the start-up all come this way.
void CBottomToolDlg::OnPlayback()
{
    OpenPlayback(GUARDED_PLAYBACK);
}

bool CBottomToolDlg::OpenPlaybackPage()
{
    return OpenPlayback(GUARDED_PLAYBACK_PAGE);
}

bool CBottomToolDlg::OpenPlayback(GuardedWindow page)
{
    if (!UserMayOpen(page))
        return false;
    HidePopups();
    CWnd* window = EnsurePeer(m_pPlayback, SLOT_PLAYBACK);
    if (!window)
        return false;
    // The page is chosen before the window shows, so it never shows the last one first.
    if (auto* playback = dynamic_cast<IPlaybackWindowRole*>(window))
        playback->ShowDefaultPage();
    PlaceOwnedWindow(window, MONITOR_PLAYBACK, kBigWindowSize, 0);
    return true;
}

void CBottomToolDlg::OnElectricMap()
{
    OpenElectricMap();
}

bool CBottomToolDlg::OpenElectricMap()
{
    if (!UserMayOpen(GUARDED_MAP))
        return false;
    HidePopups();
    CWnd* window = EnsurePeer(m_pPicture, SLOT_PICTURE);
    auto* map = dynamic_cast<IMapWindowRole*>(window);
    if (!map)
        return false;
    if (map->IsVideoFull())
        map->OnDblClickVideo();
    if (map->IsMapFull())
        map->OnMapFull();
    PlaceOwnedWindow(window, MONITOR_MAP, kMapSize, kMapBottomSpare);
    map->ShowMap();
    return true;
}

void CBottomToolDlg::OnAlarm()
{
    if (!UserMayOpen(GUARDED_ALARM_CENTRE))
        return;
    HidePopups();
    CWnd* window = EnsurePeer(m_pAlarm, SLOT_ALARM);
    auto* alarm = dynamic_cast<IAlarmCentreRole*>(window);
    if (!alarm)
        return;
    alarm->ResetView();
    PlaceOwnedWindow(window, MONITOR_ALARM, kBigWindowSize, 0);
    if (alarm->TakeRepaintPending())
        window->Invalidate();
}

void CBottomToolDlg::OnQuit()
{
    // The main frame's quit command runs the shell's quit box, or the unlock
    // dialog while the screen is locked.
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* frame = context ? context->GetWindow(SLOT_MAIN_FRAME) : nullptr;
    if (!frame && m_pPanel)
        frame = m_pPanel->GetTopLevelParent();
    if (frame && frame->GetSafeHwnd())
        frame->PostMessage(WM_COMMAND, ID_OTHERS_QUIT);
}

void CBottomToolDlg::OpenAlarmEditor(std::unique_ptr<CWnd>& window, WindowSlot key, GuardedWindow guarded, SIZE size)
{
    if (!UserMayOpen(guarded))
        return;
    HidePopups();
    CWnd* editor = EnsurePeer(window, key);
    if (!editor)
        return;
    if (auto* role = dynamic_cast<IAlarmEditorRole*>(editor))
        role->PrepareToShow();
    CRect over;
    if (m_pAlarm && m_pAlarm->GetSafeHwnd())
        m_pAlarm->GetWindowRect(&over);
    else if (m_pPanel)
        m_pPanel->GetWindowRect(&over);
    const CRect place = CentredOn(over, size);
    editor->SetWindowPos(&CWnd::wndTop, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->AddPopup(editor->GetSafeHwnd());
}

void CBottomToolDlg::OnAlarmTask()
{
    OpenAlarmEditor(m_pConfigAlarm, SLOT_CONFIG_ALARM, GUARDED_ALARM_TASK, SIZE{837, 551});
}

void CBottomToolDlg::OnAlarmPlan()
{
    OpenAlarmEditor(m_pAlarmPlan, SLOT_ALARM_PLAN, GUARDED_ALARM_PLAN, SIZE{515, 397});
}

void CBottomToolDlg::OnAlarmGlobal()
{
    OpenAlarmEditor(m_pGlobalAlarm, SLOT_GLOBAL_ALARM, GUARDED_ALARM_GLOBAL, SIZE{522, 653});
}

void CBottomToolDlg::OnAlarmRelate()
{
    OpenAlarmEditor(m_pRelateAlarm, SLOT_RELATE_ALARM, GUARDED_ALARM_RELATE, SIZE{994, 460});
}

void CBottomToolDlg::OnAlarmStopAll()
{
    // The alarm engine's command that ends every alarm (its folder is a peer,
    // so the bar names the number here).
    constexpr int kEndAllAlarms = 101;
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* engine = context ? dynamic_cast<IAlarmEngineLoginTarget*>(context->GetAlarmEngine()) : nullptr)
        engine->PostCommand(kEndAllAlarms, 0, 0);
    if (auto* map = dynamic_cast<IMapWindowRole*>(m_pPicture.get()))
        map->HideMap();
    if (auto* messages = dynamic_cast<ISystemTextInfoTarget*>(context ? context->GetWindow(SLOT_SYSTEM_TEXT_INFO)
                                                                      : nullptr))
        messages->ResetShown();
}

void CBottomToolDlg::OpenTaskEditor(bool plan)
{
    if (!UserMayOpen(plan ? GUARDED_PLAN_EDITOR : GUARDED_TASK_EDITOR))
        return;
    if (!plan && m_PlanDlg.GetSafeHwnd() && m_PlanDlg.IsWindowVisible()) {
        Prompt(L"please close the project first!");
        return;
    }
    if (plan && m_TaskDlg.GetSafeHwnd() && m_TaskDlg.IsWindowVisible()) {
        Prompt(L"please close the task first!");
        return;
    }
    HidePopups();
    CDialog& editor = plan ? static_cast<CDialog&>(m_PlanDlg) : static_cast<CDialog&>(m_TaskDlg);
    if (!editor.GetSafeHwnd() && !editor.Create(plan ? UINT{CPlanDlg::IDD} : UINT{CTaskDlg::IDD}, nullptr))
        return;
    const SIZE size = plan ? SIZE{CPlanDlg::kWidth, CPlanDlg::kHeight} : SIZE{CTaskDlg::kWidth, CTaskDlg::kHeight};
    CRect over(0, 0, size.cx, size.cy);
    if (CWnd* parent = m_pPanel ? m_pPanel->GetTopLevelParent() : nullptr)
        parent->GetWindowRect(&over);
    const CRect place = CentredOn(over, size);
    editor.SetWindowPos(&CWnd::wndTop, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
    if (plan)
        m_PlanDlg.RefreshPlans();
    else
        m_TaskDlg.ResetView();
}

void CBottomToolDlg::ForwardToFrame(UINT command)
{
    // The shell's dialogs (about box, rights editor, log window, settings,
    // password, update) belong to the main frame, which opens them.
    CCommonData* context = CCommonData::PeekInstance();
    if (CWnd* frame = context ? context->GetWindow(SLOT_MAIN_FRAME) : nullptr; frame && frame->GetSafeHwnd()) {
        HidePopups();
        frame->SendMessage(WM_COMMAND, command);
    }
}

void CBottomToolDlg::OnLog()
{
    if (UserMayOpen(GUARDED_LOG))
        ForwardToFrame(ID_OTHERS_LOG);
}

void CBottomToolDlg::OnLocalSet()
{
    if (!UserMayOpen(GUARDED_LOCAL_SETTINGS))
        return;
    IBottomToolApp* app = BottomToolApp();
    if (m_bReady && app && !app->IsPlanLoaded())
        app->LoadPlanFile();
    ForwardToFrame(ID_OTHERS_LOCAL_SET);
}

void CBottomToolDlg::OnChangePassword()
{
    ForwardToFrame(ID_OTHERS_CHANGE_PASSWORD);
}

void CBottomToolDlg::OnSoftUpdate()
{
    if (UserMayOpen(GUARDED_SOFT_UPDATE) &&
        MessageBox(LangText(L"Are you sure to update?"), LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        ForwardToFrame(ID_OTHERS_UPDATA);
}

void CBottomToolDlg::OnAbout()
{
    ForwardToFrame(ID_KAVO_ABOUT);
}

void CBottomToolDlg::OnSystemCommand(UINT nID)
{
    switch (nID) {
    case ID_OTHERS_LOG:
        OnLog();
        break;
    case ID_OTHERS_LOCAL_SET:
        OnLocalSet();
        break;
    case ID_OTHERS_CHANGE_PASSWORD:
        OnChangePassword();
        break;
    case ID_OTHERS_UPDATA:
        OnSoftUpdate();
        break;
    case ID_OTHERS_ABOUT:
        OnAbout();
        break;
    case ID_OTHERS_SCREEN_OUT:
        ForwardToFrame(ID_OTHERS_SCREEN_OUT);
        break;
    case ID_OTHERS_LICENSED_TO:
        if (UserMayOpen(GUARDED_RIGHTS_EDITOR))
            ForwardToFrame(ID_OTHERS_LICENSED_TO);
        break;
    default:
        if (const int language = LanguageOfCommand(nID))
            PickLanguage(*this, language);
        break;
    }
}

void CBottomToolDlg::ShowTaskMenu()
{
    if (!m_bReady)
        return;
    if (IBottomToolApp* app = BottomToolApp(); app && !app->IsPlanLoaded())
        app->LoadPlanFile();
    RefreshTaskPlanMenus();
    TrackPanelMenu(m_TaskMenu.GetSubMenu(0), ID_BAR_TASK_MENU);
}

void CBottomToolDlg::ShowSystemMenu()
{
    FillLanguageMenu(m_SystemMenu.GetSubMenu(0));
    TrackPanelMenu(m_SystemMenu.GetSubMenu(0), ID_BAR_SYSTEM_MENU);
}

// The menu drops from the foot of the panel's button that opens it, so it
// never covers the button; with that button not on screen, at the cursor.
void CBottomToolDlg::TrackPanelMenu(CMenu* popup, UINT button)
{
    if (!popup)
        return;
    POINT at{};
    CWnd* source = m_pPanel && m_pPanel->GetSafeHwnd() ? m_pPanel->GetDlgItem(static_cast<int>(button)) : nullptr;
    if (source && source->IsWindowVisible()) {
        CRect place;
        source->GetWindowRect(&place);
        at = POINT{place.left, place.bottom};
    } else {
        GetCursorPos(&at);
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}
