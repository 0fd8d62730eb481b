// Blind probes of the alarm record search: the page's search over a day file
// (span ends, kind and state combos, the texts of each column, the status
// line), the worker's reading of one line (kind, confirmation, channel
// number, linked resources) and the kept-record lookups by scope.

#include "alarm/engine/AlarmSearchPageRules.h"
#include "alarm/engine/AlarmSearchWorker.h"
#include "alarm/engine/SearchAlarmDlg.h"
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "core/base/SafeFileName.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "platform/testing/Pump.h"
#include "platform/win/CodePage.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace kavo::test;

namespace {

// The narrow text of a language key. Day files hold the kind as displayed text, so test lines must
// be written in the language the search compares with.
std::string Ansi(const wchar_t* key)
{
    return kavo::ToNarrow(LangText(key).GetString());
}

// Builds one line of a day file. The separator is the two characters slash and t, not a tab.
// Counted from 0, the fields are device with id, channel with number, a filler, kind, appear time,
// disappear time and confirm time; five more separators follow, which makes twelve fields.
std::string Line(const std::string& kindText, const std::string& appear, const std::string& disappear = "",
                 const std::string& confirm = "", const std::string& channel = "Ch1(1)")
{
    return "Cam1(D001)/t" + channel + "/tx/t" + kindText + "/t" + appear + "/t" + disappear + "/t" + confirm +
           "/t/t/t/t/t\r\n";
}

const kavo::res::DialogEntry kProbeHost = {
    1, WS_POPUP, 0, 0, 0, 700, 500, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

// Fixture with the real search page on a plain host dialog, reading day files from a temporary
// folder. A test writes the file, selects the device in the tree, runs Search and then reads the
// list and the status line.
class ProbeAlarmSearchPage : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_host.CreateIndirect(&kProbeHost, nullptr));
        ASSERT_TRUE(m_page.Create(CSearchAlarmDlg::IDD, &m_host));
        // Must come before a search, since it directs the page to the files that WriteDay creates.
        m_page.SetRecordRoot(m_folder.Path().string());
        // The id matches the D001 in the lines made by Line, which ties the selected tree item to
        // its records.
        std::strcpy(m_device.deviceId, "D001");
        std::strcpy(m_device.deviceName, "Cam1");
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_host.DestroyWindow();
        m_context.reset();
    }

    void WriteDay(const std::string& text)
    {
        // The same safe name serves as the folder and, twice, as the start of the file name. The
        // date in the name has to be the day that Search sets, or the file is not the one looked
        // for.
        const CString none;
        const std::string safe = kavo::ToNarrow(SafeFileName(none).GetString(), CP_UTF8);
        const auto user = m_folder.Path() / safe;
        std::filesystem::create_directories(user);
        // Binary mode keeps the line ends as written; text mode on Windows would turn each \r\n
        // into \r\r\n.
        std::ofstream(user / (safe + "_" + safe + "_2020-01-01.txt"), std::ios::binary) << text;
    }

    void SelectDevice()
    {
        // The item's data leads to m_device, a member of the fixture, so it stays valid until
        // TearDown has destroyed the page.
        const HTREEITEM item = m_page.Tree().InsertItem(L"Cam1");
        m_page.Tree().SetItemData(item, DataOfNode(&m_device));
        m_page.Tree().SelectItem(item);
    }

    // Searches 2020-01-01 from 09:00:00 to 11:00:00 and waits for the list.
    void Search(int kindIndex, int stateIndex)
    {
        SYSTEMTIME day{};
        day.wYear = 2020;
        day.wMonth = 1;
        day.wDay = 1;
        SYSTEMTIME begin = day;
        begin.wHour = 9;
        SYSTEMTIME end = day;
        end.wHour = 11;
        // The first argument gives the date and the other two give the times of day.
        m_page.SetSpan(day, begin, end);
        m_page.SelectCombos(kindIndex, stateIndex);
        m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
        // The search runs outside this call and reports back through messages, so they are pumped
        // until it ends. The second pump handles what is still queued, before the list is read.
        ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running(); }));
        PumpEvents();
    }

    CString Finished(int count)
    {
        CString text;
        text.Format(LangText(L"Search is finished!Total num %d result"), count);
        return text;
    }

    // The columns are 0 number, 1 event text, 2 state, 3 link, 4 appear time, 5 disappear time and
    // 6 confirm time.
    CString Cell(int row, int column) { return m_page.ResultList().GetItemText(row, column); }

    // The responder is declared before the scope that refers to it, so it outlives that scope.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
    CTestFolder m_folder{"ProbeSearchAlarm"};
    CTestContext m_context;
    CDialog m_host{1, nullptr};
    CSearchAlarmDlg m_page;
    CFLDevice m_device;
};

