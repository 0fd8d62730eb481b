/*
 * Checks a rich edit control used as a read-only log: appended lines keep their colours, the view
 * follows the last line, and selection, change notices and background colour work. The fixture
 * fills the control through its own calls, then looks at the Qt text widget beneath it for colours
 * and scroll position. The parent records the commands it is sent. The one test runs in sequence
 * on one control, so its later positions depend on the text appended first.
 */
#include "platform/win/RichEditCtrl.h"

#include "platform/win/WinApp.h"
#include "platform/win/tests/ControlParent.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace {

class RichEditCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Make());
        // Rich edit has to be initialised before a control of its class is created.
        ASSERT_TRUE(AfxInitRichEdit2());
        ASSERT_TRUE(m_log.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                 CRect(0, 0, 200, 40), &m_parent, 1023));
    }

    // Appends a line in a colour, as a message box of notices does.
    void AppendLine(LPCTSTR text, COLORREF colour)
    {
        CHARFORMAT cf{};
        cf.cbSize = sizeof(cf);
        // The mask names the styles as well as the colour while the effects stay zero, so bold,
        // italic, underline and strikeout are switched off, not left as they were.
        cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
        cf.crTextColor = colour;
        const long end = m_log.GetTextLength();
        // An empty selection at the end replaces nothing, and the format set on it applies to what
        // is inserted next, so this order must stay.
        m_log.SetSel(end, end);
        m_log.SetSelectionCharFormat(cf);
        m_log.ReplaceSel(text);
        m_log.ReplaceSel(L"\r\n");
        m_log.SendMessage(WM_VSCROLL, SB_BOTTOM);
    }

    QColor ColourAt(int pos)
    {
        auto* edit = static_cast<QTextEdit*>(kavo::win::WidgetOf(&m_log));
        QTextCursor c(edit->document());
        // A cursor reports the format of the character before it, hence one past the position
        // asked for.
        c.setPosition(pos + 1);
        return c.charFormat().foreground().color();
    }

    CControlParent m_parent;
    CRichEditCtrl m_log;
};

} // namespace

TEST_F(RichEditCtrlTest, AppendedLinesKeepTheirColoursAndScrollToTheEnd)
{
    AppendLine(L"Low disk", RGB(255, 0, 0));
    AppendLine(L"Saved C:\\pic\\a.bmp", RGB(0, 128, 0));
    for (int i = 0; i < 20; ++i)
        AppendLine(L"more", RGB(0, 0, 255));
    CString text;
    m_log.GetWindowText(text);
    EXPECT_EQ(text.Left(30), CString(L"Low disk\r\nSaved C:\\pic\\a.bmp\r\n"));
    EXPECT_EQ(ColourAt(0), QColor(255, 0, 0));
    // The first line's 8 characters and one paragraph end put the second line at 9, although the
    // window text, with "\r\n", has it at 10.
    EXPECT_EQ(ColourAt(9), QColor(0, 128, 0)) << "a paragraph end counts one position";
    auto* edit = static_cast<QTextEdit*>(kavo::win::WidgetOf(&m_log));
    EXPECT_EQ(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
    // 22 appended lines, each ended, plus the empty one after the last line end.
    EXPECT_EQ(m_log.GetLineCount(), 23);

    m_log.SetSel(9, 14);
    EXPECT_EQ(m_log.GetSelText(), L"Saved");
    EXPECT_TRUE(m_parent.commands.empty()) << "no EN_CHANGE without ENM_CHANGE";
    m_log.SetEventMask(ENM_CHANGE);
    m_log.SetReadOnly(FALSE);
    m_log.ReplaceSel(L"Kept");
    // One replacement sends exactly one notice, carrying the control's id.
    EXPECT_EQ(m_parent.commands, (std::vector<std::pair<int, UINT>>{{1023, EN_CHANGE}}));
    m_log.SetBackgroundColor(FALSE, RGB(0x0B, 0x67, 0x9D));
    EXPECT_EQ(m_log.SetBackgroundColor(TRUE, 0), RGB(0x0B, 0x67, 0x9D)) << "the previous colour comes back";
}
