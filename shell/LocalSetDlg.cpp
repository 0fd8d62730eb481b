/*
 * Runs the local-settings dialog: it lays out the tab pages from the table behind LocalSetRows,
 * moves values between controls and members, and handles the choice of folders and colours.
 * CreateRowLabels must run before ShowPage, which walks the same table and finds each label by
 * counting. Open places the window first and the bottom buttons last. Folders travel through
 * m_Entries and UpdateData; colours live in two members whose brushes RemakeBrushes has to rebuild
 * after a change.
 */
#include "shell/LocalSetDlg.h"

#include "shell/LocalSetHost.h"
#include "shell/LocalSetPages.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dc.h"
#include "platform/win/Edit.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>

// The range entries need the four default ids and the four browse ids to lie between the ends
// named here. Their handlers tell the buttons apart by id and ignore any other id in the range.
BEGIN_MESSAGE_MAP(CLocalSetDlg, CDialog)
    ON_BN_CLICKED(IDC_LOCALSET_SAVE, &CLocalSetDlg::OnSave)
    ON_BN_CLICKED(IDC_LOCALSET_CANCEL, &CLocalSetDlg::OnCancel)
    ON_BN_CLICKED(IDC_LOCALSET_RETURN, &CLocalSetDlg::OnReturn)
    ON_COMMAND_RANGE(IDC_LOCALSET_RECORD_DEFAULT, IDC_LOCALSET_DOWNLOAD_DEFAULT, &CLocalSetDlg::OnDefaultFolder)
    ON_COMMAND_RANGE(IDC_LOCALSET_PIC_BROWSE, IDC_LOCALSET_DOWNLOAD_BROWSE, &CLocalSetDlg::OnBrowse)
    ON_BN_CLICKED(IDC_LOCALSET_OSD_BACK, &CLocalSetDlg::OnOsdBkColor)
    ON_BN_CLICKED(IDC_LOCALSET_OSD_TEXT, &CLocalSetDlg::OnOsdTextColor)
    ON_NOTIFY(TCN_SELCHANGE, IDC_LOCALSET_TAB, &CLocalSetDlg::OnTabSelChange)
    ON_WM_CLOSE()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {

// Ids of the row labels the dialog makes from the page table.
constexpr int kFirstLabelId = 52000;
// Tab item size.
constexpr SIZE kTabItem{86, 39};

// Every control that belongs to a page, the serial ones included (never shown).
const int kSerialControls[] = {IDC_LOCALSET_COMM, IDC_LOCALSET_BAUD, IDC_LOCALSET_PARITY, IDC_LOCALSET_BYTE_SIZE,
                               IDC_LOCALSET_STOP_BITS};

// A name set over its control rises this far above the row's inputs.
constexpr int kOverLift = 6;
// Room of a drop-down list beside its text: the arrow and the frame.
const int kComboArrowRoom = GetSystemMetrics(SM_CXVSCROLL) + 12;

// The four monitor lists widen to their longest entry ("NotConfig" in any language).
bool IsMonitorCombo(int id)
{
    return id == IDC_LOCALSET_MANAGE_PAGE || id == IDC_LOCALSET_PLAYBACK_PAGE || id == IDC_LOCALSET_PIC_PAGE ||
           id == IDC_LOCALSET_ALARM_PAGE;
}

// Measures with the font selected in dc, so the caller selects the dialog's font first, as
// ShowPage does. An empty list gives 0.
int WidestEntry(CComboBox& combo, CDC& dc)
{
    int widest = 0;
    CString entry;
    for (int i = 0; i < combo.GetCount(); ++i) {
        combo.GetLBText(i, entry);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(entry).cx));
    }
    return widest;
}

} // namespace

// The host is kept by reference and must outlive the dialog. No window exists yet, so
// RemakeBrushes only makes the brushes and skips its repainting part.
CLocalSetDlg::CLocalSetDlg(ILocalSetHost& host) : CDialog(IDD, nullptr), m_host(host)
{
    RemakeBrushes();
}

CLocalSetDlg::~CLocalSetDlg() = default;

