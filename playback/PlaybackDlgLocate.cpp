#include "playback/PlaybackDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/WindowRights.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "playback/LinkedResources.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/VideoImplementation.h"
#include "playback/VideoImplementationRules.h"

#include <cstring>
#include <string>

// Going to a recording from another window, the linked resources of an
// alarm played one after another, and the current pane handed to the slice
// analysis.

void CPlaybackDlg::LocateAndQuery(const char* key, int kind, __time64_t time)
{
    // A key that is not in the tree leaves the selection as it was; the
    // located search then runs on that selection.
    if (key)
        m_view->SelectTreeKey(CString(kavo::ToWide(key, CP_UTF8).c_str()), kind);
    StartRecordQuery(0, TRUE, time);
}

void CPlaybackDlg::LocateAndQuery(const char* id, int isDevice, int value1, int)
{
    if (!ShowAsContainerPage())
        return;
    LocateAndQuery(id, isDevice, static_cast<__time64_t>(static_cast<uint32_t>(value1)));
}

// The roads from other windows come in here: none searches or plays for a
// user who may not use this page.
bool CPlaybackDlg::ShowAsContainerPage()
{
    if (!UserMayOpen(GUARDED_PLAYBACK_PAGE))
        return false;
    if (auto* container = dynamic_cast<CVideoImplementation*>(GetSafeHwnd() ? GetParent() : nullptr))
        container->ShowPage(videoimp::PAGE_PLAYBACK);
    return true;
}

bool CPlaybackDlg::SelectTreeKey(const CString& key, int kind)
{
    if (!m_Tree.GetSafeHwnd())
        return false;
    m_Tree.FinishFilling();
    const HTREEITEM item = kind == 0 ? m_Tree.FindChannelItemByKey(key) : m_Tree.FindDeviceItemByKey(key);
    if (!item)
        return false;
    // A changed selection starts the ordinary query, which the located one replaces.
    m_Tree.SelectItem(item);
    return true;
}

void CPlaybackDlg::PlayLinkedResources(int64_t alarmTime, std::vector<tagAlarmRecordLink> entries)
{
    if (!ShowAsContainerPage())
        return;
    m_LinkedResources.assign(entries.begin(), entries.end());
    m_tAlarmTime = alarmTime;
    m_nLinkedPlay = 1;
    PlayNextLinkedResource();
}

void CPlaybackDlg::PlayNextLinkedResource()
{
    if (m_LinkedResources.empty()) {
        m_nLinkedPlay = 0;
        return;
    }
    const tagAlarmRecordLink entry = m_LinkedResources.front();
    m_LinkedResources.pop_front();
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return;
    char deviceId[sizeof(entry.deviceId) + 1] = {};
    std::memcpy(deviceId, entry.deviceId, sizeof(entry.deviceId));
    CFLDevice* device = directory->FindDevice(deviceId);
    CFLChannel* channel = device ? directory->FindChannel(device, entry.channel) : nullptr;
    tagLinkedLocate locate;
    if (LinkedResourceLocate(device, channel, entry.channel, &locate))
        LocateAndQuery(locate.key.c_str(), locate.kind, m_tAlarmTime);
}

void CPlaybackDlg::OnSliceButton()
{
    const __time64_t time = GetSelectedTime(1);
    const int pane = IdleCommandPane();
    if (pane < 0)
        return;
    if (m_nMagnifier)
        CloseMagnifier(pane);
    CPlayRecordList& p = m_panes[pane];
    if (IsPanePlaying(p))
        StopRecord(pane, p.currentKey);
    if (p.state < PANE_LOADED)
        return;
    CCommonData* context = CCommonData::PeekInstance();
    auto* slice = context ? dynamic_cast<CSliceAnalyseDlg*>(context->GetWindow(SLOT_SLICE_ANALYSE)) : nullptr;
    if (!slice)
        return;
    m_nSliceOpen = 1;
    slice->OpenForChannel(p.deviceId, p.channel, time);
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}
