#pragma once

// The device tree panel created from its template under a plain parent, on
// the device-tree test context: a live view, alarm centre and map window that
// answer from tables, a program folder and a colours file of the test's own,
// message boxes answered and recorded, and the layer clock frozen.

#include "core/context/SkinColors.h"
#include "core/events/RoutingMessages.h"
#include "core/language/ResultNotice.h"
#include "organisation/tests/FakeLiveView.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/win/Clock.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class CLiveWnd : public CWnd, public CFakeLiveView, public IPaneTextTarget
{
public:
    std::vector<std::pair<int, CString>> paneTexts;
    void ShowTextInWnd(int paneHandle, LPCTSTR text) override { paneTexts.emplace_back(paneHandle, text); }
};

class CAlarmWnd : public CWnd, public IAlarmDlgTreeTarget
{
public:
    std::vector<std::pair<int, std::vector<BYTE>>> removed;
    void RemoveAlarmTvEntry(int serverId, const BYTE (&mask)[32]) override
    {
        removed.emplace_back(serverId, std::vector<BYTE>(mask, mask + 32));
    }
};

class CMapWnd : public CWnd, public IPictureDlgTreeTarget
{
public:
    bool onMap = true;
    bool FindMapCamera(const char*, int) override { return onMap; }
    void LocateCamera(const char*, int) override {}
};

// HQ holds a three-channel recorder, an IPC camera and a two-channel
// recorder, and two servers (one with an id that is not a number).
inline void PanelWorld(CTreeWorldBuilder& b)
{
    IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
    b.Device(hq, "D1", "Gate", 3, 11);
    IFLDevice* camera = b.Device(hq, "C1", "Lobby cam", 1, 21, "IPC");
    SetText(camera->manufacturer, "zl");
    b.Device(hq, "D2", "Gate house", 2, 31);
    b.Server(hq, "12", "VMS", 2);
    b.Server(hq, "S-1", "Edge", 1);
}

// Colours of the test's colours file, as the panel should apply them.
inline constexpr COLORREF kTreeBack = RGB(10, 20, 30);
inline constexpr COLORREF kTreeText = RGB(200, 210, 220);
inline constexpr COLORREF kInputBack = RGB(40, 50, 60);
inline constexpr COLORREF kInputText = RGB(70, 80, 90);
inline constexpr COLORREF kInputListBack = RGB(1, 2, 3);

class DeviceTreePanel : public TreeContextFixture
{
protected:
    void SetUp() override
    {
        TreeContextFixture::SetUp();
        InitCommonControls();
        m_folder = std::filesystem::temp_directory_path() / ("kavo_treepanel_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "BackColorConfig.ini") << "[MainWindow]\n"
                                                           "DeviceTreeCtrlBK=10,20,30\n"
                                                           "DeviceTreeCtrlTextColor=200,210,220\n"
                                                           "InputBoxBK=40,50,60\n"
                                                           "InputBoxTextColor=70,80,90\n"
                                                           "InputBoxListBK=1,2,3\n";
        SetSkinColorsFolder(CString(m_folder.wstring().c_str()));
        m_context->m_programFolder = CString((m_folder.wstring() + L"/").c_str());
        m_context->SetWindow(SLOT_MANAGE, &m_live);
        m_context->SetWindow(SLOT_ALARM, &m_alarm);
        m_context->SetWindow(SLOT_PICTURE, &m_map);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, CRect(0, 0, 300, 700),
                                      nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CDeviceTreeDlg::IDD, &m_parent));
        Build(PanelWorld);
        m_panel.SendMessage(WM_KAVO_ORG_RELOADED);
        m_panel.RebuildSearchIndex();
    }

    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        SetSkinColorsFolder(CString());
        TreeContextFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    HTREEITEM Channel(const char* id, int number)
    {
        return m_panel.Tree().FindDeviceSubItem(number, Directory().FindDevice(id), FL_NODE_CHANNEL);
    }

    HTREEITEM DeviceItem(const char* id) { return m_panel.Tree().FindItemById(FL_NODE_DEVICE, id); }

    int Image(HTREEITEM item)
    {
        int image = -1;
        int selected = -1;
        m_panel.Tree().GetItemImage(item, image, selected);
        return image;
    }

    // The texts and types of the message boxes shown so far.
    std::vector<std::pair<CString, UINT>> Boxes() const
    {
        std::vector<std::pair<CString, UINT>> boxes;
        for (const kavo::CMessageBoxRequest& box : m_boxes.MessageBoxes()) {
            EXPECT_EQ(box.caption, CString(L"System Prompt"));
            boxes.emplace_back(box.text, box.type);
        }
        return boxes;
    }

    kavo::CFrozenClock m_clock;
    kavo::CRecordingResponder m_boxes;
    kavo::CScopedUiResponder m_hook{m_boxes};
    std::filesystem::path m_folder;
    CWnd m_parent;
    CDeviceTreeDlg m_panel;
    CLiveWnd m_live;
    CAlarmWnd m_alarm;
    CMapWnd m_map;
};
