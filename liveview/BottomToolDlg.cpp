/*
 * Builds the bar window from two button tables and a skin, translates its menus, and turns most
 * button presses into commands sent to the panel. The split buttons are tied together by position:
 * rows of kBarSkinButtons from kFirstSplitRow on run parallel to kSplitCommands, and
 * kBarSplitCounts starts one row later, so reordering one means reordering the others.
 * OnInitDialog creates everything in a fixed order and leaves the buttons hidden until
 * SetFullScreen shows them. Rights arrive separately through ApplyUserRights, which passes them on
 * to menus, panel and owned windows. A button slot may have no window, so the loops test its
 * handle first.
 */
#include "liveview/BottomToolDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "liveview/BottomToolRules.h"
#include "liveview/ManageDlg.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Rgn.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CBottomToolDlg, CDialog)

const std::array<tagBarSkinButton, kBarSkinButtonCount> kBarSkinButtons = {{
    {L"Alarm", IDC_BAR_ALARM, L"AlarmConfigB"},
    {L"Playback", IDC_BAR_PLAYBACK, L"PlaybackS"},
    {L"Emp", IDC_BAR_EMAP, L"ElectricMapS"},
    {L"State", IDC_BAR_STATE, L"DevStateS"},
    {L"TvWall", IDC_BAR_TV_WALL, L"TvWallS"},
    {L"Quit", IDC_BAR_QUIT, L""},
    {L"FromOne", IDC_BAR_FROM_ONE, nullptr},
    {L"One", IDC_BAR_ONE, nullptr},
    {L"Four", IDC_BAR_ONE + 1, nullptr},
    {L"Six", IDC_BAR_ONE + 2, nullptr},
    {L"Eight", IDC_BAR_ONE + 3, nullptr},
    {L"Nine", IDC_BAR_ONE + 4, nullptr},
    {L"Ten", IDC_BAR_ONE + 5, nullptr},
    {L"Thirteen", IDC_BAR_ONE + 6, nullptr},
    {L"Sixteen", IDC_BAR_ONE + 7, nullptr},
    {L"Twenty", IDC_BAR_ONE + 8, nullptr},
    {L"Twentyfive", IDC_BAR_ONE + 9, nullptr},
    {L"Thirtysix", IDC_BAR_THIRTY_SIX, nullptr},
    {L"Sixtyfour", IDC_BAR_SIXTY_FOUR, nullptr},
    {L"Full", IDC_BAR_FULL, nullptr},
}};

namespace {

// The buttons the bar makes from its own table: command, picture family
// (one file for all four states when it names a file), part cut, place.
struct tagTableButton
{
    UINT command;
    const wchar_t* family;
    RECT cut;
    RECT place;
    // A LangText key, not the text shown; null for no tip.
    const wchar_t* tip;
};

// Row n makes m_TableButtons[n], so the row count must stay kTableButtonCount. The two light rows
// have an empty place and so are created with no size.
const std::array<tagTableButton, CBottomToolDlg::kTableButtonCount> kTableButtons = {{
    {IDC_BAR_LIGHT_ON, L"manage_light_on.bmp", {0, 0, 23, 27}, {}, nullptr},
    {IDC_BAR_LIGHT_OFF, L"manage_light_off.bmp", {0, 0, 23, 27}, {}, nullptr},
    {IDC_BAR_CLOSE_ALL, L"Manageclose", {0, 0, 22, 22}, {429, 18, 450, 39}, L"CloseAllWindow"},
    {IDC_BAR_MULTI, L"Multi", {0, 0, 22, 22}, {456, 18, 478, 40}, L"a part Multi"},
}};

// The state must be 0 to 3, in the order in which SetSkin takes its pictures: normal, down, over,
// disabled. "Multi" with state 2 gives "Multi_over.bmp", while "manage_light_on.bmp" comes back
// unchanged for each state.
CString StatePicture(const wchar_t* family, int state)
{
    static const wchar_t* const suffixes[] = {L"_normal.bmp", L"_down.bmp", L"_over.bmp", L"_disable.bmp"};
    const CString name(family);
    if (name.Right(4).CompareNoCase(L".bmp") == 0)
        return name;
    return name + suffixes[state];
}

// The split layout commands of the panel, in the order of the bar's split
// buttons from "FromOne" to "Sixtyfour", then "Full".
constexpr std::array<UINT, 14> kSplitCommands = {
    IDC_SPLIT_FIRST_SCREEN, IDC_SPLIT_1, IDC_SPLIT_4, IDC_SPLIT_6, IDC_SPLIT_8, IDC_SPLIT_9, IDC_SPLIT_10,
    IDC_SPLIT_13, IDC_SPLIT_16, IDC_SPLIT_20, IDC_SPLIT_25, IDC_SPLIT_36, IDC_SPLIT_64, IDC_MANAGE_FULL_SCREEN};

// Index in kBarSkinButtons of the first split button ("FromOne").
constexpr int kFirstSplitRow = 6;

} // namespace

