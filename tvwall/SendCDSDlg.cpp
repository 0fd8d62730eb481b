/*
 * Offers the CDS servers as check boxes and starts a forward to the ticked ones. BuildCdsList
 * makes the boxes, fits the dialog to them and shows it; OnSend calls the forward function if at
 * least one box is ticked, then closes the dialog. That function is handed no ids, but
 * GetCheckedCds can still supply them while it runs, because the boxes are kept until the list is
 * rebuilt.
 */
#include "tvwall/SendCDSDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Button.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"
#include "tvwall/TvWallRules.h"

#include <cstdlib>
#include <cstring>

namespace {

// Send ends at 161 + 54 = 215, which leaves a gap of 10 before Close at 225.
constexpr int kButtonLeftSend = 161;
constexpr int kButtonLeftClose = 225;
constexpr int kButtonWidth = 54;
constexpr int kButtonHeight = 23;

} // namespace

BEGIN_MESSAGE_MAP(CSendCDSDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(IDC_SEND_CDS_SEND, &CSendCDSDlg::OnSend)
    ON_BN_CLICKED(IDC_SEND_CDS_CLOSE, &CSendCDSDlg::OnCancelCommand)
END_MESSAGE_MAP()

CSendCDSDlg::CSendCDSDlg(std::function<void()> forward) : CDialog(IDD), m_forward(std::move(forward)) {}

CSendCDSDlg::~CSendCDSDlg()
{
    // The boxes are children of this dialog, so they are destroyed before its own window is.
    m_CheckBoxes.clear();
    DestroyWindow();
}

BOOL CSendCDSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

// A child of the alarm centre, over its device grid: it paints its own face,
// as a dialog does, or the grid would show through between its boxes.
BOOL CSendCDSDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
    return TRUE;
}

void CSendCDSDlg::BuildCdsList()
{
    // Each call starts afresh, so earlier ticks are lost.
    m_CheckBoxes.clear();
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    int lastBottom = 0;
    if (context && directory && context->m_dorvan) {
        int count = 0;
        CFLServer* const* table = directory->GetServerTable(&count);
        for (int i = 0; table && i < count; ++i) {
            CFLServer* server = table[i];
            int state = 0;
            if (!server || context->m_dorvan->GetServerState(server->serverId, &state) != 0)
                continue;
            // Only his servers are offered: the organisation holds the others too.
            if (std::strcmp(server->serverType, "CDS") != 0 || !CSourceAccess::Server(*server, SourceUse::See))
                continue;
            // Counts the boxes made so far, not the table position, so skipped servers leave no
            // gap: CDS servers at positions 2 and 5 get boxes 0 and 1.
            const int k = static_cast<int>(m_CheckBoxes.size());
            const RECT place = CdsCheckBoxRect(k);
            auto box = std::make_unique<CButton>();
            if (!box->Create(CString(kavo::ToWide(server->serverName).c_str()),
                             WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, place, this, IDC_SEND_CDS_FIRST_CHECK + k))
                continue;
            box->SetFont(GetFont());
            // A server in state 0 is listed but cannot be ticked.
            if (state == 0)
                box->EnableWindow(FALSE);
            lastBottom = place.bottom;
            m_CheckBoxes[std::atoi(server->serverId)] = std::move(box);
        }
    }
    // lastBottom is still 0 when no box was made, and the layout is then worked out from that.
    const tagCdsDialogLayout layout = CdsDialogLayout(lastBottom);
    CWnd* alarm = context ? context->GetWindow(SLOT_ALARM) : nullptr;
    // Starts as the dialog's own size, so without an alarm window the centring below gives 0, 0.
    // With one 900 wide and a dialog 300 wide, the dialog starts (900 - 300) / 2 = 300 to the
    // right of its left edge.
    CRect around(0, 0, layout.width, layout.height);
    if (alarm && alarm->GetSafeHwnd()) {
        alarm->GetWindowRect(&around);
        if (CWnd* parent = GetParent())
            parent->ScreenToClient(&around);
    }
    SetWindowPos(nullptr, around.left + (around.Width() - layout.width) / 2,
                 around.top + (around.Height() - layout.height) / 2, layout.width, layout.height,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    if (CWnd* send = GetDlgItem(IDC_SEND_CDS_SEND))
        send->MoveWindow(kButtonLeftSend, layout.buttonTop, kButtonWidth, kButtonHeight);
    if (CWnd* close = GetDlgItem(IDC_SEND_CDS_CLOSE))
        close->MoveWindow(kButtonLeftClose, layout.buttonTop, kButtonWidth, kButtonHeight);
}

void CSendCDSDlg::GetCheckedCds(std::vector<int>& ids) const
{
    ids.clear();
    for (const auto& [id, box] : m_CheckBoxes)
        if (box->GetCheck() == BST_CHECKED)
            ids.push_back(id);
}

void CSendCDSDlg::OnSend()
{
    std::vector<int> checked;
    GetCheckedCds(checked);
    if (checked.empty()) {
        MessageBox(LangText(L"Please select more than one CDS!"), LangText(L"System Prompt"), MB_ICONWARNING);
        return;
    }
    // Called before OnOK, while the dialog is still open and its ticks can be read.
    if (m_forward)
        m_forward();
    OnOK();
}

BOOL CSendCDSDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallows Enter and Escape, which the dialog's default handling would otherwise take as OK or
    // Cancel; Enter could then close it without forwarding anything.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
