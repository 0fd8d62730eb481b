// CDC: device-context state, selection of objects, attributes, origins and
// clipping. Drawing lives in DcDraw.cpp, DcBlit.cpp and DcText.cpp.

#include "platform/win/Dc.h"

#include "platform/win/Rgn.h"
#include "platform/win/detail/DcAccess.h"

#include <map>

using namespace kavo::win;

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace kavo::win {

namespace {

// Owns the state behind each HDC. The states are allocated separately, so pointers to them stay
// good while the map changes. The counter only goes up, so short of wrap-around a deleted handle
// finds nothing instead of a newer DC.
struct DcTable {
    std::map<std::uint32_t, std::unique_ptr<DcState>> states;
    std::uint32_t next = 0x00800000;
};

// Created at the first call, so a DC made during static initialization finds the table ready.
DcTable& Dcs()
{
    static DcTable table;
    return table;
}

// Each object is kept twice: the handle is what SelectObject gives back, the shared data is what
// the DC keeps alive while it is selected.
void SelectDefaults(DcAttributes& a)
{
    a.hPen = GetStockObject(BLACK_PEN);
    a.hBrush = GetStockObject(WHITE_BRUSH);
    a.hFont = GetStockObject(SYSTEM_FONT);
    a.pen = FindGdi<PenData>(a.hPen.Value(), GdiKind::Pen);
    a.brush = FindGdi<BrushData>(a.hBrush.Value(), GdiKind::Brush);
    a.font = FindGdi<FontData>(a.hFont.Value(), GdiKind::Font);
}

DcState* NewState(DcState::Kind kind)
{
    DcTable& t = Dcs();
    auto s = std::make_unique<DcState>();
    s->kind = kind;
    s->hDC = HDC(t.next++);
    SelectDefaults(s->attr);
    // Taken before the move empties s. The state itself stays in place, so the pointer is good
    // until DeleteDcState removes it.
    DcState* raw = s.get();
    t.states.emplace(raw->hDC.Value(), std::move(s));
    return raw;
}

// selectedIn counts the attribute sets that hold the bitmap, the current one and the saved ones
// alike. Code that copies or drops a set must adjust the count.
void ReleaseBitmap(DcAttributes& a)
{
    if (a.bitmap)
        --a.bitmap->selectedIn;
}

} // namespace

// The image to draw on or read from. A memory DC gives its selected bitmap's own image, so drawing
// changes that bitmap, or the scratch image before one is selected. A painter DC has no image and
// gives null.
QImage* DcState::Surface()
{
    if (kind == Kind::Painter)
        return nullptr;
    if (kind == Kind::Memory && attr.bitmap)
        return &attr.bitmap->image;
    // A window's DC outside a paint mostly measures text: its surface is made
    // only when something is drawn on it or read from it.
    if (kind == Kind::Window && scratch.isNull()) {
        // At least 1x1, so a window without area still gets a usable image: 0x20 becomes 1x20.
        scratch = QImage(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        scratch.fill(Qt::white);
    }
    return &scratch;
}

// Runs op on the painter or image with the clip and origin applied, and returns false without
// calling it when there is nothing to draw on. For an image, op must not call Draw on the same DC,
// because Qt allows one active painter per image.
bool DcState::Draw(const std::function<void(QPainter&)>& op)
{
    if (kind == Kind::Painter) {
        if (!painter || !painter->isActive())
            return false;
        // The painter belongs to someone else and is used again after this call, so its clip and
        // origin must be put back.
        painter->save();
        // The clip is in device coordinates, so it is set before the origin moves. Intersecting
        // keeps the DC from drawing outside the clip the painter already has.
        if (attr.hasClip)
            painter->setClipRegion(attr.clip, Qt::IntersectClip);
        painter->translate(Offset());
        op(*painter);
        painter->restore();
        return true;
    }
    QImage* img = Surface();
    if (!img || img->isNull())
        return false;
    QPainter p(img);
    if (attr.hasClip)
        p.setClipRegion(attr.clip);
    p.translate(Offset());
    op(p);
    return true;
}

// Null for a handle that was never created or is already deleted.
DcState* StateOf(HDC hDC)
{
    auto& states = Dcs().states;
    auto it = states.find(hDC.Value());
    return it == states.end() ? nullptr : it->second.get();
}

// Keeps only a pointer to the painter, so the DC must be deleted, or no longer used, before the
// painter is destroyed.
HDC CreatePainterDC(QPainter* painter, HWND hWnd, const QRect& bounds)
{
    DcState* s = NewState(DcState::Kind::Painter);
    s->painter = painter;
    s->hWnd = hWnd;
    s->bounds = bounds;
    return s->hDC;
}

// Only the size is recorded here; Surface makes the image when it is first needed.
HDC CreateScratchDC(HWND hWnd, const QSize& size)
{
    DcState* s = NewState(DcState::Kind::Window);
    s->hWnd = hWnd;
    s->bounds = QRect(QPoint(0, 0), size);
    return s->hDC;
}

void DeleteDcState(HDC hDC)
{
    auto& states = Dcs().states;
    auto it = states.find(hDC.Value());
    if (it == states.end())
        return;
    // Taken out of the table first, so a lookup during the teardown no longer finds the DC.
    std::unique_ptr<DcState> s = std::move(it->second);
    states.erase(it);
    ReleaseBitmap(s->attr);
    // Each saved level holds its own count on its bitmap, which would otherwise still appear
    // selected.
    for (auto& saved : s->saved)
        ReleaseBitmap(saved);
    // The wrapper is destroyed together with s. Detached, its destructor finds no handle and does
    // nothing.
    if (s->wrapper)
        s->wrapper->Detach();
}

} // namespace kavo::win

// CDC

CDC::CDC() = default;

CDC::~CDC()
{
    DeleteDC();
}

// Gives the CDC that created the DC if there is one, otherwise a wrapper made once and kept in the
// state. Callers must not delete the wrapper, and its pointer ends with the DC.
CDC* CDC::FromHandle(HDC hDC)
{
    DcState* s = StateOf(hDC);
    if (!s)
        return nullptr;
    if (s->owner)
        return s->owner;
    if (!s->wrapper) {
        s->wrapper = std::make_unique<CDC>();
        s->wrapper->m_hDC = s->wrapper->m_hAttribDC = hDC;
        s->wrapper->m_state = s;
    }
    return s->wrapper.get();
}

// Borrows the DC: DeleteDC and the destructor then let go of the handle without destroying the
// state. Fails for an unknown handle or when this object already has a DC.
BOOL CDC::Attach(HDC hDC)
{
    DcState* s = StateOf(hDC);
    if (!s || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    m_state = s;
    m_ownsState = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = HDC();
    m_state = nullptr;
    m_ownsState = false;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Read before Detach, which resets the flag.
    const bool owns = m_ownsState;
    HDC h = Detach();
    if (owns)
        DeleteDcState(h);
    return TRUE;
}

// Makes this object responsible for deleting the state, and lets FromHandle find it by the handle.
// The state must not be null.
void CDC::AdoptState(DcState* state)
{
    m_state = state;
    m_hDC = m_hAttribDC = state->hDC;
    m_ownsState = true;
    state->owner = this;
}

// The DC given as a model isn't used, since every memory DC starts out the same.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (m_hDC)
        return FALSE;
    AdoptState(StateOf(::CreateCompatibleDC(HDC())));
    return TRUE;
}

// Resolution and color depth are fixed. The width and height are those of the DC's bounds, so for
// a memory DC they follow the selected bitmap.
int CDC::GetDeviceCaps(int nIndex) const
{
    switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case HORZRES: return m_state ? m_state->bounds.width() : 0;
    case VERTRES: return m_state ? m_state->bounds.height() : 0;
    default: return 0;
    }
}

