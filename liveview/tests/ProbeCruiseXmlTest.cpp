// Blind probes of the cruise model and its XML text: the document's shape
// and indentation, the reader's refusals and what a refused read keeps, the
// leading-number rule, point ids after a read, the run cursor, the 31-byte
// names and the 7168-byte bound of the written text.

#include "liveview/CruiseConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the cruise model, which holds cruises with numbered points, and its XML form in both
// directions. Save runs SaveXml on a work buffer and returns the text, or an empty string when the
// result code is not 0. Reading tests pass small documents to LoadXml and then examine the model
// through its look-ups and cursors. The model keeps state between calls, namely each cruise's last
// point number and its two cursors, so the order of calls inside a test matters. The final test
// grows a document up to the size limit.
std::string Save(CCruiseConfig& config, int* result = nullptr, int* length = nullptr)
{
    // Filled with a non-zero byte, so the zero that ends the text has to come from SaveXml and not
    // from a fresh buffer.
    std::vector<char> buffer(CCruiseConfig::kXmlBufferSize, '\x7f');
    int count = 0;
    const int code = config.SaveXml(buffer.data(), count);
    // Code and length are handed out before the early return, so a caller sees them for a refused
    // write too.
    if (result)
        *result = code;
    if (length)
        *length = count;
    if (code != 0)
        return std::string();
    return std::string(buffer.data());
}

// Walks with the cruise's own point cursor and so moves it; calling this in the middle of another
// FirstPoint/NextPoint walk would upset that walk.
std::vector<int> PointIds(CCruise& cruise)
{
    std::vector<int> ids;
    for (tagCruisePoint* p = cruise.FirstPoint(); p; p = cruise.NextPoint())
        ids.push_back(p->pointId);
    return ids;
}

TEST(ProbeCruiseXml, WritesTheIndentedDocumentWithAttributesInTheirOrder)
{
    CCruiseConfig config;
    // Number 3 is added before number 1, and the document keeps that order: cruises are written as
    // added, not sorted by number.
    CCruise* gate = config.AddCruise("Gate", 3);
    ASSERT_NE(gate, nullptr);
    // The arguments are code and stay; the point's id is given by the cruise, counting from 1.
    gate->AddPoint(5, 10);
    gate->AddPoint(6, 20);
    ASSERT_NE(config.AddCruise("Yard", 1), nullptr);

    int result = -1;
    int length = -1;
    const std::string text = Save(config, &result, &length);
    ASSERT_EQ(result, 0);
    // The cruise's "pointId" is the last point number given out: 2 for "Gate" and 0 for "Yard".
    // Each level is indented by four blanks, and an element without children closes itself.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<CruiseConfig>\n"
              "    <Cruise id=\"3\" name=\"Gate\" pointId=\"2\">\n"
              "        <PrePoint id=\"1\" code=\"5\" stay=\"10\" />\n"
              "        <PrePoint id=\"2\" code=\"6\" stay=\"20\" />\n"
              "    </Cruise>\n"
              "    <Cruise id=\"1\" name=\"Yard\" pointId=\"0\" />\n"
              "</CruiseConfig>\n");
    EXPECT_EQ(length, static_cast<int>(text.size())) << "the counter holds the length without the zero";
    EXPECT_EQ(text.find("standalone"), std::string::npos);
}

