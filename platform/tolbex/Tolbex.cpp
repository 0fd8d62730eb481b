#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"

#include "platform/tolbex/TolbexTour.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/detail/SimClock.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

constexpr auto kWatchPeriod = std::chrono::milliseconds(20);

struct tagLogin
{
    std::string serverId;
    std::string address;
    int port = 0;
    TolbexDisconnectCallback onDisconnect = nullptr;
    void* disconnectUser = nullptr;
    TolbexMessageCallback onMessage = nullptr;
    void* messageUser = nullptr;
    bool dropped = false;
};

// The module: its logins and the thread that watches the world for servers
// that go down.
class CTolbex
{
public:
    static CTolbex& Instance()
    {
        static CTolbex module;
        return module;
    }

    int Init()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_thread.joinable())
            return 0;
        m_stopping = false;
        m_thread = std::thread([this] { Watch(); });
        return 0;
    }

    void CleanUp()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
            m_logins.clear();
            m_tourTexts.clear();
            m_tours.clear();
            m_shown.clear();
        }
        m_wake.notify_all();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }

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
            if (server.type != "VMS" || server.ipAddress != address || server.port != port || !server.online)
                continue;
            const int handle = ++m_lastHandle;
            tagLogin login;
            login.serverId = server.id;
            login.address = address;
            login.port = port;
            m_logins[handle] = login;
            *value = std::atoi(server.id.c_str());
            return handle;
        }
        return TOLBEX_E_CONNECT;
    }

    int Logout(int handle)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_logins.erase(handle) ? 0 : TOLBEX_E_HANDLE;
    }

    template <class Apply>
    int WithLogin(int handle, Apply apply)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_logins.find(handle);
        if (it == m_logins.end())
            return TOLBEX_E_HANDLE;
        return apply(it->second);
    }

    bool Drop(int handle)
    {
        const int found = WithLogin(handle, [](tagLogin& login) {
            login.dropped = true;
            return 0;
        });
        m_wake.notify_all();
        return found == 0;
    }

    std::vector<int> Live()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<int> handles;
        for (const auto& [handle, login] : m_logins)
            handles.push_back(handle);
        return handles;
    }

    // A new tour replaces the server's old one; its screens are put right at
    // once and then kept in step with the clock by the watch thread.
    void KeepTour(const std::string& serverId, const std::string& xml, tagTolbexTour tour)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_tourTexts[serverId] = xml;
            m_tours[serverId] = std::move(tour);
            for (auto it = m_shown.begin(); it != m_shown.end();)
                it = it->first.first == serverId ? m_shown.erase(it) : std::next(it);
        }
        RunTours();
    }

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
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        if (!world)
            return;
        const std::tm now = SimLocalTime(SimNowSeconds());
        const int second = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
        std::vector<std::tuple<std::string, int, std::vector<std::string>>> changes;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (const auto& [serverId, tour] : m_tours)
                for (const tagTolbexTourTask& task : tour.tasks) {
                    std::vector<std::string> channels = TolbexTourChannels(tour, task.screen, second);
                    auto [shown, added] = m_shown.try_emplace({serverId, task.screen});
                    if (!added && shown->second == channels)
                        continue;
                    shown->second = channels;
                    changes.emplace_back(serverId, task.screen, std::move(channels));
                }
        }
        for (const auto& [serverId, screen, channels] : changes) {
            world->SetScreenContent(serverId, screen, channels, false);
            std::string shown;
            for (const std::string& channel : channels)
                shown += " " + channel;
            std::fprintf(stderr, "tolbex: server %s screen %d runs%s\n", serverId.c_str(), screen,
                         shown.empty() ? " nothing" : shown.c_str());
        }
    }

private:
    // Each pass collects the logins whose server went down (or that a test
    // dropped), forgets them, and calls their callbacks without the lock.
    void Watch()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_stopping) {
            m_wake.wait_for(hold, kWatchPeriod);
            if (m_stopping)
                break;
            std::shared_ptr<CSimWorld> world = DorvanWorld();
            std::vector<std::pair<int, tagLogin>> lost;
            for (auto it = m_logins.begin(); it != m_logins.end();) {
                const std::optional<tagSimServer> server = world ? world->FindServer(it->second.serverId)
                                                                 : std::nullopt;
                if (it->second.dropped || !server || !server->online) {
                    lost.emplace_back(it->first, it->second);
                    it = m_logins.erase(it);
                } else {
                    ++it;
                }
            }
            hold.unlock();
            for (const auto& [handle, login] : lost)
                if (login.onDisconnect)
                    login.onDisconnect(login.address.c_str(), login.port, handle, login.disconnectUser);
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
    std::map<std::pair<std::string, int>, std::vector<std::string>> m_shown;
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

int TOLBEX_SendTourXML(int handle, const char* path)
{
    std::string serverId;
    const int result = CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        serverId = login.serverId;
        return 0;
    });
    if (result != 0 || !path)
        return result != 0 ? result : TOLBEX_E_PARAM;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string error = file ? std::string() : "cannot be read";
    std::optional<tagTolbexTour> tour;
    if (error.empty())
        tour = ParseTolbexTour(text.str(), &error);
    if (!tour) {
        // The file holds the devices' passwords: only its path and the reason.
        std::fprintf(stderr, "tolbex: tour file %s refused: %s\n", path, error.c_str());
        return TOLBEX_E_PARAM;
    }
    std::fprintf(stderr, "tolbex: server %s took the tour %s (%zu plans)\n", serverId.c_str(), path,
                 tour->tasks.size());
    CTolbex::Instance().KeepTour(serverId, text.str(), std::move(*tour));
    return 0;
}

int TOLBEX_StartRealPlay(int handle, int screen, const char* deviceId, int channel)
{
    std::string serverId;
    const int result = CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        serverId = login.serverId;
        return 0;
    });
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    if (result != 0 || !deviceId || !world)
        return result != 0 ? result : TOLBEX_E_PARAM;
    world->SetScreenContent(serverId, screen, {std::string(deviceId) + ":" + std::to_string(channel)}, false);
    return 0;
}

int TOLBEX_StopRealPlay(int handle, int screen)
{
    std::string serverId;
    const int result = CTolbex::Instance().WithLogin(handle, [&](tagLogin& login) {
        serverId = login.serverId;
        return 0;
    });
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    if (result != 0 || !world)
        return result != 0 ? result : TOLBEX_E_PARAM;
    world->SetScreenContent(serverId, screen, {}, false);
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
    return world ? world->ScreenContent(serverId, screen) : std::vector<std::string>();
}

std::string TolbexLastTour(const std::string& serverId)
{
    return CTolbex::Instance().Tour(serverId);
}

void TolbexRunTours()
{
    CTolbex::Instance().RunTours();
}
