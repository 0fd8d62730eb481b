/*
 * Plays one local recording, choosing between the video port and the two audio tracks by the
 * trailer at the file's end. Open shows a picture or goes on to OpenAndPlay, which gives up the
 * previous port, reads the kind, opens a channel for video and starts the companion tracks. After
 * that m_fileKind steers Resume, Pause, Seek and Tick: 3 works on m_a alone, 4 on m_b alone, and
 * other kinds on the video port with both tracks beside it. Tick is polled for the position and
 * notices the end. The port class at the bottom passes the calls on to the player module.
 */
#include "playback/LocalFilePlayer.h"

#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/qrautioplayer/QRAutioPlayer.h"
#include "platform/win/CodePage.h"
#include "platform/win/File.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t MAGIC_VIDEO = 0x00524344;    // "DCR\0"
constexpr uint32_t MAGIC_TRACK_A = 0x00005A53;  // "SZ\0\0"
constexpr uint32_t MAGIC_TRACK_B = 0x00005A44;  // "DZ\0\0"
constexpr int TRAILER_SIZE = 36;
// Used when the trailer is missing, unreadable or unknown; LocalDecoderType turns it into decoder
// 3.
constexpr int DEFAULT_KIND = 8;

uint32_t LittleEndian(const unsigned char* p)
{
    // The bytes 44 43 52 00 (hex) give 0x00524344, which is MAGIC_VIDEO. Each byte is widened
    // before its shift, so a high last byte cannot overflow a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool FileExists(const CString& path)
{
    // Tests by opening for reading, so a file that is there but cannot be opened counts as absent.
    // The CFile closes itself on return.
    CFile file;
    return file.Open(path, CFile::modeRead | CFile::typeBinary) != FALSE;
}

} // namespace

int ReadFileTrailer(const CString& path, int& makerTag)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return LOCAL_TRAILER_UNREADABLE;
    const ULONGLONG length = file.GetLength();
    // Also protects the subtraction below: length is unsigned and would wrap to a huge offset for
    // a file under 36 bytes.
    if (length < TRAILER_SIZE)
        return LOCAL_TRAILER_SHORT;
    unsigned char trailer[TRAILER_SIZE];
    file.Seek(static_cast<LONGLONG>(length - TRAILER_SIZE), CFile::begin);
    if (file.Read(trailer, TRAILER_SIZE) != TRAILER_SIZE)
        return LOCAL_TRAILER_SHORT;
    switch (LittleEndian(trailer))
    {
    case MAGIC_VIDEO:
        // The kind is stored in trailer bytes 8 to 11, lowest byte first.
        makerTag = static_cast<int>(LittleEndian(trailer + 8));
        return LOCAL_TRAILER_VIDEO;
    case MAGIC_TRACK_A:
        return LOCAL_TRAILER_TRACK_A;
    case MAGIC_TRACK_B:
        return LOCAL_TRAILER_TRACK_B;
    default:
        return LOCAL_TRAILER_OTHER;
    }
}

int LocalDecoderType(int fileKind)
{
    // The results are cast to the module's device type in CreateChannel. Kinds without an entry
    // give 0, including the track kinds 3 and 4, for which OpenAndPlay creates no channel.
    switch (fileKind)
    {
    case 1: return 1;
    case 2: return 2;
    case 8: return 3;
    case 9: return 11;
    case 10: return 12;
    case 11: return 15;
    case 12: return 17;
    default: return 0;
    }
}

CLocalFilePlayer::CLocalFilePlayer(ILocalVideoPort& video, IQRAutioPlayer& trackA, IQRAutioPlayer& trackB,
                                   ILocalPlayerView& view)
    : m_video(video), m_a(trackA), m_b(trackB), m_view(view)
{
}

void CLocalFilePlayer::Open(const CString& path)
{
    m_view.SetStatus(L"start play");
    // A name without "." is taken as a video file.
    const int dot = path.ReverseFind(L'.');
    if (dot >= 0 && path.Mid(dot) == L".bmp")
    {
        // Stop comes first because it sets control state 3 and its own status; state 6 below has
        // to be the last word.
        Stop();
        m_view.ShowPicture(path);
        m_view.SetControlState(6);
        return;
    }
    m_view.ClearBackgroundText();
    OpenAndPlay(path);
}

void CLocalFilePlayer::EndPort()
{
    // Stop, close and delete go from the innermost step outwards, as the channel must exist for
    // the first two. This is also reached with m_port at -1, before any file was opened, and the
    // port calls then receive -1.
    m_view.SetStateIcon(m_view.PaneHandle(), false);
    m_video.StopPlay(m_port);
    m_video.CloseFile(m_port);
    m_video.DeleteChannel(m_port);
    m_port = -1;
}