// Returns the new level, counted from 1, for use with RestoreDC. The saved copy holds the bitmap
// as well, so its count goes up by one.
int CDC::SaveDC()
{
    if (!m_state)
        return 0;
    if (m_state->attr.bitmap)
        ++m_state->attr.bitmap->selectedIn;
    m_state->saved.push_back(m_state->attr);
    return static_cast<int>(m_state->saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    if (!m_state || m_state->saved.empty())
        return FALSE;
    int n = static_cast<int>(m_state->saved.size());
    // Negative numbers count back from the newest level: with three saved, -1 gives 3 and -2 gives
    // 2. Zero falls outside the range and is refused.
    int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > n)
        return FALSE;
    ReleaseBitmap(m_state->attr);
    m_state->attr = m_state->saved[level - 1];
    // The restored level hands its count on the bitmap to the current attributes, so only the
    // levels above it are released. With three saved and level 2 restored, saved[1] becomes
    // current, saved[2] is released and one level remains.
    for (int i = level; i < n; ++i)
        ReleaseBitmap(m_state->saved[i]);
    m_state->saved.resize(level - 1);
    // The bounds aren't part of the saved attributes, so they are derived again from the restored
    // bitmap.
    if (m_state->kind == DcState::Kind::Memory)
        m_state->bounds = m_state->attr.bitmap ? m_state->attr.bitmap->image.rect() : QRect(0, 0, 1, 1);
    return TRUE;
}

