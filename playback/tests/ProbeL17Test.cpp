/*
 * Feeds tables of inputs to the month grid, time bar and download queue models, and drives the
 * download page, snapshot, control bar, container and magnifier through their windows or handlers.
 * Model tests call a freshly built object and read its fields. In the download page and snapshot
 * fixtures, requests are queued in the service and answers are collected as events; Deliver and
 * PumpAll run the pending work and hand the events to the handlers. Tests that count requests
 * therefore clear the posted ones first, act, count, and only then pump, so that one step's
 * traffic is not counted in the next.
 */
#include "playback/DownloadQueue.h"
#include "playback/HMTimeSectionModel.h"
#include "playback/VideoDownloadDlg.h"
#include "playback/VideoDownloadRules.h"
#include "playback/YMTimeSectionModel.h"
#include "organisation/model/OrganizationDirectory.h"
#include "playback/tests/PlaybackQueryFixture.h"
#include "playback/tests/PlaybackSaveSettings.h"
#include "platform/testing/WinTest.h"
#include "platform/testing/Pump.h"

#include <cstring>
#include <filesystem>
#include <string>

// Blind probes: each changes one input of the playback family's month grid,
// time bar, download queue, download page and snapshot, and checks the
// outcome that value is to give.

namespace playbacktest {
namespace {

using ymtime::CYMTimeSectionModel;
using hmtime::CHMTimeSectionModel;

// ---------------------------------------------------------------- month grid

TEST(ProbeL17MonthGrid, MonthButtonsStopOnlyAtTheirOwnLimits)
{
    // The limit matters only where a step crosses a year. Back from January 2002 gives 12/2001,
    // back from January 2001 stays put, and back from February 2001 still reaches January because
    // the year does not change.
    struct Case
    {
        int month, year;
        bool next;
        int shownMonth, shownYear;
    } cases[] = {
        {3, 2000, false, 2, 2000},   // not from January: steps even in 2000
        {1, 2001, false, 1, 2001},   // December 2000 would be 2000 or earlier
        {2, 2001, false, 1, 2001},
        {1, 2002, false, 12, 2001},
        {12, 2999, true, 12, 2999},  // shown year 2999: no January after it
        {11, 2999, true, 12, 2999},
        {12, 2998, true, 1, 2999},
        {3, 3000, true, 4, 3000},    // not from December: steps
    };
    for (const Case& c : cases) {
        CYMTimeSectionModel grid({2026, 3, 29});
        // SetDate takes day, month, year, while the constructor above takes year, month, day.
        // Swapping them would still compile, since all are plain integers.
        grid.SetDate(10, c.month, c.year);
        if (c.next)
            grid.NextMonth();
        else
            grid.PrevMonth();
        EXPECT_EQ(grid.m_nShownMonth, c.shownMonth) << c.month << "/" << c.year << (c.next ? " next" : " prev");
        EXPECT_EQ(grid.m_nShownYear, c.shownYear) << c.month << "/" << c.year << (c.next ? " next" : " prev");
        // Day 10 exists in every month, so no step in the table can force the selected day to be
        // shortened to a month's length.
        EXPECT_EQ(grid.m_nSelectedDay, 10) << "the selected day keeps its number";
    }
}

// The committed date and the committed flag are separate state. After one click and a GetDate,
// m_Committed already holds the new day while m_bCommitted is still false, so code that asks
// whether a date was set must read the flag and not infer it from the date.
TEST(ProbeL17MonthGrid, GetDateCommitsTheClickedDayButNotTheFlag)
{
    CYMTimeSectionModel grid({2026, 3, 29});
    ASSERT_FALSE(grid.m_bCommitted);
    // March 2026 begins on a Sunday: day 4 sits in column 3 of row 0.
    const ymtime::Cell cell = ymtime::DayCell(4, ymtime::FirstWeekday(2026, 3));
    // The offset of 2 puts the click inside the cell and off its border. Today's date is passed in
    // by the caller, so the result does not depend on the machine's clock.
    EXPECT_EQ(grid.Press(cell.left + 2, cell.top + 2, {2026, 3, 29}), CYMTimeSectionModel::Click::Day);
    const ymtime::Date got = grid.GetDate();
    EXPECT_EQ(got.year, 2026);
    EXPECT_EQ(got.month, 3);
    EXPECT_EQ(got.day, 4);
    EXPECT_EQ(grid.m_Committed.day, 4) << "the date handed out becomes the committed date";
    EXPECT_FALSE(grid.m_bCommitted) << "GetDate leaves the committed flag as it was";
    grid.SetDate(7, 5, 2025);
    EXPECT_TRUE(grid.m_bCommitted) << "SetDate sets it";
    EXPECT_EQ(grid.m_nShownMonth, 5);
    EXPECT_EQ(grid.m_nSelectedDay, 7);
}

TEST(ProbeL17MonthGrid, TheLastCellReturnsToTodayWhereverItIsHit)
{
    struct Case
    {
        int x, y;
        CYMTimeSectionModel::Click click;
    } cases[] = {
        {230, 135, CYMTimeSectionModel::Click::Today},   // inside the grid's last cell
        {250, 149, CYMTimeSectionModel::Click::Today},   // in the today cell, right of and below the grid
        {30, 60, CYMTimeSectionModel::Click::None},      // the year/month box
    };
    for (const Case& c : cases) {
        CYMTimeSectionModel grid({2026, 3, 29});
        // The start date differs from today in day, month and year, so each of the three checks
        // below proves that its own field was moved back.
        grid.SetDate(5, 8, 2024);
        EXPECT_EQ(grid.Press(c.x, c.y, {2026, 3, 29}), c.click) << c.x << "," << c.y;
        if (c.click == CYMTimeSectionModel::Click::Today) {
            EXPECT_EQ(grid.m_nShownMonth, 3) << c.x << "," << c.y;
            EXPECT_EQ(grid.m_nShownYear, 2026) << c.x << "," << c.y;
            EXPECT_EQ(grid.m_nSelectedDay, 29) << c.x << "," << c.y;
        } else {
            // A press that hits nothing must leave both the shown month and the selection as
            // SetDate put them.
            EXPECT_EQ(grid.m_nShownMonth, 8);
            EXPECT_EQ(grid.m_nSelectedDay, 5);
        }
    }
}

TEST(ProbeL17MonthGrid, ADoubleClickCommitsOnlyADayOfTheShownMonth)
{
    // The day's cell is computed from the grid's own layout functions, so this point follows a
    // change of cell size, unlike the two fixed points in the table.
    const ymtime::Cell day12 = ymtime::DayCell(12, ymtime::FirstWeekday(2026, 3));
    struct Case
    {
        int x, y;
        bool committed;
    } cases[] = {{250, 149, false}, {230, 135, false}, {day12.left + 3, day12.top + 3, true}};
    // The two fixed points are the ones where a single press answers Today in the test above. A
    // double click there must answer false and leave the flag down. Day 12 differs from the
    // initial 29, so the changed selection is visible in the third case.
    for (const Case& c : cases) {
        CYMTimeSectionModel grid({2026, 3, 29});
        EXPECT_EQ(grid.DoubleClick(c.x, c.y), c.committed) << c.x << "," << c.y;
        EXPECT_EQ(grid.m_bCommitted, c.committed) << c.x << "," << c.y;
        if (c.committed) {
            EXPECT_EQ(grid.m_Committed.day, 12);
            EXPECT_EQ(grid.m_nSelectedDay, 12);
        }
    }
}

// ------------------------------------------------------------------ time bar

CHMTimeSectionModel Bar701()
{
    // The setters refuse a row width of 0, so a model without a window needs both widths by hand
    // before its handles can be placed. 701 is also the hour row's width on the download page when
    // that is laid out at 1024 x 720.
    CHMTimeSectionModel bar;
    bar.m_nMinuteWidth = 701;
    bar.m_nHourWidth = 701;
    return bar;
}

TEST(ProbeL17TimeBar, SettersRefuseOnlyTheValuesTheyName)
{
    struct Case
    {
        const char* name;
        bool hour;        // SetHour, else SetMinute
        // Hour and minute for SetHour, but minute and second for SetMinute. The pair 10, 60 is
        // therefore 10 minutes and 60 seconds, refused for its second, while 23, 59 is a valid
        // hour and minute.
        int a, b;
        int width;
        bool accepted;
    } cases[] = {
        {"hour -1", true, -1, 0, 701, false},
        {"hour without width", true, 5, 0, 0, false},
        {"hour 23:59", true, 23, 59, 701, true},
        {"minute -1", false, -1, 0, 701, false},
        {"second 60", false, 10, 60, 701, false},
        {"second 59", false, 10, 59, 701, true},
        {"minute without width", false, 10, 0, 0, false},
    };
    for (const Case& c : cases) {
        CHMTimeSectionModel bar;
        bar.m_nMinuteWidth = c.width;
        bar.m_nHourWidth = c.width;
        const bool accepted = c.hour ? bar.SetHour(c.a, c.b) : bar.SetMinute(c.a, c.b);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // A refused call must be without any effect: neither the time nor either handle may have
        // moved from its initial place, even when only one of the two arguments was out of range.
        if (!c.accepted) {
            EXPECT_EQ(bar.m_nHour, 0) << c.name;
            EXPECT_EQ(bar.m_nMinute, 0) << c.name;
            EXPECT_EQ(bar.m_nSecond, 0) << c.name;
            EXPECT_EQ(bar.m_nHourHandleX, hmtime::kRowLeft) << c.name;
            EXPECT_EQ(bar.m_nMinuteHandleX, hmtime::kRowLeft) << c.name;
        }
    }
    // The smaller unit moves the handle by a fraction of 60: 10:30 is placed at 10 + 30/60 = 10.5
    // on the hour scale, and 30 minutes 30 seconds at 30.5 on the minute scale.
    CHMTimeSectionModel bar = Bar701();
    ASSERT_TRUE(bar.SetHour(10, 30));
    EXPECT_EQ(bar.m_nHourHandleX, hmtime::HourScaleX(701, 10.5));
    ASSERT_TRUE(bar.SetMinute(30, 30));
    EXPECT_EQ(bar.m_nMinuteHandleX, hmtime::MinuteScaleX(701, 30.5));
}

// The hold ends 2000 after the time passed in, so now = 1000 gives 3000. A release sets it even if
// the press before it hit neither row, whereas a move with no drag under way leaves it at 0.
TEST(ProbeL17TimeBar, HoldIsSetByRowPressesDragMovesAndEveryRelease)
{
    // The middle of the hour row is derived from the row's bounds, so the press stays on the row
    // if the layout constants move.
    const int hourY = (hmtime::kHourRowTop + hmtime::kHourRowBottom) / 2;
    struct Case
    {
        const char* name;
        int pressX, pressY;   // -1: no press
        bool move;
        bool release;
        unsigned hold;        // expected hold-until after the steps, at now = 1000
    } cases[] = {
        {"press on the hour row", 200, hourY, false, false, 3000},
        {"press on the minute hit area", 200, 16, false, false, 3000},
        {"press outside the rows", 200, 40, false, false, 0},
        {"move without a drag", -1, 0, true, false, 0},
        {"release after a press outside the rows", 200, 40, false, true, 3000},
    };
    for (const Case& c : cases) {
        CHMTimeSectionModel bar = Bar701();
        if (c.pressX >= 0)
            bar.Press(c.pressX, c.pressY, 1000);
        if (c.move)
            bar.Move(300, 1000);
        if (c.release)
            bar.Release(c.pressX + 50, c.pressY, 1000);
        EXPECT_EQ(bar.m_uHoldUntil, c.hold) << c.name;
    }
}

// The map's classes are signed bytes, so the table runs to that type's limits, 127 and -128.
// Values outside 1 to 5 come back as 0 and are not clamped to the nearest class: 6 gives 0, not 5.
TEST(ProbeL17TimeBar, OnlyClassesOneToFiveAreDrawn)
{
    const struct
    {
        int value, drawn;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {127, 0}, {-128, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(hmtime::DrawnClass(static_cast<std::int8_t>(c.value)), c.drawn) << c.value;
}

TEST(ProbeL17TimeBar, MapSizesUpToADayAreTaken)
{
    // One byte more than the 24 x 60 = 1440 minutes of a day, so the refused size of 1441 still
    // describes a buffer that is really that long.
    std::uint8_t bytes[1441];
    std::memset(bytes, 4, sizeof bytes);
    struct Case
    {
        int size;
        bool taken;
    } cases[] = {{1441, false}, {1440, true}, {1, true}, {0, true}};
    for (const Case& c : cases) {
        CHMTimeSectionModel bar = Bar701();
        std::memset(bar.m_DayMap, 5, sizeof bar.m_DayMap);
        EXPECT_EQ(bar.SetRecordMap(c.size, bytes), c.taken) << c.size;
        // The old map is full of 5 and the new bytes are 4. Size 1 gives 4 at the first minute and
        // 0 at the last, because an accepted map clears what it does not cover. Size 0 clears both
        // ends, and the refused 1441 leaves 5 in both.
        const int first = c.taken ? (c.size > 0 ? 4 : 0) : 5;
        const int last = c.taken ? (c.size == 1440 ? 4 : 0) : 5;
        EXPECT_EQ(bar.m_DayMap[0], first) << c.size;
        EXPECT_EQ(bar.m_DayMap[1439], last) << c.size;
    }
    // Size 10 is within bounds, so the refusal here can only come from the null pointer. The old
    // map must survive it, unlike size 0 with valid bytes, which clears the map.
    CHMTimeSectionModel bar = Bar701();
    bar.m_DayMap[0] = 3;
    EXPECT_FALSE(bar.SetRecordMap(10, nullptr));
    EXPECT_EQ(bar.m_DayMap[0], 3) << "no bytes changes nothing";
}

// ------------------------------------------------------------ download queue

RecordFileInfo Info(uint32_t begin)
{
    // Zeroing first makes the fields not set here equal in every record, so two calls with the
    // same begin describe the same record until a test alters one. The record lasts 600 seconds,
    // which the end-time limits in other tests count on.
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = 6;
    info.beginTime = begin;
    info.endTime = begin + 600;
    std::snprintf(info.fileName, sizeof info.fileName, "dahua");
    info.fileLength = 100;
    return info;
}

// A record is merged into an existing entry only when all the listed values agree. Channel and
// device belong to the identity too, although they are passed to MergeSearchResults beside the
// record and are not part of it.
TEST(ProbeL17DownloadQueue, EveryFieldOfTheIdentityKeepsTwoRecordsApart)
{
    const uint32_t t = static_cast<uint32_t>(kQueryDay + 3 * kHour);
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. A lambda with a
        // capture would not convert to it.
        void (*change)(RecordFileInfo&);
        int channel;
        const char* device;
        size_t entries;
    } cases[] = {
        {"identical", [](RecordFileInfo&) {}, 1, "D1", 1},
        {"begin", [](RecordFileInfo& i) { i.beginTime -= 1; }, 1, "D1", 2},
        {"end", [](RecordFileInfo& i) { i.endTime += 1; }, 1, "D1", 2},
        {"source", [](RecordFileInfo& i) { i.source = 3; }, 1, "D1", 2},
        {"record type", [](RecordFileInfo& i) { i.recordType = 3; }, 1, "D1", 2},
        {"file length", [](RecordFileInfo& i) { i.fileLength = 101; }, 1, "D1", 2},
        {"maker tag", [](RecordFileInfo& i) { std::snprintf(i.fileName, sizeof i.fileName, "hik"); }, 1, "D1", 2},
        {"channel", [](RecordFileInfo&) {}, 2, "D1", 2},
        {"device", [](RecordFileInfo&) {}, 1, "D9", 2},
    };
    for (const Case& c : cases) {
        DownloadJobSlot slot;
        const RecordFileInfo first = Info(t);
        // The last argument is the earliest end time that is kept. At t - 100 it lies before the
        // end of both records, so an entry count of 1 means that they were merged and not that one
        // was filtered out.
        slot.MergeSearchResults(&first, 1, 1, "D1", t - 100);
        RecordFileInfo second = Info(t);
        c.change(second);
        slot.MergeSearchResults(&second, 1, c.channel, c.device, t - 100);
        EXPECT_EQ(slot.entries.size(), c.entries) << c.name;
    }
}

// With a last argument of 0 the record is stored but the slot's day stays -1. The day map, the
// lookup by time and the first record's time must all answer as if empty then, even though entries
// is not.
TEST(ProbeL17DownloadQueue, NoDaySearchedAnswersNothing)
{
    DownloadJobSlot slot;
    const RecordFileInfo info = Info(static_cast<uint32_t>(kQueryDay + 3 * kHour));
    slot.MergeSearchResults(&info, 1, 1, "D1", 0);
    ASSERT_EQ(slot.entries.size(), 1u);
    ASSERT_EQ(slot.day, -1);
    DayRecordMap map;
    // Filling the map with 7 beforehand shows that BuildDayRecordMap really writes the zeros over
    // the whole structure; an untouched map would fail the comparison.
    std::memset(&map, 7, sizeof map);
    slot.BuildDayRecordMap(&map);
    DayRecordMap zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&map, &zero, sizeof map), 0) << "day -1: all zeros";
    DownloadQueueEntry entry;
    // The time asked for is 60 seconds into the stored 600-second record, so the -1 comes from the
    // day not being set and not from a time outside the record.
    EXPECT_EQ(slot.FindEntryAt(kQueryDay + 3 * kHour + 60, &entry), -1);
    __time64_t first = 0;
    EXPECT_EQ(slot.GetFirstRecordTime(&first), -1);
}

// The input is in KB and each unit starts at its exact power of 1024. Rounding to three places can
// show a full 1024 just below the next bound: 1073741823 KB is 1023.999999 GB and prints as
// 1024.000GB. One KB more leaves the range and gives an empty text, as does 0.
TEST(ProbeL17DownloadPage, PendingTotalUnitsByTheirBounds)
{
    const struct
    {
        int64_t kb;
        const wchar_t* text;
    } cases[] = {
        {0, L""},
        {1, L"1.000KB"},
        {1023, L"1023.000KB"},
        {1024, L"1.000MB"},
        {2048, L"2.000MB"},
        {1048575, L"1023.999MB"},
        {1048576, L"1.000GB"},
        {1073741823, L"1024.000GB"},
        {1073741824, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(download_rules::PendingSizeText(c.kb).GetString()), c.text) << c.kb;
}

// Values 1 to 8 have their own text. Outside that range the text falls back to that of type 6, so
// 0 and 9 both read "normal" and the column is never empty for them.
TEST(ProbeL17DownloadPage, TypeColumnTextsByRecordTypeByte)
{
    const struct
    {
        int type;
        const wchar_t* text;
    } cases[] = {{1, L"All"},    {2, L"Alarm"}, {3, L"Motion"}, {4, L"Manual"}, {5, L"Card"},
                 {6, L"normal"}, {7, L"Lose"},  {8, L"Cover"},  {0, L"normal"}, {9, L"normal"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(download_rules::TypeText(c.type)), c.text) << c.type;
}

// ------------------------------------------------------------- download page

HTREEITEM FindItem(CTreeCtrl& tree, HTREEITEM item, const wchar_t* text)
{
    // Walks siblings and goes down into each one's children before moving on, so the first match
    // in depth-first order wins. The text must match in full. A null item ends the loop at once,
    // which stops the recursion at leaves and makes an empty tree answer null.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (std::wstring(tree.GetItemText(item).GetString()) == text)
            return item;
        if (HTREEITEM below = FindItem(tree, tree.GetChildItem(item), text))
            return below;
    }
    return HTREEITEM();
}

// Holds a real download page inside a bare popup window. Tests either act on the page and let
// Deliver bring the service's answers, or skip the service and hand the page a made-up search
// answer with Batch.
class ProbeL17Page : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so m_context exists for as long as
        // the page does; Deliver needs it even during TearDown.
        PlaybackQueryFixture::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1024, 720), nullptr, 0));
        ASSERT_TRUE(page.Create(&host));
        std::filesystem::create_directories(m_folder);
        page.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "dl").string()).c_str());
        page.m_strUserName = L"admin";
        // The one plain opening every test starts from. Later openings in the tests therefore meet
        // a page that is already open.
        DownloadPageRequest plain;
        plain.kind = 2;
        page.OpenPage(plain);
        // Batch marks its answers with sequence 77 unless told otherwise, so the page must be
        // expecting that number for them to count as answers to its own search.
        page.m_nSearchSeq = 77;
        // The organisation is loaded before the message below is sent, because tests look up tree
        // items such as "Gate 2" as soon as SetUp is done.
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        page.SendMessage(WM_USER + 305, 0, 0);
    }
    void TearDown() override
    {
        // Outstanding answers are delivered while the page still exists. Closing may cause further
        // requests, so a second delivery follows QueryClose and precedes the destruction of the
        // windows.
        Deliver();
        // Sets the answer to the closing question beforehand, so that a download still under way
        // does not hold up the teardown.
        page.m_nCloseAnswer = IDYES;
        page.QueryClose();
        Deliver();
        page.DestroyWindow();
        host.DestroyWindow();
        PlaybackQueryFixture::TearDown();
    }

    // Lets the service do its pending work, then passes the collected events to the page in the
    // order they came. Event codes other than the four below are dropped. Events that arise while
    // the handlers run wait for the next call.
    void Deliver()
    {
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> events;
        {
            // The lock covers only the swap. The handlers run without it, so an event recorded
            // during a handler goes into the now empty m_events and does not block on a mutex that
            // this thread already holds.
            std::lock_guard<std::mutex> hold(m_lock);
            events.swap(m_events);
        }
        for (tagLogicMsg& e : events) {
            if (e.code == DORVAN_START_DOWNLOAD)
                page.OnDownloadStartResult(e);
            else if (e.code == DORVAN_STOP_DOWNLOAD)
                page.OnDownloadStopResult(e);
            else if (e.code == DORVAN_DOWNLOAD_PROGRESS)
                page.OnDownloadProgress(e);
            else if (e.code == DORVAN_RECORD_SEARCH)
                page.OnRecordQueryResult(&e);
        }
    }

    // Hands the page a search answer directly, without a search having been posted. Tests send the
    // records first and then an empty batch to finish the search. Requester 2 is the download
    // page; another number makes the page ignore the answer.
    void Batch(int count, int sequence = 77, int requester = 2, int32_t result = 0)
    {
        tagLogicMsg e = Answer(count, result, sequence, requester);
        page.OnRecordQueryResult(&e);
    }

    // Counts lines that equal the text in full, so a test can tell a message that was shown once
    // from one shown twice or not at all.
    int Lines(const wchar_t* text) const
    {
        int n = 0;
        for (const CString& line : page.m_Messages.Lines())
            n += std::wstring(line.GetString()) == text;
        return n;
    }

    void SelectAll()
    {
        for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
            page.m_RecordList.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    // The high word 0 is the notification code of a button click, so the page's command handler
    // runs as for a press. SendMessage returns only after the handler is done, so its effects can
    // be checked on the next line.
    void Command(int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // Declared before page because members are destroyed in reverse order, which lets the page go
    // before the window that contains it.
    CWnd host;
    CVideoDownloadDlg page;
};

TEST_F(ProbeL17Page, SourceAndTypeChoicesGiveTheSearchsCodes)
{
    const HTREEITEM gate2 = FindItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 2");
    ASSERT_TRUE(gate2);
    page.m_Tree.SelectItem(gate2);
    // The codes are not simply the item's index plus one: source items 0 and 1 give 2 and 3, and
    // type items 0, 1, 2 give 1, 2, 3, but type item 3 gives 6, the code whose column text is
    // "normal".
    struct Case
    {
        int sourceItem, typeItem;
        int source, type;
    } cases[] = {{0, 0, 2, 1}, {1, 0, 3, 1}, {0, 1, 2, 2}, {0, 2, 2, 3}, {0, 3, 2, 6}};
    for (const Case& c : cases) {
        page.m_SourceCombo.SetCurSel(c.sourceItem);
        page.m_TypeCombo.SetCurSel(c.typeItem);
        DorvanClearPostedRequests(m_context->m_dorvan);
        page.SendMessage(WM_USER + 527, 0, 0);
        const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
        ASSERT_EQ(searches.size(), 1u) << c.sourceItem << "/" << c.typeItem;
        EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kSource), c.source) << "source item " << c.sourceItem;
        EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kType), c.type) << "type item " << c.typeItem;
        // The requester sits in the lowest two bits of the routing value; the mask keeps whatever
        // the higher bits carry out of the comparison.
        EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kRouting) & 3, 2) << "requester 2";
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kChannel), 1);
        // The end is inclusive, so a whole day spans one second less than kDay: it runs from the
        // first second to the last.
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kEnd) - searches[0].GetInt(RecordSearchField::kBegin),
                  static_cast<int>(kDay - 1)) << "the whole day";
        // Has the search answered before the next case, which would otherwise begin with this one
        // still outstanding.
        Deliver();
    }
}

