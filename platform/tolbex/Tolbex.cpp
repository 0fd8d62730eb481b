/*
 * Answers the TOLBEX_ calls from an in-process simulated world. A login matches an online server
 * there and yields a handle, which later calls turn back into a server and a user. Logins, tours
 * and plays live in one CTolbex instance under one mutex, while screens belong to the world and
 * are written with that mutex released. TOLBEX_Init starts a watch thread that reports lost logins
 * and moves tours along with the clock, and it must come before a login. Tours and single plays
 * share the same screens, so each remembers what it put there in order to take back just that.
 */
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"

#include "platform/tolbex/TolbexTour.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/win/InputLimits.h"
#include "platform/win/RegularFile.h"
#include "platform/win/SignalStack.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

// The longest the watch thread sleeps between passes, and so roughly the delay before a server
// going down is noticed; Drop and CleanUp wake it sooner.
constexpr auto kWatchPeriod = std::chrono::milliseconds(20);

// What a handle stands for. The callbacks' user pointers are kept as given and not owned, so the
// caller keeps what they point to alive.
struct tagLogin
{
    std::string serverId;
    std::string user;          // the platform user the login serves
    std::string address;
    int port = 0;
    TolbexDisconnectCallback onDisconnect = nullptr;
    void* disconnectUser = nullptr;
    TolbexMessageCallback onMessage = nullptr;
    void* messageUser = nullptr;
    // Makes the next watch pass treat the login as lost although its server is still online.
    bool dropped = false;
};

// The module: its logins and the thread that watches the world for servers
// that go down.
class CTolbex
{
public:
    // Built on first use and destroyed at program exit. A std::thread that is still joinable when
    // destroyed ends the program, so an Init needs its CleanUp before then.
    static CTolbex& Instance()
    {
        static CTolbex module;
        return module;
    }

