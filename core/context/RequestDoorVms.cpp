#include "core/context/RequestDoor.h"

#include "core/context/WallText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/XmlParse.h"
#include "core/roles/VmsLoginTable.h"

#include <cstdio>

// The VMS client module through the door: plays on wall outputs and tours,
// and their withdrawal when the user's grants change. The VMS is asked what
// it runs where it can be (its tour); a play is what its start was answered.
// Every stop and hand-over goes through the login live for that VMS now,
// whatever login started it: the live view renews a lost login on its timer.

namespace {

const wchar_t kNotStopped[] = L"A VMS did not stop what you may no longer show on its wall; it may still show it.";

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string ServerParams(const std::string& serverId)
{
    return "ServerId=" + serverId;
}

std::string PlayParams(const CDoorLedger::tagVmsPlay& play)
{
    return "DevId=" + play.deviceId + "\nChl=" + std::to_string(play.channel) + "\nServerId=" + play.serverId +
           "\nOutput=" + std::to_string(play.output);
}

// The server's number of the tour it runs when that login sent it; 0 when
// the VMS cannot say or another login's runs.
int TourSentBy(int handle)
{
    TOLBEX_TourState state{};
    return TOLBEX_GetTourState(handle, &state) == 0 && state.sender == handle ? state.number : 0;
}

} // namespace

void CRequestDoor::NoteTourSent(const std::string& serverId, int handle, const std::string& path,
                                const std::vector<int>& screens)
{
    std::string text;
    if (!kavo::ReadXmlFileBytes(path, text))
        return;
    const IVmsLoginTable* logins = m_vmsLogins.load();
    m_ledger.NoteTour(CDoorLedger::tagTour{serverId, logins ? logins->AddressOf(handle) : std::string(), handle, path,
                                           std::move(text), screens, TourSentBy(handle), 0});
}

int CRequestDoor::VmsStartRealPlay(const char* serverId, int handle, const char* deviceId,
                                   const TOLBEX_DevInfo* device, int channel, int output, int window, int stream,
                                   int sequence)
{
    if (!device)
        return TOLBEX_E_PARAM;
    const tagSourceRef wall{SourceRefKind::Server, Text(serverId), output, false};
    const tagSourceRef shown{SourceRefKind::Device, Text(deviceId), channel, false};
    if (!Admit(wall, SourceUse::Wall, DorvanLogOp::WallPacket) || !Admit(shown, SourceUse::Wall, DorvanLogOp::WallPacket))
        return TOLBEX_E_NO_RIGHT;
    const int result = TOLBEX_StartRealPlay(handle, device, channel, output, window, stream, sequence);
    if (result >= 0) {
        const IVmsLoginTable* logins = m_vmsLogins.load();
        m_ledger.NoteVmsPlay(CDoorLedger::tagVmsPlay{wall.id, logins ? logins->AddressOf(handle) : std::string(),
                                                     handle, *device, shown.id, channel, output, window, sequence,
                                                     0});
    }
    return result;
}

int CRequestDoor::VmsStopRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int window,
                                  int sequence)
{
    const IVmsLoginTable* logins = m_vmsLogins.load();
    m_ledger.NoteVmsStop(handle, logins ? logins->AddressOf(handle) : std::string(), device, channel, output,
                         sequence);
    return TOLBEX_StopRealPlay(handle, device, channel, output, window, sequence);
}

int CRequestDoor::VmsSendTour(const char* serverId, int handle, const char* path)
{
    const std::string server = Text(serverId);
    if (!Admit(tagSourceRef{SourceRefKind::Server, server, -1, false}, SourceUse::Wall, DorvanLogOp::WallPacket))
        return TOLBEX_E_NO_RIGHT;
    const std::optional<tagTourFile> tour = ReadTourFile(Text(path));
    // A file that cannot be read, or a plan on no screen, is no tour the server would run.
    if (!tour)
        return TOLBEX_E_PARAM;
    // A screen is an output of the server's walls, counted from 0 as a direct send names it.
    for (int screen : tour->screens)
        if (!Admit(tagSourceRef{SourceRefKind::Server, server, screen - 1, false}, SourceUse::Wall, DorvanLogOp::WallPacket))
            return TOLBEX_E_NO_RIGHT;
    for (const tagSourceRef& channel : tour->channels)
        if (!Admit(channel, SourceUse::Wall, DorvanLogOp::WallPacket))
            return TOLBEX_E_NO_RIGHT;
    const int result = TOLBEX_SendTourXML(handle, path);
    if (result == 0)
        NoteTourSent(server, handle, Text(path), tour->screens);
    return result;
}

void CRequestDoor::RetryRefusedVmsWithdrawals()
{
    WithdrawUngrantedVms(true);
}

