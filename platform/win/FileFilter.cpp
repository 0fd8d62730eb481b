#include "platform/win/detail/FileFilter.h"

#include <QRegularExpression>

namespace kavo::win {

namespace {

QStringList Patterns(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

// "Text (*.txt)|*.txt|All|*.*||" -> "Text (*.txt);;All (*.*)": Qt reads the
// patterns from the last brackets of a name, blank-separated, so a name that
// already shows patterns there gets the real ones in their place, not twice.
QString QtFileFilter(const CString& filter)
{
    const QStringList parts = QString::fromWCharArray(filter.GetString(), filter.GetLength()).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        const QString name = parts[i].trimmed();
        const QStringList patterns = Patterns(parts[i + 1]);
        const int open = name.lastIndexOf(QLatin1Char('('));
        const bool showsPatterns = open >= 0 && name.endsWith(QLatin1Char(')')) &&
                                   name.indexOf(QLatin1Char('*'), open) > open;
        if (showsPatterns)
            out << name.left(open + 1) + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        else
            out << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace kavo::win