TEST_F(ProbeL17Page, ABarClickSetsTheTimeOfEachCheckedRadio)
{
    // Gives the time bar its width. Without one, SetHour and SetMinute below would be refused and
    // the bar would not hold the time that the test expects.
    page.MoveWindow(0, 0, 1024, 720);
    struct Case
    {
        bool begin, end;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        // The idle flag and both times are set anew for each case. 1000 and 2000 are far from any
        // time in the grid's day, so a time that should not have changed is recognised at once.
        page.m_nIdle = 1;
        page.m_tBegin = 1000;
        page.m_tEnd = 2000;
        page.m_BeginRadio.SetCheck(c.begin ? BST_CHECKED : BST_UNCHECKED);
        page.m_EndRadio.SetCheck(c.end ? BST_CHECKED : BST_UNCHECKED);
        // The two calls share the minute: hour 7 with minute 30, then minute 30 with second 15,
        // together 07:30:15. A different minute in the second call would change the expected time.
        page.m_TimeBar.SetHour(7, 30);
        page.m_TimeBar.SetMinute(30, 15);
        page.SendMessage(WM_USER + 528, 0, 0);
        int y = 0, m = 0, d = 0;
        page.m_MonthGrid.GetDate(&y, &m, &d);
        CTime day(y, m, d, 7, 30, 15);
        const __time64_t t = day.GetTime();
        EXPECT_EQ(page.m_tBegin, c.begin ? t : 1000) << c.begin << c.end;
        EXPECT_EQ(page.m_tEnd, c.end ? t : 2000) << c.begin << c.end;
    }
}

