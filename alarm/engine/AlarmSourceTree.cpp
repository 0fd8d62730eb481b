/*
 * Refills, reads and hit-tests a device tree for its callers.
 */
#include "alarm/engine/AlarmSourceTree.h"

#include "core/language/ErrorMessages.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/Cursor.h"

void RefillAlarmSourceTree(CMyTreeCtrl& tree, int content)
{
    tree.ClearItemIndex();
    if (!tree.GetSafeHwnd())
        return;
    TreeFillSettings& settings = GetTreeFillSettings();
    // The fill takes no arguments, so the shared settings have to name this tree before it starts.
    settings = TreeFillSettings{&tree, TREE_MODE_ALARM, content, 256, -1, -1};
    FillDeviceTreeInSlices();
}

HTREEITEM PickedTreeItem(CMyTreeCtrl& tree)
{
    tree.FinishFilling();
    HTREEITEM item = tree.GetSelectedItem();
    if (!item)
        ShowMessageByIndex(23);
    return item;
}

HTREEITEM TreeItemUnderCursor(CMyTreeCtrl& tree)
{
    CPoint point;
    GetCursorPos(&point);
    tree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = tree.HitTest(point, &flags);
    // HitTest can also return an item for the indent or the space right of its label; the flags
    // rule those out.
    return (flags & TVHT_ONITEM) ? item : nullptr;
}
