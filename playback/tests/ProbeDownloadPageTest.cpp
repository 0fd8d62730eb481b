/*
 * Exercises a download page's queue: search answers become entries and list rows, selected rows
 * are started or ended by commands, and the resulting requests, entry states, row texts and
 * message lines are checked. The base fixture opens the page in a host window and offers helpers
 * for feeding answers and reading rows; the derived one adds a source file and hand-driven timers
 * for recordings that the page copies itself. Both work on the queue's slot, which tests fill
 * through search batches or write directly. Two tests at the end call the text rules alone, with
 * no page.
 */
#include "core/base/SharedUtils.h"
#include "organisation/model/OrganizationDirectory.h"
#include "playback/VideoDownloadDlg.h"
#include "playback/VideoDownloadRules.h"
#include "playback/tests/PlaybackQueryFixture.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

// The download page driven from its list and commands, with the queue's
// requests read byte by byte and the device service's answers handed to the
// page's handlers as the event dispatcher hands them.

namespace playbacktest {
namespace {

class ProbeDownloadPage : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the directory is looked up from its context. The
        // directory is reloaded before the page is created, so the page's tree can be searched for
        // "Gate DVR" and "Lobby" by later tests.
        PlaybackQueryFixture::SetUp();
        COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
        ASSERT_NE(directory, nullptr);
        directory->Reload();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1024, 720), nullptr, 0));
        ASSERT_TRUE(page.Create(&host));
        page.SendMessage(WM_USER + 305, 0, 0);
        std::filesystem::create_directories(m_folder);
        page.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "dl").string()).c_str());
        page.m_strUserName = L"admin";
        DownloadPageRequest plain;
        plain.kind = 2;
        page.OpenPage(plain);
        // Batch answers under 77 unless told otherwise, so this number makes its hand-made answers
        // count as those of the current search. It is set after OpenPage so that nothing done
        // there can replace it.
        page.m_nSearchSeq = 77;
    }
    void TearDown() override
    {
        // Outstanding answers are handed over while the page still exists. IDYES lets QueryClose
        // finish even when a test leaves entries waiting, and the second Deliver takes in whatever
        // closing set off. The page is destroyed before its parent window, and the base fixture,
        // whose context Deliver uses, goes last.
        Deliver();
        page.m_nCloseAnswer = IDYES;
        page.QueryClose();
        Deliver();
        page.DestroyWindow();
        host.DestroyWindow();
        PlaybackQueryFixture::TearDown();
    }

    // The stand-in's answers so far, to the page as the dispatcher routes them.
    void Deliver()
    {
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> events;
        {
            // The events are swapped out under the lock and handled after it is released. A
            // handler that leads to a new event therefore cannot block on this non-recursive
            // mutex, and that event stays in m_events for the next Deliver.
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

    void Batch(int count, int sequence = 77)
    {
        // The answer goes straight to the handler, without passing through m_events, so its effect
        // can be checked on the next line. A sequence other than the page's m_nSearchSeq leaves
        // list and queue as they were.
        tagLogicMsg e = Answer(count, 0, sequence, 2);
        page.OnRecordQueryResult(&e);
    }

    // Two records, 01:00-01:30 and 02:00-02:30 of the query day, listed.
    void ListTwo()
    {
        Batch(2);
        Batch(0);
        // A failed ASSERT leaves only this helper, not the calling test, so tests that index into
        // the entries may check the size again themselves.
        ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
        page.m_tBegin = kQueryDay;
        page.m_tEnd = kQueryDay + kDay - 1;
        page.ShowPickers();
    }

    void SelectAll()
    {
        for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
            page.m_RecordList.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    int RowOf(int key)
    {
        // Each row's item data holds the key of its queue entry, so a row is found by key whatever
        // the order of the list. The result is -1 when no row has the key; Status turns that into
        // a marker text instead of asking the list for row -1.
        for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
            if (static_cast<int>(page.m_RecordList.GetItemData(i)) == key)
                return i;
        return -1;
    }

    std::wstring Status(int key)
    {
        const int row = RowOf(key);
        return row < 0 ? L"<no row>" : std::wstring(page.m_RecordList.GetItemText(row, 8).GetString());
    }

    int Lines(const wchar_t* text) const
    {
        int n = 0;
        // Only whole-line matches count, each adding 1. Tests compare with exactly 1, so a message
        // reported twice fails as well as one never reported.
        for (const CString& line : page.m_Messages.Lines())
            n += std::wstring(line.GetString()) == text;
        return n;
    }

    // SendMessage returns after the page has handled the command, so tests can read posted
    // requests and states right away. 10012 starts the selected downloads and 10013 ends them; the
    // zero high word and zero lParam give the command the form of a menu choice.
    void Command(int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    CWnd host;
    CVideoDownloadDlg page;
};

TEST_F(ProbeDownloadPage, MarkingTwoEntriesStartsOnlyTheFirstWithItsFullRequest)
{
    ListTwo();
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    ASSERT_EQ(slot.entries.size(), 2u);
    // A copy, because the command changes the entry's state, while the reference to the slot above
    // keeps showing the live queue.
    const DownloadQueueEntry first = slot.entries[0];
    SelectAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(10012);

    const std::vector<tagLogicMsg> starts = Posted(DORVAN_START_DOWNLOAD);
    ASSERT_EQ(starts.size(), 1u) << "one download at a time";
    const tagLogicMsg& r = starts[0];
    // The request carries only the low 16 bits of the key. Both sides are compared unsigned, since
    // a key such as 40000 would read back as -25536 from a signed 16-bit field.
    EXPECT_EQ(static_cast<uint16_t>(r.GetInt16(4)), static_cast<uint16_t>(first.key & 0xFFFF));
    EXPECT_EQ(r.GetInt16(6), 0) << "slot 0";
    EXPECT_EQ(r.GetInt(8), 0);
    EXPECT_EQ(r.GetInt(12), 1) << "channel";
    EXPECT_EQ(r.GetDeviceId(), "D1");
    // The integer at 16 is a handle to a block, not the descriptor itself. The size is asserted
    // before the block is compared, so memcmp cannot read past a shorter one.
    const uint32_t block = static_cast<uint32_t>(r.GetInt(16));
    ASSERT_EQ(DorvanBlockSize(block), sizeof(RecordFileInfo)) << "a 640-byte copy of the descriptor";
    EXPECT_EQ(std::memcmp(DorvanBlockFromHandle(block), &slot.entries[0].info, sizeof(RecordFileInfo)), 0);
    const std::string path = r.GetText(304, 1024);
    // The path is built from the download folder, the user name, the day and then the file name:
    // organisation, device and channel, each with its number or id in brackets, and the two times.
    // A recording from 01:00 to 01:30 ends in 20260329010000-20260329013000.
    const std::string expected = (m_folder / "dl").string() +
                                 "/admin/20260329/HQ(1)_Gate DVR(D1)_Gate 2(1)_20260329010000-20260329013000.dad";
    EXPECT_EQ(path, expected);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_RUNNING);
    EXPECT_EQ(slot.entries[1].state, DOWNLOAD_WAITING);
    EXPECT_EQ(Status(slot.entries[1].key), L"In list");
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dl" / "admin" / "20260329")) << "the day folder is made";
}

TEST_F(ProbeDownloadPage, TheFinishNoticeStopsTheDownloadThenStartsTheNextWaitingEntry)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    const int firstKey = slot.entries[0].key;
    const int secondKey = slot.entries[1].key;
    const uint32_t firstBegin = slot.entries[0].info.beginTime;
    DorvanClearPostedRequests(m_context->m_dorvan);

    tagLogicMsg done = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    done.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    done.SetInt16(6, 0);
    // The 1 at offset 8 makes this a finish notice. With 0 there the same message reports only
    // progress, and the entry goes on running.
    done.SetInt(8, 1);
    page.OnDownloadProgress(done);

    const std::vector<tagLogicMsg> all = DorvanPostedRequests(m_context->m_dorvan);
    // At least two requests are needed before the list is indexed, and more are allowed. The whole
    // list is read instead of one code at a time because the order matters here: stop the finished
    // download, then start the next.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].code, DORVAN_STOP_DOWNLOAD) << "the stop goes first";
    EXPECT_EQ(static_cast<uint16_t>(all[0].GetInt16(4)), static_cast<uint16_t>(firstKey & 0xFFFF));
    EXPECT_EQ(all[0].GetInt16(6), 0);
    EXPECT_EQ(all[0].GetInt(12), 1);
    EXPECT_EQ(all[0].GetDeviceId(), "D1");
    RecordFileInfo carried{};
    // A stop request carries the descriptor's bytes in place at 304, where a start request has its
    // target path. The begin time read back shows that it is the first record's descriptor and not
    // the second's.
    ASSERT_TRUE(all[0].GetBytes(304, &carried, sizeof carried));
    EXPECT_EQ(carried.beginTime, firstBegin) << "the descriptor at 304";
    EXPECT_EQ(all[1].code, DORVAN_START_DOWNLOAD);
    EXPECT_EQ(static_cast<uint16_t>(all[1].GetInt16(4)), static_cast<uint16_t>(secondKey & 0xFFFF));
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_FINISHED);
    EXPECT_EQ(Status(firstKey), L"Finish");
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(secondKey), DOWNLOAD_RUNNING);
}

