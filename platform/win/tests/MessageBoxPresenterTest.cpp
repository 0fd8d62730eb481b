// The real presenter's message box, as the user sees it.

#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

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

} // namespace