TEST(ProbeCruiseXml, AnEmptyConfigurationIsTheDeclarationAndAnEmptyRootAndReadsBackEmpty)
{
    CCruiseConfig empty;
    int result = -1;
    const std::string text = Save(empty, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<CruiseConfig />\n");

    CCruiseConfig read;
    // An entry that the read must remove, although the document it reads holds no cruise.
    read.AddCruise("Old", 9);
    EXPECT_EQ(read.LoadXml(text.c_str()), 0);
    EXPECT_EQ(read.GetCruiseCount(), 0u) << "a read replaces the whole content";
}

TEST(ProbeCruiseXml, RefusedReadsGiveTheirCodesAndKeepWhatWasReadBefore)
{
    {
        // The old cruise is there to show that the content is cleared even when the text is then
        // refused with -101 for its unclosed elements.
        CCruiseConfig config;
        config.AddCruise("Old", 9);
        EXPECT_EQ(config.LoadXml("<CruiseConfig><Cruise id=\"1\" name=\"A\" pointId=\"0\">"), -101);
        EXPECT_EQ(config.GetCruiseCount(), 0u) << "not well-formed: the configuration stays empty";
    }
    {
        CCruiseConfig config;
        // Well-formed but with a root other than CruiseConfig: -201, and the cruise inside it is
        // not read.
        EXPECT_EQ(config.LoadXml("<?xml version=\"1.0\" ?><Tours><Cruise id=\"1\" name=\"A\" pointId=\"0\" /></Tours>"),
                  -201);
        EXPECT_EQ(config.GetCruiseCount(), 0u);
    }
    {
        // The second cruise lacks "pointId": the first, with its points, stays.
        CCruiseConfig config;
        EXPECT_EQ(config.LoadXml("<CruiseConfig>"
                                 "<Cruise id=\"1\" name=\"A\" pointId=\"2\">"
                                 "<PrePoint id=\"1\" code=\"4\" stay=\"5\" /><PrePoint id=\"2\" code=\"7\" stay=\"6\" />"
                                 "</Cruise>"
                                 "<Cruise id=\"2\" name=\"B\" />"
                                 "</CruiseConfig>"),
                  -202);
        // A count of 1 also shows that cruise "B" was not added before its missing attribute was
        // noticed.
        ASSERT_EQ(config.GetCruiseCount(), 1u);
        CCruise* a = config.FindCruiseById(1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetPointCount(), 2u);
    }
    {
        // A point without "stay": the cruise being read keeps the points read so far.
        CCruiseConfig config;
        EXPECT_EQ(config.LoadXml("<CruiseConfig><Cruise id=\"4\" name=\"C\" pointId=\"0\">"
                                 "<PrePoint id=\"1\" code=\"3\" stay=\"9\" /><PrePoint id=\"2\" code=\"8\" />"
                                 "</Cruise></CruiseConfig>"),
                  -202);
        // The cruise is already in the configuration when its points are read, so it stays there
        // with the one complete point.
        CCruise* c = config.FindCruiseById(4);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetPointCount(), 1u);
    }
}

TEST(ProbeCruiseXml, NumbersFollowTheLeadingNumberRuleAndOtherElementsAreSkipped)
{
    CCruiseConfig config;
    // "Note" carries the same attributes as a cruise, so it is told apart by its element name
    // alone; "Other" does the same among the points.
    ASSERT_EQ(config.LoadXml("<CruiseConfig>"
                             "<Note id=\"77\" name=\"x\" pointId=\"0\" />"
                             "<Cruise id=\"12ab\" name=\"A\" pointId=\"abc\">"
                             "<Other id=\"1\" />"
                             "<PrePoint id=\" 5\" code=\"-3x\" stay=\"xyz\" />"
                             "</Cruise></CruiseConfig>"),
              0);
    ASSERT_EQ(config.GetCruiseCount(), 1u);
    CCruise* cruise = config.FindCruiseById(12);
    ASSERT_NE(cruise, nullptr) << "\"12ab\" reads as 12";
    tagCruisePoint* point = cruise->FirstPoint();
    ASSERT_NE(point, nullptr);
    // A leading blank is skipped, so " 5" reads as 5. In "-3x" the sign counts and reading stops
    // at the letter, giving -3.
    EXPECT_EQ(point->pointId, 5);
    EXPECT_EQ(point->code, -3);
    EXPECT_EQ(point->stay, 0) << "letters only read as 0";
    EXPECT_EQ(cruise->GetLastPointNumber(), 1) << "\"abc\" reads as 0, then the point adds 1";
}

TEST(ProbeCruiseXml, PointNumberingContinuesAfterAReadAndAfterClearing)
{
    CCruiseConfig config;
    // The ids 3 and 8 and the number 7 do not fit a plain count, so the test can tell stored
    // values from computed ones.
    ASSERT_EQ(config.LoadXml("<CruiseConfig><Cruise id=\"1\" name=\"A\" pointId=\"7\">"
                             "<PrePoint id=\"3\" code=\"1\" stay=\"5\" /><PrePoint id=\"8\" code=\"2\" stay=\"5\" />"
                             "</Cruise></CruiseConfig>"),
              0);
    CCruise* cruise = config.FindCruiseById(1);
    ASSERT_NE(cruise, nullptr);
    // The stored 7 is the starting value and each point read adds 1: 7 + 2 = 9. The points' own
    // ids play no part in it.
    EXPECT_EQ(cruise->GetLastPointNumber(), 9);
    EXPECT_EQ(PointIds(*cruise), (std::vector<int>{3, 8})) << "the points keep their stored ids";
    // The number is saved as counted up, 9, and not as it was read, 7.
    EXPECT_NE(Save(config).find("pointId=\"9\""), std::string::npos);
    tagCruisePoint* added = cruise->AddPoint(4, 6);
    ASSERT_NE(added, nullptr);
    // The next new point gets the last number plus 1, here 9 + 1.
    EXPECT_EQ(added->pointId, 10);

    cruise->ClearPoints();
    EXPECT_EQ(cruise->GetPointCount(), 0u);
    tagCruisePoint* after = cruise->AddPoint(1, 3);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->pointId, 11) << "clearing keeps the last point number";
}