TEST_F(ProbeDownloadPage, AFailedStartMakesTheEntryIdleReportsTheFailureAndStartsTheNext)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    const int secondKey = page.m_Queue.Slot().entries[1].key;
    DorvanClearPostedRequests(m_context->m_dorvan);

    tagLogicMsg failed = MakeLogicMsg(DORVAN_START_DOWNLOAD);
    failed.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    // A code other than zero at offset 8 marks the start as failed. The entry drops to idle, not
    // back to waiting, so the queue moves on to the second entry instead of trying the first
    // again.
    failed.SetInt(8, 987654);
    page.OnDownloadStartResult(failed);

    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_IDLE);
    EXPECT_EQ(Status(firstKey), L"");
    EXPECT_EQ(Lines(L"Download file error"), 1) << "a code without a text of its own";
    const std::vector<tagLogicMsg> starts = Posted(DORVAN_START_DOWNLOAD);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(static_cast<uint16_t>(starts[0].GetInt16(4)), static_cast<uint16_t>(secondKey & 0xFFFF));
}

TEST_F(ProbeDownloadPage, AnEventOfAnotherSlotIsIgnored)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    DorvanClearPostedRequests(m_context->m_dorvan);
    tagLogicMsg done = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    done.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    // Apart from this slot number the message is the finish notice that ends a download in slot 0.
    // The running state and the empty request list therefore depend on the slot check alone.
    done.SetInt16(6, 1);
    done.SetInt(8, 1);
    page.OnDownloadProgress(done);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_RUNNING);
    EXPECT_TRUE(DorvanPostedRequests(m_context->m_dorvan).empty());
}

