/*
 * Shares out the answers to record searches, downloads and playback among the windows that may
 * have asked for them. Searches go to each window found, but a start or stop of playback is
 * offered in turn: to the slice window if the pane is its own, then to the room window, and last
 * to the playback window. The pane is therefore worked out before the switch, and the cases depend
 * on it.
 */
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"

void CEventRouting::RouteRecordSearch(tagLogicMsg& record)
{
    auto* playback = Find<IPlaybackDlgRouting>(SLOT_PLAYBACK);
    auto* download = Find<IVideoDownloadDlgRouting>(SLOT_VIDEO_DOWNLOAD);
    auto* slice = Find<ISliceAnalyseDlgRouting>(SLOT_SLICE_ANALYSE);
    switch (record.code) {
    case DORVAN_RECORD_SEARCH:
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
    case DORVAN_START_DOWNLOAD:
        if (download)
            download->OnDownloadStartResult(record);
        break;
    case DORVAN_STOP_DOWNLOAD:
        if (download)
            download->OnDownloadStopResult(record);
        break;
    case DORVAN_DOWNLOAD_PROGRESS:
        if (download)
            download->OnDownloadProgress(record);
        break;
    case DORVAN_SLICE_ANALYSE_STEP:
        if (slice)
            slice->OnAnalyseStepResult(record);
        break;
    case DORVAN_SLICE_PLAY_CONTROL:
        if (slice)
            slice->OnPlayControlResult(record);
        // The map window gets this record too, whether or not a slice window was there to take it.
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
    const bool playPane = record.code == DORVAN_START_PLAYBACK || record.code == DORVAN_PLAY_PROGRESS;
    // Reading the wrong field for a code would give a pane of another meaning, and the ownership
    // test below would then choose the wrong window.
    const auto pane =
        static_cast<PaneHandle>(record.GetInt(playPane ? PlaybackField::kPlayPane : PlaybackField::kPane));
    auto* slice = Find<ISliceAnalyseDlgRouting>(SLOT_SLICE_ANALYSE);
    // Index 0 stands for a pane that is not the slice window's.
    const bool slicePane = slice != nullptr && slice->WindowIndexOf(pane) != 0;
    auto* playback = Find<IPlaybackDlgRouting>(SLOT_PLAYBACK);
    auto* room = Find<IPlaybackForRoomDlgRouting>(SLOT_PLAYBACK_FOR_ROOM);
    // Null without a playback window, so each use below tests it.
    IVideoCtrlRouting* control = playback ? playback->GetVideoCtrl() : nullptr;

    switch (record.code) {
    case DORVAN_START_PLAYBACK:
        // HandlePlayResult is not asked about a slice pane. When it returns true the playback
        // window is left out; its last argument is 0 for a start and 1 for a stop.
        if (slicePane) {
            slice->OnStartPlaybackResult(record);
        } else if (!(room && room->HandlePlayResult(pane, record.arg1, 0))) {
            if (playback)
                playback->OnStartPlaybackResult(record);
            // Only a start that worked marks the pane as busy; a failed one leaves icon and idle
            // state as they were.
            if (record.arg1 == 0 && control) {
                control->SetWndStateIcon(pane, 1, 0, 1);
                control->SetWndIdle(control->GetWndIndex(pane), FALSE);
            }
        }
        // The client's block named in the request comes back with its answer.
        FreeBlock(static_cast<uint32_t>(record.GetInt(BlockField::kPlaybackBlock)));
        break;
    case DORVAN_PAUSE_PLAYBACK:
        if (slicePane)
            slice->OnPauseResult(record);
        else if (playback)
            playback->OnPauseResult(record);
        break;
    case DORVAN_STOP_PLAYBACK:
        if (slicePane) {
            slice->OnStopPlaybackResult(record);
        } else if (!(room && room->HandlePlayResult(pane, record.arg1, 1))) {
            if (playback)
                playback->OnStopPlaybackResult(record);
            if (record.arg1 == 0 && control) {
                control->SetWndStateIcon(pane, 1, 0, 0);
                // One lookup serves both calls, so the pane set idle is the pane redrawn.
                const int index = control->GetWndIndex(pane);
                control->SetWndIdle(index, TRUE);
                control->RefreshWnd(index);
            }
        }
        // Done whichever window took the answer, and after a failed stop too. The room pane has
        // its own field and is not the pane read above.
        HideRoomPane(SLOT_PLAYBACK_FOR_ROOM, static_cast<uint32_t>(record.GetInt(PlaybackField::kRoomPane)));
        break;
    case DORVAN_PLAY_PROGRESS:
        // Leaves before the room pane is touched, so progress of a slice pane hides nothing.
        if (slicePane) {
            slice->OnPlayProgress(record);
            break;
        }
        // The playback window still gets the progress record after the room pane is hidden.
        if (record.arg1 == 1)
            HideRoomPane(SLOT_PLAYBACK_FOR_ROOM, pane);
        if (playback)
            playback->OnPlayProgress(record);
        break;
    default:
        break;
    }
}
