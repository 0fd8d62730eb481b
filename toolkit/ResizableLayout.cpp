/*
 * Keeps child windows placed by percent anchors plus pixel margins while their layout area changes
 * size. AnchorControl measures a child's present rectangle against the present area and stores the
 * margins, so both must already have the sizes those margins describe. ArrangeOnSize later turns
 * each stored record back into a rectangle through CalcChildRect and defers the moves into one
 * batch. A child that answers the registered resize message decides about clipping and repainting
 * itself; for others the window class and style decide.
 */
#include "toolkit/ResizableLayout.h"

#include "core/events/RoutingMessages.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/Wnd.h"

#include <cwchar>

namespace {

// Window class names are at most 256 characters, so a name and its terminator fit.
constexpr int kClassNameBuffer = 260;

bool IsClass(const CString& className, LPCTSTR name)
{
    // Window class names ignore case, so the comparison must too.
    return className.CompareNoCase(name) == 0;
}

bool IsStaticFrame(DWORD type)
{
    return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME;
}

bool IsStaticText(DWORD type)
{
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP;
}

// Expects a size change: ChildNeedsRepaint returns before this call when dW and dH are both 0.
bool StaticNeedsRepaint(DWORD style, int dW, int dH)
{
    // The type is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole.
    const DWORD type = style & SS_TYPEMASK;
    if (IsStaticText(type)) {
        bool repaint = false;
        // A new width can rewrap, realign or re-shorten the text; plain unwrapped left text
        // without an ellipsis style keeps its pixels.
        if (type != SS_LEFTNOWORDWRAP || (style & SS_ELLIPSISMASK) != 0)
            repaint = dW != 0;
        // Vertically centred text shifts with the height. With dW 0 and dH 10, only this test asks
        // for a repaint.
        if ((style & SS_CENTERIMAGE) != 0 && dH != 0)
            repaint = true;
        return repaint;
    }
    return type == SS_ICON || IsStaticFrame(type) || type == SS_BITMAP || type == SS_ENHMETAFILE ||
           type == SS_ETCHEDFRAME;
}

bool StaticCanClip(DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_ENHMETAFILE)
        return (style & SS_CENTERIMAGE) == 0;
    if (IsStaticFrame(type) || type == SS_USERITEM || type == SS_OWNERDRAW || type >= SS_ETCHEDFRAME)
        return false;
    return true;
}

} // namespace

UINT GetResizeSupportMessage()
{
    // The system gives the same number for the same name throughout a session, so one registration
    // serves every later call.
    static const UINT message = RegisterWindowMessage(kResizeSupportMessageName);
    return message;
}

CRect CResizableLayout::AnchoredRect(const CRect& area, const LayoutInfo& info)
{
    const int width = area.Width();
    const int height = area.Height();
    // A right anchor of 100 with margin -10 gives 390 in an area 400 wide and 590 in one 600 wide;
    // a left anchor of 0 with margin 20 stays at 20, so the child stretches. The division must
    // truncate just as in AnchorControl, or a child would shift by a pixel in an unchanged area.
    CRect rect(width * info.anchorTopLeft.x / 100 + info.marginTopLeft.x,
               height * info.anchorTopLeft.y / 100 + info.marginTopLeft.y,
               width * info.anchorBottomRight.x / 100 + info.marginBottomRight.x,
               height * info.anchorBottomRight.y / 100 + info.marginBottomRight.y);
    rect.OffsetRect(area.left, area.top);
    return rect;
}

CRect CResizableLayout::ChildRect(HWND child)
{
    CRect rect;
    ::GetWindowRect(child, &rect);
    // Without a layout window the rectangle stays in screen coordinates.
    if (CWnd* layout = GetLayoutWindow())
        layout->ScreenToClient(&rect);
    return rect;
}