TEST_F(ProbeDownloadPage, EndDownloadOfAWaitingEntrySendsNothingAndOfARunningOneSends510)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    const int secondKey = page.m_Queue.Slot().entries[1].key;
    // SelectAll left both rows selected, so the selection is cleared first; otherwise the end
    // command would also reach the running entry and send its stop request.
    for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
        page.m_RecordList.SetItemState(i, 0, LVIS_SELECTED);
    page.m_RecordList.SetItemState(RowOf(secondKey), LVIS_SELECTED, LVIS_SELECTED);
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(10013);
    EXPECT_TRUE(Posted(DORVAN_STOP_DOWNLOAD).empty()) << "a waiting entry is stopped without a request";
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(secondKey), DOWNLOAD_IDLE);
    EXPECT_EQ(Status(secondKey), L"");

    page.m_RecordList.SetItemState(RowOf(secondKey), 0, LVIS_SELECTED);
    page.m_RecordList.SetItemState(RowOf(firstKey), LVIS_SELECTED, LVIS_SELECTED);
    // No answer is delivered after this command, so the idle state checked below can come only
    // from the command itself.
    Command(10013);
    EXPECT_EQ(Posted(DORVAN_STOP_DOWNLOAD).size(), 1u);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_IDLE) << "idle at once, not on event 510";
}

TEST_F(ProbeDownloadPage, ClosingAsksWhileEntriesWaitButNotWhenAllAreFinished)
{
    ListTwo();
    DownloadJobSlot& slot = page.m_Queue.Slot();
    slot.entries[0].state = DOWNLOAD_WAITING;
    slot.entries[1].state = DOWNLOAD_FINISHED;
    page.m_nCloseAnswer = IDNO;
    EXPECT_EQ(page.QueryClose(), 1) << "status 4: asked, and No keeps it open";
    EXPECT_EQ(slot.entries.size(), 2u);
    EXPECT_EQ(page.m_nOpened, 1);

    // The close answer is still IDNO from the first half. If the page asked here it would stay
    // open and return 1, so the 0 proves that no question was put. Closing also empties the slot.
    slot.entries[0].state = DOWNLOAD_FINISHED;
    EXPECT_EQ(page.QueryClose(), 0) << "status 3: no question";
    EXPECT_TRUE(page.m_Queue.Slot().entries.empty());
    EXPECT_EQ(page.m_nOpened, 0);
}

