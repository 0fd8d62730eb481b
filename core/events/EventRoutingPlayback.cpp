#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"

void CEventRouting::RouteRecordSearch(tagLogicMsg& record)
{
    auto* playback = Find<IPlaybackDlgRouting>(SLOT_PLAYBACK);
    auto* download = Find<IVideoDownloadDlgRouting>(SLOT_VIDEO_DOWNLOAD);
    auto* slice = Find<ISliceAnalyseDlgRouting>(SLOT_SLICE_ANALYSE);
    switch (record.code) {
    case 501:
        // Each window picks out the answers to its own queries.
        if (playback)
            playback->OnRecordQueryResult(record);
        if (download)
            download->OnRecordQueryResult(record);
        if (slice)
            slice->OnRecordQueryResult(record);
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM))
            alarm->OnRecordSearchResult(record);
        break;
    case 509:
        if (download)
            download->OnDownloadStartResult(record);
        break;
    case 510:
        if (download)
            download->OnDownloadStopResult(record);
        break;
    case 511:
        if (download)
            download->OnDownloadProgress(record);
        break;
    case 515:
        if (slice)
            slice->OnAnalyseStepResult(record);
        break;
    case 517:
        if (slice)
            slice->OnPlayControlResult(record);
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    default:
        break;
    }
}

void CEventRouting::RoutePlaybackResult(tagLogicMsg& record)
{
    // 502 and 506 name their pane at offset 32, 503 and 504 at offset 12.
    const bool paneAt32 = record.code == 502 || record.code == 506;
    const auto pane = static_cast<PaneHandle>(record.GetInt(paneAt32 ? 32 : 12));
    auto* slice = Find<ISliceAnalyseDlgRouting>(SLOT_SLICE_ANALYSE);
    const bool slicePane = slice != nullptr && slice->WindowIndexOf(pane) != 0;
    auto* playback = Find<IPlaybackDlgRouting>(SLOT_PLAYBACK);
    auto* room = Find<IPlaybackForRoomDlgRouting>(SLOT_PLAYBACK_FOR_ROOM);
    IVideoCtrlRouting* control = playback ? playback->GetVideoCtrl() : nullptr;

    switch (record.code) {
    case 502:
        if (slicePane) {
            slice->OnStartPlaybackResult(record);
        } else if (!(room && room->HandlePlayResult(pane, record.arg1, 0))) {
            if (playback)
                playback->OnStartPlaybackResult(record);
            if (record.arg1 == 0 && control) {
                control->SetWndStateIcon(pane, 1, 0, 1);
                control->SetWndIdle(control->GetWndIndex(pane), FALSE);
            }
        }
        // The client's block named in the request comes back with its answer.
        FreeBlock(static_cast<uint32_t>(record.GetInt(20)));
        break;
    case 503:
        if (slicePane)
            slice->OnPauseResult(record);
        else if (playback)
            playback->OnPauseResult(record);
        break;
    case 504:
        if (slicePane) {
            slice->OnStopPlaybackResult(record);
        } else if (!(room && room->HandlePlayResult(pane, record.arg1, 1))) {
            if (playback)
                playback->OnStopPlaybackResult(record);
            if (record.arg1 == 0 && control) {
                control->SetWndStateIcon(pane, 1, 0, 0);
                const int index = control->GetWndIndex(pane);
                control->SetWndIdle(index, TRUE);
                control->RefreshWnd(index);
            }
        }
        HideRoomPane(SLOT_PLAYBACK_FOR_ROOM, static_cast<uint32_t>(record.GetInt(40)));
        break;
    case 506:
        if (slicePane) {
            slice->OnPlayProgress(record);
            break;
        }
        if (record.arg1 == 1)
            HideRoomPane(SLOT_PLAYBACK_FOR_ROOM, pane);
        if (playback)
            playback->OnPlayProgress(record);
        break;
    default:
        break;
    }
}
