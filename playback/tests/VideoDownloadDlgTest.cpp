#include "playback/VideoDownloadDlg.h"
#include "core/base/SharedUtils.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/UiHook.h"
#include "playback/tests/PlaybackQueryFixture.h"
#include "core/base/TextDraw.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/Dc.h"
#include "platform/win/FileApi.h"
#include "testsupport/TestContext.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

// The download page over the small world: search answers in batches, marking
// with the pickers and the closing question.

namespace playbacktest {
namespace {

// Holds the page in a hidden host window, already opened, with a download folder inside the test's
// own folder and a fixed search number. The page's queue slot, list and message lines are read
// directly by the tests.
class VideoDownloadDlgTest : public PlaybackQueryFixture
{
protected:
    // The base fixture must be up first, since the page is created over its context. The order at
    // the end matters too: the page is opened before the search number is set, so that the value
    // the batches rely on is the one left in place.
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1024, 720), nullptr, 0));
        ASSERT_TRUE(page.Create(&host));
        std::filesystem::create_directories(m_folder);
        page.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "dl").string()).c_str());
        page.m_strUserName = L"admin";
        DownloadPageRequest plain;
        plain.kind = 2;
        page.OpenPage(plain);
        // The number that Batch sends by default. A batch carrying another one, such as 76, is
        // treated as the answer to an older search and dropped.
        page.m_nSearchSeq = 77;
        // A download's answer hands its descriptor back to the page, which frees it.
        otherEvents = [this](tagLogicMsg& e) {
            if (e.code == DORVAN_START_DOWNLOAD)
                page.OnDownloadStartResult(e);
        };
    }
    // Closes the queue before the window goes, with the answer Yes preset so that waiting or
    // running entries raise no message box. The hook is cleared before the page is destroyed,
    // because it calls into the page.
    void TearDown() override
    {
        page.m_nCloseAnswer = IDYES;
        page.QueryClose();
        // The answers of what was started and stopped reach the page before it goes.
        Pump();
        Pump();
        otherEvents = nullptr;
        page.DestroyWindow();
        host.DestroyWindow();
        PlaybackQueryFixture::TearDown();
    }

    // A batch of the page's search (requester 2); its block is the page's to free.
    void Batch(int count, int sequence = 77)
    {
        tagLogicMsg e = Answer(count, 0, sequence, 2);
        page.OnRecordQueryResult(&e);
    }

    // Counts the lines that match the text exactly since the message bar was last reset. Totals
    // grow through a test, which is why a second identical message is expected as 2.
    int Lines(const wchar_t* text) const
    {
        int n = 0;
        for (const CString& line : page.m_Messages.Lines())
            n += std::wstring(line.GetString()) == text;
        return n;
    }

    CWnd host;
    CVideoDownloadDlg page;
};

// The queue grows with each batch, 4 and then 6, while the list stays empty until the closing one.
// With the stale three accepted the queue would hold 9.
TEST_F(VideoDownloadDlgTest, BatchesFillTheListOnceAtTheLastBatch)
{
    Batch(4);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 0);
    Batch(2);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 0);
    Batch(3, 76);
    EXPECT_EQ(page.m_Queue.Slot().entries.size(), 6u) << "a stale batch changes nothing";
    Batch(0);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 6);
    EXPECT_EQ(Lines(L"Finish querying playback video"), 1);
    // 1 means that no search is outstanding; the closing batch sets it.
    EXPECT_EQ(page.m_nIdle, 1);
}

TEST_F(VideoDownloadDlgTest, TheListDrawsADownloadsProgressInItsDegreeColumn)
{
    Batch(1);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 1);
    // Ten pixels per column brings all nine to 90 pixels, so the progress column lies inside the
    // visible client area and its bar can be found in the grabbed image.
    for (int column = 0; column < 9; ++column)
        page.m_RecordList.SetColumnWidth(column, 10);
    page.m_RecordList.AddProgress(0, 100);
    page.m_RecordList.SetProgressPos(0, 50);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(page.m_RecordList.GetSafeHwnd());
    CRect client;
    page.m_RecordList.GetClientRect(&client);
    int bar = 0;
    // Looks for pure green anywhere in the list, so the test depends on the bar's colour but not
    // on its exact place or length.
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            bar += image.Pixel(x, y) == RGB(0, 255, 0);
    EXPECT_GT(bar, 0) << "the progress bar is drawn by the list's own row painting";
}

// A row's bar belongs to its row: when the list is filled anew, an idle
// entry in that row shows no bar left from an earlier download.
TEST_F(VideoDownloadDlgTest, ARefilledListKeepsNoBarOfAnEarlierRow)
{
    Batch(1);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 1);
    for (int column = 0; column < 9; ++column)
        page.m_RecordList.SetColumnWidth(column, 10);
    page.m_RecordList.AddProgress(0, 100);
    // A completed bar is the full one a finished download leaves in row 0. The next search adds
    // two entries and refills the list, so row 0 then belongs to an idle entry again.
    page.m_RecordList.CompleteProgress(0);
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 3);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(page.m_RecordList.GetSafeHwnd());
    CRect client;
    page.m_RecordList.GetClientRect(&client);
    int bar = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            bar += image.Pixel(x, y) == RGB(0, 255, 0);
    EXPECT_EQ(bar, 0);
}

// The closing message depends on what the queue holds, not on what the last search found. With an
// empty queue the page says that nothing was found; with one waiting entry left over, the same
// empty answer reads as a finished search and that entry is listed.
TEST_F(VideoDownloadDlgTest, AnEmptySearchSaysSoUnlessWaitingEntriesRemain)
{
    Batch(0);
    EXPECT_EQ(Lines(L"Not find playback video"), 1);
    Batch(2);
    Batch(0);
    const int key = page.m_Queue.Slot().entries[0].key;
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(key, DOWNLOAD_WAITING, &target);
    // Only the waiting entry outlives this, so the list must come back with exactly one row,
    // carrying its key.
    page.m_Queue.Slot().RemoveIdleEntries();
    page.m_RecordList.DeleteAllItems();
    Batch(0);
    EXPECT_EQ(Lines(L"Finish querying playback video"), 2);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 1);
    EXPECT_EQ(static_cast<int>(page.m_RecordList.GetItemData(0)), key);
}

// The entries run 01:00 to 01:30 and 02:00 to 02:30, and the pickers 01:10 to 02:15. Marking
// therefore moves the first begin to 01:10 and the second end to 02:15, and it does so in the
// queue entries themselves.
TEST_F(VideoDownloadDlgTest, MarkingNarrowsTheSelectedEntriesToThePickers)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    // Both limits are worked out before the marking, because it overwrites the descriptor times
    // they are derived from.
    const __time64_t begin = page.m_Queue.Slot().entries[0].info.beginTime + 600;
    const __time64_t end = page.m_Queue.Slot().entries[1].info.beginTime + 900;
    page.m_tBegin = begin;
    page.m_tEnd = end;
    for (int row = 0; row < 2; ++row)
        page.m_RecordList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    page.OnStartDownload();
    const DownloadQueueEntry& first = page.m_Queue.Slot().entries[0];
    const DownloadQueueEntry& second = page.m_Queue.Slot().entries[1];
    EXPECT_EQ(first.info.beginTime, static_cast<uint32_t>(begin)) << "a later picker begin raises the begin";
    EXPECT_EQ(second.info.endTime, static_cast<uint32_t>(end)) << "an earlier picker end lowers the end";
    EXPECT_NE(first.state, DOWNLOAD_IDLE);
    EXPECT_NE(second.state, DOWNLOAD_IDLE);
    // The user's folder under the download folder is made by the marking; SetUp only makes the
    // test's own folder.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dl" / "admin"));
}