void CLocalFilePlayer::OpenAndPlay(const CString& path)
{
    EndPort();
    m_b.Stop();
    m_a.Stop();
    m_view.SetBackground(LOCAL_PLAY_BACKGROUND);

    // Starts as the present kind; ReadFileTrailer replaces it only for a video trailer.
    int makerTag = m_fileKind;
    const int result = ReadFileTrailer(path, makerTag);
    if (result == LOCAL_TRAILER_VIDEO)
        m_fileKind = makerTag;
    else if (result < 0)
        m_fileKind = DEFAULT_KIND;
    const int decoder = LocalDecoderType(m_fileKind);
    if (result == LOCAL_TRAILER_UNREADABLE)
    {
        m_playState = LOCAL_PLAY_NONE;
        m_view.SetStatus(L"Open file failed!");
        return;
    }
    const bool track = result == LOCAL_TRAILER_TRACK_A || result == LOCAL_TRAILER_TRACK_B;
    if (track)
    {
        m_playState = LOCAL_PLAY_PLAYING;
        // From here the controls pick the matching audio player by this kind.
        m_fileKind = result == LOCAL_TRAILER_TRACK_A ? 3 : 4;
        m_view.SetStatus(L"Play file as voice talk!");
        m_view.SetControlState(5);
    }
    // Drops a four-character extension: "D:/rec/a_1.dat" becomes "D:/rec/a_1", to which ".des" and
    // ".src" are added. A track file opened directly is found again under its own name this way.
    const CString base = path.GetLength() >= 4 ? path.Left(path.GetLength() - 4) : path;
    const bool hasB = FileExists(base + L".des");
    const bool hasA = FileExists(base + L".src");
    if (!track)
    {
        m_view.SetBackground(LOCAL_PLAY_VIDEO_BACKGROUND);
        m_port = m_video.CreateChannel(decoder);
        if (m_port < 0)
        {
            m_playState = LOCAL_PLAY_NONE;
            m_view.SetStatus(L"Open file failed!");
            return;
        }
        m_currentFile = path;
        // A file the module cannot read is told, not played as an empty pane.
        if (!m_video.OpenFile(m_port, CT2A(path)))
        {
            // Only the channel exists so far, so only it is undone. With m_port back at -1, later
            // calls do not use the deleted channel.
            m_video.DeleteChannel(m_port);
            m_port = -1;
            m_playState = LOCAL_PLAY_NONE;
            m_view.SetStatus(L"Open file failed!");
            return;
        }
        const HWND pane = m_view.PaneHandle();
        if (m_video.StartPlay(m_port, pane))
            m_view.SetStateIcon(pane, true);
        m_step = 0;
        m_playState = LOCAL_PLAY_PLAYING;
        m_view.SetControlState(2);
    }
    // A companion that is missing or will not open is passed over without a message.
    if (hasB && m_b.Open(CT2A(base + L".des")))
        m_b.Play(0);
    if (hasA && m_a.Open(CT2A(base + L".src")))
        m_a.Play(0);
    m_playState = LOCAL_PLAY_PLAYING;
    if (m_zoom)
        m_view.SetZoomSelect(2);
    // Comes after the opens, so that the mute and volume kept from the last file reach the new
    // port and tracks.
    ApplySound();
}

void CLocalFilePlayer::TracksPlay(int position)
{
    m_a.Play(position);
    m_b.Play(position);
}

void CLocalFilePlayer::Resume(int position)
{
    // A paused file is released where it stands and m_speed is left alone. Play pressed during
    // play instead starts the port again and sets m_speed to 0.
    if (m_playState == LOCAL_PLAY_PAUSED)
    {
        if (m_fileKind == 3)
            m_a.Play(position);
        else if (m_fileKind == 4)
            m_b.Play(position);
        else
        {
            m_video.Pause(m_port, false);
            TracksPlay(position);
        }
        m_playState = LOCAL_PLAY_PLAYING;
        if (m_zoom)
            m_view.SetZoomSelect(2);
        m_view.SetControlState(2);
        return;
    }
    // With no file, or after a stop or the end, there is nothing to resume here.
    if (m_playState != LOCAL_PLAY_PLAYING)
        return;
    const HWND pane = m_view.PaneHandle();
    if (m_fileKind == 3)
        m_a.Play(position);
    else if (m_fileKind == 4)
        m_b.Play(position);
    else
    {
        if (m_video.StartPlay(m_port, pane))
            m_view.SetStateIcon(pane, true);
        TracksPlay(position);
    }
    m_speed = 0;
    m_view.SetControlState(2);
}

