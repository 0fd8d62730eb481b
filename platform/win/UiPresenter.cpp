// The real presenter behind the UI hook: Qt message boxes, file and folder
// dialogs, the desktop for the shell, and its task bar.

#include "platform/win/MessageBox.h"

#include "platform/win/AppBar.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "platform/win/detail/BareCaption.h"
#include "platform/win/detail/FileFilter.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <algorithm>
#include <iterator>

namespace {

QString Q(const CString& s)
{
    return QString::fromWCharArray(s.GetString(), s.GetLength());
}

CString C(const QString& s)
{
    return CString(s.toStdWString());
}

// The window a box or dialog opens over, centred: the owner's top-level
// window, or, while that is hidden (a tool bar shown only in full screen),
// the nearest shown window it belongs to. A box over a hidden window would
// open wherever that window last was, off to an edge of the screen.
QWidget* OwnerWidget(HWND owner)
{
    QWidget* w = kavo::win::WidgetOf(owner);
    w = w ? w->window() : nullptr;
    while (w && !w->isVisible())
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w ? w : QApplication::activeWindow();
}

// Centred over the window it opens over, kept on that window's screen with
// its title bar. Client area over client area: the two have the same title
// bar and frame, and the box's own frame, as Qt knows it while a window
// manager takes the box on, is passing (even smaller than the box).
void CentreOver(QWidget* dialog, QWidget* over)
{
    if (!over)
        return;
    QRect place(QPoint(0, 0), dialog->size());
    place.moveCenter(over->geometry().center());
    if (const QScreen* screen = over->screen()) {
        const QRect outer = over->frameGeometry();
        const QRect inner = over->geometry();
        const QMargins frame(std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                             std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
        const QRect area = screen->availableGeometry().marginsRemoved(frame);
        place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() - place.width() + 1)));
        place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() - place.height() + 1)));
    }
    // The native window first, at the size the box has now: Qt hands a size
    // set before the box is shown to its native window only as it maps it,
    // and a move of the widget alone goes out with the size it had before.
    if (QWindow* window = dialog->windowHandle())
        window->setGeometry(place);
    dialog->setGeometry(place);
}

// The width a title bar needs for the whole caption: the bold title, its
// margins and room for the window buttons of a caption (the window manager's,
// or the layer's close box where none runs).
int CaptionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int buttons = 4 * GetSystemMetrics(SM_CYCAPTION);
    return QFontMetrics(font).horizontalAdvance(caption) + buttons + 24;
}

// A message box as wide as its caption needs, sized and placed once, as it
// shows. Qt fixes the box's size to its contents as it shows and again on
// each new layout: the caption's width is one of those contents, so each
// sizing gives the same size. (A box resized once on the screen asks for the
// place Qt last read for it, which while a window manager takes the box on
// may be the corner of the frame it was just put in.) Without a window
// manager the layer draws its title bar, as for its own windows.
class CCentredMessageBox : public QMessageBox
{
public:
    explicit CCentredMessageBox(QWidget* over) : QMessageBox(over), m_over(over)
    {
        kavo::win::WatchForBareCaption(this);
        // Placed here as it shows, not first by Qt's guess: Qt moves the box
        // at once, at the size it had before it was sized.
        if (over)
            setAttribute(Qt::WA_Moved);
    }

    // A box that offers no way out but its buttons (Yes and No; Abort, Retry
    // and Ignore) waits for one of them: Esc and its close box do nothing, as
    // on Windows, where that close box is greyed. The layer draws its title
    // bar, whatever the window manager, so the close box shows greyed.
    void RequireAButton()
    {
        m_requireButton = true;
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
        kavo::win::UseOwnCaption(this);
    }

    // Once the caption, text, icon and buttons are set (an icon lays the box out anew).
    void HoldCaptionWidth()
    {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!grid)
            return;
        const QMargins margins = grid->contentsMargins();
        const int wide = CaptionWidth(windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOver(this, m_over);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_requireButton && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (m_requireButton) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    QPointer<QWidget> m_over;
    bool m_requireButton = false;
};


// The file list's sizes and dates in the program's language: the toolkit's
// own model writes them in the system's, whatever language the program
// speaks ("471 bytes" in a Chinese dialog).
class CLocalDates : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

// The file list's detail columns at the width of their texts, the name
// taking what is left: a date column of a fixed width cuts the date.
void FitFileColumns(QFileDialog& dialog)
{
    dialog.setProxyModel(new CLocalDates(&dialog));
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The type column names kinds in English whatever the language (the
    // toolkit's catalogues lack its words); the names show the kinds.
    header->hideSection(2);
    dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 440));
}

