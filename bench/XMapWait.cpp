// Waits for a program's top-level window to be shown: polls the window
// manager's client list every two milliseconds for a viewable window with the
// title given and a width within the bounds given. Prints its id and the wall
// clock time it was seen at (seconds since the epoch), so a script that starts
// the tool before an action learns when the window came to within a few
// milliseconds (a poll through xdotool takes a tenth of a second).
// Exits 1 when no such window came within the seconds given.
//
//   XMapWait <title> <least width> <greatest width> <seconds>

#include "bench/XcbDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string TextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
    std::string text;
    if (reply) {
        text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return text;
}

bool Matches(xcb_connection_t* connection, xcb_window_t window, const std::string& title, int least, int greatest,
             xcb_atom_t netName, xcb_atom_t utf8)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return false;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const int width = geometry ? geometry->width : 0;
    std::free(geometry);
    if (width < least || width > greatest)
        return false;
    std::string name = TextProperty(connection, window, netName, utf8);
    if (name.empty())
        name = TextProperty(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return name == title;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: XMapWait <title> <least width> <greatest width> <seconds>\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    const std::string title = argv[1];
    const int least = std::atoi(argv[2]);
    const int greatest = std::atoi(argv[3]);
    const Clock::time_point end = start + std::chrono::seconds(std::max(1, std::atoi(argv[4])));
    const XcbDisplay display = ConnectDisplay();
    if (display.connection == nullptr) {
        std::fprintf(stderr, "XMapWait: no X display\n");
        return 2;
    }
    xcb_connection_t* connection = display.connection;
    const xcb_window_t root = display.root;
    const xcb_atom_t clientList = Atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");

    while (Clock::now() < end) {
        xcb_get_property_reply_t* list = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        if (list) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
            const int count = xcb_get_property_value_length(list) / static_cast<int>(sizeof(xcb_window_t));
            for (int n = 0; n < count; ++n) {
                if (Matches(connection, windows[n], title, least, greatest, netName, utf8)) {
                    const double seen =
                        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
                    std::printf("%u %.3f\n", windows[n], seen);
                    std::free(list);
                    xcb_disconnect(connection);
                    return 0;
                }
            }
            std::free(list);
        }
        if (xcb_connection_has_error(connection))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    xcb_disconnect(connection);
    std::fprintf(stderr, "XMapWait: no window \"%s\" %d to %d pixels wide\n", title.c_str(), least, greatest);
    return 1;
}
