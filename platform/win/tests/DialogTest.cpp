// The sample dialog of the test resource script, modal and modeless, with
// data exchange, Enter/Esc, a failed validation and timers inside the modal loop.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace kavo::test;

namespace {

constexpr UINT IDD_EXCHANGE = 9501;
constexpr int IDC_EX_NAME = 9511;
constexpr int IDC_EX_COUNT = 9512;
constexpr int IDC_EX_CHECK = 9513;
// The three radio ids follow one another because CheckRadioButton takes the group as a range from
// first to last id.
constexpr int IDC_EX_RADIO_A = 9514;
constexpr int IDC_EX_RADIO_B = 9515;
constexpr int IDC_EX_RADIO_C = 9516;
constexpr int IDC_EX_APPLY = 9517;
constexpr UINT WM_SCRIPT = WM_USER + 1;
constexpr UINT_PTR kTimerId = 0x12345678; // ids use all 32 bits

// Keeps a check state as a button control does (the controls themselves are another module's).
class CCheckState : public CWnd
{
public:
    // These two messages are all that DDX_Check, DDX_Radio, CheckDlgButton and the tests'
    // IsChecked need, so a subclassed control can answer for a button. The state is kept as sent,
    // without a check of its value.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == BM_GETCHECK)
            return m_check;
        if (message == BM_SETCHECK) {
            m_check = static_cast<UINT>(wParam);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    UINT m_check = BST_UNCHECKED;
};

// The dialog under test. The exchanged members go in before it opens and are read after it ends;
// what must happen while it is open goes into m_script, which runs once from a posted message. The
// counters tell a test how often the timer and the Apply button were heard.
class CExchangeDlg : public CDialog
{
public:
    explicit CExchangeDlg(CWnd* parent = nullptr) : CDialog(IDD_EXCHANGE, parent) {}

    CString m_name;
    int m_count = 0;
    int m_check = 0;
    int m_radio = -1;
    int m_timerFires = 0;
    int m_applies = 0;
    std::function<void(CExchangeDlg&)> m_script;
    CCheckState m_buttons[4];

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* pDX) override
    {
        // In MFC a field that fails to convert ends the exchange by an exception. A bad count
        // therefore leaves the check and radio members as they were, while the name above it has
        // already been copied.
        DDX_Text(pDX, IDC_EX_NAME, m_name);
        DDX_Text(pDX, IDC_EX_COUNT, m_count);
        DDX_Check(pDX, IDC_EX_CHECK, m_check);
        // The value is the index within the group, counted from the button named here: A is 0, B
        // is 1, C is 2, and -1 means none is checked.
        DDX_Radio(pDX, IDC_EX_RADIO_A, m_radio);
    }

    BOOL OnInitDialog() override
    {
        const int ids[] = {IDC_EX_CHECK, IDC_EX_RADIO_A, IDC_EX_RADIO_B, IDC_EX_RADIO_C};
        // Has to come before CDialog::OnInitDialog, which fills the controls through
        // DoDataExchange: a button subclassed later would miss the check state sent to it there.
        for (int i = 0; i < 4; ++i)
            m_buttons[i].SubclassDlgItem(static_cast<UINT>(ids[i]), this);
        CDialog::OnInitDialog();
        SetTimer(kTimerId, 100);
        // Posted and not called, so that the script runs from the message loop after
        // initialisation has finished. Without a script nothing ends a modal run by itself.
        if (m_script)
            PostMessage(WM_SCRIPT);
        // TRUE leaves it to the dialog to set the first focus.
        return TRUE;
    }

    LRESULT OnScript(WPARAM, LPARAM)
    {
        // The message is posted just when a script is set, so this does not call an empty
        // function, which would throw.
        m_script(*this);
        return 0;
    }
    void OnTimer(UINT_PTR id)
    {
        // Compared in full width: an id cut to 16 bits on its way would not match, and the count
        // would stay at zero.
        if (id == kTimerId)
            ++m_timerFires;
    }
    // Reads the controls into the members without closing the dialog.
    void OnApply()
    {
        ++m_applies;
        UpdateData(TRUE);
    }
};

BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
    ON_MESSAGE(WM_SCRIPT, &CExchangeDlg::OnScript)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_EX_APPLY, &CExchangeDlg::OnApply)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test
{
protected:
    // Must stand before m_scope, which is built from it. Members are built in order of declaration
    // and destroyed in reverse, so the scope ends while the responder still exists.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
};