TEST_F(ProbeL17Page, AnAnswerOfAnotherRequesterOrAFailureAddsNothing)
{
    // Requester 1 is the playback window's: its block is that window's to free.
    tagLogicMsg theirs = Answer(2, 0, 77, 1);
    page.OnRecordQueryResult(&theirs);
    // The page must leave a foreign block alone, so the test frees it. If the page ever freed it
    // as well, the block would be released twice here.
    DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(theirs.GetInt(RecordSearchField::kBlock))));
    EXPECT_TRUE(page.m_Queue.Slot().entries.empty()) << "requester 1 is the playback window's";
    EXPECT_EQ(page.m_nIdle, 1);

    // Cleared by hand so that the failed answer visibly sets it again: a failure has to end the
    // search just as success does, or the page would go on waiting.
    page.m_nIdle = 0;
    Batch(0, 77, 2, 987654);
    EXPECT_EQ(page.m_nIdle, 1);
    EXPECT_EQ(Lines(L"Fail to query video"), 1) << "a code without a text";
}

TEST_F(ProbeL17Page, OpeningKindsZeroAndARepeatedPlainOpeningChangeNothing)
{
    // A date other than today, so that an opening which wrongly reset the grid, or moved it to the
    // day of the request, would show in the checks at the end.
    page.m_MonthGrid.SetDate(3, 2, 2025);
    DorvanClearPostedRequests(m_context->m_dorvan);
    DownloadPageRequest request;
    request.kind = 0;
    SetField(request.deviceId, "D1");
    request.channel = 1;
    request.time = kQueryDay;
    page.OpenPage(request);
    // The request still carries the device, channel and time from above; a plain opening must not
    // search for them.
    request.kind = 2;
    page.OpenPage(request);
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty());
    int y = 0, m = 0, d = 0;
    page.m_MonthGrid.GetDate(&y, &m, &d);
    EXPECT_EQ(y, 2025);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 3) << "an opened page is not set back to today";
}

