#pragma once

#include <QWidget>

class CGridWidget;

// The widget of one pane window: hands the mouse to its grid (the pane's window paints it).
class CPaneWidget : public QWidget
{
public:
    explicit CPaneWidget(CGridWidget* grid);

    // From now on the rectangle of each paint is noted before the pane's window
    // paints (called once the window owns the widget: its own watch comes first).
    void WatchPaints() { installEventFilter(this); }
    // The rectangle of the paint under way, in the widget's coordinates.
    QRect PaintRect() const { return m_paintRect; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CGridWidget* m_grid;
    QRect m_paintRect;
};
