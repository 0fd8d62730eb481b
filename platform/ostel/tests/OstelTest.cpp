/*
 * Drives the splash through its public functions and inspects the live widget, covering display,
 * progress, closing and the callback's say in a user's close. The splash state is static, so the
 * fixture closes the splash and removes the callback after each test to keep one test from
 * affecting the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <memory>

#include "platform/ostel/Ostel.h"
#include "platform/ostel/detail/SplashWidget.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

namespace {

HBITMAP Picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return kavo::win::CreateBitmapFromImage(image);
}

// The callback type is a plain function pointer without user data, so the answer and the call
// count are globals.
int g_answer = 0;
int g_asked = 0;
int Answer()
{
    ++g_asked;
    return g_answer;
}

class OstelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CloseSplash();
        RegisterMessageCallback(nullptr);
    }
};

TEST_F(OstelTest, ShowsThePictureTheStepAndTheProgress)
{
    EXPECT_FALSE(ShowSplash()) << "no picture yet";
    EXPECT_EQ(SetSplashLogBmp(HBITMAP::FromValue(0xFFFFFF0), 0, 0), -1);
    ASSERT_EQ(SetSplashLogBmp(Picture(300, 200, QColor(0, 0, 255)), 0, 0), 0);
    ASSERT_TRUE(ShowSplash());
    CSplashWidget* splash = CurrentSplashWidget();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(300, 200));

    SetSplashText("Load Config");
    EXPECT_EQ(splash->Text(), QStringLiteral("Load Config"));
    SetSplashText("\xE5\x8A\xA0\xE8\xBD\xBD");  // two Chinese characters in the default UTF-8 code page
    // Six UTF-8 bytes, three per character, become two QString units.
    EXPECT_EQ(splash->Text().size(), 2);

    for (int step = 0; step < 5; ++step)
        SetSplashProgress(10);
    EXPECT_EQ(splash->Progress(), 50);
    const QImage half = splash->grab().toImage();
    EXPECT_EQ(half.pixel(10, 10), 0xFF0000FFu) << "the picture";
    const int bar = 200 - CSplashWidget::kBarHeight / 2;
    // The bar is 300 pixels wide and half full, so x = 100 lies in the filled part and x = 200
    // beyond it.
    EXPECT_NE(half.pixel(100, bar), half.pixel(200, bar)) << "half of the bar filled";
    for (int step = 0; step < 8; ++step)
        SetSplashProgress(10);
    // 50 plus eight steps of 10 would be 130; the clamp holds it at 100.
    EXPECT_EQ(splash->Progress(), 100);
}

TEST_F(OstelTest, CloseEndsTheWindowAndForgetsTheSteps)
{
    ASSERT_EQ(SetSplashLogBmp(Picture(100, 60, Qt::gray), 0, 0), 0);
    SetSplashText("Load Bmp");
    SetSplashProgress(30);
    ASSERT_TRUE(ShowSplash());
    // The 30 was set before the window existed, so this shows that ShowSplash passes stored values
    // on.
    EXPECT_EQ(CurrentSplashWidget()->Progress(), 30);
    CloseSplash();
    EXPECT_EQ(CurrentSplashWidget(), nullptr);
    EXPECT_FALSE(ShowSplash()) << "the picture went with it";
}

TEST_F(OstelTest, UserCloseAsksTheCallback)
{
    ASSERT_EQ(SetSplashLogBmp(Picture(100, 60, Qt::gray), 0, 0), 0);
    ASSERT_TRUE(ShowSplash());
    RegisterMessageCallback(Answer);
    g_answer = 0;
    g_asked = 0;
    CurrentSplashWidget()->close();
    EXPECT_EQ(g_asked, 1);
    EXPECT_TRUE(CurrentSplashWidget()->isVisible());
    g_answer = 1;
    CurrentSplashWidget()->close();
    EXPECT_EQ(g_asked, 2);
    EXPECT_EQ(CurrentSplashWidget(), nullptr) << "closed";
}

}  // namespace
