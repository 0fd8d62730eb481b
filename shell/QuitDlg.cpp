/*
 * Runs the modal quit box from opening to closing. OnInitDialog enters the box in the shared
 * window slots, initialises the session's skin, adds the two super-user buttons and lets
 * UpdateButtons match everything to the user's rights. A one-shot timer later puts up the grey-out
 * window, which this box owns and DestroyFade takes down. The handlers set a flag or call the
 * shared quit actions and then end the dialog; the super-user handlers leave their choice in
 * m_nAfterClose, which the caller reads after DoModal returns.
 */
#include "shell/QuitDlg.h"

#include "shell/QuitDlgBMP.h"
#include "shell/QuitActions.h"
#include "shell/QuitDlgBMP.h"
#include "shell/QuitRules.h"
#include "shell/ShellSession.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "toolkit/SkinImageCache.h"

#include <array>

namespace {

struct tagInfoButton
{
    UINT id;
    std::array<LPCTSTR, 4> pictures;   // normal, pressed, hover, disabled
};
constexpr std::array<tagInfoButton, 2> kInfoButtons = {{
    {IDC_QUIT_SUPER_ENTER,
     {L"LoginIn_normal.bmp", L"LoginIn_down.bmp", L"LoginIn_over.bmp", L"LoginIn_disable.bmp"}},
    {IDC_QUIT_SUPER_LEAVE,
     {L"LoginOut_normal.bmp", L"LoginOut_down.bmp", L"LoginOut_over.bmp", L"LoginOut_disable.bmp"}},
}};
// Both super-user buttons share this place, 29 wide and 30 high. That works because
// QuitButtonStates shows exactly one of them at a time.
const RECT kInfoButtonRect{34, 64, 63, 94};
// The caption of a button that cannot be pressed, dimmed as the button's
// own picture is.
constexpr COLORREF kDimmedCaption = RGB(0x5F, 0x63, 0x6A);

void ShowCaptionFor(CStaticEx& caption, bool enabled, COLORREF normal)
{
    if (!caption.GetSafeHwnd())
        return;
    // The undimmed colour has to come from the caller, since this assignment overwrites the
    // label's own copy of it.
    caption.m_clrStaticText = enabled ? normal : kDimmedCaption;
    caption.Invalidate(FALSE);
}

} // namespace

BEGIN_MESSAGE_MAP(CQuitDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_QUIT_LOCK, &CQuitDlg::OnLock)
    ON_BN_CLICKED(IDC_QUIT_CHANGE, &CQuitDlg::OnChange)
    ON_BN_CLICKED(IDC_QUIT_QUIT, &CQuitDlg::OnQuit)
    ON_BN_CLICKED(IDC_QUIT_CANCEL, &CQuitDlg::OnCancelButton)
    ON_BN_CLICKED(IDC_QUIT_SUPER_ENTER, &CQuitDlg::OnEnterSuper)
    ON_BN_CLICKED(IDC_QUIT_SUPER_LEAVE, &CQuitDlg::OnLeaveSuper)
END_MESSAGE_MAP()

CQuitDlg::CQuitDlg(IShellSession& session, CWnd* pParent) : CDialog(IDD, pParent), m_session(session) {}

CQuitDlg::~CQuitDlg()
{
    DestroyFade();
}

BOOL CQuitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_QUIT, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    // Has to come before UpdateButtons, which reads the skin's buttons, labels and label colour.
    m_session.QuitSkin().Init(this, L"Interface/quit_config.ini", L"Interface", m_session.ProgramFolder(), 0);
    CreateInfoButton();
    ModifyStyle(WS_CAPTION, 0);
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CenterWindow();
    SetTimer(kFadeTimer, kFadeDelayMs);
    UpdateButtons();
    return TRUE;
}

void CQuitDlg::CreateInfoButton()
{
    SkinImageCache& cache = SkinImageCache::Instance();
    CxSkinButton* buttons[2] = {&m_btnEnterSuper, &m_btnLeaveSuper};
    for (std::size_t i = 0; i < kInfoButtons.size(); ++i) {
        HBITMAP pictures[4];
        for (std::size_t k = 0; k < 4; ++k)
            pictures[k] = cache.Find(kInfoButtons[i].pictures[k]);
        // Created without WS_VISIBLE, so neither button appears until UpdateButtons picks the one
        // to show.
        buttons[i]->Create(L"", WS_CHILD | BS_OWNERDRAW, kInfoButtonRect, this, kInfoButtons[i].id);
        buttons[i]->SetSkin(pictures[0], pictures[1], pictures[2], pictures[3]);
    }
}

