/*
 * Tests the tables that map codes and message numbers to text, and the functions that choose a
 * text and colour from a result notice. No window, context or language is involved, so the texts
 * are the untranslated ones. The bar cases are table-driven: each row builds an event and a
 * notice, and one test body compares the choice with the row.
 */
#include "core/language/ErrorTables.h"
#include "core/language/ResultText.h"
#include "platform/dorvan/LogicMsg.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

constexpr int32_t kBusy = 0x81000010;

tagLogicMsg Event(int code, int32_t result)
{
    tagLogicMsg event = MakeLogicMsg(code);
    // Both offsets carry the result, as the device service writes them.
    event.SetInt(LogicField::kResult, result);
    event.SetInt(LogicField::kArg1, result);
    return event;
}

TEST(ErrorTables, ServerCodesMatchAsThirtyTwoBitPatterns)
{
    EXPECT_STREQ(FindErrorText(ServerErrorTable, 427), L"The user has logined");
    EXPECT_STREQ(FindErrorText(ServerErrorTable, static_cast<int32_t>(0x81000003)), L"Request timeout");
    // The same row as 0x81000003 above: read as a signed 32-bit number, that pattern is
    // -2130706429. Codes with the top bit set arrive negative, so the lookup must compare bits,
    // not signed against unsigned values.
    EXPECT_STREQ(FindErrorText(ServerErrorTable, -2130706429), L"Request timeout");
    // An empty text means that the row exists; a code without a row gives null. Callers have to
    // keep the two apart.
    EXPECT_STREQ(FindErrorText(ServerErrorTable, static_cast<int32_t>(0x8100000C)), L"");
    EXPECT_STREQ(FindErrorText(ServerErrorTable, 1113), L"SS record query timeout");
    EXPECT_EQ(FindErrorText(ServerErrorTable, 999), nullptr);
    EXPECT_EQ(FindErrorText(ServerErrorTable, 0), nullptr);

    std::set<uint32_t> codes;
    for (const tagErrorText& row : ServerErrorTable)
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
}

TEST(ErrorTables, ClientMessagesAreNumberedFromOne)
{
    EXPECT_STREQ(GetClientMessage(1), L"Unkonw error");
    EXPECT_STREQ(GetClientMessage(23), L"Please select device");
    EXPECT_STREQ(GetClientMessage(33), L"Failed to find the time of slice!");
    EXPECT_EQ(GetClientMessage(0), nullptr);
    EXPECT_EQ(GetClientMessage(34), nullptr);
    EXPECT_EQ(GetClientMessage(-1), nullptr);
}

struct BarCase
{
    const char* name;
    int requester;
    int status;
    int value;        // message number, status 0 or 2
    int eventCode;    // status 3
    int32_t result;   // status 3
    // Null and an empty string differ: null expects no choice at all, while an empty string
    // expects a choice whose text is empty.
    const wchar_t* text; // nullptr: nothing shown
    COLORREF colour;
};