TEST_F(ProbeL17Page, DownloadAnswersByKindAndResult)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    // The range spans the whole day, so the selected record lies entirely within the pickers when
    // the command below starts it.
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    page.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Command(10012);
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    const int key = slot.entries[0].key;
    ASSERT_EQ(slot.GetEntryState(key), DOWNLOAD_RUNNING);

    tagLogicMsg other = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    // The message field holds 16 bits, so only the low part of the key travels in it.
    other.SetInt16(DownloadField::kKey, static_cast<int16_t>(key & 0xFFFF));
    other.SetInt16(DownloadField::kSlot, 0);
    // A progress message of this kind must neither finish nor stop the running entry, although its
    // key and slot are the right ones.
    other.SetInt(DownloadField::kKind, 2);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OnDownloadProgress(other);
    EXPECT_EQ(slot.GetEntryState(key), DOWNLOAD_RUNNING) << "kind 2: nothing";
    EXPECT_TRUE(Posted(DORVAN_STOP_DOWNLOAD).empty());

    // A stop of a key the queue does not hold.
    EXPECT_EQ(page.m_Queue.StopDownload(0, 9), -1);
    EXPECT_EQ(Lines(L"Not find playback video"), 1);
    // The key is that of the entry just started, so the refusal here comes from the slot number
    // alone.
    EXPECT_EQ(page.m_Queue.StopDownload(1, key), -1) << "slot 1 is refused";
}