// Both ends of the span belong to it: 09:00:00 and 11:00:00 are listed, while one second before
// and one second after are not. The file holds the records out of order, and the rows are numbered
// after sorting.
TEST_F(ProbeAlarmSearchPage, RecordsAtBothEndsOfTheSpanAreListedInTimeOrder)
{
    const std::string loss = Ansi(L"Video Lose");
    WriteDay(Line(loss, "2020-01-01 11:00:00") + Line(loss, "2020-01-01 08:59:59") +
             Line(loss, "2020-01-01 09:00:00") + Line(loss, "2020-01-01 11:00:01"));
    SelectDevice();
    Search(0, 0);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), CString(L"1"));
    EXPECT_EQ(Cell(1, 0), CString(L"2"));
    EXPECT_EQ(Cell(0, 4), CString(L"2020-01-01 09:00:00"));
    EXPECT_EQ(Cell(1, 4), CString(L"2020-01-01 11:00:00"));
    EXPECT_EQ(m_page.GetStatusText(), Finished(2));
    EXPECT_EQ(m_page.Skin().m_btnSearch.m_strCaption, LangText(L"Search"));
}

// Two language keys are involved. The file text is that of "Video Lose", by which the record is
// recognised, while the event text is built from "VideoLose". Merging the keys would break one of
// the two.
TEST_F(ProbeAlarmSearchPage, TheEventTextOfAVideoLossNamesItsOwnKindKey)
{
    WriteDay(Line(Ansi(L"Video Lose"), "2020-01-01 10:00:00"));
    SelectDevice();
    Search(1, 0);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), LangText(L"Alarm") + L"(" + LangText(L"VideoLose") + L")! " + LangText(L"Device") +
                              L": Cam1, " + LangText(L"Channel") + L": Ch1");
    // A record with neither a disappear nor a confirm time shows the unconfirmed state with the
    // Exit text in brackets, and its two time cells stay empty.
    EXPECT_EQ(Cell(0, 2), LangText(L"NoConfirm") + L"(" + LangText(L"Exit") + L")");
    EXPECT_EQ(Cell(0, 5), CString(L""));
    EXPECT_EQ(Cell(0, 6), CString(L""));
}

// Pins the meaning of the last two kind entries with one record of each kind. The second search
// finds one row and not two, so a new search replaces the old list.
TEST_F(ProbeAlarmSearchPage, KindIndexFiveFindsDisconnectionsAndSixHostAlarms)
{
    WriteDay(Line(Ansi(L"Video Lose"), "2020-01-01 10:00:00") + Line(Ansi(L"DisconAlarm"), "2020-01-01 10:10:00") +
             Line(Ansi(L"HostAlarm"), "2020-01-01 10:20:00"));
    SelectDevice();
    Search(5, 0);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 4), CString(L"2020-01-01 10:10:00"));
    // A disconnection names the device alone, although the line in the file has a channel field.
    // The host alarm below does name its channel.
    EXPECT_EQ(Cell(0, 1), LangText(L"Alarm") + L"(" + LangText(L"Discon") + L")! " + LangText(L"Device") + L": Cam1");

    Search(6, 0);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 4), CString(L"2020-01-01 10:20:00"));
    EXPECT_EQ(Cell(0, 1), LangText(L"Alarm") + L"(" + LangText(L"HostAlarm") + L")! " + LangText(L"Device") +
                              L": Cam1, " + LangText(L"Channel") + L": Ch1");
}

