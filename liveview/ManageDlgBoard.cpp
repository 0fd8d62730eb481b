#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/PtzRules.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/dorvan/Dorvan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxWindows = 100;

} // namespace

// The window of that number becomes current; when it lies off the visible
// page, the layout grows to the smallest that shows the page from where it
// is to start up to that window.
void CManageDlg::SelectWndFromBoard(int number)
{
    const std::optional<tagBoardWndPlan> plan =
        PlanBoardWnd(number, std::max(0, GetFirstVisibleWnd()), m_nWndsInLayout);
    if (!plan)
        return;
    if (!plan->selectOnly) {
        m_nPrevWndCount = m_nWndsInLayout;
        m_nWndsInLayout = plan->layout;
        ApplyLayout(kMaxWindows, 0);
        SelectWnd(plan->startWnd);
        ApplyLayout(m_nWndsInLayout, 1);
    }
    SelectWnd(plan->select);
    if (plan->selectOnly)
        return;
    if (!m_bFullScreen)
        SizeVideoCtrl();
}

void CManageDlg::PtzFromBoard(int value1, int value2, int request)
{
    if (m_nSelectedWnd < 0 || !m_pPtzControl || !m_pPtzControl->GetSafeHwnd())
        return;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(m_nSelectedWnd);
    if (!pane || !m_pPtzControl->IsWndPlaying(pane))
        return;
    COrganizationDirectory* directory = Directory();
    IDorvan* module = Module();
    if (!directory || !module)
        return;
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(static_cast<int>(pane), entries);
    const auto live = std::find_if(entries.begin(), entries.end(), [](const tagPlayInfo& e) { return e.state == 1; });
    if (live == entries.end())
        return;
    const tagChannelKey key{std::string(live->deviceId, strnlen(live->deviceId, sizeof(live->deviceId))),
                            live->channel};
    // The keyboard moves only a camera the user controls, as the PTZ panel does.
    if (!CSourceAccess::ChannelById(*directory, key.deviceId.c_str(), key.channel, SourceUse::Control))
        return;
    CCommonData* context = CCommonData::PeekInstance();
    if (CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr; bar && bar->GetSafeHwnd())
        bar->SendMessage(WM_KAVO_BOTTOM_PTZ_NOTICE, static_cast<WPARAM>(m_pPtzControl->GetSafeHwnd().Value()), 0);
    const tagLogicMsg record = BuildBoardRequest(key, value1, value2, request, m_pPtzControl->GetPtzSpeed());
    module->PostRequest(&record);
}