// The stretch to download is typed into the two time pickers, digit by
// digit, and counts on the day the month grid shows.
TEST_F(VideoDownloadDlgTest, TypedPickerTimesAreThePagesStretch)
{
    // Home puts the picker on its hour field, and each pair of digits moves on to the next field.
    // So 1015 sets hour and minute and leaves the seconds at 0, while 103045 sets all three.
    const auto type = [](CDateTimeCtrl& picker, const wchar_t* digits) {
        picker.SetFocus();
        kavo::test::Click(picker.GetSafeHwnd(), POINT{2, 11});
        kavo::test::PressKey(picker.GetSafeHwnd(), VK_HOME);
        kavo::test::TypeText(picker.GetSafeHwnd(), digits);
    };
    type(page.m_BeginPicker, L"1015");
    type(page.m_EndPicker, L"103045");
    const CTime begin(page.m_tBegin);
    const CTime end(page.m_tEnd);
    EXPECT_EQ(begin.GetHour(), 10);
    EXPECT_EQ(begin.GetMinute(), 15);
    EXPECT_EQ(begin.GetSecond(), 0);
    EXPECT_EQ(end.GetHour(), 10);
    EXPECT_EQ(end.GetMinute(), 30);
    EXPECT_EQ(end.GetSecond(), 45);
    EXPECT_EQ(begin.GetDay(), page.m_MonthGrid.m_Model.m_nSelectedDay) << "on the day the month grid shows";
    CString shown;
    page.m_EndPicker.GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"10:30:45"));
}

// A range of the day selects the rows of the entries it touches, found by
// key whichever row each stands in (a waiting entry's row comes first), after
// a search and again after the next, whose rows have new keys.
TEST_F(VideoDownloadDlgTest, ARangeSelectsTheRowsOfTheEntriesItTouches)
{
    // Hours 1 to 7, each recorded for half an hour.
    Batch(4);
    Batch(3);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 7);
    // Turns the selected rows back into hours through their keys and sorts them, so the comparison
    // does not depend on the order of the rows.
    const auto selectedHours = [this] {
        std::vector<int> hours;
        for (int row = 0; row < page.m_RecordList.GetItemCount(); ++row) {
            if (page.m_RecordList.GetItemState(row, LVIS_SELECTED) == 0)
                continue;
            DownloadQueueEntry e;
            if (page.m_Queue.Slot().GetEntryByKey(static_cast<int>(page.m_RecordList.GetItemData(row)), &e) == 1)
                hours.push_back(static_cast<int>((e.info.beginTime - kQueryDay) / kHour));
        }
        std::sort(hours.begin(), hours.end());
        return hours;
    };
    const auto selectRange = [this] {
        for (int row = 0; row < page.m_RecordList.GetItemCount(); ++row)
            page.m_RecordList.SetItemState(row, 0, LVIS_SELECTED);
        // The range is 02:16:40 to 05:01:40. Hour 2 is touched because its record runs to 02:30,
        // and hour 5 because it begins at 05:00; hours 1 and 6 lie outside.
        page.SelectEntriesInRange(kQueryDay + 2 * kHour + 1000, kQueryDay + 5 * kHour + 100);
    };
    const std::vector<int> touched = {2, 3, 4, 5};
    selectRange();
    EXPECT_EQ(selectedHours(), touched);

    const CString target = L"/dl/admin/default.dad";
    // Entry 5 is hour 6. Once waiting it moves to row 0, giving rows 6, 1, 2, 3, 4, 5, 7.
    // Selecting by queue position would now pick the wrong hours, so the page has to look each row
    // up by key.
    page.m_Queue.Slot().SetEntryState(page.m_Queue.Slot().entries[5].key, DOWNLOAD_WAITING, &target);
    page.RefillList();
    ASSERT_EQ(page.m_RecordList.GetItemData(0), static_cast<DWORD_PTR>(page.m_Queue.Slot().entries[5].key));
    selectRange();
    EXPECT_EQ(selectedHours(), touched);

    // The same recordings searched again: the waiting one keeps its key,
    // the others come back under new keys.
    page.m_RecordList.DeleteAllRows();
    page.m_Queue.Slot().RemoveIdleEntries();
    // Makes the following batches repeat hours 1 to 7. Hour 6 is still in the queue as the waiting
    // entry and must not be listed twice, hence seven rows and not eight.
    m_nextHour = 1;
    Batch(4);
    Batch(3);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 7);
    selectRange();
    EXPECT_EQ(selectedHours(), touched);
}

// QueryClose returns 1 when the page is to stay open and 0 when it may go. No leaves the entry and
// the opened flag untouched; Yes empties the queue and clears the flag, so the page can be opened
// afresh.
TEST_F(VideoDownloadDlgTest, NoToTheClosingQuestionKeepsTheQueue)
{
    Batch(1);
    Batch(0);
    const int key = page.m_Queue.Slot().entries[0].key;
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(key, DOWNLOAD_WAITING, &target);
    page.m_nCloseAnswer = IDNO;
    EXPECT_EQ(page.QueryClose(), 1);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(key), DOWNLOAD_WAITING);
    EXPECT_EQ(page.m_nOpened, 1);
    page.m_nCloseAnswer = IDYES;
    EXPECT_EQ(page.QueryClose(), 0);
    EXPECT_TRUE(page.m_Queue.Slot().entries.empty());
    EXPECT_EQ(page.m_nOpened, 0);
}

// Covers both ends of the hand-over: the playback window describes its current pane as a request,
// and the page decides whether to act on it. Kind 0 means nothing to open and kind 1 a channel
// taken from a pane.
TEST_F(VideoDownloadDlgTest, OpeningFromAPaneSearchesItsChannelUnlessEntriesWait)
{
    dlg.m_nCurPane = 0;
    DownloadPageRequest request;
    dlg.DescribeCurrentPane(&request);
    EXPECT_EQ(request.kind, 0) << "an idle pane describes nothing";
    dlg.m_panes[0].state = PANE_LOADED;
    dlg.m_panes[0].channel = 1;
    SetField(dlg.m_panes[0].deviceId, "D1");
    dlg.DescribeCurrentPane(&request);
    ASSERT_EQ(request.kind, 1);
    EXPECT_STREQ(request.deviceId, "D1");

    Batch(1);
    Batch(0);
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(page.m_Queue.Slot().entries[0].key, DOWNLOAD_WAITING, &target);
    page.OpenPage(request);
    EXPECT_EQ(page.m_nSearchSeq, 77) << "a waiting entry keeps the queue: no new search";
    EXPECT_EQ(page.m_Queue.Slot().entries.size(), 1u);
}

