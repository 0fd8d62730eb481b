// The real presenter's message box, as the user sees it.

#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include <string>

namespace {

// A short text under a caption: the box is as wide as the whole caption in
// the title bar's bold font beside a title bar's three window buttons, so no
// title bar has to cut it.
TEST(MessageBoxPresenter, BoxIsWideEnoughForItsWholeCaption)
{
    const QString caption = QStringLiteral("System Prompt");
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int captionWidth = QFontMetrics(bold).horizontalAdvance(caption) + 3 * GetSystemMetrics(SM_CYCAPTION);

    int shownWidth = 0;
    QString shownCaption;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownWidth = box->width();
        shownCaption = box->windowTitle();
        box->accept();
    });
    kavo::win::InstallUiPresenter();
    const int answer = MessageBoxW(HWND(), L"No", caption.toStdWString().c_str(), MB_OK);
    kavo::CUiHook::Install(nullptr);

    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(shownCaption, caption);
    EXPECT_GT(shownWidth, captionWidth);
}

// A box asked while a window that stays above the others is up (the
// start-up splash) stays above as well, so it is never hidden behind it;
// with that window hidden, or none, it is an ordinary box.
TEST(MessageBoxPresenter, ABoxGoesAboveAWindowThatStaysOnTop)
{
    const struct
    {
        const char* name;
        bool topmostWindow;
        bool shown;
        bool boxOnTop;
    } cases[] = {
        {"no window stays on top", false, true, false},
        {"a window that stays on top is up", true, true, true},
        {"the window that stays on top is hidden", true, false, false},
    };
    kavo::win::InstallUiPresenter();
    for (const auto& c : cases) {
        CWnd splash;
        ASSERT_TRUE(splash.CreateEx(c.topmostWindow ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : 0,
                                    AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        splash.ShowWindow(c.shown ? SW_SHOWNA : SW_HIDE);
        bool onTop = !c.boxOnTop;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->accept();
        });
        EXPECT_EQ(MessageBoxW(HWND(), L"Load background image: up.bmp failed!", L"System Prompt", MB_OK), IDOK)
            << c.name;
        EXPECT_EQ(onTop, c.boxOnTop) << c.name;
        splash.DestroyWindow();
    }
    kavo::CUiHook::Install(nullptr);
}

} // namespace
