/*
 * Calls the method dispatcher on a bare state, so argument checks, return values and reported
 * changes are tested without a window. The fixture's helper expects each call to be accepted and
 * hands back its result; what needs repainting or a new layout is left in the change record. State
 * carries over from call to call inside a test, while the change record starts empty each time.
 * Refused calls bypass the helper and go to the dispatcher directly.
 */
#include <gtest/gtest.h>

#include "platform/marlet/MarletDispatch.h"
#include "platform/marlet/tests/MarletPrint.h"

namespace {

using A = CMarletArg;

class MarletDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < kMarletMaxPanes; ++i)
            state.grid.Pane(i).handle = 500u + static_cast<uint32_t>(i);
    }

    CMarletArg Call(int id, CMarletArgs args = {})
    {
        // Without this reset, the changes of an earlier call would still be there and expectations
        // could pass on them.
        change = {};
        const std::optional<CMarletArg> r = MarletDispatch(state, client, id, args, change);
        EXPECT_TRUE(r.has_value()) << "method " << id << " refused its arguments";
        return r.value_or(CMarletArg{});
    }

    tagMarletState state;
    // Neither side divides evenly by three, which makes the rounding of the wanted size visible.
    tagMarletClient client{812, 649, 0, 0};
    tagMarletChange change;
};

TEST_F(MarletDispatchTest, HandlesAndIndexesAnswerBothWays)
{
    EXPECT_EQ(Call(kMethodGetHandle, {A::I4(7)}), A::I4(507));
    EXPECT_EQ(Call(kMethodIndexOf, {A::I4(507)}), A::I4(7));
    // Handle 0 stands for no pane, so it is never found, just like an unknown handle.
    EXPECT_EQ(Call(kMethodIndexOf, {A::I4(0)}), A::I4(-1));
    EXPECT_EQ(Call(kMethodIndexOf, {A::I4(99999)}), A::I4(-1));
    EXPECT_EQ(Call(kMethodGetHandle, {A::I4(100)}), A::I4(0));
    EXPECT_EQ(Call(kMethodGetHandle, {A::I4(-1)}), A::I4(0));
}

TEST_F(MarletDispatchTest, CountSelectionAndWantedSize)
{
    EXPECT_EQ(Call(kMethodSetCount, {A::I4(9)}), A::Bool(true));
    EXPECT_TRUE(change.layout);
    EXPECT_EQ(Call(kMethodSetCount, {A::I4(0)}), A::Bool(false));
    EXPECT_EQ(Call(kMethodSelect, {A::I4(4)}), A::Bool(true));
    EXPECT_FALSE(change.layout) << "a pane on the page only repaints";
    // The pane that loses the selection has to be repainted as well as the one that gains it.
    EXPECT_EQ(change.panes, (std::vector<int>{0, 4}));
    EXPECT_EQ(Call(kMethodGetCurrent), A::I4(4));
    Call(kMethodArrange);
    EXPECT_TRUE(change.layout);
    // Nine panes stand three by three: 812 / 3 = 270 and 649 / 3 = 216 in whole pixels, so the
    // wanted size is 3 * 270 = 810 by 3 * 216 = 648. A pane shown alone takes the full 812.
    EXPECT_EQ(Call(kMethodWantedWidth), A::I4(810));
    EXPECT_EQ(Call(kMethodWantedHeight), A::I4(648));
    Call(kMethodFullPane, {A::Bool(true)});
    EXPECT_EQ(Call(kMethodWantedWidth), A::I4(812));
}

TEST_F(MarletDispatchTest, TaskMarkAnswersModeAndIndexUntilReleased)
{
    Call(kMethodSetCount, {A::I4(4)});
    for (int i = 0; i < 4; ++i)
        Call(kMethodStateIcon, {A::I4(500 + i), A::I4(1), A::I4(6), A::I4(2)});
    EXPECT_EQ(Call(kMethodMode, {A::I4(502)}), A::I4(2));
    EXPECT_EQ(Call(kMethodTaskIndex, {A::I4(502)}), A::I4(2));
    // A known pane without a mark answers mode 0 and task index -1, while an unknown handle
    // answers mode -1.
    EXPECT_EQ(Call(kMethodMode, {A::I4(504)}), A::I4(0));
    EXPECT_EQ(Call(kMethodTaskIndex, {A::I4(504)}), A::I4(-1));
    EXPECT_EQ(Call(kMethodMode, {A::I4(1)}), A::I4(-1));
    // Exchanging panes moves the mark with the pane: the task index names the task's window.
    ASSERT_TRUE(state.grid.Exchange(2, 3));
    EXPECT_EQ(Call(kMethodIndexOf, {A::I4(502)}), A::I4(3));
    // The pane now stands at position 3, but its task index stays at 2, the position it had when
    // it was marked.
    EXPECT_EQ(Call(kMethodTaskIndex, {A::I4(502)}), A::I4(2));
    // The same call with 5 in place of 1 takes the mark off, and the mode returns to 0.
    Call(kMethodStateIcon, {A::I4(502), A::I4(5), A::I4(6), A::I4(2)});
    EXPECT_EQ(Call(kMethodMode, {A::I4(502)}), A::I4(0));
}

