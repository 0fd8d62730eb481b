/*
 * Lets two Qt text fields, a single-line and a multi-line one, behave as Windows edit controls.
 * ControlProc is the way in for messages: it carries out those it knows, stores the answer through
 * pResult and returns TRUE, or returns FALSE to leave the message to its caller. The other way,
 * Qt's text and focus events go out as EN_ notifications through NotifyCommand. The style bits
 * given at construction choose the look and the typing rules, and the multi-line widget converts
 * between its own line breaks and the two-character ones that callers count.
 */
#include "platform/win/detail/EditWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/WndAccess.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace kavo::win {

namespace {

// The Windows default limit of a single-line edit.
constexpr int kDefaultLimit = 30000;

// Goes through the signed LONG_PTR so that a -1 sent as WPARAM comes out as -1.
int ToInt(WPARAM w) { return static_cast<int>(static_cast<LONG_PTR>(w)); }

// As an edit control does, EM_SETREADONLY shows in the window's style.
void KeepReadOnlyStyle(HWND hWnd, bool readOnly)
{
    if (!hWnd)
        return;
    const auto style = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
    ::SetWindowLongW(hWnd, GWL_STYLE, static_cast<LONG>(readOnly ? style | ES_READONLY : style & ~ES_READONLY));
}

// WM_GETTEXT into the caller's buffer within its size.
LRESULT CopyText(const QString& text, WPARAM wParam, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    const auto room = static_cast<std::size_t>(wParam);
    if (!buffer || room == 0)
        return 0;
    const std::wstring w = text.toStdWString();
    // One place is left for the terminator: with room for 4, "Hello" is copied as "Hel" and 3 is
    // returned.
    const std::size_t n = std::min(room - 1, w.size());
    std::copy_n(w.c_str(), n, buffer);
    buffer[n] = L'\0';
    return static_cast<LRESULT>(n);
}

// A multi-line document keeps "\n" where Windows counts "\r\n": positions
// convert between the two counts. A Windows position inside a line break
// stands before it.
int ToWindowsPos(const QString& text, int pos)
{
    pos = std::clamp(pos, 0, static_cast<int>(text.size()));
    // Each line break before pos counts once more: in "ab\ncd", position 3 (the c) becomes 4.
    return pos + static_cast<int>(text.left(pos).count(QLatin1Char('\n')));
}

int FromWindowsPos(const QString& text, int pos)
{
    // Walks on until the Windows count would pass pos. In "ab\ncd", 4 gives 3 (the c), while 3
    // falls inside the break and gives 2. A pos past the end gives the length of the text, a
    // negative one gives 0.
    int q = 0;
    for (int w = 0; q < text.size(); ++q) {
        w += text.at(q) == QLatin1Char('\n') ? 2 : 1;
        if (w > pos)
            break;
    }
    return q;
}

QString FromParam(LPARAM lParam)
{
    const auto* s = reinterpret_cast<const wchar_t*>(lParam);
    return s ? QString::fromWCharArray(s) : QString();
}

} // namespace

EditWidget::EditWidget(DWORD style) : m_style(style)
{
    setFrame((style & WS_BORDER) != 0);
    setMaxLength(kDefaultLimit);
    setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_PASSWORD)
        setEchoMode(QLineEdit::Password);
    if ((style & ES_CENTER) == ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { NotifyCommand(HandleOf(this), EN_CHANGE); });
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
        if (HandleOf(this))
            NotifyCommand(HandleOf(this), EN_UPDATE);
    });
}

QString EditWidget::Filter(const QString& text) const
{
    // With ES_NUMBER "a1b2" becomes "12", with ES_UPPERCASE "A1B2". If both case styles are set,
    // uppercase wins. The result may be empty.
    QString out;
    for (const QChar c : text) {
        if ((m_style & ES_NUMBER) && !c.isDigit())
            continue;
        out += (m_style & ES_UPPERCASE) ? c.toUpper() : (m_style & ES_LOWERCASE) ? c.toLower() : c;
    }
    return out;
}

