#pragma once

// CWndRecorder: follows one window recording across midnight. Once a second
// its thread compares the day of the layer's clock with the day it started;
// on a new day it makes the new day folder and sends 207 then 206 for each
// live stream of the window, so the module closes the old file and starts
// one in the new folder. It never touches a window: what it must tell the
// operator goes through the failure callback, which posts to the interface
// thread.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"
#include "platform/win/Time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Request 206 (start) or 207 (stop): channel at 8, 0 at 32, minutes per file
// at 40, device id at 48, the file's path at 304 (system code page).
tagLogicMsg BuildWndRecordRequest(int code, int channel, int minutes, const std::string& deviceId,
                                  const CString& path);

class CWndRecorder
{
public:
    // Sends a request to the module.
    using Sender = std::function<void(const tagLogicMsg&)>;
    // The file names of the window's live streams at that time; none when a
    // node of one of them is missing (the recorder then ends).
    using Namer = std::function<std::optional<std::vector<CString>>(const CTime&)>;
    using Failure = std::function<void()>;

    CWndRecorder(const CTime& dayStart, int channel, int minutes, std::string deviceId, int window);
    ~CWndRecorder();
    CWndRecorder(const CWndRecorder&) = delete;
    CWndRecorder& operator=(const CWndRecorder&) = delete;

    // record path + "/" + user.
    void SetUserFolder(const CString& folder);
    void SetCallbacks(Sender sender, Namer namer, Failure failure);

    // One look at the clock: false when the recorder must end.
    bool CheckDay(const CTime& now);
    // Starts the thread that calls CheckDay once a second.
    void Start();
    // Ends the thread; waits for it at most a few seconds, then logs and
    // goes on (the thread holds only its own shared state).
    void Stop();

    const std::string& GetDeviceId() const;
    int GetChannel() const;
    int GetWindow() const;
    bool IsRunning() const;

private:
    struct tagState;
    // The thread works on the shared state alone, so a thread let go after
    // the bound never reaches a destroyed recorder.
    static bool CheckStateDay(tagState& state, const CTime& now);
    std::shared_ptr<tagState> m_state;
};