TEST_F(VideoDownloadDlgTest, TheRadioLabelsStandOnTheStaticBrushInTheLabelGrey)
{
    for (CButton* radio : {&page.m_BeginRadio, &page.m_EndRadio}) {
        CClientDC dc(radio);
        // Sends the colour message by hand, as the radio's parent would get it while the label is
        // painted. The handler answers with a brush and also sets the text colour on the device
        // context it was given, so both are checked.
        const LRESULT brush = page.SendMessage(WM_CTLCOLORSTATIC, HandleToWParam(dc.GetSafeHdc()),
                                               HandleToLParam(radio->GetSafeHwnd()));
        LOGBRUSH look{};
        ASSERT_NE(CBrush::FromHandle(HBRUSH::FromValue(static_cast<uint32_t>(brush)))->GetLogBrush(&look), 0);
        EXPECT_EQ(look.lbStyle, static_cast<UINT>(BS_SOLID));
        EXPECT_EQ(look.lbColor, RGB(62, 62, 62));
        EXPECT_EQ(dc.GetTextColor(), RGB(160, 160, 160));
    }
}

// The rows of an image region that hold anything but the background colour.
int InkRows(const std::function<COLORREF(int, int)>& pixel, const CRect& box, COLORREF back)
{
    int first = -1;
    int last = -1;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (pixel(x, y) != back) {
                first = first < 0 ? y : first;
                last = y;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(VideoDownloadDlgTest, ThePendingTotalIsDrawnWhole)
{
    constexpr COLORREF kBox = RGB(27, 27, 27);
    const CString text = CString(L"Not Finish num:") + L"  ";
    // The same text in the same font on a surface with room to spare.
    CDC surface;
    ASSERT_TRUE(surface.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // Same width as the page's box, 995 - 791 = 204, but 60 high where the box has 20. The height
    // of the ink here is that of the uncut text, and a page that clips the glyphs would give fewer
    // rows.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&surface, 204, 60));
    surface.SelectObject(&bitmap);
    surface.FillSolidRect(0, 0, 204, 60, kBox);
    surface.SelectObject(&m_context->m_font10x8);
    DrawTextInRect(&surface, text, CRect(0, 0, 204, 60), RGB(3, 192, 226), kBox, TRUE);
    const int whole = InkRows([&](int x, int y) { return surface.GetPixel(x, y); }, CRect(0, 0, 204, 60), kBox);
    ASSERT_GT(whole, 0);

    page.MoveWindow(0, 0, 1024, 720);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(page.GetSafeHwnd());
    // The grabbed image must cover the whole box before single pixels are read from it.
    ASSERT_GE(image.width, 995);
    ASSERT_GE(image.height, 610);
    EXPECT_EQ(InkRows([&](int x, int y) { return image.Pixel(x, y); }, CRect(791, 590, 995, 610), kBox), whole)
        << "no glyph cut off at the bottom";
}

// The page's queue and search roads with the organisation loaded: requests
// read byte by byte, the device service's answers handed to the page's
// handlers as the event dispatcher hands them.
class DownloadPageEventsTest : public VideoDownloadDlgTest
{
protected:
    void SetUp() override
    {
        VideoDownloadDlgTest::SetUp();
        COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
        ASSERT_NE(directory, nullptr);
        directory->Reload();
        // Makes the page fill its tree from the directory reloaded above. Tests that pick a device
        // or channel by its text depend on this.
        page.SendMessage(WM_USER + 305, 0, 0);
    }
    // Delivers before closing, so that answers already under way find their entries, and again
    // after it for the answers to the stops that closing posts. The base class then repeats the
    // close on an empty queue.
    void TearDown() override
    {
        Deliver();
        page.m_nCloseAnswer = IDYES;
        page.QueryClose();
        Deliver();
        VideoDownloadDlgTest::TearDown();
    }

    // The stand-in's answers so far, to the page as the dispatcher routes them.
    void Deliver()
    {
        DorvanRunPending(StandIn(*m_context));
        std::vector<tagLogicMsg> events;
        {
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

    // Two records, 01:00-01:30 and 02:00-02:30 of the query day, listed.
    void ListTwo()
    {
        Batch(2);
        Batch(0);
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

    // The row of an entry is looked up by the key stored as item data, and -1 says that it is not
    // listed. Callers look it up anew each time, since a refill may have moved it.
    int RowOf(int key)
    {
        for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
            if (static_cast<int>(page.m_RecordList.GetItemData(i)) == key)
                return i;
        return -1;
    }

    // Column 8 holds the status text. A missing row gives a text of its own, so it is not mistaken
    // for the blank status of an idle entry.
    std::wstring Status(int key)
    {
        const int row = RowOf(key);
        return row < 0 ? L"<no row>" : std::wstring(page.m_RecordList.GetItemText(row, 8).GetString());
    }

    // Sends a menu or button command with the id in the low word and notification code 0. Ids
    // 10012 and 10013 start and end downloads from the menu; 1050 and 1196 do the same from the
    // buttons.
    void Command(int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
};

TEST_F(DownloadPageEventsTest, MarkingTwoEntriesStartsOnlyTheFirstWithItsFullRequest)
{
    ListTwo();
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    ASSERT_EQ(slot.entries.size(), 2u);
    // A copy taken before the command, so that the key is compared with the state before marking.
    // The slot itself is a live reference and shows the states afterwards.
    const DownloadQueueEntry first = slot.entries[0];
    SelectAll();
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(10012);

    const std::vector<tagLogicMsg> starts = Posted(DORVAN_START_DOWNLOAD);
    ASSERT_EQ(starts.size(), 1u) << "one download at a time";
    const tagLogicMsg& r = starts[0];
    // The request has 16 bits for the key, so only its low half travels. Both sides are compared
    // unsigned, because a key above 32767 would read as negative.
    EXPECT_EQ(static_cast<uint16_t>(r.GetInt16(4)), static_cast<uint16_t>(first.key & 0xFFFF));
    EXPECT_EQ(r.GetInt16(6), 0) << "slot 0";
    EXPECT_EQ(r.GetInt(8), 0);
    EXPECT_EQ(r.GetInt(12), 1) << "channel";
    EXPECT_EQ(r.GetDeviceId(), "D1");
    // The descriptor does not fit in the message's fields and goes as a memory block whose handle
    // is at 16. It must equal the queue entry byte for byte.
    const uint32_t block = static_cast<uint32_t>(r.GetInt(16));
    ASSERT_EQ(DorvanBlockSize(block), sizeof(RecordFileInfo)) << "a 640-byte copy of the descriptor";
    EXPECT_EQ(std::memcmp(DorvanBlockFromHandle(block), &slot.entries[0].info, sizeof(RecordFileInfo)), 0);
    const std::string path = r.GetText(304, 1024);
    // The path is built from download folder, user, day and file name. The name carries the
    // organisation, device and channel, each with its number or id, and the begin and end of the
    // record.
    const std::string expected = (m_folder / "dl").string() +
                                 "/admin/20260329/HQ(1)_Gate DVR(D1)_Gate 2(1)_20260329010000-20260329013000.dad";
    EXPECT_EQ(path, expected);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_RUNNING);
    EXPECT_EQ(slot.entries[1].state, DOWNLOAD_WAITING);
    EXPECT_EQ(Status(slot.entries[1].key), L"In list");
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dl" / "admin" / "20260329")) << "the day folder is made";
}

TEST_F(DownloadPageEventsTest, TheFinishNoticeStopsTheDownloadThenStartsTheNextWaitingEntry)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    const int firstKey = slot.entries[0].key;
    const int secondKey = slot.entries[1].key;
    const uint32_t firstBegin = slot.entries[0].info.beginTime;
    DorvanClearPostedRequests(StandIn(*m_context));

    // A progress event with kind 1 at offset 8 is the notice that the download is complete. Key
    // and slot must match the running entry for the page to act on it.
    tagLogicMsg done = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    done.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    done.SetInt16(6, 0);
    done.SetInt(8, 1);
    page.OnDownloadProgress(done);

    const std::vector<tagLogicMsg> all = DorvanPostedRequests(StandIn(*m_context));
    ASSERT_GE(all.size(), 2u);
    // The order is the point here: the finished download is closed on the device before the next
    // one is asked for, which keeps to one download at a time.
    EXPECT_EQ(all[0].code, DORVAN_STOP_DOWNLOAD) << "the stop goes first";
    EXPECT_EQ(static_cast<uint16_t>(all[0].GetInt16(4)), static_cast<uint16_t>(firstKey & 0xFFFF));
    EXPECT_EQ(all[0].GetInt16(6), 0);
    EXPECT_EQ(all[0].GetInt(12), 1);
    EXPECT_EQ(all[0].GetDeviceId(), "D1");
    RecordFileInfo carried{};
    // A stop carries the descriptor inline at 304, where a start carries the target path and
    // passes its descriptor by block.
    ASSERT_TRUE(all[0].GetBytes(304, &carried, sizeof carried));
    EXPECT_EQ(carried.beginTime, firstBegin) << "the descriptor at 304";
    EXPECT_EQ(all[1].code, DORVAN_START_DOWNLOAD);
    EXPECT_EQ(static_cast<uint16_t>(all[1].GetInt16(4)), static_cast<uint16_t>(secondKey & 0xFFFF));
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_FINISHED);
    EXPECT_EQ(Status(firstKey), L"Finish");
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(secondKey), DOWNLOAD_RUNNING);
}

// The same completion notice as in the test before, except for slot 1 at offset 6. The key alone
// matches the running entry, so this shows that the slot is checked as well.
TEST_F(DownloadPageEventsTest, AnEventOfAnotherSlotIsIgnored)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    DorvanClearPostedRequests(StandIn(*m_context));
    tagLogicMsg done = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    done.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    done.SetInt16(6, 1);
    done.SetInt(8, 1);
    page.OnDownloadProgress(done);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_RUNNING);
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
}

// The waiting entry is ended first on purpose: with it back to idle, stopping the running one has
// no waiting entry left to start.
TEST_F(DownloadPageEventsTest, EndDownloadOfAWaitingEntrySendsNothingAndOfARunningOneSends510)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    const int secondKey = page.m_Queue.Slot().entries[1].key;
    for (int i = 0; i < page.m_RecordList.GetItemCount(); ++i)
        page.m_RecordList.SetItemState(i, 0, LVIS_SELECTED);
    page.m_RecordList.SetItemState(RowOf(secondKey), LVIS_SELECTED, LVIS_SELECTED);
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(10013);
    EXPECT_TRUE(Posted(DORVAN_STOP_DOWNLOAD).empty()) << "a waiting entry is stopped without a request";
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(secondKey), DOWNLOAD_IDLE);
    EXPECT_EQ(Status(secondKey), L"");

    page.m_RecordList.SetItemState(RowOf(secondKey), 0, LVIS_SELECTED);
    page.m_RecordList.SetItemState(RowOf(firstKey), LVIS_SELECTED, LVIS_SELECTED);
    Command(10013);
    EXPECT_EQ(Posted(DORVAN_STOP_DOWNLOAD).size(), 1u);
    // No events are delivered in between, so the state can only have come from the command itself.
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_IDLE) << "idle at once, not on event 510";
}

