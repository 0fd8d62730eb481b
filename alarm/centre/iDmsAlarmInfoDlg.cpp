/*
 * Fills and clears a small list whose rows are backed by heap items. Reset notes the shown set and
 * empties the list, then AddRow appends one row at a time; both end in ShowEmptyNote, which lays a
 * text over the list while it has no rows. A row's item data is a bare pointer to an item in
 * m_items, so ReleaseItems zeroes those pointers before it frees the items. Both calls work on the
 * list control, so the dialog has to be created first.
 */
#include "alarm/centre/iDmsAlarmInfoDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "toolkit/ColumnFit.h"

namespace {

// A COLORREF holds blue, green and red from the high byte down, so this is red 173, green 171,
// blue 166.
constexpr COLORREF kHeaderColour = 0xA6ABAD;
constexpr int kListMode = 3;
constexpr int kListWidth = 275;
constexpr int kListHeight = 175;
// The note's band inside the list, under its header.
constexpr int kNoteTop = 40;
constexpr int kNoteHeight = 20;

CString Tr(const wchar_t* key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

} // namespace

BEGIN_MESSAGE_MAP(CiDmsAlarmInfoDlg, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CiDmsAlarmInfoDlg::OnCellButton)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

void CiDmsAlarmInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_list);
}

BOOL CiDmsAlarmInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.Header().m_clrHeadBk = kHeaderColour;
    m_list.InsertColumn(0, Tr(L"NO."), LVCFMT_CENTER, 40);
    m_list.InsertColumn(1, Tr(L"time"), LVCFMT_CENTER, 140);
    m_list.InsertColumn(2, Tr(L"Oper"), LVCFMT_CENTER, 75);
    FitColumnsToHeadings(m_list);
    m_list.m_nListKind = kListMode;
    // Made hidden and with an empty rectangle; ShowEmptyNote places it and decides whether it
    // shows.
    m_emptyNote.Create(Tr(L"There is no alarm of this kind"), WS_CHILD | SS_CENTER, CRect(0, 0, 0, 0), this);
    return TRUE;
}

BOOL CiDmsAlarmInfoDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CiDmsAlarmInfoDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before DoDataExchange has attached the list.
    if (m_list.GetSafeHwnd()) {
        m_list.SetWindowPos(nullptr, 0, 0, kListWidth, kListHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_list.ShowWindow(SW_SHOW);
        ShowEmptyNote();
    }
}

void CiDmsAlarmInfoDlg::ShowEmptyNote()
{
    if (!m_emptyNote.GetSafeHwnd() || !m_list.GetSafeHwnd())
        return;
    CRect list;
    m_list.GetWindowRect(&list);
    // A child window is placed in its parent's client coordinates. Over a list 275 wide the note
    // is 273 wide, one pixel in from either side.
    ScreenToClient(&list);
    m_emptyNote.SetWindowPos(&CWnd::wndTop, list.left + 1, list.top + kNoteTop, list.Width() - 2, kNoteHeight,
                             SWP_NOACTIVATE);
    m_emptyNote.ShowWindow(m_list.GetItemCount() == 0 ? SW_SHOWNA : SW_HIDE);
}

void CiDmsAlarmInfoDlg::ReleaseItems()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetItemData(row, 0);
    m_items.clear();
}

void CiDmsAlarmInfoDlg::Reset(const char* unitId, int channel, int alarmType)
{
    kavo::CopyNarrowToField(m_unitId, sizeof(m_unitId), unitId ? unitId : "");
    m_channel = channel;
    m_alarmType = alarmType;
    ReleaseItems();
    m_list.ClearRowData();
    m_list.DeleteAllItems();
    ShowEmptyNote();
}

void CiDmsAlarmInfoDlg::AddRow(const char* timeText, const char* unitId, int channel, int recordNumber)
{
    auto item = std::make_unique<tagRowItem>();
    kavo::CopyNarrowToField(item->unitId, sizeof(item->unitId), unitId ? unitId : "");
    item->channel = channel;
    item->recordNumber = recordNumber;
    // The count before the insertion is the new row's index: with two rows listed, the index is 2
    // and the number shown is 3.
    const int row = m_list.GetItemCount();
    CString number;
    number.Format(L"%d", row + 1);
    m_list.InsertItem(row, number);
    m_list.SetItemText(row, 1, CString(kavo::ToWide(timeText ? timeText : "").c_str()));
    m_list.SetCellButton(row, 2, Tr(L"CheckShow"), L"");
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(item.get()));
    // Moving the unique_ptr leaves the item at its address, so the pointer just stored in the row
    // stays valid.
    m_items.push_back(std::move(item));
    ShowEmptyNote();
}

const CiDmsAlarmInfoDlg::tagRowItem* CiDmsAlarmInfoDlg::RowItem(int row) const
{
    if (row < 0 || row >= m_list.GetItemCount())
        return nullptr;
    return reinterpret_cast<const tagRowItem*>(m_list.GetItemData(row));
}

LRESULT CiDmsAlarmInfoDlg::OnCellButton(WPARAM, LPARAM)
{
    // The button only hides the pop-ups: no view of a record's operations exists.
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    return 0;
}

void CiDmsAlarmInfoDlg::OnClose()
{
    // The base handler is not called, so the window is not destroyed. Rows still listed have no
    // item from here on and RowItem answers null for them.
    ReleaseItems();
}
