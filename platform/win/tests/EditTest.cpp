#include "platform/win/Edit.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/Menu.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>

#include <functional>

#include <vector>

namespace {

class CEditParent : public CWnd
{
public:
    std::vector<UINT> codes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam)
            codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// A field whose text changes only by typing, as the masked time edit is.
class CTypingOnlyEdit : public CEdit
{
protected:
    LRESULT OnRefuse(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTypingOnlyEdit, CEdit)
    ON_MESSAGE(WM_CUT, &CTypingOnlyEdit::OnRefuse)
    ON_MESSAGE(WM_PASTE, &CTypingOnlyEdit::OnRefuse)
    ON_MESSAGE(WM_CLEAR, &CTypingOnlyEdit::OnRefuse)
END_MESSAGE_MAP()

// Refuses the character 9, as a masked field refuses a digit that makes no time.
class CNoNinesEdit : public CEdit
{
protected:
    void OnChar(UINT nChar, UINT, UINT)
    {
        if (nChar != L'9')
            Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNoNinesEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

// Counts the focus messages its window gets.
class CFocusCountingEdit : public CEdit
{
public:
    int sets = 0;
    int kills = 0;

protected:
    void OnSetFocus(CWnd*)
    {
        ++sets;
        Default();
    }
    void OnKillFocus(CWnd*)
    {
        ++kills;
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFocusCountingEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 300, 200), nullptr, 0));
    }

    static void Type(CWnd& w, const QString& text)
    {
        QWidget* widget = kavo::win::WidgetOf(&w);
        for (const QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &e);
        }
    }

    CEditParent m_parent;
};

} // namespace

TEST_F(EditTest, SelectionUsesWindowsPositions)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 120, 20), &m_parent, 1242));
    edit.SetWindowText(L"15:30");
    struct Case { int start, end, expStart, expEnd; } cases[] = {
        {0, 2, 0, 2}, {3, -1, 3, 5}, {1, 99, 1, 5}, {2, 2, 2, 2}, {4, 1, 1, 4},
    };
    for (const Case& c : cases) {
        edit.SetSel(c.start, c.end);
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(s, c.expStart) << c.start << "," << c.end;
        EXPECT_EQ(e, c.expEnd) << c.start << "," << c.end;
    }
    edit.SetSel(0, 2);
    edit.ReplaceSel(L"20");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"20:30"));
    EXPECT_EQ(LOWORD(edit.GetSel()), 2) << "the caret follows the replacement";
}

TEST_F(EditTest, StylesAndLimitFilterTyping)
{
    CEdit number, limited;
    number.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(0, 0, 80, 20), &m_parent, 1038);
    limited.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &m_parent, 1040);
    Type(number, QStringLiteral("6a0-"));
    CString text;
    number.GetWindowText(text);
    EXPECT_EQ(text, CString(L"60"));

    limited.LimitText(3);
    Type(limited, QStringLiteral("12345"));
    limited.GetWindowText(text);
    EXPECT_EQ(text, CString(L"123"));
    EXPECT_EQ(limited.GetLimitText(), 3u);
}

TEST_F(EditTest, ChangesNotifyAndClipboardMessagesCanBeRefused)
{
    CEdit plain;
    CTypingOnlyEdit guarded;
    plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &m_parent, 1264);
    guarded.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &m_parent, 1269);
    m_parent.codes.clear();
    plain.SetWindowText(L"abc");
    EXPECT_EQ(m_parent.codes, std::vector<UINT>{EN_CHANGE});

    QApplication::clipboard()->setText(QStringLiteral("XY"));
    plain.SetSel(0, 1);
    plain.Paste();
    guarded.SetWindowText(L"  :  ");
    guarded.SetSel(0, 2);
    guarded.Paste();
    guarded.Cut();
    guarded.Clear();
    CString a, b;
    plain.GetWindowText(a);
    guarded.GetWindowText(b);
    EXPECT_EQ(a, CString(L"XYbc"));
    EXPECT_EQ(b, CString(L"  :  ")) << "the subclass answered the clipboard messages itself";
}

