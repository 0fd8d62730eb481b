/*
 * Plays slices in the play window and carries playback on across file ends and the gaps between
 * slices. A play command finds the recording for a time, posts a start request and notes its
 * sequence; the start result sends the exact seek and opens the sound. Progress events then move
 * the slider, lead on to the next slice or file, and stop after the last slice. m_nPlaying is the
 * slice being played and may differ from m_nSelected, the one chosen in the strip. The analysis
 * runs its streams through the same m_Records state, so handlers tell the two apart by window. A
 * running file is stopped before another is started.
 */
#include "playback/SliceAnalyseDlg.h"

#include "core/base/SharedUtils.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/PlaybackPageRoles.h"
#include "core/roles/SoundOwner.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"
#include "platform/win/CodePage.h"
#include "playback/PlaybackNotices.h"
#include "playback/SaveNameParts.h"
#include "playback/SaveNames.h"

#include <algorithm>
#include <cstring>

// The play window of the slice page: playing a slice and moving on, pause,
// stop, speed, the slider, sound, snapshots and the results of 502-506.

namespace {

constexpr int kMsgSelectWindow = 5;
constexpr int kMsgNoRecordAtTime = 9;
constexpr int kMsgNoRecord = 10;
constexpr int kMsgPlayNext = 14;
constexpr int kMsgPauseFailed = 15;
constexpr int kMsgNextSlice = 32;
constexpr int kMsgSliceTimeMissing = 33;
// The width of kVolumeBar, 992 - 933; the volume is kept in these pixels, from 0 to 59.
constexpr int kVolumeWidth = 59;

IDorvan* Dorvan()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

} // namespace

// The cast gives null when the application does not offer the interface, so callers must check the
// result.
IPlaybackSaveApp* CSliceAnalyseDlg::SaveApp() const
{
    return m_pSaveApp ? m_pSaveApp : dynamic_cast<IPlaybackSaveApp*>(AfxGetApp());
}

// The device service and speedStep change together, because OnPlay and the speed buttons decide
// from speedStep what the window is doing.
void CSliceAnalyseDlg::ResetSpeed()
{
    if (IDorvan* dorvan = Dorvan())
        dorvan->PlayNormal(static_cast<int>(PlayWindow().Value()));
    m_Records.speedStep = slice::kNormalSpeed;
}

// Starts a file in the play window, provided current is still the current key; a caller working
// from an entry that has since been replaced gets -1. StopPlay leaves currentKey in place, so
// stopping and then calling this with the old key works.
int CSliceAnalyseDlg::PlayRecordAt(int current, int key, __time64_t position)
{
    if (m_Records.entries.empty() || current != m_Records.currentKey)
        return -1;
    PlayRecordEntry entry;
    if (m_Records.GetEntryByKey(key, &entry) < 0) {
        ReportClientCode(kMsgNoRecord);
        return -1;
    }
    m_Records.state = PANE_PLAYING;
    const int sequence = NextSequenceId();
    tagLogicMsg request = MakeLogicMsg(DORVAN_START_PLAYBACK);
    request.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(sequence));
    request.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(entry.key));
    request.SetInt(PlayRequestField::kPane, static_cast<int32_t>(PlayWindow().Value()));
    request.SetInt(PlayRequestField::kChannel, m_nChannel);
    // A time found by "this file or the next one" may lie in the gap before
    // the file; that file then plays from its beginning.
    const bool covered = static_cast<__time64_t>(entry.info.beginTime) <= position &&
                         position <= static_cast<__time64_t>(entry.info.endTime);
    // For a file from 10:05 to 10:30, position 10:10 is sent as it is, while 10:02 is sent as 0.
    request.SetInt64(PlayRequestField::kStartTime, covered ? position : 0);
    return PostEntryRequest(request, entry, sequence, position);
}

