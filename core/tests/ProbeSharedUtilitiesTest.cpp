// Blind probes: text drawing helpers, range sorts, string comparison, control
// registration, sequence numbers, days since 2000 and the splash steps.

#include "core/base/SharedUtils.h"
#include "core/base/Sorts.h"
#include "core/base/TextDraw.h"
#include "core/context/ActiveXRegistration.h"
#include "core/context/SplashSteps.h"
#include "core/tests/LangTestFolder.h"
#include "platform/ostel/Ostel.h"
#include "platform/ostel/OstelTest.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// ---- Sorts and comparison ----

TEST(ProbeSharedUtilities, IntSortsOrderTheInclusiveRange)
{
    // Both bounds are indexes and the last one is included, so three elements are sorted with 0
    // and 2, not 0 and 3.
    int values[] = {3, 1, 2};
    SortInts(values, 0, 2);
    EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{1, 2, 3}));

    int untouched[] = {5, 4, 3};
    // Equal bounds describe a single element, which is already in order.
    SortInts(untouched, 1, 1);
    EXPECT_EQ(std::vector<int>(untouched, untouched + 3), (std::vector<int>{5, 4, 3}));

    // Only first..last moves; the ends outside stay.
    int partial[] = {9, 3, 2, 1, 0};
    SortInts(partial, 1, 3);
    EXPECT_EQ(std::vector<int>(partial, partial + 5), (std::vector<int>{9, 1, 2, 3, 0}));
}

// Each function moves a second array along with the one that decides the order, so element pairs
// stay together. The argument order differs: SortIntsWithIndex takes the keys first, while
// SortIntsWithStrings takes the moving strings first and the deciding numbers second.
TEST(ProbeSharedUtilities, ParallelArraysFollowTheirKeys)
{
    int keys[] = {2, 2, 1};
    int parallel[] = {20, 21, 10};
    SortIntsWithIndex(keys, 0, parallel, 2);
    EXPECT_EQ(std::vector<int>(keys, keys + 3), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(parallel[0], 10);
    // Equal keys in no particular order, but each with its own element.
    EXPECT_TRUE((parallel[1] == 20 && parallel[2] == 21) || (parallel[1] == 21 && parallel[2] == 20));

    // The numbers decide, not the words: alphabetical order would put "three" before "two", but
    // the expected order is one, two, three.
    String256 strings[3] = {};
    std::strcpy(strings[0], "three");
    std::strcpy(strings[1], "one");
    std::strcpy(strings[2], "two");
    int numbers[] = {3, 1, 2};
    SortIntsWithStrings(strings, numbers, 0, 2);
    EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_STREQ(strings[0], "one");
    EXPECT_STREQ(strings[1], "two");
    EXPECT_STREQ(strings[2], "three");

    String256 names[3] = {};
    std::strcpy(names[0], "abd");
    std::strcpy(names[1], "ab");
    std::strcpy(names[2], "abc");
    // The ids rank the same way as the names, so both arrays must come out ascending. A string
    // that is the start of another one sorts before it, "ab" ahead of "abc".
    int ids[] = {4, 2, 3};
    SortStrings256(ids, names, 0, 2);
    EXPECT_STREQ(names[0], "ab");
    EXPECT_STREQ(names[1], "abc");
    EXPECT_STREQ(names[2], "abd");
    EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{2, 3, 4}));
}

// The ranges are not empty, so each function has to check its pointers before the first access.
// Reaching the end without a crash is the whole check.
TEST(ProbeSharedUtilities, MissingArraysDoNothing)
{
    SortInts(nullptr, 0, 3);
    SortIntsWithIndex(nullptr, 0, nullptr, 3);
    SortStrings256(nullptr, nullptr, 0, 3);
    SortIntsWithStrings(nullptr, nullptr, 0, 3);
    SUCCEED();
}

