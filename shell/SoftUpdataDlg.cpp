/*
 * Drives the update dialog as a small state machine. StartUpdate posts the request and enters the
 * downloading state; OnUpdateResult then has the next step worked out from the current state and
 * the record, and ApplyStep puts that step's state, button text and log line in place.
 * OnUpdateFileList only logs names and moves the progress bar. The one button cancels, retries,
 * restarts or closes, depending on the state.
 */
#include "shell/SoftUpdataDlg.h"

#include "shell/ShellSession.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"

BEGIN_MESSAGE_MAP(CSoftUpdataDlg, CDialog)
    ON_BN_CLICKED(IDC_UPDATA_BUTTON, &CSoftUpdataDlg::OnButton)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Request 410: 1 at offset 8 starts the download, 0 stops it. False when
// there is no device service or it refused the request.
bool PostUpdateRequest(int start)
{
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* dorvan = context ? context->m_dorvan : nullptr;
    if (!dorvan)
        return false;
    tagLogicMsg request = MakeLogicMsg(DORVAN_CLIENT_UPDATE);
    request.arg1 = start;
    return dorvan->PostRequest(&request) >= 0;
}

} // namespace

void CSoftUpdataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPDATA_LOG, m_Log);
    DDX_Control(pDX, IDC_UPDATA_PROGRESS, m_Progress);
    DDX_Control(pDX, IDC_UPDATA_BUTTON, m_Button);
}

BOOL CSoftUpdataDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the log, the progress bar and the button;
    // StartUpdate needs all three.
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_SOFT_UPDATE, this);
    // Set before the request goes out, because OnUpdateResult and OnUpdateFileList drop records
    // while it is false.
    m_bActive = TRUE;
    StartUpdate();
    return TRUE;
}

void CSoftUpdataDlg::OnDestroy()
{
    // Only this dialog's own entry is cleared, not that of a window registered later.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_SOFT_UPDATE) == this)
        context->SetWindow(SLOT_SOFT_UPDATE, nullptr);
    CDialog::OnDestroy();
}

int CSoftUpdataDlg::GetProgress() const
{
    // Gives 0 while the progress bar has no window.
    return m_Progress.GetSafeHwnd() ? m_Progress.GetPos() : 0;
}

void CSoftUpdataDlg::StartUpdate()
{
    m_Button.SetWindowText(LangText(L"Cancel"));
    // Set before the request is posted: results are judged against this state, and a refused start
    // replaces it through ApplyStep.
    m_nState = UPDATA_DOWNLOADING;
    m_Progress.SetRange32(0, 100);
    m_Progress.SetPos(0);
    AppendLog(LangText(L"Start update process"));
    // Without a device service, or with the request refused, nothing will
    // answer: the failure is shown at once instead of a download that never ends.
    if (!PostUpdateRequest(1))
        ApplyStep(UpdataStepForRefusedStart());
}

void CSoftUpdataDlg::CancelUpdate()
{
    // Makes the call harmless in the other states, so OnButton and OnClose can both call it
    // without checking first.
    if (m_nState != UPDATA_DOWNLOADING)
        return;
    // A yes only posts the stop request. The state stays at downloading until a result record
    // changes it.
    if (MessageBox(LangText(L"Are you sure to stop download?"), LangText(L"System Prompt"),
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
        PostUpdateRequest(0);
}

void CSoftUpdataDlg::OnButton()
{
    CancelUpdate();
    switch (m_nState) {
    case UPDATA_CANCELLED:
    case UPDATA_FAILED:
        StartUpdate();
        break;
    case UPDATA_DOWNLOADED:
        // The restart runs the installed program again; the device service
        // of this platform fetches no program files.
        EndDialog(IDOK);
        // The flag is set before the exit message is posted, so it is in place when the main
        // window handles that message.
        m_session.RestartAfterExit() = 1;
        if (CWnd* main = m_session.MainWindow(); main && main->GetSafeHwnd())
            main->PostMessage(WM_KAVO_EXIT_PROGRAM);
        break;
    case UPDATA_NOTHING:
        EndDialog(IDOK);
        break;
    default:
        break;
    }
}

void CSoftUpdataDlg::OnClose()
{
    // Cleared before the question box can open, so records arriving while it waits for an answer
    // no longer change the dialog.
    m_bActive = FALSE;
    CancelUpdate();
    EndDialog(IDOK);
}

void CSoftUpdataDlg::ApplyStep(const tagUpdataStep& step)
{
    m_nState = step.state;
    // A step without a button key keeps the present text, and one without a log key adds no line.
    if (step.buttonKey)
        m_Button.SetWindowText(LangText(step.buttonKey));
    if (step.logKey)
        AppendLog(LangText(step.logKey));
}

void CSoftUpdataDlg::OnUpdateResult(tagLogicMsg& record)
{
    if (!m_bActive)
        return;
    ApplyStep(UpdataStepForResult(m_nState, record.arg1, record.arg2));
}

void CSoftUpdataDlg::OnUpdateFileList(tagLogicMsg& record)
{
    if (!m_bActive)
        return;
    // The name field ends where the text field begins, so its length is the difference of the two
    // offsets.
    const std::string name = record.GetText(tagLogicMsg::kDeviceIdOffset, tagLogicMsg::kTextOffset - tagLogicMsg::kDeviceIdOffset);
    if (!name.empty())
        AppendLog(LangText(L"The success download test:") + L" " + CString(kavo::ToWide(name).c_str()));
    // Without a computed position the bar stays where it is.
    if (const std::optional<int> position = UpdataProgress(record.arg1, record.arg2))
        m_Progress.SetPos(*position);
}

void CSoftUpdataDlg::AppendLog(const CString& text)
{
    if (!m_Log.GetSafeHwnd())
        return;
    const long end = m_Log.GetTextLength();
    // An empty selection at the end makes ReplaceSel append instead of overwriting text the user
    // has selected.
    m_Log.SetSel(end, end);
    m_Log.ReplaceSel(text);
    m_Log.ReplaceSel(L"\r\n");
    m_Log.PostMessage(WM_VSCROLL, SB_BOTTOM);
}