// The common end of play and prepare requests. It makes the entry the current one and notes the
// sequence, by which OnStartPlaybackResult recognises the answer to the newest request.
int CSliceAnalyseDlg::PostEntryRequest(tagLogicMsg& request, const PlayRecordEntry& entry, int sequence,
                                       __time64_t position)
{
    request.SetDeviceId(m_szDeviceId);
    request.SetBytes(PlayRequestField::kInfo, &entry.info, sizeof(entry.info));
    PostRecord(request);
    m_Records.currentKey = entry.key;
    m_Records.playRequestId = sequence;
    // Kept for the seek that OnStartPlaybackResult sends once the stream has started; the first
    // and last second of the file count as inside.
    if (position > 0 && static_cast<__time64_t>(entry.info.beginTime) <= position &&
        position <= static_cast<__time64_t>(entry.info.endTime))
        m_Records.playPosition = position;
    return 1;
}

bool CSliceAnalyseDlg::TakeEntryToPlay(int key, PlayRecordEntry* entry)
{
    if (!PlayWindow()) {
        ReportClientCode(kMsgSelectWindow);
        return false;
    }
    // Code 0 means the entry was taken, a positive code is the message to show, and a negative one
    // refuses without a message.
    if (const int code = m_Records.TakeEntryToPlay(key, entry); code != 0) {
        if (code > 0)
            ReportClientCode(code);
        return false;
    }
    return true;
}

int CSliceAnalyseDlg::PlayInPlayWindow(int key, __time64_t position)
{
    PlayRecordEntry entry;
    if (!TakeEntryToPlay(key, &entry))
        return -1;
    // PlayRecordAt refuses any key but the current one, so the entry is made current before the
    // call.
    m_Records.currentKey = entry.key;
    PlayRecordAt(entry.key, entry.key, position);
    if (m_Records.speedStep == slice::kNormalSpeed)
        ResetSpeed();
    return 1;
}

// Stops the shared stream in the given window, which may be the play window or a slice window. The
// key must still be in the list; the request itself carries currentKey. Returns 1 when a stop was
// posted, -1 when nothing was running or the entry is unknown.
int CSliceAnalyseDlg::StopPlay(HWND window, int key)
{
    if (m_Records.state != PANE_PLAYING && m_Records.state != PANE_PAUSED && m_Records.state != 5)
        return -1;
    PlayRecordEntry entry;
    if (m_Records.GetEntryByKey(key, &entry) < 0) {
        ReportClientCode(kMsgNoRecord);
        return -1;
    }
    // Set at once and not when the result arrives, so a second stop for the same stream returns -1
    // and posts nothing, and a new file can be started straight away.
    m_Records.state = PANE_LOADED;
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_PLAYBACK);
    request.SetInt(PaneRequestField::kKey, m_Records.currentKey);
    request.SetInt(PaneRequestField::kPane, static_cast<int32_t>(window.Value()));
    PostRecord(request);
    // The sound goes with the stream: the volume falls to 0, the channel is closed if this page
    // holds it, and the bar is redrawn.
    m_nVolume = 0;
    CloseOwnSound();
    if (GetSafeHwnd())
        InvalidateRect(&kVolumeBar, FALSE);
    return 1;
}

// Works from the playing state alone, so a second press while paused returns -1 and sends nothing.
int CSliceAnalyseDlg::Pause()
{
    if (m_Records.state != PANE_PLAYING)
        return -1;
    PlayRecordEntry entry;
    if (m_Records.GetEntryByKey(m_Records.currentKey, &entry) < 0) {
        ReportClientCode(kMsgNoRecord);
        return -1;
    }
    m_Records.state = PANE_PAUSED;
    tagLogicMsg request = MakeLogicMsg(DORVAN_PAUSE_PLAYBACK);
    request.SetInt(PaneRequestField::kKey, m_Records.currentKey);
    request.SetInt(PaneRequestField::kPane, static_cast<int32_t>(PlayWindow().Value()));
    PostRecord(request);
    return 1;
}

void CSliceAnalyseDlg::Seek(HWND window, int key, __time64_t position)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_SEEK_PLAYBACK);
    // Written as 16 bits because the two bytes after it carry a value of their own here; stop and
    // pause requests fill all four bytes with the key.
    request.SetInt16(PaneRequestField::kKey, static_cast<int16_t>(key));
    request.SetInt16(PaneRequestField::kKey + 2, 3);
    request.SetInt(PaneRequestField::kPane, static_cast<int32_t>(window.Value()));
    request.SetInt(PaneRequestField::kSeekTime, static_cast<int32_t>(position));
    PostRecord(request);
}