    int Init()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // A second Init while the thread exists changes nothing and still succeeds.
        if (m_thread.joinable())
            return 0;
        // Must be cleared before the thread starts, or Watch would leave its loop at once after an
        // earlier CleanUp.
        m_stopping = false;
        m_thread = std::thread([this] { Watch(); });
        return 0;
    }

    // Forgets logins, tours and plays without calling disconnect callbacks. The handle and tour
    // counters run on, so a handle from before a CleanUp does not come to mean a later login. The
    // stop hook stays as well.
    void CleanUp()
    {
        {
            // The flag is set under the lock, so the watch thread cannot miss it between testing
            // it and going to sleep.
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
            m_logins.clear();
            m_tourTexts.clear();
            m_tours.clear();
            m_tourStates.clear();
            m_shown.clear();
            m_plays.clear();
        }
        m_wake.notify_all();
        // Joined with the lock released, because Watch has to take it again to see the flag. A
        // disconnect callback may call CleanUp on the watch thread itself, and a thread cannot
        // join itself.
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }

    // Returns a handle above zero or an error code, and puts the server's id, read as a number,
    // into value. The address must equal the world's text exactly, as no name is resolved.
    int Login(const char* address, int port, int* value)
    {
        if (!address || !value)
            return TOLBEX_E_PARAM;
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_thread.joinable() || m_stopping)
            return TOLBEX_E_NOT_INIT;
        if (!world)
            return TOLBEX_E_CONNECT;
        for (const tagSimServer& server : world->Servers()) {
            // An offline server is passed over like an unknown one, so both end in
            // TOLBEX_E_CONNECT.
            if (server.type != "VMS" || server.ipAddress != address || server.port != port || !server.online)
                continue;
            // The server is the platform's: it serves the user of the
            // client's platform session, and nobody without one.
            const std::string user = world->SessionUser();
            if (user.empty() || !world->FindUser(user))
                return TOLBEX_E_NO_RIGHT;
            // Counted up before use, so the first handle is 1 and 0 is never handed out.
            const int handle = ++m_lastHandle;
            tagLogin login;
            login.serverId = server.id;
            login.user = user;
            login.address = address;
            login.port = port;
            m_logins[handle] = login;
            *value = std::atoi(server.id.c_str());
            return handle;
        }
        return TOLBEX_E_CONNECT;
    }

    // Ends just the login. Its server's tour goes on and its plays stay on the screens, where
    // another login of that server may then stop them.
    int Logout(int handle)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_logins.erase(handle) ? 0 : TOLBEX_E_HANDLE;
    }

    // Runs apply on the stored login with the lock held and passes its result on. The lock is not
    // recursive, so apply must not call back into this class, nor keep the reference after it
    // returns.
    template <class Apply>
    int WithLogin(int handle, Apply apply)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_logins.find(handle);
        if (it == m_logins.end())
            return TOLBEX_E_HANDLE;
        return apply(it->second);
    }

    // Only marks the login and wakes the watch thread; the disconnect callback follows from there,
    // possibly after this has returned. False for an unknown handle.
    bool Drop(int handle)
    {
        const int found = WithLogin(handle, [](tagLogin& login) {
            login.dropped = true;
            return 0;
        });
        m_wake.notify_all();
        return found == 0;
    }

    // A copy in ascending handle order, which is the order of logging in.
    std::vector<int> Live()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<int> handles;
        for (const auto& [handle, login] : m_logins)
            handles.push_back(handle);
        return handles;
    }

    // A new tour replaces the server's old one under the next number; its
    // screens are put right at once and then kept in step with the clock by
    // the watch thread.
    void KeepTour(const std::string& serverId, const std::string& xml, tagTolbexTour tour, int sender)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_tourTexts[serverId] = xml;
            m_tours[serverId] = std::move(tour);
            // Numbers start at 1 and are shared by all servers: if one server takes tour 1, the
            // next tour on another becomes 2.
            m_tourStates[serverId] = TOLBEX_TourState{++m_lastTour, sender};
            // Forgetting what the old tour showed makes RunTours write each screen of the new one,
            // even where the channels happen to be the same.
            for (auto it = m_shown.begin(); it != m_shown.end();)
                it = it->first.first == serverId ? m_shown.erase(it) : std::next(it);
        }
        // Called after the block has released the lock, which RunTours takes itself.
        RunTours();
    }

    // Number 0 means that no tour runs, as real numbers start at 1.
    TOLBEX_TourState TourState(const std::string& serverId)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_tourStates.find(serverId);
        return it == m_tourStates.end() ? TOLBEX_TourState{0, 0} : it->second;
    }

    // The tour of that number stops: each screen it wrote loses what it put
    // there; channels played on it since stay.
    void StopTour(const std::string& serverId, int number)
    {
        // Filled under the lock and used after it is released, so the world is not written while
        // other calls wait.
        std::vector<std::pair<int, std::vector<tagSimScreenChannel>>> written;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            const auto state = m_tourStates.find(serverId);
            // A number from before a replacement stops nothing: once tour 4 has followed tour 3, a
            // stop of 3 leaves 4 running.
            if (state == m_tourStates.end() || state->second.number != number)
                return;
            m_tourStates.erase(state);
            m_tours.erase(serverId);
            for (auto it = m_shown.begin(); it != m_shown.end();)
                if (it->first.first == serverId) {
                    written.emplace_back(it->first.second, std::move(it->second));
                    it = m_shown.erase(it);
                } else {
                    ++it;
                }
        }
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        if (!world)
            return;
        for (const auto& [screen, put] : written) {
            std::vector<tagSimScreenChannel> shown = world->ScreenChannels(serverId, screen);
            // Compares whole entries with what the tour last wrote. If it put A and B and the
            // screen now holds A, B and C, C alone is written back.
            std::erase_if(shown, [&](const tagSimScreenChannel& channel) {
                return std::find(put.begin(), put.end(), channel) != put.end();
            });
            world->SetScreenChannels(serverId, screen, shown, false);
        }
        std::fprintf(stderr, "tolbex: server %s stops tour %d\n", serverId.c_str(), number);
    }

    // The text as it was sent, or empty when none was taken. StopTour leaves it in place, so it
    // still answers after the tour has ended; CleanUp clears it.
    std::string Tour(const std::string& serverId)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_tourTexts.find(serverId);
        return it == m_tourTexts.end() ? std::string() : it->second;
    }

    // Each screen a tour names shows the channels of its task that covers the
    // world's time of day; a screen is written only when that changes, so
    // live channels put on it in between stay until the next change.
    void RunTours()
    {
        // Runs on the watch thread as well as on the thread that sends a tour, so it works out the
        // changes under the lock and applies them after.
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        if (!world)
            return;
        const std::tm now = SimLocalTime(SimNowSeconds());
        // Seconds since local midnight: 13:30:15 gives 46800 + 1800 + 15 = 48615.
        const int second = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
        std::vector<std::tuple<std::string, int, std::vector<tagSimScreenChannel>>> changes;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (const auto& [serverId, tour] : m_tours)
                for (const tagTolbexTourTask& task : tour.tasks) {
                    std::vector<tagSimScreenChannel> channels = TolbexTourChannels(tour, task.screen, second);
                    // The first pass for a screen inserts an empty entry, and added is then true.
                    // Without testing it, a tour with nothing to show at this hour would compare
                    // equal to that entry and leave the old channels standing.
                    auto [shown, added] = m_shown.try_emplace({serverId, task.screen});
                    if (!added && shown->second == channels)
                        continue;
                    // Copied before the next line moves the channels away. The record holds what
                    // the tour last wrote, not what the screen shows now, so a live play does not
                    // look like a change.
                    shown->second = channels;
                    changes.emplace_back(serverId, task.screen, std::move(channels));
                }
        }
        for (const auto& [serverId, screen, channels] : changes) {
            world->SetScreenChannels(serverId, screen, channels, false);
            std::string shown;
            // Each name brings its own leading space, so the list follows directly after "runs" in
            // the message.
            for (const tagSimScreenChannel& channel : channels)
                shown += " " + channel.channel;
            std::fprintf(stderr, "tolbex: server %s screen %d runs%s\n", serverId.c_str(), screen,
                         shown.empty() ? " nothing" : shown.c_str());
        }
    }

    // Adds an entry even for a play that is already listed, so the same channel started twice has
    // to be stopped by entries matching both.
    void AddPlay(const std::string& serverId, const tagTolbexRealPlay& play, int starter)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_plays[serverId].push_back(tagPlay{play, starter});
    }

    // The plays of the server that the login stops: all of them, or the one
    // of that sequence, screen and channel, of those it started or whose
    // login is gone (a renewed login stops what the lost one left running);
    // another live login's play stays.
    std::vector<tagTolbexRealPlay> TakePlays(const std::string& serverId, int stopper, bool all,
                                             const tagTolbexRealPlay& named)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Creates an empty list for a server without plays, and the loop then takes nothing.
        std::vector<tagPlay>& plays = m_plays[serverId];
        std::vector<tagTolbexRealPlay> taken;
        for (auto it = plays.begin(); it != plays.end();) {
            const tagTolbexRealPlay& play = it->play;
            // Handles are not reused, so a starter missing from m_logins is gone for good. If
            // login 1 was lost and login 2 renews it, 2 may stop what 1 started, but not what a
            // live login 3 started.
            const bool his = it->starter == stopper || !m_logins.contains(it->starter);
            if (his && (all || (play.sequence == named.sequence && play.screen == named.screen &&
                                play.channel == named.channel))) {
                // Copied out before the erase, which ends the life of the entry that play refers
                // to.
                taken.push_back(play);
                it = plays.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

    // A copy in the order the plays were started. It looks up with find, so asking about an
    // unknown server adds no entry for it.
    std::vector<tagTolbexRealPlay> Plays(const std::string& serverId)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<tagTolbexRealPlay> plays;
        if (const auto it = m_plays.find(serverId); it != m_plays.end())
            for (const tagPlay& play : it->second)
                plays.push_back(play.play);
        return plays;
    }

    void SetStopHook(std::function<void()> hook)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopHook = std::move(hook);
    }

    // Copies the hook under the lock and calls it without, so the hook may itself call into this
    // module or replace itself.
    void RunStopHook()
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            hook = m_stopHook;
        }
        if (hook)
            hook();
    }

