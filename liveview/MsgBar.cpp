#include "liveview/MsgBar.h"

#include "core/roles/LiveStripTargets.h"
#include "platform/win/FileApi.h"
#include "platform/win/Process.h"
#include "platform/win/Clock.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"
#include "platform/win/WinGdi.h"

#include <algorithm>

namespace {

// The box keeps this far from the owner's left and right edges.
constexpr int kBoxInset = 5;
// The text's inner margins in the box, left and right together.
constexpr int kTextMargins = 12;

} // namespace

class CMsgBar::CBarWnd : public CDialog
{
public:
    explicit CBarWnd(CMsgBar& bar, CWnd* parent) : CDialog(IDD_MSG_BAR, parent), m_bar(bar) {}
    ~CBarWnd() override { DestroyWindow(); }

protected:
    DECLARE_MESSAGE_MAP()
    // Keys and the system menu never close the box.
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy)
    {
        CDialog::OnSize(nType, cx, cy);
        if (m_bar.m_RichEdit.GetSafeHwnd())
            m_bar.m_RichEdit.MoveWindow(0, 0, cx, cy);
    }
    void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent == kPassTimer)
            m_bar.Pass();
    }
    // The box's private close request.
    HCURSOR OnQueryDragIcon()
    {
        m_bar.Close();
        return HCURSOR();
    }

private:
    CMsgBar& m_bar;
};

BEGIN_MESSAGE_MAP(CMsgBar::CBarWnd, CDialog)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMsgBarRichEditCtrl, CRichEditCtrl)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CMsgBarRichEditCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bar.OnTextClicked();
    CRichEditCtrl::OnLButtonDown(nFlags, point);
}

CMsgBar::CMsgBar() : m_RichEdit(*this) {}

CMsgBar::~CMsgBar()
{
    Close();
    m_pRetired.reset();
}

RECT CMsgBar::GetBarRect(const RECT& owner, int width)
{
    const int room = std::max(kBoxWidth, static_cast<int>(owner.right - owner.left) - 2 * kBoxInset);
    const int box = std::clamp(width, kBoxWidth, room);
    return RECT{owner.left + kBoxInset, owner.bottom - kBoxHeight, owner.left + kBoxInset + box, owner.bottom};
}

RECT CMsgBar::BarRect() const
{
    CRect client;
    m_pOwner->GetClientRect(&client);
    m_pOwner->ClientToScreen(&client);
    return GetBarRect(client, m_nBoxWidth);
}

int CMsgBar::WidthFor(const CString& text)
{
    CClientDC dc(&m_RichEdit);
    CFont* font = m_RichEdit.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int width = dc.GetTextExtent(text).cx;
    if (old)
        dc.SelectObject(old);
    return width + kTextMargins + GetSystemMetrics(SM_CXVSCROLL);
}

bool CMsgBar::IsOwnerVisibleAt(int x, int y) const
{
    for (CWnd* wnd = CWnd::WindowFromPoint(POINT{x - 5, y - 5}); wnd; wnd = wnd->GetParent())
        if (wnd == m_pOwner)
            return true;
    return false;
}

void CMsgBar::Start(CWnd* owner)
{
    if (m_nThreadCount || !owner || !owner->GetSafeHwnd())
        return;
    auto wnd = std::make_unique<CBarWnd>(*this, owner);
    if (!wnd->Create(IDD_MSG_BAR, owner))
        return;
    m_pOwner = owner;
    m_pBarWnd = std::move(wnd);
    m_nThreadCount = 1;
    CRect client;
    m_pBarWnd->GetClientRect(&client);
    m_RichEdit.Create(ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_CHILD | WS_VISIBLE, client,
                      m_pBarWnd.get(), IDC_MSG_BAR_TEXT);
    // The font the box measures its lines with.
    m_RichEdit.SetFont(CFont::FromHandle(HFONT(::GetStockObject(DEFAULT_GUI_FONT).Value())));
    m_RichEdit.SetBackgroundColor(FALSE, kBackColour);
    m_nBoxWidth = kBoxWidth;
    Reposition();
    m_dwLastLineTime = GetTickCount();
    m_dwStandMs = kMsgBarIdleMs;
    m_pBarWnd->SetTimer(kPassTimer, kPassMs);
}