TEST_F(ProbeAlarmSearchPage, AConfirmedRecordIsListedOnlyUnderAlarmOkWithItsTimes)
{
    // The seventh field holds a confirm time, which makes the record a confirmed one: state index
    // 0 skips it and index 1 lists it.
    WriteDay(Line(Ansi(L"Motion Detect"), "2020-01-01 10:00:00", "2020-01-01 10:02:00", "2020-01-01 10:05:00"));
    SelectDevice();
    Search(0, 0);
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 0);
    EXPECT_EQ(m_page.GetStatusText(), Finished(0));

    // Kind index 3 is shown in the combo with the text of "Dynamic Detect", but in the file it is
    // recognised by the text of "Motion Detect".
    Search(3, 1);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), LangText(L"Alarm") + L"(" + LangText(L"Motion Detect") + L")! " + LangText(L"Device") +
                              L": Cam1, " + LangText(L"Channel") + L": Ch1");
    EXPECT_EQ(Cell(0, 2), LangText(L"AlarmConfirm"));
    EXPECT_EQ(Cell(0, 5), CString(L"2020-01-01 10:02:00"));
    EXPECT_EQ(Cell(0, 6), CString(L"2020-01-01 10:05:00"));
    const tagCellControls* cells = m_page.ResultList().FindCells(0);
    ASSERT_NE(cells, nullptr);
    // The link cell is a button with two texts: the caption carries the number of linked resources
    // as "0", and the label carries the word shown for Link.
    EXPECT_EQ(cells->type[3], kCellButton);
    EXPECT_STREQ(cells->caption[3], "0") << "a record without linked resources counts 0 on its Link button";
    EXPECT_EQ(std::string(cells->label[3]), kavo::ToNarrow(LangText(L"Link").GetString()));
}

// A kind text that matches no language key cannot pass a kind filter. With all kinds it is still
// listed, but its event text shrinks to the bare word for alarm, without device or channel.
TEST_F(ProbeAlarmSearchPage, AKindTextOfNoKeyIsFoundOnlyWithAllKinds)
{
    WriteDay(Line("Videoverlust", "2020-01-01 10:00:00"));
    SelectDevice();
    Search(1, 0);
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 0);
    Search(0, 0);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), LangText(L"Alarm"));
}

TEST_F(ProbeAlarmSearchPage, ThePageLaysOutItsControlsAndFillsItsCombos)
{
    // x, y, width, height in the page.
    const auto place = [this](int id) {
        CRect rect;
        m_page.GetDlgItem(id)->GetWindowRect(&rect);
        m_page.ScreenToClient(&rect);
        return std::vector<int>{rect.left, rect.top, rect.Width(), rect.Height()};
    };
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_TREE), (std::vector<int>{24, 50, 255, 657}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_LIST), (std::vector<int>{305, 77, 698, 638}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_DATE), (std::vector<int>{355, 18, 96, 21}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_BEGIN), (std::vector<int>{520, 18, 85, 21}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_END), (std::vector<int>{685, 18, 85, 21}));

    // Returns the texts of a combo in order and checks on the way that its first entry is
    // selected.
    const auto items = [this](int id) {
        auto* combo = static_cast<CComboBox*>(m_page.GetDlgItem(id));
        std::vector<CString> texts;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            texts.push_back(text);
        }
        EXPECT_EQ(combo->GetCurSel(), 0) << id;
        return texts;
    };
    // The order matters as much as the texts: the position in this list is the kind index that the
    // other tests pass to Search.
    EXPECT_EQ(items(CSearchAlarmDlg::IDC_SA_KIND),
              (std::vector<CString>{LangText(L"AllInfo"), LangText(L"Video Lose"), LangText(L"OutAlarm"),
                                    LangText(L"Dynamic Detect"), LangText(L"Video Cover"), LangText(L"Discon"),
                                    LangText(L"HostAlarm")}));
    EXPECT_EQ(items(CSearchAlarmDlg::IDC_SA_STATE),
              (std::vector<CString>{LangText(L"NoConfirm"), LangText(L"AlarmOK")}));

    CHeaderCtrl* header = m_page.ResultList().GetHeaderCtrl();
    ASSERT_EQ(header->GetItemCount(), 7);
    const wchar_t* titles[7] = {L"SerialNum", L"EventDescribe", L"State", L"Link", L"AppearTime", L"DisappearTime",
                                L"ConfirmTime"};
    for (int column = 0; column < 7; ++column) {
        wchar_t text[128] = {};
        LVCOLUMN info{};
        // A list control fills in the title only when the mask asks for text and a buffer with its
        // size is supplied.
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 128;
        ASSERT_TRUE(m_page.ResultList().GetColumn(column, &info));
        EXPECT_EQ(CString(text), LangText(titles[column])) << column;
    }

    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    static_cast<CDateTimeCtrl*>(m_page.GetDlgItem(CSearchAlarmDlg::IDC_SA_BEGIN))->GetTime(&begin);
    static_cast<CDateTimeCtrl*>(m_page.GetDlgItem(CSearchAlarmDlg::IDC_SA_END))->GetTime(&end);
    // Only the time of day is compared, since the pickers also return a date. The default span
    // covers the whole day, from 00:00:00 to 23:59:59.
    EXPECT_EQ(std::vector<int>({begin.wHour, begin.wMinute, begin.wSecond}), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(std::vector<int>({end.wHour, end.wMinute, end.wSecond}), std::vector<int>({23, 59, 59}));
}

