#pragma once

#include "core/context/SlicedFill.h"
#include "organisation/tree/TreeItemIndex.h"
#include "platform/win/CString.h"
#include "platform/win/MessageMap.h"
#include "platform/win/TreeCtrl.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CFLDevice;
class CFLAlarmHost;

// The item indexes of an organisation tree, in their fixed order.
enum TreeItemIndex : int
{
    TREE_INDEX_DEVICES = 0,        // deviceId
    TREE_INDEX_CHANNELS,           // channelId written "%d"
    TREE_INDEX_ALARM_INPUTS,       // deviceId|alarmNumber
    TREE_INDEX_SERVERS,            // serverId
    TREE_INDEX_SERVER_CHANNELS,    // serverId|channelNumber
    TREE_INDEX_ALARM_HOSTS,        // hostId
    TREE_INDEX_HOST_CHANNELS,      // hostId|channelNumber
    TREE_INDEX_IDMS,               // iDmsId
    TREE_INDEX_IDMS_CHANNELS,      // the iDms channel's channelId text
    TREE_INDEX_COUNT
};

// The tree of every window that shows the organisation. Item data is the
// organisation node an item shows; nine indexes from node ids to items,
// written by the tree filling, let event handlers find an item without
// walking the tree. The indexes hold only for the tree's current filling.
class CMyTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CMyTreeCtrl)

public:
    CMyTreeCtrl() = default;
    ~CMyTreeCtrl() override;

    void ClearItemIndex();
    // Later entries under the same key replace earlier ones.
    void SetIndexEntry(TreeItemIndex index, const CString& key, HTREEITEM item);
    HTREEITEM FindIndexEntry(TreeItemIndex index, const CString& key) const;
    // The channel index by the channel id itself (its key is the id's "%d").
    void SetChannelEntry(int channelId, HTREEITEM item) { m_channelItems.Set(channelId, item); }

    // A device (2), server (5), alarm host (6) or iDms unit (8) by id; 0 for
    // other kinds or when absent.
    HTREEITEM FindItemById(int kind, const char* id) const;
    // Kind 3: the device's channel with that number; other kinds: its alarm input.
    HTREEITEM FindDeviceSubItem(int number, CFLDevice* device, int kind) const;
    HTREEITEM FindHostChannelItem(CFLAlarmHost* host, int number) const;
    HTREEITEM FindChannelItemByKey(const CString& key) const;
    HTREEITEM FindDeviceItemByKey(const CString& key) const;

    // The device and server passes: images (and names) from live state,
    // collapsing what may not be expanded.
    void RefreshDeviceStates(int mode, int streamMask);
    void RefreshServerStates();

    // The five-line information tip of a device item; false for other items.
    bool GetDeviceTipText(CString& text, HTREEITEM item) const;

    // A fill in slices (FillDeviceTreeInSlices, CSlicedFill): fill runs one
    // slice within the budget and answers true once the tree is filled. A
    // fill in slices begun, a plain fill or the tree's end drops the one
    // under way, with what waits for it.
    void BeginSlicedFill(CSlicedFill::Slice fill);
    void EndSlicedFill();
    bool IsFilling() const;
    // Fills what is left at once: every road that reads the tree whole asks
    // it first (the operator's clicks and keys into the tree ask it here).
    void FinishFilling();
    // Runs the action now, or once the fill under way is done.
    void WhenFilled(std::function<void()> action);
    // Every item's data (its node) emptied.
    void ForgetItemNodes();

protected:
    BOOL OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    // Hashed: a fill of a large organisation sets one entry per item. The
    // channels are keyed by their id's number, the others by their text.
    std::array<CTreeItemIndex<std::wstring>, TREE_INDEX_COUNT> m_indexes;
    CTreeItemIndex<int> m_channelItems;
    CSlicedFill m_fill;
};

// Inserts a line feed after every width characters of a line longer than
// width (none at its end); nothing for a width of 0.
CString WrapTipText(const CString& line, int width);
