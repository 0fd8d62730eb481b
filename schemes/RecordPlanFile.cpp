/*
 * Turns plan documents into maps of records that the scheduler and the alarm test look up by key.
 * Loading and reading are separate steps: the loaders parse a file and refuse one without
 * elements, then the readers walk the whole tree, make one record per task or detail element and
 * fill its days from the weekday and period elements below. A null result means there was no
 * usable document, while a readable document without tasks gives an empty map, which replaces the
 * plans in force.
 */
#include "schemes/RecordPlanFile.h"

#include "platform/win/RegularFile.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kRecordRoot = "RecordScheme";
constexpr const char* kRecordTask = "RecordTaskInfo";
constexpr const char* kAlarmTask = "AlarmRecordTaskInfo";
constexpr const char* kAlarmDetail = "AlarmRecordPlanDetail";
constexpr const char* kWeekDay = "WeekDayInfo";
constexpr const char* kPeriod = "PeriodList";

// Marks a position that is not yet below a weekday element; periods found there are ignored.
constexpr int kNoWeekday = -1;

// The first count attribute values in document order, as atoi reads them;
// false when the element has fewer.
bool ReadAttributes(const TiXmlElement& element, int* values, int count)
{
    // Values are stored as they are read, so after false the leading entries may already be
    // overwritten and the caller has to discard the array. Text that is not a number reads as 0
    // and still counts as present.
    const TiXmlAttribute* attribute = element.FirstAttribute();
    for (int i = 0; i < count; ++i) {
        if (!attribute)
            return false;
        values[i] = LeadingDecimal(attribute->Value());
        attribute = attribute->Next();
    }
    return true;
}

bool IsNamed(const TiXmlElement& element, const char* name)
{
    return std::strcmp(element.Value(), name) == 0;
}

// Visits element, its descendants and then its following siblings, in
// document order (depth first).
template <class Visit>
void VisitDepthFirst(const TiXmlElement* element, Visit&& visit)
{
    // Siblings are handled by the loop and children by recursion, so stack use grows with the
    // nesting depth and not with the number of elements.
    for (; element; element = element->NextSiblingElement()) {
        visit(*element);
        VisitDepthFirst(element->FirstChildElement(), visit);
    }
}

// Takes five attributes in the order slot, begin hour, begin minute, end hour, end minute. The
// values 0, 8, 30, 12, 0 store "08:30:00" to "12:00:59" in slot 0. Equal begin and end times are
// accepted and cover that one minute. The weekday indexes task.days unchecked, so the caller must
// have tested its range.
void AddPeriod(const TiXmlElement& element, int weekday, tagRecordPlanTask& task)
{
    int v[5] = {};
    if (!ReadAttributes(element, v, 5))
        return;
    const int slot = v[0];
    const int beginHour = v[1], beginMinute = v[2], endHour = v[3], endMinute = v[4];
    if (slot < 0 || slot >= tagRecordPlanDay::kSlots || beginHour < 0 || beginHour > 23 || endHour < 0 ||
        endHour > 23 || beginMinute < 0 || beginMinute > 59 || endMinute < 0 || endMinute > 59)
        return;
    // hh:mm:59 after hh:mm:00 of the same day; a period crossing midnight is dropped.
    if (endHour * 60 + endMinute < beginHour * 60 + beginMinute)
        return;
    tagRecordPlanDay& day = task.days[weekday];
    // Counts accepted periods, not filled slots: a second period for the same slot overwrites the
    // texts and still adds one. IsInPlanPeriod relies on the count just to tell an empty day from
    // a used one.
    day.count += 1;
    std::snprintf(day.begin[slot], sizeof(day.begin[slot]), "%02d:%02d:%02d", beginHour, beginMinute, 0);
    std::snprintf(day.end[slot], sizeof(day.end[slot]), "%02d:%02d:%02d", endHour, endMinute, 59);
}

// The weekday travels down as an argument: each valid weekday element recurses with its own
// number, and the periods directly below it go to that day. The number is the second attribute;
// the first has to be there but is not used. Other elements are not descended into, so a period
// wrapped in one is not found.
void ReadWeekDays(const TiXmlElement& parent, int weekday, tagRecordPlanTask& task)
{
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsNamed(*child, kWeekDay)) {
            int v[2] = {};
            if (ReadAttributes(*child, v, 2) && v[1] >= 0 && v[1] < tagRecordPlanTask::kDays)
                ReadWeekDays(*child, v[1], task);
        } else if (IsNamed(*child, kPeriod) && weekday != kNoWeekday) {
            AddPeriod(*child, weekday, task);
        }
    }
}

