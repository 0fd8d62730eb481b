/*
 * Checks the rules behind the TV-wall windows, which are plain functions and need no window to
 * run. Table-driven cases cover fitting a picture into its area, the names and intervals a user or
 * server may supply, and the names of saved models. Single tests cover the layout of a picture
 * request, the sharing out of channels and the size of the receiver dialog. Functions that fill an
 * output argument are also tested for what they leave in it when they refuse.
 */
#include "tvwall/TvWallRules.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

// A client area and a picture size with the place the picture must get.
struct FitCase
{
    const char* name;
    RECT client;
    // Size of the picture before scaling; the line below holds the expected place, in the same
    // coordinates as client.
    int w, h;
    int left, top, width, height;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

// The smaller of the two scales wins: 1200 x 400 in 600 x 400 is halved to 600 x 200 and moved
// down by 100. In OffsetClient the area is 610 x 448, the scale 610 / 640 and the height 228.75,
// cut to 228. The top comes from the uncut height, 9 + (448 - 228.75) / 2 = 118.6, cut to 118;
// starting from 228 would give 119.
const FitCase kFits[] = {
    {"WideInSquare", {0, 0, 600, 400}, 1200, 400, 0, 100, 600, 200},
    {"TallInWide", {0, 0, 600, 400}, 200, 400, 200, 0, 200, 400},
    {"ExactFit", {0, 0, 640, 480}, 640, 480, 0, 0, 640, 480},
    {"SmallGrows", {10, 20, 330, 260}, 160, 120, 10, 20, 320, 240},
    {"OffsetClient", {186, 9, 796, 457}, 640, 240, 186, 118, 610, 228},
    {"NoPicture", {0, 0, 600, 400}, 0, 0, 0, 0, 0, 0},
};

class TvWallFitTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(TvWallFitTest, PictureIsScaledAndCentred)
{
    const FitCase& c = GetParam();
    const tagTvWallFit fit = FitTvWallPicture(c.client, c.w, c.h);
    EXPECT_EQ(fit.left, c.left);
    EXPECT_EQ(fit.top, c.top);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, TvWallFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TvWallScreenPlace, ScreenFollowsThePictureScale)
{
    // The picture is halved and starts 100 below the top, as in WideInSquare. The screen at 100,
    // 50 therefore lands at 100 / 2 = 50 and 100 + 50 / 2 = 125, with its size halved too.
    const RECT r = PlaceTvWallScreen({0, 0, 600, 400}, 1200, 400, 100, 50, 200, 100);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 125);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 50);
}

