/*
 * Encodes drawn test cards as MPEG-4 video in an MPEG-TS file and ends the file with a fixed-size
 * trailer naming the maker's kind. WriteRecordingFile does this in one call; CRecordingStream does
 * it in steps: Open, EncodeFrames as often as needed, PadTo where a size must be reached, then
 * Finish or Abandon. Both drive the same encoder and write under a ".part" name, so the final name
 * appears once the trailer is in place. The trailer must come last, after the muxer has written
 * all its output.
 */
#include "platform/dorvan/detail/RecordingWriter.h"

#include "platform/dorvan/detail/TestCard.h"

#include "platform/dorvan/detail/Libav.h"
#include "platform/win/FileApi.h"
#include "platform/win/NoFollowFile.h"
#include "platform/win/WinError.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr int kBitRate = 256000;
// The longest run of frames from one key frame to the next.
constexpr int kGopFrames = 120;
constexpr int64_t kTsPacket = 188;

struct tagMakerKind
{
    const char* tag;
    int32_t kind;
};

// Kinds whose decoders (1, 2, 3, 11, 12, 15, 15) match the centre files' tags.
constexpr tagMakerKind kMakerKinds[] = {
    {"dahua", 1}, {"hik", 2}, {"zl", 8}, {"xm", 9}, {"bk", 10}, {"qy", 11}, {"tvt", 11},
};

// Local time, so the text follows the machine's time zone; localtime_r fills the caller's struct
// instead of a shared one.
std::string TimeText(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string AvError(const tagLibav& av, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof(text));
    return text;
}

// Owns what one encoding run opens.
struct tagEncoder
{
    explicit tagEncoder(const tagLibav& api) : av(api) {}
    tagEncoder(const tagEncoder&) = delete;
    tagEncoder& operator=(const tagEncoder&) = delete;

    // Borrowed: the function table must outlive the encoder, whose destructor still calls through
    // it.
    const tagLibav& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int fd = -1;   // the file, kept open here: the muxer's pipe output never closes it