private:
    // Each pass collects the logins whose server went down (or that a test
    // dropped), forgets them, and calls their callbacks without the lock.
    void Watch()
    {
        kavo::CThreadSignalStack signalStack;
        // Held through the whole loop except while sleeping and during the callbacks and tours
        // below.
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_stopping) {
            // Waits without a condition: a spurious wake merely starts a pass early, and a missed
            // notification costs at most one period.
            m_wake.wait_for(hold, kWatchPeriod);
            if (m_stopping)
                break;
            // The world is asked while m_lock is held, here as in Login, so it must not wait for a
            // call into this module.
            std::shared_ptr<CSimWorld> world = DorvanWorld();
            std::vector<std::pair<int, tagLogin>> lost;
            for (auto it = m_logins.begin(); it != m_logins.end();) {
                // Without a world no server is found, so all logins count as lost.
                const std::optional<tagSimServer> server = world ? world->FindServer(it->second.serverId)
                                                                 : std::nullopt;
                if (it->second.dropped || !server || !server->online) {
                    // Copied before the erase, so the callback still has the address and user
                    // pointer of a login that is already forgotten.
                    lost.emplace_back(it->first, it->second);
                    it = m_logins.erase(it);
                } else {
                    ++it;
                }
            }
            // The callbacks run unlocked so that they can log in again or call other functions.
            // The lost handle is already invalid then and gives TOLBEX_E_HANDLE.
            hold.unlock();
            for (const auto& [handle, login] : lost)
                if (login.onDisconnect)
                    login.onDisconnect(login.address.c_str(), login.port, handle, login.disconnectUser);
            // Has to come before the lock is taken again, since RunTours takes the same one.
            RunTours();
            hold.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stopping = false;
    int m_lastHandle = 0;
    std::map<int, tagLogin> m_logins;
    std::map<std::string, std::string> m_tourTexts;
    std::map<std::string, tagTolbexTour> m_tours;
    int m_lastTour = 0;
    std::map<std::string, TOLBEX_TourState> m_tourStates;
    // By server id and screen number, the channels the running tour last wrote there. RunTours
    // compares against it to find changes, and StopTour to know what to remove.
    std::map<std::pair<std::string, int>, std::vector<tagSimScreenChannel>> m_shown;
    // A play and the login that started it.
    struct tagPlay
    {
        tagTolbexRealPlay play;
        // The handle of the starting login, which may no longer exist.
        int starter = 0;
    };
    std::map<std::string, std::vector<tagPlay>> m_plays;
    std::function<void()> m_stopHook;
};

} // namespace