std::string AnsiName(const CString& name)
{
    // The length is passed along, so the text is not measured by looking for a terminator.
    return kavo::ToNarrow(std::wstring_view(name.GetString(), name.GetLength()));
}

CString WideName(const std::string& name)
{
    return CString(kavo::ToWide(name).c_str());
}

// Null when there is no application object or it does not implement the role, so callers must test
// the result and choose their own fallback.
IBottomToolApp* BottomToolApp()
{
    return dynamic_cast<IBottomToolApp*>(AfxGetApp());
}

// Row n of the table fills slot n of m_SkinButtons; the split code later finds its buttons by that
// position, not by command.
void CBottomToolBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (int row = 0; row < kBarSkinButtonCount; ++row) {
        const tagBarSkinButton& source = kBarSkinButtons[row];
        CxSkinButton& button = m_bar.m_SkinButtons[row];
        CreateSkinButton(source.name, L"MainButtons", ini, &button, source.command);
        // An empty caption counts as none, as for "Quit", and a button that got no window is left
        // alone.
        if (source.caption && source.caption[0] && button.GetSafeHwnd()) {
            button.SetText(LangText(source.caption));
            button.m_clrCaption = 0xFFFFFF;
        }
    }
}

// The dialog and menu commands of one action share a handler. IDC_BAR_SIXTY_FOUR is mapped as a
// range of one because OnSplitButton needs the command id, which a plain ON_COMMAND does not pass.
// The alarm item range runs from 20010 to 20310 and so takes in the gap 20111 to 20209, which
// AlarmItemId answers with -1.
BEGIN_MESSAGE_MAP(CBottomToolDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(IDC_BAR_ALARM, &CBottomToolDlg::OnAlarm)
    ON_COMMAND(ID_BAR_ALARM, &CBottomToolDlg::OnAlarm)
    ON_COMMAND(IDC_BAR_PLAYBACK, &CBottomToolDlg::OnPlayback)
    ON_COMMAND(ID_BAR_PLAYBACK, &CBottomToolDlg::OnPlayback)
    ON_COMMAND(IDC_BAR_EMAP, &CBottomToolDlg::OnElectricMap)
    ON_COMMAND(ID_BAR_EMAP, &CBottomToolDlg::OnElectricMap)
    ON_COMMAND(IDC_BAR_STATE, &CBottomToolDlg::OnStateButton)
    ON_COMMAND(IDC_BAR_TV_WALL, &CBottomToolDlg::OnTvWallButton)
    ON_COMMAND(IDC_BAR_QUIT, &CBottomToolDlg::OnQuit)
    ON_COMMAND(ID_OTHERS_QUIT, &CBottomToolDlg::OnQuit)
    ON_COMMAND(IDC_BAR_LIGHT_ON, &CBottomToolDlg::OnAlarm)
    ON_COMMAND(IDC_BAR_LIGHT_OFF, &CBottomToolDlg::OnAlarm)
    ON_COMMAND_RANGE(IDC_BAR_FROM_ONE, IDC_BAR_FULL, &CBottomToolDlg::OnSplitButton)
    ON_COMMAND_RANGE(IDC_BAR_SIXTY_FOUR, IDC_BAR_SIXTY_FOUR, &CBottomToolDlg::OnSplitButton)
    ON_COMMAND(IDC_BAR_CLOSE_ALL, &CBottomToolDlg::OnCloseAllButton)
    ON_COMMAND(IDC_BAR_MULTI, &CBottomToolDlg::OnMultiButton)
    ON_COMMAND(ID_BAR_TASK_MENU, &CBottomToolDlg::ShowTaskMenu)
    ON_COMMAND(ID_BAR_SYSTEM_MENU, &CBottomToolDlg::ShowSystemMenu)
    ON_COMMAND(ID_MONITOR_TASK, &CBottomToolDlg::OnTaskEditor)
    ON_COMMAND(ID_MONITOR_PLAN, &CBottomToolDlg::OnPlanEditor)
    ON_COMMAND(ID_MONITOR_PAUSE, &CBottomToolDlg::OnPauseTaskPlan)
    ON_COMMAND(ID_MONITOR_IN, &CBottomToolDlg::OnImport)
    ON_COMMAND(ID_MONITOR_OUT, &CBottomToolDlg::OnExport)
    ON_COMMAND_RANGE(ID_MONITOR_FIRST_PLAN, ID_MONITOR_LAST_PLAN, &CBottomToolDlg::OnPlanCommand)
    ON_COMMAND_RANGE(ID_MONITOR_FIRST_TASK, ID_MONITOR_LAST_TASK, &CBottomToolDlg::OnTaskCommand)
    ON_COMMAND_RANGE(ID_OTHERS_LOG, ID_OTHERS_LICENSED_TO, &CBottomToolDlg::OnSystemCommand)
    ON_COMMAND(ID_ALARM_TASK, &CBottomToolDlg::OnAlarmTask)
    ON_COMMAND(ID_ALARM_PLAN, &CBottomToolDlg::OnAlarmPlan)
    ON_COMMAND(ID_ALARM_GLOBAL, &CBottomToolDlg::OnAlarmGlobal)
    ON_COMMAND(ID_ALARM_RELATE, &CBottomToolDlg::OnAlarmRelate)
    ON_COMMAND(ID_ALARM_STOP_ALL, &CBottomToolDlg::OnAlarmStopAll)
    ON_COMMAND_RANGE(kAlarmPlanItemFirst, kAlarmTaskItemLast, &CBottomToolDlg::OnAlarmMenuItem)
    ON_MESSAGE(WM_KAVO_PTZ_RELEASED, &CBottomToolDlg::OnHoldMessage)
    ON_MESSAGE(WM_KAVO_BOTTOM_PTZ_NOTICE, &CBottomToolDlg::OnHoldMessage)
    ON_MESSAGE(WM_KAVO_KEYPAD_HIDDEN, &CBottomToolDlg::OnHoldMessage)
    ON_MESSAGE(WM_KAVO_KEYPAD_SHOWN, &CBottomToolDlg::OnHoldMessage)
    ON_MESSAGE(WM_KAVO_TALK_ENDED, &CBottomToolDlg::OnHoldMessage)
    ON_MESSAGE(WM_KAVO_TALK_STARTED, &CBottomToolDlg::OnHoldMessage)
    ON_MESSAGE(WM_KAVO_MISSING_CHANNELS, &CBottomToolDlg::OnMissingChannels)
END_MESSAGE_MAP()

CBottomToolDlg::CBottomToolDlg(CManageDlg* panel) : CDialog(IDD, nullptr), m_pPanel(panel), m_Skin(*this) {}

CBottomToolDlg::~CBottomToolDlg()
{
    // Destroyed here, while the object is still a CBottomToolDlg with its members alive, so that
    // OnDestroy still runs; by the time of the base destructor it could no longer be reached.
    DestroyWindow();
}

BOOL CBottomToolDlg::CreateBar()
{
    // OnInitDialog runs inside Create, so menus and buttons are in place when this returns.
    return Create(IDD, m_pPanel);
}

// The skin comes first because it gives the window its size and the buttons that the later steps
// disable and hide.
BOOL CBottomToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->SetWindow(SLOT_BOTTOM_TOOL, this);

    const CString folder(GetModulePathInfo(HINSTANCE()).folder);
    m_Skin.Init(this, L"/Interface/bottom_config.ini", folder + L"Interface", folder, 0);
    const SIZE size = m_Skin.GetMainWindowSize();
    // A skin without a usable size leaves the bar at the size of its dialog template.
    if (size.cx > 0 && size.cy > 0)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRgn region;
    // Magenta parts of the skin are cut out of the window's shape. The region is detached because
    // the system owns it once SetWindowRgn has taken it; the local object must not delete it as
    // well.
    if (m_Skin.CreateMaskRegion(RGB(255, 0, 255), &region))
        SetWindowRgn(HRGN(region.Detach().Value()), TRUE);
    // A click on the bar leaves the keyboard with the main window, where Esc
    // leaves full screen; so does closing a window the bar opened.
    ModifyStyleEx(0, WS_EX_NOACTIVATE);

    CreateOwnedWindows();
    LoadMenus();
    CreateTableButtons();
    // Needs the split buttons to exist, so it must stay after the skin is loaded.
    DisableSplitsAboveMaxScreen();
    ShowBarButtons(false);
    return TRUE;
}