void CSliceAnalyseDlg::CloseOwnSound()
{
    CCommonData* context = CCommonData::PeekInstance();
    // The sound channel is shared, so it is closed only while this page is its owner; another page
    // listening to the same channel keeps its sound.
    if (context && context->IsSoundOn(m_szDeviceId, m_nChannel, SOUND_OWNER_SLICE_ANALYSE))
        context->CloseSoundIf(m_szDeviceId, m_nChannel, SOUND_OWNER_SLICE_ANALYSE);
}

// Sound is wanted when the page is not muted and the volume is above 0; otherwise the shared
// channel stays with whoever has it.
void CSliceAnalyseDlg::OpenSoundIfWanted()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || m_nMuted || m_nVolume <= 0)
        return;
    const int window = static_cast<int>(PlayWindow().Value());
    context->OpenSound(window, m_szDeviceId, m_nChannel, SOUND_OWNER_SLICE_ANALYSE);
    // Scales bar pixels to the range 0 to 65535, multiplying first so that the integer division
    // loses little: 30 gives 33322 and 59 gives 65535.
    if (context->m_dorvan)
        context->m_dorvan->SetVolume(window, m_nVolume * 65535 / kVolumeWidth);
}

// What the button does depends on the state: a playback at another speed returns to normal, a
// loaded page starts the chosen slice, a paused one goes on from the slider, and state 5 goes back
// to playing.
void CSliceAnalyseDlg::OnPlay()
{
    if (!m_nQueryDone) {
        ReportClientCode(25);
        return;
    }
    if (m_nSelected >= m_nSliceCount)
        return;
    const int state = m_Records.state;
    if (state == PANE_PLAYING && m_Records.speedStep != slice::kNormalSpeed) {
        ResetSpeed();
        return;
    }
    PlayRecordEntry entry;
    if (state == PANE_LOADED) {
        // With no selection, play begins at the first slice.
        const int chosen = m_nSelected >= 0 ? m_nSelected : 0;
        const __time64_t start = m_Slices[chosen].start;
        // TRUE accepts the next file when no recording covers the time, so a slice that begins in
        // a gap can still be played.
        if (m_Records.FindEntryAt(start, &entry, TRUE) < 0) {
            ReportClientCode(kMsgNoRecordAtTime);
            return;
        }
        if (PlayInPlayWindow(entry.key, start) == 1) {
            m_nPlaying = chosen;
            EnableButtons(2);
        }
    } else if (state == PANE_PAUSED && m_nPlaying >= 0) {
        // Play goes on from where the slider stands.
        const int percent = m_Skin.m_slider.GetSafeHwnd() ? m_Skin.m_slider.GetPos() : 0;
        // This is a new start request and not a resume, which is why a slider moved during the
        // pause takes effect, even when its time falls into another file.
        const __time64_t t = slice::TimeAtPercent(m_Slices[m_nPlaying].start, m_Slices[m_nPlaying].end, percent);
        if (m_Records.FindEntryAt(t, &entry, TRUE) < 0) {
            ReportClientCode(kMsgNoRecordAtTime);
            return;
        }
        if (PlayInPlayWindow(entry.key, t) == 1)
            EnableButtons(2);
    } else if (state == 5) {
        if (IDorvan* dorvan = Dorvan())
            dorvan->PlayNormal(static_cast<int>(PlayWindow().Value()));
        // The stream is still open in this state, so a call for normal speed is enough and no new
        // start request is posted.
        m_Records.state = PANE_PLAYING;
        EnableButtons(2);
    }
}

void CSliceAnalyseDlg::OnPauseCommand()
{
    if (Pause() == 1)
        EnableButtons(4);
}

void CSliceAnalyseDlg::OnStopCommand()
{
    ResetSpeed();
    if (StopPlay(PlayWindow(), m_Records.currentKey) == 1) {
        EnableButtons(1);
        // With no slice marked as playing, position reports still on their way for the play window
        // are ignored.
        m_nPlaying = -1;
    }
}

