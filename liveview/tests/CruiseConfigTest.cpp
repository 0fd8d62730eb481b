/*
 * Tests the cruise model and its XML form: loading, saving, the numbering of points, and the
 * look-ups by id and name. Save wraps SaveXml for the tests that compare printed text, and a table
 * of documents drives the load test through good, broken and partly readable input. The model
 * hands out its cruises and points through First and Next calls that keep a cursor inside the
 * object, so a First call has to start each walk. Several tests save, load and save again, because
 * loading moves the point numbering on.
 */
#include "liveview/CruiseConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs SaveXml on a buffer of the full size and cuts the text by the length reported, not by a
// terminator. The result code is passed out only when the caller asks for it.
std::string Save(CCruiseConfig& config, int* code = nullptr)
{
    std::vector<char> buffer(CCruiseConfig::kXmlBufferSize, '\0');
    int length = 0;
    const int result = config.SaveXml(buffer.data(), length);
    if (code)
        *code = result;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

struct LoadCase
{
    const char* name;
    const char* text;
    int code;
    int cruises;  // cruises kept
    int points;   // points of the last cruise kept
};

// Found by the test library through the argument's type; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class CruiseXmlLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(CruiseXmlLoad, GivesModelOrCode)
{
    const LoadCase& c = GetParam();
    CCruiseConfig config;
    // Seeded so that a load which merely adds to the content, or leaves it alone after an error,
    // is caught.
    config.AddCruise("old", 99);
    EXPECT_EQ(config.LoadXml(c.text), c.code);
    EXPECT_EQ(static_cast<int>(config.GetCruiseCount()), c.cruises);
    EXPECT_FALSE(config.HasCruiseId(99)) << "a load replaces the whole content";
    if (c.cruises > 0) {
        // The configuration offers no direct way to the last cruise here, so the walk keeps the
        // latest non-null result. It moves the configuration's own cursor, so another walk must
        // not be mixed in.
        CCruise* last = config.FirstCruise();
        for (CCruise* next = last; next; next = config.NextCruise())
            last = next;
        EXPECT_EQ(static_cast<int>(last->GetPointCount()), c.points);
    }
}

// A document that cannot be parsed or has another root leaves nothing. A missing attribute stops
// the load but keeps what was read before it: the first cruise in CruiseWithoutName, the first
// point in PointWithoutStayKeepsThoseBefore. In Good the points column is 0 because the second
// cruise has none.
const LoadCase kLoadCases[] = {
    {"Good",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"2\">"
     "<PrePoint id=\"1\" code=\"5\" stay=\"10\" /><PrePoint id=\"2\" code=\"6\" stay=\"3\" /></Cruise>"
     "<Cruise id=\"2\" name=\"b\" pointId=\"0\" /></CruiseConfig>",
     0, 2, 0},
    {"Empty", "", CCruiseConfig::kErrParse, 0, 0},
    {"NotWellFormed", "<CruiseConfig><Cruise>", CCruiseConfig::kErrParse, 0, 0},
    {"NoRoot", "<?xml version=\"1.0\" ?><Other><Cruise id=\"1\" name=\"a\" pointId=\"0\" /></Other>",
     CCruiseConfig::kErrNoRoot, 0, 0},
    {"CruiseWithoutName",
     "<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\" /><Cruise id=\"2\" pointId=\"0\" /></CruiseConfig>",
     CCruiseConfig::kErrMissingAttribute, 1, 0},
    {"PointWithoutStayKeepsThoseBefore",
     "<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\"><PrePoint id=\"1\" code=\"5\" stay=\"10\" />"
     "<PrePoint id=\"2\" code=\"6\" /></Cruise></CruiseConfig>",
     CCruiseConfig::kErrMissingAttribute, 1, 1},
    {"UnknownElementsSkipped",
     "<CruiseConfig><Tour id=\"1\" /><Cruise id=\"1\" name=\"a\" pointId=\"0\"><Note />"
     "<PrePoint id=\"1\" code=\"5\" stay=\"10\" /></Cruise></CruiseConfig>",
     0, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Documents, CruiseXmlLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CruiseXml, EmptyConfigurationIsDeclarationAndEmptyRoot)
{
    CCruiseConfig config;
    // Starts at 1 so that the 0 checked below must have been written by the save.
    int code = 1;
    const std::string text = Save(config, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<CruiseConfig />\n");
    EXPECT_EQ(config.LoadXml(text.c_str()), 0);
    EXPECT_EQ(config.GetCruiseCount(), 0u);
}

TEST(CruiseXml, IndentedPrintOfACruise)
{
    CCruiseConfig config;
    CCruise* cruise = config.AddCruise("Gate", 3);
    // The first point of a new cruise gets number 1, and the cruise prints that last number as
    // pointId.
    cruise->AddPoint(7, 10);
    EXPECT_EQ(Save(config), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<CruiseConfig>\n"
                            "    <Cruise id=\"3\" name=\"Gate\" pointId=\"1\">\n"
                            "        <PrePoint id=\"1\" code=\"7\" stay=\"10\" />\n"
                            "    </Cruise>\n</CruiseConfig>\n");
}

TEST(CruiseXml, RoundTripKeepsMultiByteNameCutAt31Bytes)
{
    // 11 three-byte characters: 33 bytes, cut to 10 characters (30 bytes),
    // never inside the 11th.
    std::string name;
    for (int i = 0; i < 11; ++i)
        name += "\xE9\x97\xA8";
    CCruiseConfig config;
    CCruise* cruise = config.AddCruise(name.c_str(), 4);
    EXPECT_EQ(std::string(cruise->GetName()), name.substr(0, 30));
    cruise->AddPoint(1, 5);
    cruise->AddPoint(128, 6000);
    const std::string text = Save(config);

    CCruiseConfig read;
    ASSERT_EQ(read.LoadXml(text.c_str()), 0);
    // The search name is still 33 bytes long, so the look-up has to cut it just as AddCruise did
    // before comparing.
    CCruise* back = read.FindCruiseByName(name.c_str());
    ASSERT_NE(back, nullptr) << "the long form finds the cut name";
    EXPECT_EQ(back->GetId(), 4);
    EXPECT_EQ(std::string(back->GetName()), name.substr(0, 30));
    tagCruisePoint* first = back->FirstPoint();
    tagCruisePoint* second = back->NextPoint();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->code, 1);
    EXPECT_EQ(second->stay, 6000);
    EXPECT_EQ(back->NextPoint(), nullptr);
    // Two added points save pointId 2; the load starts from that 2 and adds one for each of the
    // two points read, giving 4. Every load and save therefore raises the number again.
    EXPECT_NE(Save(read).find("pointId=\"4\""), std::string::npos)
        << "each read point advances the last point number";
}

TEST(CruiseXml, CodePageBytesUnderTheUtf8DeclarationStayAsTheyAre)
{
    const std::string name = "\xC3\xC5\xBF\xDA"; // two GBK characters, not UTF-8
    // The declaration claims UTF-8, yet a parser that checked or converted the bytes would reject
    // or change this name. The four bytes have to come through load and save unaltered.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><CruiseConfig><Cruise id=\"1\" name=\"" +
                             name + "\" pointId=\"0\" /></CruiseConfig>";
    CCruiseConfig config;
    ASSERT_EQ(config.LoadXml(text.c_str()), 0);
    EXPECT_EQ(std::string(config.FirstCruise()->GetName()), name);
    EXPECT_NE(Save(config).find("name=\"" + name + "\""), std::string::npos);
}

TEST(CruiseXml, PointIdRuleAndLeadingNumbers)
{
    CCruiseConfig config;
    ASSERT_EQ(config.LoadXml("<CruiseConfig><Cruise id=\"12ab\" name=\"x\" pointId=\"7\">"
                             "<PrePoint id=\"3\" code=\"x5\" stay=\" 9s\" /><PrePoint id=\"8\" code=\"2\" stay=\"4\" />"
                             "</Cruise></CruiseConfig>"),
              0);
    CCruise* cruise = config.FindCruiseById(12);
    ASSERT_NE(cruise, nullptr);
    // Starts at the cruise's own 7 and rises by one for each of the two points, giving 9. The ids
    // 3 and 8 are kept on the points but don't influence the count, so the next point added gets
    // 10.
    EXPECT_EQ(cruise->GetLastPointNumber(), 9);
    tagCruisePoint* first = cruise->FirstPoint();
    EXPECT_EQ(first->pointId, 3);
    // The code "x5" has no leading digits and reads as 0, while the stay " 9s" skips the blank and
    // stops at the letter. Neither makes the load fail.
    EXPECT_EQ(first->code, 0);
    EXPECT_EQ(first->stay, 9);
    EXPECT_EQ(cruise->AddPoint(1, 3)->pointId, 10);
    cruise->ClearPoints();
    EXPECT_EQ(cruise->AddPoint(1, 3)->pointId, 11) << "cleared points keep the numbering";
}

TEST(CruiseXml, TextOf7168BytesOrMoreIsRefused)
{
    CCruiseConfig config;
    CCruise* cruise = config.AddCruise("c", 1);
    int code = 0;
    // Grows the cruise one point at a time until a save is refused, so the test meets the limit
    // from below without working out the length of a line.
    while (code == 0) {
        cruise->AddPoint(1, 3);
        Save(config, &code);
    }
    EXPECT_EQ(code, CCruiseConfig::kErrTooLong);
    // Takes away just the point that broke the limit. Its number equals the last point number
    // because the points were added in order to a new cruise.
    cruise->DeletePoint(cruise->GetLastPointNumber());
    Save(config, &code);
    EXPECT_EQ(code, 0) << "one point less fits";
    int length = 0;
    EXPECT_EQ(config.SaveXml(nullptr, length), CCruiseConfig::kErrNoBuffer);
}

TEST(CruiseModel, DoublesAreKeptAndLookUpsGiveTheFirst)
{
    CCruiseConfig config;
    config.AddCruise("a", 1);
    config.AddCruise("b", 1);
    config.AddCruise("a", 2);
    // A null name adds nothing, so id 5 never enters the list.
    EXPECT_EQ(config.AddCruise(nullptr, 5), nullptr);
    EXPECT_EQ(std::string(config.FindCruiseById(1)->GetName()), "a");
    EXPECT_EQ(config.GetCruiseIdByName("a"), 1);
    EXPECT_EQ(config.GetCruiseIdByName("A"), -1) << "names are compared exactly";
    // Removes only the first cruise with id 1; the second one, "b", is then the one found by that
    // id.
    EXPECT_EQ(config.DeleteCruise(1), 0);
    EXPECT_EQ(std::string(config.FindCruiseById(1)->GetName()), "b");
    EXPECT_EQ(config.DeleteCruise(7), -1);
}

// The run cursor starts over after the last point where NextPoint would give null, so a cruise can
// go round without end. An empty cruise has to give null from both calls instead of looping.
TEST(CruiseModel, RunCursorWrapsAndEmptyCruiseGivesNone)
{
    CCruise cruise(1, "r");
    EXPECT_EQ(cruise.FirstRunPoint(), nullptr);
    EXPECT_EQ(cruise.NextRunPoint(), nullptr);
    cruise.AddPoint(1, 3);
    cruise.AddPoint(2, 3);
    cruise.AddPoint(3, 3);
    std::vector<int> codes{cruise.FirstRunPoint()->code};
    // Five reads over three points: 1, 2, 3, and then 1, 2 after the wrap.
    for (int i = 0; i < 4; ++i)
        codes.push_back(cruise.NextRunPoint()->code);
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 1, 2}));
    // Points are deleted by number, here the same as the code, and a number already gone gives -1.
    EXPECT_EQ(cruise.DeletePoint(2), 0);
    EXPECT_EQ(cruise.DeletePoint(2), -1);
}

