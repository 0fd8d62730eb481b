/*
 * Gives hosts and tests access to the map control through its window handle. Each function first
 * turns the handle into a CMapWidget and falls back to false, 0 or an empty result if the window
 * is something else; the rest is passed on to the widget or read from its state. CQuindoCtrl wraps
 * the same calls for a window it created itself.
 */
#include "platform/quindo/QuindoCtrl.h"

#include <utility>

#include "platform/quindo/QuindoTest.h"
#include "platform/quindo/detail/MapWidget.h"

namespace {

// Registered before main() so that dialog templates naming the class id create the control.
const bool g_registered = [] {
    RegisterQuindoClass();
    return true;
}();

} // namespace

bool QuindoInvoke(HWND hWnd, int dispId, const CQuindoArgs& args, CQuindoArg* pResult)
{
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    if (!map)
        return false;
    const std::optional<CQuindoArg> result = map->Invoke(dispId, args);
    // Written on failure too, so the caller never keeps a value from an earlier call.
    if (pResult)
        *pResult = result.value_or(CQuindoArg{});
    // False covers both a window that is no map and a call that gave no result.
    return result.has_value();
}

bool QuindoSetEventSink(HWND hWnd, QuindoEventSink sink)
{
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    if (!map)
        return false;
    // An empty sink switches the events off, as Fire then returns at once.
    map->SetEventSink(std::move(sink));
    return true;
}

bool IsQuindoCtrl(HWND hWnd)
{
    return CMapWidget::FromHandle(hWnd) != nullptr;
}

BOOL CQuindoCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, kQuindoClassId, L"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CQuindoArg CQuindoCtrl::InvokeHelper(int dispId, const CQuindoArgs& args, bool* pOk)
{
    CQuindoArg result;
    // A method may succeed with an empty result, so pOk is the way to tell that from a failure.
    const bool ok = QuindoInvoke(m_hWnd, dispId, args, &result);
    if (pOk)
        *pOk = ok;
    return result;
}

void CQuindoCtrl::SetEventSink(QuindoEventSink sink)
{
    QuindoSetEventSink(m_hWnd, std::move(sink));
}

tagQuindoIconInfo QuindoIconInfo(HWND hWnd, const std::string& id)
{
    tagQuindoIconInfo info;
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    if (!map)
        return info;
    const tagQuindoState& state = map->State();
    const int mapId = state.MapOfIcon(id);
    // 0 means that no map holds the icon; the check comes first because at() below throws for an
    // unknown map.
    if (mapId == 0)
        return info;
    for (const tagQuindoIcon& icon : state.maps.at(mapId).icons) {
        // Sub-map icons carry map numbers as ids, which may equal a device's id, so they are
        // passed over.
        if (icon.id != id || icon.family == EQuindoIcon::SubMap)
            continue;
        info.found = true;
        info.visible = state.IsVisible(icon);
        const auto& states = icon.family == EQuindoIcon::Camera ? state.cameraState : state.alarmDevState;
        const auto it = states.find(id);
        // A device with no recorded state reports 0.
        info.state = it == states.end() ? 0 : it->second;
        info.flashHandle = state.FlashHandle(id);
        if (info.flashHandle > 0) {
            const tagQuindoFlash& flash = state.flashes.at(info.flashHandle);
            info.flashKind = flash.kind;
            info.flashMode = flash.mode;
            info.flashFlag = flash.flag;
        }
        // Uses the scale of the map now shown, even if the icon belongs to another one.
        const QPoint c = map->Centre(icon);
        info.x = c.x();
        info.y = c.y();
        break;
    }
    return info;
}

tagQuindoViewInfo QuindoViewInfo(HWND hWnd)
{
    tagQuindoViewInfo info;
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    if (!map)
        return info;
    const tagQuindoState& state = map->State();
    info.located = state.selected;
    info.locateKind = state.selectedKind;
    info.showDeviceName = state.showDeviceName;
    info.fullShow = state.fullShow;
    info.fullMode = state.fullMode;
    return info;
}

void QuindoRefuseFlashing(HWND hWnd, const std::string& id, bool refuse)
{
    if (CMapWidget* map = CMapWidget::FromHandle(hWnd))
        map->RefuseFlashing(id, refuse);
}

int QuindoCurrentMap(HWND hWnd)
{
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    return map ? map->State().current : 0;
}

bool QuindoPictureShown(HWND hWnd)
{
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    return map && map->PictureShown();
}

void QuindoFireEvent(HWND hWnd, int eventId, const CQuindoArgs& args)
{
    if (CMapWidget* map = CMapWidget::FromHandle(hWnd))
        map->Fire(eventId, args);
}

std::string QuindoActOnIcon(HWND hWnd, const std::string& id, const std::string& action)
{
    CMapWidget* map = CMapWidget::FromHandle(hWnd);
    // Finds only visible icons on the current map, so the action fails where a user could not
    // reach the icon either.
    const tagQuindoIcon* icon = map ? map->IconOf(id) : nullptr;
    if (!icon)
        return {};
    // Runs the same methods as the mouse handlers, without the hit test. Only hover returns a
    // text; the other actions, and unknown ones, return an empty string.
    if (action == "click")
        map->Click(*icon);
    else if (action == "double")
        map->DoubleClick(icon);
    else if (action == "right")
        map->RightClick(*icon);
    else if (action == "hover")
        return map->Hover(*icon);
    return {};
}