TEST_F(DialogTest, ModalDialogFillsControlsAndReadsThemBackOnEnter)
{
    CExchangeDlg dlg;
    dlg.m_name = L"Gate camera";
    dlg.m_count = 4;
    dlg.m_check = 1;
    dlg.m_radio = 2;
    CString shownName, shownCount;
    bool checkShown = false, radioShown = false;
    // The checks inside the open dialog go into locals, because its controls are gone once DoModal
    // returns. Both flags start as false, so a script that did not run fails the test.
    dlg.m_script = [&](CExchangeDlg& d) {
        shownName = Text(d.GetDlgItem(IDC_EX_NAME)->m_hWnd);
        shownCount = Text(d.GetDlgItem(IDC_EX_COUNT)->m_hWnd);
        checkShown = IsChecked(d.GetDlgItem(IDC_EX_CHECK)->m_hWnd);
        radioShown = IsChecked(d.GetDlgItem(IDC_EX_RADIO_C)->m_hWnd);
        d.SetDlgItemText(IDC_EX_NAME, L"Lobby");
        // The spaces around the number must be accepted: the count read back is 16.
        d.SetDlgItemText(IDC_EX_COUNT, L" 16 ");
        d.CheckDlgButton(IDC_EX_CHECK, BST_UNCHECKED);
        d.CheckRadioButton(IDC_EX_RADIO_A, IDC_EX_RADIO_C, IDC_EX_RADIO_B);
        // Enter in an edit field presses the default button, which reads the controls back and
        // ends the dialog with IDOK.
        PressKey(d.GetDlgItem(IDC_EX_NAME)->m_hWnd, VK_RETURN);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shownName, CString(L"Gate camera"));
    EXPECT_EQ(shownCount, CString(L"4"));
    EXPECT_TRUE(checkShown);
    EXPECT_TRUE(radioShown);
    EXPECT_EQ(dlg.m_name, CString(L"Lobby"));
    EXPECT_EQ(dlg.m_count, 16);
    EXPECT_EQ(dlg.m_check, 0);
    EXPECT_EQ(dlg.m_radio, 1);
    EXPECT_EQ(dlg.m_hWnd, HWND());
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(DialogTest, InvalidNumberKeepsTheDialogOpenUntilEscape)
{
    CExchangeDlg dlg;
    dlg.m_count = 3;
    bool stillOpen = false;
    dlg.m_script = [&](CExchangeDlg& d) {
        // Enter starts the read-back, which fails on this text, shows one message box and keeps
        // the dialog open. Escape then leaves without reading the controls, so there is no second
        // box and the count stays 3.
        d.SetDlgItemText(IDC_EX_COUNT, L"twelve");
        PressKey(d.GetDlgItem(IDC_EX_NAME)->m_hWnd, VK_RETURN);
        stillOpen = d.IsWindowVisible() != FALSE;
        PressKey(d.GetDlgItem(IDC_EX_NAME)->m_hWnd, VK_ESCAPE);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Please enter an integer."));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.m_count, 3);
}

TEST_F(DialogTest, TimersFireInsideTheModalLoop)
{
    // Made before the dialog, so it is in place when OnInitDialog starts the timer. Advancing 1000
    // ms over a 100 ms interval must then give 10 calls, with no real waiting.
    CManualTimers timers;
    CExchangeDlg dlg;
    dlg.m_script = [&](CExchangeDlg& d) {
        timers.Advance(1000);
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_timerFires, 10);
}

TEST_F(DialogTest, ClosingTheWindowCancels)
{
    CExchangeDlg dlg;
    // A dialog answers WM_CLOSE as it does Cancel, so DoModal returns IDCANCEL.
    dlg.m_script = [](CExchangeDlg& d) { d.SendMessage(WM_CLOSE); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerUntilItEnds)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    CExchangeDlg dlg(&owner);
    // Starts as true, the opposite of what is expected, so a script that did not run fails the
    // test.
    bool ownerEnabledDuring = true;
    CWnd* ownerSeen = nullptr;
    dlg.m_script = [&](CExchangeDlg& d) {
        ownerEnabledDuring = owner.IsWindowEnabled() != FALSE;
        ownerSeen = d.GetOwner();
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_EQ(ownerSeen, &owner);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// A window brought up while a modal dialog holds the input (an alarm's map
// linkage while a question is open) comes up beneath the dialog, by every
// road and whoever owns it: above it, it would hide the one window that takes
// the clicks and keys. A window the dialog owns still goes above it.
TEST_F(DialogTest, AWindowBroughtUpWhileAModalDialogRunsComesUpBeneathIt)
{
    // Each road must leave the window visible, since a hidden one would prove nothing about the
    // order. BringWindowToTop does not show a hidden window, so ShowWindow goes first there.
    const struct
    {
        const char* name;
        std::function<void(CWnd&)> bring;
    } roads[] = {
        {"shown without activation", [](CWnd& w) { w.ShowWindow(SW_SHOWNA); }},
        {"shown", [](CWnd& w) { w.ShowWindow(SW_SHOW); }},
        {"BringWindowToTop", [](CWnd& w) {
             w.ShowWindow(SW_SHOWNA);
             w.BringWindowToTop();
         }},
        {"SetWindowPos to the top",
         [](CWnd& w) { w.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW); }},
        {"SetForegroundWindow", [](CWnd& w) {
             w.ShowWindow(SW_SHOWNA);
             w.SetForegroundWindow();
         }},
    };
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"editor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    for (const auto& road : roads) {
        // Each of the five roads runs with a window without owner and with one owned by the
        // editor, each time under a new dialog.
        for (const bool ownedByTheEditor : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (ownedByTheEditor ? ", owned by the editor" : ", unowned"));
            CExchangeDlg dlg(&owner);
            HWND dialog = HWND();
            HWND top = HWND();
            HWND ownTop = HWND();
            HWND own = HWND();
            dlg.m_script = [&](CExchangeDlg& d) {
                dialog = d.m_hWnd;
                CWnd map;
                map.CreateEx(0, AfxRegisterWndClass(0), L"map", WS_POPUP, CRect(0, 0, 800, 600),
                             ownedByTheEditor ? &owner : nullptr, 0);
                road.bring(map);
                // Read before the pop-up exists, as that one is expected to go above the dialog.
                // With a null window GetTopWindow gives the topmost top-level window.
                top = GetTopWindow(HWND());
                CWnd popup;
                popup.CreateEx(0, AfxRegisterWndClass(0), L"pop-up", WS_POPUP, CRect(0, 0, 50, 50), &d, 0);
                popup.ShowWindow(SW_SHOWNA);
                own = popup.m_hWnd;
                ownTop = GetTopWindow(HWND());
                // Both windows go before the dialog ends, so that none is left to disturb the
                // order seen in the next pass.
                popup.DestroyWindow();
                map.DestroyWindow();
                d.EndDialog(IDOK);
            };
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_EQ(top, dialog) << "the window brought up lies above the dialog";
            EXPECT_EQ(ownTop, own);
        }
    }
}

TEST_F(DialogTest, ModelessDialogIsADialogClassWindowAndExchangesOnDemand)
{
    CExchangeDlg dlg;
    dlg.m_name = L"Hall";
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    dlg.ShowWindow(SW_SHOW);
    wchar_t cls[32] = {};
    GetClassNameW(dlg.m_hWnd, cls, 32);
    // The class name Windows gives to dialogs; code that looks for dialogs by class depends on it.
    EXPECT_EQ(CString(cls), CString(L"#32770"));
    const auto dialogs = FindWindowsByClass(L"#32770");
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), dlg.m_hWnd), dialogs.end());
    EXPECT_EQ(Text(dlg.m_hWnd), CString(L"Exchange"));
    // Create has already run OnInitDialog, so the members are in the controls without a further
    // call.
    EXPECT_EQ(Text(FindChildById(dlg.m_hWnd, IDC_EX_NAME)), CString(L"Hall"));

    dlg.SetDlgItemText(IDC_EX_NAME, L"Yard");
    // Sent in the form a button uses: id in the low word, BN_CLICKED in the high word, the
    // control's handle in lParam. SendMessage returns after OnApply has run, so the counter and
    // the name can be checked at once.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EX_APPLY, BN_CLICKED),
                    HandleToLParam(dlg.GetDlgItem(IDC_EX_APPLY)->m_hWnd));
    EXPECT_EQ(dlg.m_applies, 1);
    EXPECT_EQ(dlg.m_name, CString(L"Yard"));

    // Esc ends a modeless dialog by hiding it.
    PressKey(FindChildById(dlg.m_hWnd, IDC_EX_NAME), VK_ESCAPE);
    // The window is hidden but still exists, so whoever made the dialog has to destroy it.
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
    dlg.DestroyWindow();
    PumpEvents();
}