TEST(ProbeCruiseXml, TheRunCursorWrapsAndIsApartFromThePointCursor)
{
    CCruise cruise(1, "Run");
    tagCruisePoint* a = cruise.AddPoint(1, 5);
    tagCruisePoint* b = cruise.AddPoint(2, 5);
    tagCruisePoint* c = cruise.AddPoint(3, 5);
    // Both cursors are set to the first point, and then the run cursor alone is moved two steps. A
    // shared position would make NextPoint below return something other than `b`.
    EXPECT_EQ(cruise.FirstRunPoint(), a);
    EXPECT_EQ(cruise.FirstPoint(), a);
    EXPECT_EQ(cruise.NextRunPoint(), b);
    EXPECT_EQ(cruise.NextRunPoint(), c);
    EXPECT_EQ(cruise.NextPoint(), b) << "the point cursor does not follow the run cursor";
    // The run cursor stood on the last point, so the next step goes back to the first: a running
    // cruise repeats without an end.
    EXPECT_EQ(cruise.NextRunPoint(), a);
    EXPECT_EQ(cruise.NextRunPoint(), b);

    // Without points there is nothing to wrap to. Each call gives null, and asking again is
    // allowed.
    CCruise empty(2, "Empty");
    EXPECT_EQ(empty.FirstRunPoint(), nullptr);
    EXPECT_EQ(empty.NextRunPoint(), nullptr);
    EXPECT_EQ(empty.NextRunPoint(), nullptr);
}

TEST(ProbeCruiseXml, NamesAreCutTo31BytesAndFoundByEitherFormCaseSensitively)
{
    // 40 bytes, longer than a name can hold. 31 bytes remain, which leaves one byte for the zero
    // in a field of 32.
    const std::string longName(40, 'N');
    CCruiseConfig config;
    CCruise* cruise = config.AddCruise(longName.c_str(), 5);
    ASSERT_NE(cruise, nullptr);
    EXPECT_EQ(std::string(cruise->GetName()), std::string(31, 'N'));
    // The full 40-byte form finds the cruise as well as the cut one, so callers need not shorten a
    // name before looking it up.
    EXPECT_TRUE(config.HasCruiseName(longName.c_str()));
    EXPECT_TRUE(config.HasCruiseName(std::string(31, 'N').c_str()));
    EXPECT_EQ(config.GetCruiseIdByName(longName.c_str()), 5);
    EXPECT_EQ(config.FindCruiseByName(std::string(31, 'N').c_str()), cruise);

    config.AddCruise("Gate", 6);
    EXPECT_FALSE(config.HasCruiseName("gate"));
    EXPECT_EQ(config.GetCruiseIdByName("gate"), -1);

    cruise->SetName(nullptr);
    EXPECT_EQ(std::string(cruise->GetName()), std::string(31, 'N')) << "a missing text changes nothing";
    // Without a name no cruise is created, and the caller gets null, so the result needs a check
    // wherever the name may be missing.
    EXPECT_EQ(config.AddCruise(nullptr, 7), nullptr);
}

