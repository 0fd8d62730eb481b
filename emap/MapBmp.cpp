/*
 * Creates the map window's skin buttons and search box from one ini section, then shows, enables,
 * places and paints around them. LoadControls has to run first; the later methods skip controls
 * that have no window. Placement and painting read the rectangles from the ini again, so they work
 * from the skin's layout and not from where a button is now.
 */
#include "emap/MapBmp.h"

#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"

namespace {

constexpr LPCTSTR kSection = L"MainButtons";
constexpr COLORREF kCaptionColour = 0xFFFFFF;

// The buttons that keep to the window's right edge, and the video pane's,
// that keep to its bottom edge.
constexpr LPCTSTR kTopRightButtons[] = {L"mapfull", L"hide", L"quit"};
// Paired by index with the pane array in PlaceAlongEdges, so both must keep the same order.
constexpr LPCTSTR kPaneButtons[] = {L"send", L"ptz", L"talk", L"close"};

// The skin's faces of the full view's way back: normal, pressed, hovered.
constexpr LPCTSTR kReturnFaces[] = {L"Map_Return_normal.bmp", L"Map_Return_down.bmp", L"Map_Return_over.bmp"};

} // namespace

// Passes f only controls that have a window, so callers need no check of their own.
template <class F>
void CMapBmp::ForEachControl(F f)
{
    CWnd* controls[] = {&m_btnQuit, &m_btnMapFull, &m_btnHide, &m_btnSend, &m_btnPtz,
                        &m_btnTalk, &m_btnClose,   &m_btnSearch, &m_cbxSearch};
    for (CWnd* control : controls)
        if (control->GetSafeHwnd())
            f(*control);
}

void CMapBmp::CreateButton(LPCTSTR name, CxSkinButton& button, UINT id, LPCTSTR caption)
{
    // Unties the object from a window it may already hold, so LoadControls can run again on the
    // same members.
    button.Detach();
    CreateSkinButton(name, kSection, GetIniPath(), &button, id);
    if (caption) {
        button.SetText(CInitLanguage::GetInstance()->GetText(caption));
        button.m_clrCaption = kCaptionColour;
    }
}

void CMapBmp::LoadControls()
{
    CreateButton(L"quit", m_btnQuit, IDC_MAP_QUIT, nullptr);
    CreateButton(L"mapfull", m_btnMapFull, IDC_MAP_MAPFULL, nullptr);
    CreateButton(L"hide", m_btnHide, IDC_MAP_HIDE, nullptr);
    CreateButton(L"send", m_btnSend, IDC_MAP_SEND, L"send Main");
    CreateButton(L"ptz", m_btnPtz, IDC_MAP_PTZ, L"PTZControl");
    CreateButton(L"talk", m_btnTalk, IDC_MAP_TALK, L"Start Talk");
    CreateButton(L"close", m_btnClose, IDC_MAP_CLOSE, L"stop");
    CreateButton(L"Search", m_btnSearch, IDC_MAP_SEARCH, nullptr);
    m_cbxSearch.Detach();
    CreateSkinCombo(L"SearchCombo", kSection, GetIniPath(), IDC_MAP_SEARCH_COMBO, 0, &m_cbxSearch);
}

void CMapBmp::DrawPicture(CDC* pDC, const RECT& rect)
{
    if (!m_hPicture || !pDC)
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    HGDIOBJ old = memory.SelectObject(m_hPicture);
    // Uses only the size of rect: the copy starts at 0,0 on both sides and is not scaled.
    pDC->BitBlt(0, 0, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0, SRCCOPY);
    // GDI will not select a bitmap into another DC while it is still selected in this one.
    memory.SelectObject(old);
}

void CMapBmp::EnableControls(BOOL enable)
{
    ForEachControl([enable](CWnd& control) { control.EnableWindow(enable); });
}

void CMapBmp::EnableVideoControls(BOOL enable)
{
    // The check is cleared on enabling as well as on disabling, so PTZ starts released either way.
    // Setting m_bChecked is a plain assignment, hence the Invalidate.
    if (m_btnPtz.GetSafeHwnd()) {
        m_btnPtz.m_bChecked = FALSE;
        m_btnPtz.Invalidate();
    }
    for (CxSkinButton* button : {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnClose})
        if (button->GetSafeHwnd())
            button->EnableWindow(enable);
}

void CMapBmp::ShowControls(BOOL show)
{
    ForEachControl([show](CWnd& control) { control.ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE); });
}

void CMapBmp::SaveButtonRects()
{
    const std::pair<CxSkinButton*, RECT*> buttons[] = {
        {&m_btnClose, &m_rcClose}, {&m_btnSend, &m_rcSend}, {&m_btnPtz, &m_rcPtz}, {&m_btnTalk, &m_rcTalk}};
    // These are screen coordinates; a button without a window keeps the rectangle it had before.
    for (const auto& [button, rect] : buttons)
        if (button->GetSafeHwnd())
            button->GetWindowRect(rect);
}

void CMapBmp::ShowFullViewFace(BOOL full)
{
    if (!m_btnMapFull.GetSafeHwnd())
        return;
    if (full) {
        SkinImageCache& cache = SkinImageCache::Instance();
        m_btnMapFull.SetSkin(cache.Find(kReturnFaces[0]), cache.Find(kReturnFaces[1]), cache.Find(kReturnFaces[2]),
                             HBITMAP());
        m_btnMapFull.SetToolTipText(LangText(L"restorescreen"));
    } else {
        ApplySkinFace(L"mapfull", kSection, GetIniPath(), &m_btnMapFull);
    }
    m_btnMapFull.Invalidate();
}

// wider and taller are measured from the skin's layout, not from the last call. A button at left
// 700 moves to 900 for wider 200, and a later call with 50 puts it at 750.
void CMapBmp::PlaceAlongEdges(int wider, int taller)
{
    const auto place = [this](LPCTSTR name, CxSkinButton& button, int dx, int dy) {
        CRect rect = ReadControlRect(name, kSection, GetIniPath());
        if (rect.IsRectEmpty() || !button.GetSafeHwnd())
            return;
        rect.OffsetRect(dx, dy);
        button.MoveWindow(&rect);
    };
    CxSkinButton* topRight[] = {&m_btnMapFull, &m_btnHide, &m_btnQuit};
    for (int i = 0; i < 3; ++i)
        place(kTopRightButtons[i], *topRight[i], wider, 0);
    CxSkinButton* pane[] = {&m_btnSend, &m_btnPtz, &m_btnTalk, &m_btnClose};
    for (int i = 0; i < 4; ++i)
        place(kPaneButtons[i], *pane[i], 0, taller);
}

void CMapBmp::PaintFace(CDC* pDC, int seamRow)
{
    const CRect full = ReadControlRect(L"mapfull", kSection, GetIniPath());
    CWnd* owner = GetOwner();
    if (full.IsRectEmpty() || !owner || !pDC) {
        PaintBackground(pDC);
        return;
    }
    CRect client;
    owner->GetClientRect(&client);
    // Takes the column just left of the mapfull button in the skin's layout (left 700 gives 699),
    // and the size of the owner's client area, not this window's.
    DrawBitmapAcross(pDC, GetUpBitmap(), POINT{full.left - 1, seamRow}, SIZE{client.Width(), client.Height()});
}