// The result is a code and not a sign as with strcmp: 0 for equal, 1 when the first is greater, 2
// when the second is greater, -1 when either is null. A caller testing for "less than zero" would
// catch missing strings, not smaller ones.
TEST(ProbeSharedUtilities, CompareStrings256Results)
{
    EXPECT_EQ(CompareStrings256("abc", "abd"), 2);
    EXPECT_EQ(CompareStrings256("abd", "abc"), 1);
    EXPECT_EQ(CompareStrings256("ab", "abc"), 2);
    EXPECT_EQ(CompareStrings256("abc", "ab"), 1);
    EXPECT_EQ(CompareStrings256("", ""), 0);
    EXPECT_EQ(CompareStrings256("same", "same"), 0);
    EXPECT_EQ(CompareStrings256(nullptr, "a"), -1);
    EXPECT_EQ(CompareStrings256("a", nullptr), -1);
    // Bytes compare unsigned: 0x80 sorts after 'a'.
    EXPECT_EQ(CompareStrings256("\x80", "a"), 1);
    EXPECT_EQ(CompareStrings256("a", "\xE4"), 2);
}

// ---- Sequence numbers ----

TEST(ProbeSharedUtilities, SequenceRunsToSixtyFiveThousandFiveHundredThirtyFourThenRestartsAtTen)
{
    // The counter is shared by the process and may already have been advanced by other tests, so
    // the check starts from whatever value comes next.
    int previous = NextSequenceId();
    EXPECT_GE(previous, 10);
    bool wrapped = false;
    // One full cycle from 10 to 65534 has 65525 values, so 70000 draws are enough to meet the
    // restart from any starting point.
    for (int i = 0; i < 70000 && !wrapped; ++i) {
        const int next = NextSequenceId();
        ASSERT_GE(next, 10);
        if (previous == 65534) {
            EXPECT_EQ(next, 10);
            wrapped = true;
        } else {
            ASSERT_EQ(next, previous + 1) << "after " << previous;
        }
        previous = next;
    }
    EXPECT_TRUE(wrapped);
    // The loop ended on the draw that returned 10, so counting must simply go on with 11.
    EXPECT_EQ(NextSequenceId(), 11);
}

// ---- Days since 2000 ----

TEST(ProbeSharedUtilities, DaysSince2000CountsFromLocalMidnight)
{
    ScopedTimeZone zone("Asia/Shanghai"); // UTC+8, no daylight saving
    // 946684800 is midnight UTC on 1 January 2000. Local midnight at UTC+8 comes 28800 seconds
    // earlier, at 946656000. The result depends on the time zone in force, so the zone has to be
    // set first.
    const __time64_t localMidnightJan1 = 946684800 - 8 * 3600;
    EXPECT_EQ(DaysSince2000(localMidnightJan1 + 86400), 1);
    // Exactly midnight already counts as "not after the start" and gives -1, the same as any
    // earlier moment tested. Day 0 therefore runs from one second past midnight to second 86399.
    EXPECT_EQ(DaysSince2000(localMidnightJan1), -1);
    EXPECT_EQ(DaysSince2000(localMidnightJan1 - 1), -1);
    EXPECT_EQ(DaysSince2000(localMidnightJan1 + 86399), 0);
    EXPECT_EQ(DaysSince2000(localMidnightJan1 + 1), 0);
    // The five extra seconds are cut off, as the result counts whole days.
    EXPECT_EQ(DaysSince2000(localMidnightJan1 + 10 * 86400 + 5), 10);
}

// ---- Control registration ----

class ProbeActiveX : public ::testing::Test
{
protected:
    // Only the message box caption has a translation here, so a caption of "Hinweis" shows that it
    // went through the language table, while the message texts stay as written in the code.
    void SetUp() override
    {
        m_lang.WriteLanguage("English", "[String]\nSystem Prompt=Hinweis\n");
        m_lang.Select(2);
    }
    CLangTestFolder m_lang;
    kavo::CRecordingResponder m_responder;
    // Holds on to m_responder, so it must be declared after it: it is then constructed later and
    // destroyed earlier.
    kavo::CScopedUiResponder m_hook{m_responder};
};

