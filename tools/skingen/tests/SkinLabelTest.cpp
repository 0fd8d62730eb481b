// The default skin as the build draws it: every plain label on a button keeps
// clear of its face's edges ("100W" of the layout picker once touched both),
// and a button that cannot be pressed does not look like one that can.

#include "tools/skingen/SkinArt.h"
#include "tools/skingen/SkinDescription.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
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

// A button that cannot be pressed lies flat in its window: its face no
// lighter than the background beside it and its mark dimmer than an enabled
// one's (the quit box's super-user button for an administrator once looked
// as pressable as its neighbours).
TEST(SkinLabels, ADisabledButtonLiesFlatAndDim)
{
    QFile file(QDir(QStringLiteral(KAVO_SKIN_DIR)).filePath(QStringLiteral("quit.skin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    tagSkinDescription description;
    QString error;
    ASSERT_TRUE(ParseSkinDescription(QString::fromUtf8(file.readAll()), description, error)) << error.toStdString();
    const tagSkinWindow* quit = nullptr;
    for (const tagSkinWindow& window : description.windows)
        if (window.iniFile == QLatin1String("quit_config.ini"))
            quit = &window;
    ASSERT_NE(quit, nullptr);
    const QImage normal = DrawSkinWindow(*quit, ESkinState::Normal);
    const QImage disabled = DrawSkinWindow(*quit, ESkinState::Disable);
    const auto brightest = [](const QImage& image, const QRect& r) {
        int most = 0;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < r.right(); ++x)
                most = std::max(most, qGray(image.pixel(x, y)));
        return most;
    };
    for (const tagSkinControl& control : quit->controls) {
        // The buttons whose mark the skin draws (the others' captions are the
        // program's).
        if (control.kind != QLatin1String("button") || !control.label.startsWith(QLatin1Char('@')))
            continue;
        const QRect& r = control.rect;
        const std::string name = control.name.toStdString();
        const int face = qGray(disabled.pixel(r.left() + 1, r.top() + 1));
        const int beside = qGray(disabled.pixel(2, r.top() + 1));
        EXPECT_LE(face, beside) << name << ": the disabled face stands out of the background";
        const int markNormal = brightest(normal, r) - qGray(normal.pixel(r.left() + 1, r.top() + 1));
        const int markDisabled = brightest(disabled, r) - face;
        EXPECT_LT(markDisabled * 3, markNormal) << name << ": the disabled mark is as plain as an enabled one";
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