int TOLBEX_Init()
{
    return CTolbex::Instance().Init();
}

void TOLBEX_CleanUp()
{
    CTolbex::Instance().CleanUp();
}

int TOLBEX_Login(const char* address, int port, int* value)
{
    return CTolbex::Instance().Login(address, port, value);
}

int TOLBEX_Logout(int handle)
{
    return CTolbex::Instance().Logout(handle);
}

// Replaces the earlier callback; null switches it off. It is called on the watch thread, not on
// the thread that set it.
int TOLBEX_SetDisconnectCallback(int handle, TolbexDisconnectCallback callback, void* user)
{
    return CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        login.onDisconnect = callback;
        login.disconnectUser = user;
        return 0;
    });
}

int TOLBEX_SetMessageCallback(int handle, TolbexMessageCallback callback, void* user)
{
    return CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        login.onMessage = callback;
        login.messageUser = user;
        return 0;
    });
}

namespace {

// The server and the user of a live login; TOLBEX_E_HANDLE when there is none.
int LoginOf(int handle, tagLogin* copy)
{
    // Hands out a copy so that the caller can go on without the lock; the login itself may end in
    // the meantime.
    return CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        *copy = login;
        return 0;
    });
}

// Whether the login's user may use the server's walls and watch each of the
// channels ("device:channel", from 0) on them.
bool MayShow(const CSimWorld& world, const tagLogin& login, const std::vector<std::string>& channels)
{
    // Looks the user up afresh on each call, so rights changed since the login count. With no
    // channels to check, the right to the server alone decides.
    const std::optional<tagSimUser> user = world.FindUser(login.user);
    if (!user || !SimMayUseServer(*user, login.serverId))
        return false;
    for (const std::string& channel : channels)
        if (!SimMayShowOnWall(*user, world, channel))
            return false;
    return true;
}

} // namespace

