/*
 * Sends the tour configuration dialog the messages that make it fill or refresh its tree, and
 * checks the settings the tree filling received. A fake module supplies an organisation of one
 * department and one device. Each check scrambles the recorded settings first, so values left by
 * an earlier fill cannot satisfy it.
 */
#include "tvwall/ConfigTvWallDlg.h"

#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tests/TreeFillSeen.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

// The tree settings the TV-wall tour configuration hands the tree filling:
// mode 4 for its fill (WM_USER+305), mode 8 for a one-device refresh (WM_USER+313).

namespace {

TEST(TourTreeSettings, TreeSettingsOfTheTourConfiguration)
{
    CTreeFakeDorvan module;
    module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder b(root);
        b.Device(b.Department(nullptr, 1, "HQ"), "D1", "Rec", 2, 11);
    };
    CTestContext context = CTestContextBuilder().Directory().Module(&module).Build();
    CTestFolder folder{"kavo_tour_tree_settings"};
    const CString programFolder((folder.Path().string() + "/").c_str());
    context->m_programFolder = programFolder;
    const CString listPath((folder.Path() / "server_admin.kVms").string().c_str());
    CVmsSchemeStore store;
    ASSERT_TRUE(store.LoadVmsSchemes(listPath));
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scope{answers};
    // The directory is loaded before the dialog exists, so its tree has device D1 to show.
    GetOrgDirectory(context.get())->Reload();
    auto dialog = std::make_unique<CConfigTvWallDlg>(store, programFolder, listPath, [](const char*, int) { return 0; });
    ASSERT_TRUE(dialog->Create(CConfigTvWallDlg::IDD, nullptr));

    ScrambleTreeFill();
    dialog->SendMessage(WM_KAVO_ORG_RELOADED);
    EXPECT_EQ(LastTreeFill(), (TreeFillSeen{4, 1, 256, -1, -1}));
    ScrambleTreeFill();
    // The device id travels as a pointer in WPARAM. SendMessage returns only after the message is
    // handled, so the settings can be read straight away.
    dialog->SendMessage(WM_KAVO_DEVICE_STATE, reinterpret_cast<WPARAM>("D1"));
    const TreeFillSeen refreshed = LastTreeFill();
    // Only the first three settings are compared for a refresh; the other two are left open.
    EXPECT_EQ(std::get<0>(refreshed), 8);
    EXPECT_EQ(std::get<1>(refreshed), 1);
    EXPECT_EQ(std::get<2>(refreshed), 256);
    dialog->DestroyWindow();
}

} // namespace