TEST_F(ProbeDownloadPage, OpeningFromAPaneSearchesItsWholeDayOnlyWhenTheQueueIsIdle)
{
    DownloadPageRequest fromPane;
    fromPane.kind = 1;
    fromPane.channel = 1;
    std::snprintf(fromPane.deviceId, sizeof fromPane.deviceId, "D1");
    fromPane.time = kQueryDay + 10 * kHour;

    // One finished entry is enough to keep the page from searching: the slot must be empty, not
    // merely free of running work. The same request is then repeated with the slot cleared, so the
    // entry is the only difference.
    DownloadQueueEntry finished;
    finished.state = DOWNLOAD_FINISHED;
    finished.key = 4000;
    page.m_Queue.Slot().entries = {finished};
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.OpenPage(fromPane);
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty()) << "every entry finished: status 3, no new search";

    page.m_Queue.Slot().entries.clear();
    page.OpenPage(fromPane);
    const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    const tagLogicMsg& q = searches[0];
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(4)), static_cast<uint16_t>(page.m_nSearchSeq));
    // The routing word holds the day number above its two low bits, which are 2 here. For day 9584
    // that is 9584 * 4 + 2 = 38338, more than a signed 16-bit field can show, hence the unsigned
    // casts on both sides.
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(6)),
              static_cast<uint16_t>(((DaysSince2000(kQueryDay + 10 * kHour) << 2) | 2) & 0xFFFF));
    EXPECT_EQ(q.GetInt16(8), 2) << "source: device";
    EXPECT_EQ(q.GetInt16(10), 1) << "type: all";
    EXPECT_EQ(q.GetInt(12), 1);
    // The request's time is ten hours into the day, yet the search runs from the day's first
    // second to its last.
    EXPECT_EQ(q.GetInt(32), static_cast<int32_t>(kQueryDay));
    EXPECT_EQ(q.GetInt(36), static_cast<int32_t>(kQueryDay + kDay - 1));
    EXPECT_EQ(q.GetDeviceId(), "D1");
    EXPECT_EQ(page.m_nIdle, 0);
}

TEST_F(ProbeDownloadPage, AStaleBatchChangesNothing)
{
    Batch(2);
    Batch(0);
    const size_t before = page.m_Queue.Slot().entries.size();
    Batch(3, 76);
    EXPECT_EQ(page.m_Queue.Slot().entries.size(), before);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 2);
}


// A recording of the centre, copied by the page itself from its 100 ms timer.
class ProbeDownloadCopy : public ProbeDownloadPage
{
protected:
    void SetUp() override
    {
        ProbeDownloadPage::SetUp();
        m_source = m_folder / "centre.bin";
        std::ofstream(m_source, std::ios::binary) << std::string(5 * 1024 * 1024, 'v');
    }

    DownloadQueueEntry Centre(const char* maker, int hour)
    {
        // Source 3 makes the page copy the file at filePath itself instead of asking the device.
        // The maker's tag in fileName decides the extension, and the key follows the hour, so hour
        // 3 gives 5003. The fileLength of 1 does not limit the copy: all five megabytes still
        // arrive.
        DownloadQueueEntry e;
        e.channel = 1;
        std::snprintf(e.deviceId, sizeof e.deviceId, "D1");
        e.key = 5000 + hour;
        e.type = 3;
        e.info.source = 3;
        e.info.recordType = 6;
        e.info.beginTime = static_cast<uint32_t>(kQueryDay + hour * kHour);
        e.info.endTime = e.info.beginTime + 600;
        e.info.fileLength = 1;
        std::snprintf(e.info.fileName, sizeof e.info.fileName, "%s", maker);
        std::snprintf(e.info.filePath, sizeof e.info.filePath, "%s", m_source.string().c_str());
        return e;
    }

