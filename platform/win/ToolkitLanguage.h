#pragma once

// The toolkit's own words (the buttons of message boxes, the labels of file
// and colour dialogs) in the program's language: the toolkit's translation
// catalogue of that language, loaded beside the program's language files,
// and its dates and month names in that language's form.

#include "platform/win/WinTypes.h"

namespace kavo::win {

// Loads the toolkit's catalogue of a locale ("zh_CN", "it") from the
// toolkit's translations folder in place of the one loaded before; an empty
// locale, or one without a catalogue, leaves the toolkit in English. Returns
// whether a catalogue was loaded.
bool SetToolkitLanguage(LPCTSTR locale);

} // namespace kavo::win