// The timer is stopped and the window table cleared while the window still exists; the base
// handler comes last.
void CBottomToolDlg::OnDestroy()
{
    KillScheduleTimer();
    // The slot is cleared only if it still holds this bar, so the entry of another bar stored
    // there since is kept.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_BOTTOM_TOOL) == this)
        context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    CDialog::OnDestroy();
}

// Loads the two resource menus and swaps their texts for translated ones, then builds the alarm
// menu in code. It must run before ApplyUserRights and SetTaskMenuCheck can have any effect on
// these menus.
void CBottomToolDlg::LoadMenus()
{
    m_TaskMenu.LoadMenu(IDR_MENU_MONITOR);
    if (CMenu* popup = m_TaskMenu.GetSubMenu(0)) {
        const std::pair<UINT, const wchar_t*> items[] = {{ID_MONITOR_TASK, L"Task"}, {ID_MONITOR_PLAN, L"Plan"},
                                                         {ID_MONITOR_PAUSE, L"Pause"}, {ID_MONITOR_IN, L"CImport"},
                                                         {ID_MONITOR_OUT, L"CExport"}};
        // The command is given twice, once to find the item and once as its new id, so that only
        // the text changes.
        for (const auto& [command, text] : items)
            popup->ModifyMenu(command, MF_BYCOMMAND | MF_STRING, command, LangText(text));
    }

    m_SystemMenu.LoadMenu(IDR_MENU_OTHERS);
    if (CMenu* popup = m_SystemMenu.GetSubMenu(0)) {
        // Here the captions from the resource serve as the language keys, so editing a caption in
        // the resource also changes which translation is looked up.
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            CString caption;
            popup->GetMenuString(i, caption, MF_BYPOSITION);
            if (CMenu* sub = popup->GetSubMenu(i)) {
                for (int j = 0; j < sub->GetMenuItemCount(); ++j) {
                    CString text;
                    sub->GetMenuString(j, text, MF_BYPOSITION);
                    sub->ModifyMenu(j, MF_BYPOSITION | MF_STRING, sub->GetMenuItemID(j), LangText(text));
                }
                // The submenu's own handle is passed back, so the item still opens it after its
                // caption is replaced.
                popup->ModifyMenu(i, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(sub->GetSafeHmenu().Value()),
                                  LangText(caption));
            } else {
                popup->ModifyMenu(i, MF_BYPOSITION | MF_STRING, popup->GetMenuItemID(i), LangText(caption));
            }
        }
        IBottomToolApp* app = BottomToolApp();
        // Greyed both when the board is off and when there is no application role to ask.
        popup->EnableMenuItem(ID_OTHERS_BOARD_OUT, MF_BYCOMMAND | (app && app->IsBoardOn() ? MF_ENABLED : MF_GRAYED));
    }

    // A menu of alarm items that nothing shows; its handlers switch alarm
    // tasks and plans by the item's data when items are appended after it.
    m_AlarmMenu.CreateMenu();
    CMenu alarm;
    alarm.CreatePopupMenu();
    alarm.AppendMenu(MF_STRING, ID_ALARM_TASK, LangText(L"AlarmTask"));
    alarm.AppendMenu(MF_STRING, ID_ALARM_PLAN, LangText(L"AlarmPlan"));
    alarm.AppendMenu(MF_STRING, ID_ALARM_GLOBAL, LangText(L"AlarmGlobal"));
    alarm.AppendMenu(MF_STRING, ID_ALARM_RELATE, LangText(L"AlarmRelate"));
    alarm.AppendMenu(MF_STRING, ID_ALARM_STOP_ALL, LangText(L"AlarmStopAll"));
    // The five commands take positions 0 to 4 and this separator position 5. SetTaskMenuCheck
    // counts on appended items starting at 6, so adding a fixed item here means changing that
    // number.
    alarm.AppendMenu(MF_SEPARATOR);
    // Detach hands the popup to m_AlarmMenu; otherwise the local object would destroy it at the
    // end of this method.
    m_AlarmMenu.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(alarm.Detach().Value()), L"&ALARM");
}