// The side bar at the width of its widest place, its scroll bar's room
// included, up to a third of the dialog: left at the toolkit's saved width
// it showed "Com..." for the computer.
void FitSideBar(QFileDialog& dialog)
{
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model())
        return;
    int widest = 0;
    const QAbstractItemModel* model = sidebar->model();
    for (int row = 0; row < model->rowCount(sidebar->rootIndex()); ++row)
        widest = std::max(widest, sidebar->sizeHintForIndex(model->index(row, 0, sidebar->rootIndex())).width());
    const int room = 2 * sidebar->frameWidth() + sidebar->verticalScrollBar()->sizeHint().width() + 8;
    sidebar->setMinimumWidth(std::max(sidebar->minimumWidth(), std::min(widest + room, dialog.width() / 3)));
}

// The role of a standard button of a message box, for a plain button that
// stands in its place.
QMessageBox::ButtonRole RoleOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return QMessageBox::YesRole;
    case QMessageBox::No:
        return QMessageBox::NoRole;
    case QMessageBox::Cancel:
    case QMessageBox::Abort:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

// The key a standard button answers to (Y for Yes, N for No, ...); none for
// OK and Cancel, which Enter and Esc answer.
QChar KeyLetterOf(int id)
{
    switch (id) {
    case IDYES:
        return QLatin1Char('Y');
    case IDNO:
        return QLatin1Char('N');
    case IDABORT:
        return QLatin1Char('A');
    case IDRETRY:
        return QLatin1Char('R');
    case IDIGNORE:
        return QLatin1Char('I');
    default:
        return QChar();
    }
}

// Words of its own on a button that stands for a standard one, with the
// standard one's key letter: a question answers Y and N whatever its buttons
// say. Words that mark that letter keep it; else the letter follows them in
// brackets, as Windows writes a letter the words lack (no space after Chinese
// words), and marks of other letters go.
QString WithKeyLetter(const QString& words, int id)
{
    const QChar letter = KeyLetterOf(id);
    if (letter.isNull())
        return words;
    const QKeySequence marked = QKeySequence::mnemonic(words);
    if (!marked.isEmpty() && marked[0].key() == static_cast<Qt::Key>(letter.unicode()))
        return words;
    QString plain;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] != QLatin1Char('&')) {
            plain += words[i];
        } else if (i + 1 < words.size() && words[i + 1] == QLatin1Char('&')) {
            plain += QStringLiteral("&&");
            ++i;
        }
    }
    const bool wide = !plain.isEmpty() && plain.back().unicode() >= 0x2E80;
    return plain + (wide ? QString() : QStringLiteral(" ")) + QStringLiteral("(&") + letter + QLatin1Char(')');
}

// A panel that reserves an edge of a screen (a task bar, a dock) leaves that
// screen's work area short of it; on X without one nothing lists a minimised
// window (a bare display, or a window manager alone). Off X the desktop's
// shell is taken to have one.
bool FindTaskBarOnScreen(RECT* where, UINT* edge)
{
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return true;
    if (!kavo::win::WindowManagerRunning())
        return false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect all = screen->geometry();
        const QRect free = screen->availableGeometry();
        if (free == all || free.isEmpty())
            continue;
        // The widest strip the work area leaves out is the bar.
        const int strips[] = {free.left() - all.left(), free.top() - all.top(), all.right() - free.right(),
                              all.bottom() - free.bottom()};
        const auto widest = static_cast<UINT>(std::max_element(std::begin(strips), std::end(strips)) - strips);
        QRect bar = all;
        if (widest == ABE_LEFT)
            bar.setRight(free.left() - 1);
        else if (widest == ABE_TOP)
            bar.setBottom(free.top() - 1);
        else if (widest == ABE_RIGHT)
            bar.setLeft(free.right() + 1);
        else
            bar.setTop(free.bottom() + 1);
        *where = RECT{bar.left(), bar.top(), bar.right() + 1, bar.bottom() + 1};
        *edge = widest;
        return true;
    }
    return false;
}

