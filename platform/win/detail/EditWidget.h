#pragma once

// Private: the widgets of an edit window, over QLineEdit (single line) and
// QPlainTextEdit (ES_MULTILINE). Both answer the EM_ and clipboard messages,
// so a CEdit or any subclass bound to the window reaches the same text.

#include "platform/win/Edit.h"
#include "platform/win/detail/ControlProc.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace kavo::win {

// Whether an edit paints its selection without the highlight: only while it
// lacks the focus, and never with ES_NOHIDESEL.
bool HidesSelection(DWORD style, bool focused);

// Its text changes only as an edit control's does, each way through a message
// the window sees first: typed and committed characters as WM_CHAR, the
// clipboard and undo keys and the commands of its own menu as WM_CUT,
// WM_PASTE, WM_CLEAR, WM_UNDO. The toolkit's other ways (its own menu, its
// other editing keys, drops, the middle button's paste) are closed, as an
// edit control has none of them.
class EditWidget : public QLineEdit, public IControlProc
{
public:
    explicit EditWidget(DWORD style);
    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Paints with the colours the parent answers (WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC).
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Where the shown text lies: what an opaque background mode fills.
    QRect TextRunRect() const;
    // Text typed or pasted passes the style's rules (ES_NUMBER, case, limit).
    QString Filter(const QString& text) const;
    // A clipboard or undo key sent to the window as its message, or another
    // editing key of the toolkit swallowed; false for every other key.
    bool RouteEditingKey(const QKeyEvent* event);
    // The edit control's own menu at a screen point (-1, -1: at the caret).
    void ShowEditMenu(LPARAM point);
    DWORD m_style;
    // The selection a composition began over: it is what the committed text
    // replaces, and stays while the composition shows.
    int m_composeFrom = -1;
    int m_composeLength = 0;
};

class MultiEditWidget : public QPlainTextEdit, public IControlProc
{
public:
    explicit MultiEditWidget(DWORD style);
    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Paints the view with the colours the parent answers (WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC).
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DWORD m_style;
    int m_limit = 0;
};

} // namespace kavo::win
