/*
 * Plays one file or stream on its own thread, which compares a computed clock position with the
 * decoder's pictures and draws the one due. Control calls change the clock, window or pending seek
 * under m_lock, and the thread picks the change up on its next round. Stream data goes through a
 * bounded buffer that InputData fills and ReadStream empties. The decoder and the picture read
 * ahead are used without a lock while the thread runs, so Close joins it before touching them. The
 * AVI writer has its own m_convertLock, which keeps slow encoding from blocking the other
 * controls.
 */
#include "platform/kavomplayer/detail/PlayerPort.h"

#include "platform/marlet/VideoSurface.h"
#include "platform/win/Clock.h"
#include "platform/win/SignalStack.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// How often the port's thread looks at the clock while nothing wakes it.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

unsigned long long Now()
{
    return kavo::CClock::TickMs();
}

} // namespace

CPlayerPort::CPlayerPort(int port, int family, KavoDecCallBack decode, void* user)
    : m_port(port), m_family(family), m_decode(decode), m_decodeUser(user)
{
}

CPlayerPort::~CPlayerPort()
{
    Close();
}

// The previous thread must have been joined, since assigning to a running std::thread ends the
// process. Close, which both open methods call first, sees to that.
void CPlayerPort::StartThread()
{
    m_quit = false;
    m_thread = std::thread([this] { Run(); });
}

// Must not run on the port's own thread, as a thread cannot join itself.
void CPlayerPort::StopThread()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Set under the lock, so a reader that has just tested its wait condition cannot miss the
        // wake-up and sleep on.
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CPlayerPort::OpenFile(const std::string& path, KavoFileIndexCallBack index, void* indexUser,
                           KavoFileEndCallBack end, void* endUser)
{
    Close();
    std::string error;
    // Opened on the caller's thread before the port's thread exists, so a bad file is reported by
    // the return value.
    if (!m_decoder.OpenFile(path, &error)) {
        std::fprintf(stderr, "player: port %d: %s\n", m_port, error.c_str());
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_open = true;
        m_streamMode = false;
        // Copied out of the decoder so that the control methods need only m_lock and never touch
        // the decoder while it is working.
        m_durationMs = m_decoder.DurationMs();
        m_frameRate = m_decoder.FrameRate();
        m_indexCallback = index;
        m_indexUser = indexUser;
        m_endCallback = end;
        m_endUser = endUser;
        m_baseMs = 0;
        m_speed = 0;
        m_paused = false;
        m_endFired = false;
    }
    StartThread();
    return true;
}

// Only prepares the buffer. Opening the decoder needs data and would block here, so Run does it on
// the port's thread.
bool CPlayerPort::OpenStream(DWORD bufferSize)
{
    Close();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_open = true;
        m_streamMode = true;
        m_streamCapacity = std::max<DWORD>(bufferSize, 4096);
        m_streamClosed = false;
        m_streamData.clear();
        m_streamDecoded = false;
        // Zero stands for an unknown length: the position then has no upper limit and Position
        // reports 0.
        m_durationMs = 0;
        m_baseMs = 0;
        m_speed = 0;
        m_endFired = false;
    }
    StartThread();
    return true;
}

bool CPlayerPort::InputData(const BYTE* data, DWORD length)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A block is taken whole or not at all: with 4000 of 4096 bytes in use, 200 more are
        // refused.
        if (!m_streamMode || m_streamClosed || !data || m_streamData.size() + length > m_streamCapacity)
            return false;
        m_streamData.insert(m_streamData.end(), data, data + length);
    }
    m_wake.notify_all();
    return true;
}

// Marks the end of the input only; bytes already buffered are still read and decoded.
bool CPlayerPort::CloseStream()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_streamMode)
            return false;
        m_streamClosed = true;
    }
    m_wake.notify_all();
    return true;
}