void CLocalFilePlayer::Pause()
{
    if (m_fileKind == 3)
        m_a.Pause();
    else if (m_fileKind == 4)
        m_b.Pause();
    else
    {
        m_video.Pause(m_port, true);
        m_b.Pause();
        m_a.Pause();
    }
    m_playState = LOCAL_PLAY_PAUSED;
    if (m_zoom)
        m_view.SetZoomSelect(1);
    m_view.SetControlState(4);
}

void CLocalFilePlayer::Stop()
{
    // The channel is gone after this, so the file has to be opened again to play; Resume ignores
    // the stopped state.
    EndPort();
    m_view.SetBackground(LOCAL_PLAY_BACKGROUND);
    m_view.ClearBackgroundText();
    m_view.SetStatus(L"Stop");
    if (m_zoom)
        m_view.SetZoomSelect(2);
    m_b.Stop();
    m_a.Stop();
    m_playState = LOCAL_PLAY_STOPPED;
    m_speed = 0;
    m_view.SetControlState(3);
}

void CLocalFilePlayer::Fast(int position)
{
    // The port writes the speed it reached into m_speed. The tracks run only at speed 0: at other
    // speeds they are paused, and on the return to 0 they start again at the slider's position.
    m_video.Fast(m_port, &m_speed);
    if (m_speed != 0)
    {
        m_b.Pause();
        m_a.Pause();
    }
    else
        TracksPlay(position);
    m_playState = LOCAL_PLAY_PLAYING;
    m_view.SetControlState(2);
}

void CLocalFilePlayer::Slow(int position)
{
    // Same rule as in Fast: the tracks pause at a speed other than 0 and rejoin at the slider's
    // position when it is 0.
    m_video.Slow(m_port, &m_speed);
    if (m_speed != 0)
    {
        m_b.Pause();
        m_a.Pause();
    }
    else
        TracksPlay(position);
    m_playState = LOCAL_PLAY_PLAYING;
    m_view.SetControlState(2);
}

void CLocalFilePlayer::FrameBackward()
{
    m_video.OneByOneBack(m_port);
    m_a.Pause();
    m_b.Pause();
    m_step = -1;
    // Stays PLAYING although single frames are shown, so Tick goes on updating the status line,
    // and Resume starts the port again instead of releasing a pause.
    m_playState = LOCAL_PLAY_PLAYING;
    m_view.SetControlState(7);
}

void CLocalFilePlayer::FrameForward()
{
    m_video.OneByOne(m_port);
    m_b.Pause();
    m_a.Pause();
    // Tick passes the direction to LocalSpeedText: 1 is forward, -1 is backward.
    m_step = 1;
    m_playState = LOCAL_PLAY_PLAYING;
    m_view.SetControlState(7);
}

void CLocalFilePlayer::Seek(LPARAM position)
{
    // 0x10000 and above: the slider's note that the mouse left it mid-drag.
    if (position >= 0x10000)
        return;
    // The slider counts in percent: 250 is held at 100 and -5 at 0. The tracks take the percent
    // itself, the video port a fraction, so 37 becomes 0.37.
    const int pos = position < 0 ? 0 : (position > 100 ? 100 : static_cast<int>(position));
    if (m_fileKind == 3)
    {
        m_a.Pause();
        m_a.Play(pos);
    }
    else if (m_fileKind == 4)
    {
        m_b.Pause();
        m_b.Play(pos);
    }
    else
    {
        // Both tracks are held while the picture moves, then restarted at the same percent so that
        // sound and picture continue from one place.
        m_b.Pause();
        m_a.Pause();
        m_video.SetPlayPos(m_port, static_cast<float>(pos) / 100.0f);
        m_b.Play(pos);
        m_a.Play(pos);
    }
}

void CLocalFilePlayer::ApplySound()
{
    if (m_mute)
    {
        // m_volume is not touched by muting, so switching mute off brings the old volume back.
        m_video.StopSound(m_port);
        m_b.SetVolume(0);
        m_a.SetVolume(0);
        return;
    }
    m_video.PlaySound(m_port);
    // The cast loses nothing because the SetVolume setter limits m_volume to 0..65535; an
    // unlimited 70000 would wrap to 4464.
    m_video.SetVolume(m_port, static_cast<WORD>(m_volume));
    m_a.SetVolume(m_volume);
    m_b.SetVolume(m_volume);
}

