/*
 * Builds the strip's skinned buttons from the ini settings and passes their clicks on.
 * Initialisation translates the dialog, sets up the skin and then shapes the window by its mask;
 * afterwards the message map routes each button's command to its handler. Five of the handlers
 * call the parent alarm dialog, while the VMS one looks up the manage window in the shared
 * context. A click whose target is absent does nothing.
 */
#include "alarm/centre/RelateWndToolDlg.h"

#include "alarm/centre/AlarmDlg.h"
#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "platform/win/Dc.h"
#include "platform/win/Rgn.h"

BEGIN_MESSAGE_MAP(CRelateWndToolDlg, CDialog)
    ON_WM_PAINT()
    ON_COMMAND(CRelateWndToolDlg::kUpId, &CRelateWndToolDlg::OnUp)
    ON_COMMAND(CRelateWndToolDlg::kDownId, &CRelateWndToolDlg::OnDown)
    ON_COMMAND(CRelateWndToolDlg::kTalkId, &CRelateWndToolDlg::OnTalk)
    ON_COMMAND(CRelateWndToolDlg::kMainId, &CRelateWndToolDlg::OnMain)
    ON_COMMAND(CRelateWndToolDlg::kVmsId, &CRelateWndToolDlg::OnVms)
    ON_COMMAND(CRelateWndToolDlg::kConfirmId, &CRelateWndToolDlg::OnConfirm)
END_MESSAGE_MAP()

namespace {

struct tagStripButton
{
    UINT id;
    const wchar_t* name;
};

// In creation order.
constexpr tagStripButton kStripButtons[CRelateWndToolBmp::kButtonCount] = {
    {CRelateWndToolDlg::kTalkId, L"Talk"}, {CRelateWndToolDlg::kMainId, L"Main"},
    {CRelateWndToolDlg::kVmsId, L"Vms"},   {CRelateWndToolDlg::kUpId, L"Up"},
    {CRelateWndToolDlg::kDownId, L"Down"}, {CRelateWndToolDlg::kConfirmId, L"Confirm"},
};

} // namespace

// A button's index in the table is also its index in m_buttons, so reordering the table moves the
// buttons in that array too.
void CRelateWndToolBmp::LoadControls()
{
    const CString ini = GetIniPath();
    for (int i = 0; i < kButtonCount; ++i)
        CreateSkinButton(kStripButtons[i].name, L"MainButtons", ini, &m_buttons[i], kStripButtons[i].id);
}

CRelateWndToolDlg::CRelateWndToolDlg(CWnd* pParent) : CDialog(IDD, pParent), m_skin(*this) {}

void CRelateWndToolDlg::ShowTalkState(bool enabled, bool pressed)
{
    // Index 0 is the talk button because Talk stands first in kStripButtons; the two must change
    // together.
    CxSkinButton& talk = m_skin.m_buttons[0];
    // The state may be reported before the button has a window; such a call is dropped, not
    // remembered.
    if (!talk.GetSafeHwnd())
        return;
    talk.EnableWindow(enabled ? TRUE : FALSE);
    talk.m_bChecked = pressed ? TRUE : FALSE;
    talk.Invalidate(FALSE);
}

BOOL CRelateWndToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    const CString folder(GetModulePathInfo(HINSTANCE()).folder);
    m_skin.Init(this, L"/Interface/AlarmVideo_config.ini", folder + L"Interface", folder, 0);
    CRgn region;
    // Magenta is the mask's key colour. After SetWindowRgn succeeds the system owns the region
    // handle, so it is detached first; otherwise the CRgn destructor would delete a region still
    // in use.
    if (m_skin.CreateMaskRegion(RGB(255, 0, 255), &region))
        SetWindowRgn(HRGN(region.Detach().Value()), TRUE);
    return TRUE;
}

void CRelateWndToolDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

// Gives null when there is no parent or it is of another class, which is why the handlers test the
// result.
CAlarmDlg* CRelateWndToolDlg::AlarmParent() const
{
    return dynamic_cast<CAlarmDlg*>(GetParent());
}

void CRelateWndToolDlg::OnUp()
{
    if (CAlarmDlg* alarm = AlarmParent())
        alarm->SelectNextAlarm();
}

void CRelateWndToolDlg::OnDown()
{
    if (CAlarmDlg* alarm = AlarmParent())
        alarm->SelectPreviousAlarm();
}

// Leaves the button's pressed look alone; that changes through ShowTalkState.
void CRelateWndToolDlg::OnTalk()
{
    if (CAlarmDlg* alarm = AlarmParent())
        alarm->ToggleAlarmVideoTalk();
}

void CRelateWndToolDlg::OnMain()
{
    if (CAlarmDlg* alarm = AlarmParent())
        alarm->OpenAlarmVideosInMain();
}

void CRelateWndToolDlg::OnVms()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* manage = dynamic_cast<IManageDlgAlarmTarget*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr))
        manage->ShowSendToVmsDlg(0);
}

void CRelateWndToolDlg::OnConfirm()
{
    if (CAlarmDlg* alarm = AlarmParent())
        alarm->ConfirmShownAlarm();
}