// Creates each button of kTableButtons and gives it four pictures cut from files held in the skin
// cache. They are created visible; OnInitDialog hides them afterwards.
void CBottomToolDlg::CreateTableButtons()
{
    CClientDC dc(this);
    SkinImageCache& cache = SkinImageCache::Instance();
    for (int row = 0; row < kTableButtonCount; ++row) {
        const tagTableButton& source = kTableButtons[row];
        CxSkinButton& button = m_TableButtons[row];
        button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, source.place, this, source.command);
        // Starts as four null handles, one for each state, in the order StatePicture uses.
        std::array<HBITMAP, 4> states{};
        for (int state = 0; state < 4; ++state)
            states[state] = CutBitmapRect(&dc, cache.Find(StatePicture(source.family, state)), source.cut);
        button.SetSkin(states[0], states[1], states[2], states[3]);
        // The cut bitmaps are this method's to free, unlike the cached pictures they were cut
        // from; a state without a bitmap is skipped.
        for (HBITMAP state : states)
            if (state)
                ::DeleteObject(state);
        button.m_clrCaption = 0xFFFFFF;
        if (source.tip)
            button.SetToolTipText(LangText(source.tip));
    }
}

// This only switches buttons off; calling it again with a higher limit does not bring one back.
void CBottomToolDlg::DisableSplitsAboveMaxScreen()
{
    IBottomToolApp* app = BottomToolApp();
    // Without the application role the limit is 100, above the 64 windows of the largest split
    // button.
    const int maxScreen = app ? app->GetMaxScreenCount() : 100;
    for (std::size_t i = 0; i < kBarSplitCounts.size(); ++i) {
        // The extra 1 steps over "FromOne", which has no window count of its own: i = 0 gives slot
        // 7, the button "One".
        CxSkinButton& button = m_SkinButtons[kFirstSplitRow + 1 + i];
        if (button.GetSafeHwnd() && !IsBarSplitEnabled(kBarSplitCounts[i], maxScreen))
            button.EnableWindow(FALSE);
    }
}

