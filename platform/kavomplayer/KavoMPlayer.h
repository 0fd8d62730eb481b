#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// The player module: plays recording files and streams on the client itself,
// one port per open file or stream, each decoded on a thread of its own and
// drawn into the window it plays in. Played time follows the layer's clock.

// Decoder family chosen by the caller from a file's maker tag; recorded, but
// one decoder serves every family here.
enum KavoPlay_Dev_Type : int
{
    KAVOPLAY_DEV_DEFAULT = 0,
    KAVOPLAY_DEV_DAHUA = 1,
    KAVOPLAY_DEV_HIK = 2,
    KAVOPLAY_DEV_ZL = 3,
    KAVOPLAY_DEV_XM = 11,
    KAVOPLAY_DEV_BK = 12,
    KAVOPLAY_DEV_QY = 15,
};

// Frame types of the decode callback.
enum : int
{
    KAVO_FRAME_VIDEO_RGB32 = 1,
};

struct KAVO_FRAME_INFO
{
    int nWidth = 0;
    int nHeight = 0;
    int nStamp = 0;      // milliseconds into the file
    int nType = 0;       // KAVO_FRAME_VIDEO_RGB32: 0xAARRGGBB pixels, row-major
    int nFrameRate = 0;
};

// Decode callback: window, frame data and length, frame description, user value, decoder family.
using KavoDecCallBack = void (*)(HWND window, const unsigned char* data, long length, const KAVO_FRAME_INFO* info,
                                 void* user, int devType);
// Index ready and end of file; both run on the port's thread.
using KavoFileIndexCallBack = void (*)(DWORD port, void* user);
using KavoFileEndCallBack = void (*)(DWORD port, void* user);

class CPlayerPort;

class CKavoMPlayer
{
public:
    // The one object of the process: made on the first call with create true.
    // Each call with create true is one more user of it; false only looks.
    static CKavoMPlayer* Instance(bool create);
    // One user lets go; the last releases the object and every port still open.
    static void unInstance();

    int CreateKavoDChannel(KavoPlay_Dev_Type family, KavoDecCallBack decode, void* user, int reserved);
    BOOL DelKavoDChannel(int port);
    BOOL OpenFile(int port, const char* path, KavoFileIndexCallBack index, void* indexUser, KavoFileEndCallBack end,
                  void* endUser);
    BOOL StartPlay(int port, HWND window);
    BOOL StopPlay(int port);
    BOOL CloseFile(int port);
    BOOL Pause(int port, DWORD pause);
    // Non-zero while a further step was possible; state -4..4, 0 normal.
    BOOL Fast(int port, int* state);
    BOOL Slow(int port, int* state);
    BOOL PlayOneByOne(int port);
    BOOL PlayOneByOneBack(int port);
    BOOL SetPlayPos(int port, float position);
    float GetPlayPos(int port);
    DWORD GetPlayedTime(int port);
    DWORD GetFileTime(int port);
    DWORD GetCurrentFrameNum(int port);
    DWORD GetFileTotalFrames(int port);
    BOOL PlaySoundShare(int port);
    BOOL StopSoundShare(int port);
    BOOL SetVolume(int port, WORD volume);
    WORD GetVolume(int port);
    BOOL CapturePicture(int port, const char* path, int pictureType);
    // The region of the port's picture shown enlarged in another window (the
    // flag tells a new window from the same one again); given the port's own
    // window, or no region, the enlarged display ends.
    BOOL SetWndRect(int port, HWND window, const RECT* source, BOOL flag);
    BOOL OpenStream(int port, int mode, DWORD bufferSize);
    BOOL InputData(int port, const BYTE* data, DWORD length);
    BOOL CloseStream(int port);
    // True once a stream closed with CloseStream has been decoded to its end.
    BOOL IsStreamDecoded(int port);
    BOOL StartAVIResizeConvert(int port, const char* target, int width, int height);
    BOOL StopAVIResizeConvert(int port);

    // For tests: the decoder family a port was created with (-1 for none).
    int GetPortFamily(int port);
    // For tests and the benchmark: frames the port has decoded so far.
    int64_t GetDecodedFrames(int port);
    // For tests: whether the port's sound is shared (heard).
    BOOL IsSoundShared(int port);

    static constexpr int kMaxPorts = 64;

private:
    CKavoMPlayer() = default;
    std::shared_ptr<CPlayerPort> Port(int port);

    std::mutex m_lock;
    std::map<int, std::shared_ptr<CPlayerPort>> m_ports;
};