// Runs in both directions: UpdateData(FALSE) fills the controls from the members and
// UpdateData(TRUE) reads them back. The first run, started by CDialog::OnInitDialog, also attaches
// the control members, which are unusable before it.
void CLocalSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOCALSET_TAB, m_Tab);
    DDX_Control(pDX, IDC_LOCALSET_START_SCREEN, m_StartScreen);
    DDX_Control(pDX, IDC_LOCALSET_TRANSFER, m_Transfer);
    DDX_Control(pDX, IDC_LOCALSET_AUTO_TASK, m_AutoTask);
    DDX_Control(pDX, IDC_LOCALSET_MANAGE_PAGE, m_ManagePage);
    DDX_Control(pDX, IDC_LOCALSET_PLAYBACK_PAGE, m_PlaybackPage);
    DDX_Control(pDX, IDC_LOCALSET_PIC_PAGE, m_PicPage);
    DDX_Control(pDX, IDC_LOCALSET_ALARM_PAGE, m_AlarmCPage);
    DDX_Control(pDX, IDC_LOCALSET_LANGUAGE, m_Language);
    DDX_Control(pDX, IDC_LOCALSET_COMM, m_Comm);
    DDX_Control(pDX, IDC_LOCALSET_BAUD, m_Baud);
    DDX_Control(pDX, IDC_LOCALSET_PARITY, m_Parity);
    DDX_Control(pDX, IDC_LOCALSET_BYTE_SIZE, m_ByteSize);
    DDX_Control(pDX, IDC_LOCALSET_STOP_BITS, m_StopBits);
    DDX_Text(pDX, IDC_LOCALSET_RECORD_PATH, m_Entries.recordPath);
    DDX_Text(pDX, IDC_LOCALSET_PIC_PATH, m_Entries.picturePath);
    DDX_Text(pDX, IDC_LOCALSET_TALK_PATH, m_Entries.talkPath);
    DDX_Text(pDX, IDC_LOCALSET_DOWNLOAD_PATH, m_Entries.downloadPath);
    DDX_Text(pDX, IDC_LOCALSET_RECORD_MINUTES, m_Entries.recordMinutes);
    DDX_Text(pDX, IDC_LOCALSET_LOG_COUNT, m_Entries.logCount);
    DDX_Text(pDX, IDC_LOCALSET_TREE_LEVEL, m_Entries.treeLevel);
    DDX_Text(pDX, IDC_LOCALSET_PLAYBACK_MIN, m_Entries.playbackMinutes);
    DDX_Text(pDX, IDC_LOCALSET_TIME_INTERVAL, m_Entries.timeInterval);
    DDX_Text(pDX, IDC_LOCALSET_TIME_BOUND, m_Entries.timeBound);
    DDX_Check(pDX, IDC_LOCALSET_DEV_NAME, m_bShowDevName);
    DDX_Check(pDX, IDC_LOCALSET_FULL_SCREEN, m_bFullScreen);
    DDX_Check(pDX, IDC_LOCALSET_ONLY_READ, m_bOnlyRead);
    DDX_Check(pDX, IDC_LOCALSET_MAP_FULL, m_bMapFull);
    DDX_Check(pDX, IDC_LOCALSET_TALK_RECORD, m_bTalkRecord);
    DDX_Check(pDX, IDC_LOCALSET_WND_TOOLBAR, m_bWndToolbar);
    // The boxes are reached by adding to the first id, so the five ids must stay consecutive and
    // in the order of m_bLamps.
    for (int i = 0; i < 5; ++i)
        DDX_Check(pDX, IDC_LOCALSET_LAMP_RECORD + i, m_bLamps[i]);
    // A folder longer than its box shows its beginning, where it is told
    // apart from the others, as a text put into an edit on Windows does.
    if (!pDX->m_bSaveAndValidate)
        for (int id : {IDC_LOCALSET_RECORD_PATH, IDC_LOCALSET_PIC_PATH, IDC_LOCALSET_TALK_PATH,
                       IDC_LOCALSET_DOWNLOAD_PATH})
            if (CWnd* edit = GetDlgItem(id))
                edit->SendMessage(EM_SETSEL, 0, 0);
}

