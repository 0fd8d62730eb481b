#pragma once

// The real message box as the user sees it, for tests of what the toolkit
// draws of its own (its buttons' words): the program's presenter shows it,
// the helper reads it and closes it.

#include "platform/win/CString.h"

#include <functional>
#include <vector>

namespace kavo::test {

// Runs ask, which shows one message box, with the real presenter in place of
// the test's responder; returns the texts of the box's buttons in their
// order on screen and closes the box as Esc would.
std::vector<CString> ButtonsOfShownBox(const std::function<void()>& ask);

// What an operator does to a message box that is up.
enum class EBoxAct
{
    Escape,   // presses Esc where the box has the keyboard
    CloseBox, // closes it as its title bar's close box does
    Yes,
    No,
    KeyY, // presses the Y key where the box has the keyboard
    KeyN,
};

// Runs ask, which shows one message box, with the real presenter, and does
// the acts on the box one after another. Returns, for each act, whether the
// box was still up after it. A box still up after the last act is closed
// without an answer.
std::vector<bool> ActOnShownBox(const std::function<void()>& ask, const std::vector<EBoxAct>& acts);

} // namespace kavo::test