void CMsgBar::Reposition()
{
    if (!m_pBarWnd || !m_pOwner || !m_pOwner->GetSafeHwnd())
        return;
    const RECT bar = BarRect();
    const UINT show = IsOwnerVisibleAt(bar.left, bar.top) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    m_pBarWnd->SetWindowPos(&CWnd::wndTop, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                            show | SWP_NOACTIVATE);
}

void CMsgBar::AddMessage(COLORREF colour, const CString& text)
{
    m_Pending.Add(colour, text);
    m_RichEdit.m_nClicks = 0;
}

void CMsgBar::Close()
{
    m_RichEdit.m_nClicks = 0;
    if (!m_pBarWnd)
        return;
    if (m_RichEdit.GetSafeHwnd())
        m_RichEdit.DestroyWindow();
    // A close may come from the box's own handlers: the window is kept,
    // hidden, until the next box replaces it.
    m_pBarWnd->KillTimer(kPassTimer);
    m_pBarWnd->ShowWindow(SW_HIDE);
    m_pRetired = std::move(m_pBarWnd);
    m_nThreadCount = 0;
}

void CMsgBar::Pass()
{
    if (!m_pBarWnd)
        return;
    const RECT bar = BarRect();
    if (!IsOwnerVisibleAt(bar.left, bar.top))
        m_pBarWnd->ShowWindow(SW_HIDE);
    if (IsMsgBarIdle(m_dwLastLineTime, GetTickCount(), m_dwStandMs)) {
        Close();
        return;
    }
    tagMsgBarLine line;
    if (m_Pending.Take(&line))
        ShowLine(line.text, line.colour);
}

void CMsgBar::ShowLine(const CString& text, COLORREF colour)
{
    m_dwLastLineTime = GetTickCount();
    m_dwStandMs = MsgBarStandMs(text);
    if (!m_RichEdit.GetSafeHwnd())
        return;
    // Wide enough for the line on one row, so a notice's file name is read
    // whole rather than wrapped over more rows than the box holds.
    if (const int width = WidthFor(text); width > m_nBoxWidth) {
        m_nBoxWidth = width;
        Reposition();
    }
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    format.crTextColor = colour;
    const long end = m_RichEdit.GetTextLength();
    m_RichEdit.SetSel(end, end);
    long start = 0;
    long stop = 0;
    m_RichEdit.GetSel(start, stop);
    m_RichEdit.SetSelectionCharFormat(format);
    m_RichEdit.ReplaceSel(text + L"\r\n");
    // To the end, but never past the line's first row: a line longer than
    // the box (a notice with a long file name) shows its words, not its tail.
    m_RichEdit.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    m_RichEdit.SetSel(start, start);
    m_RichEdit.SendMessage(EM_SCROLLCARET);
}

CWnd* CMsgBar::GetBarWindow() const
{
    return m_pBarWnd.get();
}

CString CMsgBar::GetText() const
{
    CString text;
    if (m_RichEdit.GetSafeHwnd())
        m_RichEdit.GetWindowText(text);
    return text;
}

void CMsgBar::OnTextClicked()
{
    auto* app = dynamic_cast<ILiveStripApp*>(AfxGetApp());
    if (app && app->GetOnlyRead() == L"0") {
        const CString file = FindSnapshotInText(GetText(), app->GetPicturePath());
        // Only a file that exists under the snapshot folder is shown, as one
        // argument, so no text of the box becomes a command of its own.
        if (!file.IsEmpty() && file.Find(L"..") < 0 && file.Find(L'"') < 0 && PathFileExistsW(file)) {
            const CString arguments = L"/n,/select,\"" + file + L"\"";
            ShellExecuteW(m_pOwner ? m_pOwner->GetSafeHwnd() : HWND(), L"open", L"explorer", arguments, nullptr,
                          SW_SHOWNORMAL);
        }
    }
    if (m_pBarWnd)
        m_pBarWnd->PostMessage(WM_QUERYDRAGICON);
    m_RichEdit.m_nClicks = 0;
}
