#pragma once

// Menus: a menu is a handle (HMENU) naming a list of items (command, popup or
// separator) kept by the layer; CMenu wraps one. TrackPopupMenu shows a popup
// as a nested loop and returns the chosen command (TPM_RETURNCMD) or posts it
// to the owner as WM_COMMAND.

#include "platform/win/CString.h"
#include "platform/win/Object.h"
#include "platform/win/WinUser.h"

#include <functional>
#include <vector>

class CWnd;

class CMenu : public CObject
{
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu();
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // The menu resource nIDResource of the program's tables.
    BOOL LoadMenu(UINT nIDResource);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // The previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED/MF_UNCHECKED), or -1 when no such item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    DWORD CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // Checks nIDItem with a radio mark and clears the check of the other
    // items from nIDFirst to nIDLast (ids, or positions with MF_BYPOSITION).
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

namespace kavo::win {

// One item of a menu as the responder sees it.
struct MenuItemView
{
    UINT id;
    UINT flags;   // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MFT_RADIOCHECK
    CString text;
    HMENU subMenu;
};

// Tests answer popup menus instead of a person: the responder gets the menu
// and the point and returns the chosen command (0: dismissed). Empty restores
// the real popup.
using PopupMenuResponder = std::function<UINT(HMENU hMenu, POINT point)>;
void SetPopupMenuResponder(PopupMenuResponder responder);
// The items of a menu in order.
std::vector<MenuItemView> MenuItems(HMENU hMenu);

} // namespace kavo::win
