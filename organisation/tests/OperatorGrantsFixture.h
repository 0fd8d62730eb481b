#pragma once

// The device tree panel on the world that ships, as the default operator
// meets it: he logs in, the panel loads his favourites and history files from
// a program folder of the test's own, and the platform changes his grants as
// the configuration module's user page does, the change reaching the client
// through the program's event routing.

#include "core/events/MsgWnd.h"
#include "organisation/favourites/XMLHistoryFile.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "res/resource.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class OperatorGrantsFixture : public testing::Test
{
protected:
    using Rows = std::vector<std::string>;

    void SetUp() override
    {
        kavo::CClock::SetNowMs(1'800'000'000'000);
        m_today = kavo::ToNarrow(CTime::GetCurrentTime().Format(L"%Y-%m-%d").GetString());
        std::filesystem::create_directories(m_folder.Path() / "History");
        std::filesystem::create_directories(m_folder.Path() / "Favorite");
        m_context = CTestContextBuilder()
                        .World(m_world)
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            return std::make_unique<CKeptVideoQueue>(GetOrgDirectory(&context),
                                                                     [&context] { return context.m_dorvan; });
                        })
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Build();
        m_context->m_programFolder = m_folder.Folder() + L"/";
        m_context->CreateMsgWnd(nullptr);
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, CRect(0, 0, 300, 700),
                                      nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CDeviceTreeDlg::IDD, &m_parent));
    }

    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }

    // His favourites ("Favorite") or history ("History") file.
    std::string FilePath(const char* kind) const
    {
        return (m_folder.Path() / kind / "127.0.0.1_operator.xml").string();
    }

    // He logs in; the login dialog loads his favourites and his history once
    // the login is answered.
    void LogIn()
    {
        SendLogin(*m_context, "operator", "operator");
        Run();
        m_panel.FavoriteDlg().LoadFavorites(L"127.0.0.1", L"operator");
        m_panel.HistoryDlg().LoadHistory(L"127.0.0.1", L"operator");
    }

    void Run()
    {
        for (int i = 0; i < 3; ++i)
            AnswerAndRoute(*m_context);
    }

    void Tab(int id) { m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // The platform changes his grant of the device, as the configuration
    // module's user page does, and the change reaches the client.
    void Grant(const std::string& deviceId, bool given)
    {
        tagSimUser user = *m_world->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) { return grant.deviceId == deviceId; });
        if (given)
            user.grants.push_back(tagSimGrant{deviceId});
        m_world->SetUser(user);
        Run();
    }

    // A tree's items, indented by level.
    static Rows TreeRows(CTreeCtrl& tree)
    {
        Rows rows;
        const auto walk = [&](auto&& self, HTREEITEM parent, int depth) -> void {
            for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
                 item = tree.GetNextSiblingItem(item)) {
                rows.push_back(std::string(depth * 2, ' ') + kavo::ToNarrow(tree.GetItemText(item).GetString()));
                self(self, item, depth + 1);
            }
        };
        walk(walk, HTREEITEM(), 0);
        return rows;
    }

    // The names in a top-level folder of his favourites or history file.
    Rows KeptIn(const char* kind, const std::string& folderName)
    {
        XMLHistoryFile file;
        EXPECT_EQ(file.LoadFile(FilePath(kind).c_str()), XMLHISTORY_OK);
        Rows names;
        if (XMLDirectory* folder = AsFolder(file.FindByName(folderName.c_str())))
            for (XMLHistoryBase* node : folder->children.Nodes())
                names.push_back(node->name);
        return names;
    }

    kavo::CFrozenClock m_clock;
    CTestFolder m_folder{"kavo_operator_grants"};
    std::string m_today;
    std::shared_ptr<CSimWorld> m_world = ShippedWorld();
    CTreeTestApp m_app;
    CTestContext m_context;
    CWnd m_parent;
    CDeviceTreeDlg m_panel;
};
