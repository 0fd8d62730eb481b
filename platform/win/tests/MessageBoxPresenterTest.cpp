// The real presenter's message box, as the user sees it.

#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "platform/win/ToolkitLanguage.h"
#include "platform/win/Wnd.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QLocale>
#include <QTreeView>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The title bar the layer draws for a box, found as any child widget is: by
// its object name, and shown.
QWidget* DrawnCaptionOf(QWidget* box)
{
    auto* caption = box->findChild<QWidget*>(QStringLiteral("kavo-bare-caption"));
    return caption && caption->isVisible() ? caption : nullptr;
}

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

// Words of their own keep the key letter of the button they stand for, so a
// question answers Y and N whatever its buttons say: words that mark that
// letter keep it, any other mark goes, and the letter follows in brackets
// (with no space after Chinese words); Y then answers Yes.
TEST(MessageBoxPresenter, ButtonsWithWordsOfTheirOwnKeepTheStandardKeyLetters)
{
    const struct
    {
        int id;
        const wchar_t* words;
        const char* shown;
    } cases[] = {
        {IDYES, L"Save and exit", "Save and exit (&Y)"},
        {IDYES, L"&Yes, save", "&Yes, save"},
        {IDNO, L"E&xit && drop", "Exit && drop (&N)"},
        {IDNO, L"\u4E0D\u4FDD\u5B58\u9000\u51FA", "\u4E0D\u4FDD\u5B58\u9000\u51FA(&N)"},
    };
    kavo::win::InstallUiPresenter();
    for (const auto& c : cases) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == (c.id == IDYES ? QMessageBox::YesRole : QMessageBox::NoRole))
                    shown = button->text();
            }
            QWidget* keyboard = box->focusWidget() ? box->focusWidget() : box;
            QKeyEvent press(QEvent::KeyPress, c.id == IDYES ? Qt::Key_Y : Qt::Key_N, Qt::NoModifier);
            QApplication::sendEvent(keyboard, &press);
            // A key that reached no button leaves the box up: it goes unanswered.
            const QList<QAbstractButton*> buttons = box->buttons();
            if (std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); }))
                box->done(0);
        });
        const int answer = kavo::win::MessageBoxWithButtonTexts(HWND(), L"Exit the window?", L"System Prompt",
                                                                MB_YESNO | MB_ICONQUESTION, {{c.id, c.words}});
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(answer, c.id) << c.shown;
    }
    kavo::CUiHook::Install(nullptr);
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

// Esc and the close box answer a box as Windows does: Cancel where it has
// one, OK where OK is its only button. A box with Yes and No (or Abort, Retry
// and Ignore) offers no way out but its buttons: both leave it up, and its
// title bar has no working close box.
TEST(MessageBoxPresenter, EscAndTheCloseBoxAnswerOnlyABoxWithAWayOut)
{
    const struct
    {
        UINT type;
        bool closeBox; // the act: the close box, else Esc
        int answer;    // 0: the box stays up
    } cases[] = {
        {MB_OK, false, IDOK},          {MB_OK, true, IDOK},
        {MB_OKCANCEL, false, IDCANCEL}, {MB_YESNOCANCEL, false, IDCANCEL}, {MB_YESNOCANCEL, true, IDCANCEL},
        {MB_RETRYCANCEL, true, IDCANCEL},
        {MB_YESNO, false, 0},          {MB_YESNO, true, 0},
        {MB_ABORTRETRYIGNORE, false, 0}, {MB_ABORTRETRYIGNORE, true, 0},
    };
    kavo::win::InstallUiPresenter();
    for (const auto& c : cases) {
        bool stayed = false;
        bool closeHint = true;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            closeHint = !box->windowFlags().testFlag(Qt::CustomizeWindowHint) ||
                        box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            if (c.closeBox) {
                box->close();
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &esc);
            }
            stayed = box->isVisible();
            if (stayed)
                box->done(0);
        });
        const int answer = MessageBoxW(HWND(), L"Do you save the contents?", L"System Prompt", c.type);
        EXPECT_EQ(stayed, c.answer == 0) << c.type << (c.closeBox ? " close box" : " Esc");
        if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.type << (c.closeBox ? " close box" : " Esc");
        }
        EXPECT_EQ(closeHint, c.answer != 0) << c.type;
    }
    kavo::CUiHook::Install(nullptr);
}

// A box that waits for one of its buttons shows its title bar's close box
// greyed, as Windows does, whatever the window manager: the layer draws that
// title bar (the tests' screen counts as one with a window manager, where
// openbox kept its own close box live, and a click on it did nothing). A
// click on the greyed close box leaves the box up. A box with a way out
// keeps the window manager's title bar.
TEST(MessageBoxPresenter, ABoxWithNoWayOutButItsButtonsShowsItsCloseBoxGreyed)
{
    const struct
    {
        UINT type;
        bool greyed;
    } cases[] = {{MB_YESNO, true}, {MB_ABORTRETRYIGNORE, true}, {MB_OK, false}, {MB_YESNOCANCEL, false}};
    kavo::win::InstallUiPresenter();
    for (const auto& c : cases) {
        bool drawn = false;
        QColor mark;
        bool stayed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (QWidget* caption = DrawnCaptionOf(box)) {
                drawn = true;
                // The close box at the bar's right end, its cross through its middle.
                const int side = caption->height() - 4;
                const QPoint middle = QRect(caption->width() - side - 2, 2, side, side).center();
                mark = caption->grab().toImage().pixelColor(middle);
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(middle), caption->mapToGlobal(QPointF(middle)),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(caption, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(middle), caption->mapToGlobal(QPointF(middle)),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(caption, &release);
                kavo::test::PumpEvents();
                stayed = box->isVisible();
            }
            box->done(0);
        });
        MessageBoxW(HWND(), L"Do you save the contents?", L"System Prompt", c.type);
        EXPECT_EQ(drawn, c.greyed) << c.type << ": the layer's title bar";
        if (!c.greyed || !drawn)
            continue;
        const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
        EXPECT_EQ(mark, QColor(GetRValue(grey), GetGValue(grey), GetBValue(grey))) << c.type << ": the close box greyed";
        EXPECT_TRUE(stayed) << c.type << ": a click on the greyed close box answers nothing";
    }
    kavo::CUiHook::Install(nullptr);
}

