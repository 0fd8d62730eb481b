// Menus built in code and from the resource script, popups answered by the
// test, and message boxes answered by the UI hook's responder.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Menu.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// The message map below takes the two command ids as one range, so they must stay in ascending
// order with no foreign id between them.
constexpr UINT IDR_SAMPLE_MENU = 9002;
constexpr UINT ID_SAMPLE_FIRST = 9201;
constexpr UINT ID_SAMPLE_SECOND = 9202;

// Records what a menu sends its owner window, so a test can tell a posted command from one that
// was only returned.
class CMenuOwner : public CWnd
{
public:
    std::vector<UINT> m_commands;
    int m_initPopups = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnCommandRange(UINT id) { m_commands.push_back(id); }
    void OnInitMenuPopup(CMenu* menu, UINT, BOOL)
    {
        ++m_initPopups;
        // The owner updates items before the popup shows.
        menu->EnableMenuItem(ID_SAMPLE_SECOND, MF_BYCOMMAND | MF_ENABLED);
    }
};

// One range entry routes both ids to the same handler, which receives the id as its argument.
BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_COMMAND_RANGE(ID_SAMPLE_FIRST, ID_SAMPLE_SECOND, &CMenuOwner::OnCommandRange)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without an owner window.
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                                     nullptr, 0));
    }
    CMenuOwner m_owner;
};

TEST_F(MenuTest, PopupFromTheScriptReturnsTheChosenCommand)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_SAMPLE_MENU));
    CMenu* popup = bar.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // Must be in place before TrackPopupMenu, which would otherwise wait for a user.
    CScopedMenuAnswer answer(ID_SAMPLE_FIRST);
    // With TPM_RETURNCMD the BOOL result carries the command id, hence the cast before comparing.
    const BOOL chosen = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 30, &m_owner);
    EXPECT_EQ(static_cast<UINT>(chosen), ID_SAMPLE_FIRST);
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(answer.Menus().size(), 1u);
    const auto& shown = answer.Menus()[0];
    // The separator is recorded as an empty text between the two items.
    EXPECT_EQ(shown.texts, (std::vector<CString>{L"&First", L"", L"&Second"}));
    EXPECT_EQ(shown.point.x, 40);
    // With TPM_RETURNCMD nothing is posted.
    PumpEvents();
    EXPECT_TRUE(m_owner.m_commands.empty());
    EXPECT_EQ(m_owner.m_initPopups, 1);
    // Shows that the owner's handler ran on this very popup and left the second item enabled.
    EXPECT_EQ(popup->GetMenuState(ID_SAMPLE_SECOND, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(MenuTest, PopupWithoutReturnPostsTheCommandToItsOwner)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_SAMPLE_SECOND, L"Second");
    {
        // The inner scope ends this scripted answer before the dismissing one below is set up.
        CScopedMenuAnswer answer(ID_SAMPLE_SECOND);
        // Without TPM_RETURNCMD the result only tells success; the chosen id travels as a message.
        EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &m_owner));
    }
    EXPECT_TRUE(m_owner.m_commands.empty()); // posted, not sent
    PumpEvents();
    EXPECT_EQ(m_owner.m_commands, std::vector<UINT>{ID_SAMPLE_SECOND});
    // Answer 0 stands for closing the menu without a choice: the call still succeeds, but no
    // command is posted, so the count stays at 1.
    CScopedMenuAnswer dismiss(0u);
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &m_owner));
    PumpEvents();
    EXPECT_EQ(m_owner.m_commands.size(), 1u);
}

// A window that hides itself while its menu is open, as a pop-up does when
// another window opens.
class CHidingOwner : public CMenuOwner
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnTimer(UINT_PTR id)
    {
        // A window timer repeats until killed, so this makes it fire once.
        KillTimer(id);
        ShowWindow(SW_HIDE);
    }
};

// Naming CMenuOwner as the base keeps its command and popup handlers working for this window too.
BEGIN_MESSAGE_MAP(CHidingOwner, CMenuOwner)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(MenuLoop, EndsWhenItsWindowIsHidden)
{
    CHidingOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr,
                               0));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_SAMPLE_FIRST, L"First");
    // Set before the menu opens, because TrackPopupMenu does not return while the menu is up; the
    // timer has to be served from inside the menu's own loop.
    owner.SetTimer(1, 10, nullptr);
    // Should the menu outlive its window, this closes it and the test fails
    // rather than waits.
    bool stranded = false;
    // Context object for the watchdog: when it goes out of scope the pending 5-second call is
    // cancelled, so it cannot write to a stranded flag that no longer exists.
    QObject scope;
    QTimer::singleShot(5000, &scope, [&stranded] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            stranded = true;
            popup->close();
        }
    });
    // No scripted answer is set here, so a real popup opens; 0 means it ended without a choice.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0);
    EXPECT_FALSE(stranded);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    owner.DestroyWindow();
}

