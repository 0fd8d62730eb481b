#pragma once

// Private: digits typed over a time picker's text, as the Windows picker
// takes them: a typed digit replaces the one at the caret, the caret steps
// over the separators, and a text that would be no valid time is refused,
// except that a first hour digit 0 to 2 keeps itself and resets the rest.

#include <QChar>
#include <QString>

#include <optional>

namespace kavo::win {

// A format of two-letter time fields and separators ("HH:mm:ss", "HH:mm").
bool IsTypedTimeFormat(const QString& format);

struct tagTypedTime
{
    QString text;
    int caret = 0;
};

// The text and caret after ch is typed at the caret of text (a valid time in
// format); nothing when the character is refused.
std::optional<tagTypedTime> TypeOverTime(const QString& format, const QString& text, int caret, QChar ch);

} // namespace kavo::win
