/*
 * Exercises CAlarmXmlFile in both directions. Most tests hand alarm lists to SetLists, write them
 * with SaveFile, then inspect the raw bytes or load them into a second object and compare its
 * lists. The others write XML by hand with WriteBytes, to reach input a save would not produce:
 * absent attributes, overlong texts, repeated children, broken files. Results are read through
 * GetLists or straight from the public list members, and failures are checked by both the return
 * code and the text in m_szError.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmXmlFile.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// GoogleTest builds a new fixture object for each test, so lists changed in one test do not reach
// the next. Tests that alter m_data's content still do so on a local copy.
class AlarmXml : public ::testing::Test
{
protected:
    // The default name lets a test save, read the bytes and load again through the same file. A
    // second name is needed only where two files must exist together or one must be absent.
    std::string Path(const char* name = "u.kalarm") const { return (m_folder.Path() / name).string(); }

    // A document with one element of each kind, every attribute present.
    static std::string Document(const std::string& task, const std::string& channel, const std::string& global,
                                const std::string& relate)
    {
        // The callers' strings are pasted in as they are, without escaping. The Autio element is
        // fixed here with nparam2="1", so a caller that searches for that text must give the
        // Global a different nparam2.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
               "<Task " + task + "><Channel " + channel + " /></Task>"
               "<Global " + global + "><Autio nparam1=\"1\" nparam2=\"1\" /></Global>"
               "<Relate " + relate + " /></Alarm>";
    }

    CAlarmTestFolder m_folder;
    tagAlarmFixture m_data = MakeFixture();
};

// Full round trip. The writer and reader are separate objects, so a value can only arrive through
// the file, not by staying in memory.
TEST_F(AlarmXml, SavedConfigurationReadsBackFieldByField)
{
    tagAlarmFixture data = m_data;
    tagAlarmGlobal tv;
    tv.alarmtype = -1;
    // The first screen gets a non-zero position (3) and one window on purpose: both are run-time
    // state, and the checks below could not show that they are dropped if they started out as zero
    // and empty.
    tv.screens = {{12, 1, 4, 3, {{0, 5}}}, {13, 0, 9, 0, {}}};
    data.globals.push_back(tv);
    data.relations[0].cds = {21, 22};
    tagRelateTts tts;
    SetText(tts.ip, "10.0.0.9");
    tts.port = 7000;
    tts.language = 2;
    data.relations[0].tts = {tts};
    tagRelateSend send;
    SetText(send.ip, "10.0.0.8");
    send.port = 7001;
    SetText(send.telephone, "555-0100");
    data.relations[0].send = {send};
    SetText(data.relations[0].channels[0].depname, "HQ");

    CAlarmXmlFile writer;
    writer.SetLists(data.tasks, data.plans, data.globals, data.relations);
    ASSERT_EQ(writer.SaveFile(Path().c_str()), kAlarmXmlOk);

    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlOk) << reader.m_szError;
    tagAlarmFixture read;
    // GetLists is used here as the counterpart of SetLists; later tests look at the list members
    // directly.
    reader.GetLists(read.tasks, read.plans, read.globals, read.relations);

    ASSERT_EQ(read.tasks.size(), 3u);
    // Tasks are keyed by their id, not by position. A matching count does not prove that key 7
    // exists; at() throws if it is absent, which fails the test.
    const tagAlarmTask& night = read.tasks.at(7);
    const tagAlarmTask& source = data.tasks.at(7);
    EXPECT_STREQ(night.name, L"Night");
    EXPECT_EQ(night.change, source.change);
    EXPECT_EQ(night.used, source.used);
    EXPECT_EQ(night.show, source.show);
    EXPECT_EQ(night.start, source.start);
    EXPECT_EQ(night.end, source.end);
    ASSERT_EQ(night.channels.size(), 2u);
    const tagAlarmParam& p = night.channels[1];
    EXPECT_EQ(p.id, 71);
    EXPECT_STREQ(p.devid, "D1");
    EXPECT_EQ(p.chlindex, 1);
    EXPECT_EQ(p.chlid, 171);
    EXPECT_STREQ(p.devname, "Gate");
    EXPECT_STREQ(p.chlname, "Gate 1");
    EXPECT_EQ(p.devtype, 3);
    EXPECT_EQ(p.alarmtype, 5);
    EXPECT_EQ(p.valid, 7);
    // Compared as 25 raw bytes because zero is a valid value in this array; a string comparison
    // would stop at the first zero and miss later differences.
    EXPECT_EQ(std::memcmp(p.idmsalarm, source.channels[1].idmsalarm, 25), 0);

    ASSERT_EQ(read.plans.at(3).entries.size(), 1u);
    EXPECT_STREQ(read.plans.at(3).name, L"Week");
    EXPECT_EQ(read.plans.at(3).used, 1);
    EXPECT_EQ(read.plans.at(3).entries[0].start, data.plans.at(3).entries[0].start);

    ASSERT_EQ(read.globals.size(), 3u);
    const tagAlarmGlobal& g = read.globals[0];
    const tagAlarmGlobal& w = data.globals[0];
    // Both tuples must list the fields in the same order. A new numeric field of tagAlarmGlobal
    // has to be added to both, or its loss in the file goes unnoticed.
    EXPECT_EQ(std::tie(g.alarmtype, g.actions, g.soundOptions, g.soundDuration, g.videoOptions, g.videoDuration,
                       g.videoExtra, g.assistOptions, g.assistDuration, g.assistExtra, g.recordOptions,
                       g.recordMinutes, g.recordExtra, g.popupLimit, g.extra),
              std::tie(w.alarmtype, w.actions, w.soundOptions, w.soundDuration, w.videoOptions, w.videoDuration,
                       w.videoExtra, w.assistOptions, w.assistDuration, w.assistExtra, w.recordOptions,
                       w.recordMinutes, w.recordExtra, w.popupLimit, w.extra));
    EXPECT_STREQ(g.soundFile, "/snd/alarm.wav");
    EXPECT_STREQ(g.extraText, "x");
    // Index 2 is the TV setting appended after the fixture's own two, so this also relies on
    // globals keeping their order through the file.
    ASSERT_EQ(read.globals[2].screens.size(), 2u);
    EXPECT_EQ(read.globals[2].screens[0].wndnum, 4);
    EXPECT_EQ(read.globals[2].screens[0].next, 0) << "run-time position is not stored";
    EXPECT_TRUE(read.globals[2].screens[0].windows.empty());

    ASSERT_EQ(read.relations.size(), 2u);
    const tagAlarmRelate& r = read.relations[0];
    EXPECT_EQ(r.id, 4);
    EXPECT_EQ(r.nparam2, 9);
    ASSERT_EQ(r.channels.size(), 2u);
    EXPECT_EQ(r.channels[1].id, 9) << "the document keeps channel ids";
    EXPECT_STREQ(r.channels[0].depname, "HQ");
    EXPECT_STREQ(r.channels[0].point, "p2");
    EXPECT_EQ(r.cds, (std::vector<int32_t>{21, 22}));
    ASSERT_EQ(r.tts.size(), 1u);
    EXPECT_STREQ(r.tts[0].ip, "10.0.0.9");
    EXPECT_EQ(r.tts[0].language, 2);
    ASSERT_EQ(r.send.size(), 1u);
    EXPECT_STREQ(r.send[0].telephone, "555-0100");
}

// With alarmtype -1 the save writes the screens but none of the linkage children. Loading is more
// lenient: it accepts such children under a -1 element too, as the last test shows.
TEST_F(AlarmXml, TvWallSettingHasScreensAndNoLinkageChildren)
{
    tagAlarmGlobal tv;
    tv.alarmtype = -1;
    tv.screens = {{12, 1, 4, 0, {}}};
    CAlarmXmlFile writer;
    writer.SetLists({}, {}, {tv}, {});
    ASSERT_EQ(writer.SaveFile(Path().c_str()), kAlarmXmlOk);
    const std::string text = ReadBytes(Path());
    EXPECT_NE(text.find("<AlarmTv devid=\"12\" chlindex=\"1\" wndnum=\"4\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Autio"), std::string::npos);
    EXPECT_EQ(text.find("Record"), std::string::npos);
    // rfind with start position 0 can match only at the very beginning, so this asserts that the
    // text starts with the declaration and nothing precedes it.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << text;
}

// XML cannot hold a zero character, so the stored form shifts it: byte 1 is written as &#x01; and
// byte 0 as &#x02;. The load must map 2 back to 0.
TEST_F(AlarmXml, SubAlarmBytesAndAHighBitServerAddressKeepTheirStoredForms)
{
    tagAlarmFixture data = m_data;
    tagAlarmParam& source = data.tasks.at(2).channels[0];
    std::memset(source.idmsalarm, 0, sizeof(source.idmsalarm));
    source.idmsalarm[0] = 1;
    source.idmsalarm[24] = 1;
    // The top bit is set, so the number must be handled as unsigned: 192*2^24 + 168*2^16 + 1*2^8 +
    // 5 = 3232235781. Printed as a signed 32-bit value it would be -1062731515.
    data.relations[0].tvwall = {{0xC0A80105u, 3, 0}};  // 192.168.1.5
    CAlarmXmlFile writer;
    writer.SetLists(data.tasks, {}, {}, data.relations);
    ASSERT_EQ(writer.SaveFile(Path().c_str()), kAlarmXmlOk);

    const std::string text = ReadBytes(Path());
    // Only the first and last of the 25 bytes are 1, which leaves 23 zeros between them. Marking
    // both ends shows that the whole array is written, with no stop at the first zero.
    std::string expected = "idmsalarm=\"&#x01;";
    for (int i = 0; i < 23; ++i)
        expected += "&#x02;";
    expected += "&#x01;\"";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find("<AlarmTv devid=\"3232235781\" chlindex=\"3\""), std::string::npos) << text;

    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlOk);
    const tagAlarmParam& read = reader.m_mapTask.at(2).channels[0];
    // One byte of each kind plus the last one: a load that kept the stored 2 would fail on index
    // 1, and one that stopped early would fail on index 24.
    EXPECT_EQ(read.idmsalarm[0], 1);
    EXPECT_EQ(read.idmsalarm[1], 0);
    EXPECT_EQ(read.idmsalarm[24], 1);
    ASSERT_EQ(reader.m_vecRelate[0].tvwall.size(), 1u);
    EXPECT_EQ(reader.m_vecRelate[0].tvwall[0].devid, 0xC0A80105u);
}

// The declaration says UTF-8 while the names are in the active code page. Other readers of these
// files meet the same bytes, so switching the names to UTF-8 would change the stored format.
TEST_F(AlarmXml, NamesAreWrittenInTheLegacyCodePageUnderTheUtf8Declaration)
{
    // The scope has to last through both the save and the load, because the same code page turns
    // the name into bytes and the bytes back into wide characters.
    const CCodePageScope gbk("GBK");
    AlarmTaskMap tasks;
    tasks[1] = MakeTask(1, L"\u62a5\u8b66", 0);
    CAlarmXmlFile writer;
    writer.SetLists(tasks, {}, {}, {});
    ASSERT_EQ(writer.SaveFile(Path().c_str()), kAlarmXmlOk);
    const std::string text = ReadBytes(Path());
    // U+62A5 becomes B1 A8 and U+8B66 becomes BE AF, two bytes per character; in UTF-8 each would
    // take three.
    EXPECT_NE(text.find("name=\"\xb1\xa8\xbe\xaf\""), std::string::npos) << "GBK bytes, not UTF-8";
    EXPECT_NE(text.find("encoding=\"UTF-8\""), std::string::npos);

    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlOk);
    EXPECT_STREQ(reader.m_mapTask.at(1).name, L"\u62a5\u8b66");
}

// Missing element kinds are not an error; their lists just stay empty. The Global here has no
// children and no szParam2, so those are optional as well, unlike the attributes tested below.
TEST_F(AlarmXml, ADocumentOfGlobalsOnlyLoadsWithEmptyTasksPlansAndRelations)
{
    WriteBytes(Path(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Alarm><Global alarmtype=\"1\" switch=\"1\" "
                       "nparam1=\"2\" nparam2=\"0\" /></Alarm>");
    CAlarmXmlFile reader;
    EXPECT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlOk);
    EXPECT_TRUE(reader.m_mapTask.empty());
    EXPECT_TRUE(reader.m_mapPlan.empty());
    EXPECT_TRUE(reader.m_vecRelate.empty());
    EXPECT_EQ(reader.m_vecGlobal.size(), 1u);
}

// One row of the table: the text to cut and the name the error must then carry. The removed text
// includes one neighbouring space, so the remaining attributes stay separated and the XML stays
// well formed.
struct MissingCase
{
    const char* name;
    const char* removed;    // attribute text taken out of the document
    const char* attribute;  // name in the error text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// MissingCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

// Uses WithParamInterface and not TestWithParam, because AlarmXml already derives from
// ::testing::Test and a second Test base would be ambiguous.
class MissingAttributes : public AlarmXml, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(MissingAttributes, StopTheLoadWithCode202AndTheAttributesName)
{
    // Values differ between elements so that each search text hits the intended one: devtype is 3
    // in the Channel but 6 in the Relate, and nparam2 is 0 in the Global but 1 in Autio. find()
    // takes the first match, so equal values would cut the wrong element.
    std::string document = Document(
        "id=\"4\" name=\"T\" change=\"1\" used=\"0\" show=\"0\" start=\"1\" end=\"2\"",
        "id=\"1\" chlindex=\"0\" chlid=\"0\" devtype=\"3\" alarmtype=\"1\" valid=\"7\"",
        "alarmtype=\"3\" switch=\"1\" nparam1=\"2\" nparam2=\"0\"",
        "id=\"1\" chlindex=\"0\" chlid=\"0\" devtype=\"6\" alarmtype=\"1\" nparam2=\"0\"");
    const std::string removed = GetParam().removed;
    const std::size_t at = document.find(removed);
    // Guards the erase: with npos it would throw, and a table row that no longer fits the document
    // should fail with a clear check.
    ASSERT_NE(at, std::string::npos);
    document.erase(at, removed.size());
    WriteBytes(Path(), document);

    CAlarmXmlFile reader;
    EXPECT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlNoAttribute);
    EXPECT_EQ(std::string(reader.m_szError), std::string("Not Found Attribute=[") + GetParam().attribute + "]");
}

// The name function turns each row into a test name suffix, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AlarmXml, MissingAttributes,
    ::testing::Values(MissingCase{"TaskShow", "show=\"0\" ", "show"}, MissingCase{"TaskName", "name=\"T\" ", "name"},
                      MissingCase{"TaskEnd", " end=\"2\"", "end"}, MissingCase{"ChannelValid", " valid=\"7\"", "valid"},
                      MissingCase{"GlobalSwitch", "switch=\"1\" ", "switch"},
                      MissingCase{"AutioParam2", " nparam2=\"1\"", "nparam2"},
                      MissingCase{"RelateDevtype", "devtype=\"6\" ", "devtype"}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed load is not rolled back. The second Task lacks show, yet the first, already complete,
// stays in the map, so callers must go by the return code and not by whether the lists are filled.
TEST_F(AlarmXml, TasksReadBeforeAMissingAttributeStay)
{
    WriteBytes(Path(), "<Alarm><Task id=\"1\" name=\"a\" change=\"1\" used=\"0\" show=\"0\" start=\"1\" end=\"2\" />"
                       "<Task id=\"2\" name=\"b\" change=\"1\" used=\"0\" start=\"1\" end=\"2\" /></Alarm>");
    CAlarmXmlFile reader;
    EXPECT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlNoAttribute);
    EXPECT_EQ(reader.m_mapTask.size(), 1u);
    EXPECT_STREQ(reader.m_szError, "Not Found Attribute=[show]");
}

// An element joins its list only after its children have been read. Task 4 has all its own
// attributes, but its Channel lacks valid, so the whole task is left out while task 3 remains.
TEST_F(AlarmXml, AMissingAttributeOfAChildDropsTheElementBeingRead)
{
    CAlarmXmlFile reader;
    WriteBytes(Path(), "<Alarm><Task id=\"3\" name=\"A\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\" />"
                       "<Task id=\"4\" name=\"B\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\">"
                       "<Channel id=\"1\" chlindex=\"2\" chlid=\"0\" devtype=\"3\" alarmtype=\"4\" /></Task></Alarm>");
    EXPECT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlNoAttribute);
    EXPECT_STREQ(reader.m_szError, "Not Found Attribute=[valid]");
    EXPECT_EQ(reader.m_mapTask.size(), 1u);
    EXPECT_EQ(reader.m_mapTask.count(4), 0u);

    // The same rule for a Global: the Record child lacks nparam10, so the parent is dropped. The
    // reader is reused, so m_szError must also be replaced by the new failure's text.
    WriteBytes(Path(), "<Alarm><Global alarmtype=\"3\" switch=\"1\" nparam1=\"4\" nparam2=\"0\">"
                       "<Record nparam1=\"2\" nparam2=\"2\" /></Global></Alarm>");
    EXPECT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlNoAttribute);
    EXPECT_STREQ(reader.m_szError, "Not Found Attribute=[nparam10]");
    EXPECT_TRUE(reader.m_vecGlobal.empty());
}

// Too much text is cut without an error: 40 characters become 31 and 300 become 255, which leaves
// room for the terminating zero. The load still returns kAlarmXmlOk.
TEST_F(AlarmXml, OverlongTextsAreCutToTheirFields)
{
    const std::string longId(40, 'x');
    WriteBytes(Path(), "<Alarm><Global alarmtype=\"3\" switch=\"1\" nparam1=\"4\" nparam2=\"0\" szParam2=\"" + longId +
                           "\"><Autio nparam1=\"1\" nparam2=\"1\" szParam10=\"" + std::string(300, 'f') +
                           "\" /></Global><Relate id=\"1\" devid=\"" + longId +
                           "\" chlindex=\"0\" chlid=\"0\" devtype=\"3\" alarmtype=\"3\" nparam2=\"0\" /></Alarm>");
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlOk) << reader.m_szError;
    EXPECT_EQ(std::string(reader.m_vecGlobal.at(0).extraText), std::string(31, 'x'));
    EXPECT_EQ(std::string(reader.m_vecGlobal.at(0).soundFile), std::string(255, 'f'));
    EXPECT_EQ(std::string(reader.m_vecRelate.at(0).devid), std::string(31, 'x'));
}

TEST_F(AlarmXml, FileErrorsHaveTheirCodesAndTexts)
{
    CAlarmXmlFile codec;
    // Filled first so that the emptiness check after the null load means something: the lists must
    // be cleared even when the path is rejected at once.
    codec.SetLists(m_data.tasks, {}, {}, {});
    EXPECT_EQ(codec.LoadFile(nullptr), kAlarmXmlInvalidParam);
    EXPECT_STREQ(codec.m_szError, "Invalid Param");
    EXPECT_TRUE(codec.m_mapTask.empty()) << "no load hands out what an earlier one held";
    EXPECT_EQ(codec.SaveFile(nullptr), kAlarmXmlInvalidParam);

    EXPECT_EQ(codec.LoadFile(Path("missing.kalarm").c_str()), kAlarmXmlFileFailed);
    EXPECT_STREQ(codec.m_szError, "Load File Failed");
    WriteBytes(Path(), "<Alarm><Task");
    EXPECT_EQ(codec.LoadFile(Path().c_str()), kAlarmXmlFileFailed);
    // A parser that recurses per element could run out of stack at 100000 levels. The tags are
    // also never closed, so the code matches that of a plain parse failure; what counts is that
    // the load returns at all.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Alarm>";
    WriteBytes(Path(), deep);
    EXPECT_EQ(codec.LoadFile(Path().c_str()), kAlarmXmlFileFailed) << "nesting too deep is refused before parsing";
    // Well-formed XML whose root is not Alarm has its own code, so a caller can tell a foreign
    // document from a damaged one.
    WriteBytes(Path(), "<Other />");
    EXPECT_EQ(codec.LoadFile(Path().c_str()), kAlarmXmlNoRoot);
    EXPECT_STREQ(codec.m_szError, "Not Found Root Node");
    // A save does not create missing folders; the target folder has to exist beforehand.
    EXPECT_EQ(codec.SaveFile((m_folder.Path() / "no/such/folder/u.kalarm").string().c_str()), kAlarmXmlFileFailed);
    EXPECT_STREQ(codec.m_szError, "Save File Failed");
}

// One limit for both sides: a document of exactly the limit saves and loads
// back; one byte over, the save is refused before anything is written (the
// file keeps the last configuration) and such a file is not loaded.
TEST_F(AlarmXml, WhatSavesAtTheLimitLoadsBackAndOneByteOverIsNeitherSavedNorLoaded)
{
    // Measures the real size N with the default limit, so the test does not depend on a hard-coded
    // length. It relies on equal lists giving the same number of bytes on each save.
    CAlarmXmlFile measure;
    measure.SetLists(m_data.tasks, m_data.plans, m_data.globals, m_data.relations);
    ASSERT_EQ(measure.SaveFile(Path("measure.kalarm").c_str()), kAlarmXmlOk);
    const std::size_t size = std::filesystem::file_size(Path("measure.kalarm"));

    // The limit is inclusive: N bytes under a limit of N pass in both directions.
    CAlarmXmlFile atLimit(size);
    atLimit.SetLists(m_data.tasks, m_data.plans, m_data.globals, m_data.relations);
    ASSERT_EQ(atLimit.SaveFile(Path().c_str()), kAlarmXmlOk);
    ASSERT_EQ(atLimit.LoadFile(Path().c_str()), kAlarmXmlOk) << atLimit.m_szError;
    EXPECT_EQ(atLimit.m_mapTask.size(), m_data.tasks.size());
    EXPECT_EQ(atLimit.m_vecRelate.size(), m_data.relations.size());

    // A short placeholder stands in for the last good configuration. Opening the file for writing
    // before checking the size would already empty it, and the comparison below would catch that.
    WriteBytes(Path(), "<Alarm></Alarm>");
    CAlarmXmlFile below(size - 1);
    below.SetLists(m_data.tasks, m_data.plans, m_data.globals, m_data.relations);
    EXPECT_EQ(below.SaveFile(Path().c_str()), kAlarmXmlTooLarge);
    EXPECT_EQ(std::string(below.m_szError),
              "File Too Large (" + std::to_string(size) + " bytes, at most " + std::to_string(size - 1) + ")");
    EXPECT_EQ(ReadBytes(Path()), "<Alarm></Alarm>") << "nothing written";
    // measure.kalarm is N bytes, one over this object's limit. Loading reports
    // kAlarmXmlFileFailed, not the kAlarmXmlTooLarge of the save, and it also clears the lists
    // given to SetLists.
    EXPECT_EQ(below.LoadFile(Path("measure.kalarm").c_str()), kAlarmXmlFileFailed);
    EXPECT_TRUE(below.m_mapTask.empty());
}

} // namespace

namespace {

// Every "Autio", "Video", "Assistant", "Record" and "AlarmTv" child is read
// whatever the kind; the last of a repeated element wins, each "AlarmTv" adds
// a screen; "start" and "end" are unsigned.
TEST_F(AlarmXml, ChildrenAreReadWhateverTheKindAndTimesAreUnsigned)
{
    // Both times lie above 2147483647, the signed 32-bit maximum; read as signed they would come
    // back as -1294967296 and -1. The two Video elements differ in all three attributes, so a mix
    // of first and last would show.
    WriteBytes(Path(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Alarm>"
               "<Task id=\"4\" name=\"T\" change=\"1\" used=\"0\" show=\"0\" start=\"3000000000\" end=\"4294967295\" />"
               "<Global alarmtype=\"3\" switch=\"1\" nparam1=\"2\" nparam2=\"0\">"
               "<Video nparam1=\"1\" nparam2=\"1\" nparam10=\"0\" />"
               "<Video nparam1=\"30\" nparam2=\"2\" nparam10=\"7\" />"
               "<AlarmTv devid=\"12\" chlindex=\"1\" wndnum=\"4\" />"
               "<AlarmTv devid=\"13\" chlindex=\"0\" wndnum=\"9\" />"
               "</Global>"
               "<Global alarmtype=\"-1\" switch=\"0\" nparam1=\"0\" nparam2=\"0\">"
               "<Autio nparam1=\"3\" nparam2=\"1\" szParam10=\"/s.wav\" />"
               "<Record nparam1=\"4\" nparam2=\"2\" nparam10=\"0\" />"
               "</Global></Alarm>");
    CAlarmXmlFile reader;
    ASSERT_EQ(reader.LoadFile(Path().c_str()), kAlarmXmlOk) << reader.m_szError;
    ASSERT_EQ(reader.m_mapTask.count(4), 1u);
    EXPECT_EQ(reader.m_mapTask.at(4).start, 3000000000LL);
    EXPECT_EQ(reader.m_mapTask.at(4).end, 4294967295LL);
    ASSERT_EQ(reader.m_vecGlobal.size(), 2u);
    const tagAlarmGlobal& motion = reader.m_vecGlobal[0];
    // All three values come from the second Video: nparam1 is the duration, nparam2 the options
    // and nparam10 the extra value. The AlarmTv elements add up instead, in document order.
    EXPECT_EQ(motion.videoOptions, 2);
    EXPECT_EQ(motion.videoDuration, 30);
    EXPECT_EQ(motion.videoExtra, 7);
    ASSERT_EQ(motion.screens.size(), 2u);
    EXPECT_EQ(motion.screens[1].devid, 13);
    EXPECT_EQ(motion.screens[1].wndnum, 9);
    const tagAlarmGlobal& tv = reader.m_vecGlobal[1];
    // Sound and record values are kept although this element has alarmtype -1. A later save would
    // not write them, so such a document does not survive a load and save unchanged.
    EXPECT_EQ(tv.soundDuration, 3);
    EXPECT_EQ(tv.soundOptions, 1);
    EXPECT_STREQ(tv.soundFile, "/s.wav");
    EXPECT_EQ(tv.recordMinutes, 4);
    EXPECT_EQ(tv.recordOptions, 2);
}

} // namespace