// The preset No stays in force for both halves. In the second, a question would have been answered
// No and returned 1, so the result 0 proves that none was asked.
TEST_F(DownloadPageEventsTest, ClosingAsksWhileEntriesWaitButNotWhenAllAreFinished)
{
    ListTwo();
    DownloadJobSlot& slot = page.m_Queue.Slot();
    slot.entries[0].state = DOWNLOAD_WAITING;
    slot.entries[1].state = DOWNLOAD_FINISHED;
    page.m_nCloseAnswer = IDNO;
    EXPECT_EQ(page.QueryClose(), 1) << "status 4: asked, and No keeps it open";
    EXPECT_EQ(slot.entries.size(), 2u);
    EXPECT_EQ(page.m_nOpened, 1);

    slot.entries[0].state = DOWNLOAD_FINISHED;
    EXPECT_EQ(page.QueryClose(), 0) << "status 3: no question";
    EXPECT_TRUE(page.m_Queue.Slot().entries.empty());
    EXPECT_EQ(page.m_nOpened, 0);
}

TEST_F(DownloadPageEventsTest, OpeningFromAPaneSearchesItsWholeDayOnlyWhenTheQueueIsIdle)
{
    DownloadPageRequest fromPane;
    fromPane.kind = 1;
    fromPane.channel = 1;
    std::snprintf(fromPane.deviceId, sizeof fromPane.deviceId, "D1");
    // Ten in the morning, yet the search below is expected to run from 00:00:00 to 23:59:59: only
    // the day of the pane's time is used.
    fromPane.time = kQueryDay + 10 * kHour;

    DownloadQueueEntry finished;
    finished.state = DOWNLOAD_FINISHED;
    finished.key = 4000;
    page.m_Queue.Slot().entries = {finished};
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OpenPage(fromPane);
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty()) << "every entry finished: status 3, no new search";

    page.m_Queue.Slot().entries.clear();
    page.OpenPage(fromPane);
    const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    const tagLogicMsg& q = searches[0];
    // The routing word packs the day number and the requester: 9584 shifted left by 2, plus 2, is
    // 38338. That exceeds the signed 16-bit range, so both sides are compared as unsigned.
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(4)), static_cast<uint16_t>(page.m_nSearchSeq));
    EXPECT_EQ(static_cast<uint16_t>(q.GetInt16(6)),
              static_cast<uint16_t>(((DaysSince2000(kQueryDay + 10 * kHour) << 2) | 2) & 0xFFFF));
    EXPECT_EQ(q.GetInt16(8), 2) << "source: device";
    EXPECT_EQ(q.GetInt16(10), 1) << "type: all";
    EXPECT_EQ(q.GetInt(12), 1);
    EXPECT_EQ(q.GetInt(32), static_cast<int32_t>(kQueryDay));
    EXPECT_EQ(q.GetInt(36), static_cast<int32_t>(kQueryDay + kDay - 1));
    EXPECT_EQ(q.GetDeviceId(), "D1");
    EXPECT_EQ(page.m_nIdle, 0);
}

TEST_F(DownloadPageEventsTest, ProgressShowsInDownloadAndAFailedStopSaysSo)
{
    ListTwo();
    SelectAll();
    Command(10012);
    const int firstKey = page.m_Queue.Slot().entries[0].key;
    tagLogicMsg progress = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    progress.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    // Kind 0 is an ordinary progress report: it updates the row's text and leaves the entry
    // running.
    progress.SetInt(8, 0);
    progress.SetInt(12, 300);
    page.OnDownloadProgress(progress);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_RUNNING);
    EXPECT_EQ(Status(firstKey), L"In download");

    tagLogicMsg stopFailed = MakeLogicMsg(DORVAN_STOP_DOWNLOAD);
    stopFailed.SetInt16(4, static_cast<int16_t>(firstKey & 0xFFFF));
    // A result other than 0 means that the stop failed. The entry has to stay running, since its
    // download was not ended.
    stopFailed.SetInt(8, 987654);
    page.OnDownloadStopResult(stopFailed);
    EXPECT_EQ(Lines(L"Stop file error"), 1);
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(firstKey), DOWNLOAD_RUNNING) << "a failed stop changes nothing";
}