TEST_F(MenuTest, ItemsAreEditedByCommandOrByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 30, L"Deep");
    menu.AppendMenu(MF_STRING, 10, L"Ten");
    menu.AppendMenu(MF_SEPARATOR);
    // Detach hands the handle over to the parent menu, so the local object's destructor does not
    // destroy the sub-menu still in use.
    menu.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(sub.Detach().Value()), L"More");
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 5, L"Five");
    menu.InsertMenu(10, MF_BYCOMMAND | MF_STRING, 7, L"Seven"); // before item 10
    EXPECT_EQ(menu.GetMenuItemCount(), 5);
    // Inserting 5 at position 0 and 7 before item 10 gives 5, 7, 10, separator, More. A separator
    // reports id 0 and an item that opens a sub-menu reports -1.
    const UINT ids[] = {5, 7, 10, 0, static_cast<UINT>(-1)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(menu.GetMenuItemID(i), ids[i]) << i;

    CString text;
    menu.GetMenuString(30, text, MF_BYCOMMAND); // found inside the sub-menu
    EXPECT_EQ(text, CString(L"Deep"));
    // Replaces id and text in place: the item stays at position 2 but now answers to 11, no longer
    // to 10.
    EXPECT_TRUE(menu.ModifyMenu(10, MF_BYCOMMAND | MF_STRING, 11, L"Eleven"));
    menu.GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(L"Eleven"));
    // The return value is the state before the call, so the first call reports enabled and the
    // second reports the grey set by the first.
    EXPECT_EQ(menu.EnableMenuItem(11, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(11, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // Item 30 lives in the sub-menu, so the lookup by command must descend; the next line confirms
    // the mark there by position.
    EXPECT_EQ(menu.CheckMenuItem(30, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetSubMenu(4)->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(menu.EnableMenuItem(99, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
    // Position 1 is item 7; with item 5 removed next, item 11, the separator and the sub-menu
    // remain.
    EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
    EXPECT_TRUE(menu.RemoveMenu(5, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_FALSE(menu.DeleteMenu(99, MF_BYCOMMAND));
}

TEST_F(MenuTest, RadioCheckMarksOneItemOfItsRangeAndClearsTheOthers)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu order;
    ASSERT_TRUE(order.CreatePopupMenu());
    // The items start out checked, so the test can see the radio call clear the marks it does not
    // want.
    for (UINT id : {40u, 41u, 42u})
        order.AppendMenu(MF_STRING | MF_CHECKED, id, L"Order");
    menu.AppendMenu(MF_STRING | MF_CHECKED, 43, L"Outside");
    menu.AppendMenu(MF_POPUP, static_cast<UINT_PTR>(order.Detach().Value()), L"Order");

    // Called on the outer menu although 40 to 42 sit in the sub-menu, so the range is found by
    // descending.
    EXPECT_TRUE(menu.CheckMenuRadioItem(40, 42, 41, MF_BYCOMMAND));
    const UINT expected[] = {0, MF_CHECKED | MFT_RADIOCHECK, 0};
    for (UINT id = 40; id <= 42; ++id)
        EXPECT_EQ(menu.GetMenuState(id, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), expected[id - 40]) << id;
    EXPECT_EQ(menu.GetMenuState(43, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED) << "outside the range";

    // By position the range is 0 to 2 of the sub-menu itself; position 2 is id 42, so the mark
    // moves there from 41.
    EXPECT_TRUE(menu.GetSubMenu(1)->CheckMenuRadioItem(0, 2, 2, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuState(41, MF_BYCOMMAND) & MF_CHECKED, MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(42, MF_BYCOMMAND) & MFT_RADIOCHECK, MFT_RADIOCHECK);
    EXPECT_FALSE(menu.CheckMenuRadioItem(40, 42, 44, MF_BYCOMMAND)) << "an item outside the range";
}

TEST(MessageBoxHook, ScriptedAnswerAndWhatWasAsked)
{
    // Declared before the scope that installs it, so it outlives its own installation.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    // One answer is queued, and the first box uses it up; the two later boxes fall back to
    // defaultAnswer.
    ui.QueueMessageBoxAnswer(IDNO);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
    EXPECT_EQ(owner.MessageBox(L"Delete the plan?", L"System Prompt", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(L"Saved.", MB_OK | MB_ICONINFORMATION), ui.defaultAnswer);
    EXPECT_EQ(MessageBoxW(HWND(), L"Oops", nullptr, MB_OK), ui.defaultAnswer);
    const auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, owner.m_hWnd);
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(boxes[0].text, CString(L"Delete the plan?"));
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    // AfxMessageBox takes no caption, so the application name is used.
    EXPECT_EQ(boxes[1].caption, CString(AfxGetAppName()));
    EXPECT_EQ(boxes[2].caption, CString(L"Error")); // Windows' caption for none
}

} // namespace
