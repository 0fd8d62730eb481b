/*
 * Switches the dialog between the controls of an alarm kind and those of the TV wall, and runs the
 * wall page. LoadTvWallPage takes the walls from the live view's list source into m_tvWnd, fills
 * the combo from that window's map, hands over the stored screen links when asked, and shows the
 * first wall. Picking a wall or a split goes on to m_tvWnd. Two combo indices are kept, the wall
 * requested and the wall confirmed, so that a choice can be taken back.
 */
#include "alarm/engine/GlobalAlarmDlg.h"

#include "alarm/engine/AlarmDialogPrompts.h"
#include "core/context/CommonData.h"
#include "platform/win/CodePage.h"
#include "res/resource.h"
#include "tvwall/ScreenSplitButton.h"

// The TV-wall page: the walls of the live view's list in a combo, the chosen
// wall's picture with its screen buttons, and the six split buttons.

namespace {

// The controls of an alarm kind's page; the TV-wall page hides them.
constexpr UINT kKindControls[] = {
    IDC_GLOBAL_SOUND,        IDC_GLOBAL_SOUND_FILE,    IDC_GLOBAL_BROWSE,         IDC_GLOBAL_SOUND_TIME,
    IDC_GLOBAL_VIDEO,        IDC_GLOBAL_VIDEO_TIME,    IDC_GLOBAL_ASSIST,         IDC_GLOBAL_ASSIST_TIME,
    IDC_GLOBAL_ASSIST_SECONDS, IDC_GLOBAL_RELATE,      IDC_GLOBAL_VIDEO_SECONDS,  IDC_GLOBAL_SOUND_SECONDS,
    IDC_GLOBAL_OUTPUT,       IDC_GLOBAL_RECORD,        IDC_GLOBAL_RECORD_GROUP,   IDC_GLOBAL_RECORD_START,
    IDC_GLOBAL_RECORD_MINUTES, IDC_GLOBAL_RECORD_UNIT};
// The labels are walked as one id range, so every control whose id lies between these two is shown
// and hidden with them.
constexpr UINT kFirstKindLabel = IDC_GLOBAL_SOUND_GROUP;
constexpr UINT kLastKindLabel = IDC_GLOBAL_OUT_START;
constexpr UINT kTvWallControls[] = {IDC_GLOBAL_TVWALL, IDC_GLOBAL_TVWALL_LABEL, IDC_GLOBAL_SPLIT_GROUP};

constexpr int kComboOffsetX = 60;
constexpr int kComboRise = 4;
constexpr int kCellTop = 85;
constexpr int kCellHeight = 320;
// The split pictures' own size: shrunk by a pixel, a split loses its
// middle lines (four windows drew as one).
constexpr int kSplitWidth = 31;
constexpr int kSplitHeight = 27;
// Button i starts at i * 70 pixels, which leaves 39 free pixels after each 31-pixel picture.
constexpr int kSplitStep = 70;
constexpr int kSplitRise = 5;

// Window count by button index. OnSplitCommand and SetSplitButtons both index it, so its order has
// to match the buttons' command ids.
constexpr int kSplitCounts[] = {1, 4, 9, 16, 25, 36, 64, 100};

constexpr int kListViewerGlobalAlarm = 2;

// Null when there is no context yet, or when the window in that slot is missing or does not offer
// the list interface.
ITvWallListSource* TvWallList()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<ITvWallListSource*>(context->GetWindow(SLOT_MANAGE)) : nullptr;
}

} // namespace

