// The ways besides typing by which an edit's text changes: the clipboard and
// undo keys, its own menu, an input method. Each reaches the window as the
// message an edit control makes of it, so a window that refuses the message
// (a field whose text changes only by typing) refuses that way too. The
// toolkit's ways an edit control lacks change nothing.

#include "platform/win/Menu.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/EditWidget.h"
#include "platform/win/detail/WndAccess.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kavo::win {

namespace {

struct tagEditingKey
{
    QKeySequence::StandardKey key;
    UINT message; // 0: a key of the toolkit that an edit control does not have
};

constexpr tagEditingKey kEditingKeys[] = {
    {QKeySequence::Paste, WM_PASTE},
    {QKeySequence::Cut, WM_CUT},
    {QKeySequence::Copy, WM_COPY},
    {QKeySequence::Undo, WM_UNDO},
    {QKeySequence::Redo, 0},
    {QKeySequence::DeleteStartOfWord, 0},
    {QKeySequence::DeleteEndOfWord, 0},
    {QKeySequence::DeleteEndOfLine, 0},
    {QKeySequence::DeleteCompleteLine, 0},
};

// The words of the toolkit's own edit menu, in the toolkit's language.
CString MenuText(const char* text)
{
    return CString(QCoreApplication::translate("QLineEdit", text).toStdWString());
}

} // namespace

bool EditWidget::RouteEditingKey(const QKeyEvent* event)
{
    for (const tagEditingKey& editing : kEditingKeys) {
        if (!event->matches(editing.key))
            continue;
        if (const HWND self = HandleOf(this); self && editing.message)
            ::SendMessageW(self, editing.message, 0, 0);
        return true;
    }
    return false;
}

void EditWidget::ShowEditMenu(LPARAM point)
{
    const HWND self = HandleOf(this);
    if (!self)
        return;
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const bool secret = echoMode() != QLineEdit::Normal;
    const struct
    {
        UINT command; // 0: a separator
        const char* text;
        bool enabled;
    } items[] = {
        {WM_UNDO, "&Undo", editable && isUndoAvailable()},
        {0, nullptr, false},
        {WM_CUT, "Cu&t", editable && selected && !secret},
        {WM_COPY, "&Copy", selected && !secret},
        {WM_PASTE, "&Paste", editable && !QGuiApplication::clipboard()->text().isEmpty()},
        {WM_CLEAR, "Delete", editable && selected},
        {0, nullptr, false},
        {EM_SETSEL, "Select All", selectedText().size() < text().size()},
    };
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (const auto& item : items) {
        if (!item.command)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), item.command, MenuText(item.text));
    }
    // From the keyboard (no point), the menu opens at the caret.
    QPoint at(GET_X_LPARAM(point), GET_Y_LPARAM(point));
    if (at == QPoint(-1, -1))
        at = mapToGlobal(cursorRect().bottomLeft());
    const auto command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x(), at.y(), CWnd::FromHandle(self)));
    if (!command || !::IsWindow(self))
        return;
    if (command == EM_SETSEL)
        ::SendMessageW(self, EM_SETSEL, 0, -1);
    else
        ::SendMessageW(self, command, 0, 0);
}

void EditWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The window's WM_CONTEXTMENU, passed to its default, showed the menu.
    event->accept();
}

void EditWidget::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    const bool composing = !event->preeditString().isEmpty();
    if (composing && m_composeFrom < 0) {
        // The toolkit deletes the selection as soon as a composition shows
        // over it: the composition shows at its start instead.
        m_composeFrom = hasSelectedText() ? selectionStart() : cursorPosition();
        m_composeLength = static_cast<int>(selectedText().size());
        setCursorPosition(m_composeFrom);
    }
    QInputMethodEvent shown(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&shown);
    if (!composing && m_composeFrom >= 0) {
        setSelection(m_composeFrom, m_composeLength);
        m_composeFrom = -1;
        m_composeLength = 0;
    }
    // What the method commits is typed, character by character.
    const HWND self = HandleOf(this);
    for (const QChar ch : event->commitString()) {
        if (!self || !::IsWindow(self))
            break;
        if (ch.isPrint() && detail::DeliverInput(self, WM_CHAR, ch.unicode(), 1))
            insert(Filter(QString(ch)));
    }
    event->accept();
}

void EditWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes nothing into an edit control.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// An edit control takes no drops.
void EditWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void EditWidget::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace kavo::win
