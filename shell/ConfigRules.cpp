#include "shell/ConfigRules.h"

#include "core/roles/WindowRights.h"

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

POINT ConfigPagePosition(bool fullScreenOrMaximised, const RECT& screen, const RECT& panel)
{
    if (fullScreenOrMaximised)
        return POINT{screen.left + (screen.right - screen.left - 1024) / 2,
                     screen.top + (screen.bottom - screen.top - 768) / 2};
    return POINT{panel.left + (panel.right - panel.left - 974) / 2, panel.top + (panel.bottom - panel.top - 718) / 2};
}