TEST_F(EditTest, ReadOnlyShowsInTheStyle)
{
    for (DWORD multi : {DWORD{0}, DWORD{ES_MULTILINE}}) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | multi, CRect(0, 0, 80, 20), &m_parent, 1003));
        EXPECT_EQ(edit.GetStyle() & ES_READONLY, 0u);
        edit.SetReadOnly(TRUE);
        EXPECT_EQ(edit.GetStyle() & ES_READONLY, DWORD{ES_READONLY}) << multi;
        EXPECT_TRUE(edit.IsWindowVisible());
        edit.SetReadOnly(FALSE);
        EXPECT_EQ(edit.GetStyle() & ES_READONLY, 0u) << multi;
    }
}

TEST_F(EditTest, MultiLineKeepsWindowsLineBreaks)
{
    CEdit log;
    ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 200, 80), &m_parent, 1001));
    log.SetWindowText(L"one\r\ntwo");
    EXPECT_EQ(log.GetLineCount(), 2);
    log.SetSel(-1, -1);
    log.SetSel(log.GetWindowTextLength(), log.GetWindowTextLength());
    log.ReplaceSel(L"\r\nthree");
    CString text;
    log.GetWindowText(text);
    EXPECT_EQ(text, CString(L"one\r\ntwo\r\nthree"));
    EXPECT_EQ(log.GetLineCount(), 3);
}

TEST_F(EditTest, MultiLinePositionsCountLineBreaksAsTwo)
{
    CEdit log;
    ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 80), &m_parent, 1002));
    log.SetWindowText(L"ab\r\ncd\r\nef");
    struct Case { int start, end; int gotStart, gotEnd; CString selected; };
    const Case cases[] = {
        {4, 6, 4, 6, L"cd"},          // after one break: "cd" starts at 4
        {2, 4, 2, 4, L"\r\n"},        // the break itself is two characters
        {3, 5, 2, 5, L"\r\nc"},       // a position inside a break stands before it
        {0, -1, 0, 10, L"ab\r\ncd\r\nef"},
    };
    for (const Case& c : cases) {
        log.SetSel(c.start, c.end);
        int s = -1, e = -1;
        log.GetSel(s, e);
        EXPECT_EQ(s, c.gotStart) << c.start << ".." << c.end;
        EXPECT_EQ(e, c.gotEnd) << c.start << ".." << c.end;
        log.ReplaceSel(L"#");
        CString text;
        log.GetWindowText(text);
        EXPECT_EQ(text.Left(s) + c.selected + text.Mid(s + 1), CString(L"ab\r\ncd\r\nef")) << c.start << ".." << c.end;
        log.SetWindowText(L"ab\r\ncd\r\nef");
    }
    log.SetLimitText(7);
    log.SetWindowText(L"ab\r\ncd\r\nef");
    EXPECT_EQ(log.GetWindowTextLength(), 6) << "the limit counts each break as two: \"ab\\r\\ncd\" and no half break";
}

// Every way the toolkit offers to change a line's text goes through the
// message an edit control makes of it, so a field that refuses cut, paste
// and clear keeps its text whichever way they come: the clipboard keys (the
// toolkit took them itself before, and "15:30" became "99:30" or ""), the
// edit's own menu. A plain edit still cuts and pastes each way; neither takes
// drops, as an edit control takes none.
TEST_F(EditTest, EveryRoadOfCutPasteAndClearPassesTheWindowsMessages)
{
    const auto key = [](int qtKey, Qt::KeyboardModifiers mods, const char* text) {
        return [=](QWidget* w) {
            QKeyEvent press(QEvent::KeyPress, qtKey, mods, QString::fromLatin1(text));
            QApplication::sendEvent(w, &press);
        };
    };
    const auto menu = [](UINT command) {
        return [=](QWidget* w) {
            kavo::test::CScopedMenuAnswer answer(command);
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(w, &event);
            ASSERT_EQ(answer.Menus().size(), 1u);
        };
    };
    const auto drop = [](QWidget* w) {
        QMimeData data;
        data.setText(QStringLiteral("99"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dropped);
    };
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> act;
        const wchar_t* plain;
    } roads[] = {
        {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier, "\x16"), L"99"},
        {"Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier, ""), L"99"},
        {"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier, "\x18"), L""},
        {"Shift+Delete", key(Qt::Key_Delete, Qt::ShiftModifier, ""), L""},
        {"the menu's Paste", menu(WM_PASTE), L"99"},
        {"the menu's Cut", menu(WM_CUT), L""},
        {"the menu's Delete", menu(WM_CLEAR), L""},
        {"a drop", drop, L"15:30"},
        {"Ctrl+K (the toolkit's delete to the end)", key(Qt::Key_K, Qt::ControlModifier, "\x0b"), L"15:30"},
    };
    CEdit plain;
    CTypingOnlyEdit guarded;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &m_parent, 1264));
    ASSERT_TRUE(guarded.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 80, 50), &m_parent, 1269));
    for (const auto& road : roads) {
        for (CEdit* edit : {static_cast<CEdit*>(&plain), static_cast<CEdit*>(&guarded)}) {
            QApplication::clipboard()->setText(QStringLiteral("99"));
            edit->SetWindowText(L"15:30");
            edit->SetSel(0, -1);
            road.act(kavo::win::WidgetOf(edit));
            CString text;
            edit->GetWindowText(text);
            EXPECT_EQ(text, CString(edit == &plain ? road.plain : L"15:30"))
                << road.name << (edit == &plain ? " on a plain edit" : " on the guarded field");
        }
    }
}

