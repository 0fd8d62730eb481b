#pragma once

// Private: the widget of a tool tip window: its tools, delays and the tip shown.

#include "platform/win/ToolTipCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QLabel>
#include <QRect>

#include <string>
#include <vector>

namespace kavo::win {

class ToolTipWidget : public QLabel, public IControlProc
{
public:
    // Where a tip of `size` shows for the cursor at `cursor` on a screen whose
    // free area is `screen`: below the cursor, kept on the screen (left of the
    // cursor, beside it, at the right edge; above the cursor at the bottom).
    static QPoint Place(QPoint cursor, QSize size, QRect screen);

    ToolTipWidget();
    ~ToolTipWidget() override;

    // A popup menu holds the mouse while it tracks: no tip shows then, and
    // the tips shown or pending go when it opens (as on Windows).
    static void SetMenuTracking(bool tracking);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The tool a tip is shown for, or -1.
    int Shown() const { return m_shown; }

    // A top-level window lost the activation (opened false) or a window
    // opened: the tip shown or pending goes unless its tool lies in the
    // window now in front.
    void WindowChanged(QWidget* window, bool opened);
    // The mouse left a window, or the window was hidden: when it holds the
    // clicked tool, the tool's tip may show again at the next hover.
    void ToolWindowLeft(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool
    {
        HWND hwnd;
        UINT_PTR id = 0;
        UINT flags = 0;
        RECT rect{};
        std::wstring text;
        bool callback = false;
        LPARAM lParam = 0;
    };

    HWND Hwnd() const;
    int FindTool(HWND hwnd, UINT_PTR id) const;
    // The tool under a point of a window's client area, or -1.
    int ToolAt(HWND hwnd, POINT pt) const;
    void Relay(HWND hwnd, UINT message, POINT pt);
    void Show(int tool);
    void Hide();
    // Whether the mouse is over the tool: its window (or one of its children) and its rectangle.
    bool CursorOnTool(int tool) const;
    // Whether the tool's window can take the mouse: shown, enabled, and not
    // behind an open modal window.
    bool ToolReachable(int tool) const;
    HWND ToolWindow(int tool) const;
    std::wstring TextOf(int tool);
    void Notify(const Tool& tool, NMHDR& hdr, UINT code);

    std::vector<Tool> m_tools;
    bool m_active = true;
    int m_initial = 500;
    int m_autoPop = 5000;
    int m_reshow = 100;
    int m_maxWidth = -1;
    int m_pending = -1;
    int m_shown = -1;
    // The tool last clicked: as on Windows, its tip does not come back while
    // the mouse stays on it (it would stand over what the click opened).
    int m_clicked = -1;
};

} // namespace kavo::win
