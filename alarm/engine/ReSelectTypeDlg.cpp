/*
 * Shows and collects the ticked alarm types for one source. LoadTypes stores the source and builds
 * m_choice, ApplyBoxes copies m_choice to the check boxes, and ReadBoxes copies the ticks back. On
 * OK the parent is told by a message and reads the result from this object, so the dialog ends
 * only afterwards.
 */
#include "alarm/engine/ReSelectTypeDlg.h"

#include "alarm/engine/AlarmDialogPrompts.h"
#include "alarm/engine/DialogKeys.h"
#include "core/language/InitLanguage.h"
#include "res/resource.h"

#include <cstring>

namespace {

// Check boxes in box order.
constexpr UINT kBoxIds[kTypeBoxes] = {IDC_RETYPE_DETECT,     IDC_RETYPE_COVER, IDC_RETYPE_LOSE,
                                      IDC_RETYPE_DISCONNECT, IDC_RETYPE_HOST,  IDC_RETYPE_EXTERNAL};

} // namespace

BEGIN_MESSAGE_MAP(CReSelectTypeDlg, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_RETYPE_OK, &CReSelectTypeDlg::OnClickOK)
    ON_BN_CLICKED(IDC_RETYPE_CANCEL, &CReSelectTypeDlg::OnClickCancel)
END_MESSAGE_MAP()

CReSelectTypeDlg::CReSelectTypeDlg() : CDialog(IDD, nullptr) {}

CReSelectTypeDlg::~CReSelectTypeDlg()
{
    DestroyWindow();
}

BOOL CReSelectTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

BOOL CReSelectTypeDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IsSwallowedDialogKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CReSelectTypeDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    // Posing as a press on the caption lets the user drag the window by its client area.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// The id is cut to 31 characters, and the cleared buffer keeps it terminated; a null id leaves it
// empty.
void CReSelectTypeDlg::LoadTypes(const char* devid, const UsedTypes& used, int chlindex, int devtype)
{
    std::memset(m_szDevId, 0, sizeof m_szDevId);
    if (devid)
        std::memcpy(m_szDevId, devid, strnlen(devid, sizeof m_szDevId - 1));
    m_nChlIndex = chlindex;
    m_nDevType = devtype;
    m_choice = LoadTypeChoice(devtype, used);
    // A negative showDisconnect leaves the box's visibility as it was.
    if (CWnd* disconnect = GetDlgItem(IDC_RETYPE_DISCONNECT); disconnect && m_choice.showDisconnect >= 0)
        disconnect->ShowWindow(m_choice.showDisconnect ? SW_SHOW : SW_HIDE);
    ApplyBoxes();
}

// The free function of the same name changes m_choice and names the box; the boxes are then
// redrawn from it.
int CReSelectTypeDlg::PreselectType(int devtype, int serviceKind)
{
    const int box = ::PreselectType(m_choice, devtype, serviceKind);
    ApplyBoxes();
    return box;
}

// Box i, its control id and entry i of both m_choice arrays belong together, so their order must
// agree.
void CReSelectTypeDlg::ApplyBoxes()
{
    if (!GetSafeHwnd())
        return;
    for (int box = 0; box < kTypeBoxes; ++box) {
        EnableDlgControl(*this, kBoxIds[box], m_choice.enabled[static_cast<size_t>(box)] != 0);
        CheckDlgButton(kBoxIds[box], m_choice.values[static_cast<size_t>(box)] ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Without a window the values stay as they were loaded.
void CReSelectTypeDlg::ReadBoxes()
{
    if (!GetSafeHwnd())
        return;
    for (int box = 0; box < kTypeBoxes; ++box)
        m_choice.values[static_cast<size_t>(box)] = IsDlgButtonChecked(kBoxIds[box]) == BST_CHECKED ? 1 : 0;
}

void CReSelectTypeDlg::OnClickOK()
{
    ReadBoxes();
    // Kind in the high word, channel index in the low 16 bits: kind 2 with index 5 gives 0x20005.
    // The mask keeps a negative index from spilling into the kind.
    const WPARAM source = (static_cast<WPARAM>(m_nDevType) << 16) | (static_cast<WPARAM>(m_nChlIndex) & 0xFFFF);
    // The editor that made the chooser hears of it: the popup's window
    // owner is the editor's own top-level owner.
    if (CWnd* parent = m_pParentWnd)
        parent->SendMessage(WM_RELATE_TYPES_CHOSEN, source, reinterpret_cast<LPARAM>(m_szDevId));
    EndDialog(IDOK);
}

void CReSelectTypeDlg::OnClickCancel()
{
    EndDialog(IDCANCEL);
}
