/*
 * Mirrors the current pane in the tree, finds and scrolls to rows of the record list, and shows or
 * hides the controls together. SelectPaneInTree raises m_bShowingPaneInTree around its selection,
 * the flag that OnTreeSelChanged checks before it searches. Controls without a window are passed
 * over, so calls made before they are created do nothing.
 */
#include "playback/PlaybackDlg.h"

#include "core/context/CommonData.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/OrgNode.h"
#include "playback/PlaybackTree.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

// The smaller helpers of the window: the tree's tips and the pane shown in
// it, the record list's rows, all controls at once, and the shared sound
// channel closed under it.

void CPlaybackDlg::OnTreeInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    AnswerTreeInfoTip(m_Tree, pNMHDR, pResult);
}

void CPlaybackDlg::SelectPaneInTree(int pane)
{
    if (pane != m_nCurPane || pane < 0 || pane >= kPaneCount || !m_Tree.GetSafeHwnd())
        return;
    const CPlayRecordList& p = m_panes[pane];
    if (p.deviceId[0] == '\0' || p.channel < 0)
        return;
    const std::string deviceId(p.deviceId, strnlen(p.deviceId, sizeof(p.deviceId)));
    m_Tree.FinishFilling();
    // The device's item is the fallback; it is used when the directory or the tree does not have
    // the channel.
    HTREEITEM item = m_Tree.FindItemById(FL_NODE_DEVICE, deviceId.c_str());
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(deviceId.c_str()) : nullptr;
    if (device && directory->FindChannel(device, p.channel)) {
        if (const HTREEITEM channel = m_Tree.FindDeviceSubItem(p.channel, device, FL_NODE_CHANNEL))
            item = channel;
    }
    if (!item)
        return;
    // Only a mirror of the pane: a search here would stop the pane playing it.
    m_bShowingPaneInTree = true;
    m_Tree.SelectItem(item);
    m_Tree.SelectSetFirstVisible(item);
    m_bShowingPaneInTree = false;
}

// Gives the first row when several are selected, and -1 when none is.
int CPlaybackDlg::GetSelectedListRow()
{
    if (!m_RecordList.GetSafeHwnd())
        return -1;
    for (int row = 0; row < m_RecordList.GetItemCount(); ++row) {
        if (m_RecordList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            return row;
    }
    return -1;
}

void CPlaybackDlg::ScrollListToRow(int row)
{
    if (row == -1 || !m_RecordList.GetSafeHwnd())
        return;
    CRect first;
    // Row 0 serves to measure the row height; an empty list has none, and there is nothing to
    // scroll.
    if (!m_RecordList.GetItemRect(0, &first, LVIR_BOUNDS))
        return;
    // Scroll works in pixels relative to the present position: from top row 5 to row 12 at a
    // height of 20 is 7 * 20 = 140 down, to row 2 it is -60, which is up.
    m_RecordList.Scroll(CSize(0, (row - m_RecordList.GetTopIndex()) * first.Height()));
}

void CPlaybackDlg::ShowAllControls(BOOL show)
{
    const int how = show ? SW_SHOW : SW_HIDE;
    for (CxSkinButton& button : m_Buttons) {
        if (button.GetSafeHwnd())
            button.ShowWindow(how);
    }
    for (CWnd* control : {static_cast<CWnd*>(&m_TimeBar), static_cast<CWnd*>(&m_MonthGrid),
                          static_cast<CWnd*>(&m_Tree), static_cast<CWnd*>(&m_RecordList),
                          static_cast<CWnd*>(&m_SourceCombo), static_cast<CWnd*>(&m_TypeCombo),
                          static_cast<CWnd*>(&m_OrganizeTab), static_cast<CWnd*>(&m_ListTab)}) {
        if (control->GetSafeHwnd())
            control->ShowWindow(how);
    }
}

// Acts only if both device and channel are those of the current pane. No player is called here, as
// the sound is closed already; the level of 0 also makes OpenCentreFile keep the sound off when it
// reopens a paused file.
void CPlaybackDlg::OnSoundClosed(const char* deviceId, int channel)
{
    if (m_nCurPane < 0 || m_nCurPane >= kPaneCount || !deviceId)
        return;
    CPlayRecordList& p = m_panes[m_nCurPane];
    if (std::strncmp(p.deviceId, deviceId, sizeof(p.deviceId)) != 0 || p.channel != channel)
        return;
    p.volumeLevel = 0;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}
