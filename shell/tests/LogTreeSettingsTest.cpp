/*
 * Fills the log window's device tree from a small made-up organisation and checks the settings the
 * filling was given and the items that came out. The directory has to be loaded before the popup
 * fills its tree, and the popup needs a real parent window.
 */
#include "shell/LogTreeDlg.h"

#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tests/TreeFillSeen.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

// The tree settings the log window's device popup hands the tree filling:
// the log tree's mode and content (16), any stream.

namespace {

TEST(LogTreeSettings, TreeSettingsOfTheLogTree)
{
    CTreeFakeDorvan module;
    module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder b(root);
        IFLXmlNode* hq = b.Department(nullptr, 1, "HQ");
        b.Device(hq, "D1", "Rec", 2, 11);
        b.Server(hq, "S1", "VMS", 1);
    };
    CTestContext context = CTestContextBuilder().Directory().Module(&module).Build();
    GetOrgDirectory(context.get())->Reload();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"log", WS_POPUP, CRect(0, 0, 400, 400), nullptr, 0));
    CLogTreeDlg popup(CLogTreeDlg::tagCallbacks{});
    ASSERT_TRUE(popup.CreateHidden(&parent));
    // The tree can be filled by a direct call or by the message that the organisation was
    // reloaded, and both must hand over the same settings.
    for (const bool byMessage : {false, true}) {
        // Spoils the shared fill settings first, so values left from the previous pass cannot
        // satisfy the checks.
        ScrambleTreeFill();
        if (byMessage)
            popup.SendMessage(WM_KAVO_ORG_RELOADED);
        else
            popup.FillTree();
        const TreeFillSettings& s = GetTreeFillSettings();
        EXPECT_EQ(s.tree, &popup.Tree()) << byMessage;
        EXPECT_EQ(s.mode, 16) << byMessage;
        EXPECT_EQ(s.content, 16) << byMessage;
        EXPECT_EQ(s.streamMask, 256) << byMessage;
        EXPECT_EQ(s.family, -1) << byMessage;
        EXPECT_EQ(s.alarmOnly, -1) << byMessage;
    }
    // Content 16: the device without its channels, the server listed.
    EXPECT_TRUE(popup.Tree().FindItemById(FL_NODE_DEVICE, "D1"));
    EXPECT_FALSE(popup.Tree().ItemHasChildren(popup.Tree().FindItemById(FL_NODE_DEVICE, "D1")));
    EXPECT_TRUE(popup.Tree().FindItemById(FL_NODE_SERVER, "S1"));
    // The popup goes before the parent it was created on.
    popup.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
