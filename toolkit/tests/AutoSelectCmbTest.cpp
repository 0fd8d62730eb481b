// The combo that selects the entry holding the typed text earliest.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "toolkit/AutoSelectCmb.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoSelectCmb, EarliestPositionWins)
{
    const std::vector<CString> items = {L"Camera 12", L"12 Gate", L"Hall"};
    // "12" stands at position 7 in "Camera 12" and at 0 in "12 Gate", so the later entry wins.
    EXPECT_EQ(CAutoSelectCmb::BestMatch(items, L"12"), 1);
    // An empty text is found at position 0 of the first entry already.
    EXPECT_EQ(CAutoSelectCmb::BestMatch(items, L""), 0);
    EXPECT_EQ(CAutoSelectCmb::BestMatch(items, L"zzz"), -1);
    EXPECT_EQ(CAutoSelectCmb::BestMatch(items, L"hall"), -1);  // case counts
    // Both entries hold "1" at position 1; the lower index wins the tie.
    EXPECT_EQ(CAutoSelectCmb::BestMatch({L"a1", L"b1"}, L"1"), 0);
}

TEST(AutoSelectCmb, TypingSelectsAndKeepsTheTypedText)
{
    skintest::CHostWnd host;
    CAutoSelectCmb combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(5, 5, 150, 200), &host, 7));
    combo.AddString(L"Camera 12");
    combo.AddString(L"12 Gate");
    HWND field = kavo::test::FindChildById(combo, IDC_COMBO_EDIT);
    ASSERT_TRUE(field);
    kavo::test::TypeText(field, L"12");
    kavo::test::PumpEvents();
    EXPECT_EQ(combo.GetCurSel(), 1);
    // The field must not be completed to "12 Gate", although that entry is now selected.
    EXPECT_STREQ(kavo::test::Text(field).GetString(), L"12");
    combo.ShowDropDown(FALSE);
}

// Text that no entry holds leaves the selection as it was; text an entry
// holds selects it and stays as typed.
TEST(AutoSelectCmb, TypingTextNoEntryHoldsLeavesTheSelection)
{
    skintest::CHostWnd host;
    CAutoSelectCmb combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(5, 5, 150, 200), &host, 7));
    combo.AddString(L"Camera 12");
    combo.AddString(L"12 Gate");
    // Starts from entry 1, so that an untouched selection differs both from none (-1) and from a
    // fall back to the first entry (0).
    combo.SetCurSel(1);
    const HWND field = kavo::test::FindChildById(combo, IDC_COMBO_EDIT);
    ASSERT_TRUE(field);
    kavo::test::TypeText(field, L"zz");
    kavo::test::PumpEvents();
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Selects the whole field so that "Cam" replaces "zz"; typed behind it, the text would be
    // "zzCam", which no entry holds.
    combo.SetEditSel(0, -1);
    kavo::test::TypeText(field, L"Cam");
    kavo::test::PumpEvents();
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_STREQ(kavo::test::Text(field).GetString(), L"Cam");
    combo.ShowDropDown(FALSE);
}

}  // namespace