TEST_F(ProbeAlarmSearchPage, NoTreeItemAsksForOneAndEqualTimesAreRefused)
{
    // No tree item has been selected yet, so the page answers with a request in the status line
    // and starts no search; the wait inside the helper ends at once.
    Search(0, 0);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Please select tree item first!"));
    SelectDevice();
    SYSTEMTIME day{};
    day.wYear = 2020;
    day.wMonth = 1;
    day.wDay = 1;
    SYSTEMTIME at = day;
    at.wHour = 10;
    // Begin and end are both 10:00:00. Equal times are refused just like reversed ones, with the
    // same text, so the begin has to be strictly earlier.
    m_page.SetSpan(day, at, at);
    m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Begin Date greater than End Date!"));
    EXPECT_FALSE(m_page.SearchRun().Running());
    EXPECT_EQ(m_page.Skin().m_btnSearch.m_strCaption, LangText(L"Search"));
}

TEST_F(ProbeAlarmSearchPage, WhileASearchRunsStopWaitsAndTheCloseQuestionAnsweredNoKeepsIt)
{
    // The search's thread is held: it starts but does not run until released.
    std::function<void()> held;
    std::thread thread;
    // Replaces the start of the thread: the body is stored, and true reports that the start
    // succeeded. The page then counts as searching until the test runs the body itself.
    m_page.SearchRun().SetStartFn([&](std::function<void()> body) {
        held = std::move(body);
        return true;
    });
    WriteDay(Line(Ansi(L"Video Lose"), "2020-01-01 10:00:00"));
    SelectDevice();
    SYSTEMTIME day{};
    day.wYear = 2020;
    day.wMonth = 1;
    day.wDay = 1;
    SYSTEMTIME begin = day;
    begin.wHour = 9;
    SYSTEMTIME end = day;
    end.wHour = 11;
    m_page.SetSpan(day, begin, end);
    m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
    // Stops here if the search never started, because the body is called further down.
    ASSERT_TRUE(held);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Search is doing..."));
    EXPECT_EQ(m_page.Skin().m_btnSearch.m_strCaption, LangText(L"Stop"));

    // The answer is queued first, because the responder needs it at the moment the box would open.
    m_ui.QueueMessageBoxAnswer(IDNO);
    // True tells the caller to stay open: a search is running and the user answered No.
    EXPECT_TRUE(m_page.CheckCloseWhileSearching());
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Are you sure to exit while Recode is searching?"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    // The low four bits of the type hold the button set and the next four the icon, so each part
    // is masked out and compared alone.
    EXPECT_EQ(boxes[0].type & 0x0Fu, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONQUESTION));

    // The same button now means stop. It only asks for the stop: the status text changes, but the
    // caption stays at Stop until the search has really ended.
    m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Searching is doing!"));
    EXPECT_EQ(m_page.Skin().m_btnSearch.m_strCaption, LangText(L"Stop"));

    // Runs the held body on a real thread and waits for it. The end of the search reaches the page
    // through messages, so they have to be pumped before the page counts as idle.
    thread = std::thread(held);
    thread.join();
    ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running(); }));
    PumpEvents();
    // Stopped before its first file, it found nothing, but a stop by the
    // button still fills the list.
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 0);
    EXPECT_EQ(m_page.GetStatusText(), Finished(0));
    EXPECT_EQ(m_page.Skin().m_btnSearch.m_strCaption, LangText(L"Search"));
    // With no search running there is nothing to ask about, and closing may go on.
    EXPECT_FALSE(m_page.CheckCloseWhileSearching());
}

