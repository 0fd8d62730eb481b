#include "alarm/engine/ConfigiDmsDlg.h"

#include "core/language/InitLanguage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/SysMetrics.h"
#include "res/resource.h"
#include "toolkit/ColumnFit.h"

#include <algorithm>
#include <cstring>

namespace {

// The list keeps this size whatever the window's.
constexpr int kListWidth = 232;
constexpr int kListHeight = 145;
constexpr int kKindColumnWidth = 100;
constexpr int kMinChoiceWidth = 40;
constexpr int kListBorders = 4;
constexpr int kChoiceColumn = 1;

// The iDms kinds in the order of a source's bytes.
constexpr const wchar_t* kKindNames[CConfigiDmsDlg::kKindCount] = {
    L"PasteAlarm",         L"InvalidCardAlarm",   L"CdpBlockedAlarm",     L"MnpBlockAlarm",
    L"MnpInsertAlarm",     L"MoneyLeftAlarm",     L"PanelBlockedAlarm",   L"FaceBlockedAlarm",
    L"GpioAlarm",          L"BaggageAlarm",       L"LieAlarm",            L"ManyPeopleAlarm",
    L"LingeringAlarm",     L"GatheringAlarm",     L"ForbidAccessAlarm",   L"CameraBlockedAlarm",
    L"CameraBrightAlarm",  L"CameraColorAlarm",   L"CameraNoSignalAlarm", L"CameraBlurAlarm",
    L"CameraNoiseAlarm",   L"FaceUnknownAlarm",   L"FaceKnownAlarm",      L"PlateUnknownAlarm",
    L"PlateKnownAlarm"};

} // namespace

std::vector<std::wstring> IDmsChooserRows(int mode)
{
    std::vector<std::wstring> rows;
    if (mode == CConfigiDmsDlg::kModeRelation)
        rows.emplace_back(L"Disconnect");
    for (const wchar_t* name : kKindNames)
        rows.emplace_back(name);
    return rows;
}

BEGIN_MESSAGE_MAP(CConfigiDmsDlg, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_CFGIDMS_OK, &CConfigiDmsDlg::OnConfirm)
    ON_BN_CLICKED(IDC_CFGIDMS_CANCEL, &CConfigiDmsDlg::OnCancel)
END_MESSAGE_MAP()

CConfigiDmsDlg::CConfigiDmsDlg() : CDialog(IDD, nullptr) {}

CConfigiDmsDlg::~CConfigiDmsDlg()
{
    DestroyWindow();
}

void CConfigiDmsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CFGIDMS_LIST, m_list);
}

BOOL CConfigiDmsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->TranslateWindow(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.m_clrBorder = RGB(173, 171, 166);
    m_list.m_clrBk = RGB(173, 171, 166);
    m_list.InsertColumn(0, language->GetText(L"AlarmType"), LVCFMT_CENTER, kKindColumnWidth);
    m_list.InsertColumn(kChoiceColumn, language->GetText(L"choice"), LVCFMT_CENTER, 100);
    return TRUE;
}

void CConfigiDmsDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_list.GetSafeHwnd())
        m_list.SetWindowPos(nullptr, 0, 0, kListWidth, kListHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CConfigiDmsDlg::FillRows(int mode, const char* kinds, bool lockChosen)
{
    m_list.DeleteAllRows();
    CInitLanguage* language = CInitLanguage::GetInstance();
    const std::vector<std::wstring> rows = IDmsChooserRows(mode);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const int item = m_list.InsertItem(i, language->GetText(rows[static_cast<size_t>(i)].c_str()));
        const bool chosen = kinds && kinds[i] != 0;
        m_list.SetCellCheck(item, kChoiceColumn, chosen ? TRUE : FALSE);
        m_list.EnableCellCheck(item, kChoiceColumn, (lockChosen && chosen) ? FALSE : TRUE);
    }
    // The choice column holds its heading and a check cell and stays in
    // view beside the vertical scroll bar (more kinds than rows shown): the
    // kind names take what the list leaves, at least their given width,
    // rather than push the check cells out of the list.
    m_list.SetColumnWidth(kChoiceColumn, kMinChoiceWidth);
    FitColumnsToHeadings(m_list);
    const int room = kListWidth - GetSystemMetrics(SM_CXVSCROLL) - kListBorders;
    m_list.SetColumnWidth(0, std::max(kKindColumnWidth, room - m_list.GetColumnWidth(kChoiceColumn)));
}

void CConfigiDmsDlg::ShowForTask(const char* kinds, int row)
{
    FillRows(kModeTask, kinds, false);
    m_nRow = row;
    m_nMode = kModeTask;
}

void CConfigiDmsDlg::ShowForRelation(const char* kinds, const char* key, int value)
{
    FillRows(kModeRelation, kinds, true);
    std::memset(m_szKey, 0, sizeof m_szKey);
    if (key)
        std::memcpy(m_szKey, key, strnlen(key, sizeof m_szKey - 1));
    m_nValue = value;
    m_nMode = kModeRelation;
}

std::vector<char> CConfigiDmsDlg::ReadChoice() const
{
    // The check state is read even where the cell is greyed: a kind the
    // relation had already chosen stays chosen.
    std::vector<char> choice(static_cast<size_t>(m_list.GetItemCount()), 0);
    for (int row = 0; row < static_cast<int>(choice.size()); ++row)
        if (const tagCheckItem* check = m_list.FindCheck(row))
            choice[static_cast<size_t>(row)] = (check->checkedMask & (1u << kChoiceColumn)) ? 1 : 0;
    return choice;
}

void CConfigiDmsDlg::OnConfirm()
{
    const std::vector<char> choice = ReadChoice();
    const int count = static_cast<int>(choice.size());
    // The owner that made the chooser: a popup's window owner is that
    // owner's own top-level owner.
    CWnd* parent = m_pParentWnd;
    if (m_nMode == kModeTask) {
        if (auto* target = dynamic_cast<IIDmsTaskChoiceTarget*>(parent))
            target->SetIDmsChoice(choice.data(), count, m_nRow);
    } else if (m_nMode == kModeRelation) {
        if (auto* target = dynamic_cast<IIDmsRelationChoiceTarget*>(parent))
            target->SetRelationIDmsChoice(m_szKey, m_nValue, choice.data(), count);
    }
    EndDialog(IDOK);
}

void CConfigiDmsDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
