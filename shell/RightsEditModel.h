#pragma once

#include "shell/UserRights.h"

#include "platform/win/WinTypes.h"

// What the rights editor edits, without its window: the tree of the 27
// function groups (item i is byte i of the rights record), the check state of
// each, the propagation of a click and the select-all switch.
class CRightsEditModel
{
public:
    static constexpr int kItemCount = 27;
    static constexpr int kSpareBytes = 7;

    struct tagItem
    {
        LPCTSTR text;  // the English key of the tree text
        int parent;    // item index, -1 for the root
    };
    static const tagItem kItems[kItemCount];

    // Takes the rights into the edit buffer.
    void Load(const tagUserRights& rights);
    bool IsChecked(int item) const { return m_buffer[item] != 0; }
    // A click on an item's check box. The root does not toggle (false). A
    // checked item is cleared with everything below it; a clear one is checked
    // with its ancestors and everything below it.
    bool Click(int item);
    // Inverts the select-all flag and sets every byte to it (the root stays
    // checked when clearing); returns the button's new English text.
    LPCTSTR ToggleSelectAll();
    // The record to store: one byte per item, byte 27 always 0.
    tagUserRights Save() const;

private:
    void SetBelow(int item, BYTE value);

    BYTE m_buffer[tagUserRights::kSize + kSpareBytes] = {};
    // Kept from one opening of the editor to the next.
    BYTE m_bSelectAll = 0;
};