    void MarkAll()
    {
        // Entries written straight into the slot have not passed through a search answer, so the
        // day, the rows and the time range are set by hand. RefillList must come before SelectAll,
        // which can select only rows that exist.
        DownloadJobSlot& slot = page.m_Queue.Slot();
        slot.day = DaysSince2000(kQueryDay);
        page.RefillList();
        page.m_tBegin = kQueryDay;
        page.m_tEnd = kQueryDay + kDay - 1;
        page.ShowPickers();
        SelectAll();
        Command(10012);
    }

    // Bytes of the copy so far, under its name or while still in progress.
    static uintmax_t Written(const std::filesystem::path& target)
    {
        std::filesystem::path part = target;
        // The suffix is added after the full name, as in "x.hik.part", and does not replace the
        // extension. The finished name is looked for first, and the result is 0 when neither file
        // exists.
        part += ".part";
        if (std::filesystem::exists(target))
            return std::filesystem::file_size(target);
        return std::filesystem::exists(part) ? std::filesystem::file_size(part) : 0;
    }

    std::filesystem::path DayFolder() const { return m_folder / "dl" / "admin" / "20260329"; }

    // Built with the fixture, before SetUp creates the page. A test moves the copy on with
    // Advance, 100 ms for one tick, so the size after each tick can be checked exactly.
    kavo::test::CManualTimers timers;
    std::filesystem::path m_source;
};

TEST_F(ProbeDownloadCopy, AFiveMegabyteCopyTakesThreeTicksThenTheNextEntryStarts)
{
    page.m_Queue.Slot().entries = {Centre("hik", 3), Centre("zl", 4)};
    DorvanClearPostedRequests(m_context->m_dorvan);
    MarkAll();
    EXPECT_TRUE(Posted(DORVAN_START_DOWNLOAD).empty()) << "a copy sends no request";
    const std::filesystem::path target =
        DayFolder() / "HQ(1)_Gate DVR(D1)_Gate 2(1)_20260329030000-20260329031000.hik";
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(5003), DOWNLOAD_RUNNING);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(5004), DOWNLOAD_WAITING);

    // Each tick copies at most 2 MB, so the 5 MB source grows to 2, then 4, and the third tick
    // writes the last 1 MB and gives the file its final name.
    timers.Advance(100);
    EXPECT_EQ(Written(target), 2u * 1024 * 1024) << "the maker's extension";
    timers.Advance(100);
    EXPECT_EQ(Written(target), 4u * 1024 * 1024);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(5003), DOWNLOAD_RUNNING);
    timers.Advance(100);
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 5u * 1024 * 1024);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(5003), DOWNLOAD_FINISHED);
    EXPECT_EQ(Status(5003), L"Finish");
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(5004), DOWNLOAD_RUNNING) << "the next starts at once";
    EXPECT_TRUE(Posted(DORVAN_STOP_DOWNLOAD).empty()) << "no request for a copy";
    // The second entry has the same 5 MB source, so it needs three ticks of its own before its
    // file stands under the final name.
    timers.Advance(300);
    EXPECT_TRUE(std::filesystem::exists(
        DayFolder() / "HQ(1)_Gate DVR(D1)_Gate 2(1)_20260329040000-20260329041000.zl"));
}

TEST_F(ProbeDownloadCopy, AMakerTagInOtherLettersKeepsDad)
{
    // The tag is compared with case: "hik" gives the extension .hik, while "HIK" is not recognised
    // and falls back to .dad. One tick is enough to see the name, as the .part file already bears
    // it.
    page.m_Queue.Slot().entries = {Centre("HIK", 3)};
    MarkAll();
    timers.Advance(100);
    EXPECT_EQ(Written(DayFolder() / "HQ(1)_Gate DVR(D1)_Gate 2(1)_20260329030000-20260329031000.dad"),
              2u * 1024 * 1024);
}

TEST_F(ProbeDownloadPage, AnIpcRecordingIsNamedWithZeroInPlaceOfTheChannel)
{
    DownloadQueueEntry e;
    e.channel = 0;
    std::snprintf(e.deviceId, sizeof e.deviceId, "D2");
    e.key = 6001;
    e.info.source = 2;
    e.info.recordType = 6;
    e.info.beginTime = static_cast<uint32_t>(kQueryDay + 5 * kHour);
    e.info.endTime = e.info.beginTime + 60;
    e.info.fileLength = 10;
    page.m_Queue.Slot().entries = {e};
    page.RefillList();
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    SelectAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(10012);
    const std::vector<tagLogicMsg> starts = Posted(DORVAN_START_DOWNLOAD);
    ASSERT_EQ(starts.size(), 1u);
    // A device without channels repeats its own name where the channel's name would stand,
    // followed by 0. The 60-second recording at 05:00 gives 20260329050000-20260329050100.
    EXPECT_EQ(starts[0].GetText(304, 1024), (m_folder / "dl").string() +
                                                "/admin/20260329/HQ(1)_Lobby(D2)_Lobby(0)_20260329050000-20260329050100.dad");
}