// ---- the worker on one line ----

tagAlarmSearchConditions DeviceConditions(int scope, int sourceNo, int kind, int status)
{
    // Conditions for source D001, the id in the test lines, with the span from 09:00:00 to
    // 11:00:00. For kind, 0 takes all kinds; for status, 0 asks for unconfirmed and 1 for
    // confirmed records.
    tagAlarmSearchConditions conditions;
    conditions.scope = scope;
    conditions.sourceId = "D001";
    conditions.sourceNo = sourceNo;
    conditions.kindFilter = kind;
    conditions.statusFilter = status;
    conditions.begin = LocalTime(2020, 1, 1, 9, 0, 0);
    conditions.end = LocalTime(2020, 1, 1, 11, 0, 0);
    return conditions;
}

std::vector<std::pair<std::string, int>> EnglishKinds()
{
    // Pairs of displayed kind text and kind number, looked up through the same LangText that Ansi
    // uses, so the texts in the test lines can match.
    return CAlarmSearchWorker::KindTexts({[](const wchar_t* key) { return std::wstring(LangText(key).GetString()); }});
}

std::string Bare(const std::string& line)
{
    // Drops the closing \r\n, since the worker is given a line without its line end. The argument
    // has to end with those two characters.
    return line.substr(0, line.size() - 2);
}

TEST(ProbeAlarmSearchWorker, TheDocumentedLineGivesOneUnconfirmedVideoLoss)
{
    const std::string line = Bare(Line(Ansi(L"Video Lose"), "2020-01-01 10:00:00"));
    AlarmSearchResults results;
    // ParseRecordLine returns 0 for a line it takes and -1 for one the conditions reject, and adds
    // a record in the first case alone.
    EXPECT_EQ(CAlarmSearchWorker(DeviceConditions(1, 0, 1, 0), EnglishKinds()).ParseRecordLine(line, results), 0);
    ASSERT_EQ(results.size(), 1u);
    const AlarmRecordEntry& record = results.begin()->second;
    EXPECT_EQ(record.alarmType, 1);
    EXPECT_EQ(record.start, LocalTime(2020, 1, 1, 10, 0, 0));
    // Mind the sense of this field: 1 stands for a complete line whose confirm time is empty, so
    // not yet confirmed. An empty disappear time gives an end of 0.
    EXPECT_EQ(record.confirm, 1);
    EXPECT_EQ(record.end, 0);
    EXPECT_EQ(std::string(record.deviceName), "Cam1");
    EXPECT_EQ(std::string(record.channelName), "Ch1");
    EXPECT_EQ(record.channel, 1);
    // The key begins with the start time, followed by the device id and three numbers.
    EXPECT_EQ(results.begin()->first, L"2020-01-01 10:00:00_D001_1_1_0");

    AlarmSearchResults confirmedOnly;
    // The same line with the status filter at 1 is turned down, as it has no confirm time.
    EXPECT_EQ(CAlarmSearchWorker(DeviceConditions(1, 0, 1, 1), EnglishKinds()).ParseRecordLine(line, confirmedOnly),
              -1);
    EXPECT_TRUE(confirmedOnly.empty());
}

