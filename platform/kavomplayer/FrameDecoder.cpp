/*
 * Opens a video from a path or through a caller's read function and returns its pictures one by
 * one as 32-bit pixels with a time in milliseconds. Both ways of opening end in OpenInput, which
 * selects the video stream and opens its decoder. Next then feeds packets to the decoder until a
 * picture comes out, and Convert turns it into pixels and a time counted from the stream's start.
 * Nothing here takes a lock, so calls on one object must not overlap.
 */
#include "platform/kavomplayer/detail/FrameDecoder.h"

#include "platform/kavomplayer/detail/PlayerLibav.h"

namespace {

constexpr int kReadBufferSize = 32768;

// Translates the reader's result for libav: a positive count passes through, 0 means the end and a
// negative value an I/O error.
int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* read = static_cast<CFrameDecoder::ReadFunction*>(opaque);
    const int n = (*read)(buffer, size);
    return n > 0 ? n : (n == 0 ? AVERROR_EOF : AVERROR(EIO));
}

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

} // namespace

CFrameDecoder::CFrameDecoder() = default;

CFrameDecoder::~CFrameDecoder()
{
    Close();
}

bool CFrameDecoder::OpenFile(const std::string& path, std::string* error)
{
    Close();
    m_av = PlayerLibav(error);
    return m_av != nullptr && OpenInput(path, error);
}

bool CFrameDecoder::OpenReader(ReadFunction read, std::string* error)
{
    Close();
    m_av = PlayerLibav(error);
    if (m_av == nullptr)
        return false;
    // Kept in a member because the I/O context stores its address and calls it for as long as the
    // input is open.
    m_read = std::move(read);
    auto* buffer = static_cast<unsigned char*>(m_av->av_malloc(kReadBufferSize));
    // No seek function is given, so libav can only read this input forwards.
    m_io = buffer ? m_av->avio_alloc_context(buffer, kReadBufferSize, 0, &m_read, &ReadPacket, nullptr, nullptr)
                  : nullptr;
    if (m_io == nullptr) {
        // No context owns the buffer yet, so Close would not find it.
        m_av->av_free(buffer);
        return Fail(error, "out of memory");
    }
    m_format = m_av->avformat_alloc_context();
    if (m_format == nullptr)
        return Fail(error, "out of memory");
    // A context supplied before opening stays the caller's: avformat_close_input leaves it alone
    // and Close frees it.
    m_format->pb = m_io;
    return OpenInput("", error);
}

bool CFrameDecoder::OpenInput(const std::string& url, std::string* error)
{
    const tagPlayerLibav& av = *m_av;
    int rc = av.avformat_open_input(&m_format, url.c_str(), nullptr, nullptr);
    if (rc < 0) {
        // libav has already freed the context when opening fails. Close still has the I/O context
        // to release.
        m_format = nullptr;
        Close();
        return Fail(error, "cannot open " + url + ": " + PlayerAvError(av, rc));
    }
    if ((rc = av.avformat_find_stream_info(m_format, nullptr)) < 0) {
        Close();
        return Fail(error, "no stream information: " + PlayerAvError(av, rc));
    }
    m_stream = av.av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_stream < 0) {
        Close();
        return Fail(error, "no video stream");
    }
    AVStream* stream = m_format->streams[m_stream];
    const AVCodec* decoder = av.avcodec_find_decoder(stream->codecpar->codec_id);
    m_codec = decoder ? av.avcodec_alloc_context3(decoder) : nullptr;
    m_packet = av.av_packet_alloc();
    m_frame = av.av_frame_alloc();
    if (!m_codec || !m_packet || !m_frame) {
        Close();
        return Fail(error, decoder ? "out of memory" : "no decoder for the video");
    }
    if (av.avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
        (rc = av.avcodec_open2(m_codec, decoder, nullptr)) < 0) {
        Close();
        return Fail(error, "cannot open the decoder");
    }
    // Streams need not start at zero; Convert subtracts this value and Seek adds it.
    m_startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        m_frameRate = static_cast<double>(stream->avg_frame_rate.num) / stream->avg_frame_rate.den;
    // The container's duration is in microseconds, so 5000000 gives 5000 ms. The fallback is in
    // stream units: 450000 at 1/90000 is also 5000 ms.
    if (m_format->duration > 0)
        m_durationMs = m_format->duration / (AV_TIME_BASE / 1000);
    else if (stream->duration > 0)
        m_durationMs = stream->duration * 1000 * stream->time_base.num / stream->time_base.den;
    return true;
}