// Called by the decoder on the port's thread, and blocks until there is data, the stream is closed
// or the port is stopping. The last case returns -1, which libav sees as a read error and gives up
// on.
int CPlayerPort::ReadStream(uint8_t* buffer, int size)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_quit || !m_streamData.empty() || m_streamClosed; });
    if (m_quit)
        return -1;
    // Can be 0 only when the stream is closed and empty, which the decoder takes as the end of
    // input.
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(size), m_streamData.size()));
    std::copy_n(m_streamData.begin(), n, buffer);
    m_streamData.erase(m_streamData.begin(), m_streamData.begin() + n);
    return n;
}

// The order matters: once the thread is joined no more pictures reach the AVI file, so it can be
// finished, and the decoder is no longer in use when it closes. The result tells whether anything
// was open.
bool CPlayerPort::Close()
{
    StopThread();
    StopConvert();
    m_decoder.Close();
    m_havePending = false;
    m_eof = false;
    std::lock_guard<std::mutex> hold(m_lock);
    const bool wasOpen = m_open;
    m_open = false;
    m_started = false;
    m_haveShown = false;
    m_streamData.clear();
    return wasOpen;
}

// The caller must hold m_lock. While playing, the clock time since the last rebase is scaled by
// two to the power of m_speed and added to the base.
int64_t CPlayerPort::PositionMs() const
{
    int64_t position = m_baseMs;
    if (m_started && !m_paused) {
        const double elapsed = static_cast<double>(Now() - m_baseTick);
        // From a base of 10000 ms, 500 ms of clock time gives 12000 at speed 2 and 10250 at speed
        // -1.
        position += static_cast<int64_t>(std::ldexp(elapsed, m_speed));
    }
    if (m_durationMs > 0)
        position = std::min(position, m_durationMs);
    return std::max<int64_t>(position, 0);
}

// Folds the time played so far into the base. It must come before a change of speed, pause or
// start state, or the new setting would apply to time already gone: after 1000 ms at normal speed,
// doubling without it would jump to 2000.
void CPlayerPort::Rebase()
{
    // Computed first, because PositionMs still needs the old tick.
    m_baseMs = PositionMs();
    m_baseTick = Now();
}

// 25 pictures a second give 40 ms and 30 give 33; an unknown rate also counts as 40 ms.
int64_t CPlayerPort::FrameIntervalMs() const
{
    return m_frameRate > 0 ? static_cast<int64_t>(std::llround(1000.0 / m_frameRate)) : 40;
}

// Continues from the current position. An empty window is accepted, and pictures are then still
// decoded and passed to the callback.
bool CPlayerPort::StartPlay(HWND window)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_open)
            return false;
        Rebase();
        // Playing again is also the way back to normal speed.
        m_speed = 0;
        m_paused = false;
        m_started = true;
        m_window = window;
    }
    m_wake.notify_all();
    return true;
}

// Leaves the file open and the position where it is, so StartPlay resumes from there.
bool CPlayerPort::StopPlay()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_open)
        return false;
    Rebase();
    m_started = false;
    m_window = HWND();
    return true;
}

bool CPlayerPort::Pause(bool pause)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_open)
            return false;
        // Needed in both directions: pausing fixes the position reached, and resuming restarts the
        // tick so the paused time is not counted.
        Rebase();
        m_paused = pause;
    }
    m_wake.notify_all();
    return true;
}

// Each step doubles the rate. The state is written even when no step was possible, so the caller
// can read the current speed.
bool CPlayerPort::Faster(int* state)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const bool can = m_open && m_speed < kMaxSpeed;
    if (can) {
        Rebase();
        ++m_speed;
    }
    if (state)
        *state = m_speed;
    return can;
}

bool CPlayerPort::Slower(int* state)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const bool can = m_open && m_speed > kMinSpeed;
    if (can) {
        Rebase();
        --m_speed;
    }
    if (state)
        *state = m_speed;
    return can;
}

bool CPlayerPort::StepForward()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_open)
            return false;
        Rebase();
        m_paused = true;
        // Counts from the picture on screen, because the clock has usually run past it: with 1000
        // ms shown, the clock at 1030 and 25 pictures a second, the target is 1040.
        const int64_t from = m_haveShown ? m_shown.ms : m_baseMs;
        m_baseMs = from + FrameIntervalMs();
        if (m_durationMs > 0)
            m_baseMs = std::min(m_baseMs, m_durationMs);
    }
    m_wake.notify_all();
    return true;
}

