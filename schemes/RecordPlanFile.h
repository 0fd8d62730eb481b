#pragma once

#include "schemes/RecordPlanRecords.h"

#include <memory>
#include <string>

class TiXmlDocument;

// Readers of the two plan files the configuration module writes into
// "admin/xml": "RecordPlan.xml" (plan recording) and "AlarmRecordPlan.xml"
// (alarm recording). Attributes are taken by position and read as atoi reads
// them: the module's attribute names are not part of the format. An element
// with too few attributes, a weekday, slot, hour or minute out of range is
// skipped; a period that would cross midnight is dropped.

inline constexpr int kDefaultPlanMinutes = 15;

// The records of a parsed document; null when it has no root element.
std::unique_ptr<RecordPlanMap> ReadRecordPlans(const TiXmlDocument& document);
std::unique_ptr<RecordPlanMap> ReadAlarmRecordPlans(const TiXmlDocument& document);

// Loads a file (path in the ANSI code page); null when it cannot be read or
// parsed, so the plans in force stay as they are. problem, when given, gets
// why a file that is there was refused (left empty for a missing file).
std::unique_ptr<RecordPlanMap> LoadRecordPlanFile(const char* path, std::string* problem = nullptr);
std::unique_ptr<RecordPlanMap> LoadAlarmRecordPlanFile(const char* path, std::string* problem = nullptr);
