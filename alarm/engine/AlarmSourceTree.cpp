#include "alarm/engine/AlarmSourceTree.h"

#include "core/language/ErrorMessages.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"

void RefillAlarmSourceTree(CMyTreeCtrl& tree, int content)
{
    tree.ClearItemIndex();
    if (!tree.GetSafeHwnd())
        return;
    TreeFillSettings& settings = GetTreeFillSettings();
    settings = TreeFillSettings{&tree, TREE_MODE_ALARM, content, 256, -1, -1};
    FillDeviceTree();
}

HTREEITEM PickedTreeItem(CMyTreeCtrl& tree)
{
    HTREEITEM item = tree.GetSelectedItem();
    if (!item)
        ShowMessageByIndex(23);
    return item;
}
