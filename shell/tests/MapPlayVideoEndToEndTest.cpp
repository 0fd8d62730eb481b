// "PlayVideo" of the map tree's menu against the live-view panel while a
// task runs: the task holds windows 1 and 2 of a four-window layout, the
// operator picks the task's first window and plays a camera, then a whole
// map, from the map window. The cameras go to the windows the task leaves
// free; the task's windows keep showing the task's channels.

#include "shell/tests/PanelFixture.h"

#include "emap/PictureDlg.h"
#include "core/events/VideoRequestQueue.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/ManageDlg.h"
#include "liveview/VideoDlg.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

const char* const kMaps = R"(<Maps imgRoot="maps/" url1="http://127.0.0.1/" url2="http://127.0.0.2/">
  <Map id="1" name="Gate" title="Gate" image="gate.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="200,200" num="1" title="Gate 1" deviceclass="DVR"/>
    <Camera id="12" type="1" direction="0" deviceid="D1" pos="600,200" num="2" title="Gate 2" deviceclass="DVR"/>
    <Map id="2" name="Booth" title="Booth" image="booth.png" linkPos="800,600">
      <Camera id="13" type="1" direction="0" deviceid="D1" pos="300,300" num="3" title="Gate 3" deviceclass="DVR"/>
    </Map>
  </Map>
</Maps>)";

class MapPlayVideoEndToEnd : public PanelFixture
{
protected:
    // The program's services, a video queue the test steps, and the map the bar makes.
    tagContextParts ContextParts() override
    {
        tagContextParts parts;
        UseTheProgramsServices(parts);
        parts.peerWindows.Register(SLOT_PICTURE, CreatorOf<CPictureDlg>());
        parts.peerWindows.Register(PEER_VIDEO_POPUP, CreatorOf<CVideoDlg>());
        return parts;
    }

    void SetUp() override
    {
        PanelFixture::SetUp();
        DorvanWorld()->SetMapsXml(kMaps);
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        m_map = dynamic_cast<CPictureDlg*>(m_context->GetWindow(SLOT_PICTURE));
        ASSERT_NE(m_map, nullptr);
        ASSERT_EQ(LogInThroughTheDialog(L"admin", L"admin"), IDOK);
        // The login's events, the map description and its picture.
        for (int round = 0; round < 4; ++round)
            Answer();
    }

    void TearDown() override
    {
        theApp.m_PlanScheme.ClearTasks();
        ClosePanel();
        PanelFixture::TearDown();
    }

    // The queue's cycles, each followed by the platform's answers.
    void RunQueue()
    {
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    std::wstring Title(int index)
    {
        const tagPaneState& state =
            CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
        return state.titleShown ? state.title : std::wstring();
    }

    std::vector<std::wstring> Titles()
    {
        std::vector<std::wstring> titles;
        for (int index = 0; index < 4; ++index)
            titles.push_back(Title(index));
        return titles;
    }

    // The tree item of the maps whose text is text, depth first.
    HTREEITEM Find(HTREEITEM from, const CString& text)
    {
        CTreeCtrl& tree = m_map->GetTree();
        for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            if (HTREEITEM found = Find(tree.GetChildItem(item), text))
                return found;
        }
        return nullptr;
    }

    // A right click on the item in the map's tree, "PlayVideo" picked from its menu.
    void PlayFromTree(const CString& text)
    {
        CMapTreeCtrl& tree = m_map->GetTree();
        const HTREEITEM item = Find(tree.GetRootItem(), text);
        ASSERT_NE(item, nullptr);
        tree.EnsureVisible(item);
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, TRUE));
        CPoint at = row.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        CScopedMenuAnswer answer(ID_MAP_PLAY_VIDEO);
        RightClick(tree.GetSafeHwnd(), row.CenterPoint());
        PumpEvents();
        ASSERT_EQ(answer.Menus().size(), 1u);
    }

    CPictureDlg* m_map = nullptr;
};

TEST_F(MapPlayVideoEndToEnd, ACameraAndAMapGoToTheWindowsTheRunningTaskLeavesFree)
{
    theApp.m_PlanScheme.ClearTasks();
    CSchemeTask* task = theApp.m_PlanScheme.AddTask("Patrol", 2);
    task->SetWindowCount(2);
    task->m_Windows[0]->AddChannel(11, 0, 20, -1, 3);
    task->m_Windows[1]->AddChannel(12, 0, 20, -1, 3);
    CBottomToolDlg& bar = *m_panel.GetBottomBar();
    bar.StartTaskOrPlan(task->id, L"Patrol", 0);
    ASSERT_TRUE(bar.HasRunningTask());
    Click(m_panel.GetDlgItem(IDC_SPLIT_4)->GetSafeHwnd());
    ASSERT_EQ(m_panel.GetLayoutWndCount(), 4);
    RunQueue();
    const std::vector<std::wstring> taskTitles{L"01-Gate 1", L"02-Gate 2"};
    ASSERT_EQ(Titles(), (std::vector<std::wstring>{taskTitles[0], taskTitles[1], L"", L""}));
    ASSERT_EQ(m_panel.m_VideoCtrl.GetWndMode(m_panel.m_VideoCtrl.GetWndHandle(0)), 2) << "a window of the task";

    // The task's first window is the selected one.
    m_panel.SelectWnd(0);
    m_map->ShowMap();
    PlayFromTree(L"Gate 3");
    RunQueue();
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{taskTitles[0], taskTitles[1], L"03-Gate 3", L""}));

    m_panel.SelectWnd(0);
    PlayFromTree(L"Gate");
    RunQueue();
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{taskTitles[0], taskTitles[1], L"03-Gate 1", L"04-Gate 2"}));
    EXPECT_TRUE(bar.HasRunningTask());
}

} // namespace