void CRequestDoor::WithdrawUngrantedVms(bool refusedOnly)
{
    IVmsLoginTable* logins = m_vmsLogins.load();
    const auto granted = [this](const tagSourceRef& source, SourceUse use) { return Granted(source, use); };
    bool givenUp = false;
    for (const CDoorLedger::tagVmsPlay& play : m_ledger.UngrantedVmsPlays(granted))
        if (!refusedOnly || play.tries > 0)
            givenUp |= StopVmsPlay(logins, play);
    for (const CDoorLedger::tagTourWithdrawal& withdrawal : m_ledger.UngrantedTours(granted))
        if (!refusedOnly || withdrawal.tour.tries > 0)
            givenUp |= WithdrawTour(logins, withdrawal);
    // Told once a round, after the logins are used: the box runs its own
    // event loop, in which the panel holding the logins may go.
    if (givenUp && m_notice)
        m_notice(kNotStopped);
}

bool CRequestDoor::StopVmsPlay(IVmsLoginTable* logins, const CDoorLedger::tagVmsPlay& play)
{
    const std::string params = PlayParams(play);
    LogRefusal(DorvanLogOp::WallPacket, params);
    const int handle = logins ? logins->HandleOf(play.address) : 0;
    const int result = handle > 0 ? TOLBEX_StopRealPlay(handle, &play.device, play.channel, play.output,
                                                        play.window, play.sequence)
                                  : TOLBEX_E_HANDLE;
    if (result >= 0) {
        m_ledger.ForgetVmsPlay(play);
        return false;
    }
    if (!VmsRefused(logins, handle, result, "VMS_StopPlay", params, m_ledger.VmsPlayRefused(play)))
        return false;
    m_ledger.ForgetVmsPlay(play);
    return true;
}

// His tour is the one the VMS runs under the number it took from him; any
// other is another login's, left as it runs. While the wall is his it runs
// on without the channels withdrawn; a wall no longer his it leaves.
bool CRequestDoor::WithdrawTour(IVmsLoginTable* logins, const CDoorLedger::tagTourWithdrawal& withdrawal)
{
    const CDoorLedger::tagTour& tour = withdrawal.tour;
    const std::string params = ServerParams(tour.serverId);
    const int handle = logins ? logins->HandleOf(tour.address) : 0;
    TOLBEX_TourState state{};
    int result = handle > 0 ? TOLBEX_GetTourState(handle, &state) : TOLBEX_E_HANDLE;
    if (result == 0 && (tour.number == 0 || state.number != tour.number)) {
        std::fprintf(stderr, "request door: server %s runs another tour than his; it is left as it runs\n",
                     tour.serverId.c_str());
        m_ledger.ForgetTour(tour.serverId, tour.number);
        return false;
    }
    const char* what = "VMS_TourState";
    bool handOverRefused = false;
    if (result == 0 && withdrawal.wallKept) {
        what = "VMS_SendTour";
        LogRefusal(DorvanLogOp::WallPacket, params);
        result = HandOverTourAgain(handle, tour);
        if (result == 0)
            return false;
        handOverRefused = result != TOLBEX_E_HANDLE && result != TOLBEX_E_CONNECT;
    }
    // The wall went, or the tour without the channels cannot go in its place
    // (the VMS refuses it, its file cannot be written): the old one stops.
    if (result == 0 || handOverRefused) {
        what = "VMS_StopTour";
        LogRefusal(DorvanLogOp::WallPacket, params);
        result = TOLBEX_StopTour(handle, tour.number);
    }
    if (result == 0) {
        m_ledger.ForgetTour(tour.serverId, tour.number);
        return false;
    }
    if (!VmsRefused(logins, handle, result, what, params, m_ledger.TourRefused(tour.serverId, tour.number)))
        return false;
    m_ledger.ForgetTour(tour.serverId, tour.number);
    return true;
}

int CRequestDoor::HandOverTourAgain(int handle, const CDoorLedger::tagTour& tour)
{
    if (!kavo::CAtomicFile::Write(tour.path, tour.text)) {
        std::fprintf(stderr, "request door: the tour for server %s could not be written to %s\n",
                     tour.serverId.c_str(), tour.path.c_str());
        return TOLBEX_E_PARAM;
    }
    const int result = TOLBEX_SendTourXML(handle, tour.path.c_str());
    if (result != 0)
        return result;
    const int number = TourSentBy(handle);
    if (number == 0) {
        // Another login's tour came between: nothing of his runs there now.
        m_ledger.ForgetTour(tour.serverId, tour.number);
        return 0;
    }
    CDoorLedger::tagTour handed = tour;
    handed.handle = handle;
    handed.number = number;
    handed.tries = 0;
    m_ledger.NoteTour(std::move(handed));
    return 0;
}

bool CRequestDoor::VmsRefused(IVmsLoginTable* logins, int handle, int result, const char* what,
                              const std::string& params, int tries)
{
    LogResult(DorvanLogOp::WallPacket, result, params);
    // A login the VMS no longer knows is renewed at the next relogin.
    if (logins && handle > 0 && (result == TOLBEX_E_HANDLE || result == TOLBEX_E_CONNECT))
        logins->MarkLoggedOut(handle);
    if (tries < kVmsTries)
        return false;
    std::fprintf(stderr, "request door: %s refused %d times (%s); given up\n", what, tries, params.c_str());
    return true;
}
