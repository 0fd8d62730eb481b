#pragma once

// The four binary alarm configuration files of a login (tasks, plans,
// global settings, relations), named as the alarm engine names them.

#include "platform/win/CString.h"

#include <string>
#include <vector>

// The paths under the alarm folder (ending with its separator) for that
// server and user; the login key passes through the file-name sanitiser.
std::vector<std::wstring> AlarmConfigFilePaths(const CString& alarmFolder, const CString& server, const CString& user);

// Deletes those four files, ignoring failures; nothing else is touched.
void DeleteAlarmConfigFiles(const CString& alarmFolder, const CString& server, const CString& user);
