#pragma once

// Private: the widget of a tab control window; it owns the tabs, so a tab
// control subclassed from a dialog's control keeps them.

#include "platform/win/TabCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QFrame>

#include <string>
#include <vector>

namespace kavo::win {

class TabWidget : public QFrame, public IControlProc
{
public:
    explicit TabWidget(DWORD style);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Tab
    {
        std::wstring text;
        int image = -1;
        LPARAM param = 0;
        DWORD state = 0;
    };

    HWND Hwnd() const;
    DWORD Style() const;
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(m_tabs.size()); }
    // Places the tabs into rows; the row of the selected tab comes next to the page.
    void Layout();
    int HeaderHeight();
    int TabAt(QPoint pos);
    // A choice of the user: asked, made and told.
    void UserSelect(int index);

    DWORD m_style;
    std::vector<Tab> m_tabs;
    std::vector<QRect> m_rects;
    int m_rows = 0;
    bool m_dirty = true;
    int m_cur = -1;
    QSize m_itemSize;
    QSize m_padding{6, 3};
    int m_minWidth = -1;
    HIMAGELIST m_images;
};

} // namespace kavo::win