struct NameCase
{
    const char* name;
    // A std::string rather than a pointer, because the longest names are put together at run time.
    std::string picture;
    bool safe;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Separators, a drive colon and two dots in a row are refused wherever they stand, so even
// "a..b.bmp" fails. The length limit is 255 characters: 251 + 4 passes, 252 + 4 does not.
const NameCase kNames[] = {
    {"Plain", "wall1.bmp", true},
    {"NoExtension", "wall", true},
    {"Slash", "pics/wall.bmp", false},
    {"Backslash", "pics\\wall.bmp", false},
    {"Drive", "c:wall.bmp", false},
    {"DotDot", "..", false},
    {"DotDotInside", "a..b.bmp", false},
    {"Absolute", "/etc/passwd", false},
    {"Empty", "", false},
    {"Longest", std::string(251, 'a') + ".bmp", true},
    {"TooLong", std::string(252, 'a') + ".bmp", false},
};

class PictureNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PictureNameTest, OnlyPlainNamesChooseTheLocalFile)
{
    EXPECT_EQ(IsSafeTvWallPictureName(GetParam().picture.c_str()), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TvWallPictureRequest, BytesOfTheRequest)
{
    tagLogicMsg request{};
    ASSERT_TRUE(MakeTvWallPictureRequest(7, TVWALL_PICTURE_SEND, "http://a", "http://b", "w.bmp", "/opt/vms/w.bmp",
                                         &request));
    EXPECT_EQ(request.GetInt(0), DORVAN_TV_WALL_PICTURE);
    EXPECT_EQ(request.GetInt(4), 7);
    EXPECT_EQ(request.GetInt(8), 1);
    EXPECT_EQ(request.GetInt(12), 10);
    EXPECT_EQ(request.GetInt(16), 1);
    // Both addresses go into one field, each joined to the file name by two slashes and parted by
    // a bar. The field starts at 48 and is 256 bytes long, so the local path follows at 304.
    EXPECT_EQ(request.GetText(48, 256), "http://a//w.bmp|http://b//w.bmp");
    EXPECT_EQ(request.GetText(304, 256), "/opt/vms/w.bmp");
}

TEST(TvWallPictureRequest, RefusedNameBuildsNothing)
{
    tagLogicMsg request{};
    // A marker that shows whether a refused call wrote into the request.
    request.code = 5;
    EXPECT_FALSE(MakeTvWallPictureRequest(7, 1, "", "", "../x.bmp", "/opt/vms/x.bmp", &request));
    // The name is fine here, but a path of 256 characters leaves no room for the zero in its
    // 256-byte field.
    EXPECT_FALSE(MakeTvWallPictureRequest(7, 1, "", "", "x.bmp", std::string(256, 'p'), &request));
    EXPECT_EQ(request.code, 5);
}

// The remainder goes to the first shares, one each: 10 over 3 is 3 with 1 left, giving 4, 3, 3,
// and 2 over 3 leaves the last share empty. Zero shares give an empty list instead of a division
// by zero.
TEST(ScreenShares, TenOverThreeAndTwoOverThree)
{
    EXPECT_EQ(SplitScreenShares(10, 3), (std::vector<int>{4, 3, 3}));
    EXPECT_EQ(SplitScreenShares(2, 3), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(SplitScreenShares(7, 3), (std::vector<int>{3, 2, 2}));
    EXPECT_TRUE(SplitScreenShares(4, 0).empty());
}

// A typed text, whether it is accepted and the number it must give; value has no meaning when ok
// is false.
struct IntervalCase
{
    const char* name;
    const char* text;
    bool ok;
    int value;
};

void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.name;
}

// Leading zeros do not make the number octal: "0020" is 20, not 16. The text of eleven nines does
// not fit a 32-bit int and must be refused, not wrapped into the range.
const IntervalCase kIntervals[] = {
    {"LeadingZeros", "0020", true, 20}, {"Lowest", "10", true, 10},  {"Highest", "3600", true, 3600},
    {"Unit", "20s", false, 0},          {"TooShort", "5", false, 0}, {"Empty", "", false, 0},
    {"TooLong", "3601", false, 0},      {"Sign", "-20", false, 0},   {"Huge", "99999999999", false, 0},
};

class IntervalTest : public ::testing::TestWithParam<IntervalCase>
{
};

TEST_P(IntervalTest, DigitsBetweenTenAndThreeThousandSixHundred)
{
    int value = 0;
    EXPECT_EQ(CheckSendInterval(GetParam().text, &value), GetParam().ok);
    // What a refused text leaves in value is not part of the rule, so it is not compared.
    if (GetParam().ok) {
        EXPECT_EQ(value, GetParam().value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, IntervalTest, ::testing::ValuesIn(kIntervals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenReceiver, OnlyDecimalSidsAreReceivers)
{
    int receiver = -1;
    EXPECT_TRUE(ReadScreenReceiver("9001", &receiver));
    EXPECT_EQ(receiver, 9001);
    EXPECT_FALSE(ReadScreenReceiver("VMS-1", &receiver));
    EXPECT_FALSE(ReadScreenReceiver("12a", &receiver));
    EXPECT_FALSE(ReadScreenReceiver("", &receiver));
    EXPECT_FALSE(ReadScreenReceiver(nullptr, &receiver));
    // The refused texts, the null pointer among them, must leave the number read earlier in place.
    EXPECT_EQ(receiver, 9001);
}

// A typed name with the expected verdict and the bytes to store, which stay empty when the name is
// refused.
struct ModelNameCase
{
    const char* name;
    std::wstring text;
    ModelNameResult result;
    std::string stored;
};

void PrintTo(const ModelNameCase& c, std::ostream* os)
{
    *os << c.name;
}

// Spaces are dropped in front but kept at the end, and a name of nothing but spaces counts as
// empty. 63 bytes are the most a name may have.
const ModelNameCase kModelNames[] = {
    {"Plain", L"Model1", MODEL_NAME_OK, "Model1"},
    {"LeadingSpacesDropped", L"  Lobby ", MODEL_NAME_OK, "Lobby "},
    {"SpacesOnly", L"   ", MODEL_NAME_EMPTY, ""},
    {"Empty", L"", MODEL_NAME_EMPTY, ""},
    {"Quote", L"a\"b", MODEL_NAME_QUOTE, ""},
    {"SixtyThreeBytes", std::wstring(63, L'm'), MODEL_NAME_OK, std::string(63, 'm')},
    {"SixtyFourBytes", std::wstring(64, L'm'), MODEL_NAME_TOO_LONG, ""},
};

class ModelNameTest : public ::testing::TestWithParam<ModelNameCase>
{
};

TEST_P(ModelNameTest, NameRules)
{
    std::string stored;
    EXPECT_EQ(CheckModelName(GetParam().text, &stored), GetParam().result);
    EXPECT_EQ(stored, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelNameTest, ::testing::ValuesIn(kModelNames),
                         [](const auto& info) { return std::string(info.param.name); });

// The byte limit counts the ANSI code page's bytes: in a double-byte code
// page 32 Chinese characters are 64 bytes and refused, 31 pass.
TEST(ModelNameBytes, CountedInTheAnsiCodePage)
{
    // The code page is shared state, so its name is kept and set again before the last two checks,
    // which count in UTF-8.
    const std::string before = GetAnsiCodePageName();
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    std::string stored;
    EXPECT_EQ(CheckModelName(std::wstring(31, L'\u4E2D'), &stored), MODEL_NAME_OK);
    EXPECT_EQ(stored.size(), 62u);
    // The output pointer may be null when the caller wants the verdict alone.
    EXPECT_EQ(CheckModelName(std::wstring(32, L'\u4E2D'), nullptr), MODEL_NAME_TOO_LONG);
    SetAnsiCodePage(before.c_str());
    EXPECT_EQ(CheckModelName(std::wstring(21, L'\u4E2D'), nullptr), MODEL_NAME_OK) << "63 bytes in UTF-8";
    // Three bytes for each character in UTF-8: 22 * 3 = 66 is over the limit of 63, while 21 just
    // fill it.
    EXPECT_EQ(CheckModelName(std::wstring(22, L'\u4E2D'), nullptr), MODEL_NAME_TOO_LONG);
}

TEST(ModelNameProposal, FirstFreeNumber)
{
    const auto taken = [](const std::wstring& n) { return n == L"Model1" || n == L"Model2"; };
    // Counting starts at 1 and stops at the first name the callback does not report as taken.
    EXPECT_EQ(ProposeModelName(L"Model", taken), L"Model3");
}

TEST(CdsLayout, ThreeServersKeepTheBaseHeight)
{
    // Boxes fill two columns, at 15 and 230, and rows lie 30 apart. Index 2 opens the second row,
    // at 15 + 30 = 45.
    const RECT third = CdsCheckBoxRect(2);
    EXPECT_EQ(CdsCheckBoxRect(0).left, 15);
    EXPECT_EQ(CdsCheckBoxRect(1).left, 230);
    EXPECT_EQ(CdsCheckBoxRect(1).top, 15);
    EXPECT_EQ(third.left, 15);
    EXPECT_EQ(third.top, 45);
    const tagCdsDialogLayout layout = CdsDialogLayout(third.bottom);
    EXPECT_EQ(layout.width, 430);
    EXPECT_EQ(layout.height, 212);
    // The third box ends at 60, well above the buttons, so they stay at their lowest position
    // value of 145 and the height stays 212.
    EXPECT_EQ(layout.buttonTop, 145);
}

TEST(CdsLayout, ElevenServersGrowTheDialog)
{
    // Index 10 is in the sixth row: 15 + 5 * 30 = 165.
    const RECT last = CdsCheckBoxRect(10);
    EXPECT_EQ(last.top, 165);
    EXPECT_EQ(last.bottom, 180);
    const tagCdsDialogLayout layout = CdsDialogLayout(last.bottom);
    // The buttons move to 10 below the last box, 180 + 10 = 190. That is 45 more than 145, and the
    // dialog grows by the same 45, from 212 to 257.
    EXPECT_EQ(layout.height, 257);
    EXPECT_EQ(layout.buttonTop, 190);
    // With no box at all the base height still applies.
    EXPECT_EQ(CdsDialogLayout(0).height, 212);
}

} // namespace
