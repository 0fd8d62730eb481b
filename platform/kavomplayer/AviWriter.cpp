/*
 * Encodes 32-bit pictures as MPEG-4 into an AVI file through libav, and separately saves a single
 * picture as a 24-bit BMP. Open builds the muxer, the encoder and one reusable frame and packet;
 * Write scales a picture into that frame and hands it to Send, which moves finished packets into
 * the file. Finish drains the encoder through the same Send and adds the trailer, so it must
 * follow the last Write. Release, which the destructor also runs, frees everything without
 * completing the file.
 */
#include "platform/kavomplayer/detail/AviWriter.h"

#include "platform/kavomplayer/detail/PlayerLibav.h"
#include "platform/win/AtomicFile.h"

#include <string_view>

namespace {

constexpr int kBitRate = 400000;

// Shifting takes the lowest byte first whatever the machine's own byte order: 54 in 4 bytes
// becomes 54, 0, 0, 0.
void PutLE(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

CAviWriter::~CAviWriter()
{
    Release();
}

// Works on a half-built writer and can run twice: libav's free calls accept null, and the pointers
// are null afterwards. m_stream belongs to m_format and goes with it.
void CAviWriter::Release()
{
    if (m_av == nullptr)
        return;
    m_av->sws_freeContext(m_scale);
    m_scale = nullptr;
    m_av->av_packet_free(&m_packet);
    m_av->av_frame_free(&m_frame);
    m_av->avcodec_free_context(&m_codec);
    // The file is closed before the context holding its pb is freed. pb is still null when Open
    // failed before creating the file.
    if (m_format) {
        if (m_format->pb)
            m_av->avio_closep(&m_format->pb);
        m_av->avformat_free_context(m_format);
        m_format = nullptr;
    }
}

bool CAviWriter::Open(const std::string& path, int width, int height, int frameRate, std::string* error)
{
    Release();
    m_av = PlayerLibav(error);
    if (!m_av)
        return false;
    const tagPlayerLibav& av = *m_av;
    // A failure past this point releases the partly built state, so m_format is null again and
    // Write and Finish refuse to run.
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        Release();
        return false;
    };
    // The encoder works on even sizes.
    width = (width > 0 ? width : 352) & ~1;
    // YUV420P shares one colour sample among 2x2 pixels. Clearing the lowest bit rounds down, so
    // 289 becomes 288.
    height = (height > 0 ? height : 288) & ~1;
    if (av.avformat_alloc_output_context2(&m_format, nullptr, "avi", path.c_str()) < 0 || !m_format)
        return fail("no AVI muxer");
    const AVCodec* encoder = av.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder)
        return fail("no MPEG-4 encoder");
    m_stream = av.avformat_new_stream(m_format, nullptr);
    m_codec = av.avcodec_alloc_context3(encoder);
    m_frame = av.av_frame_alloc();
    m_packet = av.av_packet_alloc();
    if (!m_stream || !m_codec || !m_frame || !m_packet)
        return fail("out of memory");
    m_codec->width = width;
    m_codec->height = height;
    // One tick per picture, which lets Write use the plain picture count as its timestamp.
    m_codec->time_base = AVRational{1, frameRate > 0 ? frameRate : 25};
    m_codec->framerate = AVRational{frameRate > 0 ? frameRate : 25, 1};
    m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
    m_codec->bit_rate = kBitRate;
    // Must be set before the encoder is opened, as that is when it decides where its headers go.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The parameters are copied after opening, so that header data the encoder produces reaches
    // the stream.
    if (av.avcodec_open2(m_codec, encoder, nullptr) < 0 ||
        av.avcodec_parameters_from_context(m_stream->codecpar, m_codec) < 0)
        return fail("cannot open the encoder");
    m_stream->time_base = m_codec->time_base;
    m_frame->format = m_codec->pix_fmt;
    m_frame->width = width;
    m_frame->height = height;
    if (av.av_frame_get_buffer(m_frame, 0) < 0)
        return fail("out of memory");
    // The file is created only once the encoder is ready; earlier failures leave an existing file
    // untouched.
    int rc = av.avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return fail("cannot create " + path + ": " + PlayerAvError(av, rc));
    if ((rc = av.avformat_write_header(m_format, nullptr)) < 0)
        return fail("cannot write the header: " + PlayerAvError(av, rc));
    m_frames = 0;
    return true;
}

// Expects rows without padding. The source size may change between calls, while the encoded size
// stays as Open set it.
bool CAviWriter::Write(const std::vector<uint32_t>& pixels, int sourceWidth, int sourceHeight)
{
    if (!m_format || sourceWidth <= 0 || sourceHeight <= 0 ||
        pixels.size() < static_cast<size_t>(sourceWidth) * sourceHeight)
        return false;
    const tagPlayerLibav& av = *m_av;
    // A scaler is bound to its source size, so it is kept until that size changes.
    if (!m_scale || sourceWidth != m_sourceWidth || sourceHeight != m_sourceHeight) {
        av.sws_freeContext(m_scale);
        m_scale = av.sws_getContext(sourceWidth, sourceHeight, AV_PIX_FMT_BGRA, m_codec->width, m_codec->height,
                                    AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        m_sourceWidth = sourceWidth;
        m_sourceHeight = sourceHeight;
        if (!m_scale)
            return false;
    }
    // The encoder may still refer to the previous picture's buffers; this gives the frame new ones
    // in that case instead of overwriting them.
    if (av.av_frame_make_writable(m_frame) < 0)
        return false;
    const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
    const int stride[1] = {sourceWidth * 4};
    av.sws_scale(m_scale, source, stride, 0, sourceHeight, m_frame->data, m_frame->linesize);
    m_frame->pts = m_frames++;
    return Send(m_frame);
}

bool CAviWriter::Finish()
{
    if (!m_format)
        return false;
    // A null frame tells the encoder to give up what it still holds. The trailer is written only
    // if that succeeded, but the release happens either way.
    const bool ok = Send(nullptr) && m_av->av_write_trailer(m_format) >= 0;
    Release();
    return ok;
}

bool CAviWriter::Send(AVFrame* input)
{
    const tagPlayerLibav& av = *m_av;
    int rc = av.avcodec_send_frame(m_codec, input);
    if (rc < 0)
        return false;
    // One picture can yield no packet or several. Timestamps are converted because the muxer may
    // have replaced the stream's time base when writing the header.
    while ((rc = av.avcodec_receive_packet(m_codec, m_packet)) == 0) {
        av.av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        if (av.av_interleaved_write_frame(m_format, m_packet) < 0)
            return false;
    }
    // EAGAIN means the encoder wants another picture, and EOF that draining is complete; any other
    // code is a failure.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

bool WriteBitmapFile(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height)
        return false;
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<unsigned char> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // The pixels start at 54, after a 14-byte file header and a 40-byte information header.
    PutLE(out, 54 + imageBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, static_cast<uint32_t>(width), 4);
    PutLE(out, static_cast<uint32_t>(height), 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);
    PutLE(out, imageBytes, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    // A positive height in the header means the bottom row comes first.
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Blue, green, red; the top byte is dropped. 0xFF112233 is stored as 33 22 11.
            out.push_back(static_cast<unsigned char>(row[x]));
            out.push_back(static_cast<unsigned char>(row[x] >> 8));
            out.push_back(static_cast<unsigned char>(row[x] >> 16));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    // Never through a link planted at the snapshot's name.
    return kavo::CAtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}
