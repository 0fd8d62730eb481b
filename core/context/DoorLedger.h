#pragma once

#include "core/context/SourceUse.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/tolbex/Tolbex.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What the request door let through that goes on until it is stopped, as far
// as the modules took it. Where a module can be asked what runs (its play
// table, a channel's record state, a device's talk, what a wall screen shows)
// the door asks it when the user's grants change, and this only says where to
// look: the channels the station was asked to record and the wall screens
// sent content. Where it cannot be asked (a pane's playback, a download, a
// play handed to a VMS) this keeps what the module's answer accepted, never
// what was only asked; a tour a VMS took is kept with the VMS's number of it,
// which the VMS is asked for when it is withdrawn. Safe from any thread.
class CDoorLedger
{
public:
    using Granted = std::function<bool(const tagSourceRef& source, SourceUse use)>;
    // Whether the module says the device talks now.
    using Talking = std::function<bool(const std::string& deviceId)>;

    // A channel the VMS plays on a wall output for the user: the server, the
    // address its login is kept under, the login that started the play and
    // what the start named; the stops tried and refused since a grant went
    // (kept until the VMS takes one: a stop owed stays owed).
    struct tagVmsPlay
    {
        std::string serverId;
        std::string address;
        int handle = 0;
        TOLBEX_DevInfo device{};
        std::string deviceId;
        int channel = 0;
        int output = 0;
        int window = 0;
        int sequence = 0;
        int tries = 0;
    };

    // A tour a VMS server took from the client: the login it came through
    // and the address it is kept under, the file handed over, the text the
    // server read from it and its screens (from 1), the server's number of
    // the tour (0 unknown); the withdrawals tried and refused since, and
    // whether the file of its hand-over without what is withdrawn is being
    // written.
    struct tagTour
    {
        std::string serverId;
        std::string address;
        int handle = 0;
        std::string path;
        std::string text;
        std::vector<int> screens;
        int number = 0;
        int tries = 0;
        bool handingOver = false;
    };

    // A tour of his whose wall or channels the grants no longer cover: to
    // be handed over without the channels while the wall and each of its
    // screens are still his, else stopped.
    struct tagTourWithdrawal
    {
        tagTour tour;
        bool wallKept = false;
    };

    // A device's channel.
    struct tagChannel
    {
        std::string deviceId;
        int channel = 0;
        auto operator<=>(const tagChannel&) const = default;
    };

    // A wall screen: the server's id and the screen's position (0 the first).
    using Screen = std::pair<int, int>;

    // What stopping the withdrawn uses takes.
    struct tagWithdrawal
    {
        // Requests for the module: a playback's, a download's or a talk's stop.
        std::vector<tagLogicMsg> requests;
        // Events for the windows, as the module would send them: a playback
        // the door ended, refused from then on.
        std::vector<tagLogicMsg> events;
    };

    // A request the door lets through, before the module takes it (and the
    // blocks it carries), under the door's count of grant changes so far: a
    // start waits here for the module's answer.
    void NoteAsked(const tagLogicMsg& request, unsigned grantChanges);
    // Whether the request ends what his own requests started: an output
    // switched off that his request switched on (the module does not answer
    // a switch, so it is kept as it was let through).
    bool EndsOwnStart(const tagLogicMsg& request) const;
    // An event of the module, before the windows get it: when it says the
    // module took a start, the count of grant changes it was asked under.
    std::optional<unsigned> NoteAnswer(const tagLogicMsg& event);
    void NoteVmsPlay(const tagVmsPlay& play);
    // A stop through a login of that address ends the play of that sequence
    // and output whichever of its logins started it; with no device and
    // channel -1, every play on that server.
    void NoteVmsStop(int handle, const std::string& address, const TOLBEX_DevInfo* device, int channel, int output,
                     int sequence);
    // A server's new tour replaces its last one.
    void NoteTour(tagTour tour);

