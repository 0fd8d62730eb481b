/*
 * Asks for the name under which a TV-wall setup is saved and closes only when the name is
 * accepted. Both dialogs take the same path: the edit text goes through CheckModelName,
 * ReportModelNameCheck shows a refusal, and the VMS scheme is searched for an entry of that name.
 * One dialog looks among the sends and gives the name to the TV-wall window, the other looks among
 * the configs and calls the function it was constructed with.
 */
#include "tvwall/SaveToVmsDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/TvWallHosts.h"
#include "tvwall/TvWallWnd.h"

namespace {

void Warn(CWnd* owner, LPCTSTR text)
{
    MessageBox(owner ? owner->GetSafeHwnd() : HWND(), LangText(text), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
}

// Null when the application object is not an ITvWallApp; both dialogs then skip the search for an
// existing name.
CMonitorScheme* VmsScheme()
{
    auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp());
    return app ? &app->GetVmsScheme() : nullptr;
}

// A missing control reads as empty text, so it is judged like an empty name.
CString EditText(CWnd* dialog, int id)
{
    CString text;
    if (CWnd* edit = dialog->GetDlgItem(id))
        edit->GetWindowText(text);
    return text;
}

} // namespace

bool ReportModelNameCheck(CWnd* owner, ModelNameResult result)
{
    switch (result) {
    case MODEL_NAME_QUOTE:
        Warn(owner, L"Model name can't use maohao!");
        return false;
    case MODEL_NAME_EMPTY:
        Warn(owner, L"You must input Model name!");
        return false;
    case MODEL_NAME_TOO_LONG:
        Warn(owner, L"The Model name is too long!");
        return false;
    // Whatever has no case above is accepted, so a new kind of refusal needs its own case here.
    default:
        return true;
    }
}

BEGIN_MESSAGE_MAP(CSaveToVmsDlg, CDialog)
    ON_BN_CLICKED(IDC_SAVE_TO_VMS_OK, &CSaveToVmsDlg::OnSaveClicked)
END_MESSAGE_MAP()

CSaveToVmsDlg::CSaveToVmsDlg() : CDialog(IDD) {}

BOOL CSaveToVmsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CSaveToVmsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVE_TO_VMS_NAME, m_NameEdit);
}

void CSaveToVmsDlg::SetModelName(const CString& name)
{
    // The edit is bound in DoDataExchange, so a name set before the dialog window exists is
    // dropped.
    if (!m_NameEdit.GetSafeHwnd())
        return;
    m_NameEdit.SetWindowText(name);
    // Selects the whole text, so that typing replaces the suggested name.
    m_NameEdit.SetSel(0, -1);
}

void CSaveToVmsDlg::OnSaveClicked()
{
    std::string name;
    if (!ReportModelNameCheck(this, CheckModelName(EditText(this, IDC_SAVE_TO_VMS_NAME).GetString(), &name)))
        return;
    CMonitorScheme* scheme = VmsScheme();
    if (scheme && scheme->SendExists(name.c_str())) {
        Warn(this, L"This Model exists!");
        return;
    }
    EndDialog(IDOK);
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* wall = dynamic_cast<CTvWallWnd*>(context ? context->GetWindow(SLOT_TV_WALL) : nullptr))
        wall->SaveAsModel(name);
}

BEGIN_MESSAGE_MAP(CSaveToModelDlg, CDialog)
    ON_BN_CLICKED(IDC_SAVE_TO_MODEL_OK, &CSaveToModelDlg::OnSaveClicked)
END_MESSAGE_MAP()

CSaveToModelDlg::CSaveToModelDlg(std::function<void(const std::string&)> save, std::function<bool()> isEmpty)
    : CDialog(IDD), m_save(std::move(save)), m_isEmpty(std::move(isEmpty))
{
}

BOOL CSaveToModelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CSaveToModelDlg::OnSaveClicked()
{
    std::string name;
    if (!ReportModelNameCheck(this, CheckModelName(EditText(this, IDC_SAVE_TO_MODEL_NAME).GetString(), &name)))
        return;
    CMonitorScheme* scheme = VmsScheme();
    if (scheme && scheme->ConfigExists(name.c_str())) {
        Warn(this, L"This Config exists!");
        return;
    }
    // Asked last, so a name already in use is reported before an empty view. Without an isEmpty
    // function the view counts as filled.
    if (m_isEmpty && m_isEmpty()) {
        Warn(this, L"This Config is empty!");
        return;
    }
    EndDialog(IDOK);
    if (m_save)
        m_save(name);
}
