#pragma once

#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/win/CString.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

// "To AVI" of a downloaded ".dad" recording: the player module decodes it in
// stream mode while timer 2 feeds it the file in 512 KiB pieces, and writes
// the ".avi" beside it once the first video frame tells the picture size.
// One conversion at a time; the source is only read.
class CLocalAviConverter
{
public:
    enum Result
    {
        AVI_BUSY,       // a conversion is already set up: nothing done
        AVI_NOT_DAD,    // only ".dad" recordings convert
        AVI_FAILED,     // set-up failed; everything taken was released
        AVI_SET_UP,
    };
    static constexpr size_t PIECE = 524288;

    CLocalAviConverter();
    ~CLocalAviConverter();
    CLocalAviConverter(const CLocalAviConverter&) = delete;
    CLocalAviConverter& operator=(const CLocalAviConverter&) = delete;

    // fileKind: the kind played last, replaced by the trailer's maker tag.
    Result Begin(const CString& path, int& fileKind);
    bool Busy() const { return m_port >= 0; }
    // Timer 2. percent is set when a piece was read; true when the
    // conversion ended at this tick.
    bool Tick(int& percent, bool& progressed);
    const std::string& Target() const { return m_target; }

    static void OnAviFrame(HWND window, const unsigned char* data, long length, const KAVO_FRAME_INFO* info,
                           void* user, int devType);

private:
    void Release();

    std::atomic<bool> m_started{false};
    std::atomic<int> m_port{-1};
    std::mutex m_targetLock;
    std::string m_target;
    std::FILE* m_source = nullptr;
    int64_t m_length = 0;
    int64_t m_fed = 0;
    int m_feed = 0;
    std::vector<unsigned char> m_buffer;
    size_t m_count = 0;
    // Ticks a closed stream may take to be decoded to its end (5 minutes).
    static constexpr int MAX_DRAIN_TICKS = 3000;
    bool m_draining = false;
    int m_drainTicks = 0;
};
