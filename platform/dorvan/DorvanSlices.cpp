#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/win/WindowFrame.h"

// Slice analysis: 513 opens the slice's recording on its slice window held
// still at the slice start, draws that first picture at once and answers
// 515; the client stops the stream and the picture stays. 514 releases the
// pictures, 516 copies one into a preview window and 517 releases a preview.
// The windows are any windows of the client, not panes.

void CDorvan::HandleSlice(const tagLogicMsg& request)
{
    switch (request.code) {
    case DORVAN_SLICE_PREPARE: {
        const int window = request.GetInt(PlayRequestField::kPane);
        const int32_t result = OpenPlaybackStream(request, true);
        if (result == 0) {
            if (const tagPlaybackStream* stream = FindPlayback(window))
                PresentPlaybackCard(*stream);
            m_slicePictures.insert(window);
        }
        tagLogicMsg event = MakeLogicMsg(DORVAN_SLICE_ANALYSE_STEP);
        event.SetInt16(SliceField::kKey, request.GetInt16(SliceField::kKey));
        event.SetInt(SliceField::kResult, result);
        event.SetInt(SliceField::kWindow, window);
        QueueEvent(event);
        Log(DorvanLogOp::PlaybackStart, result, "DevId=" + request.GetDeviceId());
        break;
    }
    case DORVAN_SLICE_RELEASE: {
        const int window = request.GetInt(SliceField::kWindow);
        if (window == 0) {
            for (const int picture : m_slicePictures)
                kavo::win::ClearWindowFrame(HWND::FromValue(static_cast<uint32_t>(picture)));
            m_slicePictures.clear();
        } else if (m_slicePictures.erase(window) != 0) {
            kavo::win::ClearWindowFrame(HWND::FromValue(static_cast<uint32_t>(window)));
        }
        break;
    }
    case DORVAN_SLICE_PREVIEW:
        kavo::win::CopyWindowFrame(HWND::FromValue(static_cast<uint32_t>(request.GetInt(SliceField::kSlice))),
                                   HWND::FromValue(static_cast<uint32_t>(request.GetInt(SliceField::kWindow))));
        break;
    case DORVAN_SLICE_PLAY_CONTROL: {
        const int preview = request.GetInt(SliceField::kWindow);
        kavo::win::ClearWindowFrame(HWND::FromValue(static_cast<uint32_t>(preview)));
        tagLogicMsg event = MakeLogicMsg(DORVAN_SLICE_PLAY_CONTROL);
        event.SetInt(SliceField::kResult, 0);
        event.SetInt(SliceField::kWindow, preview);
        QueueEvent(event);
        break;
    }
    default:
        break;
    }
}