TEST(ProbeAlarmSearchWorker, TheChannelNumberIsTestedOnlyForChannelZoneAndInputScopes)
{
    // The number compared is the one in brackets. Channel 12 against source number 2 also shows
    // that the whole number counts and not its last digit.
    const std::string line = Bare(Line(Ansi(L"Video Lose"), "2020-01-01 10:00:00", "", "", "Ch12(12)"));
    for (const int scope : {3, 5, 6}) {
        AlarmSearchResults results;
        EXPECT_EQ(CAlarmSearchWorker(DeviceConditions(scope, 2, 0, 0), EnglishKinds()).ParseRecordLine(line, results),
                  -1)
            << scope;
        EXPECT_TRUE(results.empty()) << scope;
        AlarmSearchResults twelve;
        CAlarmSearchWorker(DeviceConditions(scope, 12, 0, 0), EnglishKinds()).ParseRecordLine(line, twelve);
        ASSERT_EQ(twelve.size(), 1u) << scope;
        EXPECT_EQ(twelve.begin()->second.channel, 12);
    }
    AlarmSearchResults device;
    // The source number 2 does not match channel 12 either, but scope 1 does not look at it.
    CAlarmSearchWorker(DeviceConditions(1, 2, 0, 0), EnglishKinds()).ParseRecordLine(line, device);
    EXPECT_EQ(device.size(), 1u) << "a device search takes every channel";
}

TEST(ProbeAlarmSearchWorker, ALinkedResourceTakesTheSlotOfItsField)
{
    // Linked resources start at field 7, counted from 0, and field 7 is slot 1. Here it has no
    // ampersand and gives no link, field 8 is empty, and field 9 is complete, so the one link
    // found has window 3. Skipped fields keep their slot.
    const std::string line = "Cam1(D001)/tCh1(1)/tx/t" + Ansi(L"Video Lose") +
                             "/t2020-01-01 10:00:00/t/t/tNoAmpersand(D9)/t/tA(x)&B(3)&c&d&/t/t";
    AlarmSearchResults results;
    CAlarmSearchWorker(DeviceConditions(1, 0, 0, 0), EnglishKinds()).ParseRecordLine(line, results);
    ASSERT_EQ(results.size(), 1u);
    const auto& links = results.begin()->second.links;
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].window, 3);
    EXPECT_EQ(std::string(links[0].deviceTitle), "A");
    EXPECT_EQ(std::string(links[0].deviceId), "x");
    EXPECT_EQ(std::string(links[0].channelName), "B");
    EXPECT_EQ(links[0].channel, 3);
}

TEST(ProbeAlarmSearchWorker, AShortLineKeepsConfirmTimeZero)
{
    // Six fields, the last one empty, so there is no confirm field to test. The record passes even
    // a search for confirmed ones, and its confirm value stays 0, not the 1 of a complete
    // unconfirmed line.
    const std::string line = "Cam1(D001)/tCh1(1)/tx/t" + Ansi(L"Video Lose") + "/t2020-01-01 10:00:00/t";
    AlarmSearchResults results;
    CAlarmSearchWorker(DeviceConditions(1, 0, 0, 1), EnglishKinds()).ParseRecordLine(line, results);
    ASSERT_EQ(results.size(), 1u) << "fewer than seven fields never meet the confirmation test";
    EXPECT_EQ(results.begin()->second.confirm, 0);
}

// ---- kept-record lookups ----

std::vector<tagKeptLookup> Lookups(int scope, int sourceNo, int kind, std::set<std::string> devices = {},
                                   std::set<std::string> hosts = {})
{
    tagAlarmSearchConditions conditions;
    conditions.scope = scope;
    // Scopes 4 and 5, a host and its zone, start from host H1; the others use device D1.
    conditions.sourceId = scope == 4 || scope == 5 ? "H1" : "D1";
    conditions.sourceNo = sourceNo;
    conditions.kindFilter = kind;
    conditions.deptDevices = std::move(devices);
    conditions.deptHosts = std::move(hosts);
    // A small stock of sources: device D1 has two channels and one input, host H1 has two zones.
    // Another id gets default counts, which stands for a source that no longer exists.
    return BuildKeptLookups(conditions, [](const std::string& id, bool host) {
        tagSearchSourceCounts counts;
        if (!host && id == "D1")
            counts = {true, 2, 1, 0};
        if (host && id == "H1")
            counts = {true, 0, 0, 2};
        return counts;
    });
}