BOOL CLocalSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    // These labels get their words through LangText as they are made, so they need no part in the
    // translation pass above.
    CreateRowLabels();
    // Push buttons paint their own face whatever brush the dialog names, so
    // the two colour buttons are drawn here to show their colours.
    for (int id : {IDC_LOCALSET_OSD_BACK, IDC_LOCALSET_OSD_TEXT})
        if (CWnd* button = GetDlgItem(id))
            button->ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    for (int i = 0; i < kLocalSetPageCount; ++i)
        m_Tab.InsertItem(i, LangText(kLocalSetTabs[i]));
    m_Tab.SetItemSize(CSize(kTabItem.cx, kTabItem.cy));
    // SetCurSel sends no TCN_SELCHANGE, so this does not run OnTabSelChange.
    m_Tab.SetCurSel(0);
    LoadSettings();
    return TRUE;
}

BOOL CLocalSetDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallowed here because the dialog manager would turn Escape into Cancel and Enter into a
    // press of the default button, even while the user is typing in an edit.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// The window is modeless: it is created when it has no handle and reused otherwise. LoadSettings
// is therefore called at each opening and not only from OnInitDialog, which runs once per created
// window.
void CLocalSetDlg::Open(CWnd* over)
{
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    if (!GetSafeHwnd() && !Create(IDD, nullptr))
        return;
    LoadSettings();
    CRect area(0, 0, kWidth, kHeight);
    if (over && over->GetSafeHwnd())
        over->GetWindowRect(&area);
    // Centred over the given window: with a left edge of 100 and a width of 1000, x is 100 + (1000
    // - 508) / 2 = 346. Without such a window the area equals the dialog's own size, and the
    // result is 0, 0.
    const CPoint at(area.left + (area.Width() - kWidth) / 2, area.top + (area.Height() - kHeight) / 2);
    // Placed before it is shown: a window manager takes a new window on where
    // it stands then, and may lose a move asked while it does so. Placed again
    // once shown, when its frame is known: the 508 x 370 include it.
    SetWindowPos(&CWnd::wndTop, at.x, at.y, kWidth, kHeight, SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    SetWindowPos(&CWnd::wndTop, at.x, at.y, kWidth, kHeight, 0);
    // Left to the end because it measures the client area, which is settled only after the second
    // placement.
    PlaceButtons();
}

void CLocalSetDlg::PlaceButtons()
{
    // Save, Cancel and Return stay at the bottom right, whatever the pages hold;
    // the tabs span the window inside its frame.
    CRect client;
    GetClientRect(&client);
    if (m_Tab.GetSafeHwnd()) {
        CRect tab;
        m_Tab.GetWindowRect(&tab);
        // GetWindowRect gives screen coordinates, while SetWindowPos wants a child's place in its
        // parent's client area.
        ScreenToClient(&tab);
        m_Tab.SetWindowPos(nullptr, tab.left, tab.top, client.Width() - tab.left, tab.Height(), SWP_NOZORDER);
    }
    // Each button at least kButtonWidth, wider when its words need it.
    const int ids[] = {IDC_LOCALSET_SAVE, IDC_LOCALSET_CANCEL, IDC_LOCALSET_RETURN};
    int widths[3] = {kButtonWidth, kButtonWidth, kButtonWidth};
    CClientDC dc(this);
    // A new device context starts with the system font, which would give widths that do not match
    // the words on the buttons.
    CFont* oldFont = dc.SelectObject(GetFont());
    for (int i = 0; i < 3; ++i)
        if (CWnd* button = GetDlgItem(ids[i])) {
            CString text;
            button->GetWindowText(text);
            widths[i] = std::max(kButtonWidth, static_cast<int>(dc.GetTextExtent(text).cx) + 2 * kButtonPadding);
        }
    dc.SelectObject(oldFont);
    // Steps back over all three widths and gaps, then places from left to right. With widths of
    // 80, x starts 270 before the right edge, and the last button ends 10 before it.
    int x = client.right;
    for (int width : widths)
        x -= width + 10;
    for (int i = 0; i < 3; ++i) {
        if (CWnd* button = GetDlgItem(ids[i]))
            button->SetWindowPos(nullptr, x, client.bottom - kButtonHeight - 10, widths[i], kButtonHeight,
                                 SWP_NOZORDER | SWP_SHOWWINDOW);
        x += widths[i] + 10;
    }
}

// Makes one label for each row name and each item that is text without an id, in table order.
// ShowPage counts through them by the same two conditions, so a change to either walk must be made
// in both.
void CLocalSetDlg::CreateRowLabels()
{
    int next = kFirstLabelId;
    auto make = [this, &next](LPCTSTR text, DWORD style = 0) {
        auto label = std::make_unique<CStatic>();
        // Without WS_VISIBLE the label starts hidden; the 10 x 10 box is a placeholder until
        // ShowPage sizes it.
        label->Create(LangText(text), WS_CHILD | style, CRect(0, 0, 10, 10), this, next++);
        // A control made in code does not take over the dialog's font by itself.
        label->SetFont(GetFont(), FALSE);
        m_Labels.push_back(std::move(label));
    };
    for (const tagLocalSetRow& row : LocalSetRows()) {
        if (row.label)
            make(row.label);
        for (const tagLocalSetItem& item : row.items) {
            // A unit's words stand centred in the height of its edit.
            if (item.id == 0 && item.text)
                make(item.text, item.unit ? SS_CENTERIMAGE : 0);
        }
    }
}

// Hides the controls and labels of all pages, then places those of the given page from the top
// down. The second walk still covers the rows of other pages, because the labels are numbered
// through the whole table.
void CLocalSetDlg::ShowPage(int page)
{
    for (const tagLocalSetRow& row : LocalSetRows()) {
        for (const tagLocalSetItem& item : row.items) {
            if (CWnd* control = item.id ? GetDlgItem(item.id) : nullptr)
                control->ShowWindow(SW_HIDE);
        }
    }
    for (int id : kSerialControls) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    }
    for (const auto& label : m_Labels)
        label->ShowWindow(SW_HIDE);

    if (page == 5)
        SetDlgItemText(IDC_LOCALSET_VERSION, L"VLX_480_Client_V1.29.T.20130703");
    // Should there be no device context, the controls keep their present sizes instead of sizes
    // measured from their words.
    CDC* dc = GetDC();
    CFont* oldFont = dc ? dc->SelectObject(GetFont()) : nullptr;
    // Moves on for hidden rows too, to stay in step with m_Labels. The row index below counts
    // shown rows alone, so other pages take up no height.
    std::size_t label = 0;
    int rowIndex = 0;
    for (const tagLocalSetRow& row : LocalSetRows()) {
        const bool shown = row.page == page;
        const int pitch = LocalSetRowPitch(row.page);
        if (row.label) {
            if (shown)
                // A label longer than its column goes on in a second line,
                // inside its row's pitch.
                m_Labels[label]->SetWindowPos(nullptr, kLocalSetLabelX, kLocalSetLabelY + pitch * rowIndex, 135,
                                              pitch - 4, SWP_NOZORDER | SWP_SHOWWINDOW);
            ++label;
        }
        int x = kLocalSetInputX;
        int line = 0;
        // The name standing over the control that follows it, if any.
        CSize over(0, 0);
        // The control placed last: a unit label stands level with its text.
        CRect last;
        for (const tagLocalSetItem& item : row.items) {
            CWnd* control = nullptr;
            if (item.id)
                control = GetDlgItem(item.id);
            else if (item.text)
                control = m_Labels[label++].get();
            // Tested only after the label count has moved on; leaving earlier would give later
            // rows the wrong labels.
            if (!control || !shown)
                continue;
            CRect own;
            // Only the size is used, so it does not matter that the rectangle is in screen
            // coordinates.
            control->GetWindowRect(&own);
            int width = own.Width();
            int height = own.Height();
            if (item.id == 0 && dc) {
                const CSize text = dc->GetTextExtent(LangText(item.text));
                width = text.cx + 4;
                height = text.cy + 2;
            }
            // The list can only grow here, so a list widened at an earlier showing keeps its
            // width.
            if (dc && IsMonitorCombo(item.id))
                width = std::max(width, WidestEntry(*static_cast<CComboBox*>(control), *dc) + kComboArrowRoom);
            // Draws the unit close to its control: of the gap of 10 left by the item before, 2
            // remain.
            if (item.unit)
                x -= 8;
            const int top = kLocalSetInputY + pitch * rowIndex + line;
            if (item.id == 0 && !item.unit) {
                // A control's own name on a row of several stands over it,
                // so the row keeps its pitch in every language.
                control->SetWindowPos(nullptr, x, top - kOverLift, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
                // Remembered for the next control, while x stays where it is, so that the control
                // lands under its name.
                over = CSize(width, height);
                continue;
            }
            // A row wider than the window goes on under its first control
            // rather than past the edge.
            if (over.cy == 0 && x > kLocalSetInputX && x + width > kWidth - kLocalSetLabelX) {
                // Not done for a control with a name over it: the name already stands at the old x
                // and would be left behind.
                x = kLocalSetInputX;
                line += kLocalSetWrapPitch;
            }
            // Worked out again because the wrap above may have changed line since top was set.
            const int row = kLocalSetInputY + pitch * rowIndex + line;
            // Under a name the control starts where the name ends: a name 16 high, raised by 6,
            // puts it 10 below the row's usual height.
            int y = over.cy ? row - kOverLift + over.cy : row;
            if (item.unit && !last.IsRectEmpty()) {
                // The height is taken over as well, so that SS_CENTERIMAGE, set in
                // CreateRowLabels, centres the words level with the edit's text.
                y = last.top;
                height = last.Height();
            }
            control->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
            last = CRect(x, y, x + width, y + height);
            // The wider of the control and its name counts, or the next item would run into a long
            // name.
            x += std::max(width, static_cast<int>(over.cx)) + 10;
            over = CSize(0, 0);
        }
        if (shown)
            ++rowIndex;
    }
    if (dc) {
        // The dialog's font must not stay selected in a device context that is given back.
        dc->SelectObject(oldFont);
        ReleaseDC(dc);
    }
}

void CLocalSetDlg::OnTabSelChange(NMHDR*, LRESULT* pResult)
{
    ShowPage(m_Tab.GetCurSel());
    if (pResult)
        *pResult = 0;
}

HBRUSH CLocalSetDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The brush is only lent to Windows and stays the dialog's property; RemakeBrushes deletes it
    // when the colours change.
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_LOCALSET_OSD_BACK)
        return static_cast<HBRUSH>(m_brBack);
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_LOCALSET_OSD_TEXT)
        return static_cast<HBRUSH>(m_brText);
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CLocalSetDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Other owner-drawn controls go to the base class; the two colour buttons are painted straight
    // from the colour members, without the brushes.
    if (nIDCtl != IDC_LOCALSET_OSD_BACK && nIDCtl != IDC_LOCALSET_OSD_TEXT) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect face(lpDrawItemStruct->rcItem);
    dc->FillSolidRect(&face, nIDCtl == IDC_LOCALSET_OSD_BACK ? m_clrOsdBack : m_clrOsdText);
    dc->DrawEdge(&face, (lpDrawItemStruct->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        // Moved in by 3 pixels so that the focus frame lies on the colour and not on the raised or
        // sunken edge.
        face.DeflateRect(3, 3);
        dc->DrawFocusRect(&face);
    }
}

