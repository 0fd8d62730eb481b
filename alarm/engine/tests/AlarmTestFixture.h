/*
 * Supplies alarm tests with ready-made records and with helpers for code pages, local times and
 * raw file bytes. MakeFixture puts the whole configuration together, using MakeTask and MakeSource
 * for the tasks and filling the text fields through SetName and SetText. The values are fixed or
 * computed from ids, so two calls give equal configurations and a test can compare what it reads
 * back with a fresh one. The scope and folder classes undo their effect when they are destroyed,
 * so they must live as long as the test needs them.
 */
#pragma once

// A small configuration built in code (three tasks, one plan, two global
// settings, two relations) and a fresh folder for the files of a test.

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmText.h"
#include "platform/win/CodePage.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Sets the ANSI code page for a scope.
class CCodePageScope
{
public:
    // The old name is read in the initialiser list, before the body switches the page; the
    // destructor depends on that order to restore it.
    explicit CCodePageScope(const char* name) : m_old(GetAnsiCodePageName()) { SetAnsiCodePage(name); }
    ~CCodePageScope() { SetAnsiCodePage(m_old.c_str()); }
    CCodePageScope(const CCodePageScope&) = delete;
    CCodePageScope& operator=(const CCodePageScope&) = delete;

private:
    std::string m_old;
};

// Seconds since 1970 of a local date and time.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    // The tm structure counts years from 1900 and months from 0, so January 2020 is stored as 120
    // and 0.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A value of -1 lets mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Owns a folder with a random name under the system's temporary directory and deletes it with its
// contents at the end. Copying is barred because the first copy to go would delete the folder
// under the other.
class CAlarmTestFolder
{
public:
    CAlarmTestFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("alarm_engine_test_" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~CAlarmTestFolder()
    {
        // The overload with an error code does not report a failed removal by throwing, which
        // inside a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CAlarmTestFolder(const CAlarmTestFolder&) = delete;
    CAlarmTestFolder& operator=(const CAlarmTestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // An empty name gives the folder itself with a trailing separator, since joining a path with
    // an empty one appends it.
    std::wstring Wide(const std::string& name = "") const { return (m_path / name).wstring(); }
    // The folder with its trailing separator, as the engine is given it.
    std::wstring Dir() const { return m_path.wstring() + L"/"; }

private:
    std::filesystem::path m_path;
};

// Binary mode keeps line ends as they are on disk. A file that can't be opened reads as an empty
// string, the same as an empty file.
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void SetName(wchar_t (&field)[32], const wchar_t* name)
{
    // At most 31 characters are copied, so the last element stays zero and a longer name is cut.
    // The rest of the field is zero too, which keeps whole records comparable.
    std::wmemset(field, 0, 32);
    std::wcsncpy(field, name, 31);
}

template <std::size_t N>
void SetText(char (&field)[N], const char* text)
{
    SetAnsiField(field, N, text);
}

// The chlid is derived from the id, so source 70 gets 170, while the remaining fields are the same
// for all sources.
inline tagAlarmParam MakeSource(int id, const char* device, int channel)
{
    tagAlarmParam source;
    source.id = id;
    SetText(source.devid, device);
    source.chlindex = channel;
    source.chlid = 100 + id;
    SetText(source.devname, "Gate");
    SetText(source.chlname, "Gate 1");
    source.devtype = 3;
    source.alarmtype = 0x5;
    source.valid = 0x7;
    source.idmsalarm[0] = 1;
    return source;
}

inline tagAlarmTask MakeTask(int id, const wchar_t* name, int sources)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    // Odd ids are in use and even ones are not, so the fixture's tasks 7 and 5 are on and task 2
    // is off.
    task.used = id % 2;
    task.show = 1;
    task.start += id;
    // Source ids are ten times the task id plus the position: task 7 with two sources gets 70 and
    // 71. More than ten sources would run into the ids of the next task.
    for (int i = 0; i < sources; ++i)
        task.channels.push_back(MakeSource(id * 10 + i, "D1", i));
    return task;
}

struct tagAlarmFixture
{
    AlarmTaskMap tasks;
    AlarmPlanMap plans;
    AlarmGlobalList globals;
    AlarmRelateList relations;
};

inline tagAlarmFixture MakeFixture()
{
    tagAlarmFixture f;
    for (const auto& [id, name, sources] : {std::tuple{7, L"Night", 2}, {2, L"Day", 1}, {5, L"Gate", 0}})
        f.tasks[id] = MakeTask(id, name, sources);

    tagAlarmPlan plan;
    plan.id = 3;
    SetName(plan.name, L"Week");
    plan.used = 1;
    tagAlarmTask entry;
    entry.id = 7;
    SetName(entry.name, L"Night");
    // The plan's entry shares id and name with task 7 but has a start of its own, 3600 past the
    // default where the task has 7.
    entry.start += 3600;
    plan.entries = {entry};
    f.plans[3] = plan;

    tagAlarmGlobal motion;
    motion.alarmtype = 3;
    motion.actions = 0x41;
    motion.soundOptions = 0x10001;
    motion.soundDuration = 1;
    SetText(motion.soundFile, "/snd/alarm.wav");
    motion.videoOptions = 2;
    motion.videoDuration = 30;
    motion.videoExtra = 9;
    motion.assistOptions = 1;
    motion.assistDuration = 3;
    motion.assistExtra = 8;
    motion.recordOptions = 2;
    motion.recordMinutes = 5;
    motion.recordExtra = 7;
    motion.popupLimit = 4;
    motion.extra = 6;
    SetText(motion.extraText, "x");
    // This second setting fills in only its type and actions, so it covers defaults beside the
    // fully filled one above.
    tagAlarmGlobal loss;
    loss.alarmtype = 1;
    loss.actions = 1;
    f.globals = {motion, loss};

    for (int id : {4, 9}) {
        tagAlarmRelate relation;
        relation.id = id;
        SetText(relation.devid, "D1");
        relation.chlindex = id;
        relation.chlid = 0;
        SetText(relation.devname, "Gate");
        SetText(relation.chlname, "Gate 2");
        relation.devtype = 3;
        relation.alarmtype = 3;
        relation.nparam2 = 0x9;
        // Both relations get the same two channels, 3 and 9, with chlid 53 and 59.
        for (int c : {3, 9}) {
            tagRelateChannel channel;
            channel.id = c;
            SetText(channel.devid, "D2");
            channel.chlindex = c;
            channel.chlid = 50 + c;
            SetText(channel.devname, "Yard");
            SetText(channel.chlname, "Yard cam");
            SetText(channel.point, "p2");
            channel.devtype = 3;
            channel.nparam2 = 0x8;
            relation.channels.push_back(channel);
        }
        f.relations.push_back(relation);
    }
    return f;
}
