/*
 * Opens the map after login if the ini file asks for it, then switches it to full view.
 */
#include "shell/KavoVideoMonitorApp.h"

#include "shell/MapStart.h"

#include "core/context/CommonData.h"
#include "core/roles/BottomToolTargets.h"
#include "liveview/BottomToolDlg.h"
#include "platform/win/Profile.h"

// The file name is appended directly, so folder must end in a separator. A missing file or key
// reads as 0, meaning no.
bool MapOpensFullAtStart(const CString& folder)
{
    return GetPrivateProfileIntW(L"EMapShow", L"InitMax", 0, folder + L"EMapInit.ini") == 1;
}

// "EMapInit.ini" may ask for the map in its full view right after login.
void CKavoVideoMonitorApp::ShowMapAtStart(const CString& folder)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !MapOpensFullAtStart(folder))
        return;
    auto* bar = dynamic_cast<CBottomToolDlg*>(context->GetWindow(SLOT_BOTTOM_TOOL));
    if (!bar || !bar->OpenElectricMap())
        return;
    // Fetched only after the bar has opened the map.
    CWnd* map = context->GetWindow(SLOT_PICTURE);
    if (auto* role = dynamic_cast<IMapWindowRole*>(map); role && map->GetSafeHwnd())
        role->OnMapFull();
}
