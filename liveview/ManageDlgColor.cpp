/*
 * Opens the colour dialog for the selected window's channel and moves it to another channel when
 * the current window changes. OnColor and UpdateColorDlgForWnd both look up the window's device
 * and channel, build the caption with ColorDlgTitle, set the target and read the colour last.
 */
#include "liveview/ManageDlg.h"

#include "liveview/ColorDlg.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"

#include <cstring>
#include <string_view>

// The colour dialog on the selected window's channel.

namespace {

// Taking the array by reference keeps its size, so a field filled to the end without a terminator
// is not read past.
template <size_t N>
CString FieldText(const char (&field)[N])
{
    return CString(kavo::ToWide(std::string_view(field, strnlen(field, N))).c_str());
}

} // namespace

// A device "Gate" with channel "Yard" gives "Gate(Yard)"; an IPC gives "Gate" alone. On false the
// title may already hold the device name, so callers must not use it.
bool CManageDlg::ColorDlgTitle(const char* deviceId, int channel, CString* title)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return false;
    *title = FieldText(device->deviceName);
    if (std::string_view(device->deviceType, strnlen(device->deviceType, sizeof device->deviceType)) == "IPC")
        return true;
    CFLChannel* found = directory->FindChannel(device, channel);
    if (!found)
        return false;
    *title += L"(" + FieldText(found->channelName) + L")";
    return true;
}

void CManageDlg::OnColor()
{
    if (m_nSelectedWnd < 0)
        return;
    char deviceId[32] = {};
    int channel = -1;
    GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    CString title;
    if (!deviceId[0] || !ColorDlgTitle(deviceId, channel, &title))
        return;
    if (!m_pColorDlg)
        m_pColorDlg = std::make_unique<CColorDlg>();
    m_pColorDlg->SetTarget(deviceId, channel);
    if (!m_pColorDlg->CreateHidden(this))
        return;
    CRect panel;
    CRect dialog;
    GetWindowRect(&panel);
    m_pColorDlg->GetWindowRect(&dialog);
    // Centres the still hidden dialog and then shows it: a panel at 100, 1000 wide, puts a dialog
    // 400 wide at 400.
    m_pColorDlg->SetWindowPos(nullptr, panel.left + (panel.Width() - dialog.Width()) / 2,
                              panel.top + (panel.Height() - dialog.Height()) / 2, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    m_pColorDlg->SetWindowText(title);
    m_pColorDlg->ReadColor();
}

void CManageDlg::UpdateColorDlgForWnd()
{
    // Must run before m_nSelectedWnd takes the new window, or the two are equal and nothing is
    // updated.
    const int current = m_VideoCtrl.GetCurWnd();
    if (current == m_nSelectedWnd || !m_pColorDlg || !m_pColorDlg->GetSafeHwnd())
        return;
    char deviceId[32] = {};
    int channel = -1;
    GetWndChannel(current, deviceId, &channel);
    CString title;
    if (!deviceId[0] || !Directory() || !Directory()->FindDevice(deviceId)) {
        if (m_pColorDlg->ServesChannel())
            m_pColorDlg->OnClose();
        return;
    }
    if (!ColorDlgTitle(deviceId, channel, &title))
        return;
    m_pColorDlg->SetWindowText(title);
    m_pColorDlg->SetTarget(deviceId, channel);
    m_pColorDlg->ReadColor();
}