// Has to follow every change of m_clrOsdBack or m_clrOsdText, because a brush keeps the colour it
// was made with. The old brushes are deleted first so that the members are free to take new
// handles; in the constructor there is nothing to delete yet.
void CLocalSetDlg::RemakeBrushes()
{
    m_brBack.DeleteObject();
    m_brText.DeleteObject();
    m_brBack.CreateSolidBrush(m_clrOsdBack);
    m_brText.CreateSolidBrush(m_clrOsdText);
    if (GetSafeHwnd()) {
        CRect back;
        CRect text;
        if (CWnd* b = GetDlgItem(IDC_LOCALSET_OSD_BACK))
            b->GetWindowRect(&back);
        if (CWnd* t = GetDlgItem(IDC_LOCALSET_OSD_TEXT))
            t->GetWindowRect(&text);
        CRect both;
        // A button that is not found leaves its rectangle empty, and UnionRect ignores an empty
        // one.
        both.UnionRect(&back, &text);
        ScreenToClient(&both);
        InvalidateRect(&both);
        // The buttons are windows of their own, so they are told to repaint separately from the
        // dialog's area.
        for (int id : {IDC_LOCALSET_OSD_BACK, IDC_LOCALSET_OSD_TEXT}) {
            if (CWnd* button = GetDlgItem(id))
                button->Invalidate();
        }
    }
}