TEST_F(ProbeActiveX, MissingLibraryIsReportedAndFails)
{
    CTestFolder folder("probe_ocx");
    // Nothing creates the ocx folder, so the path leads nowhere and loading has to fail.
    const CString path = folder.Folder() + L"/ocx/Missing.ocx";
    EXPECT_EQ(RegisterActiveX(path), 0);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The run of blanks inside the message is part of the text and is compared exactly.
    EXPECT_EQ(boxes[0].text, path + L" can't   be   import! ");
    EXPECT_EQ(boxes[0].caption, CString(L"Hinweis"));
    EXPECT_EQ(boxes[0].owner, HWND{});
    // The mask keeps just the icon bits, so the choice of buttons is not pinned down by this test.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(ProbeActiveX, LibraryWithoutRegistrationEntryIsReportedAndFails)
{
    CTestFolder folder("probe_ocx");
    std::filesystem::create_directories(folder.Path() / "ocx");
    {
        // The inner block closes the stream before registration starts, so the file is completely
        // written when it is read.
        std::ofstream marker(folder.Path() / "ocx" / "Marlet.ocx", std::ios::binary);
        marker << "KavoControl\nName=Marlet\nClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}\n";
    }
    const CString path = folder.Folder() + L"/ocx/Marlet.ocx";
    EXPECT_EQ(RegisterActiveX(path), 0);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // This failure has its own text, which tells it apart from a library that could not be loaded.
    // It follows the path without a blank and ends in the full-width exclamation mark U+FF01.
    EXPECT_EQ(boxes[0].text, path + L"DllRegisterServer   Failed\xFF01");
    EXPECT_EQ(boxes[0].caption, CString(L"Hinweis"));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(ProbeActiveX, ControlLibraryWithItsEntryRegistersSilently)
{
    CTestFolder folder("probe_ocx");
    std::filesystem::create_directories(folder.Path() / "ocx");
    {
        std::ofstream marker(folder.Path() / "ocx" / "Marlet.ocx", std::ios::binary);
        // The Entry line is the one difference from the marker in the failing test, so it alone
        // turns the result from 0 into 1 and keeps the message box away.
        marker << "KavoControl\nName=Marlet\nClassId={56405723-8E20-404C-B2DA-3CFE65D9D1A3}\n"
                  "Entry=DllRegisterServer\n";
    }
    EXPECT_EQ(RegisterActiveX(folder.Folder() + L"/ocx/Marlet.ocx"), 1);
    EXPECT_TRUE(m_responder.MessageBoxes().empty());
}

// ---- Splash steps ----

TEST(ProbeSharedUtilities, SplashStepsShowTheirTranslatedTextsAndIgnoreIndexesFromTen)
{
    CLangTestFolder lang;
    lang.WriteLanguage("English", "[String]\nCreate Main Window=Hauptfenster#anlegen\n");
    lang.Select(2);

    const std::vector<std::pair<int, const wchar_t*>> texts = {
        {0, L"Load Config"},       {1, L"Load Bmp"},          {2, L"Load ActiveX"},
        {3, L"Create Main Window"}, {4, L"Create Ptz part"},  {5, L"Create PlayBack part"},
        {6, L"Create Map part"},   {7, L"Create Alarm part"}, {8, L"Create Task part"},
        {9, L"Create VideoMonitor"},
    };
    // The table holds the untranslated texts. Index 3 is still "Create Main Window" although a
    // translation is active; translating happens when the step is shown.
    for (const auto& [index, text] : texts)
        EXPECT_EQ(CString(SplashStepTexts[index]), CString(text)) << index;

    CBitmap picture;
    std::vector<uint32_t> bits(40 * 20, 0xFF336699u);
    ASSERT_TRUE(picture.CreateBitmap(40, 20, 1, 32, bits.data()));
    // Here 0 means success, unlike ShowSplash, whose result is true on success. The picture is set
    // before the splash is shown.
    ASSERT_EQ(SetSplashLogBmp(static_cast<HBITMAP>(picture), 0, 0), 0);
    ASSERT_TRUE(ShowSplash());
    // Empties the record so that the comparison below sees only the texts of the four calls that
    // follow.
    ClearSplashTextsShown();
    ShowSplashStep(3);
    ShowSplashStep(0);
    // The table ends at index 9, so 10 is the first value past it. Both calls must leave no text,
    // not even an empty one.
    ShowSplashStep(10);
    ShowSplashStep(11);
    // Taken as a copy before the splash is closed, so the comparison does not depend on what
    // closing does to the record.
    const std::vector<std::string> shown = SplashTextsShown();
    CloseSplash();
    EXPECT_EQ(shown, (std::vector<std::string>{"Hauptfenster anlegen", "Load Config"}));
}

// ---- Text drawing ----

struct CCanvas
{
    // The bitmap has to be selected before the fill, otherwise the fill would not reach it. The
    // known colour lets a test tell untouched pixels from drawn ones.
    CCanvas(int width, int height) : w(width), h(height)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kFill);
    }
    // Copies the whole bitmap on each call and reads four bytes per pixel in the order blue,
    // green, red, with rows from the top and no padding. On an 80 by 30 canvas, pixel (79, 29)
    // starts at (29 * 80 + 79) * 4 = 9596, the last four of 9600 bytes.
    COLORREF Pixel(int x, int y)
    {
        std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
        bitmap.GetBitmapBits(static_cast<DWORD>(bgra.size()), bgra.data());
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
        return RGB(p[2], p[1], p[0]);
    }
    // Converts everything from one copy, which suits counting better than a Pixel call for each
    // position.
    std::vector<COLORREF> All()
    {
        std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
        bitmap.GetBitmapBits(static_cast<DWORD>(bgra.size()), bgra.data());
        std::vector<COLORREF> out;
        for (size_t i = 0; i < bgra.size(); i += 4)
            out.push_back(RGB(bgra[i + 2], bgra[i + 1], bgra[i]));
        return out;
    }
    static constexpr COLORREF kFill = RGB(10, 20, 30);
    int w;
    int h;
    CDC dc;
    CBitmap bitmap;
};