TEST_F(ProbeDownloadPage, ADeviceNoLongerInTheOrganisationCannotBeDownloaded)
{
    DownloadQueueEntry e;
    e.channel = 0;
    std::snprintf(e.deviceId, sizeof e.deviceId, "GONE");
    e.key = 6002;
    e.info.source = 2;
    e.info.beginTime = static_cast<uint32_t>(kQueryDay + 5 * kHour);
    e.info.endTime = e.info.beginTime + 60;
    page.m_Queue.Slot().entries = {e};
    page.RefillList();
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    SelectAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    // Marking and starting are separate steps. The entry is marked as waiting, but with no device
    // "GONE" in the organisation no start request is posted for it.
    Command(10012);
    EXPECT_TRUE(Posted(DORVAN_START_DOWNLOAD).empty());
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(6002), DOWNLOAD_WAITING) << "the entry stays waiting";
}

TEST_F(ProbeDownloadPage, TheContextMenuOffersEndOnlyForAnActiveSelection)
{
    ListTwo();
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    const int firstKey = slot.entries[0].key;
    const CString target = L"/nowhere/default.dad";
    // The state is set directly, so the entry is active without any command or request having been
    // issued.
    page.m_Queue.Slot().SetEntryState(firstKey, DOWNLOAD_WAITING, &target);
    page.m_RecordList.SetItemState(RowOf(firstKey), LVIS_SELECTED, LVIS_SELECTED);
    CRect row;
    ASSERT_TRUE(page.m_RecordList.GetItemRect(RowOf(firstKey), &row, LVIR_BOUNDS));
    UINT startState = 0, endState = 0;
    {
        // The menu's item states are read inside the callback, while the menu is up, and kept in
        // the outer variables for the checks. Returning 0 chooses nothing, so no command runs.
        kavo::test::CScopedMenuAnswer answer([&](HMENU menu) -> UINT {
            startState = CMenu::FromHandle(menu)->GetMenuState(10012, MF_BYCOMMAND);
            endState = CMenu::FromHandle(menu)->GetMenuState(10013, MF_BYCOMMAND);
            return 0;
        });
        kavo::test::RightClick(page.m_RecordList.GetSafeHwnd(), row.CenterPoint());
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
    EXPECT_TRUE(startState & MF_GRAYED) << "Start Download greyed";
    EXPECT_FALSE(endState & MF_GRAYED) << "End Download enabled";

    for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
        page.m_RecordList.SetItemState(i, 0, LVIS_SELECTED);
    {
        kavo::test::CScopedMenuAnswer answer([&](HMENU menu) -> UINT {
            startState = CMenu::FromHandle(menu)->GetMenuState(10012, MF_BYCOMMAND);
            endState = CMenu::FromHandle(menu)->GetMenuState(10013, MF_BYCOMMAND);
            return 0;
        });
        // The click is placed away from the two rows, because a right click on a row would select
        // it and undo the clearing above.
        kavo::test::RightClick(page.m_RecordList.GetSafeHwnd(), POINT{300, 300});
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
    EXPECT_FALSE(startState & MF_GRAYED) << "no selection: Start Download enabled";
    EXPECT_TRUE(endState & MF_GRAYED);
}


TEST_F(ProbeDownloadPage, TheClosingQuestionGoesThroughTheMessageBox)
{
    ListTwo();
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(page.m_Queue.Slot().entries[0].key, DOWNLOAD_WAITING, &target);
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder installed(responder);
    responder.QueueMessageBoxAnswer(IDNO);
    // With 0 there is no preset answer, so QueryClose shows the real message box and the responder
    // answers it with the queued IDNO.
    page.m_nCloseAnswer = 0;
    EXPECT_EQ(page.QueryClose(), 1);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, CString(L"Are you sure to exit while Recode is downloading?"));
    EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
    // The low four bits of a message box type hold the button set and the next four the icon, so
    // each mask checks one part and ignores the other flags.
    EXPECT_EQ(responder.MessageBoxes()[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(page.m_Queue.Slot().entries.size(), 2u);
}

TEST_F(ProbeDownloadPage, ADownloadFolderThatCannotBeMadeIsReportedAndMarksNothing)
{
    ListTwo();
    // An ordinary file named "plain" stands where a folder is needed, so "plain/dl" cannot be
    // created. The folder is tried before any entry is marked, which is why all entries are still
    // idle afterwards.
    std::ofstream(m_folder / "plain") << "x";
    page.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "plain" / "dl").string()).c_str());
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder installed(responder);
    SelectAll();
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(10012);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(responder.MessageBoxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
    for (const DownloadQueueEntry& e : page.m_Queue.Slot().entries)
        EXPECT_EQ(e.state, DOWNLOAD_IDLE);
    EXPECT_TRUE(Posted(DORVAN_START_DOWNLOAD).empty());
}


// The tree item of that text, searched depth first; null when none.
HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM item, const wchar_t* text)
{
    // A leaf's child item is null, so the loop ends at once and the recursion stops there. An
    // item's whole subtree is searched before its next sibling, and the first match wins.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (std::wstring(tree.GetItemText(item).GetString()) == text)
            return item;
        if (HTREEITEM below = FindTreeItem(tree, tree.GetChildItem(item), text))
            return below;
    }
    return HTREEITEM();
}