// The queue's word on an entry (its status text) lands in that entry's row,
// whichever row the refill put it in: waiting entries stand first, in the
// queue's order, the idle ones after them.
TEST_F(DownloadPageEventsTest, AStatusLandsInItsEntrysRowWhereverTheRefillPutIt)
{
    Batch(7);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 7);
    const CString target = L"/dl/admin/default.dad";
    // Marked in the order 6, 2, 4, but the refill goes by queue order, so the rows begin with
    // entries 2, 4 and 6. Row number and queue position now differ for several entries, and a
    // status written by position would land in the wrong row.
    for (const size_t waiting : {6u, 2u, 4u})
        page.m_Queue.Slot().SetEntryState(page.m_Queue.Slot().entries[waiting].key, DOWNLOAD_WAITING, &target);
    page.RefillList();
    ASSERT_EQ(page.m_RecordList.GetItemData(0), static_cast<DWORD_PTR>(page.m_Queue.Slot().entries[2].key));
    for (const DownloadQueueEntry& e : page.m_Queue.Slot().entries)
        page.SetRowStatus(e.key, DOWNLOAD_FINISHED);
    for (const DownloadQueueEntry& e : page.m_Queue.Slot().entries)
        EXPECT_EQ(Status(e.key), L"Finish") << "entry of key " << e.key;
}

TEST_F(DownloadPageEventsTest, ADeviceNoLongerInTheOrganisationCannotBeDownloaded)
{
    // An entry made by hand for a device id that the directory does not hold, as if the device had
    // been removed after the search. Marking still succeeds; it is the start that finds no device
    // and posts nothing.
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
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(10012);
    EXPECT_TRUE(Posted(DORVAN_START_DOWNLOAD).empty());
    EXPECT_EQ(page.m_Queue.Slot().GetEntryState(6002), DOWNLOAD_WAITING) << "the entry stays waiting";
}

TEST_F(DownloadPageEventsTest, ADownloadFolderThatCannotBeMadeIsReportedAndMarksNothing)
{
    ListTwo();
    // A plain file takes the place of the parent folder, so creating the folder below it has to
    // fail whatever rights the test runs with.
    std::ofstream(m_folder / "plain") << "x";
    page.m_strDownloadFolder = CString(kavo::ToWide((m_folder / "plain" / "dl").string()).c_str());
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder installed(responder);
    SelectAll();
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(10012);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
    // Only the icon bits of the box type are compared; the buttons are left open.
    EXPECT_EQ(responder.MessageBoxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
    // The folder is checked before the marking, so a failure must leave no entry waiting for a
    // path that cannot exist.
    for (const DownloadQueueEntry& e : page.m_Queue.Slot().entries)
        EXPECT_EQ(e.state, DOWNLOAD_IDLE);
    EXPECT_TRUE(Posted(DORVAN_START_DOWNLOAD).empty());
}

// A download ended by the operator part way leaves no file under the name of
// the record it was fetching, nor a part; one that meets a file of its name
// (an earlier download of the record) keeps that file, takes the next free
// name and says so on the page's bar.
TEST_F(DownloadPageEventsTest, ADownloadNeverLeavesACutFileUnderItsNameNorReplacesAFile)
{
    struct Case
    {
        const char* name;
        bool earlierFile;
        bool stopPartWay;
    };
    const Case cases[] = {
        {"stopped part way", false, true},
        {"a file of its name exists", true, false},
    };
    // Transfers advance with this clock, so the test sets how far each one gets and does not
    // depend on real time.
    kavo::CFrozenClock clock;
    int key = 6100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with no files, so that one left by the case before cannot count as the
        // earlier download or as a leftover.
        std::filesystem::remove_all(m_folder / "dl");
        DownloadQueueEntry e;
        e.channel = 0;
        std::snprintf(e.deviceId, sizeof e.deviceId, "D1");
        e.key = ++key;
        e.info.source = 2;
        e.info.beginTime = static_cast<uint32_t>(kQueryDay + 8 * kHour);
        e.info.endTime = e.info.beginTime + 120;
        // 960 units for a 120-second record. The finished file is expected to have 983040 bytes,
        // which is 1024 bytes for each unit.
        e.info.fileLength = 120 * 8;
        page.m_Queue.Slot().entries = {e};
        page.RefillList();
        page.m_tBegin = kQueryDay;
        page.m_tEnd = kQueryDay + kDay - 1;
        page.ShowPickers();
        e.targetPath = page.GetDownloadTargetPath();
        // The local copy is given the target path first, so that the name worked out here is the
        // one the page will use when it marks its own entry.
        const std::filesystem::path name = kavo::NativePath(page.MakeDownloadFileName(e));
        ASSERT_FALSE(name.empty());
        const std::filesystem::path part = name.string() + ".part";
        const std::filesystem::path second = name.parent_path() / (name.stem().string() + "(2).dad");
        // Opening a file does not create folders, so the day folder must already be there,
        // although the whole tree was removed at the top of the loop.
        if (c.earlierFile)
            std::ofstream(name, std::ios::binary) << "an earlier download";
        SelectAll();
        Command(10012);
        Deliver();
        // Two steps of one second, enough to write part of the record but not to finish it, so the
        // stop really comes part way.
        for (int s = 0; s < 2; ++s) {
            kavo::CClock::Advance(1000);
            Deliver();
        }
        if (c.stopPartWay) {
            ASSERT_GT(std::filesystem::file_size(part), 0u);
            EXPECT_FALSE(std::filesystem::exists(name)) << "a download grows under its part's name";
            SelectAll();
            Command(10013);
            Deliver();
        }
        // In the first case these ten further seconds show that nothing brings the stopped file
        // back. In the second they let the transfer run to its end, so that the completion notice
        // arrives and is handled.
        for (int s = 0; s < 10; ++s) {
            kavo::CClock::Advance(1000);
            Deliver();
        }

        EXPECT_FALSE(std::filesystem::exists(part));
        EXPECT_FALSE(std::filesystem::exists(second.string() + ".part"));
        // The folder must be empty, which covers the part file, the final name and a numbered name
        // together. The checks after this concern the case that ran to completion.
        if (c.stopPartWay) {
            EXPECT_TRUE(std::filesystem::is_empty(name.parent_path())) << "nothing is left of a stopped download";
            EXPECT_EQ(page.m_Queue.Slot().GetEntryState(e.key), DOWNLOAD_IDLE);
            continue;
        }
        // The earlier file must hold its old text; its mere existence would not show that it was
        // left alone.
        std::ifstream earlier(name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier download");
        ASSERT_TRUE(std::filesystem::exists(second));
        EXPECT_EQ(std::filesystem::file_size(second), 120u * 8192u);
        EXPECT_EQ(page.m_Queue.Slot().GetEntryState(e.key), DOWNLOAD_FINISHED);
        const CString said = CString(L"Name taken; saved as ") +
                             CString(kavo::ToWide(second.filename().string()).c_str());
        EXPECT_EQ(Lines(said), 1);
    }
}

TEST_F(DownloadPageEventsTest, TheContextMenuOffersEndOnlyForAnActiveSelection)
{
    ListTwo();
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    const int firstKey = slot.entries[0].key;
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(firstKey, DOWNLOAD_WAITING, &target);
    page.m_RecordList.SetItemState(RowOf(firstKey), LVIS_SELECTED, LVIS_SELECTED);
    CRect row;
    ASSERT_TRUE(page.m_RecordList.GetItemRect(RowOf(firstKey), &row, LVIR_BOUNDS));
    UINT startState = 0, endState = 0;
    {
        // The callback runs while the menu is open, which is when its item states can be read.
        // Returning 0 closes it with nothing chosen, so no command follows.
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
        // A point below the two rows, with the selection already cleared, so the menu opens with
        // nothing selected.
        kavo::test::RightClick(page.m_RecordList.GetSafeHwnd(), POINT{300, 300});
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
    EXPECT_FALSE(startState & MF_GRAYED) << "no selection: Start Download enabled";
    EXPECT_TRUE(endState & MF_GRAYED);
}

TEST_F(DownloadPageEventsTest, TheClosingQuestionGoesThroughTheMessageBox)
{
    ListTwo();
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(page.m_Queue.Slot().entries[0].key, DOWNLOAD_WAITING, &target);
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder installed(responder);
    responder.QueueMessageBoxAnswer(IDNO);
    // With 0 no answer is preset and the page has to ask through the message box, where the queued
    // No is waiting. The other tests preset an answer to avoid the box.
    page.m_nCloseAnswer = 0;
    EXPECT_EQ(page.QueryClose(), 1);
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text, CString(L"Are you sure to exit while Recode is downloading?"));
    EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
    // The low four bits of the type hold the set of buttons, here Yes and No.
    EXPECT_EQ(responder.MessageBoxes()[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(page.m_Queue.Slot().entries.size(), 2u);
}

// Here the search is already complete and the list filled, so a late batch with an old number must
// alter neither the queue nor the rows.
TEST_F(DownloadPageEventsTest, AStaleBatchChangesNothing)
{
    Batch(2);
    Batch(0);
    const size_t before = page.m_Queue.Slot().entries.size();
    Batch(3, 76);
    EXPECT_EQ(page.m_Queue.Slot().entries.size(), before);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 2);
}

// The tree item of that text, searched depth first; null when none.
HTREEITEM FindTreeItem(CTreeCtrl& tree, HTREEITEM item, const wchar_t* text)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (std::wstring(tree.GetItemText(item).GetString()) == text)
            return item;
        if (HTREEITEM below = FindTreeItem(tree, tree.GetChildItem(item), text))
            return below;
    }
    return HTREEITEM();
}

