// The per-window tool bar of the default skin as the build draws it: each of
// its buttons draws a picture of its command, as the playback strip's buttons
// do, and not a letter standing for it (once "R P C T B F").

#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinDescription.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

tagSkinWindow ToolBarWindow()
{
    QFile file(QDir(QStringLiteral(KAVO_SKIN_DIR)).filePath(QStringLiteral("wndtools.skin")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    tagSkinDescription description;
    QString error;
    EXPECT_TRUE(ParseSkinDescription(QString::fromUtf8(file.readAll()), description, error)) << error.toStdString();
    for (const tagSkinWindow& window : description.windows)
        if (window.iniFile == QLatin1String("ToolBar_config.ini"))
            return window;
    ADD_FAILURE() << "no ToolBar_config.ini";
    return {};
}

TEST(ToolBarPictures, EachButtonDrawsAPictureOfItsOwnNotALetter)
{
    const tagSkinWindow bar = ToolBarWindow();
    ASSERT_EQ(bar.controls.size(), 6u);
    for (const ESkinState state : {ESkinState::Normal, ESkinState::Over, ESkinState::Down, ESkinState::Disable}) {
        const QImage drawn = DrawSkinWindow(bar, state);
        for (std::size_t i = 0; i < bar.controls.size(); ++i) {
            const tagSkinControl& button = bar.controls[i];
            const QImage face = drawn.copy(button.rect);
            // The same face with one letter or figure written on it instead.
            for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
                tagSkinWindow lettered = bar;
                lettered.controls[i].label = QString(letter);
                EXPECT_NE(face, DrawSkinWindow(lettered, state).copy(button.rect))
                    << button.name.toStdString() << " draws the letter " << QString(letter).toStdString();
            }
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(face, drawn.copy(bar.controls[j].rect))
                    << button.name.toStdString() << " looks like " << bar.controls[j].name.toStdString();
        }
    }
}

} // namespace