int TOLBEX_SendTourXML(int handle, const char* path)
{
    tagLogin login;
    const int result = LoginOf(handle, &login);
    const std::string& serverId = login.serverId;
    // A bad handle is reported ahead of a bad argument, as in the calls below.
    if (result != 0 || !path)
        return result != 0 ? result : TOLBEX_E_PARAM;
    std::string text;
    std::string error;
    std::optional<tagTolbexTour> tour;
    // Whichever step fails, reading or parsing, leaves its reason in error and tour empty.
    if (kavo::ReadRegularFile(path, text, kavo::kMaxXmlBytes, &error))
        tour = ParseTolbexTour(text, &error);
    if (!tour) {
        // The file holds the devices' passwords: only its path and the reason.
        std::fprintf(stderr, "tolbex: tour file %s refused: %s\n", path, error.c_str());
        return TOLBEX_E_PARAM;
    }
    // Gathers the channels of all tasks, whatever their hours, so a tour is refused as a whole
    // when sent and not halfway through the day.
    std::vector<std::string> channels;
    for (const tagTolbexTourTask& task : tour->tasks)
        for (const tagSimScreenChannel& channel : task.channels)
            channels.push_back(channel.channel);
    const std::shared_ptr<CSimWorld> world = DorvanWorld();
    if (!world || !MayShow(*world, login, channels)) {
        std::fprintf(stderr, "tolbex: server %s refused the tour %s: not the login's to show\n", serverId.c_str(),
                     path);
        return TOLBEX_E_NO_RIGHT;
    }
    // Logged before the next call moves the tour away, since the message still reads its task
    // count.
    std::fprintf(stderr, "tolbex: server %s took the tour %s (%zu plans)\n", serverId.c_str(), path,
                 tour->tasks.size());
    CTolbex::Instance().KeepTour(serverId, text, std::move(*tour), handle);
    return 0;
}

int TOLBEX_GetTourState(int handle, TOLBEX_TourState* state)
{
    tagLogin login;
    const int result = LoginOf(handle, &login);
    if (result != 0 || !state)
        return result != 0 ? result : TOLBEX_E_PARAM;
    *state = CTolbex::Instance().TourState(login.serverId);
    return 0;
}

int TOLBEX_StopTour(int handle, int number)
{
    tagLogin login;
    const int result = LoginOf(handle, &login);
    // Tour numbers start at 1, so anything lower is a wrong argument. A number that is positive
    // but no longer current still returns 0 and changes nothing.
    if (result != 0 || number <= 0)
        return result != 0 ? result : TOLBEX_E_PARAM;
    // The sender is not compared, so any login to the same server can stop the tour.
    CTolbex::Instance().StopTour(login.serverId, number);
    return 0;
}