// The decoder only runs forwards, so going back is a seek to an earlier key frame followed by
// decoding up to the target. Streams cannot seek and are refused.
bool CPlayerPort::StepBack()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_open || m_streamMode)
            return false;
        Rebase();
        m_paused = true;
        const int64_t from = m_haveShown ? m_shown.ms : m_baseMs;
        m_baseMs = std::max<int64_t>(0, from - FrameIntervalMs());
        m_seekMs = m_baseMs;
        // Playback can reach the end again from here, and the end callback should then fire again.
        m_endFired = false;
    }
    m_wake.notify_all();
    return true;
}

bool CPlayerPort::SetPosition(float position)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Written as a negated comparison so that NaN is refused along with negative values.
        if (!m_open || m_streamMode || !(position >= 0.0f))
            return false;
        position = std::min(position, 1.0f);
        // 0.25 of a 60000 ms file is 15000 ms.
        m_baseMs = static_cast<int64_t>(static_cast<double>(position) * static_cast<double>(m_durationMs));
        m_baseTick = Now();
        m_seekMs = m_baseMs;
        m_endFired = false;
    }
    m_wake.notify_all();
    return true;
}

float CPlayerPort::Position()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_durationMs <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(PositionMs()) / static_cast<double>(m_durationMs));
}

DWORD CPlayerPort::PlayedSeconds()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<DWORD>(PositionMs() / 1000);
}

DWORD CPlayerPort::FileSeconds()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Rounds to the nearest second, so 59600 ms reports 60, whereas PlayedSeconds rounds down.
    return static_cast<DWORD>((m_durationMs + 500) / 1000);
}

// Derived from the time of the picture last shown rather than from the clock: 2000 ms at 25
// pictures a second is frame 50.
DWORD CPlayerPort::CurrentFrame()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_haveShown)
        return 0;
    return static_cast<DWORD>(std::llround(static_cast<double>(m_shown.ms) * m_frameRate / 1000.0));
}

// An estimate from duration and rate, not a count of pictures; it is 0 for a stream.
DWORD CPlayerPort::TotalFrames()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<DWORD>(std::llround(static_cast<double>(m_durationMs) * m_frameRate / 1000.0));
}

// The setting is stored even with nothing open; the result only tells whether something is.
bool CPlayerPort::SetSound(bool on)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_soundOn = on;
    return m_open;
}

bool CPlayerPort::SoundOn()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_soundOn;
}

bool CPlayerPort::SetVolume(WORD volume)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_volume = volume;
    return m_open;
}

WORD CPlayerPort::Volume()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_volume;
}

// Copies the picture under the lock and writes the file after it, so a slow disk does not hold up
// playback.
bool CPlayerPort::Capture(const std::string& path)
{
    tagDecodedFrame copy;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_haveShown)
            return false;
        copy = m_shown;
    }
    return WriteBitmapFile(path, copy.width, copy.height, copy.pixels);
}

bool CPlayerPort::SetZoom(HWND window, const RECT* source, bool)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The port's own window (or no window or region) ends the enlarged
    // region; any other window shows it, newly or again.
    if (!window || window == m_window || !source || source->right <= source->left ||
        source->bottom <= source->top) {
        m_zoomWindow = HWND();
        return m_open;
    }
    m_zoomWindow = window;
    m_zoomRect = *source;
    return m_open;
}

// The two locks are taken one after the other and never nested, which leaves no lock order to get
// wrong.
bool CPlayerPort::StartConvert(const std::string& target, int width, int height)
{
    double rate = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_open)
            return false;
        rate = m_frameRate;
    }
    std::lock_guard<std::mutex> convert(m_convertLock);
    std::string error;
    // The AVI takes a whole rate of at least 1, so 29.97 becomes 30.
    if (!m_avi.Open(target, width, height, std::max(1, static_cast<int>(std::lround(rate))), &error)) {
        std::fprintf(stderr, "player: port %d: %s\n", m_port, error.c_str());
        return false;
    }
    m_converting = true;
    m_wake.notify_all();
    return true;
}