// The recorder has several channels, so the device alone does not say what to search. The page
// empties its list, asks for a channel and posts nothing; the old rows would otherwise seem to
// belong to the new choice.
TEST_F(DownloadPageEventsTest, ADayDoubleClickedWithAPlainDeviceSelectedEmptiesTheListAndAsksForAChannel)
{
    ListTwo();
    const HTREEITEM gateDvr = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate DVR");
    ASSERT_TRUE(gateDvr) << "the page's tree holds the device";
    page.m_Tree.SelectItem(gateDvr);
    DorvanClearPostedRequests(StandIn(*m_context));
    page.SendMessage(WM_USER + 527, 0, 0);
    EXPECT_EQ(Lines(L"Please select which channel to download"), 1);
    EXPECT_EQ(page.m_RecordList.GetItemCount(), 0) << "the list is emptied first";
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty());
}

// Unlike the recorder, this camera is a device without a channel to pick. Selecting the device
// itself is enough, and the request names channel 0.
TEST_F(DownloadPageEventsTest, AnIpcDeviceIsSearchedAsChannelZero)
{
    const HTREEITEM lobby = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Lobby");
    ASSERT_TRUE(lobby);
    page.m_Tree.SelectItem(lobby);
    DorvanClearPostedRequests(StandIn(*m_context));
    page.SendMessage(WM_USER + 527, 0, 0);
    const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].GetInt(12), 0);
    EXPECT_EQ(searches[0].GetDeviceId(), "D2");
}

TEST_F(DownloadPageEventsTest, ABarClickWhileASearchIsOutstandingIsRefused)
{
    // 0 marks a search as outstanding. The click must then leave the begin time as it is, although
    // the bar already stands at another hour.
    page.m_nIdle = 0;
    const __time64_t begin = page.m_tBegin;
    page.m_TimeBar.SetHour(7, 30);
    page.SendMessage(WM_USER + 528, 0, 0);
    EXPECT_EQ(Lines(L"Querying playback video don't finish,please wait"), 1);
    EXPECT_EQ(page.m_tBegin, begin);
}

TEST_F(DownloadPageEventsTest, TheTimeBarMovesToTheFirstRecordOfABatch)
{
    page.MoveWindow(0, 0, 1024, 720);
    // Pins the layout that follows from the size set above, since the bar's hour handling depends
    // on this width.
    ASSERT_EQ(page.m_TimeBar.m_Model.m_nHourWidth, 701);
    Batch(2);
    EXPECT_EQ(page.m_TimeBar.m_Model.m_nHour, 1) << "after every batch, not only the last";
    EXPECT_EQ(page.m_TimeBar.m_Model.m_nMinute, 0);
    // Requester and day share one word in the answer: 38338 shifted right by 2 is 9584, with the
    // requester's two bits dropped.
    EXPECT_EQ(page.m_Queue.Slot().day, 9584) << "the routing word shifted right by 2";
}

TEST_F(DownloadPageEventsTest, SourceAndTypeChoicesGiveTheSearchsCodes)
{
    const HTREEITEM gate2 = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 2");
    ASSERT_TRUE(gate2);
    page.m_Tree.SelectItem(gate2);
    // The list positions do not map to the codes by a fixed offset: types 0, 1, 2 and 3 give 1, 2,
    // 3 and 6, and sources 0 and 1 give 2 and 3.
    struct Case
    {
        int sourceItem, typeItem;
        int source, type;
    } cases[] = {{0, 0, 2, 1}, {1, 0, 3, 1}, {0, 1, 2, 2}, {0, 2, 2, 3}, {0, 3, 2, 6}};
    for (const Case& c : cases) {
        page.m_SourceCombo.SetCurSel(c.sourceItem);
        page.m_TypeCombo.SetCurSel(c.typeItem);
        DorvanClearPostedRequests(StandIn(*m_context));
        page.SendMessage(WM_USER + 527, 0, 0);
        const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
        ASSERT_EQ(searches.size(), 1u) << c.sourceItem << "/" << c.typeItem;
        EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kSource), c.source) << "source item " << c.sourceItem;
        EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kType), c.type) << "type item " << c.typeItem;
        EXPECT_EQ(searches[0].GetInt16(RecordSearchField::kRouting) & 3, 2) << "requester 2";
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kChannel), 1);
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kEnd) - searches[0].GetInt(RecordSearchField::kBegin),
                  static_cast<int>(kDay - 1)) << "the whole day";
        Deliver();
    }
}

