#pragma once

#include <QWidget>

#include <cstdint>

class CGridWidget;

// The widget of one pane window: hands the mouse to its grid (the pane's window paints it).
class CPaneWidget : public QWidget
{
public:
    explicit CPaneWidget(CGridWidget* grid);

    void SetHandle(uint32_t handle) { m_handle = handle; }
    uint32_t Handle() const { return m_handle; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CGridWidget* m_grid;
    uint32_t m_handle = 0;
};