// Numbers of the cruise XML by the leading-number rule, and names longer
// than 31 bytes found by their long and their cut form.
TEST(CruiseXml, StaysByTheLeadingNumberRuleAndLongNamesFoundInBothForms)
{
    const struct
    {
        const char* stay;
        int read;
    } cases[] = {{"-5", -5}, {"+7", 7}, {"  12abc", 12}, {"abc", 0}, {"", 0}, {"0012", 12}};
    // Blanks and a sign may come before the digits, leading zeros don't change the base, and text
    // without digits, even an empty one, reads as 0. A bad number is thus never a load error,
    // unlike a missing attribute.
    for (const auto& c : cases) {
        CCruiseConfig config;
        const std::string text = std::string("<CruiseConfig><Cruise id=\"1\" name=\"n\" pointId=\"0\">"
                                             "<PrePoint id=\"1\" code=\"1\" stay=\"") +
                                 c.stay + "\" /></Cruise></CruiseConfig>";
        ASSERT_EQ(config.LoadXml(text.c_str()), 0) << c.stay;
        ASSERT_NE(config.FindCruiseById(1), nullptr);
        EXPECT_EQ(config.FindCruiseById(1)->FirstPoint()->stay, c.read) << c.stay;
    }
    CCruiseConfig config;
    const std::string longName(40, 'L');
    ASSERT_NE(config.AddCruise(longName.c_str(), 4), nullptr);
    EXPECT_EQ(std::string(config.FindCruiseById(4)->GetName()), longName.substr(0, 31));
    EXPECT_TRUE(config.HasCruiseName(longName.c_str()));
    EXPECT_TRUE(config.HasCruiseName(longName.substr(0, 31).c_str()));
    EXPECT_EQ(config.GetCruiseIdByName(longName.c_str()), 4);
    // Cutting is not prefix matching: 30 letters are below the limit, stay as they are and differ
    // from the 31 stored.
    EXPECT_FALSE(config.HasCruiseName(longName.substr(0, 30).c_str()));
    // Filled with 'x' instead of zeros so that the strlen below agrees with the length only if
    // SaveXml writes the terminator itself.
    std::vector<char> buffer(CCruiseConfig::kXmlBufferSize, 'x');
    int length = 0;
    ASSERT_EQ(config.SaveXml(buffer.data(), length), 0);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer.data())));
}

} // namespace
