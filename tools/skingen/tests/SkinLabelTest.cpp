// The default skin as the build draws it: every plain label on a button keeps
// clear of its face's edges ("100W" of the layout picker once touched both).

#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinDescription.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

bool PlainLabel(const QString& label)
{
    return !label.isEmpty() && !label.startsWith(QLatin1Char('@')) && !label.startsWith(QLatin1Char('$'));
}

TEST(SkinLabels, PlainLabelsKeepClearOfTheirFacesEdges)
{
    const QDir folder(QStringLiteral(KAVO_SKIN_DIR));
    const QStringList files = folder.entryList({QStringLiteral("*.skin")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    int checked = 0;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        tagSkinDescription description;
        QString error;
        ASSERT_TRUE(ParseSkinDescription(QString::fromUtf8(file.readAll()), description, error)) << error.toStdString();
        for (const tagSkinWindow& window : description.windows) {
            const QImage image = DrawSkinWindow(window, ESkinState::Normal);
            for (const tagSkinControl& control : window.controls) {
                if (control.kind != QLatin1String("button") || !PlainLabel(control.label))
                    continue;
                ++checked;
                const QRect& r = control.rect;
                const QRgb face = image.pixel(r.left() + 1, r.top() + 1);
                for (int y = r.top() + 1; y < r.bottom(); ++y)
                    for (int x : {r.left() + 1, r.left() + 2, r.right() - 2, r.right() - 1})
                        if (image.pixel(x, y) != face) {
                            ADD_FAILURE() << window.iniFile.toStdString() << " " << control.name.toStdString() << " \""
                                          << control.label.toStdString() << "\" reaches column " << x - r.left()
                                          << " of " << r.width();
                            y = r.bottom();
                            break;
                        }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