TEST_F(ProbeL17Page, APaneOpensTheDayOnlyWhileTheQueueStatusIsOne)
{
    Batch(2);
    Batch(0);
    DownloadJobSlot& slot = page.m_Queue.Slot();
    ASSERT_EQ(slot.entries.size(), 2u);
    // How the two states combine into the queue's status: an idle entry beside a finished one
    // still gives 1, finished entries alone give 3, and a waiting entry gives 4 even with an idle
    // one beside it. Only status 1 lets the pane's request start a search.
    struct Case
    {
        const char* name;
        int first, second;   // states of the two entries
        bool searched;
    } cases[] = {
        {"all idle (status 1)", DOWNLOAD_IDLE, DOWNLOAD_IDLE, true},
        {"idle and finished (status 1)", DOWNLOAD_IDLE, DOWNLOAD_FINISHED, true},
        {"all finished (status 3)", DOWNLOAD_FINISHED, DOWNLOAD_FINISHED, false},
        {"one waiting (status 4)", DOWNLOAD_WAITING, DOWNLOAD_IDLE, false},
    };
    for (const Case& c : cases) {
        // An earlier case may have started a search, which changes the expected sequence number
        // and possibly the entries. The current number is therefore read from the page, and the
        // two records are put back when they are gone.
        Batch(0, page.m_nSearchSeq);
        if (slot.entries.size() != 2u) {
            Batch(2, page.m_nSearchSeq);
            Batch(0, page.m_nSearchSeq);
        }
        ASSERT_EQ(slot.entries.size(), 2u) << c.name;
        // The states are written straight into the entries, so the status can be tried without
        // running real downloads.
        slot.entries[0].state = c.first;
        slot.entries[1].state = c.second;
        DorvanClearPostedRequests(m_context->m_dorvan);
        DownloadPageRequest request;
        request.kind = 1;
        SetField(request.deviceId, "D1");
        request.channel = 1;
        request.time = kQueryDay + 5 * kHour;
        page.OpenPage(request);
        EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), c.searched ? 1u : 0u) << c.name;
        // Both entries go back to idle before the answers are delivered, so the forced states do
        // not reach the next case or the closing in TearDown.
        slot.entries[0].state = DOWNLOAD_IDLE;
        slot.entries[1].state = DOWNLOAD_IDLE;
        Deliver();
    }
}

TEST_F(ProbeL17Page, ADraggedRangeIsSearchedFromTheEarlierToTheLaterTime)
{
    page.MoveWindow(0, 0, 1024, 720);
    const HTREEITEM gate2 = FindItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 2");
    ASSERT_TRUE(gate2);
    page.m_Tree.SelectItem(gate2);
    page.m_MonthGrid.SetDate(29, 3, 2026);
    // The two cases are one range dragged in opposite directions. Whether the bar stands at 10:30
    // with the anchor at 09:00 or the reverse, the search must run from 9 x 3600 = 32400 to 10 x
    // 3600 + 1800 = 37800 seconds into the day.
    struct Case
    {
        int hour, minute, second;          // the bar's current time
        int anchorHour, anchorMinute, anchorSecond;
        int64_t begin, end;                // seconds into the day
    } cases[] = {
        {10, 30, 0, 9, 0, 0, 9 * kHour, 10 * kHour + 1800},
        {9, 0, 0, 10, 30, 0, 9 * kHour, 10 * kHour + 1800},
    };
    for (const Case& c : cases) {
        page.m_TimeBar.SetHour(c.hour, c.minute);
        page.m_TimeBar.SetMinute(c.minute, c.second);
        // The anchor is the other end of the drag. It is written into the model directly, which
        // spares the test a drag with the mouse and makes the seconds exact.
        page.m_TimeBar.m_Model.m_nAnchorHour = c.anchorHour;
        page.m_TimeBar.m_Model.m_nAnchorMinute = c.anchorMinute;
        page.m_TimeBar.m_Model.m_nAnchorSecond = c.anchorSecond;
        DorvanClearPostedRequests(m_context->m_dorvan);
        page.SendMessage(WM_USER + 546, 0, 0);
        const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
        ASSERT_EQ(searches.size(), 1u) << c.hour;
        // The message holds 32-bit times, so the 64-bit sum is cast down for the comparison; a
        // time in March 2026 still fits below 2147483648.
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kBegin), static_cast<int32_t>(kQueryDay + c.begin)) << c.hour;
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kEnd), static_cast<int32_t>(kQueryDay + c.end)) << c.hour;
        Deliver();
    }
}

TEST(ProbeL17DownloadQueue, ARecordEndingAtTheStretchBeginIsKept)
{
    const uint32_t t = static_cast<uint32_t>(kQueryDay + 3 * kHour);
    struct Case
    {
        uint32_t minEnd;
        size_t kept;
    } cases[] = {{t + 599, 1}, {t + 600, 1}, {t + 601, 0}, {0x80000000u, 0}};
    for (const Case& c : cases) {
        DownloadJobSlot slot;
        const RecordFileInfo info = Info(t);   // ends at t + 600
        slot.MergeSearchResults(&info, 1, 1, "D1", c.minEnd);
        EXPECT_EQ(slot.entries.size(), c.kept) << c.minEnd;
    }
}

TEST_F(ProbeL17Page, TheButtonsActOnlyByTheSelectionsStates)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    DownloadJobSlot& slot = page.m_Queue.Slot();
    // The row's item data is the entry's key. Taking both keys now keeps the checks tied to the
    // entries even if the list is sorted anew once a download starts.
    const int first = static_cast<int>(page.m_RecordList.GetItemData(0));
    const int second = static_cast<int>(page.m_RecordList.GetItemData(1));

    // End with nothing waiting or downloading selected: nothing.
    page.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // Cleared once, before the first End. The single stop counted at the end of the test thus also
    // proves that End on an idle row posted none.
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(1196);
    EXPECT_EQ(slot.GetEntryState(first), DOWNLOAD_IDLE);
    // Start with the first selected: it downloads.
    Command(1050);
    EXPECT_EQ(slot.GetEntryState(first), DOWNLOAD_RUNNING);
    // Start with a downloading entry among the selection: nothing, the second stays idle.
    page.m_RecordList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Row 0 is still selected from before, so the selection now mixes a downloading entry with an
    // idle one. The command is refused as a whole; it does not start just the idle one.
    Command(1050);
    EXPECT_EQ(slot.GetEntryState(second), DOWNLOAD_IDLE);
    // End with it selected: both stop (the idle one stays idle).
    Command(1196);
    EXPECT_EQ(slot.GetEntryState(first), DOWNLOAD_IDLE);
    EXPECT_EQ(Posted(DORVAN_STOP_DOWNLOAD).size(), 1u);
}

TEST_F(ProbeL17Page, TheBarMovesToABatchsFirstRecordEvenWhileHeld)
{
    page.MoveWindow(0, 0, 1024, 720);
    ASSERT_EQ(page.m_TimeBar.m_Model.m_nHourWidth, 701);
    page.m_TimeBar.SetHour(20, 0);
    // Close to the largest unsigned value, so the hold lies ahead of practically any tick count
    // and is still in force when the records arrive.
    page.m_TimeBar.m_Model.m_uHoldUntil = 0xFFFFFFF0u;   // the operator's hand is on the bar
    // The batch's first record begins at 01:00, so the hour handle has to leave 20 for 1.
    Batch(2);
    EXPECT_EQ(page.m_TimeBar.m_Model.m_nHour, 1) << "the download page moves the handles unconditionally";
}

TEST_F(ProbeL17Page, ADoubleClickMarksOnlyWhenOneRowIsSelected)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    page.m_tBegin = kQueryDay + 1 * kHour + 600;   // pickers narrower than the record
    page.m_tEnd = kQueryDay + 1 * kHour + 1200;
    page.ShowPickers();
    DownloadJobSlot& slot = page.m_Queue.Slot();
    const int first = static_cast<int>(page.m_RecordList.GetItemData(0));
    DownloadQueueEntry before;
    ASSERT_EQ(slot.GetEntryByKey(first, &before), 1);
    CRect row;
    ASSERT_TRUE(page.m_RecordList.GetItemRect(0, &row, LVIR_BOUNDS));
    // The order of the cases matters: with two rows selected the entry must stay idle, while the
    // single selection leaves it downloading, which would spoil the other check if it ran first.
    struct Case
    {
        bool both;
        int state;
    } cases[] = {{true, DOWNLOAD_IDLE}, {false, DOWNLOAD_RUNNING}};
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i)
            page.m_RecordList.SetItemState(i, (i == 0 || c.both) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        // The notification is built by hand with the list's handle and control id, by which the
        // page's message map finds the handler. It may live on the stack because SendMessage does
        // not return before the handler has finished with it.
        NMITEMACTIVATE note{};
        note.hdr.hwndFrom = page.m_RecordList.GetSafeHwnd();
        note.hdr.idFrom = 1015;
        note.hdr.code = NM_DBLCLK;
        note.iItem = 0;
        note.ptAction = row.CenterPoint();
        page.SendMessage(WM_NOTIFY, 1015, reinterpret_cast<LPARAM>(&note));
        EXPECT_EQ(slot.GetEntryState(first), c.state) << (c.both ? "two rows selected" : "one row selected");
    }
    // The entry is fetched again as a copy, since the one taken before the double click does not
    // follow later changes.
    DownloadQueueEntry after;
    ASSERT_EQ(slot.GetEntryByKey(first, &after), 1);
    EXPECT_EQ(after.info.beginTime, before.info.beginTime) << "a double click does not narrow to the pickers";
    EXPECT_EQ(after.info.endTime, before.info.endTime);
}

