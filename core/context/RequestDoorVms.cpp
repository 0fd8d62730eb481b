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

const wchar_t kNotStopped[] =
    L"A VMS did not stop what you may no longer show on its wall; it may show it until the VMS answers again.";

// The log table's results a VMS call's failure reads as.
constexpr int kLogParamError = static_cast<int>(0x81000004u);
constexpr int kLogWriteFailed = static_cast<int>(0x81000012u);
constexpr int kLogVmsDisconnected = static_cast<int>(0x81000013u);

int LogResultOf(int result)
{
    switch (result) {
    case TOLBEX_E_HANDLE:
    case TOLBEX_E_CONNECT:
        return kLogVmsDisconnected;
    case TOLBEX_E_NO_RIGHT:
        return kDorvanResultNoRight;
    case TOLBEX_E_PARAM:
        return kLogParamError;
    default:
        return result;
    }
}

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string ServerParams(const std::string& serverId)
{
    return "SevId=" + serverId;
}

std::string PlayParams(const CDoorLedger::tagVmsPlay& play)
{
    return "DevId=" + play.deviceId + "\nChl=" + std::to_string(play.channel) + "\nSevId=" + play.serverId +
           "\nNum=" + std::to_string(play.output + 1);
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
        VmsAnswered(handle);
    }
    return result;
}

int CRequestDoor::VmsStopRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int window,
                                  int sequence)
{
    const int result = TOLBEX_StopRealPlay(handle, device, channel, output, window, sequence);
    // A stop the VMS refused leaves the play running, and a grant change
    // still finds it.
    if (result >= 0) {
        const IVmsLoginTable* logins = m_vmsLogins.load();
        m_ledger.NoteVmsStop(handle, logins ? logins->AddressOf(handle) : std::string(), device, channel, output,
                             sequence);
        VmsAnswered(handle);
    }
    return result;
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
    if (result == 0) {
        NoteTourSent(server, handle, Text(path), tour->screens);
        VmsAnswered(handle);
    }
    return result;
}

void CRequestDoor::RetryRefusedVmsWithdrawals()
{
    // A write's message lost (no window to post it to) leaves it for here.
    HandOverWrittenTours();
    WithdrawUngrantedVms(true, std::string());
}

void CRequestDoor::VmsAnswered(int handle)
{
    const IVmsLoginTable* logins = m_vmsLogins.load();
    const std::string address = logins ? logins->AddressOf(handle) : std::string();
    if (!address.empty())
        WithdrawUngrantedVms(true, address);
}

// A withdrawal stays in the ledger until the VMS takes it; the user is told
// once, when it has been refused kVmsTries times. Told after the round, once
// for all: the notice is shown when the interface thread is free again.
void CRequestDoor::WithdrawUngrantedVms(bool refusedOnly, const std::string& address)
{
    IVmsLoginTable* logins = m_vmsLogins.load();
    const auto granted = [this](const tagSourceRef& source, SourceUse use) { return Granted(source, use); };
    const auto chosen = [&](const std::string& through, int tries) {
        return (!refusedOnly || tries > 0) && (address.empty() || through == address);
    };
    bool tell = false;
    for (const CDoorLedger::tagVmsPlay& play : m_ledger.UngrantedVmsPlays(granted))
        if (chosen(play.address, play.tries))
            tell |= StopVmsPlay(logins, play);
    for (const CDoorLedger::tagTourWithdrawal& withdrawal : m_ledger.UngrantedTours(granted))
        if (!withdrawal.tour.handingOver && chosen(withdrawal.tour.address, withdrawal.tour.tries))
            tell |= WithdrawTour(logins, withdrawal);
    if (tell)
        m_notice(kNotStopped);
}

bool CRequestDoor::StopVmsPlay(IVmsLoginTable* logins, const CDoorLedger::tagVmsPlay& play)
{
    const std::string params = PlayParams(play);
    if (play.tries == 0)
        LogRefusal(DorvanLogOp::WallPacket, params);
    const int handle = logins ? logins->HandleOf(play.address) : 0;
    const int result = handle > 0 ? TOLBEX_StopRealPlay(handle, &play.device, play.channel, play.output,
                                                        play.window, play.sequence)
                                  : TOLBEX_E_HANDLE;
    if (result < 0)
        return VmsRefused(logins, handle, result, params, m_ledger.VmsPlayRefused(play));
    // A stop owed that holds at last.
    if (play.tries > 0)
        LogResult(DorvanLogOp::WallPacket, 0, params);
    m_ledger.ForgetVmsPlay(play);
    return false;
}

