/*
 * Checks how CAlarmXmlFile turns the four alarm lists into XML and back, and what a failed load or
 * save leaves behind. Load tests write hand-made XML into a test folder and inspect the codec's
 * public lists; save tests hand lists to SetLists, save, and read the file with a second codec.
 * Both directions report 0 on success or a negative code, with the reason in m_szError. The
 * expected values fix the element order, number widths, field lengths and text encoding of the
 * format.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmXmlFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The string is returned by value, so a caller may pass its c_str() straight into LoadFile or
// SaveFile: the temporary lives until that full call expression ends. Keeping the pointer for a
// later statement would leave it dangling.
std::string PathOf(const CAlarmTestFolder& folder, const char* name)
{
    return (folder.Path() / name).string();
}

// Puts the text on disk and returns LoadFile's code unchanged, so callers can assert on it
// directly. The file name is fixed, so a test that loads twice in one folder relies on the second
// text replacing the first.
int32_t LoadText(const CAlarmTestFolder& folder, const std::string& text, CAlarmXmlFile& codec)
{
    WriteBytes(folder.Path() / "in.kalarm", text);
    return codec.LoadFile(PathOf(folder, "in.kalarm").c_str());
}

TEST(ProbeAlarmXmlFile, OnlyGlobalsLoadWithEmptyTasksPlansAndRules)
{
    CAlarmTestFolder folder;
    CAlarmXmlFile codec;
    // The two sound elements differ in each attribute, which shows which one was kept. In the
    // second, 65538 is 0x10000 + 0x2, so a high option bit has to survive next to a low one.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
                             "<Global alarmtype=\"3\" switch=\"65\" nparam1=\"4\" nparam2=\"0\">"
                             "<Autio nparam1=\"1\" nparam2=\"1\" szParam10=\"a.wav\" />"
                             "<Autio nparam1=\"30\" nparam2=\"65538\" szParam10=\"b.wav\" />"
                             "</Global></Alarm>";
    ASSERT_EQ(LoadText(folder, text, codec), 0);
    // Element kinds that are absent from the document leave their lists empty; their absence is
    // not an error.
    EXPECT_TRUE(codec.m_mapTask.empty());
    EXPECT_TRUE(codec.m_mapPlan.empty());
    EXPECT_TRUE(codec.m_vecRelate.empty());
    ASSERT_EQ(codec.m_vecGlobal.size(), 1u);
    EXPECT_EQ(codec.m_vecGlobal[0].actions, 65);
    // The last of two equal elements wins.
    EXPECT_EQ(codec.m_vecGlobal[0].soundDuration, 30);
    EXPECT_EQ(codec.m_vecGlobal[0].soundOptions, 65538);
    EXPECT_STREQ(codec.m_vecGlobal[0].soundFile, "b.wav");
}

TEST(ProbeAlarmXmlFile, MissingShowStopsWithItsNameAndKeepsEarlierTasks)
{
    CAlarmTestFolder folder;
    CAlarmXmlFile codec;
    // Task 4 lacks the show attribute, while tasks 3 and 5 around it are complete. That separates
    // stopping at the bad element from skipping it.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
                             "<Task id=\"3\" name=\"A\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\" />"
                             "<Task id=\"4\" name=\"B\" change=\"1\" used=\"1\" start=\"10\" end=\"20\" />"
                             "<Task id=\"5\" name=\"C\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\" />"
                             "</Alarm>";
    EXPECT_EQ(LoadText(folder, text, codec), -202);
    EXPECT_STREQ(codec.m_szError, "Not Found Attribute=[show]");
    // A failed load is not rolled back: task 3 was read before the error and stays. A size of 1
    // also proves that task 5, which is valid, was not reached.
    ASSERT_EQ(codec.m_mapTask.size(), 1u);
    EXPECT_EQ(codec.m_mapTask.count(3), 1u);
}

TEST(ProbeAlarmXmlFile, FailuresNameTheirErrorText)
{
    CAlarmTestFolder folder;
    CAlarmXmlFile codec;
    // m_szError holds the text of the latest failure, so each text is checked before the next call
    // overwrites it. Loading and saving share the codes -101 and -102, and for -102 the text alone
    // tells them apart.
    EXPECT_EQ(codec.LoadFile(nullptr), -101);
    EXPECT_STREQ(codec.m_szError, "Invalid Param");
    EXPECT_EQ(codec.SaveFile(nullptr), -101);
    EXPECT_STREQ(codec.m_szError, "Invalid Param");
    EXPECT_EQ(codec.LoadFile(PathOf(folder, "missing.kalarm").c_str()), -102);
    EXPECT_STREQ(codec.m_szError, "Load File Failed");
    // The document here is well formed but its root is not Alarm, which gives a different code
    // from a file that cannot be opened.
    EXPECT_EQ(LoadText(folder, "<?xml version=\"1.0\" ?>\n<Other />", codec), -201);
    EXPECT_STREQ(codec.m_szError, "Not Found Root Node");
    // The parent folders do not exist, and saving is expected to fail rather than create them.
    EXPECT_EQ(codec.SaveFile(PathOf(folder, "no/such/folder/x.kalarm").c_str()), -102);
    EXPECT_STREQ(codec.m_szError, "Save File Failed");
}

TEST(ProbeAlarmXmlFile, DocumentShapeAndUnsignedNumbers)
{
    CAlarmTestFolder folder;
    AlarmTaskMap tasks;
    tagAlarmTask task;
    task.id = 6;
    SetName(task.name, L"Yard");
    // 0x90000000 is 2415919104, above the signed 32-bit maximum of 2147483647, so writing it as a
    // signed int would give a negative number. The end value needs 33 bits and is expected in the
    // file as 4294967295, which is 0xFFFFFFFF.
    task.start = 0x90000000LL;
    task.end = 0x1FFFFFFFFLL;
    tagAlarmParam source;
    source.id = 8;
    SetText(source.devid, "DEV");
    source.idmsalarm[0] = 1;
    task.channels.push_back(source);
    tasks[6] = task;
    AlarmPlanMap plans;
    tagAlarmPlan plan;
    plan.id = 2;
    SetName(plan.name, L"P");
    // The same task goes into the plan, so its alarm source must also survive one level deeper,
    // inside a plan entry.
    plan.entries.push_back(task);
    plans[2] = plan;
    AlarmGlobalList globals(2);
    // A setting with alarmtype -1 is the TV-wall one, which is written with screens instead of
    // linkage children.
    globals[0].alarmtype = -1;
    tagAlarmTvScreen screen;
    screen.devid = 3;
    screen.chlindex = 1;
    screen.wndnum = 9;
    // next and windows get non-default values so that the reload can show they are not carried by
    // the file: they come back as 0 and empty.
    screen.next = 4;
    screen.windows[1] = 2;
    globals[0].screens.push_back(screen);
    globals[1].alarmtype = 3;
    AlarmRelateList rules(1);
    rules[0].id = 1;
    tagRelateTvWall wall;
    // 0xC0A80101 is 3232235777 in decimal, again above the signed 32-bit range, so the id has to
    // be written and parsed as unsigned.
    wall.devid = 0xC0A80101u;
    wall.chlindex = 2;
    rules[0].tvwall.push_back(wall);

    CAlarmXmlFile codec;
    codec.SetLists(tasks, plans, globals, rules);
    ASSERT_EQ(codec.SaveFile(PathOf(folder, "out.kalarm").c_str()), 0);
    // The raw bytes are searched instead of a parsed tree, because the declaration, the element
    // order and the escaping would not be visible after parsing.
    const std::string text = ReadBytes(folder.Path() / "out.kalarm");
    EXPECT_NE(text.find("version=\"1.0\""), std::string::npos);
    EXPECT_NE(text.find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_EQ(text.find("standalone"), std::string::npos);
    const std::size_t taskAt = text.find("<Task");
    const std::size_t planAt = text.find("<Plan");
    const std::size_t globalAt = text.find("<Global");
    const std::size_t relateAt = text.find("<Relate");
    // Each position is the first occurrence of its tag. A missing Task, Plan or Global gives npos,
    // the largest size_t, and fails one of these comparisons; a missing Relate is caught by the
    // reload below.
    EXPECT_LT(taskAt, planAt);
    EXPECT_LT(planAt, globalAt);
    EXPECT_LT(globalAt, relateAt);
    EXPECT_NE(text.find("start=\"2415919104\""), std::string::npos);
    EXPECT_NE(text.find("end=\"4294967295\""), std::string::npos);
    EXPECT_NE(text.find("devid=\"3232235777\""), std::string::npos);
    // The sub-alarm bytes travel as control characters, escaped by the writer.
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_EQ(text.find('\x02'), std::string::npos);
    // The TV-wall setting carries screens and none of the four linkage children.
    const std::string tvGlobal = text.substr(globalAt, text.find("</Global>", globalAt) - globalAt);
    EXPECT_NE(tvGlobal.find("<AlarmTv"), std::string::npos);
    EXPECT_EQ(tvGlobal.find("<Autio"), std::string::npos);
    EXPECT_EQ(tvGlobal.find("<Video"), std::string::npos);
    EXPECT_EQ(tvGlobal.find("<Record"), std::string::npos);

    // A second codec does the reading, so nothing left from SetLists can pass for loaded data.
    CAlarmXmlFile back;
    ASSERT_EQ(back.LoadFile(PathOf(folder, "out.kalarm").c_str()), 0);
    // at() throws when the task is missing, where operator[] would insert an empty task and hide
    // the loss.
    const tagAlarmTask& read = back.m_mapTask.at(6);
    EXPECT_EQ(read.start, 0x90000000LL);
    EXPECT_EQ(read.end, 0xFFFFFFFFLL);
    ASSERT_EQ(read.channels.size(), 1u);
    EXPECT_EQ(read.channels[0].idmsalarm[0], 1);
    for (int i = 1; i < 25; ++i)
        EXPECT_EQ(read.channels[0].idmsalarm[i], 0) << i;
    ASSERT_EQ(back.m_mapPlan.at(2).entries.size(), 1u);
    EXPECT_EQ(back.m_mapPlan.at(2).entries[0].channels.size(), 1u);
    ASSERT_EQ(back.m_vecGlobal.size(), 2u);
    ASSERT_EQ(back.m_vecGlobal[0].screens.size(), 1u);
    EXPECT_EQ(back.m_vecGlobal[0].screens[0].wndnum, 9);
    EXPECT_EQ(back.m_vecGlobal[0].screens[0].next, 0);
    EXPECT_TRUE(back.m_vecGlobal[0].screens[0].windows.empty());
    ASSERT_EQ(back.m_vecRelate.size(), 1u);
    ASSERT_EQ(back.m_vecRelate[0].tvwall.size(), 1u);
    EXPECT_EQ(back.m_vecRelate[0].tvwall[0].devid, 0xC0A80101u);
    EXPECT_EQ(back.m_vecRelate[0].tvwall[0].chlindex, 2);
}

TEST(ProbeAlarmXmlFile, SubAlarmCharactersCodeTwoReadBackAsZero)
{
    CAlarmTestFolder folder;
    CAlarmXmlFile codec;
    // The attribute holds the characters 1, 2, 1 as character references. Code 1 means set and
    // code 2 means clear; a clear entry cannot be stored as character 0, which XML does not allow.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
                             "<Task id=\"3\" name=\"A\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\">"
                             "<Channel id=\"1\" chlindex=\"2\" chlid=\"0\" devtype=\"7\" alarmtype=\"65536\" "
                             "valid=\"65536\" idmsalarm=\"&#x01;&#x02;&#x01;\" />"
                             "</Task></Alarm>";
    ASSERT_EQ(LoadText(folder, text, codec), 0);
    const tagAlarmParam& source = codec.m_mapTask.at(3).channels.at(0);
    EXPECT_EQ(source.idmsalarm[0], 1);
    EXPECT_EQ(source.idmsalarm[1], 0);
    EXPECT_EQ(source.idmsalarm[2], 1);
    // The text has three characters, so entries past its end stay 0.
    EXPECT_EQ(source.idmsalarm[3], 0);
    // The Channel element has no devid, yet the load succeeded: this attribute is optional and
    // yields an empty string, unlike valid, whose absence stops a load.
    EXPECT_STREQ(source.devid, "");
}

// Saves one rule with every kind of child except a TV wall, which the document shape test covers,
// and checks that texts, numbers and the order of the cds ids survive.
TEST(ProbeAlarmXmlFile, RelationChildrenRoundTrip)
{
    CAlarmTestFolder folder;
    AlarmRelateList rules(1);
    tagAlarmRelate& rule = rules[0];
    rule.id = 7;
    SetText(rule.devid, "DEV");
    rule.devtype = 3;
    rule.alarmtype = 3;
    rule.nparam2 = 0xF;
    tagRelateChannel channel;
    channel.id = 2;
    SetText(channel.depname, "Dept");
    SetText(channel.point, "Preset 3");
    channel.nparam2 = 0x8;
    rule.channels.push_back(channel);
    rule.cds = {41, 42};
    tagRelateTts tts;
    SetText(tts.ip, "10.0.0.1");
    tts.port = 5000;
    tts.language = 2;
    rule.tts.push_back(tts);
    tagRelateSend send;
    SetText(send.ip, "10.0.0.2");
    send.port = 6000;
    SetText(send.telephone, "12345");
    rule.send.push_back(send);

    CAlarmXmlFile codec;
    codec.SetLists({}, {}, {}, rules);
    ASSERT_EQ(codec.SaveFile(PathOf(folder, "out.kalarm").c_str()), 0);
    CAlarmXmlFile back;
    ASSERT_EQ(back.LoadFile(PathOf(folder, "out.kalarm").c_str()), 0);
    ASSERT_EQ(back.m_vecRelate.size(), 1u);
    const tagAlarmRelate& read = back.m_vecRelate[0];
    EXPECT_EQ(read.nparam2, 0xF);
    ASSERT_EQ(read.channels.size(), 1u);
    EXPECT_STREQ(read.channels[0].depname, "Dept");
    EXPECT_STREQ(read.channels[0].point, "Preset 3");
    EXPECT_EQ(read.cds, (std::vector<int32_t>{41, 42}));
    ASSERT_EQ(read.tts.size(), 1u);
    EXPECT_EQ(read.tts[0].language, 2);
    ASSERT_EQ(read.send.size(), 1u);
    EXPECT_STREQ(read.send[0].telephone, "12345");
}

TEST(ProbeAlarmXmlFile, NamesTravelInTheAnsiCodePageDespiteTheDeclaration)
{
    // The code page must be in force for both the save and the load, since names are converted
    // each way. Declaring it first also makes it the last local to be destroyed.
    CCodePageScope gbk("GBK");
    CAlarmTestFolder folder;
    AlarmTaskMap tasks;
    tagAlarmTask task;
    task.id = 1;
    SetName(task.name, L"\u4E2D");
    tasks[1] = task;
    CAlarmXmlFile codec;
    codec.SetLists(tasks, {}, {}, {});
    ASSERT_EQ(codec.SaveFile(PathOf(folder, "out.kalarm").c_str()), 0);
    const std::string text = ReadBytes(folder.Path() / "out.kalarm");
    EXPECT_NE(text.find("encoding=\"UTF-8\""), std::string::npos);
    // U+4E2D is D6 D0 in GBK and E4 B8 AD in UTF-8. The file must hold the first pair although its
    // declaration says UTF-8, so a reader that trusts the declaration would misread the name.
    EXPECT_NE(text.find("name=\"\xD6\xD0\""), std::string::npos);
    EXPECT_EQ(text.find("\xE4\xB8\xAD"), std::string::npos);
    CAlarmXmlFile back;
    ASSERT_EQ(back.LoadFile(PathOf(folder, "out.kalarm").c_str()), 0);
    EXPECT_EQ(std::wstring(back.m_mapTask.at(1).name), L"\u4E2D");
}

TEST(ProbeAlarmXmlFile, MissingRequiredChannelAttributeDropsTheTaskBeingRead)
{
    CAlarmTestFolder folder;
    CAlarmXmlFile codec;
    // Task 4 has all its own attributes; the fault is in its channel, which lacks valid. The whole
    // task is then dropped, so a task counts as loaded once its children have been read, not
    // before.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
                             "<Task id=\"3\" name=\"A\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\" />"
                             "<Task id=\"4\" name=\"B\" change=\"1\" used=\"1\" show=\"0\" start=\"10\" end=\"20\">"
                             "<Channel id=\"1\" chlindex=\"2\" chlid=\"0\" devtype=\"3\" alarmtype=\"4\" />"
                             "</Task></Alarm>";
    EXPECT_EQ(LoadText(folder, text, codec), -202);
    EXPECT_STREQ(codec.m_szError, "Not Found Attribute=[valid]");
    EXPECT_EQ(codec.m_mapTask.size(), 1u);
    EXPECT_EQ(codec.m_mapTask.count(4), 0u);

    // The same rule for a global setting: its Record child lacks nparam10, so the setting is not
    // added to the list. The codec is reused after a failure, and its error text must now name the
    // new attribute.
    const std::string global = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
                               "<Global alarmtype=\"3\" switch=\"1\" nparam1=\"4\" nparam2=\"0\">"
                               "<Record nparam1=\"2\" nparam2=\"2\" /></Global></Alarm>";
    EXPECT_EQ(LoadText(folder, global, codec), -202);
    EXPECT_STREQ(codec.m_szError, "Not Found Attribute=[nparam10]");
    EXPECT_TRUE(codec.m_vecGlobal.empty());
}

TEST(ProbeAlarmXmlFile, TextsAreCutToTheirFields)
{
    CAlarmTestFolder folder;
    CAlarmXmlFile codec;
    // Texts that are too long are cut and the load still returns 0. Of 40 characters 31 remain and
    // of 300 characters 255 remain, which leaves room for a terminator in fields of 32 and 256.
    const std::string longId(40, 'x');
    const std::string longFile(300, 'f');
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Alarm>"
                             "<Global alarmtype=\"3\" switch=\"1\" nparam1=\"4\" nparam2=\"0\" szParam2=\"" +
                             longId + "\"><Autio nparam1=\"1\" nparam2=\"1\" szParam10=\"" + longFile +
                             "\" /></Global><Relate id=\"1\" devid=\"" + longId +
                             "\" chlindex=\"0\" chlid=\"0\" devtype=\"3\" alarmtype=\"3\" nparam2=\"0\" />"
                             "</Alarm>";
    ASSERT_EQ(LoadText(folder, text, codec), 0);
    EXPECT_EQ(std::string(codec.m_vecGlobal.at(0).extraText), std::string(31, 'x'));
    EXPECT_EQ(std::string(codec.m_vecGlobal.at(0).soundFile), std::string(255, 'f'));
    EXPECT_EQ(std::string(codec.m_vecRelate.at(0).devid), std::string(31, 'x'));
}

}  // namespace