TEST_F(MarletDispatchTest, PaneModesTextsAndTitles)
{
    Call(kMethodRectMode, {A::I4(3), A::I2(1)});
    EXPECT_EQ(Call(kMethodIsRectMode, {A::I4(3)}), A::I2(1));
    Call(kMethodPtzMode, {A::I4(0), A::I2(1)});
    EXPECT_EQ(Call(kMethodIsPtzMode, {A::I4(0)}), A::I2(1));
    Call(kMethodPtzMode, {A::I4(0), A::I2(0)});
    EXPECT_EQ(Call(kMethodIsPtzMode, {A::I4(0)}), A::I2(0));

    Call(kMethodText, {A::I4(1), A::Bstr(L"Pause video stream")});
    EXPECT_EQ(state.grid.Pane(1).text, L"Pause video stream");
    EXPECT_EQ(change.panes, std::vector<int>{1});
    Call(kMethodSetIdle, {A::I4(1), A::Bool(false)});
    EXPECT_TRUE(state.grid.Pane(1).text.empty()) << "running again takes the pause text away";

    // The title is set by handle, unlike the text above, which is set by index; 501 is pane 1.
    Call(kMethodTitle, {A::I4(501), A::Bstr(L"Gate 1"), A::I4(1)});
    EXPECT_TRUE(state.grid.Pane(1).titleShown);
    EXPECT_EQ(Call(kMethodToolStripOffset, {A::I4(501)}), A::I4(20));
    Call(kMethodOsd, {A::I4(0x323232), A::I4(0xFFFFFF), A::I4(0), A::I4(1), A::I4(0)});
    EXPECT_EQ(Call(kMethodToolStripOffset, {A::I4(501)}), A::I4(-1)) << "title at the bottom";
    Call(kMethodOsd, {A::I4(0x323232), A::I4(0xFFFFFF), A::I4(0), A::I4(3), A::I4(0)});
    EXPECT_EQ(Call(kMethodToolStripOffset, {A::I4(501)}), A::I4(24));
    // With an empty, hidden title there is no offset to give, so the answer is -1 again.
    Call(kMethodTitle, {A::I4(501), A::Bstr(L""), A::I4(0)});
    EXPECT_EQ(Call(kMethodToolStripOffset, {A::I4(501)}), A::I4(-1));
}

TEST_F(MarletDispatchTest, SettingsAreClampedToTheirRanges)
{
    Call(kMethodPtzSpeed, {A::I2(40)});
    EXPECT_EQ(state.ptzSpeed, 8);
    Call(kMethodPtzSpeed, {A::I2(-3)});
    EXPECT_EQ(state.ptzSpeed, 1);
    // Colours keep their low 24 bits, so -1 becomes 0xFFFFFF and 0x12345678 becomes 0x345678. Size
    // 7 is cut to 2 and position -2 is raised to 0; a last argument of 5 leaves the display off.
    Call(kMethodOsd, {A::I4(-1), A::I4(0x12345678), A::I4(7), A::I4(-2), A::I4(5)});
    EXPECT_EQ(state.osd.backColour, 0xFFFFFFu);
    EXPECT_EQ(state.osd.textColour, 0x345678u);
    EXPECT_EQ(state.osd.size, 2);
    EXPECT_EQ(state.osd.position, 0);
    EXPECT_FALSE(state.osd.On());
    EXPECT_EQ(Call(kMethodBackColour, {A::I4(0x3434FF)}), A::Bool(true));
    EXPECT_EQ(state.backColour, 0x3434FFu);
    EXPECT_EQ(Call(kMethodInit, {A::Bstr(L"")}), A::I4(0));
}

TEST_F(MarletDispatchTest, UnknownMethodsAndWrongArgumentsChangeNothing)
{
    const struct
    {
        int id;
        // Too few, too many and wrongly typed arguments are all refused. Text is not converted to
        // a number, so the string "4" is no count.
        CMarletArgs args;
    } bad[] = {
        {12, {}},
        {kMethodSetCount, {}},
        {kMethodSetCount, {A::Bstr(L"4")}},
        {kMethodText, {A::I4(0), A::I4(5)}},
        {kMethodStateIcon, {A::I4(500), A::I4(1), A::I4(6)}},
        {kMethodGetCurrent, {A::I4(1)}},
    };
    for (const auto& b : bad)
    {
        tagMarletChange ch;
        EXPECT_FALSE(MarletDispatch(state, client, b.id, b.args, ch).has_value()) << "method " << b.id;
        EXPECT_FALSE(ch.layout);
        EXPECT_TRUE(ch.panes.empty());
    }
    // The count is still the initial 1, so the refused SetCount calls left no trace.
    EXPECT_EQ(state.grid.Count(), 1);
}

TEST_F(MarletDispatchTest, MethodsOnMissingPanesDoNothing)
{
    Call(kMethodMaxCount, {A::I4(16)});
    EXPECT_TRUE(change.paneSet);
    Call(kMethodText, {A::I4(20), A::Bstr(L"x")});
    Call(kMethodSetIdle, {A::I4(-5), A::Bool(true)});
    // Handle 520 belonged to pane 20, which went away when the maximum dropped to 16.
    Call(kMethodStateIcon, {A::I4(520), A::I4(1), A::I4(1), A::I4(1)});
    EXPECT_TRUE(change.panes.empty());
    EXPECT_EQ(Call(kMethodIsRectMode, {A::I4(20)}), A::I2(0));
    // With 16 panes the last valid index is 15.
    EXPECT_EQ(Call(kMethodSelect, {A::I4(16)}), A::Bool(false));
}

}  // namespace
