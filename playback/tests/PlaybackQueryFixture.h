#pragma once

// The playback window's record search on a small world: the device-service
// stand-in answers, its events are handed to the window on the test thread,
// and a message bar in the window's slot collects what is reported.

#include "organisation/model/OrgDirectoryPart.h"
#include "core/context/CommonData.h"
#include "core/language/ResultNotice.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/CodePage.h"
#include "playback/PlaybackDlg.h"
#include "playback/tests/StandInEvents.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace playbacktest {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
constexpr int64_t kQueryDay = 1774742400;   // 2026-03-29 00:00:00 UTC

// The window's controls as a test sets them; every call is written down.
class CFakeView : public IPlaybackDlgView
{
public:
    bool selected = true;
    // Both nodes are borrowed. SetUp points them at the fixture's gateChannel and gate, and a test
    // that swaps them must keep its own nodes alive.
    IFLXmlNode* node = nullptr;
    IFLXmlNode* parent = nullptr;
    // The default span is 14:00 to 16:00 on the query day. None of the recordings SetUp adds lies
    // in it, so a search of these hours alone would find nothing.
    __time64_t firstDate = kQueryDay + 14 * kHour;
    __time64_t secondDate = kQueryDay + 16 * kHour;
    int source = 2;
    int type = 1;
    int goToPlaybackBefore = 0;
    bool prepared = true;
    // Each entry is the call's name with its arguments in brackets, and a bool is written as 1 or
    // 0: UpdateStatusText(true) becomes "UpdateStatusText(1)". Added rows go to rows and rowKeys
    // instead, where one index names the same row in both.
    std::vector<std::string> calls;
    std::vector<std::vector<std::wstring>> rows;
    std::vector<int> rowKeys;

    bool GetSelectedNodes(IFLXmlNode** n, IFLXmlNode** p) override
    {
        *n = node;
        *p = parent;
        return selected;
    }
    __time64_t GetSelectedTime(int which) override { return which == 2 ? secondDate : firstDate; }
    int GetRecordSourceChoice() override { return source; }
    int GetRecordTypeChoice() override { return type; }
    int GetGoToPlaybackBefore() override { return goToPlaybackBefore; }
    bool IsPrepared() override { return prepared; }
    void StopPanePlayback(int pane) override { Call("StopPanePlayback", pane); }
    void SelectPane(int pane) override { Call("SelectPane", pane); }
    void ShowPaneRecords(int pane) override { Call("ShowPaneRecords", pane); }
    void UpdateStatusText(bool querying) override { Call("UpdateStatusText", querying ? 1 : 0); }
    void SetRecordListRedraw(bool on) override { Call("SetRecordListRedraw", on ? 1 : 0); }
    void DeleteAllRecordRows() override
    {
        calls.push_back("DeleteAllRecordRows");
        // The rows go but calls stays, so rows shows what the list holds now while calls keeps the
        // whole history.
        rows.clear();
        rowKeys.clear();
    }
    void AddRecordRow(const wchar_t* const* columns, int count, int key) override
    {
        std::vector<std::wstring> row;
        for (int i = 0; i < count; ++i)
            row.emplace_back(columns[i]);
        rows.push_back(row);
        rowKeys.push_back(key);
    }
    void PostToSelf(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is only noted, not delivered, so a test that needs its effect must pass it
        // on itself. The number is written in full: WM_USER + 551 reads 1575.
        calls.push_back("PostToSelf(" + std::to_string(message) + "," + std::to_string(wParam) + "," +
                        std::to_string(lParam) + ")");
    }

    bool SelectTreeKey(const CString& key, int kind) override
    {
        calls.push_back("SelectTreeKey(" + kavo::ToNarrow(key.GetString(), CP_UTF8) + "," + std::to_string(kind) + ")");
        return true;
    }

    // Counts entries equal to the whole text, arguments included, so "SelectPane" alone finds
    // none.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

private:
    void Call(const char* name, int arg) { calls.push_back(std::string(name) + "(" + std::to_string(arg) + ")"); }
};

// The playback window's message bar, found through its slot.
class CBarWnd : public CWnd, public IMessageBarTarget
{
public:
    struct Line
    {
        int colour;
        std::string text;
    };
    std::vector<Line> lines;