TEST_F(DownloadPageEventsTest, ABarClickSetsTheTimeOfEachCheckedRadio)
{
    page.MoveWindow(0, 0, 1024, 720);
    struct Case
    {
        bool begin, end;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    // Each radio decides for its own time, independently of the other. The bar reads 07:30:15 on
    // the day of the month grid; an unchecked side keeps its 1000 or 2000, and with neither
    // checked nothing changes.
    for (const Case& c : cases) {
        page.m_nIdle = 1;
        page.m_tBegin = 1000;
        page.m_tEnd = 2000;
        page.m_BeginRadio.SetCheck(c.begin ? BST_CHECKED : BST_UNCHECKED);
        page.m_EndRadio.SetCheck(c.end ? BST_CHECKED : BST_UNCHECKED);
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

TEST_F(DownloadPageEventsTest, AnAnswerOfAnotherRequesterOrAFailureAddsNothing)
{
    // Requester 1 is the playback window's: its block is that window's to free.
    tagLogicMsg theirs = Answer(2, 0, 77, 1);
    page.OnRecordQueryResult(&theirs);
    // The page left this block alone because the answer was not its own, so the test frees it in
    // place of the playback window.
    DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(theirs.GetInt(RecordSearchField::kBlock))));
    EXPECT_TRUE(page.m_Queue.Slot().entries.empty()) << "requester 1 is the playback window's";
    EXPECT_EQ(page.m_nIdle, 1);

    page.m_nIdle = 0;
    // A failed answer also ends the search: the page becomes idle again, or later clicks would be
    // refused for good. The error code is one without a text of its own, so the general message is
    // shown.
    tagLogicMsg failed = Answer(0, 987654, 77, 2);
    page.OnRecordQueryResult(&failed);
    EXPECT_EQ(page.m_nIdle, 1);
    EXPECT_EQ(Lines(L"Fail to query video"), 1) << "a code without a text";
}

TEST_F(DownloadPageEventsTest, OpeningKindsZeroAndARepeatedPlainOpeningChangeNothing)
{
    // SetDate takes day, month, year, while GetDate below hands back year, month, day. The date is
    // far from the request's, so any reset of the grid would show.
    page.m_MonthGrid.SetDate(3, 2, 2025);
    DorvanClearPostedRequests(StandIn(*m_context));
    DownloadPageRequest request;
    request.kind = 0;
    SetField(request.deviceId, "D1");
    request.channel = 1;
    request.time = kQueryDay;
    page.OpenPage(request);
    // SetUp has already opened the page with this kind, so this is a second plain opening of an
    // open page.
    request.kind = 2;
    page.OpenPage(request);
    EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty());
    int y = 0, m = 0, d = 0;
    page.m_MonthGrid.GetDate(&y, &m, &d);
    EXPECT_EQ(y, 2025);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(d, 3) << "an opened page is not set back to today";
}

TEST_F(DownloadPageEventsTest, DownloadAnswersByKindAndResult)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    page.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Command(10012);
    const DownloadJobSlot& slot = page.m_Queue.Slot();
    const int key = slot.entries[0].key;
    ASSERT_EQ(slot.GetEntryState(key), DOWNLOAD_RUNNING);

    tagLogicMsg other = MakeLogicMsg(DORVAN_DOWNLOAD_PROGRESS);
    other.SetInt16(DownloadField::kKey, static_cast<int16_t>(key & 0xFFFF));
    other.SetInt16(DownloadField::kSlot, 0);
    // Only the kind differs from a completion notice: with 2 the entry keeps running and no stop
    // is posted.
    other.SetInt(DownloadField::kKind, 2);
    DorvanClearPostedRequests(StandIn(*m_context));
    page.OnDownloadProgress(other);
    EXPECT_EQ(slot.GetEntryState(key), DOWNLOAD_RUNNING) << "kind 2: nothing";
    EXPECT_TRUE(Posted(DORVAN_STOP_DOWNLOAD).empty());

    // A stop of a key the queue does not hold.
    EXPECT_EQ(page.m_Queue.StopDownload(0, 9), -1);
    EXPECT_EQ(Lines(L"Not find playback video"), 1);
    EXPECT_EQ(page.m_Queue.StopDownload(1, key), -1) << "slot 1 is refused";
}

TEST_F(DownloadPageEventsTest, APaneOpensTheDayOnlyWhileTheQueueStatusIsOne)
{
    Batch(2);
    Batch(0);
    DownloadJobSlot& slot = page.m_Queue.Slot();
    ASSERT_EQ(slot.entries.size(), 2u);
    // The queue status sums up the entries: a waiting one gives 4, all finished gives 3, and an
    // idle one with none waiting gives 1. Only 1 lets a pane start a new search, so finished and
    // waiting work is not thrown away.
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
        // Closes a search left by the case before and brings the queue back to two entries. The
        // number is read from the page, because a case that searched may have replaced 77 and a
        // batch under the old number would be dropped.
        Batch(0, page.m_nSearchSeq);
        if (slot.entries.size() != 2u) {
            Batch(2, page.m_nSearchSeq);
            Batch(0, page.m_nSearchSeq);
        }
        ASSERT_EQ(slot.entries.size(), 2u) << c.name;
        slot.entries[0].state = c.first;
        slot.entries[1].state = c.second;
        DorvanClearPostedRequests(StandIn(*m_context));
        DownloadPageRequest request;
        request.kind = 1;
        SetField(request.deviceId, "D1");
        request.channel = 1;
        request.time = kQueryDay + 5 * kHour;
        page.OpenPage(request);
        EXPECT_EQ(Posted(DORVAN_RECORD_SEARCH).size(), c.searched ? 1u : 0u) << c.name;
        slot.entries[0].state = DOWNLOAD_IDLE;
        slot.entries[1].state = DOWNLOAD_IDLE;
        Deliver();
    }
}

TEST_F(DownloadPageEventsTest, ADraggedRangeIsSearchedFromTheEarlierToTheLaterTime)
{
    page.MoveWindow(0, 0, 1024, 720);
    const HTREEITEM gate2 = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 2");
    ASSERT_TRUE(gate2);
    page.m_Tree.SelectItem(gate2);
    page.m_MonthGrid.SetDate(29, 3, 2026);
    // The bar holds the time where the drag began, the anchor, and the time where it stands now.
    // Dragging from 09:00 to 10:30 or back from 10:30 to 09:00 must give the same search, 32400 to
    // 37800 seconds into the day.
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
        page.m_TimeBar.m_Model.m_nAnchorHour = c.anchorHour;
        page.m_TimeBar.m_Model.m_nAnchorMinute = c.anchorMinute;
        page.m_TimeBar.m_Model.m_nAnchorSecond = c.anchorSecond;
        DorvanClearPostedRequests(StandIn(*m_context));
        page.SendMessage(WM_USER + 546, 0, 0);
        const std::vector<tagLogicMsg> searches = Posted(DORVAN_RECORD_SEARCH);
        ASSERT_EQ(searches.size(), 1u) << c.hour;
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kBegin), static_cast<int32_t>(kQueryDay + c.begin)) << c.hour;
        EXPECT_EQ(searches[0].GetInt(RecordSearchField::kEnd), static_cast<int32_t>(kQueryDay + c.end)) << c.hour;
        Deliver();
    }
}

