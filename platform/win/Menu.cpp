/*
 * Keeps menus as plain data in one table keyed by handle, and builds a Qt menu from that data when
 * one is shown. Items refer to sub-menus by handle, so searching, filling and freeing go from
 * entry to entry. CMenu edits the table through its handle, so a handle whose menu is gone fails
 * its lookup. TrackPopupMenu lets the owner update the items, runs the menu, then returns or posts
 * the chosen command. No lock guards the table, so calls belong on one thread.
 */
#include "platform/win/Menu.h"

#include "platform/win/MessageQueue.h"
#include "platform/win/Resource.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/ModalScope.h"
#include "platform/win/detail/ToolTipWidget.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

using namespace kavo::win;

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// Closes a tracked menu when its owner window is hidden: the menu's loop
// ends with its window rather than holding the mouse for a window gone.
class CloseWithOwner : public QObject
{
public:
    explicit CloseWithOwner(QMenu* menu) : m_menu(menu) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_menu)
            m_menu->close();
        return false;
    }

private:
    QPointer<QMenu> m_menu;
};

struct Item
{
    UINT id = 0;
    UINT flags = 0;
    std::wstring text;
    // Handle of another table entry, set for MF_POPUP items. The links must not form a loop: Find
    // and FillQMenu follow them recursively and might not end.
    HMENU sub;
};

struct MenuData
{
    bool popup = false;
    std::vector<Item> items;
    std::unique_ptr<CMenu> wrapper; // FromHandle's object for menus no CMenu holds
};

struct MenuTable
{
    // Map nodes stay put while other menus come and go, so a MenuData pointer holds until its own
    // entry is erased.
    std::map<std::uint32_t, MenuData> menus;
    // Counts up for each new menu, so a destroyed menu's handle is not handed out again before the
    // counter wraps, and stale handles fail their lookup.
    std::uint32_t next = 0x00020000;
};

MenuTable& Table()
{
    static MenuTable table;
    return table;
}

PopupMenuResponder& Responder()
{
    static PopupMenuResponder responder;
    return responder;
}

MenuData* Data(HMENU h)
{
    auto& menus = Table().menus;
    auto it = menus.find(h.Value());
    return it == menus.end() ? nullptr : &it->second;
}

HMENU NewMenu(bool popup)
{
    MenuTable& t = Table();
    const HMENU h = HMENU::FromValue(t.next++);
    t.menus[h.Value()].popup = popup;
    return h;
}

// The item at a position or with a command id (searched through sub-menus);
// also gives the menu holding it.
Item* Find(HMENU h, UINT nPosition, UINT nFlags, MenuData** holder = nullptr)
{
    MenuData* d = Data(h);
    if (!d)
        return nullptr;
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= d->items.size())
            return nullptr;
        if (holder)
            *holder = d;
        return &d->items[nPosition];
    }
    // Commands directly in this menu win over the same id deeper down. Popup items are skipped
    // because they carry a handle, and their id stays 0.
    for (Item& item : d->items) {
        if (!(item.flags & MF_POPUP) && item.id == nPosition) {
            if (holder)
                *holder = d;
            return &item;
        }
    }
    for (Item& item : d->items) {
        if (item.flags & MF_POPUP) {
            if (Item* found = Find(item.sub, nPosition, nFlags, holder))
                return found;
        }
    }
    return nullptr;
}

Item MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text)
{
    Item item;
    item.flags = nFlags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
    if (nFlags & MF_POPUP) {
        item.sub = HandleFromParam<HMENU>(static_cast<LONG_PTR>(nIDNewItem));
    } else {
        item.id = static_cast<UINT>(nIDNewItem);
    }
    if (!(nFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        item.text = text;
    return item;
}

// Frees a menu and the sub-menus below it. The sub-menu handles are copied out first, because
// erasing the entry destroys the items that hold them.
void FreeMenu(HMENU h)
{
    MenuData* d = Data(h);
    if (!d)
        return;
    std::vector<HMENU> subs;
    for (const Item& item : d->items) {
        if (item.flags & MF_POPUP)
            subs.push_back(item.sub);
    }
    // The erase deletes the wrapper, whose destructor calls DestroyMenu. With its handle cleared
    // that call returns at once instead of freeing the same menu again.
    if (d->wrapper)
        d->wrapper->m_hMenu = HMENU();
    Table().menus.erase(h.Value());
    for (HMENU sub : subs)
        FreeMenu(sub);
}

HMENU BuildFromResource(const kavo::res::MenuResource& res)
{
    const HMENU top = NewMenu(false);
    std::size_t index = 0;
    // Entries are in pre-order; a popup's children follow it.
    std::function<void(HMENU, std::size_t)> fill = [&](HMENU into, std::size_t count) {
        // All levels of the recursion share index. For File (2 children), Open, Exit, Help with
        // topCount 2, File takes index 0, the nested call 1 and 2, and the outer loop goes on with
        // Help at 3. The entryCount test stops counts that run past the array.
        for (std::size_t n = 0; n < count && index < res.entryCount; ++n) {
            const kavo::res::MenuEntry& e = res.entries[index++];
            Item item;
            item.flags = e.flags;
            item.text = e.text ? e.text : L"";
            if (e.flags & MF_POPUP) {
                item.sub = NewMenu(true);
                fill(item.sub, e.childCount);
            } else {
                item.id = e.id;
            }
            Data(into)->items.push_back(item);
        }
    };
    fill(top, res.topCount);
    return top;
}

// Makes a snapshot: later edits to the table do not show in a menu already filled.
void FillQMenu(QMenu& menu, HMENU h)
{
    MenuData* d = Data(h);
    if (!d)
        return;
    for (const Item& item : d->items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
        } else if (item.flags & MF_POPUP) {
            QMenu* sub = menu.addMenu(QString::fromStdWString(item.text));
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            FillQMenu(*sub, item.sub);
        } else {
            QAction* action = menu.addAction(QString::fromStdWString(item.text));
            action->setData(item.id);
            action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            if (item.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
                // An exclusive group draws the radio mark instead of a tick.
                if (item.flags & MFT_RADIOCHECK)
                    (new QActionGroup(action))->addAction(action);
            }
        }
    }
}

} // namespace

