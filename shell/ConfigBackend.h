#pragma once

#include "platform/win/WinTypes.h"

class CCommonData;

// Opens the configuration module for the run: its folders "admin",
// "admin/Pic" and "admin/xml" of the program folder, the storage connection,
// its message and text callbacks; then hands the device service the six
// system parameters. The module's handle is kept in the context. False when
// the module did not open or refused the database.
bool OpenConfigBackend(CCommonData& context, HANDLE hDatabase);
