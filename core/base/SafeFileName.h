#pragma once

#include "platform/win/CString.h"

// The one cleaner of file and folder names built from outside text (server
// address, user name, device or picture name). Separators, "..", ":", control
// characters and characters a file system refuses become "_"; ordinary names
// come out unchanged, so files stored earlier are still found.
CString SafeFileName(const CString& name);
