/*
 * Answers rich edit messages on top of a QTextEdit. ControlProc receives a message, works on the
 * document through a text cursor and hands the answer back through pResult. Text is held with one
 * character per paragraph end, so it is converted on the way in and out, while selection positions
 * pass unchanged. The event mask and the quiet flag together decide whether a text change reaches
 * the parent as EN_CHANGE, and the text limit is applied when a selection is replaced.
 */
#include "platform/win/detail/RichEditWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace kavo::win {

namespace {

// Expects no "\r" in its input: an existing "\r\n" would come out as "\r\r\n".
QString ToWindows(QString s)
{
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString FromWindows(QString s)
{
    // Pairs must go first, or each "\r\n" would turn into two paragraph ends. "a\r\nb\rc" becomes
    // "a\nb\nc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Sets just the properties named in dwMask, so that merging the result leaves the other attributes
// of the text as they were.
QTextCharFormat ToFormat(const CHARFORMAT& cf)
{
    QTextCharFormat f;
    if (cf.dwMask & CFM_COLOR) {
        if (cf.dwEffects & CFE_AUTOCOLOR)
            f.clearForeground();
        else
            f.setForeground(ToQColor(cf.crTextColor));
    }
    if (cf.dwMask & CFM_BOLD)
        f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC)
        f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE)
        f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT)
        f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    // Heights are in twips, 20 to the point: 200 gives 10 points. Zero or negative heights are
    // skipped.
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0)
        f.setFontPointSize(cf.yHeight / 20.0);
    if ((cf.dwMask & CFM_FACE) && cf.szFaceName[0])
        f.setFontFamilies({QString::fromWCharArray(cf.szFaceName)});
    return f;
}

} // namespace

RichEditWidget::RichEditWidget(DWORD style)
{
    setAcceptRichText(false);
    setReadOnly((style & ES_READONLY) != 0);
    setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    // Long lines stay unwrapped only with ES_AUTOHSCROLL and without ES_MULTILINE; otherwise they
    // wrap at the widget's width.
    setLineWrapMode((style & ES_AUTOHSCROLL) && !(style & ES_MULTILINE) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The mask is read when the signal fires, so a later EM_SETEVENTMASK takes effect without
    // reconnecting.
    QObject::connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_quiet && (m_eventMask & ENM_CHANGE))
            NotifyCommand(HandleOf(this), EN_CHANGE);
    });
}

int RichEditWidget::Length() const
{
    // Qt counts the final paragraph separator too: "ab\ncd" has a characterCount of 6 and a length
    // of 5, and an empty document has 1 and 0.
    return std::max(0, document()->characterCount() - 1);
}

// A negative start drops the selection and leaves the caret in place. With 5 characters, (0, -1)
// selects 0 to 5 and (9, 9) puts the caret at 5. An end before the start is kept, with the caret
// at the lower position.
void RichEditWidget::Select(int start, int end)
{
    const int len = Length();
    QTextCursor c = textCursor();
    if (start < 0) {
        c.clearSelection();
    } else {
        // An end of -1 (or past the text) selects to the end, as on Windows.
        c.setPosition(std::min(start, len));
        c.setPosition(end < 0 || end > len ? len : end, QTextCursor::KeepAnchor);
    }
    // textCursor() returned a copy, so the widget sees the new selection only after this call.
    setTextCursor(c);
}

