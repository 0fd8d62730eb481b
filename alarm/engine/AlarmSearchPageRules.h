#pragma once

// The decisions of the alarm search page without its window: the kind the
// kind combo asks for, the scope of a tree selection, the sources of a
// department, and the texts of a result row.

#include "alarm/engine/AlarmSearchWorker.h"

#include <functional>
#include <string>

class CFLXmlNode;

using SearchTranslateFn = std::function<std::wstring(const wchar_t*)>;

// Index 0 all kinds, 1 to 4 those kinds, 5 and 6 kinds 7 and 8.
int KindFilterOfIndex(int index);

// Scope, source id and number of a tree node; false for a node that names
// no searchable source (root, server, iDms unit, alarm output).
bool SetSearchScope(CFLXmlNode* node, int treeMode, tagAlarmSearchConditions& conditions);

// Devices (tree mode 0) or alarm hosts (mode 1) of a department and its
// sub-departments, those first.
void CollectDepartmentSources(CFLXmlNode* department, int treeMode, tagAlarmSearchConditions& conditions);

// "Alarm" with the kind's part, device and channel names.
std::wstring AlarmEventText(const AlarmRecordEntry& record, const SearchTranslateFn& translate);
// Confirmation column: 1 "NoConfirm(Exit)", 0 "NoConfirm", else "AlarmConfirm".
std::wstring AlarmStateText(int64_t confirm, const SearchTranslateFn& translate);
// "%Y-%m-%d %H:%M:%S" of a local time; empty when time <= floor.
std::wstring AlarmTimeText(int64_t time, int64_t floor);
