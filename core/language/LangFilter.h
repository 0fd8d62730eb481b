#pragma once

#include "platform/win/CString.h"

// A file dialog's filter ("Name (*.x)|*.x|All Files(*.*)|*.*|") with each
// name in the program's language and the patterns as they stand.
CString LangFilter(LPCTSTR filter);