// Returns the handle that was selected before, for the caller to put back later. An unknown handle
// gives null and changes nothing.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    if (!m_state)
        return {};
    auto data = FindGdiObject(hObject.Value());
    if (!data)
        return {};
    DcAttributes& a = m_state->attr;
    HGDIOBJ old;
    switch (data->kind) {
    case GdiKind::Pen:
        old = a.hPen;
        a.hPen = hObject;
        a.pen = std::static_pointer_cast<PenData>(data);
        return old;
    case GdiKind::Brush:
        old = a.hBrush;
        a.hBrush = hObject;
        a.brush = std::static_pointer_cast<BrushData>(data);
        return old;
    case GdiKind::Font:
        old = a.hFont;
        a.hFont = hObject;
        a.font = std::static_pointer_cast<FontData>(data);
        return old;
    case GdiKind::Bitmap: {
        // Bitmaps are selected into memory DCs only.
        if (m_state->kind != DcState::Kind::Memory)
            return {};
        auto bmp = std::static_pointer_cast<BitmapData>(data);
        old = a.hBitmap;
        // The old bitmap's count drops before the new one's rises, so selecting the same bitmap
        // again leaves its count unchanged.
        ReleaseBitmap(a);
        a.hBitmap = hObject;
        a.bitmap = bmp;
        ++bmp->selectedIn;
        m_state->bounds = bmp->image.rect();
        if (!old)
            old = HGDIOBJ(); // the DC's original 1x1 bitmap has no handle here
        return old;
    }
    case GdiKind::Region: {
        // A region is copied into the clip instead of staying selected, so there is no previous
        // object to return.
        CRgn* rgn = static_cast<CRgn*>(CGdiObject::FromHandle(hObject));
        SelectClipRgn(rgn);
        return {};
    }
    default: return {};
    }
}

CPen* CDC::SelectObject(CPen* pPen)
{
    return pPen ? static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(pPen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush ? static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(pBrush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return pFont ? static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(pFont->m_hObject))) : nullptr;
}

// Also returns null for the first bitmap selected into a memory DC, as the initial 1x1 image has
// no handle.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!pBitmap)
        return nullptr;
    HGDIOBJ old = SelectObject(pBitmap->m_hObject);
    return old ? static_cast<CBitmap*>(CGdiObject::FromHandle(old)) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return pObject ? CGdiObject::FromHandle(SelectObject(pObject->m_hObject)) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(SelectObject(GetStockObject(nIndex)));
}

CPen* CDC::GetCurrentPen() const
{
    return m_state ? CPen::FromHandle(HPEN(m_state->attr.hPen.Value())) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    return m_state ? CBrush::FromHandle(HBRUSH(m_state->attr.hBrush.Value())) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return m_state ? CFont::FromHandle(HFONT(m_state->attr.hFont.Value())) : nullptr;
}

// Null while a memory DC still has its initial 1x1 image.
CBitmap* CDC::GetCurrentBitmap() const
{
    return m_state && m_state->attr.hBitmap ? CBitmap::FromHandle(HBITMAP(m_state->attr.hBitmap.Value())) : nullptr;
}

namespace {

// Stores a new attribute value and returns the old one, or the caller's failure value when there
// is no DC.
template <class T>
T Swap(DcState* s, T DcAttributes::*field, T value, T fallback)
{
    if (!s)
        return fallback;
    T old = s->attr.*field;
    s->attr.*field = value;
    return old;
}

} // namespace

// The mask drops the top byte, so GetTextColor returns plain RGB: 0x020000FF is stored as
// 0x000000FF.
COLORREF CDC::SetTextColor(COLORREF c) { return Swap(m_state, &DcAttributes::textColor, c & 0xFFFFFFu, CLR_INVALID); }
COLORREF CDC::GetTextColor() const { return m_state ? m_state->attr.textColor : CLR_INVALID; }
COLORREF CDC::SetBkColor(COLORREF c) { return Swap(m_state, &DcAttributes::bkColor, c & 0xFFFFFFu, CLR_INVALID); }
COLORREF CDC::GetBkColor() const { return m_state ? m_state->attr.bkColor : CLR_INVALID; }