    // Also runs after an Open that stopped halfway, so members may still be null. The output is
    // closed before the format context, which does not close it itself, and the descriptor goes
    // last because closing the output may still write buffered bytes to it.
    ~tagEncoder()
    {
        av.sws_freeContext(scale);
        av.av_packet_free(&packet);
        av.av_frame_free(&frame);
        av.avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                av.avio_closep(&format->pb);
            av.avformat_free_context(format);
        }
        if (fd >= 0)
            ::close(fd);
    }

    // Stops at the first failure and leaves what was already made to the destructor. The file is
    // created after the encoder and the colour conversion are ready, so a failure in those leaves
    // nothing on disk.
    bool Open(const std::string& path, std::string* error)
    {
        int rc = av.avformat_alloc_output_context2(&format, nullptr, "mpegts", path.c_str());
        if (rc < 0 || !format)
            return Fail(error, "no MPEG-TS muxer", rc);
        const AVCodec* encoder = av.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!encoder)
            return Fail(error, "no MPEG-4 encoder", 0);
        stream = av.avformat_new_stream(format, nullptr);
        codec = av.avcodec_alloc_context3(encoder);
        frame = av.av_frame_alloc();
        packet = av.av_packet_alloc();
        if (!stream || !codec || !frame || !packet)
            return Fail(error, "out of memory", 0);
        codec->width = kRecordingWidth;
        codec->height = kRecordingHeight;
        codec->time_base = AVRational{1, kRecordingFrameRate};
        codec->framerate = AVRational{kRecordingFrameRate, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->bit_rate = kBitRate;
        codec->gop_size = kGopFrames;
        // Some containers keep the codec headers apart from the packets; the encoder must know
        // this before avcodec_open2.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((rc = av.avcodec_open2(codec, encoder, nullptr)) < 0)
            return Fail(error, "cannot open the encoder", rc);
        if ((rc = av.avcodec_parameters_from_context(stream->codecpar, codec)) < 0)
            return Fail(error, "cannot set the stream", rc);
        // A proposal to the muxer: writing the header may replace it with the container's own
        // unit, which is why Send rescales the times of each packet.
        stream->time_base = codec->time_base;
        frame->format = codec->pix_fmt;
        frame->width = codec->width;
        frame->height = codec->height;
        if ((rc = av.av_frame_get_buffer(frame, 0)) < 0)
            return Fail(error, "cannot allocate a frame", rc);
        // The size stays the same and just the pixel format changes, so the cheapest scaling
        // method is enough.
        scale = av.sws_getContext(kRecordingWidth, kRecordingHeight, AV_PIX_FMT_BGRA, kRecordingWidth,
                               kRecordingHeight, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scale)
            return Fail(error, "no colour conversion", 0);
        // The file is made new here, never through a link planted at its
        // name, and the muxer writes to it through the descriptor.
        fd = kavo::CreateFreshFile(path);
        if (fd < 0)
            return Fail(error, "cannot create " + path + ": " + std::strerror(errno), 0);
        // Opens for example "pipe:7" for descriptor 7. Such output cannot seek back, which MPEG-TS
        // does not need.
        if ((rc = av.avio_open(&format->pb, ("pipe:" + std::to_string(fd)).c_str(), AVIO_FLAG_WRITE)) < 0)
            return Fail(error, "cannot create " + path, rc);
        if ((rc = av.avformat_write_header(format, nullptr)) < 0)
            return Fail(error, "cannot write the header", rc);
        return true;
    }

    // Expects kRecordingWidth by kRecordingHeight pixels, as the size is not checked here. The
    // index serves as the timestamp, one unit per frame, so it must rise from call to call.
    bool Encode(const std::vector<uint32_t>& pixels, int64_t index, std::string* error)
    {
        // The encoder may still hold the buffer of the previous frame; this gives the frame a
        // fresh one then, so the earlier picture is not overwritten.
        int rc = av.av_frame_make_writable(frame);
        if (rc < 0)
            return Fail(error, "frame not writable", rc);
        const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
        const int stride[1] = {kRecordingWidth * 4};
        av.sws_scale(scale, source, stride, 0, kRecordingHeight, frame->data, frame->linesize);
        frame->pts = index;
        return Send(frame, error);
    }

    // The null frame tells the encoder that no more input follows and brings out the packets it
    // still holds. Closing the output then pushes the last buffered bytes to the file. No frame
    // may be encoded after this.
    bool Finish(std::string* error)
    {
        if (!Send(nullptr, error))
            return false;
        const int rc = av.av_write_trailer(format);
        if (rc < 0)
            return Fail(error, "cannot finish the file", rc);
        av.avio_closep(&format->pb);
        return true;
    }

    // Whole null packets through the muxer's own output, so they fall
    // between its packets; room short of a packet is left for the caller.
    void WriteNullPackets(int64_t count)
    {
        // 0x47 is the sync byte that opens a TS packet, and the next two bytes carry packet id
        // 0x1FFF, reserved for null packets, which players skip.
        unsigned char packet[kTsPacket];
        std::memset(packet, 0xFF, sizeof(packet));
        packet[0] = 0x47;
        packet[1] = 0x1F;
        packet[2] = 0xFF;
        packet[3] = 0x10;
        for (int64_t i = 0; i < count; ++i)
            av.avio_write(format->pb, packet, static_cast<int>(sizeof(packet)));
    }

    // Sizes are read from the file system, so bytes still in the muxer's buffer would not be
    // counted without this.
    void Flush()
    {
        if (format && format->pb)
            av.avio_flush(format->pb);
    }

private:
    // One frame may yield no packet or several, so packets are taken until the encoder asks for
    // more input (EAGAIN) or, after the null frame, reports its end (EOF). The write call takes
    // over the packet's data and leaves it blank, so the same packet serves the next round.
    bool Send(AVFrame* input, std::string* error)
    {
        int rc = av.avcodec_send_frame(codec, input);
        if (rc < 0)
            return Fail(error, "encoding failed", rc);
        while ((rc = av.avcodec_receive_packet(codec, packet)) == 0) {
            av.av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av.av_interleaved_write_frame(format, packet);
            if (rc < 0)
                return Fail(error, "writing failed", rc);
        }
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
            return Fail(error, "encoding failed", rc);
        return true;
    }

    // Returns false in each case, so callers can return its result directly. Libav's own text is
    // added for negative codes; pass 0 where there is none.
    bool Fail(std::string* error, const std::string& what, int rc) const
    {
        if (error)
            *error = rc < 0 ? what + ": " + AvError(av, rc) : what;
        return false;
    }
};