// Changes the colour in place and returns true, or leaves it alone and returns false when the
// picker is cancelled. The argument has to be one of the two colour members, since RemakeBrushes
// reads those and not the parameter.
bool CLocalSetDlg::PickColour(COLORREF& colour)
{
    CHOOSECOLOR choose;
    choose.hwndOwner = GetSafeHwnd();
    choose.rgbResult = colour;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColor(&choose))
        return false;
    // Pure black is the colour key of the video windows' text: kept just off it.
    colour = choose.rgbResult == 0 ? RGB(1, 1, 1) : choose.rgbResult;
    RemakeBrushes();
    return true;
}

void CLocalSetDlg::OnOsdBkColor()
{
    PickColour(m_clrOsdBack);
}

void CLocalSetDlg::OnOsdTextColor()
{
    PickColour(m_clrOsdText);
}

// Adds the default-folder words only when the folder is its default. The comparison is exact, so a
// difference in case or a trailing separator makes it another folder, shown as it stands.
CString CLocalSetDlg::FolderDisplay(const CString& folder, const CString& defaultFolder) const
{
    return folder == defaultFolder ? DefaultFolderDisplay(LangText(L"DefaulPath"), folder) : folder;
}

void CLocalSetDlg::OnDefaultFolder(UINT id)
{
    // The names below are joined on without a separator, so the folder must end in one: "C:\App\"
    // gives "C:\App\Record".
    const CString program = m_host.ProgramFolder();
    const CString label = LangText(L"DefaulPath");
    switch (id) {
    case IDC_LOCALSET_RECORD_DEFAULT:
        m_Entries.recordPath = DefaultFolderDisplay(label, program + L"Record");
        break;
    case IDC_LOCALSET_PIC_DEFAULT:
        m_Entries.picturePath = DefaultFolderDisplay(label, program + L"PIC");
        break;
    case IDC_LOCALSET_TALK_DEFAULT:
        m_Entries.talkPath = DefaultFolderDisplay(label, program + L"Talk");
        break;
    case IDC_LOCALSET_DOWNLOAD_DEFAULT:
        m_Entries.downloadPath = DefaultFolderDisplay(label, program + L"Download");
        break;
    default:
        return;
    }
    UpdateData(FALSE);
}

