#pragma once

#include "core/language/ResultNotice.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

// Showing the error tables' texts (ErrorTables.h), always translated.

// A refused login: a message box without owner captioned "System Prompt";
// an unknown code reads "Unkonw error".
void ShowServerError(int32_t code);
// Client message 1..33 in the application's message box; any other number
// shows nothing.
void ShowMessageByIndex(int number);

// The routing of a result notice to the window that asked (ResultDisplay.cpp).
void ShowOperationResult(const tagResultNotice& notice);
void ShowLiveResult(const tagLogicMsg* event);
void ShowPlaybackResult(const tagResultNotice& notice);
void ShowSliceResult(const tagResultNotice& notice);
void ShowDownloadResult(const tagResultNotice& notice);