// Both numbers are stored low byte first whatever the machine's byte order: kind 2 becomes 02 00
// 00 00. The remaining bytes stay zero.
bool AppendTrailer(const std::string& path, const std::string& makerTag)
{
    unsigned char trailer[kRecordingTrailerSize] = {};
    const uint32_t magic = kRecordingTrailerMagic;
    const int32_t kind = RecordingMakerKind(makerTag);
    for (size_t i = 0; i < 4; ++i) {
        trailer[i] = static_cast<unsigned char>(magic >> (8 * i));
        trailer[kRecordingTrailerMakerOffset + i] = static_cast<unsigned char>(static_cast<uint32_t>(kind) >> (8 * i));
    }
    std::FILE* out = kavo::OpenNoFollow(path, "ab");
    if (!out)
        return false;
    const bool written = std::fwrite(trailer, 1, sizeof(trailer), out) == sizeof(trailer);
    // fclose comes first in the expression so the file is closed even after a short write; an
    // error that shows up at closing also counts as failure.
    return std::fclose(out) == 0 && written;
}

} // namespace

// The tag must match exactly, upper and lower case included; an unknown or empty one gives 0, and
// the trailer is written all the same.
int32_t RecordingMakerKind(const std::string& makerTag)
{
    for (const tagMakerKind& m : kMakerKinds) {
        if (makerTag == m.tag)
            return m.kind;
    }
    return 0;
}

bool WriteRecordingFile(const tagRecordingOrder& order, const std::string& path, std::string* error)
{
    // An empty span is refused too, so at least one second of frames is encoded.
    if (order.end <= order.start) {
        if (error)
            *error = "a recording must end after it starts";
        return false;
    }
    const tagLibav* av = Libav(error);
    if (av == nullptr)
        return false;
    const std::string temporary = path + ".part";
    bool ok = false;
    {
        // The encoder's scope ends before the trailer is appended, so its descriptor is closed by
        // the time the file is opened again.
        tagEncoder encoder(*av);
        ok = encoder.Open(temporary, error);
        const int64_t frames = (order.end - order.start) * kRecordingFrameRate;
        tagTestCard card;
        card.deviceName = order.deviceName;
        card.channelName = order.channelName;
        for (int64_t i = 0; ok && i < frames; ++i) {
            // Whole-number division: all frames of one second show the same time.
            card.timeText = TimeText(order.start + i / kRecordingFrameRate);
            card.frame = static_cast<int>(i);
            ok = encoder.Encode(RenderTestCard(card, kRecordingWidth, kRecordingHeight), i, error);
        }
        ok = ok && encoder.Finish(error);
    }
    if (ok && !AppendTrailer(temporary, order.makerTag)) {
        ok = false;
        if (error)
            *error = "cannot append the trailer to " + temporary;
    }
    // Unlike CRecordingStream::Finish, this replaces a file that already has the name.
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        if (error)
            *error = "cannot rename " + temporary;
    }
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

// What an open stream keeps between calls. A null pointer to it in CRecordingStream means that no
// stream is open.
struct tagRecordingStreamState
{
    explicit tagRecordingStreamState(const tagLibav& av) : encoder(av) {}

    tagEncoder encoder;
    tagTestCard card;
    tagRecordingOrder order;
    std::string path;   // the finished file's name
    std::string part;   // the file while it is written
    // The total for the whole span, fixed at Open.
    int64_t frames = 0;
    // Frames encoded so far, which is also the index of the next one.
    int64_t done = 0;
};