void EditWidget::keyPressEvent(QKeyEvent* event)
{
    // The clipboard and undo keys go first, so that they travel as window messages and QLineEdit
    // does not act on them itself.
    if (RouteEditingKey(event)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys such as Backspace give no text or an unprintable character, so they pass this test and
    // still reach QLineEdit.
    if ((m_style & ES_NUMBER) && !typed.isEmpty() && typed.at(0).isPrint() && Filter(typed).isEmpty())
        return; // a number field refuses other characters
    if (!typed.isEmpty() && typed.at(0).isPrint() && (m_style & (ES_UPPERCASE | ES_LOWERCASE))) {
        insert(Filter(typed));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditWidget::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update(); // the selection shows again
    // A popup such as a menu borrows the focus only for a while, so neither its opening nor its
    // closing is notified.
    if (event->reason() != Qt::PopupFocusReason)
        NotifyCommand(HandleOf(this), EN_SETFOCUS);
}

void EditWidget::focusOutEvent(QFocusEvent* event)
{
    // QLineEdit drops the selection with the focus unless the focus only
    // went to another window or a popup; an edit control always keeps it.
    const Qt::FocusReason keep =
        event->reason() == Qt::PopupFocusReason ? Qt::PopupFocusReason : Qt::ActiveWindowFocusReason;
    // QLineEdit gets a copy with the changed reason, while the test below uses the real one:
    // leaving with Tab keeps the selection and still sends EN_KILLFOCUS.
    QFocusEvent kept(event->type(), keep);
    QLineEdit::focusOutEvent(&kept);
    update(); // the selection hides
    if (event->reason() != Qt::PopupFocusReason)
        NotifyCommand(HandleOf(this), EN_KILLFOCUS);
}

BOOL EditWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case WM_SETTEXT:
        setText(FromParam(lParam).left(maxLength()));
        result = TRUE;
        break;
    case WM_GETTEXT:
        result = CopyText(text(), wParam, lParam);
        break;
    case WM_GETTEXTLENGTH:
        result = text().size();
        break;
    case EM_GETSEL: {
        // Without a selection both ends are the caret, because selectionStart would then give -1.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
        // Either pointer may be null. The packed result holds just the low 16 bits of each
        // position.
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        result = static_cast<LRESULT>(MAKELONG(start, end));
        break;
    }
    case EM_SETSEL: {
        const int len = static_cast<int>(text().size());
        int start = ToInt(wParam);
        int end = static_cast<int>(lParam);
        if (start < 0) {
            deselect();
            break;
        }
        // With five characters, 0 and -1 select 0 to 5, and 2 and 99 select 2 to 5.
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        setSelection(start, end - start);
        break;
    }
    case EM_REPLACESEL:
        insert(Filter(FromParam(lParam)));
        break;
    case EM_LIMITTEXT:
        // 0 asks for the largest limit. A limit shorter than the present text makes QLineEdit cut
        // the text.
        setMaxLength(wParam == 0 ? 0x7FFFFFFE : ToInt(wParam));
        break;
    case EM_GETLIMITTEXT:
        result = maxLength();
        break;
    case EM_SETREADONLY:
        setReadOnly(wParam != 0);
        KeepReadOnlyStyle(HandleOf(this), wParam != 0);
        result = TRUE;
        break;
    case EM_GETMODIFY:
        result = isModified() ? TRUE : FALSE;
        break;
    case EM_SETMODIFY:
        setModified(wParam != 0);
        break;
    case EM_GETLINECOUNT:
        result = 1;
        break;
    case EM_SETPASSWORDCHAR:
        setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        break;
    case EM_CANUNDO:
        result = isUndoAvailable() ? TRUE : FALSE;
        break;
    case EM_UNDO:
    case WM_UNDO:
        undo();
        result = TRUE;
        break;
    case EM_SCROLLCARET:
    case EM_EMPTYUNDOBUFFER:
        break;
    case WM_CUT:
        // The message may come from code as well as from the keys or the menu, so the read-only
        // test is made here.
        if (!isReadOnly())
            cut();
        break;
    case WM_COPY:
        copy();
        break;
    case WM_PASTE:
        if (!isReadOnly())
            paste();
        break;
    case WM_CLEAR:
        if (!isReadOnly())
            del();
        break;
    case WM_CONTEXTMENU:
        ShowEditMenu(lParam);
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

MultiEditWidget::MultiEditWidget(DWORD style) : m_style(style)
{
    setReadOnly((style & ES_READONLY) != 0);
    setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    // Lines wrap unless the edit scrolls sideways.
    setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // An edit control keeps the scroll bars of its style in sight, greyed while
    // there is nothing to scroll; without the style bit it has none.
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        // An empty edit has nothing to scroll, so both bars start disabled. rangeChanged then
        // enables a bar once its maximum exceeds its minimum, and disables it again when the text
        // fits.
        bar->setEnabled(false);
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int min, int max) { bar->setEnabled(max > min); });
    }
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = toPlainText();
        // The limit counts a line break as two. With m_limit 4, "ab\ncd" counts 6, so the cursor
        // selects from the end back to position 3 and "ab\n" remains.
        if (m_limit > 0 && ToWindowsPos(text, static_cast<int>(text.size())) > m_limit) {
            QTextCursor c = textCursor();
            c.movePosition(QTextCursor::End);
            c.setPosition(FromWindowsPos(text, m_limit), QTextCursor::KeepAnchor);
            // This fires textChanged again from inside the handler. The nested run finds the text
            // within the limit and removes nothing, so the recursion ends there.
            c.removeSelectedText();
        }
        NotifyCommand(HandleOf(this), EN_CHANGE);
    });
}

