#pragma once

#include <QWidget>

class CGridWidget;

// The widget of one pane window: hands the mouse to its grid (the pane's window paints it).
class CPaneWidget : public QWidget
{
public:
    explicit CPaneWidget(CGridWidget* grid);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CGridWidget* m_grid;
};
