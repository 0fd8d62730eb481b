/*
 * Builds the context on the fake module, then the popup parent, then the panel inside it, and
 * takes them down in reverse order. A test drives the panel directly or by timer message, then
 * reads the fake's request log or the lamps' state and place.
 */
#pragma once

// The lamp panel under a popup parent, on a fake service that records and
// answers its state requests; reports built by offset as event 421 carries
// them.

#include "organisation/state/DevStateShowDlg.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CLampFakeDorvan : public CTreeFakeDorvan
{
public:
    std::vector<std::string> requests;
    bool accept = true;
    bool RequestDeviceState(const char* deviceId) override
    {
        // A null id, the request for every device, is logged as "all"; a refused request is logged
        // too.
        requests.push_back(deviceId ? deviceId : "all");
        return accept;
    }
};

// The values index the section labels and lamp rows and follow the order of the switches: {0, 1,
// 0, 0, 1} shows MOTION and EXTERNAL.
enum Section : int
{
    RECORDING = 0,
    MOTION = 1,
    COVER = 2,
    LOSS = 3,
    EXTERNAL = 4
};

class DevStateShowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        m_context = CTestContextBuilder().Module(&m_module).Build();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0);
        ASSERT_TRUE(m_panel.Create(IDD_DEV_STATE_SHOW, &m_parent));
        // A child window counts as visible only while its parent is, so the visibility checks need
        // both shown.
        m_parent.ShowWindow(SW_SHOW);
        m_panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
        DorvanUseWorld(nullptr);
    }

    static std::vector<unsigned char> Report(const char* name)
    {
        std::vector<unsigned char> block(812, 0);
        std::strcpy(reinterpret_cast<char*>(block.data()), name);
        return block;
    }
    // The four bytes must fit in the block, so 808 is the last usable offset; channel 5's
    // recording state goes at 160 + 4 * 4 = 176.
    static void SetState(std::vector<unsigned char>& block, int offset, int32_t state)
    {
        std::memcpy(&block[offset], &state, 4);
    }
    // Channels count from 1: channel 16 is element 15.
    CxSkinButton& Lamp(int section, int channel) { return m_panel.Skin().channelLamps[section][channel - 1]; }
    CRect Place(CWnd& window)
    {
        CRect rect;
        window.GetWindowRect(&rect);
        m_panel.ScreenToClient(&rect);
        return rect;
    }
    // Sent rather than posted, so the poll has run by the time this returns.
    void Tick() { m_panel.SendMessage(WM_TIMER, CDevStateShowDlg::kPollTimer, 0); }

    CLampFakeDorvan m_module;
    CTestContext m_context;
    CWnd m_parent;
    CDevStateShowDlg m_panel;
};