namespace {

// Sends on what slice::StepSpeed decided. The speed buttons give StepSpeed the current step and
// the saved speed by address; any result other than the three calls below reaches the device
// service as nothing.
void CallSpeed(slice::SpeedCall call, int window)
{
    IDorvan* dorvan = Dorvan();
    if (!dorvan)
        return;
    switch (call) {
    case slice::CALL_FAST:
        dorvan->PlayFast(window);
        break;
    case slice::CALL_SLOW:
        dorvan->PlaySlow(window);
        break;
    case slice::CALL_STEP:
        dorvan->PlayStep(window, 0);
        break;
    default:
        break;
    }
}

} // namespace

void CSliceAnalyseDlg::OnFast()
{
    CallSpeed(slice::StepSpeed(slice::SPEED_FAST, &m_Records.speedStep, &m_nSavedSpeed),
              static_cast<int>(PlayWindow().Value()));
}

void CSliceAnalyseDlg::OnSlow()
{
    CallSpeed(slice::StepSpeed(slice::SPEED_SLOW, &m_Records.speedStep, &m_nSavedSpeed),
              static_cast<int>(PlayWindow().Value()));
}

void CSliceAnalyseDlg::OnNextFrame()
{
    CallSpeed(slice::StepSpeed(slice::SPEED_STEP, &m_Records.speedStep, &m_nSavedSpeed),
              static_cast<int>(PlayWindow().Value()));
}

// Moves playback to a place in the slice being played, which need not be the selected one. The
// slider's 0 to 100 is turned into a time between the slice's start and end, and the file for that
// time decides between a seek and a new start.
void CSliceAnalyseDlg::OnSliderPos(int position)
{
    if (position < 0 || position > 0xFFFF)
        return;
    // Values up to 0xFFFF are accepted and held to the slider's range, so 150 counts as 100.
    position = std::clamp(position, 0, 100);
    if (m_nPlaying < 0 || m_nPlaying >= m_nSliceCount)
        return;
    const __time64_t t = slice::TimeAtPercent(m_Slices[m_nPlaying].start, m_Slices[m_nPlaying].end, position);
    PlayRecordEntry entry;
    if (!slice::EntryAtOrAfter(m_Records, t, &entry)) {
        ReportClientCode(kMsgNoRecordAtTime);
        return;
    }
    switch (m_Records.state) {
    case 5:
        if (IDorvan* dorvan = Dorvan())
            dorvan->PlayNormal(static_cast<int>(PlayWindow().Value()));
        m_Records.state = PANE_PLAYING;
        EnableButtons(2);
        break;
    case PANE_PLAYING:
    case PANE_PAUSED:
        // A seek works within the open file; a time in another file needs a stop and a new start.
        if (entry.key == m_Records.currentKey) {
            Seek(PlayWindow(), entry.key, t);
        } else {
            // Taken before the stop and handed to PlayRecordAt, which starts the new file only if
            // this is still the current key.
            const int current = m_Records.currentKey;
            StopPlay(PlayWindow(), current);
            if (PlayRecordAt(current, entry.key, t) == 1)
                EnableButtons(2);
        }
        break;
    // Reached when a file has ended but m_nPlaying still names its slice; moving the slider then
    // starts playback again.
    case PANE_LOADED:
        if (PlayInPlayWindow(entry.key, t) == 1)
            EnableButtons(2);
        break;
    default:
        break;
    }
}

// Plays the selected slice from its start and replaces a playback that is running or paused.
// Nothing happens during an analysis, because its stream uses the same state.
void CSliceAnalyseDlg::PlayFromStrip()
{
    if (m_nSelected < 0 || m_nAnalysing)
        return;
    if (m_Records.state == PANE_PLAYING || m_Records.state == PANE_PAUSED) {
        StopPlay(PlayWindow(), m_Records.currentKey);
        m_nPlaying = -1;
        EnableButtons(1);
    }
    // Checked after the stop, so choosing an empty place in the strip still ends the running
    // playback.
    if (m_nSelected >= m_nSliceCount)
        return;
    PlayRecordEntry entry;
    if (!slice::EntryAtOrAfter(m_Records, m_Slices[m_nSelected].start, &entry))
        return;
    if (PlayInPlayWindow(entry.key, m_Slices[m_nSelected].start) == 1) {
        m_nPlaying = m_nSelected;
        EnableButtons(2);
    }
}

