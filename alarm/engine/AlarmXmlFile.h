#pragma once

#include "alarm/engine/AlarmRecords.h"

#include <cstddef>

class TiXmlDocument;
class TiXmlElement;

// Codes of the ".kalarm" codec.
enum AlarmXmlResult : int32_t
{
    kAlarmXmlOk = 0,
    kAlarmXmlInvalidParam = -101,
    kAlarmXmlFileFailed = -102,
    // A save refused before anything is written: the document would be
    // larger than a load accepts.
    kAlarmXmlTooLarge = -103,
    kAlarmXmlNoRoot = -201,
    kAlarmXmlNoAttribute = -202,
};

// The per-user alarm document: root "Alarm" with every "Task", then every
// "Plan", "Global" and "Relate". It declares UTF-8 but carries its texts in
// the ANSI code page, as the files of earlier installations do.
class CAlarmXmlFile
{
public:
    // The largest document either side handles. The editors bound what a
    // configuration holds: 256 tasks sharing 9,999 alarm sources, 256 plans,
    // a setting per alarm kind and 1,999 linkage rules of four channels.
    // With every plan listing every task once and every text at its full
    // width of characters the document escapes widest, that is 45.3 MB
    // (19.6 MB with plain names; bench/AlarmConfigBench, XmlLargest). Only a
    // plan repeating its tasks over and over goes beyond, and such a save is
    // refused (kAlarmXmlTooLarge) before anything is written, so what the
    // program saves it always loads back.
    static constexpr std::size_t kMaxDocumentBytes = 48u * 1024 * 1024;

    explicit CAlarmXmlFile(std::size_t maxBytes = kMaxDocumentBytes);

    // path in the ANSI code page. Starts from empty containers, so nothing of
    // an earlier load is ever handed out after a failed one.
    int32_t LoadFile(const char* path);
    // Stops at the first missing required attribute (-202); what was read
    // before it stays in the containers.
    int32_t Parse(const TiXmlElement* root);
    // Written through the atomic writer: a failed save leaves the file as it
    // was, and a document larger than LoadFile accepts is not written.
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

    std::size_t m_maxBytes;
    void Clear();
};
