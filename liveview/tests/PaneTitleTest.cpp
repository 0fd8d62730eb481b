/*
 * Checks the texts made for a video pane and for the log of starting and stopping its stream.
 * Plain values go in and the result is compared whole: first the pane number and title, then the
 * translated log line, then the record that carries this line with the event's fields. No window
 * is needed.
 */
#include "core/roles/VideoCtrlKind.h"
#include "liveview/PaneTitle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PaneTitle, NumbersHaveAtLeastTwoDigits)
{
    struct Case { int index; const wchar_t* text; };
    // The index counts from zero and the text from one, padded to two digits: 8 gives 09, while 99
    // gives 100 uncut.
    const Case cases[] = {{0, L"01"}, {8, L"09"}, {9, L"10"}, {42, L"43"}, {99, L"100"}};
    for (const Case& c : cases)
        EXPECT_EQ(PaneNumberText(c.index), CString(c.text)) << c.index;
    EXPECT_EQ(PaneTitleText(8, L"Gate"), CString(L"09-Gate"));
}

TEST(PaneTitle, LogTextJoinsTheTranslatedParts)
{
    // A result of 0 reads as success and other values, here 7 and 1, as failure.
    EXPECT_EQ(BuildPlayLogText(1028, 0, L"NVR-1", L"Lobby", VIDEO_CTRL_PANEL, 0),
              CString(L"StartRealPlaySuccess Device:NVR-1 Channel:Lobby Main window1"));
    EXPECT_EQ(BuildPlayLogText(1029, 7, L"Nothing", L"Nothing", VIDEO_CTRL_MAP_FULL, 2),
              CString(L"StopRealPlayFail Device:Nothing Channel:Nothing Full map window3"));
    EXPECT_EQ(BuildPlayLogText(1028, 1, L"D", L"C", VIDEO_CTRL_ALARM, 3),
              CString(L"StartRealPlayFail Device:D Channel:C Relate window4"));
}

TEST(PaneTitle, LogRecordCarriesTheEventFieldsAtTheirOffsets)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    event.arg1 = 5;
    event.arg2 = 3;
    event.SetDeviceId("dev-7");
    const tagLogicMsg record = BuildPlayLogRecord(1028, event, VIDEO_CTRL_MAP, 11, L"text \u00e9");
    EXPECT_EQ(record.GetInt(0), 1028);
    EXPECT_EQ(record.GetInt(4), 0);
    EXPECT_EQ(record.GetInt(8), 1) << "a failed result is logged as 1";
    EXPECT_EQ(record.GetInt(12), 3);
    EXPECT_EQ(record.GetInt64(32), 11);
    EXPECT_EQ(record.GetInt64(40), VIDEO_CTRL_MAP);
    EXPECT_EQ(record.GetDeviceId(), "dev-7");
    EXPECT_EQ(record.GetLongText(), "text \xc3\xa9") << "the text travels as UTF-8";
}

TEST(PaneTitle, LongLogTextIsCutInsideTheRecord)
{
    // Names of 63 characters in a long translation can exceed the record's
    // text field: the text is cut at a character boundary, keeping its zero.
    CString text;
    for (int i = 0; i < 500; ++i)
        text += L"\u00e9";
    const tagLogicMsg record = BuildPlayLogRecord(1029, MakeLogicMsg(DORVAN_CLOSE_VIDEO), VIDEO_CTRL_PANEL, 0, text);
    const std::string stored = record.GetLongText();
    // 500 characters of two UTF-8 bytes make 1000 bytes. The 766 kept are 383 whole characters, so
    // no half character ends the text.
    EXPECT_EQ(stored.size(), 766u);
    EXPECT_EQ(stored.substr(0, 2), "\xc3\xa9");
    EXPECT_EQ(record.longText[sizeof(record.longText) - 1], '\0');
}

} // namespace
