/*
 * Converts one recording by pushing its bytes through a channel of the player module and having
 * that module write the AVI. Begin opens the channel, the stream and the source file; Tick then
 * feeds one piece per call, closes the stream at the end of the file and waits for the decoder
 * before Release takes everything down. OnAviFrame is the module's callback and starts the AVI
 * from the first suitable frame. The callback shares the port and the started flag as atomics and
 * the target name under a lock.
 */
#include "playback/LocalAviConverter.h"

#include "playback/LocalFilePlayer.h"
#include "platform/win/CodePage.h"
#include "platform/win/RegularFile.h"

#include <cstdio>

namespace {

// Where the current piece stands. Only FEED_ACCEPTED lets Tick read on; after FEED_REFUSED the
// same bytes are offered again at the next tick, so no part of the file is skipped.
enum Feed
{
    FEED_SET_UP = 0,
    FEED_END = 1,
    FEED_ACCEPTED = 2,
    FEED_REFUSED = 3,
};

CKavoMPlayer& Module()
{
    return *CKavoMPlayer::Instance(false);
}

} // namespace

CLocalAviConverter::CLocalAviConverter() : m_buffer(PIECE) {}

CLocalAviConverter::~CLocalAviConverter()
{
    if (m_source)
        std::fclose(m_source);
}

CLocalAviConverter::Result CLocalAviConverter::Begin(const CString& path, int& fileKind)
{
    if (m_port >= 0)
        return AVI_BUSY;
    if (path.GetLength() < 4 || path.Right(4) != L".dad")
        return AVI_NOT_DAD;
    {
        std::lock_guard<std::mutex> hold(m_targetLock);
        // Swaps the four-character extension and caps the path at 511 bytes.
        m_target = std::string(CT2A(path.Left(path.GetLength() - 4) + L".avi")).substr(0, 511);
    }
    m_started = false;
    int makerTag = fileKind;
    // The caller's kind is replaced only when the trailer is recognised as video; otherwise the
    // decoder is chosen from the kind passed in.
    if (ReadFileTrailer(path, makerTag) == LOCAL_TRAILER_VIDEO)
        fileKind = makerTag;
    const int port = Module().CreateKavoDChannel(static_cast<KavoPlay_Dev_Type>(LocalDecoderType(fileKind)),
                                                 &CLocalAviConverter::OnAviFrame, this, 0);
    if (port < 0)
        return AVI_FAILED;
    // Undoes a partial set-up. The flag tells whether the stream was opened and so has to be
    // closed before the channel is deleted.
    auto dropPort = [&](bool stream) {
        if (stream)
            Module().CloseStream(port);
        Module().DelKavoDChannel(port);
        return AVI_FAILED;
    };
    if (!Module().OpenStream(port, 0, 1048576))
        return dropPort(false);
    if (!Module().StartPlay(port, HWND()))
        return dropPort(true);
    // Read-only: converting never creates or changes the recording.
    m_source = kavo::OpenRegularStream(std::string(CT2A(path)));
    if (!m_source)
        return dropPort(true);
    std::fseek(m_source, 0, SEEK_END);
    m_length = std::ftell(m_source);
    std::fseek(m_source, 0, SEEK_SET);
    // Covers an empty file and a failed ftell (-1), and keeps Tick from dividing by zero when it
    // works out the percentage.
    if (m_length <= 0)
    {
        std::fclose(m_source);
        m_source = nullptr;
        return dropPort(true);
    }
    m_fed = 0;
    m_count = 0;
    m_feed = FEED_SET_UP;
    m_draining = false;
    m_drainTicks = 0;
    // Published last: until then Busy is false, Tick does nothing and OnAviFrame ignores frames,
    // so a failed set-up leaves the converter free for another Begin.
    m_port = port;
    return AVI_SET_UP;
}

bool CLocalAviConverter::Tick(int& percent, bool& progressed)
{
    progressed = false;
    if (m_port < 0 || !m_source)
        return false;
    if (m_feed == FEED_ACCEPTED)
    {
        // The first tick skips this and offers an empty piece, as m_count is still 0; reading
        // begins once that is accepted.
        m_count = std::fread(m_buffer.data(), 1, PIECE, m_source);
        if (m_count == 0)
            m_feed = FEED_END;
        m_fed += static_cast<int64_t>(m_count);
        // For a 2 MiB file each full piece adds 25. The read that finds the end adds nothing, so
        // the value stays at 100.
        percent = static_cast<int>(m_fed * 100 / m_length);
        progressed = true;
    }
    if (m_feed == FEED_END)
    {
        // The module's decoder may still hold the last pieces: the stream is
        // closed, and the AVI finished once the decoder has read it to its end
        // (a busy machine decodes slowly; a pause between frames is no end).
        if (!m_draining)
        {
            m_draining = true;
            Module().CloseStream(m_port);
            return false;
        }
        // The counter rises only while the decoder is unfinished. It passes the limit only when
        // time runs out, which is how the next test tells a timeout from a normal end.
        if (!Module().IsStreamDecoded(m_port) && ++m_drainTicks <= MAX_DRAIN_TICKS)
            return false;
        if (m_drainTicks > MAX_DRAIN_TICKS)
            std::fprintf(stderr, "AVI conversion: the decoder did not reach the end of the recording in time; the AVI "
                                 "ends early\n");
        Release();
        return true;
    }
    m_feed = Module().InputData(m_port, m_buffer.data(), static_cast<DWORD>(m_count)) ? FEED_ACCEPTED : FEED_REFUSED;
    return false;
}

// Called only from Tick, which has already checked m_source and closed the module's stream. The
// AVI is stopped first, while its channel still exists.
void CLocalAviConverter::Release()
{
    std::fclose(m_source);
    m_source = nullptr;
    const int port = m_port;
    Module().StopAVIResizeConvert(port);
    Module().StopPlay(port);
    Module().DelKavoDChannel(port);
    m_port = -1;
    m_feed = FEED_SET_UP;
    m_length = 0;
    m_fed = 0;
    m_count = 0;
    m_started = false;
    m_draining = false;
    m_drainTicks = 0;
    std::lock_guard<std::mutex> hold(m_targetLock);
    m_target.clear();
}

void CLocalAviConverter::OnAviFrame(HWND, const unsigned char*, long, const KAVO_FRAME_INFO* info, void* user, int)
{
    auto* self = static_cast<CLocalAviConverter*>(user);
    // The module's pictures come as RGB32 frames; other decoders tell video from type 3 up.
    if (!self || !info || (info->nType != KAVO_FRAME_VIDEO_RGB32 && info->nType < 3))
        return;
    const int port = self->m_port.load();
    if (self->m_started.load() || port < 0)
        return;
    std::lock_guard<std::mutex> hold(self->m_targetLock);
    // The flag is set only when the module accepts the start, so after a failure the next frame
    // tries again.
    if (Module().StartAVIResizeConvert(port, self->m_target.c_str(), info->nWidth, info->nHeight))
        self->m_started = true;
}
