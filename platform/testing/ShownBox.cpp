#include "platform/testing/ShownBox.h"

#include "platform/win/MessageBox.h"
#include "platform/win/UiHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace kavo::test {

std::vector<CString> ButtonsOfShownBox(const std::function<void()>& ask)
{
    std::vector<CString> texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
        for (const QAbstractButton* button : buttons)
            texts.emplace_back(button->text().toStdWString());
        box->reject();
    });
    IUiResponder* previous = CUiHook::Install(nullptr);
    kavo::win::InstallUiPresenter();
    ask();
    CUiHook::Install(previous);
    return texts;
}

} // namespace kavo::test