// Showing the kind page only toggles visibility. Showing the wall page also lays it out, using the
// hidden kind controls as anchors, since a hidden window keeps its rectangle.
void CGlobalAlarmDlg::ShowPageControls(bool show)
{
    const int kindState = show ? SW_SHOW : SW_HIDE;
    const int wallState = show ? SW_HIDE : SW_SHOW;
    for (UINT id : kKindControls)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(kindState);
    for (UINT id = kFirstKindLabel; id <= kLastKindLabel; ++id)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(kindState);
    for (UINT id : kTvWallControls)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(wallState);
    if (m_tvWnd.GetSafeHwnd())
        m_tvWnd.ShowWindow(wallState);
    for (int i = 0; i < kScreenSplitButtonCount; ++i)
        if (m_splitButtons[static_cast<size_t>(i)].GetSafeHwnd())
            m_splitButtons[static_cast<size_t>(i)].ShowWindow(wallState);
    if (show)
        return;
    // Client coordinates of a control, or an empty rectangle when it does not exist.
    auto rectOf = [this](UINT id) {
        CRect rect;
        if (CWnd* control = GetDlgItem(id)) {
            control->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect;
    };
    const CRect sound = rectOf(IDC_GLOBAL_SOUND_GROUP);
    const CRect output = rectOf(IDC_GLOBAL_OUT_GROUP);
    const CRect startLabel = rectOf(IDC_GLOBAL_OUT_START);
    if (CWnd* label = GetDlgItem(IDC_GLOBAL_TVWALL_LABEL)) {
        const CRect own = rectOf(IDC_GLOBAL_TVWALL_LABEL);
        label->MoveWindow(sound.left, sound.top, own.Width(), own.Height());
    }
    // The combo keeps its height and reaches to the right edge of the sound group: a group from 20
    // to 420 gives a combo starting at 80 and 340 wide.
    const CRect combo = rectOf(IDC_GLOBAL_TVWALL);
    m_comboTvWall.MoveWindow(sound.left + kComboOffsetX, sound.top - kComboRise,
                             sound.right - (sound.left + kComboOffsetX), combo.Height());
    if (CWnd* group = GetDlgItem(IDC_GLOBAL_SPLIT_GROUP))
        group->MoveWindow(&output);
    if (m_tvWnd.GetSafeHwnd()) {
        m_tvWnd.MoveWindow(output.left, kCellTop, output.Width(), kCellHeight);
        // After the move, so that the screens are laid out in the new size.
        m_tvWnd.LayoutScreens();
    }
    for (int i = 0; i < kScreenSplitButtonCount; ++i)
        if (m_splitButtons[static_cast<size_t>(i)].GetSafeHwnd())
            m_splitButtons[static_cast<size_t>(i)].MoveWindow(startLabel.left + i * kSplitStep,
                                                              startLabel.top - kSplitRise, kSplitWidth, kSplitHeight);
}

// Without a list source the map already held by m_tvWnd is used again. The combo is always rebuilt
// from that map, so each of its entries is a wall the window knows.
void CGlobalAlarmDlg::FillTvWallCombo()
{
    if (ITvWallListSource* source = TvWallList()) {
        source->SetTvWallListViewer(kListViewerGlobalAlarm);
        if (m_tvWnd.GetSafeHwnd()) {
            TvWallMap walls;
            CStringA serverUrl;
            CStringA serverUrl2;
            source->GetTvWallList(walls, serverUrl, serverUrl2);
            m_tvWnd.SetScreenMap(walls, serverUrl, serverUrl2);
        }
    }
    m_comboTvWall.ResetContent();
    for (const auto& [wallKey, wall] : m_tvWnd.GetScreenMap()) {
        const int index = m_comboTvWall.AddString(CString(kavo::ToWide(wall.title).c_str()));
        // The wall key travels with its entry, because the combo index says nothing about the key.
        m_comboTvWall.SetItemData(index, static_cast<DWORD_PTR>(wallKey));
    }
    m_nCommittedChoice = -1;
    m_nCurrentChoice = -1;
}

// With no walls both indices stay at -1. RefreshTvWalls passes false, so the stored links are not
// written over those m_tvWnd holds.
void CGlobalAlarmDlg::LoadTvWallPage(bool handScreens)
{
    FillTvWallCombo();
    if (m_comboTvWall.GetCount() == 0)
        return;
    if (handScreens)
        if (const tagAlarmGlobal* setting = FindGlobalSetting(m_settings, kGlobalTvWallKind))
            m_tvWnd.SetScreenLinks(setting->screens);
    // SetCurSel sends no selection message, so the wall is shown by an explicit call, and the
    // first wall counts as confirmed at once.
    m_comboTvWall.SetCurSel(0);
    SelectTvWall(static_cast<int>(m_comboTvWall.GetItemData(0)));
    m_nCommittedChoice = 0;
    m_nCurrentChoice = 0;
}

void CGlobalAlarmDlg::RefreshTvWalls()
{
    // On a kind's page nothing is refreshed, as ShowPageControls(false) would bring up the wall
    // controls over it.
    if (m_nKind != kGlobalTvWallKind)
        return;
    LoadTvWallPage(false);
    ShowPageControls(false);
}

void CGlobalAlarmDlg::SelectTvWall(int wallKey)
{
    if (!m_tvWnd.HasWall(wallKey)) {
        WarnUser(*this, L"The TvWall is not exists!");
        return;
    }
    m_tvWnd.ShowTvWall(wallKey);
    // Zero matches no split count, so the buttons stay disabled until a real count is set.
    SetSplitButtons(0);
}

// Moves only the requested index. With wall 0 confirmed and wall 2 picked, ConfirmRequestedWall
// makes both 2, while RestoreConfirmedWall sets the combo and the request back to 0.
void CGlobalAlarmDlg::OnTvWallChanged()
{
    const int index = m_comboTvWall.GetCurSel();
    if (index < 0)
        return;
    SelectTvWall(static_cast<int>(m_comboTvWall.GetItemData(index)));
    m_nCurrentChoice = index;
}

void CGlobalAlarmDlg::RestoreConfirmedWall()
{
    m_comboTvWall.SetCurSel(m_nCommittedChoice);
    m_nCurrentChoice = m_nCommittedChoice;
}

void CGlobalAlarmDlg::ConfirmRequestedWall()
{
    m_nCommittedChoice = m_nCurrentChoice;
}

// Presses the button of the given count and enables them all: 16 is at index 3, so button 3 is
// pressed. A count outside the table releases and disables all of them.
void CGlobalAlarmDlg::SetSplitButtons(int windows)
{
    int marked = -1;
    for (int i = 0; i < static_cast<int>(std::size(kSplitCounts)); ++i)
        if (kSplitCounts[i] == windows)
            marked = i;
    for (int i = 0; i < kScreenSplitButtonCount; ++i) {
        CxSkinButton& button = m_splitButtons[static_cast<size_t>(i)];
        if (!button.GetSafeHwnd())
            continue;
        button.m_bPressed = i == marked ? 1 : 0;
        button.EnableWindow(marked >= 0 ? TRUE : FALSE);
        button.Invalidate();
    }
}

void CGlobalAlarmDlg::OnSplitCommand(UINT nID)
{
    // The command ids run on from the first table entry, so first id + 2 gives index 2 and a split
    // of 9.
    const int index = static_cast<int>(nID) - static_cast<int>(ScreenSplitButtonTable[0].id);
    if (index < 0 || index >= kScreenSplitButtonCount)
        return;
    const int windows = kSplitCounts[index];
    SetSplitButtons(windows);
    m_tvWnd.SetCurrentScreenSplit(windows);
}
