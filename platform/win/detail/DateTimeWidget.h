#pragma once

// Private: the widget of a date and time picker window, over QDateTimeEdit;
// and the conversions between SYSTEMTIME and Qt that the month calendar shares.

#include "platform/win/DateTimeCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QDateTimeEdit>

namespace kavo::win {

QDateTime FromSystemTime(const SYSTEMTIME& st);
SYSTEMTIME ToSystemTime(const QDateTime& dt);
// A format in the Windows notation as Qt writes it.
QString QtDateFormat(const QString& windowsFormat);

class DateTimeWidget : public QDateTimeEdit, public IControlProc
{
public:
    explicit DateTimeWidget(DWORD style);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // In a time format, digits are typed over the text at the caret.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the kept time in the current format.
    void Show();

    DWORD m_style;
    // The time the control holds; the format may show only part of it.
    QDateTime m_value;
    bool m_quiet = false;
    bool m_none = false;
    DWORD m_rangeFlags = 0;
};

} // namespace kavo::win
