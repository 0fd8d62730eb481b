/*
 * Opens and closes linked camera pictures in the alarm video area. Nothing is played here
 * directly: PostAlarmVideoJob queues a request, and m_alarmVideoLinks records which alarm holds
 * which pane. QueueAlarmVideo opens a single picture and ShowAlarmVideoItem all those of a waiting
 * item. When an alarm's linkage ends, OnAlarmLinkageEvent closes its links, updates its list row,
 * retires its item and moves on to the next open one. CloseAlarmVideos empties the whole area.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/RelateWndToolDlg.h"

#include "core/context/CommonData.h"
#include "core/events/VideoRequest.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Methods of the alarm video control by dispatch id.
constexpr int kSetSplit = 6;
constexpr int kGetHandle = 21;
constexpr int kRefreshPane = 32;
// Panes have the indexes 0 to 3 here, while alarm records and linked channels number them from 1.
constexpr int kPaneCount = 4;
constexpr int kPaneWindows = 100;
// Video jobs of the alarm video area.
constexpr int kJobKind = 1;
constexpr int kJobPriority = 8;
constexpr int kOriginReplayed = 2;

// Expects the window handle given by AlarmPaneHandle, not a pane index. Without a directory no
// pane counts as playing.
bool PanePlays(int pane)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    std::vector<tagPlayInfo> playing;
    // The directory answers 0 when a stream plays in the window, -1 when none does.
    return directory != nullptr && directory->GetWndPlayInfo(pane, playing) == 0;
}

} // namespace

void CAlarmDlg::InitVideoPanes()
{
    if (!m_alarmVideo.GetSafeHwnd())
        return;
    m_alarmVideo.InvokeHelper(kSetSplit, {CMarletArg::I4(kPaneCount)});
    // The sink keeps a plain pointer to the dialog, which holds the control as a member.
    m_alarmVideo.SetEventSink([this](int eventId, const CMarletArgs&) { OnAlarmVideoEvent(eventId); });
    for (int index = 0; index < kPaneWindows; ++index)
        m_alarmVideo.InvokeHelper(kRefreshPane, {CMarletArg::I4(index)});
}

IVideoCtrlRouting* CAlarmDlg::GetLogVideoCtrl()
{
    return m_alarmVideo.GetSafeHwnd() ? &m_alarmVideo : nullptr;
}

// Gives the window handle of a pane, or 0 when the control has no window or the index is outside 0
// to 3. Callers pass a number less one, so number 1 becomes index 0, and an unset number 0 becomes
// -1 and yields 0.
int CAlarmDlg::AlarmPaneHandle(int index)
{
    if (!m_alarmVideo.GetSafeHwnd() || index < 0 || index >= kPaneCount)
        return 0;
    return m_alarmVideo.InvokeHelper(kGetHandle, {CMarletArg::I4(index)}).Int();
}

// Queues one open or close request for a pane; without a queue nothing happens. A close carries
// preset 0, whatever the caller passes.
void CAlarmDlg::PostAlarmVideoJob(int pane, const char* deviceId, int channel, int preset, bool open)
{
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    if (queue == nullptr)
        return;
    tagVideoRequest job{};
    job.kind = kJobKind;
    job.phase = open ? 1 : 0;
    job.priority = kJobPriority;
    job.windowKey = pane;
    CopyAlarmText(job.deviceId, deviceId);
    job.channel = channel;
    job.preset = open ? preset : 0;
    queue->Append(job);
}

// Opens one linked picture for an alarm and records the link. The fields are laid out differently
// from those OnAlarmLinkageEvent reads: here the path text is the linked device, the long text the
// time and the fourth number the source class.
void CAlarmDlg::QueueAlarmVideo(tagLogicMsg& record)
{
    const std::string deviceId = record.GetDeviceId();
    const std::string linkedId = record.GetPathText();
    const std::string timeText = record.GetLongText();
    const int kind = record.GetInt(WorkerField::kFirst);
    const int preset = record.GetInt(WorkerField::kThird);
    const int sourceClass = record.GetInt(WorkerField::kFourth);
    const int paneNumber = record.GetInt(WorkerField::kFifth);
    const int channel = static_cast<int>(record.GetInt64(WorkerField::kWide1));
    const int linkedChannel = static_cast<int>(record.GetInt64(WorkerField::kWide2));
    // The key only points into the strings above, so they must live as long as it is in use.
    const tagAlarmVideoKey key{deviceId.c_str(), channel, kind, sourceClass, timeText.c_str()};
    const int handle = AlarmPaneHandle(paneNumber - 1);
    // The playing test runs only when links exist and the handle is valid. A result of 0 means no
    // pane is to be used, and then neither a job nor a link is made.
    const int pane = ChooseAlarmVideoPane(m_alarmVideoLinks, key, handle,
                                          !m_alarmVideoLinks.empty() && handle != 0 && PanePlays(handle));
    if (pane == 0)
        return;
    PostAlarmVideoJob(pane, linkedId.c_str(), linkedChannel, preset, true);
    // The link holds both the alarm's identity, by which EndAlarmLinks finds it, and the camera
    // and pane needed to close the picture.
    tagAlarmVideoLink link;
    CopyAlarmText(link.deviceId, deviceId.c_str());
    link.channel = channel;
    link.kind = kind;
    CopyAlarmText(link.timeText, timeText.c_str());
    CopyAlarmText(link.linkedDeviceId, linkedId.c_str());
    link.linkedChannel = linkedChannel;
    link.pane = pane;
    link.sourceClass = sourceClass;
    m_alarmVideoLinks.push_back(link);
}

void CAlarmDlg::ShowAlarmVideoItem(const tagAlarmVideoItem& item)
{
    for (const tagCentreLinkedChannel& linked : item.channels) {
        const int pane = AlarmPaneHandle(linked.window - 1);
        if (pane == 0)
            continue;
        // The preset is stored as text; an empty or non-numeric one becomes 0.
        PostAlarmVideoJob(pane, linked.deviceId, linked.channel, std::atoi(linked.preset), true);
        tagAlarmVideoLink link;
        CopyAlarmText(link.deviceId, item.deviceId);
        link.channel = item.channel;
        link.kind = item.kind;
        CopyAlarmText(link.timeText, item.timeText);
        link.sourceClass = item.sourceClass;
        CopyAlarmText(link.linkedDeviceId, linked.deviceId);
        link.linkedChannel = linked.channel;
        link.pane = pane;
        m_alarmVideoLinks.push_back(link);
    }
}

// Ends the linkage of one alarm. The order matters: links are closed first, then the row and item
// are settled by what was found and kept, and only then is the next item considered, because that
// requires the link list to be empty.
void CAlarmDlg::OnAlarmLinkageEvent(tagLogicMsg& record, bool linkageEnded)
{
    const std::string deviceId = record.GetDeviceId();
    const std::string timeText = record.GetPathText();
    const int kind = record.GetInt(WorkerField::kFirst);
    const int sourceClass = record.GetInt(WorkerField::kThird);
    const int origin = record.GetInt(WorkerField::kFourth);
    const int channel = static_cast<int>(record.GetInt64(WorkerField::kWide1));
    const tagAlarmVideoKey key{deviceId.c_str(), channel, kind, sourceClass, timeText.c_str()};

    // Only the pane talked to from the alarm video area stays, unless the alarm is a replay.
    const bool talking = m_talkFromAlarmVideo != 0 && origin != kOriginReplayed;
    const tagLinkageEnd end = EndAlarmLinks(m_alarmVideoLinks, key, [this, talking](const tagAlarmVideoLink& link) {
        return talking && IsLinkTalkedTo(link);
    });
    for (const tagAlarmVideoLink& link : end.closed)
        PostAlarmVideoJob(link.pane, link.linkedDeviceId, link.linkedChannel, 0, false);

    for (size_t index = 0; index < m_alarmVideoItems.size(); ++index) {
        const tagAlarmVideoItem* item = &m_alarmVideoItems[index];
        if (!SameAlarm(*item, key))
            continue;
        const auto row = m_alarms.find(item->rowKey);
        // A pane kept for a running talk leaves the row alone; it is reset when no link was found
        // or none stays.
        if (!end.found || end.nothingKept) {
            if (row != m_alarms.end()) {
                if (linkageEnded) {
                    // The exchange empties the row's list before the stop runs, so another end
                    // message for the same alarm finds nothing left to stop. The forwards below
                    // are handled in the same way.
                    if (!row->second.tvPlays.empty())
                        StopAlarmTvWall(std::exchange(row->second.tvPlays, {}));
                    if (!row->second.forwards.empty())
                        SendAlarmVerify(row->second.deviceId, row->second.channel, row->second.sourceClass,
                                        row->second.alarmType, row->second.time,
                                        std::exchange(row->second.forwards, {}));
                }
                row->second.linkage = 0;
                const int listItem = m_alarmList.FindAlarmItem(item->rowKey);
                if (end.found) {
                    row->second.highlight = 0;
                    if (m_alarmFilter == kAlarmFilterLinkage && listItem >= 0)
                        m_alarmList.DeleteAlarmItem(listItem);
                    else if (listItem >= 0)
                        m_alarmList.SetHighlightRow(listItem, true);
                } else if (m_alarmFilter == kAlarmFilterLinkage && listItem >= 0) {
                    m_alarmList.DeleteAlarmItem(listItem);
                }
            }
            if (end.found) {
                SelectListRow(-1, false);
                m_detailId = -1;
            }
        }
        // An item already done is passed over in the search for an open one of the same alarm. The
        // first open one is settled and ends the loop, which also keeps the index from being used
        // after an erase.
        if (item->done == 1)
            continue;
        m_alarmVideoItems.MarkDone(index);
        // With a pane still kept, the item stays in the list marked as done, so FirstOpen no
        // longer offers it.
        if (end.nothingKept || !end.found)
            m_alarmVideoItems.Erase(index);
        break;
    }

    const int next = m_alarmVideoItems.FirstOpen();
    if (next >= 0 && m_alarmVideoLinks.empty()) {
        // A copy is taken so that the calls below can change the item list without affecting what
        // is shown.
        const tagAlarmVideoItem shown = m_alarmVideoItems[static_cast<size_t>(next)];
        if (m_alarmFilter != kAlarmFilterLinkage)
            FilterAlarmList(kAlarmFilterLinkage);
        if (const auto row = m_alarms.find(shown.rowKey); row != m_alarms.end()) {
            row->second.highlight = 1;
            SelectListRow(shown.rowKey, true);
            m_detailId = shown.rowKey;
        }
        SetSourceDetail(GetAlarmKindText(shown.kind, shown.sourceClass), shown.deviceId, shown.sourceClass);
        ShowAlarmVideoItem(shown);
    }
    if (end.nothingKept && m_talkFromAlarmVideo != 0)
        EndAlarmVideoTalk();
    // The area is cleared only when no item is waiting and no talk is running; this is tested
    // last, after the steps above may have changed both.
    if (m_alarmVideoItems.FirstOpen() < 0 && m_talkFromAlarmVideo == 0)
        CloseAlarmVideos();
}

// Resets the alarm video area. The close jobs are posted before the links are cleared, since each
// job takes its pane and camera from the link; placeholder links get no job.
void CAlarmDlg::CloseAlarmVideos()
{
    for (const tagAlarmVideoLink& link : m_alarmVideoLinks)
        if (link.placeholder == 0)
            PostAlarmVideoJob(link.pane, link.linkedDeviceId, link.linkedChannel, 0, false);
    m_alarmVideoLinks.clear();
    m_alarmVideoItems.clear();
    m_detailId = -1;
    m_videoInDeviceArea = 0;
    if (m_talkFromAlarmVideo != 0)
        EndAlarmVideoTalk();
    if (CWnd* detail = GetDlgItem(kDetailTextId))
        detail->SetWindowText(L"");
    UpdateRightPanel();
}

void CAlarmDlg::ReopenAlarmVideos()
{
    CloseAlarmVideos();
}
