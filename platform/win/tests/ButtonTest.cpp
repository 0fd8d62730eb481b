/*
 * Drives buttons with synthetic mouse events and BM_CLICK messages and checks what their parent
 * hears and which state they end in. The fixture creates a popup parent that records each control
 * notification as an id and code pair. Mouse input goes straight to the button's widget, so its
 * effects can be checked on the next line. The tests cover clicks and drags, check states by
 * button kind, radio groups and owner drawing.
 */
#include "platform/win/Button.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/detail/WndAccess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

namespace {

class CButtonParent : public CWnd
{
public:
    std::vector<std::pair<int, UINT>> commands;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // lParam carries the control's handle and is zero for menu and accelerator commands, so
        // only control notifications are recorded: the id from the low word, the code from the
        // high one.
        if (lParam)
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class COwnerButton : public CButton
{
public:
    std::vector<UINT> states;
    // Records the state instead of drawing, so the length of the list tells how often the button
    // was painted.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { states.push_back(dis->itemState); }
};

// Sends the event synchronously, with the point in the button's own coordinates. Qt wants the
// button that caused the event and the buttons held afterwards: a move has no cause but the left
// button held, so it is a drag, and a release has the left button as cause and none held.
void Mouse(CWnd& w, QEvent::Type type, QPoint p)
{
    QWidget* widget = kavo::win::WidgetOf(&w);
    QMouseEvent e(type, QPointF(p), widget->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
}

class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 300, 200), nullptr, 0));
    }

    CButtonParent m_parent;
};

} // namespace

TEST_F(ButtonTest, ClicksFollowTheMouseAsOnWindows)
{
    CButton button;
    ASSERT_TRUE(button.Create(L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &m_parent, 1211));
    // The button is 80 by 30, so (20, 10) lies inside it and (200, 10) well past its right edge.
    const QPoint in(20, 10), out(200, 10);

    Mouse(button, QEvent::MouseButtonPress, in);
    EXPECT_TRUE(button.GetState() & BST_PUSHED);
    Mouse(button, QEvent::MouseButtonRelease, in);
    EXPECT_EQ(m_parent.commands, (std::vector<std::pair<int, UINT>>{{1211, BN_CLICKED}}));

    m_parent.commands.clear();
    Mouse(button, QEvent::MouseButtonPress, in);
    Mouse(button, QEvent::MouseMove, out);
    EXPECT_FALSE(button.GetState() & BST_PUSHED) << "dragged off: the button comes up";
    Mouse(button, QEvent::MouseMove, in);
    EXPECT_TRUE(button.GetState() & BST_PUSHED) << "dragged back: pushed again";
    Mouse(button, QEvent::MouseMove, out);
    Mouse(button, QEvent::MouseButtonRelease, out);
    EXPECT_TRUE(m_parent.commands.empty()) << "released off the button: no click";

    Mouse(button, QEvent::MouseButtonPress, in);
    Mouse(button, QEvent::MouseButtonRelease, in);
    // Qt sends a double click in place of the second press, so the sequence is press, release,
    // double click, release, and each release gives one BN_CLICKED.
    Mouse(button, QEvent::MouseButtonDblClick, in);
    Mouse(button, QEvent::MouseButtonRelease, in);
    EXPECT_EQ(m_parent.commands.size(), 2u) << "a double click is two clicks";
}

TEST_F(ButtonTest, CheckStatesByKind)
{
    // A click moves an automatic three-state box one step on, so two clicks lead from unchecked
    // through checked to indeterminate. A plain BS_CHECKBOX leaves its mark to the program and
    // stays unchecked, and an automatic radio button clicked twice stays checked.
    struct Case { DWORD kind; int clicks; int expected; } cases[] = {
        {BS_AUTOCHECKBOX, 1, BST_CHECKED}, {BS_AUTOCHECKBOX, 2, BST_UNCHECKED},
        {BS_AUTO3STATE, 2, BST_INDETERMINATE}, {BS_CHECKBOX, 1, BST_UNCHECKED},
        {BS_AUTORADIOBUTTON, 2, BST_CHECKED}, {BS_PUSHBUTTON, 1, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        CButton b;
        ASSERT_TRUE(b.Create(L"x", WS_CHILD | WS_VISIBLE | c.kind, CRect(0, 0, 50, 20), &m_parent, 1074));
        for (int i = 0; i < c.clicks; ++i)
            b.SendMessage(BM_CLICK);
        EXPECT_EQ(b.GetCheck(), c.expected) << "kind " << c.kind;
    }
    CButton two;
    two.Create(L"2", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), &m_parent, 1075);
    two.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(two.GetCheck(), BST_CHECKED) << "only 3-state boxes are indeterminate";
}

TEST_F(ButtonTest, AutoRadioButtonsClearTheirGroup)
{
    CButton big, middle, small, enable;
    // WS_GROUP starts a group that runs, in creation order, up to the next control with that
    // style: Big, Middle and Small form one, and Enable opens another.
    big.Create(L"Big", WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 0, 50, 20), &m_parent, 1093);
    middle.Create(L"Middle", WS_CHILD | BS_AUTORADIOBUTTON, CRect(0, 20, 50, 40), &m_parent, 1094);
    small.Create(L"Small", WS_CHILD | BS_AUTORADIOBUTTON, CRect(0, 40, 50, 60), &m_parent, 1095);
    enable.Create(L"Enable", WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 60, 50, 80), &m_parent, 1101);
    enable.SetCheck(BST_CHECKED);
    big.SetCheck(BST_CHECKED);
    // A click rather than SetCheck, because it is the automatic button's response to a click that
    // clears the others in its group.
    middle.SendMessage(BM_CLICK);
    EXPECT_EQ(big.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(middle.GetCheck(), BST_CHECKED);
    EXPECT_EQ(enable.GetCheck(), BST_CHECKED) << "another group is left alone";
    EXPECT_EQ(m_parent.IsDlgButtonChecked(1094), BST_CHECKED);
    m_parent.CheckDlgButton(1095, BST_CHECKED);
    EXPECT_EQ(small.GetCheck(), BST_CHECKED);
}

TEST_F(ButtonTest, OwnerDrawnButtonPaintsThroughDrawItemAndReportsDoubleClicks)
{
    COwnerButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &m_parent, 145));
    // grab renders the widget at once, without waiting for the event loop, so each call leads to
    // one DrawItem and the list holds exactly two states.
    kavo::win::WidgetOf(&button)->grab();
    button.SetState(TRUE);
    kavo::win::WidgetOf(&button)->grab();
    ASSERT_EQ(button.states.size(), 2u);
    EXPECT_FALSE(button.states[0] & ODS_SELECTED);
    EXPECT_TRUE(button.states[1] & ODS_SELECTED);
    // Brings the button up again, so the mouse sequence below starts from a released button.
    button.SetState(FALSE);

    Mouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
    Mouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
    Mouse(button, QEvent::MouseButtonDblClick, QPoint(5, 5));
    Mouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
    // The first press and release give BN_CLICKED. The double click and its release give
    // BN_DOUBLECLICKED and then BN_CLICKED, one notification more than the push button above gives
    // for the same input.
    EXPECT_EQ(m_parent.commands,
              (std::vector<std::pair<int, UINT>>{{145, BN_CLICKED}, {145, BN_DOUBLECLICKED}, {145, BN_CLICKED}}));
}