class CQtPresenter : public kavo::IUiResponder
{
public:
    void CloseShown() override
    {
        for (const QPointer<QDialog>& dialog : std::vector<QPointer<QDialog>>(m_shown))
            if (dialog)
                dialog->done(QDialog::Rejected);
    }

    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        CCentredMessageBox box(OwnerWidget(request.owner));
        box.setWindowTitle(Q(request.caption));
        box.setText(Q(request.text));
        switch (request.type & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONASTERISK:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        struct Button
        {
            QMessageBox::StandardButton qt;
            int id;
        };
        std::vector<Button> buttons;
        switch (request.type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            box.RequireAButton();
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            box.RequireAButton();
            break;
        case MB_RETRYCANCEL:
            buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
            break;
        }
        // A button given words of its own is a plain button in the standard
        // one's role: the toolkit puts its own words back on its standard
        // buttons whenever its language changes, also while the box is up.
        std::vector<std::pair<QAbstractButton*, int>> shown;
        for (const Button& b : buttons) {
            const auto words = std::find_if(request.buttonTexts.begin(), request.buttonTexts.end(),
                                            [&b](const kavo::CBoxButtonText& own) { return own.id == b.id; });
            if (words != request.buttonTexts.end())
                shown.emplace_back(box.addButton(WithKeyLetter(Q(words->text), b.id), RoleOf(b.qt)), b.id);
            else
                shown.emplace_back(box.addButton(b.qt), b.id);
        }
        const std::size_t def = (request.type & MB_DEFMASK) >> 8;
        box.setDefaultButton(static_cast<QPushButton*>(shown[def < shown.size() ? def : 0].first));
        if (request.type & (MB_TOPMOST | MB_SYSTEMMODAL))
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.HoldCaptionWidth();
        Run(box);
        for (const auto& [button, id] : shown) {
            if (button == box.clickedButton())
                return id;
        }
        // Closed without a button: Cancel when there is one, else No (a
        // question only the program closes, past its bound, is not a Yes),
        // else the only button.
        for (const int id : {IDCANCEL, IDNO}) {
            for (const Button& b : buttons) {
                if (b.id == id)
                    return id;
            }
        }
        return buttons.size() == 1 ? buttons.front().id : 0;
    }

    kavo::CFileDialogAnswer ShowFileDialog(const kavo::CFileDialogRequest& request) override
    {
        QFileDialog dialog(OwnerWidget(request.owner), Q(request.title), Q(request.initialDir), kavo::win::QtFileFilter(request.filter));
        kavo::win::WatchForBareCaption(&dialog);
        FitFileColumns(dialog);
        FitSideBar(dialog);
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!request.defaultExt.IsEmpty())
            dialog.setDefaultSuffix(Q(request.defaultExt));
        if (!request.fileName.IsEmpty())
            dialog.selectFile(Q(request.fileName));
        kavo::CFileDialogAnswer answer;
        if (Run(dialog) != QDialog::Accepted)
            return answer;
        answer.ok = true;
        for (const QString& path : dialog.selectedFiles())
            answer.paths.push_back(C(QDir::toNativeSeparators(path)));
        const QStringList filters = dialog.nameFilters();
        answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return answer;
    }

    CString ShowFolderDialog(const kavo::CFolderRequest& request) override
    {
        QFileDialog dialog(OwnerWidget(request.owner), Q(request.title), Q(request.initialFolder));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        kavo::win::WatchForBareCaption(&dialog);
        FitFileColumns(dialog);
        FitSideBar(dialog);
        if (Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return CString();
        return C(dialog.selectedFiles().front());
    }

    bool ShowColorDialog(const kavo::CColorRequest& request, COLORREF* chosen) override
    {
        const QColor initial(GetRValue(request.initial), GetGValue(request.initial), GetBValue(request.initial));
        QColorDialog dialog(initial, OwnerWidget(request.owner));
        kavo::win::WatchForBareCaption(&dialog);
        if (Run(dialog) != QDialog::Accepted)
            return false;
        const QColor colour = dialog.selectedColor();
        if (!colour.isValid())
            return false;
        if (chosen)
            *chosen = RGB(colour.red(), colour.green(), colour.blue());
        return true;
    }

    bool OpenShell(const kavo::CShellRequest& request) override
    {
        const QString target = Q(request.file);
        // A program is started, as the shell starts one: the restart of the
        // client itself comes this way.
        const QFileInfo program(target);
        if (request.verb == L"open" && program.isFile() && program.isExecutable()) {
            const QStringList arguments = QProcess::splitCommand(Q(request.parameters));
            return QProcess::startDetached(program.absoluteFilePath(), arguments, Q(request.directory));
        }
        const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
        return QDesktopServices::openUrl(url);
    }

private:
    // Runs the dialog's own loop, the dialog known as shown meanwhile.
    int Run(QDialog& dialog)
    {
        m_shown.emplace_back(&dialog);
        const int result = dialog.exec();
        m_shown.erase(std::find(m_shown.begin(), m_shown.end(), QPointer<QDialog>(&dialog)));
        return result;
    }

    std::vector<QPointer<QDialog>> m_shown;
};

} // namespace

namespace kavo::win {

void InstallUiPresenter()
{
    static CQtPresenter presenter;
    kavo::CUiHook::Install(&presenter);
    kavo::InstallTaskBarFinder(&FindTaskBarOnScreen);
}

} // namespace kavo::win
