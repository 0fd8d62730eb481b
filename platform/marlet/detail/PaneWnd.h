#pragma once

#include "platform/win/Wnd.h"

class CGridWidget;

// The window of one pane: its paints are drawn by the grid it belongs to.
class CPaneWnd : public CWnd
{
public:
    explicit CPaneWnd(CGridWidget* grid) : m_grid(grid) {}

protected:
    DECLARE_MESSAGE_MAP()

    void OnPaint();

private:
    CGridWidget* m_grid;
};
