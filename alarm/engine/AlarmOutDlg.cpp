/*
 * Shows a list whose rows the user appends one at a time, each with a running number, three text
 * cells and a two-choice combo. OnInitDialog lays out the columns, and OnAdd fills its cells by
 * those column positions, so the two must change together.
 */
#include "alarm/engine/AlarmOutDlg.h"

#include "alarm/engine/AlarmListColumns.h"
#include "alarm/engine/DialogKeys.h"
#include "core/language/InitLanguage.h"
#include "platform/win/DataExchange.h"
#include "res/resource.h"

namespace {

CString Tr(LPCTSTR key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

} // namespace

BEGIN_MESSAGE_MAP(CAlarmOutDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_ALARMOUT_ADD, &CAlarmOutDlg::OnAdd)
    ON_BN_CLICKED(IDC_ALARMOUT_DELETE, &CAlarmOutDlg::OnNothing)
    ON_BN_CLICKED(IDC_ALARMOUT_SAVE, &CAlarmOutDlg::OnNothing)
    ON_BN_CLICKED(IDC_ALARMOUT_QUIT, &CAlarmOutDlg::OnQuit)
    ON_MESSAGE(WM_PLIST_LABELBUTTON, &CAlarmOutDlg::OnCellButton)
END_MESSAGE_MAP()

CAlarmOutDlg::CAlarmOutDlg() : CDialog(IDD, nullptr) {}

CAlarmOutDlg::~CAlarmOutDlg()
{
    // Destroyed in this body because m_list is still alive here; members go only after it ends.
    DestroyWindow();
}

void CAlarmOutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ALARMOUT_LIST, m_list);
}

BOOL CAlarmOutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    constexpr tagListColumn columns[] = {{L"NO.", LVCFMT_CENTER, 40}, {L"LocationIP", LVCFMT_CENTER, 100},
                                         {L"LocationPort", LVCFMT_CENTER, 100}, {L"AlarmOutType", LVCFMT_CENTER, 100},
                                         {L"LocationNum", LVCFMT_CENTER, 100}};
    InsertListColumns(m_list, columns);
    return TRUE;
}

BOOL CAlarmOutDlg::PreTranslateMessage(MSG* pMsg)
{
    // Returning TRUE ends the handling of the key before the dialog's own processing sees it.
    if (IsSwallowedDialogKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CAlarmOutDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive before DoDataExchange has attached the list, when there is nothing to
    // resize yet.
    if (!m_list.GetSafeHwnd())
        return;
    CRect window;
    GetWindowRect(&window);
    // SWP_NOMOVE makes the two zeros irrelevant. The size comes from the whole window, frame
    // included: 500 x 400 gives a 490 x 300 list.
    m_list.SetWindowPos(nullptr, 0, 0, window.Width() - 10, window.Height() - 100, SWP_NOMOVE | SWP_NOZORDER);
    m_list.ShowWindow(SW_SHOW);
}

LRESULT CAlarmOutDlg::OnCellButton(WPARAM, LPARAM)
{
    return 0;
}

void CAlarmOutDlg::OnAdd()
{
    // The item count is the index of the new last row; the shown number is one higher, so row 0
    // reads "1".
    const int row = m_list.GetItemCount();
    CString number;
    number.Format(L"%d", row + 1);
    m_list.InsertItem(row, number);
    m_list.SetCellEdit(row, 1, L"", 0);
    m_list.SetCellEdit(row, 2, L"", 0);
    // wcsncpy adds no terminator when it cuts a text, so the zeroed buffers and the limit of 255
    // guarantee one.
    wchar_t texts[2][256] = {};
    wcsncpy(texts[0], Tr(L"MsgOut").GetString(), 255);
    wcsncpy(texts[1], Tr(L"TalkOut").GetString(), 255);
    const int values[2] = {0, 1};
    m_list.SetCellCombo(row, texts, values, 0);
    m_list.SetCellEdit(row, 4, L"", 0);
}

void CAlarmOutDlg::OnQuit()
{
    PostMessage(WM_CLOSE);
}
