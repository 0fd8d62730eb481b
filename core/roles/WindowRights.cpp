/*
 * Decides whether a user may open a guarded window. UserMayOpen takes the rights from the
 * application object and hands them to MayOpenWindow, which looks up the window's row.
 */
#include "core/roles/WindowRights.h"

#include "platform/win/WinApp.h"

#include <algorithm>

namespace {

constexpr bool RowsInWindowOrder()
{
    for (int row = 0; row < GUARDED_WINDOW_COUNT; ++row)
        if (kWindowRights[row].window != row)
            return false;
    return true;
}
static_assert(RowsInWindowOrder(), "a window's row is found by its number");

} // namespace

bool MayOpenWindow(GuardedWindow window, bool allRights, const std::function<bool(int)>& granted)
{
    if (window < 0 || window >= GUARDED_WINDOW_COUNT)
        return false;
    if (allRights)
        return true;
    // The rights editor's row holds four -1 entries, so granted is not called and the answer is
    // false.
    const std::array<int, 4>& bytes = kWindowRights[window].bytes;
    return granted && std::any_of(bytes.begin(), bytes.end(), [&](int byte) { return byte >= 0 && granted(byte); });
}

bool UserMayOpen(GuardedWindow window)
{
    const auto* app = dynamic_cast<const IUserRightsApp*>(AfxGetApp());
    if (!app)
        return false;
    return MayOpenWindow(window, app->HasAllRights(), [app](int byte) { return app->HasUserRight(byte); });
}