TEST(ProbeCruiseXml, DoublesAreAllReadAndTheLookUpsReturnTheFirst)
{
    CCruiseConfig config;
    // The first two share a number, and the first and third share a name. The reader checks
    // neither for doubles.
    ASSERT_EQ(config.LoadXml("<CruiseConfig>"
                             "<Cruise id=\"2\" name=\"Same\" pointId=\"0\" />"
                             "<Cruise id=\"2\" name=\"Other\" pointId=\"0\" />"
                             "<Cruise id=\"3\" name=\"Same\" pointId=\"0\" />"
                             "</CruiseConfig>"),
              0);
    EXPECT_EQ(config.GetCruiseCount(), 3u);
    ASSERT_NE(config.FindCruiseById(2), nullptr);
    EXPECT_STREQ(config.FindCruiseById(2)->GetName(), "Same");
    EXPECT_EQ(config.GetCruiseIdByName("Same"), 2);
    // Removes "Same" with number 2. A search for number 2 then reaches "Other", and the name
    // "Same" now leads to number 3.
    EXPECT_EQ(config.DeleteCruise(2), 0);
    ASSERT_NE(config.FindCruiseById(2), nullptr);
    EXPECT_STREQ(config.FindCruiseById(2)->GetName(), "Other") << "only the first with the id goes";
    EXPECT_EQ(config.GetCruiseIdByName("Same"), 3);
    EXPECT_EQ(config.DeleteCruise(2), 0);
    // Both cruises with number 2 are gone by now, so -1 reports that nothing was found, and cruise
    // 3 alone remains.
    EXPECT_EQ(config.DeleteCruise(2), -1);
    EXPECT_EQ(config.GetCruiseCount(), 1u);

    CCruise* cruise = config.FindCruiseById(3);
    ASSERT_NE(cruise, nullptr);
    tagCruisePoint* p = cruise->AddPoint(1, 3);
    EXPECT_EQ(cruise->DeletePoint(p->pointId), 0);
    EXPECT_EQ(cruise->DeletePoint(p->pointId), -1);
}

TEST(ProbeCruiseXml, NameBytesOfTheCodePageAreWrittenAsTheyStandAndReadBack)
{
    // Byte E9 followed by a blank is not valid UTF-8, so decoding the name as UTF-8 anywhere on
    // the way would alter or refuse it.
    const char name[] = "Caf\xE9 \xC4\xE3";
    CCruiseConfig config;
    config.AddCruise(name, 1)->AddPoint(2, 3);
    int result = -1;
    const std::string text = Save(config, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(text.find(std::string("name=\"") + name + "\""), std::string::npos)
        << "the name's bytes, not a conversion of them";

    CCruiseConfig read;
    ASSERT_EQ(read.LoadXml(text.c_str()), 0);
    ASSERT_NE(read.FindCruiseById(1), nullptr);
    EXPECT_STREQ(read.FindCruiseById(1)->GetName(), name);
}

TEST(ProbeCruiseXml, TheTextAndItsZeroMustFitInto7168Bytes)
{
    int count = 0;
    // Without a buffer the write is refused with -101.
    EXPECT_EQ(CCruiseConfig().SaveXml(nullptr, count), -101);

    // Grow the text point by point, then by single bytes (a stay of 3 becoming
    // 10 adds one byte), up to the bound.
    CCruiseConfig config;
    CCruise* cruise = config.AddCruise("Bound", 1);
    int result = 0;
    int length = 0;
    std::vector<tagCruisePoint*> points;
    // The coarse phase: a point line takes 48 bytes once its id has three digits. Stopping above
    // 7088 therefore leaves the length at no more than 7136, still short of the bound.
    for (;;) {
        tagCruisePoint* p = cruise->AddPoint(1, 3);
        Save(config, &result, &length);
        ASSERT_EQ(result, 0);
        // These pointers are used after many more AddPoint calls, so the cruise must keep its
        // points at fixed addresses.
        points.push_back(p);
        if (length > 7168 - 80)
            break;
    }
    std::size_t next = 0;
    // The fine phase: 31 to 78 bytes are left, and each changed stay adds one. Well over a hundred
    // points are at hand, so they do not run out.
    while (length < 7167) {
        ASSERT_LT(next, points.size());
        points[next++]->stay = 10;
        const int before = length;
        Save(config, &result, &length);
        ASSERT_EQ(result, 0) << "a text of " << before + 1 << " bytes still fits";
        ASSERT_EQ(length, before + 1);
    }
    ASSERT_EQ(length, 7167);
    ASSERT_LT(next, points.size());
    // One more byte brings the text to 7168. With its zero it would need 7169 bytes, and the write
    // is refused with -102.
    points[next]->stay = 10;
    Save(config, &result, &length);
    EXPECT_EQ(result, -102) << "a text of 7168 bytes leaves no room for its zero";
}

} // namespace
