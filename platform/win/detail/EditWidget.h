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

private:
    // Where the shown text lies: what an opaque background mode fills.
    QRect TextRunRect() const;
    // Text typed or pasted passes the style's rules (ES_NUMBER, case, limit).
    QString Filter(const QString& text) const;
    DWORD m_style;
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
