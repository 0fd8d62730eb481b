/*
 * Builds a filled report list for tests and keeps a log of what reaches its parent window. A test
 * picks a point inside a cell, drives the list there, then reads the parent's log in order or by
 * first match. The log and the refusal answer are public, so a test can reset them between steps.
 */
#pragma once

// A process list on an owner window that records the list's messages and
// may refuse check-box toggles.

#include "platform/win/ListCtrl.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/tests/SkinTestKit.h"

#include <vector>

namespace skintest {

struct CListMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class COwnerWnd : public skintest::CHostWnd
{
public:
    COwnerWnd() : CHostWnd(600, 300) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The upper bound is exclusive: WM_USER to WM_USER + 0xFFF are logged and end here, the
        // rest goes on to the base class.
        if (message >= WM_USER && message < WM_USER + 0x1000)
        {
            m_messages.push_back({message, wParam, lParam});
            return message == WM_PLIST_CHECKAREA ? m_refuse : 0;
        }
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> Sent() const
    {
        std::vector<UINT> sent;
        for (const CListMessage& m : m_messages)
            sent.push_back(m.message);
        return sent;
    }
    // Gives the first match, or null if there is none. The pointer goes into m_messages and may
    // dangle once another message is logged.
    const CListMessage* Find(UINT message) const
    {
        for (const CListMessage& m : m_messages)
            if (m.message == message)
                return &m;
        return nullptr;
    }
    std::vector<CListMessage> m_messages;
    LRESULT m_refuse = 0;
};

// Five columns of 100 px, the given number of rows "r<row>c<column>".
class CListFixture
{
public:
    explicit CListFixture(int rows = 3, int kind = 1)
    {
        CListCtrl seed;
        seed.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 560, 260), &m_owner, 100);
        // Detach gives up the handle, so seed's destructor can't destroy the window that m_list
        // takes over.
        const HWND hList = seed.Detach();
        m_list.SubclassWindow(hList);
        m_list.m_nListKind = kind;
        for (int c = 0; c < 5; ++c)
        {
            CString title;
            title.Format(L"Col%d", c);
            m_list.InsertColumn(c, title, c == 4 ? LVCFMT_CENTER : LVCFMT_LEFT, 100);
        }
        for (int r = 0; r < rows; ++r)
        {
            CString text;
            text.Format(L"r%dc0", r);
            m_list.InsertItem(r, text);
            for (int c = 1; c < 5; ++c)
            {
                text.Format(L"r%dc%d", r, c);
                m_list.SetItemText(r, c, text);
            }
        }
        m_list.Header().MakeOwnerDraw();
    }
    ~CListFixture()
    {
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
    }
    CRect Cell(int row, int column) const
    {
        CRect rect;
        m_list.GetSubItemRect(row, column, LVIR_BOUNDS, rect);
        // For column 0 LVIR_BOUNDS covers the whole row, so the right edge is cut back to the
        // column width.
        if (column == 0)
            rect.right = rect.left + m_list.GetColumnWidth(0);
        return rect;
    }
    // The middle of a cell, shifted by dx.
    POINT At(int row, int column, int dx = 0) const
    {
        const CRect cell = Cell(row, column);
        return POINT{processlist::CellMiddle(cell) + dx, (cell.top + cell.bottom) / 2};
    }

    // Declared before m_list, so it is destroyed after it.
    COwnerWnd m_owner;
    CProcessListCtrl m_list;
};

}  // namespace skintest
