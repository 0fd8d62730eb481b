/*
 * Decodes a whole audio file into 16-bit samples in memory, then plays it by handing the samples
 * from the start position onward to the sound output in one write. The position is not read from
 * the device: it is a base in milliseconds plus the clock ticks since play began, cut at the
 * track's length. Open has to succeed before Play will start. The public methods that touch the
 * samples, position, volume or output hold m_lock, and the private helpers rely on their caller
 * holding it.
 */
#include "platform/qrautioplayer/QRAutioPlayer.h"

#include "platform/kavomplayer/detail/PlayerLibav.h"
#include "platform/win/Clock.h"
#include "platform/win/PcmOutput.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Interleaved 16-bit samples of a decoded frame, whatever its sample format.
void AppendSamples(const AVFrame* frame, std::vector<int16_t>& out)
{
    const int channels = frame->ch_layout.nb_channels;
    const auto format = static_cast<AVSampleFormat>(frame->format);
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            double value = 0.0;
            // Packed formats keep the channels side by side in data[0], so sample i of channel c
            // is at i * channels + c; planar formats have one plane per channel in data[c]. Both
            // end up interleaved in out.
            switch (format) {
            case AV_SAMPLE_FMT_S16:
                value = reinterpret_cast<const int16_t*>(frame->data[0])[i * channels + c] / 32768.0;
                break;
            case AV_SAMPLE_FMT_S16P:
                value = reinterpret_cast<const int16_t*>(frame->data[c])[i] / 32768.0;
                break;
            case AV_SAMPLE_FMT_FLT:
                value = reinterpret_cast<const float*>(frame->data[0])[i * channels + c];
                break;
            case AV_SAMPLE_FMT_FLTP:
                value = reinterpret_cast<const float*>(frame->data[c])[i];
                break;
            case AV_SAMPLE_FMT_S32:
                value = reinterpret_cast<const int32_t*>(frame->data[0])[i * channels + c] / 2147483648.0;
                break;
            case AV_SAMPLE_FMT_S32P:
                value = reinterpret_cast<const int32_t*>(frame->data[c])[i] / 2147483648.0;
                break;
            case AV_SAMPLE_FMT_U8:
                value = (frame->data[0][i * channels + c] - 128) / 128.0;
                break;
            // Any other format adds silence, so the sample count and with it the track's length
            // stay right.
            default:
                break;
            }
            // Float samples can lie outside -1..1 and would overflow the cast without the clamp. A
            // 16-bit 16384 becomes 0.5 and is stored as 16383.
            out.push_back(static_cast<int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0));
        }
    }
}

class CQRAutioPlayer final : public IQRAutioPlayer
{
public:
    explicit CQRAutioPlayer(int decoderType) : m_decoderType(decoderType) {}

    bool Open(const char* path) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The output stops before its track is thrown away, and the zero rate makes Play refuse if
        // the new file cannot be decoded.
        StopLocked();
        m_samples.clear();
        m_rate = 0;
        m_channels = 0;
        return path && Decode(path);
    }

    bool Play(int percent) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_rate <= 0)
            return false;
        // The percentage becomes the base position: 75 on a 2000 ms track gives 1500 ms.
        m_baseMs = DurationMs() * std::clamp(percent, 0, 100) / 100;
        m_baseTick = kavo::CClock::TickMs();
        m_playing = true;
        StartOutput();
        return true;
    }

    bool Pause() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_playing)
            return false;
        // The position has to be taken while m_playing is still true; afterwards PositionMs leaves
        // out the time since Play.
        m_baseMs = PositionMs();
        m_playing = false;
        m_output.Stop();
        return true;
    }

    bool Stop() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The samples stay, so Play works again without another Open.
        StopLocked();
        m_baseMs = 0;
        return true;
    }

    bool SetVolume(int volume) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_volume = std::clamp(volume, 0, 65535);
        m_output.SetVolume(m_volume / 65535.0);
        return true;
    }

    int GetVolume() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_volume;
    }

    int GetState() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const int64_t duration = DurationMs();
        // Without a track the length is 0, and the test avoids dividing by it.
        return duration > 0 ? static_cast<int>(PositionMs() * 100 / duration) : 0;
    }

    int GetDecoderType() const override { return m_decoderType; }

