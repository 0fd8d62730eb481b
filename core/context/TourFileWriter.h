#pragma once

#include "platform/win/WinTypes.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

// The tour files the request door writes for a VMS to read, written off the
// interface thread: a worker writes each whole, on the disk when it is done,
// and then posts a message to a window, so the interface thread hands the
// tour over only once the VMS can read it and never waits on the disk
// meanwhile. Files are written in the order asked. The worker holds only
// what it shares with this object and the window's handle, so it may run
// on past the object; the object's end starts no write asked before it and
// waits for the write under way within a bound, past which that write is
// given up: the disk that lets it go later finds it put nowhere. Interface
// thread.
class CTourFileWriter
{
public:
    static constexpr unsigned kEndBoundMs = 5000;

    // The tour of that number on that server, the file and what it is to hold.
    struct tagWrite
    {
        std::string serverId;
        int number = 0;
        std::string path;
        std::string text;
    };
    struct tagWritten
    {
        tagWrite write;
        bool written = false;
        std::string error;
    };

    CTourFileWriter();
    ~CTourFileWriter();
    CTourFileWriter(const CTourFileWriter&) = delete;
    CTourFileWriter& operator=(const CTourFileWriter&) = delete;

    // The window posted message (no parameters) after each file written.
    void SetWake(HWND window, UINT message);
    void Write(tagWrite write);
    // The files written, or refused, since the last call, in the order asked.
    std::vector<tagWritten> TakeWritten();

private:
    struct tagState;
    static void Run(const std::shared_ptr<tagState>& state);

    std::shared_ptr<tagState> m_state;
    std::thread m_thread;
};