// Hiding covers both button arrays. Showing leaves out the two light buttons, so a call with true
// never makes them visible.
void CBottomToolDlg::ShowBarButtons(bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    for (CxSkinButton& button : m_SkinButtons)
        if (button.GetSafeHwnd())
            button.ShowWindow(command);
    for (CxSkinButton& button : m_TableButtons)
        if (button.GetSafeHwnd() && (!show || (button.GetDlgCtrlID() != IDC_BAR_LIGHT_ON &&
                                               button.GetDlgCtrlID() != IDC_BAR_LIGHT_OFF)))
            button.ShowWindow(command);
}

// Any non-zero value means full screen. The flag is set before the repaint is asked for, so
// painting finds the new mode.
void CBottomToolDlg::SetFullScreen(int on)
{
    m_bFullScreen = on;
    ShowBarButtons(on != 0);
    Invalidate(FALSE);
}

// Applies one set of rights to the bar's buttons and menus, then has the panel and the windows
// already created do the same for themselves. It must be called again whenever the user's rights
// change, as nothing here watches them.
void CBottomToolDlg::ApplyUserRights()
{
    IBottomToolApp* app = BottomToolApp();
    // Starts as all zeros, which is what the rules see when no application or no rights block is
    // there. The block must hold at least kRightsBytes bytes, as that many are copied.
    BYTE rights[kRightsBytes] = {};
    if (app && app->GetUserRights())
        std::copy_n(app->GetUserRights(), kRightsBytes, rights);
    const bool all = app && app->HasAllRights();
    CMenu* task = m_TaskMenu.GetSubMenu(0);
    CMenu* system = m_SystemMenu.GetSubMenu(0);
    // One control id may name a button, a menu item or both. Each place is tried, and one that
    // lacks the id is passed over.
    for (const tagBarRight& right : kBarRights) {
        const bool enabled = IsBarControlEnabled(right, rights, all);
        if (CWnd* button = GetDlgItem(static_cast<int>(right.control)))
            button->EnableWindow(enabled ? TRUE : FALSE);
        for (CMenu* menu : {task, system})
            if (menu)
                menu->EnableMenuItem(right.control, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    if (m_pPanel)
        m_pPanel->ApplyUserRights();
    // The cast of a window not yet created gives null, so it is skipped here and gets nothing from
    // this call.
    if (auto* playback = dynamic_cast<IPlaybackWindowRole*>(m_pPlayback.get()))
        playback->EnablePageButtons();
    if (auto* alarm = dynamic_cast<IAlarmCentreRole*>(m_pAlarm.get()))
        alarm->UpdateMenuState();
    // The configuration module's user-rights block: seven switches whose
    // meaning belongs to the module; the values are the fixed ones it is given.
    int block[7] = {1, 1, 0, 1, 1, 1, 1};
    CCommonData* context = CCommonData::PeekInstance();
    Kavo_Config_SetUserRight(context ? context->m_configHandle : 0, block);
}

// Sets the mark on each split button in turn, so the previous one is cleared in the same pass. An
// index that matches no button, such as -1, leaves them all unmarked.
void CBottomToolDlg::MarkSplitButton(int windowCount)
{
    const int marked = MarkedSplitIndex(windowCount);
    for (std::size_t i = 0; i < kBarSplitCounts.size(); ++i) {
        CxSkinButton& button = m_SkinButtons[kFirstSplitRow + 1 + i];
        if (!button.GetSafeHwnd())
            continue;
        button.m_bChecked = static_cast<int>(i) == marked ? TRUE : FALSE;
        button.Invalidate(FALSE);
    }
}

// Translates a bar command into the panel's by row: "One" is row 7, and 7 - 6 = 1 picks
// IDC_SPLIT_1. A command within the mapped range but without a row sends nothing. SendMessage
// returns only after the panel has handled the command.
void CBottomToolDlg::OnSplitButton(UINT nID)
{
    for (int row = kFirstSplitRow; row < kBarSkinButtonCount; ++row)
        if (kBarSkinButtons[row].command == nID && m_pPanel)
            m_pPanel->SendMessage(WM_COMMAND, kSplitCommands[row - kFirstSplitRow]);
}

void CBottomToolDlg::OnCloseAllButton()
{
    if (m_pPanel)
        m_pPanel->SendMessage(WM_COMMAND, IDC_MANAGE_CLOSE_ALL);
}

void CBottomToolDlg::SetZoomButtonPressed(bool pressed)
{
    for (CxSkinButton& button : m_TableButtons)
        if (button.GetSafeHwnd() && static_cast<UINT>(button.GetDlgCtrlID()) == IDC_BAR_MULTI) {
            // The mark alone does not redraw the button, hence the Invalidate after it.
            button.m_bChecked = pressed;
            button.Invalidate(FALSE);
        }
}

// Leaves the button's own mark alone; SetZoomButtonPressed sets it to match the panel's mode.
void CBottomToolDlg::OnMultiButton()
{
    if (m_pPanel)
        m_pPanel->SendMessage(WM_COMMAND, IDC_MANAGE_ZOOM_MODE);
}

void CBottomToolDlg::OnStateButton()
{
    if (m_pPanel)
        m_pPanel->SendMessage(WM_COMMAND, IDC_MANAGE_DEV_STATE);
}

void CBottomToolDlg::OnTvWallButton()
{
    if (m_pPanel)
        m_pPanel->SendMessage(WM_COMMAND, IDC_MANAGE_TV_WALL);
}

// Only a check of 1 ticks the item; any other value clears it. Nothing happens before LoadMenus
// has built the menu.
void CBottomToolDlg::SetTaskMenuCheck(int id, int check)
{
    CMenu* popup = m_AlarmMenu.GetSubMenu(0);
    if (!popup)
        return;
    // Positions 0 to 5 are the fixed commands and the separator, so only appended items are looked
    // at.
    for (int i = popup->GetMenuItemCount() - 1; i >= 6; --i)
        if (AlarmItemId(popup->GetMenuItemID(i)) == id)
            popup->CheckMenuItem(i, MF_BYPOSITION | (check == 1 ? MF_CHECKED : MF_UNCHECKED));
}

// Both ranges hold 101 commands, and ids start at 0 in each: 20010 gives 0, 20110 gives 100, 20215
// gives 5, and 20150 lies in the gap and gives -1. A plan and a task can therefore share an id,
// and only the command tells them apart.
int CBottomToolDlg::AlarmItemId(UINT command)
{
    if (command >= kAlarmPlanItemFirst && command <= kAlarmPlanItemLast)
        return static_cast<int>(command - kAlarmPlanItemFirst);
    if (command >= kAlarmTaskItemFirst && command <= kAlarmTaskItemLast)
        return static_cast<int>(command - kAlarmTaskItemFirst);
    return -1;
}

void CBottomToolDlg::OnAlarmMenuItem(UINT nID)
{
    CMenu* popup = m_AlarmMenu.GetSubMenu(0);
    const int id = AlarmItemId(nID);
    if (!popup || id < 0)
        return;
    // The item's present tick decides the request: ticked asks for off, unticked for on. The tick
    // itself is not changed here; that is left to SetTaskMenuCheck.
    const bool on = (popup->GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED) == 0;
    // The id is below the end of the plan range or in the task range by now, so one comparison
    // picks the editor. An editor not yet created is null and the request is dropped.
    CWnd* editor = nID <= kAlarmPlanItemLast ? m_pAlarmPlan.get() : m_pConfigAlarm.get();
    if (auto* alarmSwitch = dynamic_cast<IAlarmSwitchRole*>(editor))
        alarmSwitch->SwitchAlarmItem(id, on);
}

// The text is a language key, translated here, so callers must not pass text that is already
// translated.
void CBottomToolDlg::Prompt(LPCTSTR text, UINT icon)
{
    MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | icon);
}