private:
    int64_t DurationMs() const
    {
        // Samples count every channel, so they are divided into frames first: 16000 mono samples
        // at 8000 Hz give 2000 ms.
        return m_rate > 0 && m_channels > 0
                   ? static_cast<int64_t>(m_samples.size() / static_cast<size_t>(m_channels)) * 1000 / m_rate
                   : 0;
    }

    int64_t PositionMs() const
    {
        int64_t position = m_baseMs;
        if (m_playing)
            position += static_cast<int64_t>(kavo::CClock::TickMs() - m_baseTick);
        // Nothing clears m_playing at the end of the track; this limit is what holds the state at
        // 100.
        return std::min(position, DurationMs());
    }

    void StopLocked()
    {
        m_playing = false;
        m_output.Stop();
    }

    // Without a device the track is still timed on the clock; one line says so.
    void StartOutput()
    {
        if (!m_output.Open(m_rate, m_channels)) {
            // Shared by all players in the process: exchange returns the old value, so only the
            // first failure prints.
            static std::atomic<bool> told{false};
            if (!told.exchange(true))
                std::fprintf(stderr, "audio player: no audio output, tracks are timed without sound\n");
            return;
        }
        // Rounded to a whole frame before the channels are multiplied in, so stereo output starts
        // on its first channel. 1500 ms at 8000 Hz is frame 12000, or sample 24000 in stereo.
        const size_t from = static_cast<size_t>(m_baseMs * m_rate / 1000) * static_cast<size_t>(m_channels);
        if (from < m_samples.size())
            m_output.Write(m_samples.data() + from, m_samples.size() - from);
        m_output.SetVolume(m_volume / 65535.0);
    }

    bool Decode(const std::string& path)
    {
        std::string error;
        const tagPlayerLibav* av = PlayerLibav(&error);
        if (!av) {
            std::fprintf(stderr, "audio player: %s\n", error.c_str());
            return false;
        }
        AVFormatContext* format = nullptr;
        // A failed open leaves no context behind, and nothing else is allocated yet, so there is
        // nothing to free.
        if (av->avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
            return false;
        bool ok = false;
        AVCodecContext* codec = nullptr;
        AVPacket* packet = av->av_packet_alloc();
        AVFrame* frame = av->av_frame_alloc();
        const int stream = av->avformat_find_stream_info(format, nullptr) >= 0
                               ? av->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
                               : -1;
        const AVCodec* decoder =
            stream >= 0 ? av->avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
        // The chain stops at the first failing step, and the frees below accept pointers that are
        // still null.
        if (decoder && packet && frame && (codec = av->avcodec_alloc_context3(decoder)) &&
            av->avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
            av->avcodec_open2(codec, decoder, nullptr) >= 0) {
            // One packet can yield several frames or none, so frames are taken until the decoder
            // has no more to give.
            auto drain = [&] {
                while (av->avcodec_receive_frame(codec, frame) == 0) {
                    m_rate = frame->sample_rate;
                    m_channels = frame->ch_layout.nb_channels;
                    AppendSamples(frame, m_samples);
                }
            };
            while (av->av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream && av->avcodec_send_packet(codec, packet) >= 0)
                    drain();
                // Packets of other streams hold a buffer too, so each one is released, decoded or
                // not.
                av->av_packet_unref(packet);
            }
            // A null packet tells the decoder that the input has ended, so it hands out the frames
            // it still holds back.
            av->avcodec_send_packet(codec, nullptr);
            drain();
            // Open zeroed both values, so they are positive only if at least one frame was
            // decoded.
            ok = m_rate > 0 && m_channels > 0;
        }
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
        av->avcodec_free_context(&codec);
        av->avformat_close_input(&format);
        return ok;
    }

    const int m_decoderType;
    std::mutex m_lock;
    std::vector<int16_t> m_samples;
    int m_rate = 0;
    int m_channels = 0;
    int m_volume = 65535;
    bool m_playing = false;
    int64_t m_baseMs = 0;
    // Clock tick at which m_baseMs was current; it counts only while m_playing is true.
    unsigned long long m_baseTick = 0;
    kavo::CPcmOutput m_output;
};

} // namespace

IQRAutioPlayer* NewQRAutioPlayer(int decoderType)
{
    return new CQRAutioPlayer(decoderType);
}

void DeleteQRAutioPlayer(IQRAutioPlayer* player)
{
    // The interface's destructor is protected, so the delete has to go through the concrete class;
    // the player must come from NewQRAutioPlayer.
    delete static_cast<CQRAutioPlayer*>(player);
}