// Buttons given words of their own show them, also after the toolkit's
// language changed while the box is up, and still answer with their ids; a
// button not named keeps its standard words.
TEST(MessageBoxPresenter, ButtonsWithWordsOfTheirOwnKeepThemAndAnswerWithTheirIds)
{
    QString yes;
    QString no;
    QString cancel;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(box, &change);
        QAbstractButton* noButton = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::YesRole)
                yes = button->text();
            if (box->buttonRole(button) == QMessageBox::NoRole) {
                no = button->text();
                noButton = button;
            }
        }
        cancel = box->button(QMessageBox::Cancel)->text();
        if (noButton)
            noButton->click();
    });
    kavo::win::InstallUiPresenter();
    const int answer = kavo::win::MessageBoxWithButtonTexts(
        HWND(), L"Exit the window?", L"System Prompt", MB_YESNOCANCEL | MB_ICONQUESTION,
        {{IDYES, L"Save and exit"}, {IDNO, L"Exit without saving"}});
    kavo::CUiHook::Install(nullptr);

    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(yes, QStringLiteral("Save and exit (&Y)"));
    EXPECT_EQ(no, QStringLiteral("Exit without saving (&N)"));
    EXPECT_FALSE(cancel.isEmpty());
    EXPECT_NE(cancel, yes);
}

// The side bar of a file dialog shows its places whole, also where the
// toolkit's saved width of it (shared by every program of the user) is
// narrow: it read "Com..." for the computer.
TEST(FileDialogPresenter, TheSideBarShowsItsPlacesWhole)
{
    CTestFolder folder("file_dialog_side_bar");
    // The toolkit's settings in the test's own folder, the side bar narrow.
    const QString settingsBefore = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.Path().string()));
    {
        QSettings saved(QSettings::UserScope, QStringLiteral("QtProject"));
        saved.setValue(QStringLiteral("FileDialog/sidebarWidth"), 40);
        // The computer and a home folder, as the toolkit lists them by default.
        std::filesystem::create_directories(folder.Path() / "home");
        saved.setValue(QStringLiteral("FileDialog/shortcuts"),
                       QStringList{QStringLiteral("file:"),
                                   QUrl::fromLocalFile(QString::fromStdString((folder.Path() / "home").string())).toString()});
    }
    int places = 0;
    std::vector<std::string> cut;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        kavo::test::PumpEvents();
        if (auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
            const QAbstractItemModel* model = sidebar->model();
            for (int row = 0; model && row < model->rowCount(); ++row) {
                const QModelIndex place = model->index(row, 0);
                ++places;
                if (sidebar->sizeHintForIndex(place).width() > sidebar->viewport()->width())
                    cut.push_back(place.data().toString().toStdString());
            }
        }
        dialog->reject();
    });
    kavo::win::InstallUiPresenter();
    kavo::CFileDialogRequest request;
    request.open = true;
    request.title = L"Open";
    request.filter = L"XML Files (*.kplan) | *.kplan|All Files(*.*)|*.*|";
    request.initialDir = CString(folder.Path().wstring().c_str());
    kavo::CUiHook::Current().ShowFileDialog(request);
    kavo::CUiHook::Install(nullptr);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsBefore);

    EXPECT_GT(places, 0);
    for (const std::string& place : cut)
        ADD_FAILURE() << "the side bar cuts \"" << place << "\"";
}

// The file dialog's list gives sizes in the program's language, as its
// dates: a Chinese dialog once read "471 bytes".
TEST(FileDialogPresenter, SizesAreWrittenInTheProgramsLanguage)
{
    CTestFolder folder("file_dialog_sizes");
    std::ofstream(folder.Path() / "plan.txt", std::ios::binary) << std::string(471, 'x');
    kavo::win::SetToolkitLanguage(L"zh_CN");
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!list)
            return;
        const QAbstractItemModel* model = list->model();
        QModelIndex file;
        kavo::test::PumpUntil([&] {
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, list->rootIndex());
                if (name.data().toString() == QStringLiteral("plan.txt"))
                    file = name;
            }
            return file.isValid();
        });
        if (file.isValid())
            shown = file.sibling(file.row(), 1).data().toString();
        dialog->reject();
    });
    kavo::win::InstallUiPresenter();
    kavo::CFileDialogRequest request;
    request.open = true;
    request.title = L"Open";
    request.filter = L"Text (*.txt)|*.txt||";
    request.initialDir = CString(folder.Path().wstring().c_str());
    kavo::CUiHook::Current().ShowFileDialog(request);
    kavo::CUiHook::Install(nullptr);
    kavo::win::SetToolkitLanguage(nullptr);

    EXPECT_EQ(shown, QLocale(QStringLiteral("zh_CN")).formattedDataSize(471, 2, QLocale::DataSizeTraditionalFormat));
    EXPECT_FALSE(shown.contains(QStringLiteral("bytes"))) << shown.toStdString();
}

} // namespace