void MultiEditWidget::keyPressEvent(QKeyEvent* event)
{
    // Without ES_WANTRETURN, Enter belongs to the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(m_style & ES_WANTRETURN)) {
        // An ignored key is offered to the parent widget; returning without this would swallow it.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiEditWidget::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    viewport()->update(); // the selection shows again
    if (event->reason() != Qt::PopupFocusReason)
        NotifyCommand(HandleOf(this), EN_SETFOCUS);
}

void MultiEditWidget::focusOutEvent(QFocusEvent* event)
{
    // QPlainTextEdit keeps its selection when the focus goes, so the event needs no changed reason
    // as in EditWidget.
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update(); // the selection hides
    if (event->reason() != Qt::PopupFocusReason)
        NotifyCommand(HandleOf(this), EN_KILLFOCUS);
}

BOOL MultiEditWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    // A copy of the widget's cursor: a selection set on it shows only after setTextCursor, while
    // edits made through it change the document at once.
    QTextCursor cursor = textCursor();
    // Windows writes line breaks as "\r\n"; the document keeps "\n".
    auto toWindows = [](QString s) { return s.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); };
    auto fromWindows = [](QString s) { return s.remove(QLatin1Char('\r')); };
    switch (message) {
    case WM_SETTEXT:
        setPlainText(fromWindows(FromParam(lParam)));
        result = TRUE;
        break;
    case WM_GETTEXT:
        result = CopyText(toWindows(toPlainText()), wParam, lParam);
        break;
    case WM_GETTEXTLENGTH:
        // Counted after the conversion, so that a buffer of this size plus one for the terminator
        // holds the whole WM_GETTEXT answer.
        result = toWindows(toPlainText()).size();
        break;
    case EM_GETSEL: {
        const QString text = toPlainText();
        const int start = ToWindowsPos(text, cursor.selectionStart());
        const int end = ToWindowsPos(text, cursor.selectionEnd());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        result = static_cast<LRESULT>(MAKELONG(start, end));
        break;
    }
    case EM_SETSEL: {
        const QString text = toPlainText();
        const int len = static_cast<int>(text.size());
        const int start = ToInt(wParam);
        const int end = static_cast<int>(lParam);
        if (start < 0) {
            cursor.clearSelection();
        } else {
            // The first call puts anchor and caret at the start, the second moves the caret alone.
            // In "ab\ncd", 0 and 4 select "ab\n".
            cursor.setPosition(FromWindowsPos(text, start));
            cursor.setPosition(end < 0 ? len : FromWindowsPos(text, end), QTextCursor::KeepAnchor);
        }
        setTextCursor(cursor);
        break;
    }
    case EM_REPLACESEL:
        cursor.insertText(fromWindows(FromParam(lParam)));
        setTextCursor(cursor);
        break;
    case EM_LIMITTEXT:
        // Only stored here: a text already too long is cut at its next change. With 0 or less
        // nothing is cut.
        m_limit = ToInt(wParam);
        break;
    case EM_GETLIMITTEXT:
        result = m_limit > 0 ? m_limit : 0x7FFFFFFE;
        break;
    case EM_SETREADONLY:
        setReadOnly(wParam != 0);
        KeepReadOnlyStyle(HandleOf(this), wParam != 0);
        result = TRUE;
        break;
    case EM_GETMODIFY:
        result = document()->isModified() ? TRUE : FALSE;
        break;
    case EM_SETMODIFY:
        document()->setModified(wParam != 0);
        break;
    case EM_GETLINECOUNT:
        result = document()->blockCount();
        break;
    case EM_LINESCROLL:
        // The vertical bar of a QPlainTextEdit counts lines, not pixels, so the line count is
        // added as it is; setValue keeps it in range.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(lParam));
        result = TRUE;
        break;
    case EM_SCROLLCARET:
        ensureCursorVisible();
        result = TRUE;
        break;
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_BOTTOM)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        else if (LOWORD(wParam) == SB_TOP)
            verticalScrollBar()->setValue(0);
        break;
    case EM_CANUNDO:
        result = document()->isUndoAvailable() ? TRUE : FALSE;
        break;
    case EM_UNDO:
    case WM_UNDO:
        undo();
        result = TRUE;
        break;
    case EM_EMPTYUNDOBUFFER:
        document()->clearUndoRedoStacks();
        break;
    case WM_CUT:
        if (!isReadOnly())
            cut();
        break;
    case WM_COPY:
        copy();
        break;
    case WM_PASTE:
        if (!isReadOnly())
            paste();
        break;
    case WM_CLEAR:
        // Acts on the document through the cursor copy, so no setTextCursor is needed. Without a
        // selection nothing is removed.
        if (!isReadOnly())
            cursor.removeSelectedText();
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
