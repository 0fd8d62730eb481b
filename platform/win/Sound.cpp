/*
 * Plays one sound file at a time through a Qt media player and keeps a list of requests for tests.
 * PlaySoundW and MessageBeep first note the request under g_hookMutex if recording is on, then
 * pass the work to OnInterfaceThread, so a caller on another thread gets its answer before the
 * sound starts. The player is made, used and deleted by work that runs on the interface thread and
 * therefore has no lock. Two atomic flags carry its state to the threads that ask CSoundHook.
 */
#include "platform/win/Sound.h"


#include <QAudioDevice>
#include <QAudioOutput>
#include <QApplication>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

// Guards g_recording, g_calls and g_beeps. The two atomic flags are read and set without it.
std::mutex g_hookMutex;
bool g_recording = false;
std::vector<kavo::tagSoundCall> g_calls;
std::vector<UINT> g_beeps;
std::atomic<bool> g_noOutputLogged{false};
std::atomic<bool> g_playing{false};

// The player lives on the interface thread and is made on first use.
struct tagSoundPlayer
{
    // Declared before the player, so it is destroyed after it: the player holds a pointer to this
    // output.
    QAudioOutput output;
    QMediaPlayer player;
};

tagSoundPlayer* g_player = nullptr;

// exchange hands back the old value, so one caller prints the line even when two threads arrive
// together.
void LogNoOutputOnce()
{
    // The operator's notice: no alarm sound is heard in this run.
    if (!g_noOutputLogged.exchange(true))
        std::fprintf(stderr, "sound: no audio output, sounds are not played in this run\n");
}

tagSoundPlayer* Player()
{
    if (g_player != nullptr)
        return g_player;
    g_player = new tagSoundPlayer;
    g_player->player.setAudioOutput(&g_player->output);
    QObject::connect(&g_player->player, &QMediaPlayer::errorOccurred, [](QMediaPlayer::Error, const QString& why) {
        g_playing = false;
        std::fprintf(stderr, "sound: cannot play: %s\n", why.toStdString().c_str());
    });
    // The player goes with the application, on its own thread.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        // Clearing the pointer lets a Stop that runs later find no player instead of a deleted
        // one.
        delete g_player;
        g_player = nullptr;
    });
    return g_player;
}

void Stop()
{
    g_playing = false;
    if (g_player != nullptr)
        g_player->player.stop();
}

void Play(const std::wstring& path, bool loop)
{
    // Asked at each call, so an output plugged in during the run serves the next sound.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        LogNoOutputOnce();
        return;
    }
    tagSoundPlayer* sound = Player();
    sound->player.stop();
    sound->player.setSource(QUrl::fromLocalFile(QString::fromStdWString(path)));
    sound->player.setLoops(loop ? QMediaPlayer::Infinite : 1);
    sound->player.play();
    g_playing = true;
}

// Runs the work on the interface thread; without an application nothing plays.
template <class Work>
void OnInterfaceThread(Work work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        LogNoOutputOnce();
        return;
    }
    // On the interface thread the work runs at once. From elsewhere a copy is queued and runs
    // after the caller has returned, so the work must capture by value, as PlaySoundW does with
    // path and loop.
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, work, Qt::QueuedConnection);
}

} // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags)
{
    const std::wstring path = sound ? sound : L"";
    {
        // Noted before the checks below, so calls that go on to return FALSE are in the list too.
        std::lock_guard lock(g_hookMutex);
        if (g_recording)
            g_calls.push_back({path, flags});
    }
    if (sound == nullptr) {
        OnInterfaceThread([] { Stop(); });
        return TRUE;
    }
    std::error_code error;
    // Only file names are taken: flags 0x00020001 pass, 0x0001 alone returns FALSE. With the error
    // argument a failed file query counts as no file instead of throwing.
    if ((flags & SND_FILENAME) == 0 || !std::filesystem::is_regular_file(std::filesystem::path(path), error))
        return FALSE;
    const bool loop = (flags & SND_LOOP) != 0;
    OnInterfaceThread([path, loop] { Play(path, loop); });
    return TRUE;
}

BOOL MessageBeep(UINT type)
{
    {
        std::lock_guard lock(g_hookMutex);
        if (g_recording)
            g_beeps.push_back(type);
    }
    OnInterfaceThread([] {
        // The beep needs a GUI application; under a plain QCoreApplication the cast gives null and
        // nothing sounds.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    });
    return TRUE;
}

namespace kavo {

void CSoundHook::StartRecording()
{
    std::lock_guard lock(g_hookMutex);
    g_recording = true;
    g_calls.clear();
    g_beeps.clear();
}

// Drops what was recorded, so read Calls() and Beeps() before stopping.
void CSoundHook::StopRecording()
{
    std::lock_guard lock(g_hookMutex);
    g_recording = false;
    g_calls.clear();
    g_beeps.clear();
}

std::vector<tagSoundCall> CSoundHook::Calls()
{
    std::lock_guard lock(g_hookMutex);
    return g_calls;
}

std::vector<UINT> CSoundHook::Beeps()
{
    std::lock_guard lock(g_hookMutex);
    return g_beeps;
}

bool CSoundHook::NoOutputLogged()
{
    return g_noOutputLogged;
}

bool CSoundHook::IsPlaying()
{
    return g_playing;
}

bool CSoundHook::HasOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace kavo