// ---- API ----

HMENU CreateMenu()
{
    return NewMenu(false);
}

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU hMenu)
{
    if (!Data(hMenu))
        return FALSE;
    FreeMenu(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return Data(hMenu) != nullptr;
}

// Runs the menu until it closes. With TPM_RETURNCMD the result is the command id, 0 if nothing was
// chosen; otherwise it is TRUE even when the user dismissed the menu, and the command arrives as a
// posted WM_COMMAND.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    if (!Data(hMenu) || !IsWindow(hWnd))
        return FALSE;
    // The owner may update the items first.
    ::SendMessageW(hWnd, WM_INITMENUPOPUP, HandleToWParam(hMenu), 0);
    UINT chosen = 0;
    // The menu holds the mouse until it closes: no tool tip shows over it.
    struct Tracking
    {
        Tracking() { kavo::win::ToolTipWidget::SetMenuTracking(true); }
        ~Tracking() { kavo::win::ToolTipWidget::SetMenuTracking(false); }
    } tracking;
    if (Responder()) {
        const kavo::win::detail::CModalScope open;
        chosen = Responder()(hMenu, POINT{x, y});
    } else {
        // On the heap: a window destroyed while its menu is open takes the
        // menu with it, and the loop then ends with nothing chosen.
        QPointer<QWidget> owner = WidgetOf(hWnd);
        QPointer<QMenu> menu = new QMenu(owner);
        FillQMenu(*menu, hMenu);
        CloseWithOwner closer(menu);
        if (owner)
            owner->installEventFilter(&closer);
        {
            const kavo::win::detail::CModalScope open([menu] {
                if (menu)
                    menu->close();
            });
            // exec runs a nested event loop in which the owner and the menu can be destroyed, so
            // the code below reaches both through QPointers.
            if (QAction* action = menu->exec(QPoint(x, y)))
                chosen = action->data().toUInt();
        }
        if (owner)
            owner->removeEventFilter(&closer);
        delete menu.data();
    }
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Id 0 stands for nothing chosen, so an item with id 0 sends no command.
    if (chosen && !(uFlags & TPM_NONOTIFY))
        ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}

namespace kavo::win {

void SetPopupMenuResponder(PopupMenuResponder responder)
{
    Responder() = std::move(responder);
}

std::vector<MenuItemView> MenuItems(HMENU hMenu)
{
    std::vector<MenuItemView> out;
    if (MenuData* d = Data(hMenu)) {
        for (const Item& item : d->items)
            out.push_back(MenuItemView{item.id, item.flags, CString(item.text.c_str()), item.sub});
    }
    return out;
}

} // namespace kavo::win

// ---- CMenu ----

CMenu::CMenu() : m_hMenu() {}

CMenu::~CMenu()
{
    DestroyMenu();
}

// Gives the table's own CMenu for a handle, made on first request and reused afterwards. Callers
// must not delete it or use it once the menu is destroyed.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuData* d = Data(hMenu);
    if (!d)
        return nullptr;
    if (!d->wrapper) {
        d->wrapper = std::make_unique<CMenu>();
        d->wrapper->m_hMenu = hMenu;
    }
    return d->wrapper.get();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const kavo::res::MenuResource* res = FindMenuResource(nIDResource);
    return res ? Attach(BuildFromResource(*res)) : FALSE;
}

// Refuses a null handle, and refuses while a menu is held so that the held one is not lost.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU h = m_hMenu;
    m_hMenu = HMENU();
    return h;
}