CLocalFilePlayer::tagTick CLocalFilePlayer::Tick(const LocalTranslate& translate)
{
    tagTick tick;
    // With no file or a stopped one the result is position 0 and not ended.
    if (m_playState != LOCAL_PLAY_PLAYING && m_playState != LOCAL_PLAY_PAUSED)
        return tick;
    if (!Video())
    {
        IQRAutioPlayer& track = m_fileKind == 3 ? m_a : m_b;
        m_view.SetStatus(L"Play Audio file");
        // For a track the audio player's state serves as the percent played, and 100 or more means
        // the end.
        tick.position = track.GetState();
        if (tick.position >= 100)
        {
            m_view.SetStatus(L"File is end!");
            m_playState = LOCAL_PLAY_STOPPED;
            track.Stop();
            m_view.SetControlState(3);
            tick.ended = true;
        }
        return tick;
    }
    const tagLocalProgress progress = m_video.Progress(m_port);
    m_view.SetStatusLine(LocalStatusLine(LocalSpeedText(m_speed, m_step, translate), progress));
    // The fraction is cut, not rounded: 0.995 gives 99, so the end is seen only when the position
    // reaches 1.0.
    tick.position = static_cast<int>(progress.position * 100);
    if (tick.position >= 100)
    {
        // Leaving the playing state makes the next Tick return early, so the end is reported once.
        // The channel stays open until the next Open or Stop reaches EndPort.
        m_playState = LOCAL_PLAY_STOPPED;
        m_view.SetBackground(LOCAL_PLAY_BACKGROUND);
        m_view.SetStatus(L"File is end!");
        m_view.SetControlState(3);
        tick.ended = true;
    }
    return tick;
}

void CLocalFilePlayer::RestoreSpeed(int target)
{
    int reported = 0;
    // If each Fast raises the reported speed by one, a target of 2 takes two calls. A target of 0
    // makes none. The loop also ends when the port refuses a step, and the limit of 8 stops it if
    // the target is never reported.
    for (int step = 0; step < 8 && target != 0 && reported != target; ++step)
    {
        const bool done = target > 0 ? m_video.Fast(m_port, &reported) : m_video.Slow(m_port, &reported);
        if (!done)
            break;
    }
    // Keeps the speed actually reached, which can differ from the target.
    m_speed = reported;
}

namespace {
CKavoMPlayer& Module()
{
    return *CKavoMPlayer::Instance(false);
}
} // namespace

int CKavoLocalVideoPort::CreateChannel(int decoderType)
{
    // The returned number is the port for the later calls; OpenAndPlay takes a negative one as
    // failure.
    return Module().CreateKavoDChannel(static_cast<KavoPlay_Dev_Type>(decoderType), nullptr, nullptr, 0);
}
void CKavoLocalVideoPort::DeleteChannel(int port) { Module().DelKavoDChannel(port); }
bool CKavoLocalVideoPort::OpenFile(int port, const char* path)
{
    return Module().OpenFile(port, path, nullptr, nullptr, nullptr, nullptr) != FALSE;
}
void CKavoLocalVideoPort::CloseFile(int port) { Module().CloseFile(port); }
bool CKavoLocalVideoPort::StartPlay(int port, HWND window) { return Module().StartPlay(port, window) != FALSE; }
void CKavoLocalVideoPort::StopPlay(int port) { Module().StopPlay(port); }
void CKavoLocalVideoPort::Pause(int port, bool pause) { Module().Pause(port, pause ? 1 : 0); }
bool CKavoLocalVideoPort::Fast(int port, int* speed) { return Module().Fast(port, speed) != FALSE; }
bool CKavoLocalVideoPort::Slow(int port, int* speed) { return Module().Slow(port, speed) != FALSE; }
void CKavoLocalVideoPort::OneByOne(int port) { Module().PlayOneByOne(port); }
void CKavoLocalVideoPort::OneByOneBack(int port) { Module().PlayOneByOneBack(port); }
void CKavoLocalVideoPort::SetPlayPos(int port, float position) { Module().SetPlayPos(port, position); }
void CKavoLocalVideoPort::PlaySound(int port) { Module().PlaySoundShare(port); }
void CKavoLocalVideoPort::StopSound(int port) { Module().StopSoundShare(port); }
void CKavoLocalVideoPort::SetVolume(int port, WORD volume) { Module().SetVolume(port, volume); }
tagLocalProgress CKavoLocalVideoPort::Progress(int port)
{
    tagLocalProgress progress;
    // A fraction of the file, which Tick multiplies by 100. The values are fetched one after
    // another, so during play they may belong to slightly different moments.
    progress.position = Module().GetPlayPos(port);
    progress.played = Module().GetPlayedTime(port);
    progress.total = Module().GetFileTime(port);
    progress.frame = Module().GetCurrentFrameNum(port);
    progress.frames = Module().GetFileTotalFrames(port);
    return progress;
}
