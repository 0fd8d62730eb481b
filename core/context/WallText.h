#pragma once

#include "core/context/RequestRules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A VMS-operate Tunnel text as the request door reads it: what it does to
// which screens of its server, and the channels it puts there.
struct tagWallText
{
    static constexpr int kAlarmLink = 0;
    static constexpr int kReplace = 1;
    static constexpr int kAddRound = 2;
    static constexpr int kQuery = 3;
    // Takes off the flagged screen the channels of its windows that the
    // sender's own sends put there; what another login put there stays.
    static constexpr int kWithdraw = 4;

    int sendType = 0;
    // What the sender named it by: an alarm's id, or the asker's mark of a
    // query, which the platform's answer carries back.
    std::string alarmId;
    // The positions of the screens it flags (0 the first).
    std::vector<int> screens;
    // The server and its flagged screens (See for a query, else Wall), then
    // each channel it puts on them (Wall).
    std::vector<tagSourceNeed> needs;
    // A window of it names a channel.
    bool namesChannels = false;

    // Whether it only takes content off its screens: a replace or an
    // alarm's send that puts no channel there (the alarm centre's release of
    // the windows its alarm took).
    bool EndsUse() const;
    // An alarm's send that puts channels on its screens.
    bool AlarmLinkage() const;
    // An alarm's send that puts none there: the release of its windows.
    bool AlarmRelease() const;
};

// The text of the NewMemory block a Tunnel request carries at offset 16; ""
// when there is none.
std::string TunnelBlockText(const tagLogicMsg& request);
// Null for a text that is no VMS-operate message.
std::optional<tagWallText> ReadWallText(int server, const std::string& text);
// The request sending the text to the server, in a NewMemory block it hands
// over; null when no block could be had.
std::optional<tagLogicMsg> WallTextRequest(int server, const std::string& text);
// What a tour-plan file puts on wall screens: the screens its plans run on
// (each "Task"'s "screenId", from 1) and the channels (its "linkChannel"
// entries, which count a device's channels from 1).
struct tagTourFile
{
    std::vector<int> screens;
    std::vector<tagSourceRef> channels;
};
// Null for a file that cannot be read as XML or holds a plan on no screen.
std::optional<tagTourFile> ReadTourFile(const std::string& path);
// What a screen's answer to a query says of the channels keep says no to.
// The answer marks each channel own="1" when the asker's own send put it
// there and own="0" when another's did; a channel without the mark may be
// either.
struct tagWallWithdrawal
{
    // The withdrawal of those marked as the asker's own; "" when there are none.
    std::string text;
    // Some of them are not marked: whether they are his, the answer does not say.
    bool unmarked = false;
};
tagWallWithdrawal WallTextWithdrawing(const std::string& answer, const std::function<bool(const tagSourceRef&)>& keep);
// A VMS-operate text asking what the screen at that position (0 the first)
// shows, under the asker's mark.
std::string WallQueryText(int screen, const std::string& mark);

// The channels of a tour-plan text, as ReadTourFile reads them; none
// for a text that is no XML.
std::vector<tagSourceRef> TourTextChannels(const std::string& text);
// The tour-plan text without the entries whose channel keep says no to; the
// plans and their windows stay, so a screen whose plan loses every entry
// shows nothing rather than what it showed.
std::string TourTextKeeping(const std::string& text, const std::function<bool(const tagSourceRef&)>& keep);