BOOL CMenu::DestroyMenu()
{
    const HMENU h = Detach();
    if (!h)
        return FALSE;
    // The handle's wrapper (if any) is this object's sibling, owned by the table entry going now.
    MenuData* d = Data(h);
    // Giving up the table's ownership first keeps the erase in FreeMenu from deleting this object
    // while its own method is still running.
    if (d && d->wrapper.get() == this)
        d->wrapper.release();
    return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* d = Data(m_hMenu);
    if (!d)
        return FALSE;
    d->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

// By position, -1 or an index past the end appends: with 3 items, 1 inserts second and 3 goes
// last. By command, the item goes before the one with that id, and a missing id fails.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* d = Data(m_hMenu);
    if (!d)
        return FALSE;
    std::size_t at = d->items.size();
    if (nFlags & MF_BYPOSITION) {
        if (nPosition != static_cast<UINT>(-1) && nPosition < d->items.size())
            at = nPosition;
    } else {
        MenuData* holder = nullptr;
        Item* item = Find(m_hMenu, nPosition, nFlags, &holder);
        if (!item)
            return FALSE;
        // The match may sit in a sub-menu; the new item then joins that menu, not this one.
        d = holder;
        at = static_cast<std::size_t>(item - d->items.data());
    }
    d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

// Replaces the item whole, so state absent from nFlags, such as a check mark, is cleared.
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    Item* item = Find(m_hMenu, nPosition, nFlags);
    if (!item)
        return FALSE;
    *item = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    return TRUE;
}

// Takes the item out but leaves its sub-menu in the table, so that handle stays usable. DeleteMenu
// frees it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    MenuData* holder = nullptr;
    Item* item = Find(m_hMenu, nPosition, nFlags, &holder);
    if (!item)
        return FALSE;
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    MenuData* holder = nullptr;
    Item* item = Find(m_hMenu, nPosition, nFlags, &holder);
    if (!item)
        return FALSE;
    const HMENU sub = (item->flags & MF_POPUP) ? item->sub : HMENU();
    holder->items.erase(holder->items.begin() + (item - holder->items.data()));
    if (sub)
        FreeMenu(sub);
    return TRUE;
}

// nEnable carries both the lookup mode and the new state; neither disabling bit set means enabled.
// Returns the previous bits, or -1 without a match.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    Item* item = Find(m_hMenu, nIDEnableItem, nEnable);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    Item* item = Find(m_hMenu, nIDCheckItem, nCheck);
    if (!item)
        return static_cast<DWORD>(-1);
    const DWORD old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

// Moves the radio mark to nIDItem: for first 10, last 12 and item 11, items 10 and 12 are cleared
// and 11 is marked. The target is looked up first, so a failed call changes nothing. With
// MF_BYPOSITION the numbers are positions.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    if (nIDItem < nIDFirst || nIDItem > nIDLast || !Find(m_hMenu, nIDItem, nFlags))
        return FALSE;
    for (UINT id = nIDFirst; id <= nIDLast; ++id) {
        if (Item* item = Find(m_hMenu, id, nFlags)) {
            item->flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
            if (id == nIDItem)
                item->flags |= MF_CHECKED | MFT_RADIOCHECK;
        }
        // When nIDLast is the largest UINT, ++id would wrap to 0 and the loop condition would
        // never fail; leaving here ends it.
        if (id == nIDLast)
            break;
    }
    return TRUE;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    Item* item = Find(m_hMenu, nID, nFlags);
    if (!item)
        return static_cast<UINT>(-1);
    if (item->flags & MF_POPUP) {
        MenuData* sub = Data(item->sub);
        // A popup reports its item count above the low flag byte: 3 items give 0x300 plus the
        // flags.
        return ((sub ? static_cast<UINT>(sub->items.size()) : 0u) << 8) | (item->flags & 0xFF);
    }
    return item->flags;
}

int CMenu::GetMenuItemCount() const
{
    MenuData* d = Data(m_hMenu);
    return d ? static_cast<int>(d->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuData* d = Data(m_hMenu);
    if (!d || nPos < 0 || static_cast<std::size_t>(nPos) >= d->items.size())
        return 0;
    const Item& item = d->items[static_cast<std::size_t>(nPos)];
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    Item* item = Find(m_hMenu, nIDItem, nFlags);
    rString = item ? CString(item->text.c_str()) : CString();
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    MenuData* d = Data(m_hMenu);
    if (!d || nPos < 0 || static_cast<std::size_t>(nPos) >= d->items.size())
        return nullptr;
    const Item& item = d->items[static_cast<std::size_t>(nPos)];
    return (item.flags & MF_POPUP) ? FromHandle(item.sub) : nullptr;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : HWND(), lpRect);
}

// ---- Window menus ----

CMenu* CWnd::GetMenu() const
{
    kavo::win::detail::WndRecord* rec = kavo::win::detail::Record(m_hWnd);
    return rec ? CMenu::FromHandle(rec->menu) : nullptr;
}

// Stores the handle alone; ownership stays with pMenu. If that CMenu destroys the menu, GetMenu
// finds no entry and returns null.
BOOL CWnd::SetMenu(CMenu* pMenu)
{
    kavo::win::detail::WndRecord* rec = kavo::win::detail::Record(m_hWnd);
    if (!rec)
        return FALSE;
    rec->menu = pMenu ? pMenu->m_hMenu : HMENU();
    return TRUE;
}

// Unpacks the handle TrackPopupMenu put in the wParam of WM_INITMENUPOPUP; null if that menu no
// longer exists.
CMenu* AfxMsgMenu(WPARAM wParam)
{
    return CMenu::FromHandle(HandleFromParam<HMENU>(static_cast<LONG_PTR>(wParam)));
}
