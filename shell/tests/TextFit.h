#pragma once

// What the text-fit test checks in one window: each visible child's text
// against the room its control draws it in, with the control's own font (a
// skinned button's caption with the font the button draws with), and each
// visible child against its window's client area.

#include "toolkit/LoadBmp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;

// One line per fault: the control, its text and the room it lacks.
std::vector<std::string> TextFitFaults(CWnd* window);

struct tagSkinnedStrip
{
    LPCTSTR ini;
    std::function<std::unique_ptr<CLoadBmp>()> make;
};

// The skinned strips that create their controls without their window class.
const std::vector<tagSkinnedStrip>& SkinnedStrips();