// Only the missing channel is reported to the operator. Without a source or type choice the search
// is dropped in silence, so neither a request nor that line may appear.
TEST_F(ProbeL17Page, ASearchNeedsAChannelAndBothChoices)
{
    const HTREEITEM gate2 = FindItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 2");
    ASSERT_TRUE(gate2);
    struct Case
    {
        const char* name;
        bool selectChannel;
        int sourceItem, typeItem;
        int askForChannel;   // lines "Please select which channel to download"
    } cases[] = {
        {"no tree selection", false, 0, 0, 1},
        {"no source choice", true, -1, 0, 0},
        {"no type choice", true, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // A null item takes the selection away, and -1 does the same for the combo boxes below, so
        // each case lacks exactly one of the three inputs.
        page.m_Tree.SelectItem(c.selectChannel ? gate2 : HTREEITEM());
        page.m_SourceCombo.SetCurSel(c.sourceItem);
        page.m_TypeCombo.SetCurSel(c.typeItem);
        page.m_Messages.Reset();
        DorvanClearPostedRequests(m_context->m_dorvan);
        page.SendMessage(WM_USER + 527, 0, 0);
        EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty()) << c.name;
        EXPECT_EQ(Lines(L"Please select which channel to download"), c.askForChannel) << c.name;
    }
}

TEST_F(ProbeL17Page, EnterSearchesTheTreeUnlessTheTreeHasTheFocusAndEscapeIsSwallowed)
{
    // The windows are shown and brought to the front because the test depends on real keyboard
    // focus, which it moves and then checks.
    page.ShowWindow(SW_SHOW);
    host.ShowWindow(SW_SHOW);
    host.SetForegroundWindow();
    kavo::test::PumpEvents();
    const HTREEITEM gate1 = FindItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 1");
    ASSERT_TRUE(gate1);
    page.m_TreeSearchText.SetWindowText(L"Lobby");
    struct Case
    {
        const char* name;
        bool treeFocused;
        UINT key;
        const wchar_t* selected;
    } cases[] = {
        {"Enter in the search text", false, VK_RETURN, L"Lobby"},
        {"Enter in the tree", true, VK_RETURN, L"Gate 1"},
        {"Escape", false, VK_ESCAPE, L"Gate 1"},
    };
    for (const Case& c : cases) {
        // Each case starts from Gate 1, so an earlier case that moved the selection to Lobby
        // cannot make a later one pass.
        page.m_Tree.SelectItem(gate1);
        CWnd& focus = c.treeFocused ? static_cast<CWnd&>(page.m_Tree) : static_cast<CWnd&>(page.m_TreeSearchText);
        focus.SetFocus();
        kavo::test::PumpEvents();
        const CWnd* focused = CWnd::GetFocus();
        // The focus may land on a child of the control, such as an edit field inside it, so a
        // child window is accepted too. The check stops the test early when the desktop refuses
        // the focus, which would make the key cases meaningless.
        ASSERT_TRUE(focused && (focused->GetSafeHwnd() == focus.GetSafeHwnd() ||
                                ::IsChild(focus.GetSafeHwnd(), focused->GetSafeHwnd())))
            << c.name << ": the focus did not move";
        // The key is not sent to a window. The message is offered to the PreTranslateMessage
        // functions from the focused window up to the page, where true means that it goes no
        // further. Enter in the tree is swallowed as well, though it starts no search.
        MSG msg{};
        msg.hwnd = focus.GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = c.key;
        EXPECT_TRUE(CWnd::WalkPreTranslateTree(page.GetSafeHwnd(), &msg)) << c.name << ": swallowed";
        const HTREEITEM now = page.m_Tree.GetSelectedItem();
        EXPECT_EQ(now ? std::wstring(page.m_Tree.GetItemText(now).GetString()) : std::wstring(), c.selected) << c.name;
    }
}

TEST_F(ProbeL17Page, WaitingAndDownloadingEntriesAreListedFirst)
{
    Batch(2);   // 01:00 and 02:00
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    for (int i = 0; i < 2; ++i)
        page.m_RecordList.SetItemState(i, i == 1 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    // Makes sure that column 3 holds the begin time and row 1 is the later record before that
    // record is started; the expected order below rests on it.
    ASSERT_EQ(page.m_RecordList.GetItemText(1, 3), CString(L"02:00:00"));
    Command(10012);
    Batch(1);   // 03:00, idle
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 3);
    // The entry started at 02:00 moves to the top, and the idle ones follow by time, including the
    // one that arrived after the start.
    const wchar_t* order[] = {L"02:00:00", L"01:00:00", L"03:00:00"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::wstring(page.m_RecordList.GetItemText(i, 3).GetString()), order[i]) << "row " << i;
    // The first column counts rows and is not tied to the entry: the 02:00 record was in the
    // second row and now reads 1.
    EXPECT_EQ(std::wstring(page.m_RecordList.GetItemText(0, 0).GetString()), L"1") << "rows numbered from 1";
}

// ------------------------------------------------------------------ snapshot

constexpr int kPane = 0;
constexpr int kWindow = 77;

// Takes pane 0 of the playback dialog through search, load and play before each test, with the
// record and picture folders below the test's own folder. The tests then change one thing, such as
// the pane's state or the entries' device, and take a snapshot.
class ProbeL17Snapshot : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        gateChannel.channelNumber = 0;
        dlg.m_panes[kPane].window = kWindow;
        // The query only posts a request. The pane is loaded once PumpAll has brought the answer,
        // and the entry played further down comes from that answer, so the order of these steps is
        // fixed.
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), kPane);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[kPane].state, PANE_LOADED);
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        std::filesystem::create_directories(m_folder);
        app.record = CString(kavo::ToWide(m_folder.string() + "/rec").c_str());
        app.picture = CString(kavo::ToWide(m_folder.string() + "/pic").c_str());
        dlg.m_pSaveApp = &app;
        dlg.m_nCurPane = kPane;
        ASSERT_EQ(dlg.PlayRecord(kPane, dlg.m_panes[kPane].entries[0].key, 0), 1);
        PumpAll();
        ASSERT_EQ(dlg.m_panes[kPane].state, PANE_PLAYING);
        // Search and play have left requests and perhaps status lines behind; both are cleared so
        // that a test sees only what its snapshot causes.
        DorvanClearPostedRequests(m_context->m_dorvan);
        bar.lines.clear();
    }

    // Does for the playback dialog what Deliver does for the download page. One call handles the
    // events collected up to then, which is why SetUp pumps once after the search and again after
    // the start.
    void PumpAll()
    {
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> events;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            events.swap(m_events);
        }
        for (tagLogicMsg& e : events) {
            if (e.code == DORVAN_RECORD_SEARCH)
                dlg.OnRecordQueryResult(&e);
            else if (e.code == DORVAN_START_PLAYBACK)
                dlg.OnStartPlaybackResult(&e);
            else if (e.code == DORVAN_STOP_PLAYBACK)
                dlg.OnStopPlaybackResult(&e);
            else if (e.code == DORVAN_PAUSE_PLAYBACK)
                dlg.OnPauseResult(&e);
        }
    }

    CPlaybackSaveSettings app;
    kavo::CFrozenClock m_clock;
};