    // Copies of the VMS plays and tours granted says no to (the wall or a
    // channel), left in the ledger until their withdrawal is done. One
    // granted again owes nothing: its refusals so far are forgotten.
    std::vector<tagVmsPlay> UngrantedVmsPlays(const Granted& granted);
    std::vector<tagTourWithdrawal> UngrantedTours(const Granted& granted);
    // What granted says of one tour: its withdrawal, its text cut to what
    // granted covers while the wall is kept; none when granted covers it whole.
    static std::optional<tagTourWithdrawal> UngrantedTour(const tagTour& tour, const Granted& granted);
    // The play (as the start named it) or the tour is done with: stopped, or
    // no longer the VMS's to run for him.
    void ForgetVmsPlay(const tagVmsPlay& play);
    void ForgetTour(const std::string& serverId, int number);
    // A withdrawal tried and refused: the tries so far.
    int VmsPlayRefused(const tagVmsPlay& play);
    int TourRefused(const std::string& serverId, int number);
    // The tour's file without what is withdrawn is being written; its
    // withdrawal waits for it.
    void HandingOver(const std::string& serverId, int number);
    // The file is written (or not): the tour of that number, no longer
    // waiting; none when it is done with meanwhile or another took its place.
    std::optional<tagTour> FileWritten(const std::string& serverId, int number);

    // Where to ask the module: the channels the station was asked to record
    // and the wall screens sent content (not only asked what they show).
    std::vector<tagChannel> RecordedChannels() const;
    std::vector<Screen> SentScreens() const;

    // Takes out of the ledger what granted says no to, and says how to stop
    // it; a talk the module no longer runs is only forgotten. VMS plays and
    // tours are not among it (UngrantedVmsPlays, UngrantedTours).
    tagWithdrawal Withdraw(const Granted& granted, const Talking& talking);

private:
    struct tagPlay
    {
        std::string deviceId;
        int channel = 0;
        int16_t sequence = 0;
        int16_t key = 0;
        unsigned asked = 0;
    };
    struct tagDownload
    {
        std::string deviceId;
        int channel = 0;
        unsigned asked = 0;
    };
    struct tagTalk
    {
        int channel = 0;
        int32_t kind = 0;
        int32_t maker = 0;
        unsigned asked = 0;
    };
    using DownloadKey = std::pair<int16_t, int16_t>;   // key and slot
    // An output of a device's channel: its kind (1 the light, 4 an auxiliary
    // output) and the auxiliary output's number.
    struct tagOutput
    {
        std::string deviceId;
        int channel = 0;
        int64_t kind = 0;
        int64_t number = 0;
        auto operator<=>(const tagOutput&) const = default;
    };
    static tagOutput OutputOf(const tagLogicMsg& request);

    void NoteWallSend(const tagLogicMsg& request);
    void WithdrawPlays(const Granted& granted, tagWithdrawal& withdrawal);
    void WithdrawDownloads(const Granted& granted, tagWithdrawal& withdrawal);
    void WithdrawTalks(const Granted& granted, const Talking& talking, tagWithdrawal& withdrawal);

    mutable std::mutex m_lock;
    std::map<int32_t, unsigned> m_askedStreams;             // by pane: live streams
    std::map<int32_t, tagPlay> m_askedPlays;                // by pane
    std::map<int32_t, tagPlay> m_plays;
    std::map<DownloadKey, tagDownload> m_askedDownloads;
    std::map<DownloadKey, tagDownload> m_downloads;
    std::map<std::string, tagTalk> m_askedTalks;            // by device
    std::map<std::string, tagTalk> m_talks;
    std::set<tagChannel> m_recorded;
    std::set<tagOutput> m_switchedOn;
    std::map<tagChannel, unsigned> m_askedRecordings;      // station recordings
    std::set<Screen> m_screens;
    std::vector<tagVmsPlay> m_vmsPlays;
    std::map<std::string, tagTour> m_tours;                 // by server
};