// Plays one device channel on one screen next to what is recorded there. The unnamed parameters
// are accepted and ignored.
int TOLBEX_StartRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int, int, int sequence)
{
    tagLogin login;
    const int result = LoginOf(handle, &login);
    const std::string& serverId = login.serverId;
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    if (result != 0 || !device || !world || output < 0)
        return result != 0 ? result : TOLBEX_E_PARAM;
    // The length is bounded by the field, so an address that fills it without a terminating zero
    // is read correctly.
    const std::string address(device->address, strnlen(device->address, sizeof device->address));
    for (const tagSimDevice& simDevice : world->Devices())
        if (simDevice.ipAddress == address && simDevice.port == device->port) {
            // Device id "12" with channel 3 becomes "12:3", the form in which the world and the
            // play list name channels.
            const std::string shown = simDevice.id + ":" + std::to_string(channel);
            if (!MayShow(*world, login, {shown})) {
                std::fprintf(stderr, "tolbex: server %s refused to play %s: not the login's to show\n",
                             serverId.c_str(), shown.c_str());
                return TOLBEX_E_NO_RIGHT;
            }
            // Outputs count from 0 and screens from 1, so output 0 is screen 1.
            // TOLBEX_StopRealPlay adds the same one; if they differed, a stop would not find its
            // play.
            CTolbex::Instance().AddPlay(serverId, {sequence, output + 1, shown}, handle);
            world->SetScreenContent(serverId, output + 1, {shown}, true);
            std::fprintf(stderr, "tolbex: server %s screen %d plays %s (play %d)\n", serverId.c_str(), output + 1,
                         shown.c_str(), sequence);
            return 0;
        }
    return TOLBEX_E_PARAM;
}

int TOLBEX_StopRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int, int sequence)
{
    std::string serverId;
    const int result = CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        serverId = login.serverId;
        return 0;
    });
    // Runs after the handle was looked up and before any play is taken, and also when the handle
    // was wrong. A login that ends during the hook therefore does not fail this call.
    CTolbex::Instance().RunStopHook();
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    if (result != 0 || !world)
        return result != 0 ? result : TOLBEX_E_PARAM;
    // Needs both a null device and channel -1. A null device with another channel leaves the name
    // empty, which matches no play, because recorded names contain a colon.
    const bool all = device == nullptr && channel == -1;
    tagTolbexRealPlay named{sequence, output + 1, ""};
    if (device) {
        const std::string address(device->address, strnlen(device->address, sizeof device->address));
        for (const tagSimDevice& simDevice : world->Devices())
            if (simDevice.ipAddress == address && simDevice.port == device->port)
                named.channel = simDevice.id + ":" + std::to_string(channel);
    }
    // Taking the plays removes them from the list in one locked step, so two stops at once cannot
    // both handle the same play. Finding none is not an error.
    for (const tagTolbexRealPlay& play : CTolbex::Instance().TakePlays(serverId, handle, all, named)) {
        std::vector<tagSimScreenChannel> shown = world->ScreenChannels(serverId, play.screen);
        // Removes one entry per stopped play, so a channel standing twice on the screen stays
        // once. If a tour or another write has already removed it, the channels go back as they
        // were.
        const auto it = std::find_if(shown.begin(), shown.end(),
                                     [&](const tagSimScreenChannel& entry) { return entry.channel == play.channel; });
        if (it != shown.end())
            shown.erase(it);
        world->SetScreenChannels(serverId, play.screen, shown, false);
        std::fprintf(stderr, "tolbex: server %s screen %d stops %s (play %d)\n", serverId.c_str(), play.screen,
                     play.channel.c_str(), play.sequence);
    }
    return 0;
}

bool TolbexInjectDrop(int handle)
{
    return CTolbex::Instance().Drop(handle);
}

std::vector<int> TolbexLiveLogins()
{
    return CTolbex::Instance().Live();
}

std::vector<std::string> TolbexScreenContent(const std::string& serverId, int screen)
{
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    // Reads the world directly, so it includes tours, plays and whatever else was put on the
    // screen; empty without a world.
    return world ? world->ScreenContent(serverId, screen) : std::vector<std::string>();
}

std::vector<tagTolbexRealPlay> TolbexRealPlays(const std::string& serverId)
{
    return CTolbex::Instance().Plays(serverId);
}

void TolbexSetStopHook(std::function<void()> hook)
{
    CTolbex::Instance().SetStopHook(std::move(hook));
}

std::string TolbexLastTour(const std::string& serverId)
{
    return CTolbex::Instance().Tour(serverId);
}

void TolbexRunTours()
{
    // Brings the screens up to date on the caller's thread, so a test that moved the clock need
    // not wait for the watch thread.
    CTolbex::Instance().RunTours();
}
