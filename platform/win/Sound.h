#pragma once

// PlaySoundW over Qt Multimedia: one sound at a time, WAV or MP3 by file
// name, looping or once. Calls from any thread are carried to the interface
// thread. Without an audio output (offscreen runs, CI) a call succeeds and
// plays nothing, and one line is logged per run; a file that cannot be
// decoded logs one line and counts as played.

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_FILENAME = 0x00020000;

// A null sound stops what plays. FALSE when the named file does not exist.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

// The system's beep (MB_OK and the other message-box sounds are all the one
// beep here). From any thread; it sounds on the interface thread.
BOOL MessageBeep(UINT type);

namespace kavo {

// Test hook: while recording, every call is kept (path, flags) in order,
// and every beep.
struct tagSoundCall
{
    std::wstring path;   // empty for a stop
    DWORD flags = 0;
};

class CSoundHook
{
public:
    static void StartRecording();
    static void StopRecording();
    static std::vector<tagSoundCall> Calls();
    // The types of the beeps sounded while recording, in order.
    static std::vector<UINT> Beeps();
    // True once a call found no audio output in this run.
    static bool NoOutputLogged();
    // True while a sound plays through a real output.
    static bool IsPlaying();
    // True when the machine has an audio output.
    static bool HasOutput();
};

} // namespace kavo