TEST(ProbeSharedUtilities, DrawTextOutWritesWhiteOnTransparentAndKeepsThatState)
{
    CCanvas canvas(80, 30);
    // The three settings are the opposite of what the function uses. Finding white and TRANSPARENT
    // afterwards shows that it sets them itself and does not put the old values back, so callers
    // must set their own again.
    canvas.dc.SetTextColor(RGB(1, 2, 3));
    canvas.dc.SetBkColor(RGB(200, 0, 0));
    canvas.dc.SetBkMode(OPAQUE);
    DrawTextOut(&canvas.dc, 47, 5, 5);
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(canvas.dc.GetBkMode(), TRANSPARENT);
    int white = 0;
    int red = 0;
    for (COLORREF c : canvas.All()) {
        // The comparison adds 1 or 0. Only exact matches count, so blended edge pixels of the
        // digits are left out.
        white += c == RGB(255, 255, 255);
        red += c == RGB(200, 0, 0);
    }
    EXPECT_GT(white, 0) << "the number is drawn in white";
    EXPECT_EQ(red, 0) << "no background is painted behind it";
    EXPECT_EQ(canvas.Pixel(0, 0), CCanvas::kFill);
    EXPECT_EQ(canvas.Pixel(79, 29), CCanvas::kFill);
}

// In contrast to DrawTextOut, this helper must give back the caller's text and background colours.
// A fresh canvas for each alignment keeps the first text out of the second measurement.
TEST(ProbeSharedUtilities, DrawTextInRectStartsAtTheTopAndRestoresTheColours)
{
    for (BOOL centre : {TRUE, FALSE}) {
        CCanvas canvas(120, 80);
        canvas.dc.SetTextColor(RGB(1, 2, 3));
        canvas.dc.SetBkColor(RGB(4, 5, 6));
        const CRect rect(0, 0, 120, 80);
        DrawTextInRect(&canvas.dc, L"XX", rect, RGB(255, 0, 0), RGB(0, 255, 0), centre);
        EXPECT_EQ(canvas.dc.GetTextColor(), RGB(1, 2, 3));
        EXPECT_EQ(canvas.dc.GetBkColor(), RGB(4, 5, 6));

        int top = -1;
        // Starts beyond the 120 pixel width, so the first red pixel found always replaces it.
        int left = 1000;
        int right = -1;
        // Rows are scanned from the top down, so the first hit fixes the top edge, while left and
        // right need the minimum and maximum over the whole text.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                if (canvas.Pixel(x, y) == RGB(255, 0, 0)) {
                    if (top < 0)
                        top = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(top, 0) << "text drawn in the text colour";
        EXPECT_GE(top, 3) << "inside the rectangle shrunk by 3 at the top";
        EXPECT_LT(top, 25) << "starts at the top, not centred vertically";
        EXPECT_GE(left, 1);
        EXPECT_LE(right, 118);
        if (centre)
            EXPECT_NEAR((left + right) / 2.0, 60.0, 6.0) << "centred horizontally";
        else
            EXPECT_LT(left, 12) << "left-aligned";
    }
}

} // namespace