// Writes one line to the operation log for a start or stop, successful or not. It needs the entry
// for its file name, so a key that is no longer in the list writes nothing.
void CSliceAnalyseDlg::WritePlayLog(int code, const tagLogicMsg& event, int key)
{
    IDorvan* dorvan = Dorvan();
    PlayRecordEntry entry;
    if (!dorvan || m_Records.GetEntryByKey(key, &entry) < 0)
        return;
    const bool failed = event.GetInt(PlayRequestField::kResult) != 0;
    CString device, name;
    PlaybackDisplayNames(m_szDeviceId, m_nChannel, &device, &name);
    // The name may fill its array without a closing zero, so its length is bounded by the array
    // size.
    const std::string fileName(entry.info.fileName, strnlen(entry.info.fileName, sizeof(entry.info.fileName)));
    // Before translation the text reads like "StartPlaybackSuccess Device:Gate Channel:Yard
    // RecordFileName:" followed by the file name.
    const CString text = LangText(code == DORVAN_LOG_START_PLAYBACK ? L"StartPlayback" : L"StopPlayback") +
                         LangText(failed ? L"Fail" : L"Success") + L" " + LangText(L"Device") + L":" + device + L" " +
                         LangText(L"Channel") + L":" + name + L" " + LangText(L"RecordFileName:") +
                         CString(kavo::ToWide(fileName).c_str());
    tagLogicMsg line = MakeLogicMsg(code);
    line.SetInt(PlaybackLogField::kFailed, failed ? 1 : 0);
    line.SetInt(PlaybackLogField::kChannel, m_nChannel);
    // The device service owns the copy from here on.
    if (void* block = NewMemory(sizeof(RecordFileInfo))) {
        // If no block could be had, the line still goes out, just without the recording's details.
        std::memcpy(block, &entry.info, sizeof(RecordFileInfo));
        line.SetInt(PlaybackLogField::kInfoBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
    }
    line.SetDeviceId(m_szDeviceId);
    line.SetText(PlaybackLogField::kFileName, tagLogicMsg::kTextWidth,
                 kavo::ToNarrow(kavo::ToWide(fileName), CP_UTF8));
    // Cut at a character boundary to the 767 bytes and zero of the field.
    line.SetLongText(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
    dorvan->PostRequest(&line);
}

// Handles the answer to a start request. If it belongs to the newest request, a success brings the
// kept seek and the sound, and a failure ends a run and returns the page to the loaded state.
void CSliceAnalyseDlg::OnStartPlaybackResult(tagLogicMsg& record)
{
    if (!m_nPageOpen)
        return;
    const uint16_t sequence = static_cast<uint16_t>(record.GetInt16(PlayRequestField::kSequence));
    const int key = static_cast<uint16_t>(record.GetInt16(PlayRequestField::kKey));
    const HWND window = HWND::FromValue(static_cast<uint32_t>(record.GetInt(PlaybackField::kPlayPane)));
    // The answer carries 16 bits of the sequence, so the stored one is cut to match. An answer to
    // an older request must not touch the entry that has since become current.
    if (sequence == static_cast<uint16_t>(m_Records.playRequestId)) {
        WritePlayLog(DORVAN_LOG_START_PLAYBACK, record, key);
        if (record.GetInt(PlayRequestField::kResult) != 0) {
            ReportEventFailure(record);
            // Slices before the one in work are kept: a failure while slice 2 is in work leaves 2
            // slices. After a finished run of 6, m_nPreparing is 6 and all of them stay.
            m_nSliceCount = std::max(0, std::min(m_nSliceCount, m_nPreparing));
            m_nAnalysing = 0;
            m_Records.state = PANE_LOADED;
            m_Records.currentKey = 0;
            ClearStripLabels(m_nPreparing - m_nFirstVisible);
            EnableButtons(0);
        } else {
            m_Records.SetEntryPlayState(key, ENTRY_PLAYING);
            // The start request names the file and a time; the exact place is sought once the
            // stream runs. Clearing the position keeps it from being sought again at the next
            // start.
            if (m_Records.playPosition) {
                Seek(window, key, m_Records.playPosition);
                m_Records.playPosition = 0;
            }
            // Slice windows play without sound.
            if (window == PlayWindow())
                OpenSoundIfWanted();
        }
    }
    // A new stream is told the speed again so that it agrees with the noted step.
    if (m_Records.speedStep == slice::kNormalSpeed)
        ResetSpeed();
}

void CSliceAnalyseDlg::OnPauseResult(tagLogicMsg& record)
{
    if (!m_nPageOpen)
        return;
    if (record.GetInt(PlayRequestField::kResult) != 0)
        ReportClientCode(kMsgPauseFailed);
    RefreshButtons();
}

// Logs the stop and clears up the window. The state is not touched, since StopPlay has already set
// it and another file may have been started in the meantime.
void CSliceAnalyseDlg::OnStopPlaybackResult(tagLogicMsg& record)
{
    if (!m_nPageOpen)
        return;
    // Read as 32 bits, the width in which StopPlay wrote it.
    const int key = record.GetInt(PaneRequestField::kKey);
    WritePlayLog(DORVAN_LOG_STOP_PLAYBACK, record, key);
    if (record.GetInt(PlayRequestField::kResult) == 0)
        m_Records.SetEntryPlayState(key, ENTRY_PLAYED);
    const HWND window = HWND::FromValue(static_cast<uint32_t>(record.GetInt(PlaybackField::kPane)));
    if (window == PlayWindow()) {
        m_Skin.m_playWnd.Invalidate(TRUE);
        if (m_Skin.m_slider.GetSafeHwnd())
            m_Skin.m_slider.SetPos(0);
        // With slices left, the buttons keep the row that the stopping command gave them.
        if (m_nSliceCount == 0)
            EnableButtons(0);
    } else if (CWnd* target = CWnd::FromHandle(window)) {
        target->Invalidate(TRUE);
    }
}

// Kind 0 reports a position and kind 1 the end of a stream; other kinds are ignored. Positions
// matter for the play window alone, ends also for the slice window in work.
void CSliceAnalyseDlg::OnPlayProgress(tagLogicMsg& record)
{
    const HWND window = HWND::FromValue(static_cast<uint32_t>(record.GetInt(PlaybackField::kPlayPane)));
    if (!m_nPageOpen || !PlayWindow() || !window)
        return;
    const int kind = record.GetInt(PlayProgressField::kKind);
    if (kind == 0 && window == PlayWindow()) {
        if (m_nPlaying < 0 || m_nPlaying >= m_nSliceCount)
            return;
        // Going through the unsigned type keeps times after January 2038 from turning negative.
        const __time64_t position = static_cast<uint32_t>(record.GetInt(PlayProgressField::kTime));
        int percent = 0;
        switch (slice::PlayProgressStep(position, m_Slices[m_nPlaying].start, m_Slices[m_nPlaying].end, &percent)) {
        case slice::PROGRESS_SLIDER:
            if (m_Skin.m_slider.GetSafeHwnd())
                m_Skin.m_slider.SetPos(percent);
            break;
        case slice::PROGRESS_SLICE_OVER:
            MoveToNextSlice(record, position);
            break;
        default:
            break;
        }
        return;
    }
    if (kind != 1)
        return;
    if (window == PlayWindow())
        OnPlayWindowEnd(record);
    else if (m_nAnalysing && window == SliceWindow(m_nPreparing))
        OnPreparedWindowEnd(record);
}

// Called when the position has passed the end of the slice being played. After the last slice
// playback stops; otherwise the next slice becomes the playing and selected one.
void CSliceAnalyseDlg::MoveToNextSlice(const tagLogicMsg& event, __time64_t position)
{
    ++m_nPlaying;
    if (m_nPlaying >= m_nSliceCount) {
        StopPlay(PlayWindow(), static_cast<uint16_t>(event.GetInt16(PlayProgressField::kKey)));
        m_nPlaying = -1;
        return;
    }
    const tagSliceSpan next = m_Slices[m_nPlaying];
    // If the next slice begins at 10:10:00 and the position is already 10:10:01, the stream simply
    // runs on; at 10:05:00 it has to jump over the gap.
    if (position < next.start) {
        // The next slice lies further on: seek within the file or play the next one.
        PlayRecordEntry entry;
        if (slice::EntryAtOrAfter(m_Records, next.start, &entry)) {
            if (entry.key == m_Records.currentKey) {
                Seek(PlayWindow(), entry.key, next.start);
            } else {
                StopPlay(PlayWindow(), m_Records.currentKey);
                PlayInPlayWindow(entry.key, next.start);
            }
        }
    }
    SelectSlice(m_nPlaying);
    ReportClientCode(kMsgNextSlice);
}

// Carries playback on when a file runs out, either within the same slice or into the next one. The
// ended file is stopped first, which leaves its key current as PlayRecordAt requires.
void CSliceAnalyseDlg::OnPlayWindowEnd(const tagLogicMsg& event)
{
    const int key = static_cast<uint16_t>(event.GetInt16(PlayProgressField::kKey));
    PlayRecordEntry ended;
    if (m_Records.GetEntryByKey(key, &ended) < 0)
        return;
    StopPlay(PlayWindow(), key);
    if (m_nPlaying < 0)
        return;
    // One second past the file: a file ending at 10:29:59 gives 10:30:00. If the slice runs to
    // 10:35:00 it goes on in the next file; if it ends at 10:30:00, the next slice begins.
    __time64_t t = static_cast<__time64_t>(ended.info.endTime) + 1;
    bool changed = false;
    if (t >= m_Slices[m_nPlaying].end) {
        if (m_nPlaying + 1 >= m_nSliceCount) {
            m_nPlaying = -1;
            return;
        }
        ++m_nPlaying;
        t = m_Slices[m_nPlaying].start;
        changed = true;
    }
    PlayRecordEntry next;
    if (m_Records.FindEntryAt(t, &next, TRUE) < 0)
        return;
    if (PlayRecordAt(key, next.key, t) == 1) {
        // The selection and the strip move when the slice has changed, not when merely the file
        // has.
        if (changed)
            SelectSlice(m_nPlaying);
        EnableButtons(2);
    }
    ReportClientCode(kMsgPlayNext);
}

// A stream that ends while its slice is still being prepared gave no step result in time. One case
// is tried again with the next file; in all others the run ends and the slices before this one are
// kept.
void CSliceAnalyseDlg::OnPreparedWindowEnd(const tagLogicMsg& event)
{
    const HWND window = SliceWindow(m_nPreparing);
    const int key = static_cast<uint16_t>(event.GetInt16(PlayProgressField::kKey));
    StopPlay(window, key);
    const __time64_t start = m_Slices[m_nPreparing].start;
    PlayRecordEntry ended, next;
    // The slice starts on the very last second of the file. With both at 10:30:00, the file found
    // for 10:30:01 is used to prepare the same slice again.
    if (m_Records.GetEntryByKey(key, &ended) > 0 && static_cast<__time64_t>(ended.info.endTime) == start &&
        m_Records.FindEntryAt(start + 1, &next, TRUE) > 0) {
        PrepareSlice(m_nPreparing, next.key, start);
        return;
    }
    m_nAnalysing = 0;
    // If slice 3 fails, slices 0 to 2 remain and can be played; if slice 0 fails, nothing is left
    // and the buttons go to row 0.
    m_nSliceCount = m_nPreparing;
    ClearStripLabels(m_nPreparing - m_nFirstVisible);
    EnableButtons(m_nSliceCount > 0 ? 1 : 0);
    ReportClientCode(kMsgSliceTimeMissing);
}

void CSliceAnalyseDlg::OnVolumeClick(int x)
{
    // Relies on the numeric order of the states: those above PANE_LOADED have a stream open.
    // During an analysis that stream belongs to a slice window, so the bar does not respond.
    if (m_Records.state <= PANE_LOADED || m_nAnalysing || m_nMuted)
        return;
    // A click at x = 963 gives 30; the left edge at 933 gives 0, which closes the sound.
    m_nVolume = std::clamp(x - static_cast<int>(kVolumeBar.left), 0, kVolumeWidth);
    if (m_nVolume < 1) {
        if (CCommonData* context = CCommonData::PeekInstance())
            context->CloseSoundIf(m_szDeviceId, m_nChannel, SOUND_OWNER_SLICE_ANALYSE);
    } else {
        OpenSoundIfWanted();
    }
    if (GetSafeHwnd())
        InvalidateRect(&kVolumeBar, FALSE);
}

// The channel is already closed when this is called, so the page just brings its volume bar into
// line. The comparison stops at 32 characters, the most that m_szDeviceId holds.
void CSliceAnalyseDlg::OnSoundClosed(const char* deviceId, int channel)
{
    if (!deviceId || std::strncmp(deviceId, m_szDeviceId, 32) != 0 || channel != m_nChannel)
        return;
    m_nVolume = 0;
    if (GetSafeHwnd())
        InvalidateRect(&kVolumeBar, FALSE);
}

// The flag and the button change in any state, so muting before playback also holds for the next
// start. The sound itself is touched while the play window has a stream.
void CSliceAnalyseDlg::OnMute()
{
    m_nMuted = m_nMuted ? 0 : 1;
    m_Skin.m_btnMute.m_bChecked = m_nMuted ? TRUE : FALSE;
    if (m_Skin.m_btnMute.GetSafeHwnd())
        m_Skin.m_btnMute.Invalidate(FALSE);
    if ((m_Records.state != PANE_PLAYING && m_Records.state != PANE_PAUSED) || m_nAnalysing)
        return;
    if (m_nMuted) {
        m_nVolume = 0;
        CloseOwnSound();
        if (GetSafeHwnd())
            InvalidateRect(&kVolumeBar, FALSE);
    } else {
        OpenSoundIfWanted();
    }
}

// Saves the play window's current picture as a bitmap in the user's folder for the day. It needs
// an open stream and an entry in the list, from which the page knows that a recording is being
// shown.
void CSliceAnalyseDlg::OnSnapshot()
{
    if (m_Records.state == PANE_IDLE || m_Records.state == PANE_LOADED)
        return;
    IPlaybackSaveApp* app = SaveApp();
    // One moment serves both the folder and the file name, so a snapshot taken at midnight cannot
    // end up with two different days.
    const CTime now = CTime::GetCurrentTime();
    if (!app || !save_names::EnsureDayFolder(app->GetPicturePath(), app->GetLoginUser(), now)) {
        ::MessageBoxW(GetSafeHwnd(), LangText(L"The path is wrong!"), LangText(L"System Prompt"),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    PlayRecordEntry entry;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    save_names::tagSaveNameParts parts;
    if (m_Records.GetEntryByKey(m_Records.currentKey, &entry) < 0 || !directory ||
        !SaveNamePartsOf(directory, m_szDeviceId, m_nChannel, &parts))
        return;
    const CString path = save_names::DayFolder(app->GetPicturePath(), app->GetLoginUser(), now) + L"/" +
                         save_names::FileName(parts, now, L".bmp");
    std::string ansi = kavo::ToNarrow(std::wstring_view(path.GetString(), path.GetLength()));
    // A path longer than 1023 bytes is given up without a message; the limit applies to the narrow
    // text, where one character can take several bytes.
    if (ansi.size() > 1023)
        return;
    IDorvan* dorvan = Dorvan();
    // A return of 0 means the picture was taken; the path is remembered and shown in that case
    // alone.
    if (dorvan && dorvan->CapturePicture(static_cast<int>(PlayWindow().Value()), ansi.c_str()) == 0) {
        m_strLastSnapshot = path;
        ShowMessage(0, LangText(L"Success to catching pic:") + path);
    }
}
