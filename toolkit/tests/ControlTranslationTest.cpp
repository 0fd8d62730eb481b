// Which of the toolkit's controls a dialog's translation reaches: the
// toolkit's own edit and combo classes carry class names of their own and
// are translated; only the plain framework edit and combo keep their texts.

#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Edit.h"
#include "toolkit/AutoSelectCmb.h"
#include "toolkit/DateEdit.h"
#include "toolkit/ListCombo.h"
#include "toolkit/ListEdit.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/StaticEx.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <string>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Gives nine controls the same text, translates their parent once and compares each text with the
// one expected for its class.
TEST(ControlTranslation, OnlyThePlainEditAndComboKeepTheirTexts)
{
    CLangTestFolder folder;
    // The one entry maps "Text" to "Text-T", so a translated control is told from an untouched one
    // by its suffix.
    folder.WriteLanguage("Chinese", "[String]\nText=Text-T\n");
    folder.Select(1);
    // Declared before the controls and therefore destroyed after them, since locals go in reverse
    // order.
    CHostWnd dialog;
    const CRect box(0, 0, 80, 20);
    // For a drop-down combo the height includes the opened list, hence 100 instead of the 20 of
    // the other controls.
    const CRect dropBox(0, 0, 80, 100);
    CEdit plainEdit;
    CComboBox plainCombo;
    CSkinCbx skinCombo;
    CAutoSelectCmb autoCombo;
    CDateEdit dateEdit;
    CListEdit listEdit;
    CListCombo listCombo;
    CxSkinButton button;
    CStaticEx label;
    ASSERT_TRUE(plainEdit.Create(WS_CHILD | WS_VISIBLE, box, &dialog, 101));
    ASSERT_TRUE(plainCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 102));
    ASSERT_TRUE(skinCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 103));
    ASSERT_TRUE(autoCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 104));
    ASSERT_TRUE(dateEdit.Create(WS_CHILD | WS_VISIBLE, box, &dialog, 105));
    ASSERT_TRUE(listEdit.Create(WS_CHILD | WS_VISIBLE, box, &dialog, 106));
    ASSERT_TRUE(listCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 107));
    ASSERT_TRUE(button.Create(L"Text", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, box, &dialog, 108));
    ASSERT_TRUE(label.Create(L"Text", WS_CHILD | WS_VISIBLE, box, &dialog, 109));
    const struct
    {
        const char* name;
        CWnd* wnd;
        // A std::wstring makes the comparison below one of contents, not of pointers.
        std::wstring expected;
    } cases[] = {
        {"CEdit", &plainEdit, L"Text"},        {"CComboBox", &plainCombo, L"Text"},
        {"CSkinCbx", &skinCombo, L"Text-T"},   {"CAutoSelectCmb", &autoCombo, L"Text-T"},
        {"CDateEdit", &dateEdit, L"Text-T"},   {"CListEdit", &listEdit, L"Text-T"},
        {"CListCombo", &listCombo, L"Text-T"}, {"CxSkinButton", &button, L"Text-T"},
        {"CStaticEx", &label, L"Text-T"},
    };
    // The edits and combos were created without a text, so all nine get it here, before the
    // translation; for the button and the label it repeats the text given at creation.
    for (const auto& c : cases)
        c.wnd->SetWindowText(L"Text");
    // Only the parent is passed: the translation has to find the controls as its child windows.
    CInitLanguage::GetInstance()->TranslateWindow(&dialog);
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(kt::Text(c.wnd->GetSafeHwnd()).GetString()), c.expected) << c.name;
}

}  // namespace
