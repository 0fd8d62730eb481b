#include "platform/testing/WorkUnderBoxes.h"

#include "platform/win/CommonDialogs.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

using kavo::test::CWorkUnderBoxes;

// The work runs before the answer, under every kind of box, and a box the
// work opens is answered without running it again.
TEST(WorkUnderBoxes, RunsTheWorkBeforeEachAnswerAndNotUnderItsOwnBoxes)
{
    std::string order;
    CWorkUnderBoxes ui([&] {
        order += "work;";
        EXPECT_EQ(::MessageBox(HWND(), L"from the work", L"System Prompt", MB_YESNO), IDNO);
        order += "inner;";
    });
    kavo::CScopedUiResponder scope(ui);
    ui.QueueMessageBoxAnswer(IDNO);
    ui.QueueMessageBoxAnswer(IDYES);

    EXPECT_EQ(::MessageBox(HWND(), L"question", L"System Prompt", MB_YESNO), IDYES);
    EXPECT_EQ(order, "work;inner;");
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, CString(L"from the work"));
    EXPECT_EQ(ui.MessageBoxes()[1].text, CString(L"question"));

    ui.QueueMessageBoxAnswer(IDNO);
    CFileDialog dialog(TRUE);
    EXPECT_NE(dialog.DoModal(), IDOK);
    EXPECT_EQ(ui.WorkRuns(), 2);
    EXPECT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes().size(), 3u);
}
