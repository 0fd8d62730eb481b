#pragma once

#include "platform/win/CString.h"

// The folder the context keeps the program's files in (the program's own
// folder unless a caller set another), ending with its separator; the
// program's folder when there is no context.
CString ContextProgramFolder();
