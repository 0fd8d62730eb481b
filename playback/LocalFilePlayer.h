#pragma once

#include "playback/LocalPlayStatus.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class IQRAutioPlayer;

// The local recordings page's player: one local file at a time in pane 0,
// the video through the player module and a voice-talk recording's two
// tracks (A ".src", B ".des") through two audio players, in step. Window-free:
// the page lends its pane, status and controls through ILocalPlayerView.

enum LocalTrailerResult : int
{
    LOCAL_TRAILER_UNREADABLE = -3,
    LOCAL_TRAILER_OTHER = -2,
    LOCAL_TRAILER_SHORT = -1,
    LOCAL_TRAILER_VIDEO = 0,
    LOCAL_TRAILER_TRACK_A = 1,
    LOCAL_TRAILER_TRACK_B = 2,
};

// Reads the 36-byte trailer; makerTag is set for LOCAL_TRAILER_VIDEO only.
int ReadFileTrailer(const CString& path, int& makerTag);
// The decoder type for a file kind.
int LocalDecoderType(int fileKind);

enum LocalPlayState : int
{
    LOCAL_PLAY_NONE = 0,
    LOCAL_PLAY_PLAYING = 1,
    LOCAL_PLAY_PAUSED = 2,
    LOCAL_PLAY_STOPPED = 3,
};

inline constexpr COLORREF LOCAL_PLAY_BACKGROUND = 0x1B1B1B;
inline constexpr COLORREF LOCAL_PLAY_VIDEO_BACKGROUND = 0x1A1B1B;

// The player module's calls the page makes, so tests see them in order.
class ILocalVideoPort
{
public:
    virtual ~ILocalVideoPort() = default;
    virtual int CreateChannel(int decoderType) = 0;
    virtual void DeleteChannel(int port) = 0;
    virtual bool OpenFile(int port, const char* path) = 0;
    virtual void CloseFile(int port) = 0;
    virtual bool StartPlay(int port, HWND window) = 0;
    virtual void StopPlay(int port) = 0;
    virtual void Pause(int port, bool pause) = 0;
    virtual bool Fast(int port, int* speed) = 0;
    virtual bool Slow(int port, int* speed) = 0;
    virtual void OneByOne(int port) = 0;
    virtual void OneByOneBack(int port) = 0;
    virtual void SetPlayPos(int port, float position) = 0;
    virtual void PlaySound(int port) = 0;
    virtual void StopSound(int port) = 0;
    virtual void SetVolume(int port, WORD volume) = 0;
    virtual tagLocalProgress Progress(int port) = 0;
};

// What the player shows through the page.
class ILocalPlayerView
{
public:
    virtual ~ILocalPlayerView() = default;
    virtual HWND PaneHandle() = 0;
    virtual void SetStateIcon(HWND pane, bool shown) = 0;
    virtual void SetBackground(COLORREF colour) = 0;
    virtual void ClearBackgroundText() = 0;
    virtual void ShowPicture(const CString& path) = 0;
    // Untranslated; the page translates.
    virtual void SetStatus(LPCWSTR text) = 0;
    // A line already translated and formatted.
    virtual void SetStatusLine(const CString& line) = 0;
    virtual void SetControlState(int state) = 0;
    virtual void SetZoomSelect(int mode) = 0;
};

class CLocalFilePlayer
{
public:
    CLocalFilePlayer(ILocalVideoPort& video, IQRAutioPlayer& trackA, IQRAutioPlayer& trackB, ILocalPlayerView& view);

    // Opens and starts a video file or a track file; a picture is shown instead.
    void Open(const CString& path);
    void OpenAndPlay(const CString& path);
    // Play while paused or playing; the page handles play with no file.
    void Resume(int position);
    void Pause();
    void Stop();
    void Fast(int position);
    void Slow(int position);
    void FrameBackward();
    void FrameForward();
    void Seek(LPARAM position);
    void ApplySound();
    // Timer 1: the slider position; ended when the file reached its end.
    struct tagTick
    {
        int position = 0;
        bool ended = false;
    };
    tagTick Tick(const LocalTranslate& translate);
    // Play-all: the next file at the speed of the last, in at most 8 steps,
    // slower speeds through Slow.
    void RestoreSpeed(int target);
    void SetMute(bool mute) { m_mute = mute; ApplySound(); }
    void SetVolume(int volume) { m_volume = volume < 0 ? 0 : (volume > 65535 ? 65535 : volume); ApplySound(); }
    void SetZoomMode(bool on) { m_zoom = on; }

    int Port() const { return m_port; }
    int PlayState() const { return m_playState; }
    int SpeedState() const { return m_speed; }
    int FileKind() const { return m_fileKind; }
    int StepDirection() const { return m_step; }
    bool Muted() const { return m_mute; }
    int Volume() const { return m_volume; }
    const CString& CurrentFile() const { return m_currentFile; }

private:
    void EndPort();
    void TracksPlay(int position);
    bool Video() const { return m_fileKind != 3 && m_fileKind != 4; }

    ILocalVideoPort& m_video;
    IQRAutioPlayer& m_a;
    IQRAutioPlayer& m_b;
    ILocalPlayerView& m_view;
    int m_port = -1;
    int m_fileKind = 0;
    int m_playState = LOCAL_PLAY_NONE;
    int m_speed = 0;
    int m_step = 0;
    bool m_mute = false;
    int m_volume = 65535;
    bool m_zoom = false;
    CString m_currentFile;
};

// The module itself behind ILocalVideoPort.
class CKavoLocalVideoPort : public ILocalVideoPort
{
public:
    int CreateChannel(int decoderType) override;
    void DeleteChannel(int port) override;
    bool OpenFile(int port, const char* path) override;
    void CloseFile(int port) override;
    bool StartPlay(int port, HWND window) override;
    void StopPlay(int port) override;
    void Pause(int port, bool pause) override;
    bool Fast(int port, int* speed) override;
    bool Slow(int port, int* speed) override;
    void OneByOne(int port) override;
    void OneByOneBack(int port) override;
    void SetPlayPos(int port, float position) override;
    void PlaySound(int port) override;
    void StopSound(int port) override;
    void SetVolume(int port, WORD volume) override;
    tagLocalProgress Progress(int port) override;
};