void CResizableLayout::AnchorControl(HWND child, int topLeftX, int topLeftY, int bottomRightX, int bottomRightY)
{
    if (!::IsWindow(child))
        return;
    // Both values must be -1 to count as "same"; a single -1 is used as a percentage.
    if (bottomRightX == kSameAnchor && bottomRightY == kSameAnchor) {
        bottomRightX = topLeftX;
        bottomRightY = topLeftY;
    }
    LayoutInfo info;
    info.hwndChild = child;
    wchar_t className[kClassNameBuffer] = {};
    ::GetClassNameW(child, className, kClassNameBuffer);
    info.className = className;

    CRect area;
    GetLayoutClientRect(&area);
    CRect rect = ChildRect(child);
    // Margins are relative to the area's own origin, which AnchoredRect adds back.
    rect.OffsetRect(-area.left, -area.top);
    const int width = area.Width();
    const int height = area.Height();
    info.anchorTopLeft = POINT{topLeftX, topLeftY};
    info.anchorBottomRight = POINT{bottomRightX, bottomRightY};
    // The margin is what remains after the anchor point: in an area 333 wide, an anchor of 50 lies
    // at 166, so a left edge at 200 leaves 34.
    info.marginTopLeft = POINT{rect.left - width * topLeftX / 100, rect.top - height * topLeftY / 100};
    info.marginBottomRight = POINT{rect.right - width * bottomRightX / 100, rect.bottom - height * bottomRightY / 100};
    // The handle and class name must be set by now, since the default answers are worked out from
    // them.
    InitChildProperties(info);

    // The map holds positions in m_anchors. Records are replaced in place and never erased, so
    // those positions stay valid.
    const auto known = m_byChild.find(child);
    if (known != m_byChild.end()) {
        m_anchors[known->second] = info;
        return;
    }
    m_byChild[child] = m_anchors.size();
    m_anchors.push_back(info);
}

void CResizableLayout::ArrangeOnSize()
{
    CRect area;
    GetLayoutClientRect(&area);
    HDWP batch = BeginDeferWindowPos(static_cast<int>(m_anchors.size() + m_callbacks.size()));
    auto place = [&](LayoutInfo& info) {
        // A child destroyed since it was anchored keeps its record but is passed over.
        if (!::IsWindow(info.hwndChild))
            return;
        CRect rect;
        UINT flags = 0;
        CalcChildRect(area, info, rect, flags);
        if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE))
            return;
        if (HDWP next = DeferWindowPos(batch, info.hwndChild, HWND(), rect.left, rect.top, rect.Width(),
                                       rect.Height(), flags))
            batch = next;
    };
    for (LayoutInfo& info : m_anchors)
        place(info);
    for (LayoutInfo& info : m_callbacks) {
        if (ArrangeCallback(info))
            place(info);
    }
    EndDeferWindowPos(batch);
}

void CResizableLayout::CalcChildRect(const CRect& area, LayoutInfo& info, CRect& rect, UINT& flags)
{
    rect = AnchoredRect(area, info);
    const CRect old = ChildRect(info.hwndChild);
    // Either the question is put afresh for this size change, or the answer stored at anchoring
    // time is used.
    const BOOL repaint = info.askRepaint ? ChildNeedsRepaint(info, old, rect) : info.needsRepaint;
    flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // Drops the old pixels instead of copying them, so the child is redrawn whole.
    if (repaint)
        flags |= SWP_NOCOPYBITS;
    if (rect.TopLeft() == old.TopLeft())
        flags |= SWP_NOMOVE;
    if (rect.Width() == old.Width() && rect.Height() == old.Height())
        flags |= SWP_NOSIZE;
}

void CResizableLayout::InitChildProperties(LayoutInfo& info)
{
    // The current settings go in as presets, so a field the child leaves alone keeps its value.
    tagResizeProperties properties{info.askClipping, info.askRepaint, info.clips, info.needsRepaint};
    // Set before CanClipChild and ChildNeedsRepaint run, as both read it to decide whether to send
    // the child further queries.
    info.answersQueries = ::SendMessage(info.hwndChild, GetResizeSupportMessage(), RSZSUP_QUERYPROPERTIES,
                                        reinterpret_cast<LPARAM>(&properties)) != 0;
    if (info.answersQueries) {
        info.askClipping = properties.askClipping;
        info.askRepaint = properties.askRepaint;
        info.clips = properties.clips;
        info.needsRepaint = properties.needsRepaint;
        return;
    }
    // Clipping is settled here once from class and style, while the need to repaint depends on
    // each size change and is asked every time.
    info.askClipping = 0;
    info.clips = CanClipChild(info);
    info.askRepaint = 1;
}

