#pragma once

// What the outside tools that watch a running program share: the connection
// to the display with its root window, and atoms by name.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

struct XcbDisplay
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

// The default display and its screen's root; a null connection when there is
// no display.
inline XcbDisplay ConnectDisplay()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int n = 0; n < screenNumber; ++n)
        xcb_screen_next(&screens);
    return {connection, screens.data->root};
}

inline xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}
