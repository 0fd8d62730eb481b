#pragma once

// Private: rows of text shown by a list box and by the drop-down list of a
// combo box: items with their data, the selection, scrolling by whole rows,
// and owner draw (WM_MEASUREITEM / WM_DRAWITEM sent to the parent of the
// owning window, with the owner's id and control type).

#include "platform/win/WinUser.h"
#include "platform/win/detail/ScrollPane.h"

#include <string>
#include <vector>

namespace kavo::win {

struct ListBoxItem
{
    std::wstring text;
    DWORD_PTR data = 0;
    bool selected = false;
};

class ItemListView : public ScrollPane
{
public:
    explicit ItemListView(UINT ctlType);

    std::vector<ListBoxItem> m_items;
    int m_caret = -1;      // the current item (single selection: the selected one)
    bool m_ownerDraw = false;
    bool m_multi = false;  // several items may be selected

    // The window the rows belong to (the list box, or the combo box); its parent draws owner-drawn rows.
    void SetOwner(HWND owner) { m_owner = owner; }
    HWND Owner() const { return m_owner; }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    int ItemHeight();
    void SetItemHeight(int cy);
    int TopIndex() const;
    void SetTopIndex(int index);
    void EnsureVisible(int index);
    int ItemAt(QPoint pos);
    QRect ItemRect(int index);
    // Index where text goes in a sorted list.
    int SortedPlace(const std::wstring& text) const;
    // First item at or after start (wrapping) whose text begins with (or equals) text, ignoring case; -1.
    int Find(const std::wstring& text, int start, bool exact) const;
    // Selects one item (single selection) or nothing (-1).
    void SelectOnly(int index);
    // The widest text in the owner's font, in pixels.
    int WidestText() const;
    void Relayout();
    // LB_SETHORIZONTALEXTENT: the width rows scroll over; its bar shows only
    // with WS_HSCROLL and while the rows are wider than the view.
    void SetHorizontalExtent(int extent, bool hscroll);
    int HorizontalExtent() const { return m_hExtent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void Scrolled() override { update(); }

private:
    void Measure();

    UINT m_ctlType;
    HWND m_owner;
    int m_itemHeight = -1;
    bool m_measured = false;
    int m_hExtent = 0;
    bool m_hScroll = false;
};

} // namespace kavo::win
