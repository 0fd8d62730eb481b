#pragma once

#include "alarm/engine/AlarmRecords.h"

class TiXmlDocument;
class TiXmlElement;

// Codes of the ".kalarm" codec.
enum AlarmXmlResult : int32_t
{
    kAlarmXmlOk = 0,
    kAlarmXmlInvalidParam = -101,
    kAlarmXmlFileFailed = -102,
    kAlarmXmlNoRoot = -201,
    kAlarmXmlNoAttribute = -202,
};

// The per-user alarm document: root "Alarm" with every "Task", then every
// "Plan", "Global" and "Relate". It declares UTF-8 but carries its texts in
// the ANSI code page, as the files of earlier installations do.
class CAlarmXmlFile
{
public:
    CAlarmXmlFile();

    // path in the ANSI code page. Starts from empty containers, so nothing of
    // an earlier load is ever handed out after a failed one.
    int32_t LoadFile(const char* path);
    // Stops at the first missing required attribute (-202); what was read
    // before it stays in the containers.
    int32_t Parse(const TiXmlElement* root);
    // Written through the atomic writer: a failed save leaves the file as it was.
    int32_t SaveFile(const char* path);
    int32_t Build(TiXmlDocument& document) const;

    void SetLists(const AlarmTaskMap& tasks, const AlarmPlanMap& plans, const AlarmGlobalList& globals,
                  const AlarmRelateList& relations);
    void GetLists(AlarmTaskMap& tasks, AlarmPlanMap& plans, AlarmGlobalList& globals,
                  AlarmRelateList& relations) const;

    AlarmTaskMap m_mapTask;
    AlarmPlanMap m_mapPlan;
    AlarmGlobalList m_vecGlobal;
    AlarmRelateList m_vecRelate;
    char m_szError[1024] = {};

private:
    void SetError(const char* text);
    void Clear();
};
