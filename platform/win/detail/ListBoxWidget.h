#pragma once

// Private: the widget of a list box window; it owns the items, so a list box
// subclassed from a dialog's control keeps them.

#include "platform/win/ListBox.h"
#include "platform/win/detail/ControlProc.h"
#include "platform/win/detail/ItemListView.h"

namespace kavo::win {

class ListBoxWidget : public ItemListView, public IControlProc
{
public:
    explicit ListBoxWidget(DWORD style);

    static ListBoxWidget* Of(const CWnd* pWnd);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HWND Hwnd() const;
    // A change made by the user: LBN_SELCHANGE when the list notifies.
    void UserSelect(int index, Qt::KeyboardModifiers mods);
    void Notify(UINT code);
    int Insert(int index, const std::wstring& text);

    DWORD m_style;
    int m_anchor = -1;
};

} // namespace kavo::win