// His tour is the one the VMS runs under the number it took from him; any
// other is another login's, left as it runs. While the wall is his it runs
// on without the channels withdrawn, handed over once its file is on the
// disk (HandOverWrittenTours); a wall no longer his it leaves.
bool CRequestDoor::WithdrawTour(IVmsLoginTable* logins, const CDoorLedger::tagTourWithdrawal& withdrawal)
{
    const CDoorLedger::tagTour& tour = withdrawal.tour;
    if (tour.tries == 0)
        LogRefusal(DorvanLogOp::WallPacket, ServerParams(tour.serverId));
    const int handle = logins ? logins->HandleOf(tour.address) : 0;
    TOLBEX_TourState state{};
    int result = handle > 0 ? TOLBEX_GetTourState(handle, &state) : TOLBEX_E_HANDLE;
    if (result == 0 && (tour.number == 0 || state.number != tour.number)) {
        std::fprintf(stderr, "request door: server %s runs another tour than his; it is left as it runs\n",
                     tour.serverId.c_str());
        m_ledger.ForgetTour(tour.serverId, tour.number);
        return false;
    }
    if (result == 0 && withdrawal.wallKept) {
        m_ledger.HandingOver(tour.serverId, tour.number);
        m_tourFiles.Write(CTourFileWriter::tagWrite{tour.serverId, tour.number, tour.path, tour.text});
        return false;
    }
    if (result == 0)
        result = TOLBEX_StopTour(handle, tour.number);
    return TourWithdrawn(logins, handle, tour, result);
}

// A grant change while a file was written left its tour to the hand-over:
// what is handed over is cut from the grants in force now. A file cut from
// grants that changed since is written again, cut anew; a wall no longer his
// stops the tour; a tour his whole again runs on as it is.
void CRequestDoor::HandOverWrittenTours()
{
    IVmsLoginTable* logins = m_vmsLogins.load();
    const auto granted = [this](const tagSourceRef& source, SourceUse use) { return Granted(source, use); };
    std::vector<std::string> handed;
    bool tell = false;
    for (const CTourFileWriter::tagWritten& written : m_tourFiles.TakeWritten()) {
        // Done with meanwhile: another tour of his took its place.
        const std::optional<CDoorLedger::tagTour> tour =
            m_ledger.FileWritten(written.write.serverId, written.write.number);
        if (!tour)
            continue;
        const std::optional<CDoorLedger::tagTourWithdrawal> cut = CDoorLedger::UngrantedTour(*tour, granted);
        if (!cut)
            continue;
        if (!cut->wallKept) {
            tell |= WithdrawTour(logins, *cut);
            continue;
        }
        if (cut->tour.text != written.write.text) {
            m_ledger.HandingOver(tour->serverId, tour->number);
            m_tourFiles.Write(CTourFileWriter::tagWrite{tour->serverId, tour->number, tour->path, cut->tour.text});
            continue;
        }
        if (HandOverTour(logins, *tour, written))
            tell = true;
        else
            handed.push_back(tour->address);
    }
    if (tell)
        m_notice(kNotStopped);
    // What else goes through those VMSs that the grants no longer cover is
    // withdrawn now, a withdrawal refused before included.
    for (const std::string& address : handed)
        WithdrawUngrantedVms(false, address);
}

bool CRequestDoor::HandOverTour(IVmsLoginTable* logins, const CDoorLedger::tagTour& tour,
                                const CTourFileWriter::tagWritten& written)
{
    const std::string params = ServerParams(tour.serverId);
    const int handle = logins ? logins->HandleOf(tour.address) : 0;
    int result = kLogWriteFailed;
    if (written.written)
        result = handle > 0 ? TOLBEX_SendTourXML(handle, tour.path.c_str()) : TOLBEX_E_HANDLE;
    else
        LogResult(DorvanLogOp::WallPacket, kLogWriteFailed, params + "\nFile=" + tour.path + "\nText=" + written.error);
    if (result == 0) {
        if (tour.tries > 0)
            LogResult(DorvanLogOp::WallPacket, 0, params);
        const int number = TourSentBy(handle);
        // Another login's tour came between: nothing of his runs there now.
        if (number == 0) {
            m_ledger.ForgetTour(tour.serverId, tour.number);
            return false;
        }
        CDoorLedger::tagTour handed = tour;
        handed.handle = handle;
        handed.text = written.write.text;
        handed.number = number;
        handed.tries = 0;
        m_ledger.NoteTour(std::move(handed));
        return false;
    }
    // The tour without the channels cannot go in its place (the VMS refuses
    // it, its file could not be written): the old one stops.
    if (result != TOLBEX_E_HANDLE && result != TOLBEX_E_CONNECT) {
        if (written.written)
            LogResult(DorvanLogOp::WallPacket, LogResultOf(result), params);
        result = handle > 0 ? TOLBEX_StopTour(handle, tour.number) : TOLBEX_E_HANDLE;
    }
    return TourWithdrawn(logins, handle, tour, result);
}

bool CRequestDoor::TourWithdrawn(IVmsLoginTable* logins, int handle, const CDoorLedger::tagTour& tour, int result)
{
    const std::string params = ServerParams(tour.serverId);
    if (result != 0)
        return VmsRefused(logins, handle, result, params, m_ledger.TourRefused(tour.serverId, tour.number));
    if (tour.tries > 0)
        LogResult(DorvanLogOp::WallPacket, 0, params);
    m_ledger.ForgetTour(tour.serverId, tour.number);
    return false;
}

bool CRequestDoor::VmsRefused(IVmsLoginTable* logins, int handle, int result, const std::string& params, int tries)
{
    // A login the VMS no longer knows is renewed at the next relogin.
    if (logins && handle > 0 && (result == TOLBEX_E_HANDLE || result == TOLBEX_E_CONNECT))
        logins->MarkLoggedOut(handle);
    // Each refusal is logged until the user is told; then only the end.
    if (tries <= kVmsTries)
        LogResult(DorvanLogOp::WallPacket, LogResultOf(result), params);
    return tries == kVmsTries;
}
