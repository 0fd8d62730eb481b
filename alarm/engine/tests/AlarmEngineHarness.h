/*
 * Lets a test drive the alarm engine by posting commands and reading back, as strings and codes,
 * what it did. SetUp wires the engine's links to the fixture, so device calls land in the fake
 * module and sounds and plan questions in the fixture's own vectors. Reports go another way: the
 * notify callback is a free function with no context argument, so they gather in one global list
 * behind a mutex. A test posts, runs cycles with Run or Advance, then empties that list with
 * TakeReports.
 */
#pragma once

// An engine with a recording device-service module, a recording sound call
// and a recording-plan answer, run cycle by cycle on the test's thread with
// the layer's clock frozen at a fixed local noon.

#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "core/context/OrgFlags.h"
#include "testsupport/FakeDorvan.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// The parts joined by "/".
inline std::string Join(std::initializer_list<std::string> parts)
{
    std::string joined;
    for (const std::string& part : parts) {
        // The separator depends on the text so far, not on the position: {"a", "", "b"} gives
        // "a//b", but a leading empty part leaves no trace, so {"", "b"} gives "b".
        if (!joined.empty())
            joined += '/';
        joined += part;
    }
    return joined;
}

class CArmingDorvan : public CFakeDorvan
{
public:
    std::vector<std::string> armings;
    int resets = 0;
    tagRecordStatus recordStatus{};
    std::vector<std::string> linkageCalls;

    int ResetArming() override
    {
        ++resets;
        // A reset is also entered among the armings, so a test can check that it came before or
        // after particular SetArming calls.
        armings.push_back("reset");
        return 0;
    }
    int SetArming(const TreeArmRecord* record, int) override
    {
        // Channel 2 of D1 with alarm code 3 and device class 1, switched on, reads "D1/2/3/1/on".
        armings.push_back(Join({record->deviceId, std::to_string(record->channel), std::to_string(record->alarmCode),
                                std::to_string(record->deviceClass), record->on ? "on" : "off"}));
        return 0;
    }
    int StartRecord(const char*, int, int, tagRecordStatus* status) override
    {
        *status = recordStatus;
        return 0;
    }
    int AlarmLinkageCall(const char* deviceId, int channel, int value, int64_t) override
    {
        linkageCalls.push_back(Join({deviceId, std::to_string(channel), std::to_string(value)}));
        return 0;
    }
};

struct tagReport
{
    int code;
    int target;
    tagAlarmCommand alarm;
};

inline std::mutex g_harnessMutex;
inline std::vector<tagReport> g_harnessReports;

inline void RecordHarnessReport(int code, const void* p1, int p2)
{
    tagReport report{code, p2, {}};
    // For these four codes p1 points to a tagAlarmCommand, which is copied here so the report
    // outlives the caller's object. For other codes p1 is kept as a plain number in param1; a null
    // p1 always ends there as 0.
    const bool carries = code == DORVAN_ALARM_LINKAGE || code == DORVAN_ENGINE_ALARM ||
                         code == DORVAN_ALARM_LINKAGE_TIMEOUT || code == DORVAN_ENGINE_ALARM_NO_LINKS;
    if (carries && p1 != nullptr)
        report.alarm = *static_cast<const tagAlarmCommand*>(p1);
    else
        report.alarm.param1 = static_cast<int>(reinterpret_cast<intptr_t>(p1));
    std::lock_guard lock(g_harnessMutex);
    g_harnessReports.push_back(report);
}

class AlarmEngineHarness : public ::testing::Test
{
public:
    void SetUp() override
    {
        kavo::CClock::SetNowMs(static_cast<int64_t>(LocalTime(2026, 6, 10, 12, 0, 0)) * 1000);
        m_wasLoaded = orgLoaded.load();
        orgLoaded = true;
        // The report list is global, so reports left by an earlier test are dropped before this
        // engine starts to add its own.
        TakeReports();
        m_engine = std::make_unique<CAlarmEngine>();
        m_engine->SetNotify(&RecordHarnessReport);
        tagAlarmEngineLinks links;
        links.module = [this] { return &m_module; };
        links.startRecord = [this](const char* id, int channel, int kind, tagRecordStatus* status) {
            return m_module.StartRecord(id, channel, kind, status);
        };
        links.alarmLinkageCall = [this](int channel, const char* id, int value, int64_t time) {
            // A negative channel is answered with -1 before the module is reached, so such a call
            // leaves no entry in linkageCalls.
            return channel < 0 ? -1 : m_module.AlarmLinkageCall(id, channel, value, time);
        };
        // The user watches every channel, as the admin does.
        links.mayWatch = [](const char*, int) { return true; };
        links.isInAlarmRecordPlan = [this](const char* id, int kind, int channel) {
            m_planQueries.push_back(Join({id, std::to_string(kind), std::to_string(channel)}));
            return m_inRecordPlan;
        };
        // The engine gets the previous state back while the new one is stored, as a
        // set-and-return-old call does.
        links.setEngineRecording = [this](bool on) { return std::exchange(m_engineRecording, on); };
        links.playSound = [this](LPCWSTR path, DWORD flags) {
            m_sounds.push_back(path ? std::wstring(path) + L"|" + std::to_wstring(flags) : L"stop");
            return TRUE;
        };
        m_engine->SetLinks(std::move(links));
    }

    void TearDown() override
    {
        // The links capture this fixture, so the engine goes first, while the module and the
        // vectors they write to still exist.
        m_engine.reset();
        orgLoaded = m_wasLoaded;
        g_alarmSourceIds.Clear();
        g_relationIds.Clear();
        g_relateChannelIds.Clear();
    }

    static std::vector<tagReport> TakeReports()
    {
        std::lock_guard lock(g_harnessMutex);
        return std::exchange(g_harnessReports, {});
    }

    static std::vector<std::string> Codes(const std::vector<tagReport>& reports)
    {
        std::vector<std::string> codes;
        for (const tagReport& report : reports) {
            // Only the two linkage codes show their target, as "code/target"; the others appear as
            // the bare code, so their p2 is not compared.
            const bool targeted = report.code == DORVAN_ALARM_LINKAGE || report.code == DORVAN_ALARM_LINKAGE_TIMEOUT;
            codes.push_back(targeted ? Join({std::to_string(report.code), std::to_string(report.target)})
                                     : std::to_string(report.code));
        }
        return codes;
    }

    std::vector<int> RequestCodes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& request : m_module.Requests())
            codes.push_back(request.code);
        return codes;
    }

    void RunAll()
    {
        while (m_engine->RunCycle()) {
        }
    }

    void Run(int type, int param1 = 0, int param2 = 0)
    {
        m_engine->PostCommand(type, param1, param2);
        RunAll();
    }

    void Advance(ULONGLONG ms)
    {
        kavo::CClock::Advance(ms);
        // One cycle only: what the engine posts to itself in it stays queued, unlike after Run.
        m_engine->RunCycle();
    }

    kavo::CFrozenClock m_clock;
    CArmingDorvan m_module;
    std::unique_ptr<CAlarmEngine> m_engine;
    int m_inRecordPlan = 1;
    // Each question to the recording plan: device id, recording kind, channel.
    std::vector<std::string> m_planQueries;
    bool m_engineRecording = false;
    std::vector<std::wstring> m_sounds;
    bool m_wasLoaded = false;
};