// Each lookup is an id, a number and a kind. Kinds 0, 1, 3 and 4 are asked for both channels, kind
// 2 for the single input, and kind 7 once for the whole device with number -1. Kind 8 is left out.
TEST(ProbeAlarmSearchLookups, ADeviceWithAllKindsGoesKindByKindAndNeverAsksHostAlarms)
{
    const std::vector<tagKeptLookup> expected = {
        {"D1", 0, 0}, {"D1", 1, 0}, {"D1", 0, 1}, {"D1", 1, 1}, {"D1", 0, 2}, {"D1", 0, 3},
        {"D1", 1, 3}, {"D1", 0, 4}, {"D1", 1, 4}, {"D1", -1, 7}};
    EXPECT_EQ(Lookups(1, 0, 0), expected);
}

// The device gets the ten lookups of a device search plus kind 8 for its two channels, and the
// host adds kind 7 once and kind 8 for its two zones, fifteen in total. GONE has no counts and
// adds nothing.
TEST(ProbeAlarmSearchLookups, ADepartmentAsksItsDevicesWithHostAlarmsThenItsHosts)
{
    const std::vector<tagKeptLookup> expected = {
        {"D1", 0, 0}, {"D1", 1, 0}, {"D1", 0, 1}, {"D1", 1, 1}, {"D1", 0, 2}, {"D1", 0, 3}, {"D1", 1, 3},
        {"D1", 0, 4}, {"D1", 1, 4}, {"D1", -1, 7}, {"D1", 0, 8}, {"D1", 1, 8}, {"H1", -1, 7}, {"H1", 0, 8},
        {"H1", 1, 8}};
    EXPECT_EQ(Lookups(0, 0, 0, {"D1", "GONE"}, {"H1"}), expected);
}

TEST(ProbeAlarmSearchLookups, IpcZoneAndInputScopes)
{
    // An IPC is asked on number 0 alone, although D1 has two channels, and unlike a device search
    // it includes kind 8.
    const std::vector<tagKeptLookup> ipc = {{"D1", 0, 0}, {"D1", 0, 1}, {"D1", 0, 2}, {"D1", 0, 3},
                                            {"D1", 0, 4}, {"D1", -1, 7}, {"D1", 0, 8}};
    EXPECT_EQ(Lookups(2, 0, 0), ipc);
    // With a filter the list shrinks to one lookup, and kind 7 keeps its number -1.
    EXPECT_EQ(Lookups(2, 0, 7), (std::vector<tagKeptLookup>{{"D1", -1, 7}}));
    EXPECT_EQ(Lookups(2, 0, 3), (std::vector<tagKeptLookup>{{"D1", 0, 3}}));
    EXPECT_EQ(Lookups(5, 1, 3), (std::vector<tagKeptLookup>{{"H1", 1, 8}})) << "a zone asks kind 8 whatever the filter";
    EXPECT_EQ(Lookups(6, 0, 1), (std::vector<tagKeptLookup>{{"D1", 0, 2}})) << "an input asks kind 2 whatever the filter";
    EXPECT_EQ(Lookups(4, 0, 3), (std::vector<tagKeptLookup>{})) << "a host with another kind asks nothing";
    EXPECT_EQ(Lookups(1, 0, 2), (std::vector<tagKeptLookup>{{"D1", 0, 2}}));
    // A channel is asked under its own number for kinds 0 to 4 and 8. Kind 7 belongs to the device
    // as a whole and is left out.
    EXPECT_EQ(Lookups(3, 1, 0), (std::vector<tagKeptLookup>{{"D1", 1, 0}, {"D1", 1, 1}, {"D1", 1, 2}, {"D1", 1, 3},
                                                            {"D1", 1, 4}, {"D1", 1, 8}}));
}

} // namespace