TEST_F(ProbeDownloadPage, ADayDoubleClickedWithAPlainDeviceSelectedEmptiesTheListAndAsksForAChannel)
{
    ListTwo();
    const HTREEITEM gateDvr = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate DVR");
    ASSERT_TRUE(gateDvr) << "the page's tree holds the device";
    page.m_Tree.SelectItem(gateDvr);
    DorvanClearPostedRequests(m_context->m_dorvan);
    // This message acts as the double click on a day. "Gate DVR" is a device with channels, so
    // selecting it does not settle which channel to search; a device like "Lobby" is searched as
    // channel 0 instead.
    page.SendMessage(WM_USER + 527, 0, 0);
    EXPECT_EQ(Lines(L"Please select which channel to download"), 1);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 0) << "the list is emptied first";
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty());
}

TEST_F(ProbeDownloadPage, AnIpcDeviceIsSearchedAsChannelZero)
{
    const HTREEITEM lobby = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Lobby");
    ASSERT_TRUE(lobby);
    page.m_Tree.SelectItem(lobby);
    DorvanClearPostedRequests(m_context->m_dorvan);
    page.SendMessage(WM_USER + 527, 0, 0);
    const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].GetInt(12), 0);
    EXPECT_EQ(searches[0].GetDeviceId(), "D2");
}

TEST_F(ProbeDownloadPage, ABarClickWhileASearchIsOutstandingIsRefused)
{
    // Zero is the value the page itself has while a search is outstanding. The bar is moved to
    // 07:30 before the click, so an accepted click would have had a new time to take over.
    page.m_nIdle = 0;
    const __time64_t begin = page.m_tBegin;
    page.m_TimeBar.SetHour(7, 30);
    page.SendMessage(WM_USER + 528, 0, 0);
    EXPECT_EQ(Lines(L"Querying playback video don't finish,please wait"), 1);
    EXPECT_EQ(page.m_tBegin, begin);
}

TEST_F(ProbeDownloadPage, TheTimeBarMovesToTheFirstRecordOfABatch)
{
    page.MoveWindow(0, 0, 1024, 720);
    // The page is given a fixed size first, and this width confirms that the bar was laid out for
    // it before its position is checked.
    ASSERT_EQ(page.m_TimeBar.m_Model.m_nHourWidth, 701);
    Batch(2);
    EXPECT_EQ(page.m_TimeBar.m_Model.m_nHour, 1) << "after every batch, not only the last";
    EXPECT_EQ(page.m_TimeBar.m_Model.m_nMinute, 0);
    // 9584 is the number of days from 1 January 2000 to 29 March 2026. Shifted up by two it passes
    // 32767, so the word has to be taken as unsigned before the shift; a signed one would give a
    // negative day.
    EXPECT_EQ(page.m_Queue.Slot().day, 9584) << "the routing word shifted right by 2";
}