// As MFC makes it: a modeless dialog made without a parent is owned by the
// main window, so it stays above it (on the screen, its transient parent).
TEST_F(DialogTest, ModelessDialogMadeWithoutParentIsOwnedByTheMainWindow)
{
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                              nullptr, 0));
    // Set before Create, since the owner is settled when the dialog is made.
    app.m_pMainWnd = &main;
    CExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    EXPECT_EQ(::GetWindow(dlg.m_hWnd, GW_OWNER), main.m_hWnd);
    dlg.DestroyWindow();
    // Cleared before the window is destroyed, so the application does not keep a pointer to a dead
    // main window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    PumpEvents();
}

// A dialog opened by a window is owned by that window, as Windows makes it:
// the first window up its parent chain that is not a child, never the owner
// of that window (a page opened by an editor that the main window owns stays
// above the editor, so a click in the editor does not bury it).
enum class OpenedWith { kEditor, kEditorsControl, kNoParentWhileTheEditorIsActive };

struct CDialogOpener
{
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool modal;
    OpenedWith parent;
};

void PrintTo(const CDialogOpener& opener, std::ostream* os)
{
    *os << opener.name;
}

class DialogOwnerTest : public DialogTest, public ::testing::WithParamInterface<CDialogOpener>
{
};

// Builds a chain of main window, editor and page. The page must be owned by the editor for each
// opener, though the editor itself is owned by the main window.
TEST_P(DialogOwnerTest, ADialogIsOwnedByThePopupThatOpenedItNotByThatPopupsOwner)
{
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400),
                              nullptr, 0));
    app.m_pMainWnd = &main;
    CExchangeDlg editor(&main);
    ASSERT_TRUE(editor.Create(IDD_EXCHANGE, &main));
    editor.ShowWindow(SW_SHOW);
    ASSERT_EQ(::GetWindow(editor.m_hWnd, GW_OWNER), main.m_hWnd);
    // Stays null for the case without a parent, where the modal dialog has to find its owner from
    // the active window.
    CWnd* opener = nullptr;
    if (GetParam().parent == OpenedWith::kEditor)
        opener = &editor;
    else if (GetParam().parent == OpenedWith::kEditorsControl)
        opener = editor.GetDlgItem(IDC_EX_NAME);
    editor.SetActiveWindow();
    // Activation arrives through events, so the loop is pumped until it shows; the case without a
    // parent depends on the editor being active by then.
    ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == editor.m_hWnd; }));

    HWND owner = HWND();
    CExchangeDlg page(opener);
    if (GetParam().modal) {
        // The owner is asked for while the dialog is open: after DoModal the window no longer
        // exists.
        page.m_script = [&](CExchangeDlg& d) {
            owner = ::GetWindow(d.m_hWnd, GW_OWNER);
            d.EndDialog(IDOK);
        };
        EXPECT_EQ(page.DoModal(), IDOK);
    } else {
        ASSERT_TRUE(page.Create(IDD_EXCHANGE, opener));
        page.ShowWindow(SW_SHOW);
        PumpEvents();
        owner = ::GetWindow(page.m_hWnd, GW_OWNER);
        EXPECT_EQ(TransientFor(page.m_hWnd), editor.m_hWnd) << "on the screen it stays above the editor";
        page.DestroyWindow();
    }
    EXPECT_EQ(owner, editor.m_hWnd);
    // Windows go in the reverse order of ownership: the page is gone already, then the editor,
    // then the main window.
    editor.DestroyWindow();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    PumpEvents();
}

