#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <map>
#include <vector>

class CWnd;

// The registered message "WMU_RESIZESUPPORT", sent to a child to ask for its
// own layout answers; wParam says what is asked.
UINT GetResizeSupportMessage();
inline constexpr WPARAM RSZSUP_QUERYPROPERTIES = 101; // lParam: tagResizeProperties*
inline constexpr WPARAM RSZSUP_LIKESCLIPPING = 102;   // lParam: int*, preset 0
inline constexpr WPARAM RSZSUP_NEEDSREFRESH = 103;    // lParam: tagResizeRefreshQuery*

struct tagResizeProperties
{
    int askClipping;
    int askRepaint;
    int clips;
    int needsRepaint;
};

struct tagResizeRefreshQuery
{
    int needsRepaint; // preset 1
    RECT oldRect;
    RECT newRect;
};

// Keeps the children of a resizable window in place: each child's corners
// are anchored to points given in percent of the layout area plus the pixel
// offsets measured when it was anchored. Used as an additional base of a
// dialog, which anchors its controls once and calls ArrangeOnSize from its
// size handler. Interface thread only.
class CResizableLayout
{
public:
    struct LayoutInfo
    {
        HWND hwndChild;
        CString className;
        POINT anchorTopLeft;
        POINT marginTopLeft;
        POINT anchorBottomRight;
        POINT marginBottomRight;
        int answersQueries = 0;
        int askClipping = 1;
        int askRepaint = 1;
        int clips = 0;
        int needsRepaint = 0;
    };

    // A bottom-right anchor of (-1, -1) repeats the top-left one: the child
    // keeps its size and moves with that point.
    static constexpr int kSameAnchor = -1;

    CResizableLayout() = default;
    CResizableLayout(const CResizableLayout&) = delete;
    CResizableLayout& operator=(const CResizableLayout&) = delete;

    // Anchoring a child again replaces its earlier anchors.
    void AnchorControl(HWND child, int topLeftX, int topLeftY, int bottomRightX = kSameAnchor,
                       int bottomRightY = kSameAnchor);
    // Moves and sizes every anchored child for the current area in one batch,
    // touching only those whose position or size changes.
    void ArrangeOnSize();

    // The rectangle of an anchored child in an area (layout arithmetic).
    static CRect AnchoredRect(const CRect& area, const LayoutInfo& info);

protected:
    virtual void InitChildProperties(LayoutInfo& info);
    virtual BOOL CanClipChild(LayoutInfo& info);
    virtual BOOL ChildNeedsRepaint(const LayoutInfo& info, const CRect& oldRect, const CRect& newRect);
    virtual void GetLayoutClientRect(CRect* rect);
    // Placement hook for children placed by the derived class; none here.
    virtual BOOL ArrangeCallback(LayoutInfo& info);
    virtual CWnd* GetLayoutWindow() = 0;

public:
    virtual ~CResizableLayout() = default;

protected:
    // The new rectangle of a child and the positioning flags for it.
    void CalcChildRect(const CRect& area, LayoutInfo& info, CRect& rect, UINT& flags);
    // The child's window rectangle in the layout window's client coordinates.
    CRect ChildRect(HWND child);

private:
    std::map<HWND, std::size_t> m_byChild;
    std::vector<LayoutInfo> m_anchors;
    std::vector<LayoutInfo> m_callbacks;
};
