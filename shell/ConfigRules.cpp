#include "shell/ConfigRules.h"

#include "core/roles/WindowRights.h"

#include <algorithm>

namespace {

// Rights bytes of the panel's buttons that open no window of the program's
// own, as the rights editor labels them: "Imput&Output" (the configuration
// import and export) and "User" (the configuration module's pages). The log
// and local settings buttons follow their windows' rights.
constexpr int kRightImportExport = 24;
constexpr int kRightPages = 25;

} // namespace

tagConfigButtonRights ConfigButtonRights(bool allRights, int userType, const CString& user, const BYTE* rights)
{
    const bool system = user == L"system";
    auto has = [rights](int byte) { return rights && rights[byte] != 0; };
    tagConfigButtonRights r;
    if (allRights) {
        // The rights editor goes with the all-rights state, as the bottom
        // bar's item that opens it: an administrator's login or the unlock.
        r.localSetting = r.log = r.pages = r.licensedTo = true;
        r.modifyPassword = userType != 0 || !system;
        r.importExport = system;
    } else {
        r.localSetting = has(WindowRightByte(GUARDED_LOCAL_SETTINGS));
        r.log = has(WindowRightByte(GUARDED_LOG));
        r.pages = has(kRightPages);
        r.modifyPassword = !system;
        r.importExport = system && has(kRightImportExport);
    }
    return r;
}

POINT ConfigPagePosition(bool fullScreenOrMaximised, const RECT& monitor, const RECT& panel, SIZE page)
{
    if (fullScreenOrMaximised) {
        // Centred, as the windows the bar opens over the panel there: placed
        // as a 1024 x 768 window's corner, the page stood off to the upper
        // left of a large monitor. A monitor smaller than the page keeps its
        // corner, and the page's title with it.
        const LONG x = monitor.left + (monitor.right - monitor.left - page.cx) / 2;
        const LONG y = monitor.top + (monitor.bottom - monitor.top - page.cy) / 2;
        return POINT{std::max(monitor.left, x), std::max(monitor.top, y)};
    }
    return POINT{panel.left + (panel.right - panel.left - 974) / 2, panel.top + (panel.bottom - panel.top - 718) / 2};
}
