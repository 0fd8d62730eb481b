/*
 * Creates the alarm windows, sends them the reload message and compares the five values that last
 * reached the tree filling. Three editors share a table of cases; the record search is checked by
 * itself because its list buttons change the values later. The recorded values are shared by all
 * windows and are scrambled before each window's check, so a match can't be left over from the
 * window before.
 */
#include "alarm/engine/AlarmRelateChannelDlg.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "alarm/engine/RelateAlarmDlg.h"
#include "alarm/engine/SearchAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeFillSeen.h"
#include "platform/win/ResourceTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

// The tree settings the alarm windows hand the tree filling, when they are
// created and when the organisation is reloaded (WM_USER+305).

namespace alarmeditortest {
namespace {

// A bare popup without controls, used as the parent of the search window.
const kavo::res::DialogEntry kEditorHost = {
    1, WS_POPUP, 0, 0, 0, 700, 500, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

TEST_F(AlarmEditorsFixture, TreeSettingsOfTheAlarmWindows)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"bar", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
    CDialog host{1, nullptr};
    ASSERT_TRUE(host.CreateIndirect(&kEditorHost, nullptr));
    CConfigAlarmDlg config;
    CRelateAlarmDlg relate;
    CAlarmRelateChannelDlg channels;
    CSearchAlarmDlg search;
    struct Case
    {
        const char* what;
        CWnd* window;
        // Creation is wrapped in a function so that it runs inside the loop, after the scrambling.
        std::function<bool()> create;
        TreeFillSeen settings;
    };
    const Case cases[] = {
        {"alarm task editor", &config, [&] { return config.Create(CConfigAlarmDlg::IDD, nullptr) != FALSE; },
         {2, 8, 256, -1, -1}},
        {"alarm linkage editor", &relate, [&] { return relate.Create(CRelateAlarmDlg::IDD, &owner) != FALSE; },
         {2, 2, 256, -1, -1}},
        {"alarm linkage channels", &channels,
         [&] { return channels.Create(CAlarmRelateChannelDlg::IDD, &owner) != FALSE; }, {2, 1, 256, -1, -1}},
    };
    for (const Case& c : cases) {
        ScrambleTreeFill();
        ASSERT_TRUE(c.create()) << c.what;
        c.window->SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
        EXPECT_EQ(LastTreeFill(), c.settings) << c.what;
    }

    // The alarm record search: alarm only 0, the family from its list buttons.
    ASSERT_TRUE(search.Create(CSearchAlarmDlg::IDD, &host));
    // Scrambling after creation leaves the reload as the source of the values read next. The
    // fourth value is not compared until a list button has set it: 1 for the host list, 0 for the
    // device list.
    ScrambleTreeFill();
    search.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    const TreeFillSeen filled = LastTreeFill();
    EXPECT_EQ(std::get<0>(filled), 2);
    EXPECT_EQ(std::get<1>(filled), 2);
    EXPECT_EQ(std::get<2>(filled), 256);
    EXPECT_EQ(std::get<4>(filled), 0);
    search.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_HOST_LIST, BN_CLICKED), 0);
    EXPECT_EQ(LastTreeFill(), (TreeFillSeen{2, 2, 256, 1, 0}));
    search.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_DEVICE_LIST, BN_CLICKED), 0);
    EXPECT_EQ(LastTreeFill(), (TreeFillSeen{2, 2, 256, 0, 0}));

    // The windows go before the host and owner they were created under, as destroying a parent or
    // owner first would take them along.
    search.DestroyWindow();
    channels.DestroyWindow();
    relate.DestroyWindow();
    config.DestroyWindow();
    host.DestroyWindow();
    owner.DestroyWindow();
}

} // namespace
} // namespace alarmeditortest
