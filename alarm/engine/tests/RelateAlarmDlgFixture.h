#pragma once

// The linkage rule editor over the real event routing, organisation
// directory and alarm engine (without its worker: the test runs its cycles)
// on the stand-in device service, shown in an owner window as the bar shows
// it; message boxes answered by the test.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "core/context/CommonData.h"
#include "core/context/OpenQuestionBoxes.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "toolkit/ProcessListLayout.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace relateeditortest {

// A recorder with four channels and two inputs, a network camera, two CDS
// servers and one VMS server, in one department.
inline std::shared_ptr<CSimWorld> RelateWorld()
{
    auto world = AdminWorld();
    world->SetDevice({.id = "D1",
                      .name = "Yard DVR",
                      .type = "DVR",
                      .departmentId = 1,
                      .channels = {{0, "Gate 1", 101, "1"}, {1, "Gate 2", 102, "1"}, {2, "Gate 3", 103, "1"},
                                   {3, "Gate 4", 104, "1"}},
                      .alarmInputs = {{0, "Door"}, {1, "Window"}}});
    world->SetDevice({.id = "C1", .name = "Lobby IPC", .type = "IPC", .departmentId = 1,
                      .channels = {{0, "Lobby", 201, "2"}}});
    world->SetIDms({.id = "U1", .name = "Bank Unit", .departmentId = 1,
                    .channels = {{0, "ATM 1", "901"}, {1, "ATM 2", "902"}}});
    for (const char* id : {"31", "32"})
        world->SetServer({.id = id, .name = std::string("CDS ") + id, .type = "CDS", .departmentId = 1});
    return world;
}

// Remembers how many question boxes were counted open while it answered.
class CCountingResponder : public kavo::CRecordingResponder
{
public:
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        openWhileShown = g_nOpenQuestionBoxes;
        return CRecordingResponder::ShowMessageBox(request);
    }
    int openWhileShown = -1;
};

class RelateAlarmDlgFixture : public testing::Test
{
protected:
    // A derived fixture may serve the editor a wider world.
    virtual std::shared_ptr<CSimWorld> MakeWorld() { return RelateWorld(); }

    void SetUp() override
    {
        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        m_context = CTestContextBuilder()
                        .World(MakeWorld())
                        .Directory()
                        .Routing([](CCommonData& context) -> std::unique_ptr<IEventRouter> {
                            return std::make_unique<CEventRouting>(context, tagRouterParts{});
                        })
                        .Parts(SteppedAlarmEngineMaker(m_engine))
                        .Build();
        ASSERT_NE(m_engine, nullptr);
        // The output page's wall pictures go to the test's folder.
        m_context->m_programFolder = m_folder.Folder() + L"/";
        m_context->CreateMsgWnd(nullptr);
        LogInAsAdmin(*m_context);
        StoreEngineFilesIn(*m_engine, m_folder.Path());
        m_engine->PostCommand(kCmdLoadDocument, 0, 0);
        RunEngine();
        g_relationIds.Clear();
        // Owned by a window as the bar owns it, so its pages' owner is not the editor.
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"bar", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                                     nullptr, 0));
        ASSERT_TRUE(m_dlg.Create(CRelateAlarmDlg::IDD, &m_owner));
        m_dlg.SetVmsSessionSource([this] { return m_sessions; });
        m_dlg.PrepareToShow();
        m_dlg.SetWindowPos(nullptr, 0, 0, 994, 460, SWP_NOZORDER | SWP_SHOWWINDOW);
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        m_owner.DestroyWindow();
        m_context.reset();
        orgLoaded = m_wasLoaded;
        g_relationIds.Clear();
    }

    void RunEngine() { RunEngineCycles(*m_engine); }

    std::vector<tagLogicMsg> Posted(int code) { return PostedRequests(*m_context, code); }

    HTREEITEM ItemOf(int kind, const char* id, int number = -1)
    {
        CMyTreeCtrl& tree = m_dlg.Tree();
        HTREEITEM device = tree.FindItemById(kind, id);
        if (number < 0)
            return device;
        COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
        return tree.FindDeviceSubItem(number, directory->FindDevice(id), FL_NODE_CHANNEL);
    }

    // Add on a tree item, as the operator selects it and presses the button.
    void AddOn(HTREEITEM item)
    {
        ASSERT_NE(item, nullptr);
        m_dlg.Tree().SelectItem(item);
        Press(m_dlg, IDC_RELATE_ADD);
    }

    // A button of a window pressed: its BN_CLICKED through the window's message map.
    static void Press(CWnd& window, int id)
    {
        CWnd* button = window.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button->GetSafeHwnd()));
    }

    enum class CellArea { kMiddle, kCheck, kButton };

    // A left click on a cell of a report list with the pointer there: at its
    // middle, in its check box or on its button.
    static void ClickCell(CProcessListCtrl& list, int row, int column, CellArea where = CellArea::kMiddle)
    {
        CRect cell;
        // Column 0's bounds are the whole row's; its label is the cell.
        const int area = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        ASSERT_TRUE(list.GetSubItemRect(row, column, area, cell));
        CRect client;
        list.GetClientRect(&client);
        if (cell.right > client.right) {
            // Scrolled into view first, as the operator does.
            list.Scroll(CSize(cell.right - client.right, 0));
            ASSERT_TRUE(list.GetSubItemRect(row, column, area, cell));
        }
        CPoint point = cell.CenterPoint();
        if (where == CellArea::kCheck)
            point = processlist::CheckClickRect(list.m_nListKind, cell).CenterPoint();
        else if (where == CellArea::kButton)
            point = processlist::LabelClickRect(list.m_nListKind, cell).CenterPoint();
        ClickAt(list, point);
    }

    // A click on a tree item's label, with the pointer there.
    static void ClickItem(CMyTreeCtrl& tree, HTREEITEM item, bool twice = false)
    {
        ASSERT_NE(item, nullptr);
        CRect label;
        ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
        CPoint screen = label.CenterPoint();
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        const POINT at{label.CenterPoint().x, label.CenterPoint().y};
        if (twice)
            kavo::test::DoubleClick(tree.GetSafeHwnd(), at);
        else
            kavo::test::Click(tree.GetSafeHwnd(), at);
    }

    static void ClickAt(CWnd& window, CPoint point)
    {
        CPoint screen = point;
        window.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::Click(window.GetSafeHwnd(), POINT{point.x, point.y});
    }

    std::vector<int> SelectedRuleIds()
    {
        std::vector<int> ids;
        CProcessListCtrl& list = m_dlg.List();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
                ids.push_back(static_cast<int>(list.GetItemData(row)));
        return ids;
    }

    const tagAlarmRelate& OnlyRule()
    {
        EXPECT_EQ(m_dlg.Rules().size(), 1u);
        return m_dlg.Rules().begin()->second;
    }

    CTestFolder m_folder{"relate_editor"};
    CCountingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CTestContext m_context;
    CAlarmEngine* m_engine = nullptr;
    bool m_wasLoaded = false;
    std::vector<tagVmsLoginEntry> m_sessions;
    CWnd m_owner;
    CRelateAlarmDlg m_dlg;
};

} // namespace relateeditortest
