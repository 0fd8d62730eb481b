#pragma once

#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/kavomplayer/detail/AviWriter.h"
#include "platform/kavomplayer/detail/FrameDecoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// One port of the player: a file or a fed stream decoded on the port's own
// thread. The played position follows the layer's clock at the port's speed;
// the thread decodes up to it and draws the newest picture due.
class CPlayerPort
{
public:
    CPlayerPort(int port, int family, KavoDecCallBack decode, void* user);
    ~CPlayerPort();
    CPlayerPort(const CPlayerPort&) = delete;
    CPlayerPort& operator=(const CPlayerPort&) = delete;

    int Family() const { return m_family; }

    bool OpenFile(const std::string& path, KavoFileIndexCallBack index, void* indexUser, KavoFileEndCallBack end,
                  void* endUser);
    bool OpenStream(DWORD bufferSize);
    bool InputData(const BYTE* data, DWORD length);
    bool CloseStream();
    bool Close();

    bool StartPlay(HWND window);
    bool StopPlay();
    bool Pause(bool pause);
    // Speed states -4..4; false (and no change) at the limit.
    bool Faster(int* state);
    bool Slower(int* state);
    bool StepForward();
    bool StepBack();
    bool SetPosition(float position);
    float Position();
    DWORD PlayedSeconds();
    DWORD FileSeconds();
    DWORD CurrentFrame();
    DWORD TotalFrames();

    bool SetSound(bool on);
    bool SoundOn();
    bool SetVolume(WORD volume);
    WORD Volume();
    bool Capture(const std::string& path);
    bool SetZoom(HWND window, const RECT* source, bool flag);
    bool StartConvert(const std::string& target, int width, int height);
    bool StopConvert();
    int64_t DecodedFrames() const { return m_decoded.load(); }
    // A closed stream whose every byte has been decoded.
    bool StreamDecoded() const { return m_streamDecoded.load(); }

    static constexpr int kMinSpeed = -4;
    static constexpr int kMaxSpeed = 4;

private:
    void Run();
    void StartThread();
    void StopThread();
    int64_t PositionMs() const;     // m_lock held
    void Rebase();                  // m_lock held
    int64_t FrameIntervalMs() const;
    bool AdvanceTo(int64_t target, bool converting);
    void Show(const tagDecodedFrame& frame);
    int ReadStream(uint8_t* buffer, int size);

    const int m_port;
    const int m_family;
    const KavoDecCallBack m_decode;
    void* const m_decodeUser;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_quit = false;

    // Position, all under m_lock.
    bool m_open = false;
    bool m_streamMode = false;
    bool m_started = false;
    bool m_paused = false;
    int m_speed = 0;
    int64_t m_baseMs = 0;
    unsigned long long m_baseTick = 0;
    int64_t m_seekMs = -1;
    int64_t m_durationMs = 0;
    double m_frameRate = 25.0;
    HWND m_window;
    HWND m_zoomWindow;
    RECT m_zoomRect{};
    bool m_soundOn = false;
    WORD m_volume = 0xFFFF;

    // The newest picture shown, under m_lock.
    tagDecodedFrame m_shown;
    bool m_haveShown = false;
    bool m_endFired = false;

    KavoFileIndexCallBack m_indexCallback = nullptr;
    void* m_indexUser = nullptr;
    KavoFileEndCallBack m_endCallback = nullptr;
    void* m_endUser = nullptr;

    // Fed stream, under m_lock.
    std::deque<uint8_t> m_streamData;
    size_t m_streamCapacity = 0;
    bool m_streamClosed = false;

    // The thread's own.
    CFrameDecoder m_decoder;
    tagDecodedFrame m_pending;
    bool m_havePending = false;
    bool m_eof = false;
    bool m_haveShownSinceSeek = false;
    std::atomic<int64_t> m_decoded{0};
    std::atomic<bool> m_streamDecoded{false};

    std::mutex m_convertLock;
    CAviWriter m_avi;
    bool m_converting = false;
};
