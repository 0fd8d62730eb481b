/*
 * Handles overtyping of a time shown as text, one digit at a time. IsTypedTimeFormat tells whether
 * a format suits this, and TypeOverTime relies on that: with two characters to each field, one
 * index serves both format and text.
 */
#include "platform/win/detail/TimeTyping.h"

#include <QTime>

namespace kavo::win {

namespace {

bool IsFieldLetter(QChar c)
{
    return c == QLatin1Char('H') || c == QLatin1Char('m') || c == QLatin1Char('s');
}

int StepOverSeparators(const QString& format, int caret)
{
    while (caret < format.size() && !IsFieldLetter(format.at(caret)))
        ++caret;
    return caret;
}

} // namespace

bool IsTypedTimeFormat(const QString& format)
{
    bool any = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (!IsFieldLetter(c)) {
            if (c.isLetterOrNumber() || c == QLatin1Char('\''))
                return false;
            ++i;
            continue;
        }
        // A field must be exactly two equal letters: "HH:mm" passes, "H:mm" and "HH:mm:sss" do
        // not.
        if (i + 1 >= format.size() || format.at(i + 1) != c || (i + 2 < format.size() && format.at(i + 2) == c))
            return false;
        any = true;
        i += 2;
    }
    return any;
}

// Returns the new text and caret, or nothing when the key does not fit. With "HH:mm", "12:34" and
// caret 2, typing 5 steps over the colon and gives "12:54" with caret 4.
std::optional<tagTypedTime> TypeOverTime(const QString& format, const QString& text, int caret, QChar ch)
{
    if (text.size() != format.size() || caret < 0)
        return std::nullopt;
    const int at = StepOverSeparators(format, caret);
    if (at >= format.size() || !ch.isDigit())
        return std::nullopt;
    QString candidate = text;
    candidate[at] = ch;
    if (QTime::fromString(candidate, format).isValid())
        return tagTypedTime{candidate, StepOverSeparators(format, at + 1)};
    // A first hour digit that no second digit shown fits: the hour becomes
    // that digit and 0, and the fields after it start again from 00.
    const bool firstHourDigit = format.at(at) == QLatin1Char('H') && (at == 0 || format.at(at - 1) != QLatin1Char('H'));
    if (!firstHourDigit || ch > QLatin1Char('2'))
        return std::nullopt;
    // Typing 2 at the start of "19:45" would give "29:45", so the text becomes "20:00". The caret
    // goes to 1, ready for the second hour digit.
    for (int i = at + 1; i < candidate.size(); ++i)
        if (IsFieldLetter(format.at(i)))
            candidate[i] = QLatin1Char('0');
    if (!QTime::fromString(candidate, format).isValid())
        return std::nullopt;
    return tagTypedTime{candidate, at + 1};
}

} // namespace kavo::win