// The edit's menu has an edit control's commands in their order, each
// enabled as it would act.
TEST_F(EditTest, TheMenuOffersWhatTheEditCanDo)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &m_parent, 1264));
    edit.SetWindowText(L"15:30");
    edit.SetSel(0, 2);
    QApplication::clipboard()->clear();
    std::vector<UINT> enabled;
    kavo::test::CScopedMenuAnswer answer([&](HMENU menu) {
        for (const kavo::win::MenuItemView& item : kavo::win::MenuItems(menu))
            if (!(item.flags & (MF_SEPARATOR | MF_GRAYED)))
                enabled.push_back(item.id);
        return 0u;
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), kavo::win::WidgetOf(&edit)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(kavo::win::WidgetOf(&edit), &event);
    ASSERT_EQ(answer.Menus().size(), 1u);
    EXPECT_EQ(answer.Menus()[0].ids, (std::vector<UINT>{WM_UNDO, 0, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, 0, EM_SETSEL}));
    EXPECT_EQ(enabled, (std::vector<UINT>{WM_CUT, WM_COPY, WM_CLEAR, EM_SETSEL})) << "nothing to paste or undo";
}

// What an input method commits is typed: each character reaches the window
// as WM_CHAR and is refused as a typed one is. Its composition shows without
// taking the selection, which the committed text then replaces.
TEST_F(EditTest, AnInputMethodsTextIsTypedThroughTheWindow)
{
    CNoNinesEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &m_parent, 1264));
    edit.SetWindowText(L"15:30");
    edit.SetSel(0, 2);
    QWidget* widget = kavo::win::WidgetOf(&edit);
    QInputMethodEvent composing(QStringLiteral("91"), {});
    QApplication::sendEvent(widget, &composing);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"15:30")) << "a composition changes nothing";
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("91"));
    QApplication::sendEvent(widget, &committed);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"1:30")) << "9 refused by the window, 1 typed over the selection";
}

// A popup (the edit's menu, a drop-down list) takes the keyboard while it is
// up but not the focus, as on Windows: the window under it gets neither
// WM_KILLFOCUS nor WM_SETFOCUS, and its parent neither EN_KILLFOCUS nor
// EN_SETFOCUS, so an in-place editor stays open under its own menu (before,
// the menu's opening closed the editor and the menu with it).
TEST_F(EditTest, APopupLeavesTheFocusWhereItWas)
{
    CFocusCountingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &m_parent, 1264));
    QWidget* widget = kavo::win::WidgetOf(&edit);
    m_parent.codes.clear();
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MouseFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(widget, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(widget, &in);
    }
    EXPECT_EQ(edit.kills, 1) << "the mouse's move of the focus only";
    EXPECT_EQ(edit.sets, 1);
    EXPECT_EQ(m_parent.codes, (std::vector<UINT>{EN_KILLFOCUS, EN_SETFOCUS}));
}
