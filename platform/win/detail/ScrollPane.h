#pragma once

// Private: base of the controls that paint their own rows (tree, list). One
// widget receives every mouse event itself, so the window layer sees them as
// the control's messages; the scroll bars are child widgets shown only when
// the content does not fit. A frame without a frame line: the window layer
// lets widgets of a Qt class of their own paint themselves.

#include "platform/win/WinTypes.h"

#include <QFrame>
#include <QScrollBar>

namespace kavo::win {

class ScrollPane : public QFrame
{
public:
    ScrollPane();

    QScrollBar* VBar() const { return m_vbar; }
    QScrollBar* HBar() const { return m_hbar; }
    // The area rows are painted in: the widget less the visible scroll bars and the top margin.
    QRect ViewRect() const;
    // The same area as it would be with the bars shown as given.
    QRect ViewRectWith(bool showV, bool showH) const;
    void SetTopMargin(int margin);
    int TopMargin() const { return m_topMargin; }
    // Sets ranges and pages; a bar shows when its range is not empty.
    void SetBars(int vMax, int vPage, int hMax, int hPage, bool allowH);
    // Sets the bars for rows of rowHeight and content contentWidth wide, deciding each bar from the
    // whole widget rather than from the bars shown now, so a bar left over from a smaller size goes.
    // Returns the rows of a page.
    int FitBars(int rows, int rowHeight, int contentWidth, bool allowH, int minPage = 0);
    // WS_EX_LEFTSCROLLBAR: the vertical bar stands at the left edge.
    void SetVBarOnLeft(bool left);
    bool VBarOnLeft() const { return m_vbarLeft; }
    // Brings the bars up to date with rows changed since the last layout, for a
    // caller that reads them before the next paint.
    virtual void SettleLayout() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Called when a bar moves.
    virtual void Scrolled() { update(); }

private:
    void PlaceBars();
    // WM_VSCROLL or WM_HSCROLL to the control for a user's action on its bar.
    void NotifyScroll(UINT message, const QScrollBar& bar, int action);

    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
    int m_topMargin = 0;
    bool m_vbarLeft = false;
};

} // namespace kavo::win
