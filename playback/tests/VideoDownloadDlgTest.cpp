#include "playback/VideoDownloadDlg.h"
#include "playback/tests/PlaybackQueryFixture.h"
#include "platform/testing/WinTest.h"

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

} // namespace
} // namespace playbacktest
