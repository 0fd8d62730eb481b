/*
 * Answers the task bar query through a single replaceable finder function.
 */
#include "platform/win/AppBar.h"

#include <utility>

namespace {

kavo::TaskBarFinder& Finder()
{
    static kavo::TaskBarFinder finder;
    return finder;
}

} // namespace

UINT_PTR SHAppBarMessage(DWORD dwMessage, APPBARDATA* pData)
{
    if (dwMessage != ABM_GETTASKBARPOS || !pData)
        return 0;
    RECT where{};
    UINT edge = ABE_BOTTOM;
    // Without a finder the defaults stand: nonzero is returned with the bottom edge and an empty
    // rectangle.
    if (Finder() && !Finder()(&where, &edge))
        return 0;
    pData->rc = where;
    pData->uEdge = edge;
    return 1;
}

namespace kavo {

TaskBarFinder InstallTaskBarFinder(TaskBarFinder finder)
{
    return std::exchange(Finder(), std::move(finder));
}

} // namespace kavo
