#pragma once

#include "core/context/SourceUse.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/tolbex/Tolbex.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What the request door let through that goes on until it is stopped:
// recordings played in a pane, downloads, talks and what was put on wall
// screens. When the user's grants change, what they no longer cover is
// stopped from here, as its window would stop it. Safe from any thread.
class CDoorLedger
{
public:
    using Granted = std::function<bool(const tagSourceRef& source, SourceUse use)>;

    // A channel the VMS plays on a wall output for the user.
    struct tagVmsPlay
    {
        int handle = 0;
        TOLBEX_DevInfo device{};
        std::string deviceId;
        int channel = 0;
        int output = 0;
        int window = 0;
        int sequence = 0;
    };

    // What stopping the withdrawn uses takes.
    struct tagWithdrawal
    {
        // VMS plays to stop.
        std::vector<tagVmsPlay> vmsPlays;
        // Requests for the module (a download's or a talk's stop).
        std::vector<tagLogicMsg> requests;
        // Wall sends again without what is no longer granted: the server and the text.
        std::vector<std::pair<int, std::string>> wallSends;
        // Events for the windows, as the module would send them (a playback
        // that reached its end, so its window stops it).
        std::vector<tagLogicMsg> events;
    };

    // A request the door lets through, before the module takes it (and the
    // blocks it carries).
    void Note(const tagLogicMsg& request);
    void NoteVmsPlay(const tagVmsPlay& play);
    // A stop with no device and channel -1 ends every play of the login.
    void NoteVmsStop(int handle, const TOLBEX_DevInfo* device, int channel, int output, int sequence);
    // Takes out of the ledger what granted says no to, and says how to stop it.
    tagWithdrawal Withdraw(const Granted& granted);

private:
    struct tagPlay
    {
        std::string deviceId;
        int channel = 0;
        int16_t key = 0;
    };
    struct tagDownload
    {
        std::string deviceId;
        int channel = 0;
    };
    struct tagTalk
    {
        int channel = 0;
        int32_t kind = 0;
        int32_t maker = 0;
    };
    struct tagWallSend
    {
        int server = 0;
        std::vector<int> screens;
        std::string text;
    };

    void NoteWallSend(const tagLogicMsg& request);

    std::mutex m_lock;
    std::map<int32_t, tagPlay> m_plays;                         // by pane
    std::map<std::pair<int16_t, int16_t>, tagDownload> m_downloads; // by key and slot
    std::map<std::string, tagTalk> m_talks;                     // by device
    std::vector<tagWallSend> m_wallSends;                       // in the order sent
    std::vector<tagVmsPlay> m_vmsPlays;
};