    void ShowMessage(int colour, LPCTSTR text) override
    {
        // A null text is kept as an empty line, so the call still shows in lines.
        lines.push_back({colour, kavo::ToNarrow(text ? text : L"", CP_UTF8)});
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const Line& l : lines)
            n += l.text == text;
        return n;
    }
};

// Taking the field as an array reference gives its size at compile time. Longer text is cut to N -
// 1 characters and still ended.
template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class PlaybackQueryFixture : public testing::Test, protected CStandInEvents
{
protected:
    static constexpr int64_t kCentreStart = kQueryDay + 12 * kHour;
    static constexpr int64_t kCentreSeconds = 30;

    void SetUp() override
    {
        m_world = std::make_shared<CSimWorld>();
        m_world->SetUser({"admin", "admin", true, false, {}});
        m_world->SetDepartment({1, 0, "HQ"});
        tagSimDevice d1;
        d1.id = "D1";
        d1.name = "Gate DVR";
        d1.type = "DVR";
        d1.manufacturer = "dahua";
        d1.departmentId = 1;
        d1.channels = {{0, "Gate 1", 11, "1"}, {1, "Gate 2", 12, "1"}};
        m_world->SetDevice(d1);
        tagSimDevice d2;
        d2.id = "D2";
        d2.name = "Lobby";
        d2.type = "IPC";
        d2.manufacturer = "hik";
        d2.departmentId = 1;
        d2.channels = {{0, "Lobby", 21, "2"}};
        m_world->SetDevice(d2);
        // D1 has two recordings on the query day, 08:00 to 09:00 and 10:00 to 10:10, of different
        // kinds. The third lies a day earlier, outside a search of the query day.
        AddRecording("D1", 0, 6, kQueryDay + 8 * kHour, kQueryDay + 9 * kHour, 2, "");
        AddRecording("D1", 0, 3, kQueryDay + 10 * kHour, kQueryDay + 10 * kHour + 600, 2, "");
        AddRecording("D1", 0, 6, kQueryDay - kDay, kQueryDay - kDay + kHour, 2, "");
        AddRecording("D2", 0, 6, kCentreStart, kCentreStart + kCentreSeconds, 3, "hik");

        // The process id keeps test processes running side by side out of each other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("kavo-playback-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        // The world and the settings go in before the context is built, since building it brings
        // up m_dorvan.
        DorvanUseWorld(m_world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        settings.centreRecordingFolder = m_folder.string();
        DorvanSetSettings(settings);
        // The counts belong to the process, not to this fixture, so TearDown compares how far each
        // has grown since here.
        m_blocksBefore = DorvanBlockCounts();

        tagContextParts parts;
        parts.createDirectory = &CreateOrganizationDirectory;
        m_context = std::make_unique<CCommonData>(parts);
        ASSERT_NE(m_context->m_dorvan, nullptr);
        Listen(m_context->m_dorvan);
        m_context->SetWindow(SLOT_PLAYBACK, &bar);
        LoginAsAdmin(StandIn(*m_context));
        // The admin's organisation: what the request door asks of his grants.
        GetOrgDirectory(m_context.get())->Reload();

        SetField(gate.deviceId, "D1");
        SetField(gate.deviceType, "DVR");
        gateChannel.channelNumber = 1;
        SetField(lobby.deviceId, "D2");
        SetField(lobby.deviceType, "IPC");
        view.node = &gateChannel;
        view.parent = &gate;
    }

    void TearDown() override
    {
        // Answers still waiting are delivered first, while the context exists, so that their
        // blocks are not counted as lost below.
        Pump();
        // The slot is emptied before the context goes, because bar belongs to the fixture.
        m_context->SetWindow(SLOT_PLAYBACK, nullptr);
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
        std::filesystem::remove_all(m_folder);
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        // Three blocks taken since SetUp need three frees: growth of 3 and 3 passes, 3 and 2 is a
        // leak.
        EXPECT_EQ(after.taken - m_blocksBefore.taken, after.freed - m_blocksBefore.freed)
            << "every block handed over is freed";
        EXPECT_EQ(after.badFrees, m_blocksBefore.badFrees);
    }

    void AddRecording(const char* id, int channel, int kind, int64_t start, int64_t end, int source,
                      const char* maker)
    {
        tagSimRecording r;
        r.deviceId = id;
        r.channel = channel;
        r.kind = kind;
        r.start = start;
        r.end = end;
        r.source = source;
        r.maker = maker;
        m_world->AddRecording(r);
    }

    // Lets the stand-in answer and hands each record search answer to the
    // window as the event dispatcher would; other answers' blocks are freed.
    void Pump()
    {
        DorvanRunPending(StandIn(*m_context));
        std::vector<tagLogicMsg> events;
        {
            // The events are swapped out under the lock and handled after it is released. A
            // handler that causes a new event then does not meet its own lock, and that event
            // waits for the next Pump.
            std::lock_guard<std::mutex> hold(m_lock);
            events.swap(m_events);
        }
        for (tagLogicMsg& e : events) {
            if (e.code == DORVAN_RECORD_SEARCH)
                dlg.OnRecordQueryResult(&e);
            else if (otherEvents)
                otherEvents(e);
        }
    }
    // Where a test's window takes the events other than search answers.
    std::function<void(tagLogicMsg&)> otherEvents;

    // An answer of the window's outstanding query carrying count descriptors
    // in a block of the module, as the stand-in would send it.
    tagLogicMsg Answer(int count, int32_t result = 0, int sequence = -1, int requester = 1)
    {
        tagLogicMsg e = MakeLogicMsg(DORVAN_RECORD_SEARCH);
        // A negative sequence stands for the window's current query. Any other value lets a test
        // send an answer that belongs to a different one.
        e.SetInt16(RecordSearchField::kSequence, static_cast<int16_t>(sequence < 0 ? dlg.m_nQuerySeq : sequence));
        // The requester sits in the low two bits, so it must be 0 to 3; a 4 would turn 9584 into
        // 9585. With requester 1 the value is 38337, which the 16-bit field holds as -27199.
        e.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>((9584 << 2) | requester));
        e.SetInt(RecordSearchField::kResult, result);
        e.SetInt(RecordSearchField::kChannel, 1);
        e.SetInt(RecordSearchField::kBegin, static_cast<int32_t>(kQueryDay + 30));
        e.SetInt(RecordSearchField::kEnd, static_cast<int32_t>(kQueryDay + kDay - 1));
        e.SetInt16(RecordSearchField::kResultType, 1);
        e.SetDeviceId("D1");
        // With a count of zero no block is taken, and the block and count fields stay as
        // MakeLogicMsg left them.
        if (count > 0) {
            // The block travels with the event. A test that builds an answer must hand it to the
            // window or free the block itself, or the count in TearDown will not balance.
            auto* infos = static_cast<RecordFileInfo*>(NewMemory(count * static_cast<int>(sizeof(RecordFileInfo))));
            for (int i = 0; i < count; ++i) {
                infos[i].source = 2;
                infos[i].recordType = 6;
                // m_nextHour runs on between calls, so answers do not overlap: Answer(2) gives
                // 01:00 and 02:00, and the next one starts at 03:00. From the 24th descriptor on,
                // the times fall on the following day.
                infos[i].beginTime = static_cast<uint32_t>(kQueryDay + (m_nextHour + i) * kHour);
                infos[i].endTime = infos[i].beginTime + 1800;
                std::snprintf(infos[i].fileName, sizeof(infos[i].fileName), "file%d", m_nextHour + i);
                infos[i].fileLength = 1000 + i;
            }
            m_nextHour += count;
            // The field has 32 bits, so the block goes as a handle rather than as its pointer.
            e.SetInt(RecordSearchField::kBlock, static_cast<int32_t>(DorvanBlockHandle(infos)));
            e.SetInt(RecordSearchField::kCount, count);
        }
        return e;
    }

    std::vector<tagLogicMsg> Posted(int32_t code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            if (r.code == code)
                found.push_back(r);
        return found;
    }

    // Declared first, so UTC holds before the other members are built and until they are gone. In
    // a zone two hours ahead kQueryDay would be 02:00, not the start of the day.
    ScopedTimeZone m_zone{"UTC"};
    std::shared_ptr<CSimWorld> m_world;
    std::filesystem::path m_folder;
    tagDorvanBlockCounts m_blocksBefore;
    std::unique_ptr<CCommonData> m_context;
    int m_nextHour = 1;

    CBarWnd bar;
    CFakeView view;
    // Declared after view, whose address it takes, so it is also destroyed before it. TearDown
    // resets the context while dlg still exists.
    CPlaybackDlg dlg{&view};
    CFLDevice gate;
    CFLChannel gateChannel;
    CFLDevice lobby;
    CFLDepartment department;
};

} // namespace playbacktest