// Names the case in test names and failure messages.
void PrintTo(const BarCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResultBarText : public ::testing::TestWithParam<BarCase>
{
};

TEST_P(ResultBarText, ChoosesTextAndColour)
{
    const BarCase& c = GetParam();
    const tagLogicMsg event = Event(c.eventCode, c.result);
    // The event is attached only for status 3. For the other statuses the record pointer is null,
    // and the choice must rest on the message number.
    const tagResultNotice notice{c.requester, c.status, c.value, c.status == 3 ? &event : nullptr};
    const std::optional<tagBarText> chosen = ChooseBarText(notice);
    if (!c.text) {
        EXPECT_FALSE(chosen.has_value());
        return;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_STREQ(chosen->text, c.text);
    EXPECT_EQ(chosen->colour, c.colour);
}

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;

// In the server table 427 reads "The user has logined", yet the search rows expect a busy text, so
// that case is decided before the table. kBusy is special for playback only; a download takes its
// table text. For 7777, which has no row, the event decides: 501 gives the query failure, 502 the
// play failure, 509 the download failure and 510 the stop failure.
INSTANTIATE_TEST_SUITE_P(
    Notices, ResultBarText,
    ::testing::Values(
        BarCase{"PlaybackSearchBusy", 1, 3, 0, 501, 427, L"The Playback video is playing or used", kRed},
        BarCase{"DownloadSearchBusy", 2, 3, 0, 501, 427, L"The Playback video is used", kRed},
        BarCase{"SliceSearchBusy", 3, 3, 0, 501, 427, L"The Playback video is playing or used", kRed},
        BarCase{"PlaybackPlayBusyCode", 1, 3, 0, 502, kBusy, L"The Playback video is playing or used", kRed},
        BarCase{"DownloadBusyCodeIsServerText", 2, 3, 0, 501, kBusy, L"Palyback video has been used", kRed},
        BarCase{"PlaybackPlayUnknown", 1, 3, 0, 502, 7777, L"Playback video play error", kRed},
        BarCase{"PlaybackSearchServer", 1, 3, 0, 501, 546, L"Query timeout", kRed},
        BarCase{"PlaybackSearchUnknown", 1, 3, 0, 501, 7777, L"Fail to query video", kRed},
        BarCase{"DownloadStartUnknown", 2, 3, 0, 509, 7777, L"Download file error", kRed},
        BarCase{"DownloadStopUnknown", 2, 3, 0, 510, 7777, L"Stop file error", kRed},
        BarCase{"EmptyRowStillMatches", 1, 3, 0, 501, static_cast<int32_t>(0x8100000C), L"", kRed},
        BarCase{"SuccessShowsNothing", 1, 3, 0, 501, 0, nullptr, 0},
        BarCase{"PlaybackDownloadEventIgnored", 1, 3, 0, 509, 427, nullptr, 0},
        BarCase{"DownloadPlayEventIgnored", 2, 3, 0, 502, 427, nullptr, 0},
        BarCase{"Event503Ignored", 1, 3, 0, 503, 427, nullptr, 0},
        BarCase{"ClientMessageStatus2", 2, 2, 18, 0, 0, L"Download file error", kBlack},
        BarCase{"ClientMessageStatus0", 1, 0, 5, 0, 0, L"Please select video window", kBlack},
        BarCase{"ClientMessageOutOfTable", 1, 0, 34, 0, 0, nullptr, 0},
        BarCase{"ClientMessageZero", 3, 2, 0, 0, 0, nullptr, 0},
        BarCase{"OtherStatus", 1, 1, 5, 0, 0, nullptr, 0},
        BarCase{"LiveRequesterHasNoBar", 0, 2, 5, 0, 0, nullptr, 0},
        BarCase{"UnknownRequester", 4, 2, 5, 0, 0, nullptr, 0}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST(ResultBarText, EventStatusWithoutRecordShowsNothing)
{
    // Status 3 promises an event, but the pointer may be null. The choice must then be empty
    // instead of reading through it.
    const tagResultNotice notice{1, 3, 0, nullptr};
    EXPECT_FALSE(ChooseBarText(notice).has_value());
}

TEST(ResultLiveText, OnlyFailedLiveOpensHaveText)
{
    // Known codes take their own text and 7777 the general one. Null comes back for result 0 and
    // for an event other than opening a video, even when that event carries the failing code 431.
    EXPECT_STREQ(ChooseLiveText(Event(DORVAN_OPEN_VIDEO, 431)), L"Camera ID error");
    EXPECT_STREQ(ChooseLiveText(Event(DORVAN_OPEN_VIDEO, 535)), L"Another user is usering this camera");
    EXPECT_STREQ(ChooseLiveText(Event(DORVAN_OPEN_VIDEO, 7777)), L"No video sign");
    EXPECT_EQ(ChooseLiveText(Event(DORVAN_OPEN_VIDEO, 0)), nullptr);
    EXPECT_EQ(ChooseLiveText(Event(DORVAN_CLOSE_VIDEO, 431)), nullptr);
}

} // namespace