// Runs as one sequence, each step relying on the states left by the one before. A selection is
// judged as a whole: one downloading entry in it blocks Start for the others, while End needs just
// one active entry and sends a request for the running one only.
TEST_F(DownloadPageEventsTest, TheButtonsActOnlyByTheSelectionsStates)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    DownloadJobSlot& slot = page.m_Queue.Slot();
    const int first = static_cast<int>(page.m_RecordList.GetItemData(0));
    const int second = static_cast<int>(page.m_RecordList.GetItemData(1));

    // End with nothing waiting or downloading selected: nothing.
    page.m_RecordList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    DorvanClearPostedRequests(StandIn(*m_context));
    Command(1196);
    EXPECT_EQ(slot.GetEntryState(first), DOWNLOAD_IDLE);
    // Start with the first selected: it downloads.
    Command(1050);
    EXPECT_EQ(slot.GetEntryState(first), DOWNLOAD_RUNNING);
    // Start with a downloading entry among the selection: nothing, the second stays idle.
    page.m_RecordList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Command(1050);
    EXPECT_EQ(slot.GetEntryState(second), DOWNLOAD_IDLE);
    // End with it selected: both stop (the idle one stays idle).
    Command(1196);
    EXPECT_EQ(slot.GetEntryState(first), DOWNLOAD_IDLE);
    EXPECT_EQ(Posted(DORVAN_STOP_DOWNLOAD).size(), 1u);
}

TEST_F(DownloadPageEventsTest, TheBarMovesToABatchsFirstRecordEvenWhileHeld)
{
    page.MoveWindow(0, 0, 1024, 720);
    ASSERT_EQ(page.m_TimeBar.m_Model.m_nHourWidth, 701);
    // Moves the bar away first, so that hour 1 afterwards can only come from the batch.
    page.m_TimeBar.SetHour(20, 0);
    page.m_TimeBar.m_Model.m_uHoldUntil = 0xFFFFFFF0u;   // the operator's hand is on the bar
    Batch(2);
    EXPECT_EQ(page.m_TimeBar.m_Model.m_nHour, 1) << "the download page moves the handles unconditionally";
}

TEST_F(DownloadPageEventsTest, ADoubleClickMarksOnlyWhenOneRowIsSelected)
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
    struct Case
    {
        bool both;
        int state;
    } cases[] = {{true, DOWNLOAD_IDLE}, {false, DOWNLOAD_RUNNING}};
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i)
            page.m_RecordList.SetItemState(i, (i == 0 || c.both) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        // Builds the list's double-click notification by hand for row 0, so the selection set
        // above is not changed by real mouse input.
        NMITEMACTIVATE note{};
        note.hdr.hwndFrom = page.m_RecordList.GetSafeHwnd();
        note.hdr.idFrom = 1015;
        note.hdr.code = NM_DBLCLK;
        note.iItem = 0;
        note.ptAction = row.CenterPoint();
        page.SendMessage(WM_NOTIFY, 1015, reinterpret_cast<LPARAM>(&note));
        EXPECT_EQ(slot.GetEntryState(first), c.state) << (c.both ? "two rows selected" : "one row selected");
    }
    DownloadQueueEntry after;
    ASSERT_EQ(slot.GetEntryByKey(first, &after), 1);
    // The pickers stand at 01:10 to 01:20 within a record of 01:00 to 01:30. The start command
    // would cut the entry to them; a double click takes the whole record.
    EXPECT_EQ(after.info.beginTime, before.info.beginTime) << "a double click does not narrow to the pickers";
    EXPECT_EQ(after.info.endTime, before.info.endTime);
}

TEST_F(DownloadPageEventsTest, ASearchNeedsAChannelAndBothChoices)
{
    const HTREEITEM gate2 = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 2");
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
        page.m_Tree.SelectItem(c.selectChannel ? gate2 : HTREEITEM());
        page.m_SourceCombo.SetCurSel(c.sourceItem);
        page.m_TypeCombo.SetCurSel(c.typeItem);
        // Lines counts everything still on the bar, so the message of an earlier case has to go
        // before each one.
        page.m_Messages.Reset();
        DorvanClearPostedRequests(StandIn(*m_context));
        page.SendMessage(WM_USER + 527, 0, 0);
        EXPECT_TRUE(Posted(DORVAN_RECORD_SEARCH).empty()) << c.name;
        EXPECT_EQ(Lines(L"Please select which channel to download"), c.askForChannel) << c.name;
    }
}

TEST_F(DownloadPageEventsTest, EnterSearchesTheTreeUnlessTheTreeHasTheFocusAndEscapeIsSwallowed)
{
    // Focus can only be moved among visible windows of an active top-level window, so both are
    // shown and the host is brought to the front, unlike in the other tests.
    page.ShowWindow(SW_SHOW);
    host.ShowWindow(SW_SHOW);
    host.SetForegroundWindow();
    kavo::test::PumpEvents();
    const HTREEITEM gate1 = FindTreeItem(page.m_Tree, page.m_Tree.GetRootItem(), L"Gate 1");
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
        page.m_Tree.SelectItem(gate1);
        CWnd& focus = c.treeFocused ? static_cast<CWnd&>(page.m_Tree) : static_cast<CWnd&>(page.m_TreeSearchText);
        focus.SetFocus();
        kavo::test::PumpEvents();
        const CWnd* focused = CWnd::GetFocus();
        // The search field may hand the focus to a child window of its own, so a focused
        // descendant counts as well.
        ASSERT_TRUE(focused && (focused->GetSafeHwnd() == focus.GetSafeHwnd() ||
                                ::IsChild(focus.GetSafeHwnd(), focused->GetSafeHwnd())))
            << c.name << ": the focus did not move";
        // The key is passed straight to the pre-translate chain, from the focused control up to
        // the page. A true result means that the message goes no further, so Escape cannot close
        // the page and Enter cannot press a button.
        MSG msg{};
        msg.hwnd = focus.GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = c.key;
        EXPECT_TRUE(CWnd::WalkPreTranslateTree(page.GetSafeHwnd(), &msg)) << c.name << ": swallowed";
        const HTREEITEM now = page.m_Tree.GetSelectedItem();
        EXPECT_EQ(now ? std::wstring(page.m_Tree.GetItemText(now).GetString()) : std::wstring(), c.selected) << c.name;
    }
}

TEST_F(DownloadPageEventsTest, WaitingAndDownloadingEntriesAreListedFirst)
{
    Batch(2);   // 01:00 and 02:00
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + kDay - 1;
    page.ShowPickers();
    for (int i = 0; i < 2; ++i)
        page.m_RecordList.SetItemState(i, i == 1 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    ASSERT_EQ(page.m_RecordList.GetItemText(1, 3), CString(L"02:00:00"));
    Command(10012);
    // The idle 01:00 entry was queued before the downloading 02:00 one and 03:00 arrives last. The
    // refill puts the active entry first and keeps the idle ones in queue order, which gives
    // 02:00, 01:00, 03:00.
    Batch(1);   // 03:00, idle
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 3);
    const wchar_t* order[] = {L"02:00:00", L"01:00:00", L"03:00:00"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::wstring(page.m_RecordList.GetItemText(i, 3).GetString()), order[i]) << "row " << i;
    EXPECT_EQ(std::wstring(page.m_RecordList.GetItemText(0, 0).GetString()), L"1") << "rows numbered from 1";
}

} // namespace
} // namespace playbacktest
