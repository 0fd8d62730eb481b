#pragma once

// A process list on an owner window for the probes: any number of columns
// of one width, rows "r<row>c<column>", clicks that return the list's
// messages to its owner in order.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/tests/ProcessListKit.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace probe {

using skintest::CListMessage;
using skintest::COwnerWnd;

inline constexpr UINT kListMessages[] = {WM_PLIST_CLICKFIRST, WM_PLIST_CHECKAREA, WM_PLIST_CHECKTOGGLED,
                              WM_PLIST_CHECKTOGGLED6, WM_PLIST_CHECKTOGGLED7, WM_PLIST_LABELBUTTON,
                              WM_PLIST_COLORROW, WM_PLIST_CLICKLAST, WM_PLIST_COMBOCHANGED};

// A process list on an owner, the given columns of the given width, rows "r<row>c<column>".
class CProbeList
{
public:
    CProbeList(int rows, int kind, int columns = 5, int width = 100)
    {
        CListCtrl seed;
        seed.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                    CRect(0, 0, columns * width + 20, 260), &m_owner, 100);
        m_list.SubclassWindow(seed.Detach());
        m_list.m_nListKind = kind;
        for (int c = 0; c < columns; ++c)
        {
            CString title;
            title.Format(L"Col%d", c);
            m_list.InsertColumn(c, title, LVCFMT_LEFT, width);
        }
        for (int r = 0; r < rows; ++r)
        {
            CString text;
            text.Format(L"r%dc0", r);
            m_list.InsertItem(r, text);
            for (int c = 1; c < columns; ++c)
            {
                text.Format(L"r%dc%d", r, c);
                m_list.SetItemText(r, c, text);
            }
        }
        m_list.Header().MakeOwnerDraw();
    }
    ~CProbeList()
    {
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
    }
    CRect Cell(int row, int column) const
    {
        CRect rect;
        m_list.GetSubItemRect(row, column, LVIR_BOUNDS, rect);
        return rect;
    }
    int Mid(int row, int column) const
    {
        const CRect c = Cell(row, column);
        return c.left + (c.right - c.left) / 2;
    }
    // Clicks at (x, y) of the list's client area and returns the list's
    // messages to its owner, in order.
    std::vector<UINT> ClickAt(int x, int y)
    {
        m_owner.m_messages.clear();
        kavo::test::Click(m_list, POINT{x, y});
        kavo::test::PumpEvents();
        return Sent();
    }
    std::vector<UINT> ClickCell(int row, int column, int dx)
    {
        const CRect c = Cell(row, column);
        return ClickAt(Mid(row, column) + dx, (c.top + c.bottom) / 2);
    }
    std::vector<UINT> Sent() const
    {
        std::vector<UINT> out;
        for (const CListMessage& m : m_owner.m_messages)
            if (std::find(std::begin(kListMessages), std::end(kListMessages), m.message) != std::end(kListMessages))
                out.push_back(m.message);
        return out;
    }
    bool Has(UINT message) const
    {
        const std::vector<UINT> sent = Sent();
        return std::find(sent.begin(), sent.end(), message) != sent.end();
    }
    bool Checked(int row, int column) const
    {
        const tagCheckItem* item = m_list.FindCheck(row);
        return item && (item->checkedMask >> column & 1);
    }

    COwnerWnd m_owner;
    CProcessListCtrl m_list;
};

}  // namespace probe