void CQuitDlg::UpdateButtons()
{
    const tagQuitButtons state = QuitButtonStates(m_session.AllRights(), m_session.UserType(), m_session.Rights());
    m_btnEnterSuper.ShowWindow(state.showEnterSuper ? SW_SHOW : SW_HIDE);
    m_btnLeaveSuper.ShowWindow(state.showLeaveSuper ? SW_SHOW : SW_HIDE);
    m_btnLeaveSuper.EnableWindow(state.enableLeaveSuper ? TRUE : FALSE);
    if (m_session.QuitSkin().m_btnChange.GetSafeHwnd())
        m_session.QuitSkin().m_btnChange.EnableWindow(state.enableChange ? TRUE : FALSE);
    if (m_session.QuitSkin().m_btnQuit.GetSafeHwnd())
        m_session.QuitSkin().m_btnQuit.EnableWindow(state.enableQuit ? TRUE : FALSE);
    // Each caption reads as its button does: "User", "Quit" and the super-user
    // caption dim under a disabled button.
    CQuitDlgBMP& skin = m_session.QuitSkin();
    // The enter-super button is never disabled, so its caption stays bright. With all rights and
    // user type 0, leave-super is shown but disabled, superEnabled becomes false and the caption
    // dims.
    const bool superEnabled = state.showLeaveSuper ? state.enableLeaveSuper : true;
    // The indices follow kQuitLabels: 1 is "Change", 2 is "Quit", 3 is "License". Label 0, "Lock",
    // is left alone because its button does not depend on any right.
    ShowCaptionFor(skin.m_labels[1], state.enableChange, skin.m_clrLabelText);
    ShowCaptionFor(skin.m_labels[2], state.enableQuit, skin.m_clrLabelText);
    ShowCaptionFor(skin.m_labels[3], superEnabled, skin.m_clrLabelText);
}

void CQuitDlg::OnPaint()
{
    CPaintDC dc(this);
    // The whole background is drawn here, since OnEraseBkgnd reports the erase as done without
    // painting.
    m_session.QuitSkin().PaintBackground(&dc);
}

void CQuitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFadeTimer)
        return;
    // A window timer repeats until it is killed; this makes it fire once for each opening.
    KillTimer(kFadeTimer);
    auto fade = std::make_unique<CFadeWnd>();
    // Only a window whose fade has started is kept, so IsFading stays false after a failed start
    // and the local pointer deletes the object.
    if (fade->StartFade()) {
        m_pFade = std::move(fade);
        // The box stays above the grey-out.
        SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

void CQuitDlg::DestroyFade()
{
    // The window is destroyed while its object still exists, and only then is the object released.
    // The button handlers, OnDestroy and the destructor may all come here; after the first call
    // m_pFade is empty and nothing more happens.
    if (m_pFade && m_pFade->GetSafeHwnd())
        m_pFade->DestroyWindow();
    m_pFade.reset();
}

void CQuitDlg::OnDestroy()
{
    DestroyFade();
    // The slot is cleared only while it still points to this box, so a window registered there
    // since is not removed.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_QUIT) == this)
        context->SetWindow(SLOT_QUIT, nullptr);
    CDialog::OnDestroy();
}

void CQuitDlg::OnLock()
{
    // From here on RunQuitCommand opens the unlock dialog instead of this box.
    m_session.ScreenLocked() = 1;
    DestroyFade();
    EndDialog(IDOK);
}

// The end waits for every box to close, this one too: once asked for, the box goes.
void CQuitDlg::OnChange()
{
    if (ChangeUserAndRestart(m_session))
        EndDialog(IDOK);
}

void CQuitDlg::OnQuit()
{
    // The exit message is posted, not sent, so the box is told to close before the main window
    // acts on it. When the call is refused the box stays open.
    if (QuitProgram(m_session, m_bQuitPending))
        EndDialog(IDOK);
}

void CQuitDlg::OnCancelButton()
{
    DestroyFade();
    // IDOK does not mean consent here: RunQuitOrUnlock ignores the result of DoModal and looks at
    // GetAfterClose, which is still QUIT_THEN_NOTHING after a cancel.
    EndDialog(IDOK);
}

void CQuitDlg::OnEnterSuper()
{
    // Only noted here; RunQuitOrUnlock calls EnterSuperUserMode once this box has closed.
    m_nAfterClose = QUIT_THEN_ENTER_SUPER;
    DestroyFade();
    EndDialog(IDOK);
}

void CQuitDlg::OnLeaveSuper()
{
    m_nAfterClose = QUIT_THEN_LEAVE_SUPER;
    DestroyFade();
    EndDialog(IDOK);
}
