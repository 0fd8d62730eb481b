#include "platform/win/ModalLoops.h"

#include "platform/win/CString.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Process.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/LayerTimer.h"
#include "platform/win/detail/ModalScope.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kavo::win {
namespace {

struct tagOpenLoop
{
    std::uint64_t id;
    std::function<void()> close;
};

struct tagWaitingMessage
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Interface thread only, as the loops themselves.
std::vector<tagOpenLoop> g_open;
std::vector<tagWaitingMessage> g_waiting;
std::uint64_t g_lastId = 0;

// Innermost first. Each close only asks its loop to end; the loops unwind
// once this returns to the innermost of them.
void CloseOpenLoops()
{
    std::vector<std::uint64_t> ids;
    for (auto loop = g_open.rbegin(); loop != g_open.rend(); ++loop)
        if (loop->close)
            ids.push_back(loop->id);
    for (const std::uint64_t id : ids) {
        const auto loop = std::find_if(g_open.begin(), g_open.end(), [id](const tagOpenLoop& l) { return l.id == id; });
        if (loop == g_open.end())
            continue;
        const std::function<void()> close = loop->close;
        close();
    }
    if (ids.empty())
        return;
    CString line;
    line.Format(L"%u boxes nobody answered were closed: a message waited for them past its bound",
                static_cast<unsigned>(ids.size()));
    OutputDebugStringW(line);
}

void PostWaitingMessages()
{
    for (const tagWaitingMessage& waiting : std::exchange(g_waiting, {})) {
        detail::KillLayerTimer(waiting.hWnd, waiting.message);
        PostMessageW(waiting.hWnd, waiting.message, waiting.wParam, waiting.lParam);
    }
}

} // namespace

int ModalLoopsOpen()
{
    return static_cast<int>(g_open.size());
}

void PostAfterModalLoops(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT boundMs)
{
    if (g_open.empty()) {
        PostMessageW(hWnd, message, wParam, lParam);
        return;
    }
    const bool waits = std::any_of(g_waiting.begin(), g_waiting.end(), [&](const tagWaitingMessage& waiting) {
        return waiting.hWnd == hWnd && waiting.message == message;
    });
    if (waits)
        return;
    g_waiting.push_back({hWnd, message, wParam, lParam});
    // A layer timer: it goes with the window, and the window's own OnTimer never sees it.
    detail::SetLayerTimer(hWnd, message, boundMs, &CloseOpenLoops);
}

} // namespace kavo::win

namespace kavo::win::detail {

CModalScope::CModalScope(std::function<void()> close) : m_id(0)
{
    // A loop on another thread has no window handler beneath it.
    if (!IsInterfaceThread())
        return;
    m_id = ++g_lastId;
    g_open.push_back({m_id, std::move(close)});
}

CModalScope::~CModalScope()
{
    if (m_id == 0)
        return;
    g_open.erase(std::remove_if(g_open.begin(), g_open.end(), [this](const tagOpenLoop& l) { return l.id == m_id; }),
                 g_open.end());
    if (g_open.empty())
        PostWaitingMessages();
}

} // namespace kavo::win::detail
