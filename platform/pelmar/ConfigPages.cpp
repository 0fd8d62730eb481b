#include "platform/pelmar/ConfigPages.h"

#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/DevicePageDlg.h"
#include "platform/pelmar/InfoPageDlg.h"
#include "platform/pelmar/UserPageDlg.h"

#include <map>
#include <memory>

namespace
{

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// The page each module shows; a page closed by hand stays here, windowless,
// until the next page or the module's close replaces it.
std::map<int, std::unique_ptr<CConfigPageDlg>>& Pages()
{
    static std::map<int, std::unique_ptr<CConfigPageDlg>> pages;
    return pages;
}

// Replaces the module's page. The old one goes first, so that what it holds
// in the module (the device page's answer listener) is let go before the new
// one takes it.
bool Present(CConfigModule& module, std::unique_ptr<CConfigPageDlg> page, const RECT* place)
{
    std::unique_ptr<CConfigPageDlg>& slot = Pages()[module.Handle()];
    slot.reset();
    if (!page->CreatePage())
        return false;
    if (place)
        page->MoveWindow(place->left, place->top, place->right - place->left, place->bottom - place->top);
    else
        page->SetWindowPos(nullptr, 0, 0, kDefaultWidth, kDefaultHeight, SWP_NOMOVE | SWP_NOZORDER);
    page->ShowWindow(SW_SHOW);
    page->SetForegroundWindow();
    slot = std::move(page);
    return true;
}

} // namespace

bool ShowConfigPage(CConfigModule& module, int x, int y, int cx, int cy, int page)
{
    static const wchar_t* const titles[] = {L"Device Config", L"User Config",   L"EMap Config",
                                            L"System Config", L"RecPlan Config", L"AlarmRecPlan Config"};
    if (page < 0 || page > 5)
        return false;
    std::unique_ptr<CConfigPageDlg> dialog;
    if (page == 0)
        dialog = std::make_unique<CDevicePageDlg>(module, std::string());
    else if (page == 1)
        dialog = std::make_unique<CUserPageDlg>(module);
    else
        dialog = std::make_unique<CInfoPageDlg>(module, titles[page]);
    const RECT place{x, y, x + (cx > 0 ? cx : kDefaultWidth), y + (cy > 0 ? cy : kDefaultHeight)};
    return Present(module, std::move(dialog), &place);
}

bool ShowRemoteDevicePage(CConfigModule& module, const std::string& deviceId)
{
    if (!module.World().FindDevice(deviceId))
        return false;
    return Present(module, std::make_unique<CDevicePageDlg>(module, deviceId), nullptr);
}

CWnd* ConfigPageWindow(const CConfigModule& module)
{
    const auto it = Pages().find(module.Handle());
    return it != Pages().end() && it->second && it->second->GetSafeHwnd() ? it->second.get() : nullptr;
}

void CloseConfigPages(CConfigModule& module)
{
    const auto it = Pages().find(module.Handle());
    if (it == Pages().end())
        return;
    if (it->second)
        it->second->CloseQuietly();
    Pages().erase(it);
}
