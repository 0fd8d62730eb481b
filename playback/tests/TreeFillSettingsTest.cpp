#include "core/events/RoutingMessages.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tests/TreeFillSeen.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/VideoDownloadDlg.h"
#include "playback/tests/PlaybackQueryFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>

// The tree settings the playback, download and local file windows hand the
// tree filling, for a fill (WM_USER+305) and a one-device refresh (WM_USER+313):
// a refresh stores its content and mask for the fills that follow it.

namespace playbacktest {
namespace {

TEST_F(PlaybackQueryFixture, TheFamilysWindowsFillAndRefreshTheirTreesWithTheirOwnSettings)
{
    GetOrgDirectory(m_context.get())->Reload();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1024, 720), nullptr, 0));
    CVideoDownloadDlg download;
    ASSERT_TRUE(download.Create(&host));
    CLocalFileSearchDlg local;
    ASSERT_TRUE(local.Create(&host));
    ASSERT_TRUE(dlg.Create(&host));

    struct Case
    {
        const char* what;
        CWnd* window;
        TreeFillSeen fill;
    };
    const Case cases[] = {
        {"playback", &dlg, {8, 1, 256, -1, -1}},
        {"download", &download, {8, 1, 256, -1, -1}},
        {"local file search", &local, {4, 1, 256, -1, -1}},
    };
    for (const Case& c : cases) {
        ScrambleTreeFill();
        c.window->SendMessage(WM_KAVO_ORG_RELOADED);
        EXPECT_EQ(LastTreeFill(), c.fill) << c.what << " fill";
        EXPECT_NE(GetTreeFillSettings().tree, nullptr) << c.what;
        ScrambleTreeFill();
        c.window->SendMessage(WM_KAVO_DEVICE_STATE, reinterpret_cast<WPARAM>("D1"));
        const TreeFillSeen refreshed = LastTreeFill();
        EXPECT_EQ(std::get<0>(refreshed), 8) << c.what << " refresh mode";
        EXPECT_EQ(std::get<1>(refreshed), 1) << c.what << " refresh content";
        EXPECT_EQ(std::get<2>(refreshed), 256) << c.what << " refresh mask";
    }
    dlg.DestroyWindow();
    local.DestroyWindow();
    download.DestroyWindow();
    host.DestroyWindow();
}

std::set<std::wstring> TreeTexts(CTreeCtrl& tree)
{
    std::set<std::wstring> texts;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            texts.insert(std::wstring(tree.GetItemText(item).GetString()));
            walk(tree.GetChildItem(item));
        }
    };
    walk(tree.GetRootItem());
    return texts;
}

// A camera the user may watch live but not play back: its local files are
// the client's own, so the local recordings page's tree shows it; the
// playback window's tree does not.
TEST_F(PlaybackQueryFixture, ALiveOnlyCameraIsInTheLocalPagesTreeButNotThePlaybackTree)
{
    m_world->SetUser({"admin", "admin", false, false, {{"D1"}, {"D2", true, false}}});
    LoginAsAdmin(StandIn(*m_context));
    GetOrgDirectory(m_context.get())->Reload();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1024, 720), nullptr, 0));
    CLocalFileSearchDlg local;
    ASSERT_TRUE(local.Create(&host));
    ASSERT_TRUE(dlg.Create(&host));
    local.SendMessage(WM_KAVO_ORG_RELOADED);
    dlg.SendMessage(WM_KAVO_ORG_RELOADED);
    const std::set<std::wstring> localTexts = TreeTexts(local.Tree());
    const std::set<std::wstring> playbackTexts = TreeTexts(dlg.m_Tree);
    EXPECT_EQ(localTexts.count(L"Gate DVR"), 1u);
    EXPECT_EQ(playbackTexts.count(L"Gate DVR"), 1u);
    EXPECT_EQ(localTexts.count(L"Lobby"), 1u) << "live-only camera on the local page";
    EXPECT_EQ(playbackTexts.count(L"Lobby"), 0u) << "no playback right: not in the playback tree";
    dlg.DestroyWindow();
    local.DestroyWindow();
    host.DestroyWindow();
}


} // namespace
} // namespace playbacktest
