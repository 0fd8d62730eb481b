#pragma once

// How far one colour stands out from another, as the common legibility
// measure takes it: relative luminance, and the ratio of two (1 : 1 for the
// same colour up to 21 : 1 for black on white).

#include "platform/win/WinTypes.h"

namespace kavo::test {

double Luminance(COLORREF colour);
double ContrastRatio(COLORREF a, COLORREF b);

} // namespace kavo::test
