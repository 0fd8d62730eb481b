/*
 * Runs a top-level frame window around one view. Create passes the context through window creation
 * to OnCreate, which builds the view through OnCreateClient and CreateView and then lays it out.
 * m_pViewActive ties the rest together: commands, focus and document lookups go through it, and it
 * is null before a view exists and after OnDestroy. Closing destroys the window, and PostNcDestroy
 * deletes the object, so a frame must be allocated with new.
 */
#include "platform/win/FrameWnd.h"

#include "platform/win/Document.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Resource.h"
#include "platform/win/View.h"
#include "platform/win/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

constexpr int kDefault = static_cast<int>(0x80000000);
// The left edge is a marker and not a position; Create tests it alone and then replaces the whole
// rectangle.
const CRect CFrameWnd::rectDefault(kDefault, kDefault, 0, 0);

CFrameWnd::CFrameWnd() : m_pViewActive(nullptr), m_nIDHelp(0) {}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext)
{
    // A copy, because rect is const and the default has to be swapped for real numbers: 1024 by
    // 768 at the top left corner.
    RECT r = rect;
    if (r.left == kDefault) {
        r = RECT{0, 0, 1024, 768};
    }
    // A frame is a top-level window, so WS_CHILD is removed. FWS_ADDTOTITLE is a frame flag and
    // must not reach the window as a style bit.
    return CreateEx(dwExStyle, lpszClassName ? lpszClassName : L"AfxFrameOrView", lpszWindowName,
                    dwStyle & ~(WS_CHILD | FWS_ADDTOTITLE), r.left, r.top, r.right - r.left, r.bottom - r.top,
                    pParentWnd ? pParentWnd->m_hWnd : HWND(), HMENU(), pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    if (LPCTSTR text = FindResourceString(nIDResource)) {
        title = text;
        // A resource text "Viewer\nDoc" gives the title "Viewer". A missing text, or one that
        // starts with the line break, leaves the title empty and the application's name is used.
        const int cut = title.Find(L'\n');
        if (cut >= 0)
            title = title.Left(cut);
    }
    if (title.IsEmpty())
        title = AfxGetAppName();
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;
    // A missing icon is not an error; the window is already made.
    if (HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)))
        SetIcon(icon, TRUE);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    return CWnd::PreCreateWindow(cs);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // These are the pContext that Create handed to CreateEx. Returning -1 makes the window
    // creation fail.
    auto* context = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    // Has to follow OnCreateClient, as there is no pane to size before it.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A frame without a view class is allowed and succeeds empty. This test also guards
    // CreateView, which uses both pointers unchecked.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    // The class may make something that is not a window, or nothing at all; deleting null does no
    // harm.
    if (!view) {
        delete object;
        return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, nID, pContext))
        return nullptr; // the view deleted itself in PostNcDestroy
    // The first view becomes the active one, without an OnActivateView call; later views do not
    // replace it. A pane that is a plain CWnd is accepted but never becomes active.
    if (auto* v = dynamic_cast<CView*>(view); v && !m_pViewActive)
        m_pViewActive = v;
    return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    // Set before the notifications, so a handler that asks for the active view gets the new one.
    // The old view is told first, then the new one.
    m_pViewActive = pViewNew;
    if (bNotify) {
        if (old)
            old->OnActivateView(FALSE, pViewNew, old);
        if (pViewNew)
            pViewNew->OnActivateView(TRUE, pViewNew, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

// Stretches the pane with the first pane id over the client area. A view created under another id
// is not moved here.
void CFrameWnd::RecalcLayout(BOOL)
{
    CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
    if (!pane)
        return;
    CRect client;
    GetClientRect(&client);
    pane->MoveWindow(&client);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 lets the frame choose by its present state. A hide request must not bring the window to
    // the top.
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE)
        BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    // Picks up a view that stands in the pane but was not registered by CreateView, as when a
    // derived class makes its own client.
    if (!m_pViewActive) {
        if (CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)))
            m_pViewActive = dynamic_cast<CView*>(pane);
    }
    // Sent before the frame is shown, so the views can set themselves up before they appear.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (bMakeVisible)
        ActivateFrame();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The view first, then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The qualified call runs the base routing for this frame; an unqualified one would call this
    // method again without end.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    // A minimized frame has no useful client area, and laying out then would shrink the view for
    // nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // Keyboard input belongs to the view, so the frame passes the focus on when the view has a
    // live window.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnDestroy()
{
    CWinApp* app = AfxGetApp();
    // The main window going ends the message loop.
    if (app && app->m_pMainWnd == this) {
        // Other frames skip this, so closing one of them leaves the message loop running.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Child windows are destroyed after their parent's WM_DESTROY, and a view deletes itself then,
    // so the pointer must not be used past this point.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // The last step of the window's life; no member may be touched after it.
    delete this;
}