int CDC::SetBkMode(int nBkMode)
{
    // Checked before the swap, so an unknown mode leaves the current one in place.
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    return Swap(m_state, &DcAttributes::bkMode, nBkMode, 0);
}

int CDC::GetBkMode() const { return m_state ? m_state->attr.bkMode : 0; }
UINT CDC::SetTextAlign(UINT nFlags) { return Swap(m_state, &DcAttributes::textAlign, nFlags, GDI_ERROR); }
UINT CDC::GetTextAlign() const { return m_state ? m_state->attr.textAlign : GDI_ERROR; }

int CDC::SetStretchBltMode(int nStretchMode)
{
    // The modes are consecutive numbers, so checking the two ends covers them all.
    if (nStretchMode < BLACKONWHITE || nStretchMode > HALFTONE)
        return 0;
    return Swap(m_state, &DcAttributes::stretchMode, nStretchMode, 0);
}

int CDC::GetStretchBltMode() const { return m_state ? m_state->attr.stretchMode : 0; }

int CDC::SetROP2(int nDrawMode)
{
    if (nDrawMode < R2_BLACK || nDrawMode > R2_WHITE)
        return 0;
    return Swap(m_state, &DcAttributes::rop2, nDrawMode, 0);
}

int CDC::GetROP2() const { return m_state ? m_state->attr.rop2 : 0; }

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING)
        return 0;
    return Swap(m_state, &DcAttributes::polyFillMode, nPolyFillMode, 0);
}

int CDC::GetPolyFillMode() const { return m_state ? m_state->attr.polyFillMode : 0; }
// Only MM_TEXT is supported: one logical unit is one pixel, which is why the conversions below
// shift points without scaling them.
int CDC::SetMapMode(int nMapMode) { return (m_state && nMapMode == MM_TEXT) ? MM_TEXT : 0; }
int CDC::GetMapMode() const { return m_state ? MM_TEXT : 0; }

CPoint CDC::SetViewportOrg(int x, int y)
{
    if (!m_state)
        return {};
    QPoint old = m_state->attr.viewportOrg;
    m_state->attr.viewportOrg = QPoint(x, y);
    return CPoint(old.x(), old.y());
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    CPoint old = GetViewportOrg();
    SetViewportOrg(old.x + nWidth, old.y + nHeight);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    return m_state ? CPoint(m_state->attr.viewportOrg.x(), m_state->attr.viewportOrg.y()) : CPoint();
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    if (!m_state)
        return {};
    QPoint old = m_state->attr.windowOrg;
    m_state->attr.windowOrg = QPoint(x, y);
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetWindowOrg() const
{
    return m_state ? CPoint(m_state->attr.windowOrg.x(), m_state->attr.windowOrg.y()) : CPoint();
}

// Adds the same offset that Draw applies, so converted points match where the drawing lands.
// DPtoLP subtracts it again.
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    if (!m_state || !lpPoints)
        return;
    QPoint o = m_state->Offset();
    for (int i = 0; i < nCount; ++i) {
        lpPoints[i].x += o.x();
        lpPoints[i].y += o.y();
    }
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    // A RECT has the layout of two points, left/top and right/bottom. A null pointer is caught by
    // the called form.
    LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    if (!m_state || !lpPoints)
        return;
    QPoint o = m_state->Offset();
    for (int i = 0; i < nCount; ++i) {
        lpPoints[i].x -= o.x();
        lpPoints[i].y -= o.y();
    }
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

namespace {

// Translates a region into the result code that the clipping functions return.
int RegionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts the corners in either order. Right and bottom are exclusive in Windows but inclusive in
// a QRect, hence the -1: (10, 10, 0, 0) covers 0 to 9 both ways. Equal coordinates give an empty
// rectangle.
QRect FromRect(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

} // namespace

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

// Combines the region with the clip in device coordinates, without applying the origins. A null
// region is accepted with RGN_COPY only and removes the clip. The region is copied, so later
// changes to pRgn don't affect the DC.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!m_state)
        return ERROR;
    DcAttributes& a = m_state->attr;
    if (!pRgn) {
        if (nMode != RGN_COPY)
            return ERROR;
        a.hasClip = false;
        a.clip = QRegion();
        return SIMPLEREGION;
    }
    QRegion r = RegionOf(HRGN(pRgn->m_hObject.Value()));
    // Without a clip the whole DC counts as visible, so its bounds take part in the combination.
    QRegion current = a.hasClip ? a.clip : QRegion(m_state->bounds);
    switch (nMode) {
    case RGN_COPY: a.clip = r; break;
    case RGN_AND: a.clip = current.intersected(r); break;
    case RGN_OR: a.clip = current.united(r); break;
    case RGN_XOR: a.clip = current.xored(r); break;
    case RGN_DIFF: a.clip = current.subtracted(r); break;
    // Leaves before hasClip is set, so an unknown mode changes nothing.
    default: return ERROR;
    }
    a.hasClip = true;
    return RegionType(a.clip);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_state)
        return ERROR;
    DcAttributes& a = m_state->attr;
    // The rectangle comes in logical coordinates and is shifted to the device coordinates of the
    // clip. Later origin changes therefore don't move the clip.
    QRegion r(FromRect(x1, y1, x2, y2).translated(m_state->Offset()));
    a.clip = a.hasClip ? a.clip.intersected(r) : QRegion(m_state->bounds).intersected(r);
    a.hasClip = true;
    return RegionType(a.clip);
}

