/*
 * Hands the TV walls in m_TvWalls to the windows that choose a wall, and prepares what is sent to
 * one. BuildTvWallMap makes a new copy of the walls for each request, and GetTvWallList and
 * GetVmsList deliver it together with the two server URLs. In the other direction FillSendTask
 * fills a scheme from the live windows, and SetTvWallTargets turns the chosen screens into target
 * records for its overload.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "liveview/BottomToolDlg.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "tvwall/ConfigTvWnd.h"
#include "tvwall/SendtoVMSDlg.h"

#include <cstdio>

namespace {

// The kinds for which GetVmsList fills a window; another kind is merely remembered.
constexpr int kListViewerSendDlg = 1;
constexpr int kListViewerTourConfig = 4;

} // namespace

void CManageDlg::ShowSendToVmsDlg(int origin)
{
    // Ready once the first organisation load after login has run (the bar
    // marks it).
    if (!m_pBottomBar || !m_pBottomBar->m_bReady)
        return;
    if (auto* app = dynamic_cast<ITvWallApp*>(AfxGetApp()); app && !app->IsVmsLoaded())
        app->LoadVmsSchemes();
    if (!m_pSendToVmsDlg) {
        // The dialog becomes a member only once its window exists, so after a failed creation the
        // next call tries again.
        auto dialog = std::make_unique<CSendtoVMSDlg>(this);
        if (!dialog->Create(CSendtoVMSDlg::IDD, this))
            return;
        m_pSendToVmsDlg = std::move(dialog);
    }
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->HideAllPopups();
    m_pSendToVmsDlg->ReloadModelsAndWalls(origin);
    // Registered after HideAllPopups has run, so that this call does not hide the dialog it is
    // about to show.
    if (context)
        context->AddPopup(m_pSendToVmsDlg->GetSafeHwnd());
}

TvWallMap CManageDlg::BuildTvWallMap() const
{
    TvWallMap walls;
    for (const auto& entry : m_TvWalls) {
        // Two entries with the same value1 share one record: the later texts and sizes win, and
        // the screens of both are kept.
        TvWallRecord& wall = walls[entry->value1];
        // snprintf cuts a text longer than the field and still terminates it.
        std::snprintf(wall.pic, sizeof wall.pic, "%s", entry->picture.GetString());
        std::snprintf(wall.title, sizeof wall.title, "%s", entry->title.GetString());
        wall.picWidth = entry->pictureWidth;
        wall.picHeight = entry->pictureHeight;
        for (const auto& [key, target] : entry->screens) {
            TvWallScreen& screen = wall.screens[key];
            std::snprintf(screen.sid, sizeof screen.sid, "%s", target.serverId);
            screen.index = target.screen;
            screen.width = target.value1;
            screen.height = target.value2;
            screen.x = target.posX;
            screen.y = target.posY;
            const auto name = entry->screenNames.find(key);
            if (name != entry->screenNames.end())
                screen.name = CString(kavo::ToWide(name->second.GetString()).c_str());
        }
    }
    return walls;
}

void CManageDlg::GetTvWallList(TvWallMap& walls, CStringA& serverUrl, CStringA& serverUrl2) const
{
    walls = BuildTvWallMap();
    serverUrl = m_strServerUrl;
    serverUrl2 = m_strServerUrl2;
}

void CManageDlg::GetVmsList(int kind)
{
    if (kind == kListViewerSendDlg && m_pSendToVmsDlg && m_pSendToVmsDlg->GetTvWallWnd().GetSafeHwnd())
        m_pSendToVmsDlg->GetTvWallWnd().SetTvWalls(BuildTvWallMap(), m_strServerUrl, m_strServerUrl2);
    CCommonData* context = CCommonData::PeekInstance();
    if (kind == kListViewerTourConfig && context)
        if (auto* cell = dynamic_cast<CConfigTvWnd*>(context->GetWindow(SLOT_CONFIG_TV)))
            cell->SetTvWalls(BuildTvWallMap(), m_strServerUrl, m_strServerUrl2);
    // Remembered for every kind, even when no window was there to take the walls.
    m_nTvWallListViewer = kind;
}

// The send dialog's method is the purpose of the filling: "Synchro" (2) sends
// what the windows show now; "Replace" and "Accede round" send a task
// window's whole rotation and the current window at its place in the page.
int CManageDlg::FillSendTask(CMonitorScheme& scheme, int wndKind, int* followedWnd, int method)
{
    const int result = FillTvWallOperation(scheme, wndKind, followedWnd, method, 0);
    if (result != 1)
        return result;
    // Windows without any channel leave nothing for the wall to show.
    CSchemeTask* task = scheme.GetFirstTask();
    // One channel in any slot is enough: with slots 0 to 4 empty and a channel in slot 5 the
    // result is 1. A missing task gives -1, like a task of empty windows.
    for (int i = 0; task && i < kSchemeWindowSlots; ++i)
        if (task->m_Windows[i] && task->m_Windows[i]->GetFirstChannel())
            return 1;
    return -1;
}

void CManageDlg::SetTvWallTargets(const std::vector<TvWallScreen>& screens, int wndKind, int followedWnd)
{
    std::vector<tagTvWallTarget> targets;
    for (const TvWallScreen& screen : screens) {
        tagTvWallTarget target{};
        std::snprintf(target.serverId, sizeof target.serverId, "%s", screen.sid);
        target.screen = screen.index;
        target.value1 = screen.width;
        target.value2 = screen.height;
        target.posX = screen.x;
        target.posY = screen.y;
        targets.push_back(target);
    }
    SetTvWallTargets(wndKind, followedWnd, std::move(targets));
}
