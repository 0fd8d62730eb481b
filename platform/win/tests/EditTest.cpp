#include "platform/win/Edit.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/detail/WndAccess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>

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