// The result is both returned and stored in info.clips. A child that leaves the query unanswered
// is judged by class and style, and a class not named here clips.
BOOL CResizableLayout::CanClipChild(LayoutInfo& info)
{
    if (info.answersQueries) {
        int clips = 0;
        if (::SendMessage(info.hwndChild, GetResizeSupportMessage(), RSZSUP_LIKESCLIPPING,
                          reinterpret_cast<LPARAM>(&clips)))
            return info.clips = clips;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(info.hwndChild, GWL_STYLE));
    BOOL clips = TRUE;
    if (IsClass(info.className, L"ToolbarWindow32")) {
        clips = (style & TBSTYLE_TRANSPARENT) == 0;
    } else if (IsClass(info.className, L"Button")) {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            clips = FALSE;
        } else if (type == BS_OWNERDRAW) {
            CRect rect;
            ::GetWindowRect(info.hwndChild, &rect);
            // Hit-tests the button's own top-left corner, in screen coordinates as the message
            // requires. The WORD casts keep the low 16 bits, so -5 on a monitor left of the
            // primary one travels as 0xFFFB.
            const LRESULT hit =
                ::SendMessage(info.hwndChild, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
            clips = hit != HTTRANSPARENT;
        }
    } else if (IsClass(info.className, L"Static")) {
        clips = StaticCanClip(style);
    }
    return info.clips = clips;
}

BOOL CResizableLayout::ChildNeedsRepaint(const LayoutInfo& info, const CRect& oldRect, const CRect& newRect)
{
    if (info.answersQueries) {
        // The preset 1 means that a child which answers without changing the field is repainted.
        tagResizeRefreshQuery query{1, oldRect, newRect};
        if (::SendMessage(info.hwndChild, GetResizeSupportMessage(), RSZSUP_NEEDSREFRESH,
                          reinterpret_cast<LPARAM>(&query)))
            return query.needsRepaint;
    }
    const int dW = newRect.Width() - oldRect.Width();
    const int dH = newRect.Height() - oldRect.Height();
    // A pure move can keep its pixels.
    if (dW == 0 && dH == 0)
        return FALSE;
    if (IsClass(info.className, L"Static"))
        return StaticNeedsRepaint(static_cast<DWORD>(GetWindowLongW(info.hwndChild, GWL_STYLE)), dW, dH);
    if (IsClass(info.className, L"ListBox") && dW > 0) {
        // A list box scrolled sideways repaints when growing would show past its range.
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        const BOOL read = ::GetScrollInfo(info.hwndChild, SB_HORZ, &si);
        // The furthest position the bar can reach: nMax 299 with nPage 100 gives 200. At nPos 180,
        // growing by 30 makes 210 and repaints; at nPos 150 it makes 180 and does not. A failed
        // read leaves the zeroed structure, hence limit 0 and no repaint.
        const int limit = (!read || si.nPage == 0) ? si.nMax : si.nMax - static_cast<int>(si.nPage) + 1;
        return limit > 0 && si.nPos + dW > limit;
    }
    return FALSE;
}

// With no layout window the area is empty, so AnchoredRect yields the margins alone.
void CResizableLayout::GetLayoutClientRect(CRect* rect)
{
    if (CWnd* layout = GetLayoutWindow())
        layout->GetClientRect(rect);
    else
        rect->SetRectEmpty();
}

// FALSE keeps the record out of the batch; an override returns nonzero to have it placed by its
// anchors.
BOOL CResizableLayout::ArrangeCallback(LayoutInfo&)
{
    return FALSE;
}
