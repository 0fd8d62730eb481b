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

} // namespace kavo::test
