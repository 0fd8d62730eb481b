/*
 * Drives the find dialog over the device tree panel with clicks on its buttons and text typed into
 * its combo box. The dialog works on the panel's tree and on a list assigned from the panel's
 * search index, which the test then extends with an entry of its own. A hit shows as the tree's
 * selection and a refusal as a message box, so the steps build on each other and depend on their
 * order.
 */
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tree/SearchDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/MessageQueue.h"
#include "res/resource.h"

#include <gtest/gtest.h>

namespace {

using BoxList = std::vector<std::pair<CString, UINT>>;

// The find-next dialog over the panel's search index, used by its buttons
// and ticks.
TEST_F(DeviceTreePanel, SearchDialogFindsByTheTickedKindsInTurnAndCancelHidesIt)
{
    CSearchDLg dialog;
    ASSERT_TRUE(dialog.Create(CSearchDLg::IDD, &m_parent));
    dialog.SetTree(&m_panel.Tree());
    dialog.SearchList() = m_panel.SearchIndex();
    m_parent.ShowWindow(SW_SHOW);
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(m_context->GetWindow(SLOT_SEARCH), &dialog);
    auto click = [&](int id) {
        kavo::test::Click(dialog.GetDlgItem(id)->GetSafeHwnd());
        kavo::test::PumpEvents();
    };

    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"Gate");
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), DeviceItem("D1"));
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D1", 0));

    // An entry without a tree item (its device not shown) is no hit.
    dialog.SearchList().push_back({tagSearchItem::KIND_NAME, HTREEITEM(), L"Hidden"});
    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"Hidden");
    click(IDC_SEARCH_FIND_NEXT);
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), Channel("D1", 0));
    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"gate");
    click(IDC_SEARCH_FIND_NEXT);
    dialog.SetDlgItemText(IDC_SEARCH_TEXT, L"");
    click(IDC_SEARCH_FIND_NEXT);
    click(IDC_SEARCH_BY_NAME);  // no kind left ticked
    click(IDC_SEARCH_FIND_NEXT);
    // The two clicks that found Gate left no box. The four after them, for Hidden, gate, the empty
    // text and no ticked kind, left one each, in that order.
    EXPECT_EQ(Boxes(), (BoxList{{L"Can't find next!", MB_OK | MB_ICONEXCLAMATION},
                                {L"Can't find next!", MB_OK | MB_ICONEXCLAMATION},
                                {L"SearchName cann't empty!", MB_OK | MB_ICONEXCLAMATION},
                                {L"Please select search type!", MB_OK | MB_ICONEXCLAMATION}}));

    // Typing into the search text opens its list on the entry holding the text earliest.
    const HWND combo = dialog.GetDlgItem(IDC_SEARCH_TEXT)->GetSafeHwnd();
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Camera 12"));
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"12 Gate"));
    const HWND field = kavo::test::FindChildById(combo, IDC_COMBO_EDIT);
    ASSERT_TRUE(field);
    kavo::test::TypeText(field, L"12");
    kavo::test::PumpEvents();
    // The text 12 starts at offset 7 in "Camera 12" and at offset 0 in "12 Gate", so the second
    // string, index 1, wins although the first also contains it.
    EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(kavo::test::Text(field), L"12") << "what was typed stays";
    ::SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);

    click(IDC_SEARCH_CANCEL);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.DestroyWindow();
    // Cancel merely hid the window, so it is destroyed by hand, and the slot is cleared so the
    // context keeps no pointer to a local dialog about to go out of scope.
    m_context->SetWindow(SLOT_SEARCH, nullptr);
}

} // namespace