// There is no modeless row without a parent, as such a dialog belongs to the main window and not
// to the active editor.
const CDialogOpener kOpeners[] = {
    {"ModelessFromTheEditor", false, OpenedWith::kEditor},
    {"ModelessFromAControlOfTheEditor", false, OpenedWith::kEditorsControl},
    {"ModalFromTheEditor", true, OpenedWith::kEditor},
    {"ModalFromAControlOfTheEditor", true, OpenedWith::kEditorsControl},
    {"ModalWithoutParentFromTheActiveEditor", true, OpenedWith::kNoParentWhileTheEditorIsActive},
};

INSTANTIATE_TEST_SUITE_P(Openers, DialogOwnerTest, ::testing::ValuesIn(kOpeners),
                         [](const ::testing::TestParamInfo<CDialogOpener>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont)
{
    CExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    // The OK button's place in dialog units: left 143, top 7, 50 wide and 14 high. MapDialogRect
    // turns it into pixels by the dialog's font, so the test needs no fixed pixel sizes.
    CRect expected(143, 7, 143 + 50, 7 + 14);
    dlg.MapDialogRect(&expected);
    CRect actual;
    dlg.GetDlgItem(IDOK)->GetWindowRect(&actual);
    // GetWindowRect gives screen coordinates, while the template counts from the client area's
    // corner.
    dlg.ScreenToClient(&actual);
    EXPECT_EQ(actual, expected);
    CRect client;
    dlg.GetClientRect(&client);
    // The template size of 200 by 120 units is that of the client area; title bar and frame come
    // on top of it.
    CRect size(0, 0, 200, 120);
    dlg.MapDialogRect(&size);
    EXPECT_EQ(client.Size(), size.Size());
    // The template's font is the dialog's and its controls'.
    CFont* font = dlg.GetFont();
    ASSERT_NE(font, nullptr);
    // Compares pointers: the control must return the dialog's own CFont and not an equal copy.
    EXPECT_EQ(dlg.GetDlgItem(IDC_EX_NAME)->GetFont(), font);
    LOGFONTW lf{};
    font->GetLogFont(&lf);
    // A negative height asks for a character height, where a positive one would mean the height of
    // the whole cell.
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"MS Shell Dlg");
    dlg.DestroyWindow();
}

} // namespace