void CFrameDecoder::Close()
{
    if (m_av == nullptr)
        return;
    const tagPlayerLibav& av = *m_av;
    av.sws_freeContext(m_scale);
    m_scale = nullptr;
    av.av_frame_free(&m_frame);
    av.av_packet_free(&m_packet);
    av.avcodec_free_context(&m_codec);
    if (m_format)
        av.avformat_close_input(&m_format);
    // Freed after the format context that reads through it. The buffer is taken from the context
    // because libav may have replaced the one first allocated.
    if (m_io) {
        av.av_free(m_io->buffer);
        av.avio_context_free(&m_io);
    }
    m_stream = -1;
    m_durationMs = 0;
    m_draining = false;
}

bool CFrameDecoder::Next(tagDecodedFrame* frame)
{
    if (!m_format)
        return false;
    const tagPlayerLibav& av = *m_av;
    for (;;) {
        const int got = av.avcodec_receive_frame(m_codec, m_frame);
        if (got == 0)
            return Convert(m_frame, frame);
        // EAGAIN asks for more input. Once draining there is none left to give, so that and any
        // other code end the pictures.
        if (got != AVERROR(EAGAIN) || m_draining)
            return false;
        const int rc = av.av_read_frame(m_format, m_packet);
        if (rc < 0) {
            // End of input: what the decoder still holds comes out next.
            m_draining = true;
            av.avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        // Packets of other streams are dropped. The send result is not examined, so after a
        // rejected packet the loop simply reads on.
        if (m_packet->stream_index == m_stream)
            av.avcodec_send_packet(m_codec, m_packet);
        av.av_packet_unref(m_packet);
    }
}

// Lands on a key frame at or before the time asked for, so the caller must decode forward to reach
// the exact picture.
bool CFrameDecoder::Seek(int64_t ms)
{
    if (!m_format)
        return false;
    const AVStream* stream = m_format->streams[m_stream];
    // Milliseconds to stream units: 2000 ms at 1/90000 is 180000, plus the start.
    const int64_t target =
        m_startPts + ms * stream->time_base.den / (1000LL * (stream->time_base.num > 0 ? stream->time_base.num : 1));
    const int rc = m_av->av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD);
    // Drops pictures held from the old position and lets a drained decoder accept packets again.
    m_av->avcodec_flush_buffers(m_codec);
    m_draining = false;
    return rc >= 0;
}

bool CFrameDecoder::Convert(const AVFrame* source, tagDecodedFrame* frame)
{
    const tagPlayerLibav& av = *m_av;
    const int w = source->width, h = source->height;
    if (w <= 0 || h <= 0)
        return false;
    // The previous size is read from the caller's frame, so passing the same one back keeps the
    // scaler.
    if (!m_scale || frame->width != w || frame->height != h) {
        av.sws_freeContext(m_scale);
        // Source and target sizes are equal, so only the pixel format changes and the cheapest
        // filter is enough.
        m_scale = av.sws_getContext(w, h, static_cast<AVPixelFormat>(source->format), w, h, AV_PIX_FMT_BGRA,
                                    SWS_POINT, nullptr, nullptr, nullptr);
        if (!m_scale)
            return false;
    }
    frame->width = w;
    frame->height = h;
    frame->pixels.resize(static_cast<size_t>(w) * h);
    uint8_t* target[1] = {reinterpret_cast<uint8_t*>(frame->pixels.data())};
    const int stride[1] = {w * 4};
    av.sws_scale(m_scale, source->data, source->linesize, 0, h, target, stride);
    const AVStream* stream = m_format->streams[m_stream];
    const int64_t pts = source->best_effort_timestamp != AV_NOPTS_VALUE ? source->best_effort_timestamp : 0;
    // With a start of 3600 at 1/90000, a timestamp of 183600 becomes 2000 ms.
    frame->ms = (pts - m_startPts) * 1000 * stream->time_base.num / stream->time_base.den;
    return true;
}