// Returns TRUE for a handled message and FALSE for one left to the caller, in which case *pResult
// is not written.
BOOL RichEditWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    QTextCursor cursor = textCursor();
    switch (message) {
    case WM_SETTEXT:
        // setPlainText emits textChanged; the flag keeps that from being reported as EN_CHANGE.
        m_quiet = true;
        setPlainText(FromWindows(ParamText(lParam)));
        m_quiet = false;
        result = TRUE;
        break;
    case WM_GETTEXT:
        result = CopyToBuffer(ToW(ToWindows(toPlainText())), reinterpret_cast<wchar_t*>(lParam), static_cast<int>(wParam));
        break;
    case WM_GETTEXTLENGTH:
        // Measured after the same line-end conversion as WM_GETTEXT, so "a\nb" counts 4. The
        // terminating null is not included.
        result = ToWindows(toPlainText()).size();
        break;
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(cursor.selectionStart());
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(cursor.selectionEnd());
        // The packed result has 16 bits per position; for positions above 65535 only the pointers
        // carry the full value.
        result = static_cast<LRESULT>(MAKELONG(cursor.selectionStart(), cursor.selectionEnd()));
        break;
    case EM_EXGETSEL:
        if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
            range->cpMin = cursor.selectionStart();
            range->cpMax = cursor.selectionEnd();
        }
        break;
    case EM_SETSEL:
        Select(static_cast<int>(static_cast<LONG_PTR>(wParam)), static_cast<int>(lParam));
        break;
    case EM_EXSETSEL:
        if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam))
            Select(range->cpMin, range->cpMax);
        // Read afresh, because the cursor copied on entry still holds the old selection.
        result = textCursor().selectionEnd();
        break;
    case EM_REPLACESEL: {
        QString text = FromWindows(ParamText(lParam));
        // The selected text is about to go, so its length counts as free room: with limit 10,
        // length 8 and 3 selected, 10 - (8 - 3) leaves 5 characters. A text already over the limit
        // gives 0 rather than a negative count, and a limit of 0 means none. Read-only is not
        // checked, so a log can append here.
        if (m_limit > 0)
            text.truncate(std::max(0, m_limit - (Length() - (cursor.selectionEnd() - cursor.selectionStart()))));
        // The insertion takes the format set for it (or the one at the caret).
        cursor.insertText(text, currentCharFormat());
        // Puts the widget's caret behind the inserted text.
        setTextCursor(cursor);
        break;
    }
    case EM_SETCHARFORMAT: {
        const auto* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
        if (!cf)
            break;
        const QTextCharFormat f = ToFormat(*cf);
        // SCF_DEFAULT is 0 and cannot be tested as a bit, so it is what remains after the other
        // two. For SCF_ALL the current format is merged as well, so that text typed next matches
        // the rest.
        if (wParam & SCF_ALL) {
            QTextCursor all(document());
            all.select(QTextCursor::Document);
            all.mergeCharFormat(f);
            mergeCurrentCharFormat(f);
        } else if (wParam & SCF_SELECTION) {
            // With no selection this sets the format of what is inserted next.
            mergeCurrentCharFormat(f);
        } else {
            // Defaults go into the document font and the palette, so text carrying its own weight
            // or colour keeps it.
            QFont font = document()->defaultFont();
            if (f.hasProperty(QTextFormat::FontWeight))
                font.setBold(f.fontWeight() >= QFont::Bold);
            document()->setDefaultFont(font);
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                QPalette pal = palette();
                pal.setColor(QPalette::Text, f.foreground().color());
                setPalette(pal);
            }
        }
        result = TRUE;
        break;
    }
    case EM_GETCHARFORMAT:
        if (auto* cf = reinterpret_cast<CHARFORMAT*>(lParam)) {
            const QTextCharFormat f = currentCharFormat();
            // No brush means the text has no colour of its own: the palette's colour is reported,
            // together with CFE_AUTOCOLOR.
            const QColor c = f.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text) : f.foreground().color();
            cf->dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
            cf->dwEffects = (f.fontWeight() >= QFont::Bold ? CFE_BOLD : 0) | (f.fontItalic() ? CFE_ITALIC : 0) |
                            (f.fontUnderline() ? CFE_UNDERLINE : 0) | (f.fontStrikeOut() ? CFE_STRIKEOUT : 0) |
                            (f.foreground().style() == Qt::NoBrush ? CFE_AUTOCOLOR : 0);
            cf->crTextColor = RGB(c.red(), c.green(), c.blue());
            result = static_cast<LRESULT>(cf->dwMask);
        }
        break;
    case EM_SETBKGNDCOLOR: {
        QPalette pal = palette();
        // Taken before the change, since the previous colour is the answer.
        const QColor old = pal.color(QPalette::Base);
        result = static_cast<LRESULT>(RGB(old.red(), old.green(), old.blue()));
        pal.setColor(QPalette::Base, wParam ? QApplication::palette().color(QPalette::Base) : ToQColor(static_cast<COLORREF>(lParam)));
        setPalette(pal);
        break;
    }
    case EM_SETEVENTMASK:
        result = static_cast<LRESULT>(m_eventMask);
        m_eventMask = static_cast<DWORD>(lParam);
        break;
    case EM_GETEVENTMASK:
        result = static_cast<LRESULT>(m_eventMask);
        break;
    case EM_HIDESELECTION:
        break;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT:
        // The two messages carry the limit in different parameters.
        m_limit = static_cast<int>(message == EM_LIMITTEXT ? wParam : static_cast<WPARAM>(lParam));
        break;
    case EM_GETLIMITTEXT:
        result = m_limit > 0 ? m_limit : 32767;
        break;
    case EM_SETREADONLY:
        setReadOnly(wParam != 0);
        result = TRUE;
        break;
    case EM_GETLINECOUNT:
        // Counts paragraphs, so a wrapped one counts once and an empty document gives 1.
        result = document()->blockCount();
        break;
    case EM_LINESCROLL:
        // The bar moves in pixels: 3 lines at a spacing of 16 add 48. Negative counts scroll up,
        // and the bar clamps to its range.
        verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                      static_cast<int>(lParam) * fontMetrics().lineSpacing());
        result = TRUE;
        break;
    case EM_SCROLLCARET:
        ensureCursorVisible();
        break;
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_BOTTOM)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        else if (LOWORD(wParam) == SB_TOP)
            verticalScrollBar()->setValue(0);
        else
            return FALSE;
        break;
    case WM_COPY:
        copy();
        break;
    case WM_CLEAR:
        // Edits through a cursor ignore the widget's read-only state, so it has to be tested here.
        if (!isReadOnly())
            cursor.removeSelectedText();
        break;
    case WM_CUT:
        if (!isReadOnly())
            cut();
        break;
    case WM_PASTE:
        if (!isReadOnly())
            paste();
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