namespace {

// A file that cannot be read counts as 0 bytes, so callers see it as too short.
int64_t FileBytes(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

} // namespace

CRecordingStream::CRecordingStream() = default;

CRecordingStream::~CRecordingStream()
{
    // Does nothing after a successful Finish, which has already dropped the state.
    Abandon();
}

bool CRecordingStream::Open(const tagRecordingOrder& order, const std::string& path, std::string* error)
{
    if (order.end <= order.start) {
        if (error)
            *error = "a recording must end after it starts";
        return false;
    }
    const tagLibav* av = Libav(error);
    if (av == nullptr)
        return false;
    m_state = std::make_unique<tagRecordingStreamState>(*av);
    m_state->order = order;
    m_state->path = path;
    m_state->part = path + ".part";
    m_state->frames = (order.end - order.start) * kRecordingFrameRate;
    m_state->card.deviceName = order.deviceName;
    m_state->card.channelName = order.channelName;
    if (!m_state->encoder.Open(m_state->part, error)) {
        Abandon();
        return false;
    }
    return true;
}

int64_t CRecordingStream::Frames() const
{
    return m_state ? m_state->frames : 0;
}

int64_t CRecordingStream::FramesDone() const
{
    return m_state ? m_state->done : 0;
}

// A count beyond the end is cut off: with 250 frames in all, 240 done and 25 asked for, 10 are
// encoded. Once all are done it succeeds without work. On failure the done count stays at the last
// good frame.
bool CRecordingStream::EncodeFrames(int64_t count, std::string* error)
{
    if (!m_state)
        return false;
    tagRecordingStreamState& s = *m_state;
    const int64_t last = std::min(s.frames, s.done + count);
    for (; s.done < last; ++s.done) {
        s.card.timeText = TimeText(s.order.start + s.done / kRecordingFrameRate);
        s.card.frame = static_cast<int>(s.done);
        if (!s.encoder.Encode(RenderTestCard(s.card, kRecordingWidth, kRecordingHeight), s.done, error))
            return false;
    }
    // Makes the new packets visible to BytesWritten and PadTo, which measure the file itself.
    s.encoder.Flush();
    return true;
}

// Lengthens the file to at least the given size with whole null packets, so it can end up to 187
// bytes past it when the measured size is current. From 500 to 1000 bytes, room is 500, (500 +
// 187) / 188 gives 3 packets, and the file reaches 1064. A file that is already long enough is
// left alone.
bool CRecordingStream::PadTo(int64_t bytes, std::string* error)
{
    if (!m_state)
        return false;
    const int64_t room = bytes - FileBytes(m_state->part);
    if (room > 0) {
        m_state->encoder.WriteNullPackets((room + kTsPacket - 1) / kTsPacket);
        m_state->encoder.Flush();
    }
    // Writing the null packets reports no result, so the size is measured again to catch a failed
    // write.
    if (FileBytes(m_state->part) < bytes) {
        if (error)
            *error = "cannot lengthen " + m_state->part;
        return false;
    }
    return true;
}

int64_t CRecordingStream::BytesWritten() const
{
    return m_state ? FileBytes(m_state->part) : 0;
}

// Closes the video, pads the file so that it has the asked length with its trailer, then gives it
// its final name. Video that already exceeds the length is not cut. After a failure the state is
// kept, so Abandon or the destructor can still remove the part file.
bool CRecordingStream::Finish(int64_t length, std::string* error)
{
    if (!m_state)
        return false;
    tagRecordingStreamState& s = *m_state;
    if (!s.encoder.Finish(error))
        return false;
    // Measured after the encoder has finished, because its last packets and the closing of the
    // output still add bytes.
    const int64_t room = length - static_cast<int64_t>(kRecordingTrailerSize) - FileBytes(s.part);
    if (room > 0) {
        std::string packet(static_cast<size_t>(kTsPacket), '\xFF');
        packet[0] = '\x47';
        packet[1] = '\x1F';
        packet[2] = '\xFF';
        packet[3] = '\x10';
        std::string padding;
        int64_t left = room;
        for (; left >= kTsPacket; left -= kTsPacket)
            padding += packet;
        // The rest is shorter than a packet and is filled with plain bytes, so the length comes
        // out exact: room of 400 takes two packets, 376 bytes, and 24 of these.
        padding.append(static_cast<size_t>(left), '\xFF');
        std::FILE* out = kavo::OpenNoFollow(s.part, "ab");
        bool written = out && std::fwrite(padding.data(), 1, padding.size(), out) == padding.size();
        if (out)
            written = std::fclose(out) == 0 && written;
        if (!written) {
            if (error)
                *error = "cannot lengthen " + s.part;
            return false;
        }
    }
    if (!AppendTrailer(s.part, s.order.makerTag)) {
        if (error)
            *error = "cannot append the trailer to " + s.part;
        return false;
    }
    // The whole file takes its name; a file that has it already stays.
    if (!MoveFileExW(kavo::WidePath(s.part), kavo::WidePath(s.path), 0)) {
        if (error)
            *error = GetLastError() == ERROR_ALREADY_EXISTS ? s.path + " already exists" : "cannot rename " + s.part;
        return false;
    }
    m_state.reset();
    return true;
}

void CRecordingStream::Abandon()
{
    if (!m_state)
        return;
    // Only a file this stream made is removed: one it could not make may
    // be another's (a folder leading outside the program's, a name taken).
    const bool made = m_state->encoder.fd >= 0;
    // Copied first because the reset destroys the state holding the name; the reset also closes
    // the file before it is unlinked.
    const std::string part = m_state->part;
    m_state.reset();
    if (made)
        ::unlink(part.c_str());
}