void CLocalSetDlg::OnBrowse(UINT id)
{
    // Reads in what the user has typed, or the UpdateData(FALSE) at the end would put the older
    // member values over it.
    UpdateData(TRUE);
    BROWSEINFO info{};
    info.hwndOwner = GetSafeHwnd();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    // Null means that the user closed the folder picker without a choice; the entries then keep
    // what was just read.
    if (!chosen)
        return;
    wchar_t path[MAX_PATH] = {};
    const BOOL hasPath = SHGetPathFromIDList(chosen, path);
    // The list belongs to the caller. It is freed before the result is tested, so that both
    // outcomes release it.
    CoTaskMemFree(chosen);
    // A chosen item need not have a file system path, and then no entry is changed.
    if (!hasPath)
        return;
    // The path is stored bare, without the default-folder words, even if the user picks the
    // default folder itself.
    switch (id) {
    case IDC_LOCALSET_RECORD_BROWSE:
        m_Entries.recordPath = path;
        break;
    case IDC_LOCALSET_PIC_BROWSE:
        m_Entries.picturePath = path;
        break;
    case IDC_LOCALSET_TALK_BROWSE:
        m_Entries.talkPath = path;
        break;
    case IDC_LOCALSET_DOWNLOAD_BROWSE:
        m_Entries.downloadPath = path;
        break;
    default:
        return;
    }
    UpdateData(FALSE);
}