TEST_F(ProbeDownloadPage, StoppingARowWhoseEntryIsGoneReportsNotFound)
{
    ListTwo();
    page.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    const int key = static_cast<int>(page.m_RecordList.GetItemData(0));
    auto& entries = page.m_Queue.Slot().entries;
    // Only the queue entry is removed. The row stays selected and still holds the key, so the end
    // command looks for an entry that no longer exists.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [key](const DownloadQueueEntry& e) { return e.key == key; }),
                  entries.end());
    Command(10013);
    EXPECT_EQ(Lines(L"Not find playback video"), 1);
}

TEST_F(ProbeDownloadPage, ProgressShowsInDownloadAndAFailedStopSaysSo)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    tagLogicMsg progress = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    progress.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    progress.SetInt(8, 0);
    progress.SetInt(12, 300);
    page.OnDownloadProgress(progress);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_RUNNING);
    EXPECT_EQ(Status(firstKey), L"In download");

    tagLogicMsg stopFailed = MakeLogicMsg(DORVAN_STOP_DOWNLOAD);
    stopFailed.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    stopFailed.SetInt(8, 987654);
    // The failed stop is reported in a line but leaves the entry running, unlike the user's end
    // command, which makes it idle without waiting for an answer.
    page.OnDownloadStopResult(stopFailed);
    EXPECT_EQ(Lines(L"Stop file error"), 1);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_RUNNING) << "a failed stop changes nothing";
}

TEST(ProbeDownloadPendingTotal, SizesAcrossTheUnitBoundsOfWaitingAndDownloadingEntries)
{
    // Sizes are in KB, and the unit changes at 1024: 1000 + 23 stays 1023 KB, while 1000 + 24
    // becomes 1.000MB. 1048575 KB is one short of a gigabyte and shows as 1023.999MB.
    const struct
    {
        int waitingKb;
        int runningKb;
        const wchar_t* text;
    } cases[] = {
        {2048, 0, L"Not Finish num:  2.000MB"},
        {1000, 23, L"Not Finish num:  1023.000KB"},
        {1000, 24, L"Not Finish num:  1.000MB"},
        {1048576, 0, L"Not Finish num:  1.000GB"},
        {1048575, 0, L"Not Finish num:  1023.999MB"},
    };
    for (const auto& c : cases) {
        DownloadJobSlot slot;
        DownloadQueueEntry w, r, idle, done;
        w.state = DOWNLOAD_WAITING;
        w.info.fileLength = c.waitingKb;
        r.state = DOWNLOAD_RUNNING;
        r.info.fileLength = c.runningKb;
        // The idle and finished sizes must not be counted. If they were, the first case would
        // total 2048 + 5000 + 7000 = 14048 KB and show 13.719MB instead of 2.000MB.
        idle.state = DOWNLOAD_IDLE;
        idle.info.fileLength = 5000;
        done.state = DOWNLOAD_FINISHED;
        done.info.fileLength = 7000;
        slot.entries = {w, r, idle, done};
        EXPECT_EQ(std::wstring(download_rules::PendingTotalText(slot).GetString()), c.text);
    }
    DownloadJobSlot empty;
    const std::wstring label = download_rules::PendingTotalText(empty).GetString();
    // rfind with position 0 tests whether the text starts with the label. The absence of a capital
    // B then shows that no unit, and so no size, follows it.
    EXPECT_EQ(label.rfind(L"Not Finish num:", 0), 0u);
    EXPECT_EQ(label.find(L'B'), std::wstring::npos) << "the label alone";
}

TEST(ProbeDownloadTypeTexts, TheTypeColumnsOwnTable)
{
    // The index is the type number; 0, 6 and 9 share "normal". The type is streamed into the check
    // so that a failure names the entry concerned.
    const wchar_t* expected[] = {L"normal", L"All", L"Alarm", L"Motion", L"Manual", L"Card", L"normal", L"Lose", L"Cover", L"normal"};
    for (int type = 0; type <= 9; ++type)
        EXPECT_EQ(std::wstring(download_rules::TypeText(type)), expected[type]) << type;
    EXPECT_EQ(std::wstring(download_rules::StatusText(2)), L"In list");
    EXPECT_EQ(std::wstring(download_rules::StatusText(3)), L"In download");
    EXPECT_EQ(std::wstring(download_rules::StatusText(4)), L"Finish");
    EXPECT_EQ(std::wstring(download_rules::StatusText(1)), L"");
}

} // namespace
} // namespace playbacktest