TEST_F(ProbeL17Snapshot, PaneStateAndIndexDecideWhetherAPictureIsTaken)
{
    struct Case
    {
        int pane;
        int state;
        bool taken;
    } cases[] = {{kPane, PANE_IDLE, false},   {kPane, PANE_LOADED, false}, {kPane, PANE_PLAYING, true},
                 {kPane, PANE_PAUSED, true},  {-1, PANE_PLAYING, false},   {4, PANE_PLAYING, false}};
    for (const Case& c : cases) {
        // The state is forced on pane 0 even when the current pane is -1 or 4. In those cases a
        // pane is playing, so the missing picture is due to the index lying outside 0 to 3.
        dlg.m_panes[kPane].state = c.state;
        dlg.m_nCurPane = c.pane;
        DorvanClearPostedRequests(m_context->m_dorvan);
        dlg.OnBtnCapturePic();
        const auto lines = Posted(DORVAN_LOG_CATCH_PICTURE);
        EXPECT_EQ(lines.size(), c.taken ? 1u : 0u) << "pane " << c.pane << " state " << c.state;
        if (c.taken && !lines.empty()) {
            EXPECT_EQ(lines[0].GetInt(PlaybackRecordLogField::kFlag), 2);
            EXPECT_EQ(lines[0].GetInt(PlaybackRecordLogField::kChannel), 0);
            EXPECT_EQ(lines[0].GetInt(36), 0);
        }
    }
    // The last case leaves the current pane at 4, so a valid pane and the playing state are
    // restored before the fixture is torn down.
    dlg.m_panes[kPane].state = PANE_PLAYING;
    dlg.m_nCurPane = kPane;
}

// D1 is named by its device and then its channel, "Gate DVR(D1)" and "Gate 1(0)". D2 has its own
// name in both places, the second time with a 0: "Lobby(D2)" and "Lobby(0)".
TEST_F(ProbeL17Snapshot, AnIpcDeviceIsNamedAgainWithZeroWhereOthersHaveTheirChannel)
{
    struct Case
    {
        const char* device;
        const char* namePart;
    } cases[] = {{"D1", "HQ(1)_Gate DVR(D1)_Gate 1(0)_"}, {"D2", "HQ(1)_Lobby(D2)_Lobby(0)_"}};
    for (const Case& c : cases) {
        // The device is changed in the pane's entries only. Both the logged device and the file
        // name must follow it, which shows that a snapshot goes by the entry.
        for (PlayRecordEntry& e : dlg.m_panes[kPane].entries)
            SetField(e.deviceId, c.device);
        DorvanClearPostedRequests(m_context->m_dorvan);
        dlg.OnBtnCapturePic();
        const auto lines = Posted(DORVAN_LOG_CATCH_PICTURE);
        ASSERT_EQ(lines.size(), 1u) << c.device;
        EXPECT_EQ(lines[0].GetDeviceId(), c.device);
        const std::string path = kavo::ToNarrow(std::wstring(dlg.m_strLastSnapshot.GetString()));
        EXPECT_NE(path.find(std::string("/pic/op1/")), std::string::npos) << path;
        EXPECT_NE(path.find(c.namePart), std::string::npos) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".bmp") << path;
    }
}

// With an unknown device no file name can be built from the organisation. The command then gives
// up without a log request and without a line to the operator, although the pane is playing.
TEST_F(ProbeL17Snapshot, AnEntryOfADeviceNoLongerKnownEndsSilently)
{
    for (PlayRecordEntry& e : dlg.m_panes[kPane].entries)
        SetField(e.deviceId, "D9");
    dlg.OnBtnCapturePic();
    EXPECT_TRUE(Posted(DORVAN_LOG_CATCH_PICTURE).empty());
    EXPECT_TRUE(bar.lines.empty());
}

} // namespace
} // namespace playbacktest

#include "playback/tests/PlaybackWindowFixture.h"
#include "playback/PbToolDlg.h"

namespace {

using namespace kavo::test;

// The control bar's commands, each through the bar's own message map, reach
// the playback window of the window table.
class ProbeL17Bar : public pbwindow::PlaybackWindowRoads
{
protected:
    CPbToolDlg& Bar() { return Dlg().m_PbTool; }
};

TEST_F(ProbeL17Bar, EachCommandActsOnThePlaybackWindow)
{
    PlayFirstRecording();
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);

    Command(Bar(), CPbToolDlg::IDC_PBT_SLOW);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].speedStep, 9) << "5059 slow";
    Command(Bar(), CPbToolDlg::IDC_PBT_NEXT_FRAME);
    Run();
    EXPECT_EQ(Dlg().m_panes[0].speedStep, 100) << "5060 next frame";

    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(Bar(), CPbToolDlg::IDC_PBT_CAPTURE);
    Run();
    EXPECT_EQ(Requests(DORVAN_LOG_CATCH_PICTURE).size(), 1u) << "5054 snapshot";

    // Both switches are pressed twice. The first press must change the mode and the second must
    // bring it back, so the next command starts from the same state.
    const int magnifier = Dlg().m_nMagnifier;
    Command(Bar(), CPbToolDlg::IDC_PBT_MULTI);
    Run();
    EXPECT_NE(Dlg().m_nMagnifier, magnifier) << "5688 magnifier mode";
    Command(Bar(), CPbToolDlg::IDC_PBT_MULTI);
    Run();
    EXPECT_EQ(Dlg().m_nMagnifier, magnifier);

    Command(Bar(), CPbToolDlg::IDC_PBT_FULL_SCREEN);
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 1) << "5065 full screen";
    Command(Bar(), CPbToolDlg::IDC_PBT_FULL_SCREEN);
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 0);
}

TEST_F(ProbeL17Bar, TheMeterIgnoresClicksBelowPlaying)
{
    SearchChannel(0);
    ASSERT_LT(Dlg().m_panes[0].state, PANE_PLAYING);
    // Set by hand to a known level, so that any effect of the click on the meter would show as a
    // change from 12.
    Dlg().m_panes[0].volumeLevel = 12;
    Click(Bar().GetSafeHwnd(), POINT{CPbToolDlg::kVolumeMeter.left + 30, 17});
    Run();
    EXPECT_EQ(Dlg().m_panes[0].volumeLevel, 12) << "state below 3: nothing";
}

// A download of a channel that a playback pane shows stops that pane first.
TEST_F(ProbeL17Bar, StartingADownloadStopsOnlyThePanesShowingItsChannel)
{
    // Pane 0 plays channel 0 of D1. Downloading channel 2 of the same device must leave it
    // playing, so device and channel both have to match before a pane is stopped.
    struct Case
    {
        int channel;
        bool stopped;
    } cases[] = {{2, false}, {0, true}};
    for (const Case& c : cases) {
        PlayFirstRecording();
        ASSERT_EQ(Dlg().m_panes[0].channel, 0);
        CVideoDownloadDlg& download = m_container.m_DownloadDlg;
        download.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "dl").string()).c_str());
        download.m_strUserName = L"admin";
        download.m_MonthGrid.SetDate(29, 3, 2026);
        const HTREEITEM item = download.m_Tree.FindDeviceSubItem(
            c.channel, GetOrgDirectory(m_context.get())->FindDevice("D1"), FL_NODE_CHANNEL);
        ASSERT_TRUE(item);
        download.m_Tree.SelectItem(item);
        download.SendMessage(WM_USER + 527, 0, 0);
        Run();
        ASSERT_EQ(download.m_RecordList.GetItemCount(), 2) << c.channel;
        download.m_tBegin = CTime(2026, 3, 29, 0, 0, 0).GetTime();
        download.m_tEnd = CTime(2026, 3, 29, 23, 59, 59).GetTime();
        download.ShowPickers();
        download.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        DorvanClearPostedRequests(m_context->m_dorvan);
        download.SendMessage(WM_COMMAND, MAKEWPARAM(10012, 0), 0);
        // Counted before Run, so these are the requests that the command itself posted, both the
        // start of the download and the stop of the pane.
        EXPECT_EQ(Requests(DORVAN_START_DOWNLOAD).size(), 1u) << c.channel;
        EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), c.stopped ? 1u : 0u) << "channel " << c.channel;
        Run();
        EXPECT_EQ(Dlg().m_panes[0].state == PANE_PLAYING, !c.stopped) << "channel " << c.channel;
        // Clears up for the next round: closing with the answer yes ends the download, and the
        // plain opening afterwards makes the page ready again.
        download.m_nCloseAnswer = IDYES;
        download.QueryClose();
        Run();
        DownloadPageRequest plain;
        plain.kind = 2;
        download.OpenPage(plain);
        // In the case where the download did not stop the pane it is still playing, and
        // PlayFirstRecording would otherwise meet a busy pane in the next round.
        if (Dlg().m_panes[0].state == PANE_PLAYING)
            Command(Dlg(), CPlaybackDlg::IDC_PB_STOP);
        Run();
    }
}

