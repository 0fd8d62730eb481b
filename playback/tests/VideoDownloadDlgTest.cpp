#include "playback/VideoDownloadDlg.h"
#include "playback/tests/PlaybackQueryFixture.h"
#include "core/base/TextDraw.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"

#include <algorithm>
#include <functional>

// The download page over the small world: search answers in batches, marking
// with the pickers and the closing question.

namespace playbacktest {
namespace {

class VideoDownloadDlgTest : public PlaybackQueryFixture
{
protected:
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
        page.m_nSearchSeq = 77;
    }
    void TearDown() override
    {
        page.m_nCloseAnswer = IDYES;
        page.QueryClose();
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
    EXPECT_EQ(page.m_nIdle, 1);
}

TEST_F(VideoDownloadDlgTest, TheListDrawsADownloadsProgressInItsDegreeColumn)
{
    Batch(1);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 1);
    for (int column = 0; column < 9; ++column)
        page.m_RecordList.SetColumnWidth(column, 10);
    page.m_RecordList.AddProgress(0, 100);
    page.m_RecordList.SetProgressPos(0, 50);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(page.m_RecordList.GetSafeHwnd());
    CRect client;
    page.m_RecordList.GetClientRect(&client);
    int bar = 0;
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

TEST_F(VideoDownloadDlgTest, AnEmptySearchSaysSoUnlessWaitingEntriesRemain)
{
    Batch(0);
    EXPECT_EQ(Lines(L"Not find playback video"), 1);
    Batch(2);
    Batch(0);
    const int key = page.m_Queue.Slot().entries[0].key;
    const CString target = L"/nowhere/default.dad";
    page.m_Queue.Slot().SetEntryState(key, DOWNLOAD_WAITING, &target);
    page.m_Queue.Slot().RemoveIdleEntries();
    page.m_RecordList.DeleteAllItems();
    Batch(0);
    EXPECT_EQ(Lines(L"Finish querying playback video"), 2);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 1);
    EXPECT_EQ(static_cast<int>(page.m_RecordList.GetItemData(0)), key);
}

TEST_F(VideoDownloadDlgTest, MarkingNarrowsTheSelectedEntriesToThePickers)
{
    Batch(2);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 2);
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
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dl" / "admin"));
}

// The stretch to download is typed into the two time pickers, digit by
// digit, and counts on the day the month grid shows.
TEST_F(VideoDownloadDlgTest, TypedPickerTimesAreThePagesStretch)
{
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
        page.SelectEntriesInRange(kQueryDay + 2 * kHour + 1000, kQueryDay + 5 * kHour + 100);
    };
    const std::vector<int> touched = {2, 3, 4, 5};
    selectRange();
    EXPECT_EQ(selectedHours(), touched);

    const CString target = L"/dl/admin/default.dad";
    page.m_Queue.Slot().SetEntryState(page.m_Queue.Slot().entries[5].key, DOWNLOAD_WAITING, &target);
    page.RefillList();
    ASSERT_EQ(page.m_RecordList.GetItemData(0), static_cast<DWORD_PTR>(page.m_Queue.Slot().entries[5].key));
    selectRange();
    EXPECT_EQ(selectedHours(), touched);

    // The same recordings searched again: the waiting one keeps its key,
    // the others come back under new keys.
    page.m_RecordList.DeleteAllRows();
    page.m_Queue.Slot().RemoveIdleEntries();
    m_nextHour = 1;
    Batch(4);
    Batch(3);
    Batch(0);
    ASSERT_EQ(page.m_RecordList.GetItemCount(), 7);
    selectRange();
    EXPECT_EQ(selectedHours(), touched);
}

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
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&surface, 204, 60));
    surface.SelectObject(&bitmap);
    surface.FillSolidRect(0, 0, 204, 60, kBox);
    surface.SelectObject(&m_context->m_font10x8);
    DrawTextInRect(&surface, text, CRect(0, 0, 204, 60), RGB(3, 192, 226), kBox, TRUE);
    const int whole = InkRows([&](int x, int y) { return surface.GetPixel(x, y); }, CRect(0, 0, 204, 60), kBox);
    ASSERT_GT(whole, 0);

    page.MoveWindow(0, 0, 1024, 720);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(page.GetSafeHwnd());
    ASSERT_GE(image.width, 995);
    ASSERT_GE(image.height, 610);
    EXPECT_EQ(InkRows([&](int x, int y) { return image.Pixel(x, y); }, CRect(791, 590, 995, 610), kBox), whole)
        << "no glyph cut off at the bottom";
}

} // namespace
} // namespace playbacktest
