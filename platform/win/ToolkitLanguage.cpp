/*
 * Swaps the application's Qt translator and the default QLocale together. Loaded owns the
 * translator, since installing one does not hand over ownership.
 */
#include "platform/win/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace kavo::win {

namespace {

std::unique_ptr<QTranslator>& Loaded()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool SetToolkitLanguage(LPCTSTR locale)
{
    std::unique_ptr<QTranslator>& loaded = Loaded();
    if (loaded) {
        // Taken out of the application before it is destroyed, and before the new catalogue is
        // tried, so a failed load leaves none installed.
        QCoreApplication::removeTranslator(loaded.get());
        loaded.reset();
    }
    const QString name = locale ? QString::fromWCharArray(locale) : QString();
    // Dates and month names of the toolkit's dialogs and calendars follow too.
    QLocale::setDefault(name.isEmpty() ? QLocale::system() : QLocale(name));
    // The default locale is set by now, so dates change even when this returns false.
    if (name.isEmpty() || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    loaded = std::move(translator);
    return true;
}

} // namespace kavo::win
