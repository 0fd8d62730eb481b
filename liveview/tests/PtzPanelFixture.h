#pragma once

// The PTZ panel of a small live view with its skin and a "Ptz" folder of the
// test's own, a bar standing in its slot, and streams put into windows.

#include "liveview/PTZControlDlg.h"
#include "liveview/tests/LiveTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "toolkit/SkinImageCache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace livetest {

namespace fs = std::filesystem;
namespace kt = kavo::test;

// Stands for the bottom bar: records the PTZ hold messages.
class CHoldBar : public CWnd
{
public:
    std::vector<UINT> messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_BOTTOM_PTZ_NOTICE || message == WM_KAVO_PTZ_RELEASED)
            messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PtzPanelFixture : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        // The panel's skin from the default one; its "Ptz" folder in a folder of the test's own.
        const fs::path bin = std::getenv("KAVO_BIN_DIR");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "Interface");
        for (const char* ini : {"Manage_Ptz_config.ini", "Ptz_config.ini"})
            fs::copy_file(bin / "Interface" / ini, m_folder / "Interface" / ini);
        for (const auto& entry : fs::directory_iterator(bin / "bmp")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("ptz", 0) != 0 && name.rfind("PTZ", 0) != 0 && name.rfind("Ptz", 0) != 0)
                continue;
            CBitmap picture;
            if (picture.LoadFromFile(CString(entry.path().string().c_str())))
                SkinImageCache::Instance().Store(CString(name.c_str()), HBITMAP::FromValue(picture.Detach().Value()));
        }
        CPTZControlDlg::SetProgramFolder(CString(m_folder.string().c_str()));
        // The user controls the fixture's cameras: PTZ is control.
        GrantControl("N1", true);
        GrantControl("C1", true);
        CreatePanel();
        // The panel made its own bar; this one stands in its slot.
        ASSERT_TRUE(bar.CreateEx(0, nullptr, L"bar", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
        ptz = panel.GetPtzControl();
        ASSERT_NE(ptz, nullptr);
        ASSERT_EQ(m_context->GetWindow(SLOT_PTZ_CONTROL), ptz);
    }
    void TearDown() override
    {
        LiveViewFixture::TearDown();
        bar.DestroyWindow();
        SkinImageCache::Instance().Clear();
        CPTZControlDlg::SetProgramFolder(CString());
        fs::remove_all(m_folder);
    }

    // The device's control right (talk, PTZ) and each channel's, as the platform gives them.
    void GrantControl(const char* deviceId, bool control)
    {
        CFLDevice* device = GetOrgDirectory(m_context.get())->FindDevice(deviceId);
        ASSERT_NE(device, nullptr);
        device->rights.rightValue11 = control ? 1 : 0;
        std::fill(std::begin(device->rights.channelThirdRight), std::end(device->rights.channelThirdRight),
                  control ? 1 : 0);
    }

    // Recorders the user controls beside the fixture's devices, each with
    // its number of channels, in a department of their own.
    void AddControlledRecorders(const std::vector<std::pair<std::string, int>>& recorders)
    {
        const auto fill = module.fill;
        module.fill = [fill, recorders](IFLXmlNode* root) {
            fill(root);
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 9;
            root->AddDepartment(0, department);
            for (const auto& [id, count] : recorders)
                AddDevice(factory, department, id.c_str(), "NVR", id.c_str(),
                          std::vector<const char*>(static_cast<size_t>(count), "Channel"));
        };
        GetOrgDirectory(m_context.get())->Reload();
        GrantControl("N1", true);
        GrantControl("C1", true);
        for (const auto& [id, count] : recorders)
            GrantControl(id.c_str(), true);
    }

    // A stream of the device's channel plays (state 1) or is only open (0) in window index.
    void Play(int index, const char* deviceId, int channel, int state = 1)
    {
        const int pane = static_cast<int>(Pane(VIDEO_CTRL_PANEL, index));
        module.windows[pane] = {CFakeDorvan::Entry(deviceId, channel, pane, state, 1)};
    }
    std::vector<tagLogicMsg> Requests(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == code)
                found.push_back(request);
        return found;
    }
    void Press(CWnd& button) { button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4)); }
    void Release(CWnd& button) { button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4)); }
    void SetSpeed(int speed) { ptz->SendMessage(WM_SKINSLIDER_POS, 0, speed); }
    // No login in this world: the server and user parts of the name are empty.
    fs::path PresetPath(const tagChannelKey& key) const
    {
        return CPtzFiles(m_folder, CString(), CString()).FilePath(key, L".Preset");
    }

    const fs::path m_folder = fs::temp_directory_path() / ("kavo_ptzpanel_" + std::to_string(::getpid()));
    CHoldBar bar;
    CPTZControlDlg* ptz = nullptr;
};

} // namespace livetest
