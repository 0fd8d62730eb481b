// The device service's log lines name video panes by their handles ("Wnd");
// the log decoder turns each into the window's label and the pane's number by
// asking the windows of the window table. Here the windows are the program's
// own, wired as the program wires them: the live-view panel on its host with
// its bottom bar, which creates the map window (with its full view's pop-up)
// and the alarm centre. A channel opened into the live view's third window
// and streams played in the other windows' panes leave their lines, which the
// program's decoder reads.

#include "shell/tests/PanelFixture.h"

#include "alarm/centre/AlarmDlg.h"
#include "core/context/SkinColors.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogDecoderContext.h"
#include "core/logs/LogEntry.h"
#include "core/logs/LogLineDecoder.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

class LogPaneEndToEnd : public PanelFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        UseTheProgramsServices(parts);
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        PanelFixture::SetUp();
        // The device service's lines reach the application's queue, as the
        // application object registers its callback.
        SetLogCallbackFunc(&CKavoVideoMonitorApp::OnDeviceLogLine, nullptr);
        theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }

    void TearDown() override
    {
        ClosePanel();
        theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
        PanelFixture::TearDown();
    }

    void LogIn()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Answer();
    }

    // The operator opens the channel from the device tree into the selected window.
    void OpenFromTreeInto(int window, int channel)
    {
        m_panel.SelectWnd(window);
        CDeviceTreeDlg* tree = m_panel.GetDeviceTree();
        ASSERT_NE(tree, nullptr);
        const HTREEITEM item =
            tree->Tree().FindDeviceSubItem(channel, GetOrgDirectory(m_context)->FindDevice("D1"), FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        tree->OpenItem(item);
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 10; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    // A stream of the device played in a pane of another window.
    void PlayIn(PaneHandle pane, int channel)
    {
        tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
        open.SetInt(VideoField::kPriority, 1);
        open.SetInt(VideoField::kWindow, static_cast<int32_t>(pane));
        open.arg2 = channel;
        open.SetInt64(VideoField::kPriority64, 1);
        open.SetDeviceId("D1");
        m_context->SendLogicCommand(&open);
        Answer();
    }

    // The line the device service logged when it opened a stream in the pane.
    std::optional<CString> OpenLineOf(PaneHandle pane)
    {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%x", pane);
        const CString wanted = CString(L"Wnd=") + CString(kavo::ToWide(hex).c_str());
        for (const CString& line : theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount())) {
            if (line.Find(L"Op=RealPlay_Start") < 0)
                continue;
            const int at = line.Find(wanted);
            if (at >= 0 && (at + wanted.GetLength() == line.GetLength() || line[at + wanted.GetLength()] == L'\n'))
                return line;
        }
        return std::nullopt;
    }

};

} // namespace

TEST_F(LogPaneEndToEnd, EachWindowNamesItsPanesInTheDecodedLogLine)
{
    LogIn();
    // The map window, reached as the live view reaches its video controls.
    auto* map = dynamic_cast<IVideoCtrlHost*>(m_context->GetWindow(SLOT_PICTURE));
    auto* centre = dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM));
    ASSERT_NE(map, nullptr) << "the bottom bar created the map window";
    ASSERT_NE(centre, nullptr) << "the bottom bar created the alarm centre";
    CVideowindowctrl1* mapPane = map->GetVideoCtrlOfKind(VIDEO_CTRL_MAP);
    CVideowindowctrl1* fullView = map->GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL);
    ASSERT_NE(mapPane, nullptr);
    ASSERT_NE(fullView, nullptr) << "the map created its full view's pop-up";

    std::vector<CLogEntry> stored;
    CLogLineDecoder decoder(ContextLogDecoderParts([&stored](const CLogEntry& entry) { stored.push_back(entry); }));

    const struct
    {
        const char* name;
        PaneHandle pane;
        const wchar_t* label;
        const wchar_t* number;
    } cases[] = {
        {"the live view's third window", m_panel.m_VideoCtrl.GetWndHandle(2), L"Main window number", L"3"},
        {"the map's video pane", mapPane->GetWndHandle(0), L"Map window number", L"1"},
        {"the alarm centre's second linkage pane", centre->m_alarmVideo.GetWndHandle(1), L"Relate window number",
         L"2"},
        {"the full map view's pop-up", fullView->GetWndHandle(0), L"Full map window number", L"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.pane, 0u);
        if (c.label == std::wstring(L"Main window number"))
            OpenFromTreeInto(2, 2);
        else
            PlayIn(c.pane, 1);
        const std::optional<CString> line = OpenLineOf(c.pane);
        ASSERT_TRUE(line) << "the device service logged the stream's start";

        stored.clear();
        EXPECT_TRUE(decoder.DecodeLogLine(kavo::ToNarrow(line->GetString()).c_str()));
        ASSERT_EQ(stored.size(), 1u);
        const CString expected = LangText(c.label) + L"\uFF1A" + c.number;
        EXPECT_GE(stored[0].event.Find(expected), 0)
            << kavo::ToNarrow(stored[0].event.GetString(), CP_UTF8);
    }
}