// The record starts all zero, which IsInPlanPeriod depends on: a count of 0 means no recording
// that day, and an empty text marks an unused slot.
std::unique_ptr<tagRecordPlanTask> NewTask(int minutes, int device, int channel, int kind)
{
    auto task = std::make_unique<tagRecordPlanTask>();
    std::memset(task.get(), 0, sizeof(tagRecordPlanTask));
    task->minutes = minutes;
    std::snprintf(task->device, sizeof(task->device), "%d", device);
    task->channel = channel;
    task->kind = kind;
    return task;
}

// A missing file is the normal state of a station without plans; one that is
// there but refused (damaged, too deep, no element at all, no file but a
// pipe or a folder) gets a reason.
bool LoadPlanDocument(TiXmlDocument& document, const char* path, std::string* problem)
{
    std::string why;
    if (kavo::LoadXmlFile(document, path, TIXML_DEFAULT_ENCODING, &why)) {
        if (document.RootElement())
            return true;
        // What a parser reads as a declaration or a comment running to the
        // end of the text leaves no element, and no error either.
        why = "it holds no element";
    }
    // The reason is passed on just when something exists at the path, so a missing file leaves
    // problem untouched and the caller reports nothing.
    if (problem && kavo::AnythingAt(path))
        *problem = why.empty() ? std::string("it cannot be read") : why;
    return false;
}

} // namespace

std::unique_ptr<RecordPlanMap> ReadRecordPlans(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return nullptr;
    // The default holds unless the root has the expected name and at least one attribute. The
    // value is taken without a range check and applies to every task of the document.
    int minutes = kDefaultPlanMinutes;
    int rootValues[1] = {};
    if (IsNamed(*root, kRecordRoot) && ReadAttributes(*root, rootValues, 1))
        minutes = rootValues[0];

    auto plans = std::make_unique<RecordPlanMap>();
    VisitDepthFirst(root, [&](const TiXmlElement& element) {
        int v[2] = {};
        if (!IsNamed(element, kRecordTask) || !ReadAttributes(element, v, 2))
            return;
        // A later task with the same device and channel replaces the earlier record whole; their
        // periods are not merged.
        auto task = NewTask(minutes, v[0], v[1], 0);
        ReadWeekDays(element, kNoWeekday, *task);
        (*plans)[RecordPlanKey(v[0], v[1])] = std::move(task);
    });
    return plans;
}

std::unique_ptr<RecordPlanMap> ReadAlarmRecordPlans(const TiXmlDocument& document)
{
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return nullptr;
    auto plans = std::make_unique<RecordPlanMap>();
    VisitDepthFirst(root, [&](const TiXmlElement& taskElement) {
        int kindValue[1] = {};
        if (!IsNamed(taskElement, kAlarmTask) || !ReadAttributes(taskElement, kindValue, 1))
            return;
        const int kind = kindValue[0];
        // Starts at the first child and not at the task itself, because the walk also visits
        // following siblings. Starting at the task would file the details of later tasks under
        // this task's kind as well.
        VisitDepthFirst(taskElement.FirstChildElement(), [&](const TiXmlElement& element) {
            int v[2] = {};
            if (!IsNamed(element, kAlarmDetail) || !ReadAttributes(element, v, 2))
                return;
            // Alarm records carry 0 minutes; the kind comes from the enclosing task and becomes
            // part of the key, so one channel can have a record for each kind.
            auto task = NewTask(0, v[0], v[1], kind);
            ReadWeekDays(element, kNoWeekday, *task);
            (*plans)[AlarmRecordPlanKey(v[0], v[1], kind)] = std::move(task);
        });
    });
    return plans;
}

std::unique_ptr<RecordPlanMap> LoadRecordPlanFile(const char* path, std::string* problem)
{
    TiXmlDocument document;
    if (!path || !LoadPlanDocument(document, path, problem))
        return nullptr;
    return ReadRecordPlans(document);
}

std::unique_ptr<RecordPlanMap> LoadAlarmRecordPlanFile(const char* path, std::string* problem)
{
    TiXmlDocument document;
    if (!path || !LoadPlanDocument(document, path, problem))
        return nullptr;
    return ReadAlarmRecordPlans(document);
}