int CDC::IntersectClipRect(LPCRECT r)
{
    return r ? IntersectClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}

// Takes the rectangle out of the visible area. On an unclipped 100x100 DC, excluding (0, 0, 100,
// 50) leaves the lower half, still a SIMPLEREGION.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_state)
        return ERROR;
    DcAttributes& a = m_state->attr;
    QRegion r(FromRect(x1, y1, x2, y2).translated(m_state->Offset()));
    a.clip = (a.hasClip ? a.clip : QRegion(m_state->bounds)).subtracted(r);
    a.hasClip = true;
    return RegionType(a.clip);
}

int CDC::ExcludeClipRect(LPCRECT r)
{
    return r ? ExcludeClipRect(r->left, r->top, r->right, r->bottom) : ERROR;
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    if (!m_state || !lpRect)
        return ERROR;
    QRegion visible = m_state->attr.hasClip ? m_state->attr.clip : QRegion(m_state->bounds);
    // Shifted back to logical coordinates, the reverse of IntersectClipRect. Adding width and
    // height gives the exclusive edges a RECT needs, as QRect's own right and bottom are one less.
    QRect box = visible.boundingRect().translated(-m_state->Offset());
    *lpRect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return RegionType(visible);
}

// Tests a logical point against the clip, or against the bounds when no clip is set.
BOOL CDC::PtVisible(int x, int y) const
{
    if (!m_state)
        return FALSE;
    QPoint p = QPoint(x, y) + m_state->Offset();
    return (m_state->attr.hasClip ? m_state->attr.clip.contains(p) : m_state->bounds.contains(p)) ? TRUE : FALSE;
}

// True if some part of the rectangle is visible; it need not lie wholly inside.
BOOL CDC::RectVisible(LPCRECT r) const
{
    if (!m_state || !r)
        return FALSE;
    QRect q = FromRect(r->left, r->top, r->right, r->bottom).translated(m_state->Offset());
    return (m_state->attr.hasClip ? m_state->attr.clip.intersects(q) : m_state->bounds.intersects(q)) ? TRUE : FALSE;
}

// The Windows API forms.

HDC CreateCompatibleDC(HDC)
{
    DcState* s = NewState(DcState::Kind::Memory);
    // A new memory DC holds a 1x1 bitmap until one is selected.
    s->scratch = QImage(1, 1, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the pixel is given a fixed color.
    s->scratch.fill(Qt::black);
    s->bounds = QRect(0, 0, 1, 1);
    return s->hDC;
}

BOOL DeleteDC(HDC hDC)
{
    // DeleteDcState reports nothing, so an unknown handle has to be detected here.
    if (!StateOf(hDC))
        return FALSE;
    DeleteDcState(hDC);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject)
{
    // Goes through the CDC for the handle, making the wrapper if needed, so both forms act on the
    // same state.
    CDC* dc = CDC::FromHandle(hDC);
    return dc ? dc->SelectObject(hObject) : HGDIOBJ();
}

int GetDeviceCaps(HDC hDC, int nIndex)
{
    CDC* dc = CDC::FromHandle(hDC);
    return dc ? dc->GetDeviceCaps(nIndex) : 0;
}