// Taking the lock waits for a picture being written. With the flag cleared under it, the thread
// cannot write to the finished file.
bool CPlayerPort::StopConvert()
{
    std::lock_guard<std::mutex> convert(m_convertLock);
    if (!m_converting)
        return false;
    m_converting = false;
    return m_avi.Finish();
}

// Runs on the port's thread. Windows and region are copied first, so the callback and the drawing
// happen without m_lock and the callback may query the player.
void CPlayerPort::Show(const tagDecodedFrame& frame)
{
    HWND window, zoom;
    RECT rect{};
    {
        std::lock_guard<std::mutex> hold(m_lock);
        window = m_window;
        zoom = m_zoomWindow;
        rect = m_zoomRect;
    }
    if (m_decode) {
        KAVO_FRAME_INFO info;
        info.nWidth = frame.width;
        info.nHeight = frame.height;
        info.nStamp = static_cast<int>(frame.ms);
        info.nType = KAVO_FRAME_VIDEO_RGB32;
        info.nFrameRate = static_cast<int>(std::lround(m_frameRate));
        m_decode(window, reinterpret_cast<const unsigned char*>(frame.pixels.data()),
                 static_cast<long>(frame.pixels.size() * 4), &info, m_decodeUser, m_family);
    }
    if (window)
        PresentVideoFrame(window.Value(), frame.width, frame.height, frame.pixels.data());
    if (zoom) {
        // The region is in the pixels of the pane the picture is shown in,
        // which may be larger or smaller than the picture.
        int paneWidth = 0, paneHeight = 0;
        // Without a known pane size the region is taken as picture pixels.
        if (window && GetVideoSurfaceSize(window.Value(), &paneWidth, &paneHeight) && paneWidth > 0 &&
            paneHeight > 0) {
            // The wider type keeps the product from overflowing. In a pane 704 wide, showing a
            // picture 352 wide, 200 becomes 100.
            rect.left = static_cast<LONG>(static_cast<int64_t>(rect.left) * frame.width / paneWidth);
            rect.right = static_cast<LONG>(static_cast<int64_t>(rect.right) * frame.width / paneWidth);
            rect.top = static_cast<LONG>(static_cast<int64_t>(rect.top) * frame.height / paneHeight);
            rect.bottom = static_cast<LONG>(static_cast<int64_t>(rect.bottom) * frame.height / paneHeight);
        }
        // The corner is limited first and the size then to what remains, so at least one pixel is
        // shown: a left edge of 400 in a width of 352 becomes 351, with a width of 1.
        const int left = std::clamp<int>(rect.left, 0, frame.width - 1);
        const int top = std::clamp<int>(rect.top, 0, frame.height - 1);
        const int w = std::clamp<int>(rect.right - left, 1, frame.width - left);
        const int h = std::clamp<int>(rect.bottom - top, 1, frame.height - top);
        // The region is copied together because PresentVideoFrame is given no row stride.
        std::vector<uint32_t> region(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            std::copy_n(frame.pixels.data() + static_cast<size_t>(top + y) * frame.width + left, w,
                        region.data() + static_cast<size_t>(y) * w);
        PresentVideoFrame(zoom.Value(), w, h, region.data());
    }
    // Published last, so whoever sees the frame number sees the picture drawn.
    std::lock_guard<std::mutex> hold(m_lock);
    m_shown = frame;
    m_haveShown = true;
}

// Decodes up to the picture due at target and shows it; a conversion
// writes every picture decoded. False when nothing more comes.
bool CPlayerPort::AdvanceTo(int64_t target, bool converting)
{
    // m_pending carries a picture decoded too early over to the next call. With target 100 and
    // pictures at 0, 40, 80 and 120, the one at 80 is shown, 120 stays pending and the earlier two
    // are never drawn.
    bool shown = false;
    tagDecodedFrame due;
    while (!m_eof) {
        if (!m_havePending) {
            if (!m_decoder.Next(&m_pending)) {
                m_eof = true;
                break;
            }
            m_havePending = true;
            ++m_decoded;
            if (converting) {
                std::lock_guard<std::mutex> convert(m_convertLock);
                // Tested again under the lock, since StopConvert may have finished the file after
                // the caller read the flag.
                if (m_converting)
                    m_avi.Write(m_pending.pixels, m_pending.width, m_pending.height);
            }
        }
        // The first picture after a seek is accepted even when it lies past the target; otherwise
        // a paused port could show nothing at the new position.
        if (m_pending.ms > target && (shown || m_haveShownSinceSeek))
            break;
        due = std::move(m_pending);
        m_havePending = false;
        shown = true;
        m_haveShownSinceSeek = true;
    }
    if (shown)
        Show(due);
    return !m_eof;
}

// Each round takes a snapshot of the shared state, applies a pending seek and decodes up to the
// clock. Callbacks and decoding run with m_lock released.
void CPlayerPort::Run()
{
    kavo::CThreadSignalStack signalStack;
    bool indexTold = false;
    for (;;) {
        int64_t target = 0, seek = -1;
        bool started = false, streamMode = false, windowless = false;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            // Any wake-up, even a spurious one, just starts a round early. The time limit also
            // covers changes made without a notification, such as a new speed.
            m_wake.wait_for(hold, kPollInterval);
            if (m_quit)
                return;
            target = PositionMs();
            seek = m_seekMs;
            // Taken and cleared in one step; of several seeks made since the last round only the
            // latest counts.
            m_seekMs = -1;
            started = m_started;
            streamMode = m_streamMode;
            windowless = !m_window;
        }
        if (streamMode && !m_decoder.IsOpen()) {
            std::string error;
            // m_lock must be free here, because opening already calls ReadStream, which takes it.
            if (!m_decoder.OpenReader([this](uint8_t* b, int n) { return ReadStream(b, n); }, &error)) {
                std::fprintf(stderr, "player: port %d: %s\n", m_port, error.c_str());
                return;
            }
            std::lock_guard<std::mutex> hold(m_lock);
            m_frameRate = m_decoder.FrameRate();
        }
        // Once per thread, and so once per successful open, before the first picture is shown.
        if (!indexTold) {
            indexTold = true;
            if (m_indexCallback)
                m_indexCallback(static_cast<DWORD>(m_port), m_indexUser);
        }
        // Zero is a real target, so -1 stands for no seek. The picture read ahead belongs to the
        // old position and is dropped with the end mark.
        if (seek >= 0) {
            m_decoder.Seek(seek);
            m_havePending = false;
            m_eof = false;
            m_haveShownSinceSeek = false;
        }
        // A paused port still counts as started: its target stands still, but steps and seeks are
        // drawn.
        if (!started)
            continue;
        bool converting = false;
        {
            std::lock_guard<std::mutex> convert(m_convertLock);
            converting = m_converting;
        }
        // A conversion with no window to play in runs as fast as it decodes.
        if (converting && windowless)
            target = INT64_MAX;
        // In stream mode the decoder meets its end only once the stream is closed and read out.
        if (!AdvanceTo(target, converting) && streamMode)
            m_streamDecoded = true;
        bool fireEnd = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Running out of pictures is not enough when the length is known: with a last picture
            // at 9960 ms in a 10000 ms file, the end waits until the clock reaches 10000.
            const bool atEnd = m_eof && (target >= m_durationMs || m_durationMs <= 0 || target == INT64_MAX);
            if (atEnd && !m_endFired) {
                m_endFired = true;
                fireEnd = true;
            }
        }
        // Called after the lock is released, so the callback can use the port's controls without
        // deadlock.
        if (fireEnd && m_endCallback)
            m_endCallback(static_cast<DWORD>(m_port), m_endUser);
    }
}
