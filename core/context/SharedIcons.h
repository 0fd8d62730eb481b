#pragma once

#include "platform/win/CString.h"

class CCommonData;
class CImageList;

// Fills the shared 16x16 icon list with its fixed indexes 0-60: application
// icons, then icon files of the folder "Icon" beside the program, each
// replaced by a resource icon when the file cannot be loaded.
void FillSharedIconList(CImageList& list, const CString& programFolder);

// Alarm-host icons from index 61 on: for the i-th name of the "|"-separated
// list, folder + "Host_" + name + ".ico" (resource icon 1027 when missing),
// replacing index 61 + i when the list already has it.
void LoadAlarmHostIcons(CCommonData* context, const CString& folder, const CString& names);

constexpr int kSharedIconSize = 16;
constexpr int kFirstAlarmHostIcon = 61;
