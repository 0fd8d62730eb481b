// Pings the interface thread of a running program from outside: every period
// a _NET_WM_PING goes to one of its top-level windows, which the program's
// window layer answers from its event loop, so an answer is late exactly as
// long as that loop is held. Writes one line per ping (milliseconds since the
// start at which it was sent, and its answer time, -1 when unanswered) and
// prints a summary: answers, mean and worst answer time, the share over
// 100 ms and the longest gap between two answers.
//
//   XPing <window id> <period ms> <seconds> <timeline file>

#include "bench/XcbDisplay.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: XPing <window id> <period ms> <seconds> <timeline file>\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int period = std::max(1, std::atoi(argv[2]));
    const int seconds = std::max(1, std::atoi(argv[3]));
    std::FILE* timeline = std::fopen(argv[4], "w");
    if (timeline == nullptr) {
        std::perror(argv[4]);
        return 2;
    }
    const XcbDisplay display = ConnectDisplay();
    if (display.connection == nullptr) {
        std::fprintf(stderr, "XPing: no X display\n");
        return 2;
    }
    xcb_connection_t* connection = display.connection;
    const xcb_window_t root = display.root;
    // The answers go to the root window, for the clients that watch its
    // structure (Qt versions differ in which mask they name).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    std::vector<Clock::time_point> sent;
    std::vector<double> answer;
    std::vector<Clock::time_point> answeredAt;
    Clock::time_point next = start;
    const int fd = xcb_get_file_descriptor(connection);
    while (Clock::now() < end) {
        const Clock::time_point now = Clock::now();
        if (now >= next) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = protocols;
            message.data.data32[0] = ping;
            message.data.data32[1] = static_cast<uint32_t>(sent.size());
            message.data.data32[2] = window;
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
            xcb_flush(connection);
            sent.push_back(now);
            answer.push_back(-1);
            next += std::chrono::milliseconds(period);
        }
        pollfd waiting{fd, POLLIN, 0};
        const int wait = static_cast<int>(std::max<double>(0, Ms(next - Clock::now())));
        poll(&waiting, 1, wait);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const uint32_t number = reply->data.data32[1];
                if (reply->type == protocols && reply->data.data32[0] == ping && number < sent.size() &&
                    answer[number] < 0) {
                    const Clock::time_point at = Clock::now();
                    answer[number] = Ms(at - sent[number]);
                    answeredAt.push_back(at);
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    size_t answered = 0;
    size_t late = 0;
    double sum = 0;
    double worst = 0;
    for (size_t n = 0; n < sent.size(); ++n) {
        std::fprintf(timeline, "%.1f %.2f\n", Ms(sent[n] - start), answer[n]);
        if (answer[n] < 0)
            continue;
        ++answered;
        sum += answer[n];
        worst = std::max(worst, answer[n]);
        late += answer[n] > 100 ? 1 : 0;
    }
    double gap = 0;
    for (size_t n = 1; n < answeredAt.size(); ++n)
        gap = std::max(gap, Ms(answeredAt[n] - answeredAt[n - 1]));
    std::fclose(timeline);
    std::printf("pings %zu, answered %zu, mean %.1f ms, worst %.1f ms, over 100 ms %.2f %%, longest gap between "
                "answers %.1f ms\n",
                sent.size(), answered, answered ? sum / static_cast<double>(answered) : 0.0, worst,
                answered ? 100.0 * static_cast<double>(late) / static_cast<double>(answered) : 0.0, gap);
    xcb_disconnect(connection);
    return answered == sent.size() ? 0 : 1;
}