// A search answer selects the download list's row at the index of the
// playback list's first selected row, or row 0 when there is none.
TEST_F(ProbeL17Bar, AnAnswerSelectsTheRowThePlaybackListHasSelected)
{
    SearchChannel(0);
    ASSERT_EQ(Dlg().m_RecordList.GetItemCount(), 2);
    CVideoDownloadDlg& download = m_container.m_DownloadDlg;
    download.m_MonthGrid.SetDate(29, 3, 2026);
    const HTREEITEM item =
        download.m_Tree.FindDeviceSubItem(0, GetOrgDirectory(m_context.get())->FindDevice("D1"), FL_NODE_CHANNEL);
    ASSERT_TRUE(item);
    download.m_Tree.SelectItem(item);
    struct Case
    {
        int playbackSelected;   // -1 none
        int downloadSelected;
    } cases[] = {{1, 1}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i)
            Dlg().m_RecordList.SetItemState(i, i == c.playbackSelected ? LVIS_SELECTED : 0, LVIS_SELECTED);
        download.SendMessage(WM_USER + 527, 0, 0);
        Run();
        ASSERT_EQ(download.m_RecordList.GetItemCount(), 2) << c.playbackSelected;
        // Both rows are checked, since the row selected by the previous case has to lose its
        // selection as well.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((download.m_RecordList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0,
                      i == c.downloadSelected)
                << "playback row " << c.playbackSelected << ", download row " << i;
    }
}

// ----------------------------------------------------------- the container

class ProbeL17Container : public pbwindow::PlaybackWindowRoads
{
};

TEST_F(ProbeL17Container, EachRightByteOpensItsPageFirstAndEnablesOnlyItsTab)
{
    // The fixture starts with the container open. It is closed here and again after each case, so
    // every case goes through a fresh opening.
    Click(m_container.m_CloseButton.GetSafeHwnd());
    Run();
    struct Case
    {
        bool all;
        // Bytes 6 to 9 stand for tabs 0 to 3, so byte 8 enables tab 2 alone and opens the local
        // page. With all set, the bytes are left at zero and still every tab is enabled; with
        // neither, no page is opened.
        int byte;   // -1 none
        int page;
    } cases[] = {{false, 6, videoimp::PAGE_PLAYBACK}, {false, 7, videoimp::PAGE_DOWNLOAD},
                 {false, 8, videoimp::PAGE_LOCAL},    {false, 9, videoimp::PAGE_ALARM_SEARCH},
                 {true, -1, videoimp::PAGE_PLAYBACK}, {false, -1, videoimp::PAGE_NONE}};
    for (const Case& c : cases) {
        BYTE rights[28] = {};
        if (c.byte >= 0)
            rights[c.byte] = 1;
        m_container.EnablePageButtons(c.all, rights);
        m_container.ShowDefaultPage(c.all, rights);
        m_container.ShowWindow(SW_SHOW);
        Run();
        EXPECT_EQ(m_container.m_nPage, c.page) << "byte " << c.byte << " all " << c.all;
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_EQ(IsEnabled(m_container.m_Tabs[tab].GetSafeHwnd()), c.all || c.byte == 6 + tab)
                << "byte " << c.byte << " all " << c.all << " tab " << tab;
        Click(m_container.m_CloseButton.GetSafeHwnd());
        Run();
    }
}

TEST_F(ProbeL17Container, ThePlaybackTabShowsTheSlicePageWhileItStandsIn)
{
    // The flag is set directly, without opening a slice, because the tab decides by it which of
    // the two pages to show.
    Dlg().m_nSliceOpen = 1;
    // Leaves the playback tab first, so that the click on tab 0 is a real change of page.
    Click(m_container.m_Tabs[1].GetSafeHwnd());
    Run();
    Click(m_container.m_Tabs[0].GetSafeHwnd());
    Run();
    EXPECT_TRUE(m_container.m_SliceDlg.IsWindowVisible()) << "slice-open flag set";
    EXPECT_FALSE(Dlg().IsWindowVisible());

    // Closing while the slice page is shown returns to the playback page.
    Click(m_container.m_CloseButton.GetSafeHwnd());
    Run();
    EXPECT_TRUE(m_container.IsWindowVisible()) << "the container stays open";
    EXPECT_TRUE(Dlg().IsWindowVisible());
    EXPECT_FALSE(m_container.m_SliceDlg.IsWindowVisible());
}

} // namespace

#include "playback/PlaybackForRoomDlg.h"

namespace {

// The magnifier against the stand-in: placed at an unchanged top-left it is
// not even shown.
class ProbeL17Magnifier : public testing::Test
{
protected:
    // The simulated world and its settings are put in place before the context is built. They are
    // set through free functions and not through the context, so they outlast it unless they are
    // replaced.
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        tagContextParts parts;
        m_context = std::make_unique<CCommonData>(parts);
        ASSERT_TRUE(source.CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, 100, 100, 352, 288, HWND(), HMENU()));
        ASSERT_TRUE(room.CreateHidden(nullptr));
    }
    void TearDown() override
    {
        // The magnifier goes before the window it was given as its source. Pending service work is
        // run while the context still exists, and the default settings are put back at the end for
        // the tests that follow.
        room.DestroyWindow();
        source.DestroyWindow();
        DorvanRunPending(m_context->m_dorvan);
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
    }
    // Only the magnifier's place varies between calls; size, device, source window and rectangle
    // stay the same, so a different outcome can only come from x and y. Advancing the manual
    // timers lets any step due within that time run before the check.
    void Show(int x, int y)
    {
        room.ShowZoom(100, 60, "D1", 0, source.GetSafeHwnd(), x, y, 150, 120, 250, 180);
        timers.Advance(10);
    }

    std::unique_ptr<CCommonData> m_context;
    kavo::test::CManualTimers timers;
    CWnd source;
    CPlaybackForRoomDlg room;
};

TEST_F(ProbeL17Magnifier, AHiddenMagnifierReappearsOnlyWhereItsPlaceChanges)
{
    // Sets the place that the first case repeats. That case must therefore run before the one that
    // moves to 320.
    Show(300, 250);
    ASSERT_TRUE(room.IsWindowVisible());
    struct Case
    {
        int x, y;
        bool shown;
    } cases[] = {{300, 250, false}, {320, 250, true}};
    for (const Case& c : cases) {
        // Hides the window from outside, without telling the magnifier to end its zoom, so the
        // place it was last given still counts as its current one.
        room.ShowWindow(SW_HIDE);
        Show(c.x, c.y);
        EXPECT_EQ(room.IsWindowVisible() != FALSE, c.shown) << c.x << "," << c.y;
    }
}

} // namespace
