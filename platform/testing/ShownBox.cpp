/*
 * Both helpers queue a zero timer before they call ask, because ask does not return while its
 * modal box is up. The timer fires inside the box's own event loop, finds the box as the active
 * modal widget, works on it and closes it, which lets ask return. Around the call the installed
 * responder is taken out for the real presenter and put back afterwards.
 */
#include "platform/testing/ShownBox.h"

#include "platform/testing/Pump.h"

#include "platform/win/MessageBox.h"
#include "platform/win/UiHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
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
        // Sorted by left edge, so the texts follow the screen whatever order the box lists its
        // buttons in: edges at 120, 20 and 70 are read as 20, 70, 120.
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

std::vector<bool> ActOnShownBox(const std::function<void()>& ask, const std::vector<EBoxAct>& acts)
{
    std::vector<bool> up;
    // Its own timer: gone with the call when ask showed no box.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&up, &acts] {
        for (const EBoxAct act : acts) {
            // Looked up anew for each act, as an earlier one may have closed the box. The guarded
            // pointer turns null if the box is destroyed during the act.
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                // An act that finds no box still gets its entry, so results and acts keep the same
                // indexes: Yes then Escape on a box that Yes closes gives false, false.
                up.push_back(false);
                continue;
            }
            switch (act) {
            case EBoxAct::Escape: {
                // Without a focused child the key goes to the box itself.
                QWidget* keyboard = box->focusWidget() ? box->focusWidget() : box.data();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(keyboard, &press);
                break;
            }
            case EBoxAct::CloseBox:
                box->close();
                break;
            case EBoxAct::KeyY:
            case EBoxAct::KeyN: {
                QWidget* keyboard = box->focusWidget() ? box->focusWidget() : box.data();
                const Qt::Key key = act == EBoxAct::KeyY ? Qt::Key_Y : Qt::Key_N;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, act == EBoxAct::KeyY ? "y" : "n");
                QApplication::sendEvent(keyboard, &press);
                // A button the key reaches goes down at once and answers
                // after its click is drawn.
                const QList<QAbstractButton*> buttons = box->buttons();
                // Waits only if the key pressed a button; otherwise nothing is going to close the
                // box and the wait would last until the hang guard.
                if (std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); }))
                    PumpUntil([&box] { return !box || !box->isVisible(); });
                break;
            }
            case EBoxAct::Yes:
            case EBoxAct::No:
                // By its role: a Yes or No given words of its own is no standard button.
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == (act == EBoxAct::Yes ? QMessageBox::YesRole : QMessageBox::NoRole)) {
                        button->click();
                        break;
                    }
                }
                break;
            }
            up.push_back(box && box->isVisible());
        }
        // A box left up would keep ask from returning.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible())
            box->done(0);
    });
    timer.start(0);
    IUiResponder* previous = CUiHook::Install(nullptr);
    kavo::win::InstallUiPresenter();
    ask();
    CUiHook::Install(previous);
    return up;
}

} // namespace kavo::test
