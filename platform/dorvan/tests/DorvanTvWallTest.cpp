/*
 * Drives the module's TV wall functions against a world with one VMS, server 9001, whose wall has
 * two screens. Requests go out as logic messages through Ask, while long texts travel in memory
 * blocks named by a handle, which the helpers turn back into strings and free. The tests then
 * compare the answers with what the world holds, or change the world and see what the module tells
 * of it. SetUp only starts the module; each test logs in by itself, since the wall list depends on
 * the user.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/tests/OrgTestDouble.h"

#include <QImage>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// Keeps the world in m_world, so that a test can change it behind the module's back and read it
// after a request. The helpers below hide the message layout and the freeing of the answers'
// blocks.
class DorvanTvWall : public DorvanFixture
{
protected:
    static std::shared_ptr<CSimWorld> WallWorld()
    {
        std::shared_ptr<CSimWorld> world = SmallWorld();
        tagSimServer vms;
        vms.id = "9001";
        vms.name = "Wall VMS";
        vms.type = "VMS";
        vms.departmentId = 1;
        tagSimTvWall wall;
        // The id, 1, and the order, 7, differ on purpose of the tests: the picture requests name
        // the wall by 7.
        wall.id = 1;
        wall.name = "Main";
        wall.picture = "main.bmp";
        wall.pictureWidth = 400;
        wall.pictureHeight = 200;
        wall.order = 7;
        // Two screens of 200 by 200 side by side fill the picture of 400 by 200. The second starts
        // at x = 200, which the list gives as pos="200:0".
        wall.screens = {{1, "One", "1", 0, 0, 200, 200}, {2, "Two", "1", 200, 0, 200, 200}};
        vms.tvWalls.push_back(wall);
        world->SetServer(vms);
        return world;
    }

    void SetUp() override
    {
        m_world = WallWorld();
        Start(m_world);
    }

    // Posts a VMS-operate text to the server's screens and returns the texts
    // of the Tunnel events it caused, each with its sender.
    std::vector<std::pair<int, std::string>> Operate(const std::string& text)
    {
        // One byte more than the text, for the closing zero that the copy below takes along. The
        // block goes with the request and is not freed here.
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
        request.SetInt(TunnelField::kReceiver, 9001);
        // The field holds 32 bits, so it carries the block's handle instead of a pointer. The
        // casts between signed and unsigned keep the bits, so the same handle comes back when an
        // answer is read.
        request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
        std::vector<std::pair<int, std::string>> answers;
        for (const tagLogicMsg& event : Ask(request))
            if (event.code == DORVAN_TV_WALL_SEND) {
                void* answer = DorvanBlockFromHandle(static_cast<uint32_t>(event.GetInt(TunnelField::kText)));
                // The text is copied into a string before the block is deleted; the pointer must
                // not be used after that.
                answers.emplace_back(event.GetInt(TunnelField::kSender), static_cast<const char*>(answer));
                DeleteMemory(answer);
            }
        return answers;
    }

    // Builds the text for one screen. The tests send with type 1 or 2, query with 3 and withdraw
    // with 4; a send of type 2 keeps what the screen already shows.
    static std::string Message(int sendType, int screen, const std::string& link)
    {
        std::string marks(63, '0');
        // Screens count from 1, so screen 2 marks index 1; the number must lie within 1 to 63. The
        // mark is the raw byte 1, not the digit '1', among the digits '0'.
        marks[static_cast<size_t>(screen - 1)] = '\x01';
        return "<Tunnel><CmdType>1500</CmdType><SendType>" + std::to_string(sendType) +
               "</SendType><Alarm>0</Alarm><ChannelIndex>" + marks + "</ChannelIndex><AlarmId></AlarmId>" + link +
               "</Tunnel>";
    }

    std::shared_ptr<CSimWorld> m_world;

    // Logs in as the given user, asks for the wall list and returns its text, copied before the
    // block is freed. Without an answer it returns an empty string, so a test that looks for
    // something absent must first check that a list came at all.
    std::string ListText(const std::string& user, const std::string& password)
    {
        Login(user, password);
        for (const tagLogicMsg& event : Ask(MakeLogicMsg(DORVAN_TV_WALL_CONFIG)))
            if (event.code == DORVAN_TV_WALL_CONFIG) {
                const auto handle = static_cast<uint32_t>(event.arg3);
                const std::string text(static_cast<const char*>(DorvanBlockFromHandle(handle)));
                DeleteMemory(DorvanBlockFromHandle(handle));
                return text;
            }
        return {};
    }

    // Posts the wall's key in result and the kind in arg3, and returns the first answer of the
    // same code. The callers read the key back at offset 4, the outcome at 8 (0 for success) and
    // the kind at 16.
    tagLogicMsg AskPicture(int wallKey, int kind, const std::string& path)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_PICTURE);
        request.result = wallKey;
        request.arg1 = 1;
        request.arg2 = 10;
        request.arg3 = kind;
        request.SetPathText(path);
        for (const tagLogicMsg& event : Ask(request))
            if (event.code == DORVAN_TV_WALL_PICTURE)
                return event;
        // ADD_FAILURE marks the test as failed but lets the function go on to return a value,
        // which a fatal assertion could not do here.
        ADD_FAILURE() << "no answer to 904";
        return {};
    }

    void TearDown() override
    {
        std::error_code ignored;
        // With an error code the removal does not throw, so the fixture's own TearDown below still
        // runs when the folder cannot be removed.
        std::filesystem::remove_all(m_folder, ignored);
        DorvanFixture::TearDown();
    }

    // Of this process only: other test processes run side by side.
    std::string m_folder = testing::TempDir() + "dorvan_tvwall_" + std::to_string(::getpid());
};

TEST_F(DorvanTvWall, ListCarriesPicturePlacesAndAddresses)
{
    const std::string text = ListText("admin", "admin");
    EXPECT_NE(text.find("pic=\"main.bmp\""), std::string::npos) << text;
    EXPECT_NE(text.find("pic_width=\"400\""), std::string::npos);
    EXPECT_NE(text.find("order=\"7\""), std::string::npos);
    EXPECT_NE(text.find("pos=\"200:0\""), std::string::npos);
    EXPECT_NE(text.find("serverurl=\"http"), std::string::npos);
    EXPECT_NE(text.find("serverur2=\"http"), std::string::npos);
}

TEST_F(DorvanTvWall, ListLeavesOutWallsTheUserMayNotDrive)
{
    const std::string text = ListText("guard", "g1");
    // The root must be there, or the missing "TvWall" below would also hold for an empty text,
    // that is, for no answer.
    EXPECT_NE(text.find("<Root"), std::string::npos) << text;
    EXPECT_EQ(text.find("TvWall"), std::string::npos) << text;
}

// A server going off- or online is told as a change of its details (404 for
// that one id), so the windows showing its screens look at its state again.
TEST_F(DorvanTvWall, AServersStateChangeIsToldAsAChangeOfThatServer)
{
    Login();
    // Takes away what the login queued, so that the count in the loop covers the server's change
    // alone.
    Take();
    for (const bool online : {false, true}) {
        m_world->SetServerOnline("9001", online);
        // The module is stepped by hand: the change is worked off here, before its event is taken.
        DorvanRunPending(m_dorvan);
        const std::vector<tagLogicMsg> events = Take();
        ASSERT_EQ(events.size(), 1u) << online;
        EXPECT_EQ(events[0].code, DORVAN_DEVICE_UPDATED);
        EXPECT_EQ(events[0].arg1, 1);
        EXPECT_EQ(events[0].GetDeviceId(), "9001");
        // Starts at -1, so that a call which leaves the state untouched matches neither 0 nor 1.
        int state = -1;
        EXPECT_EQ(m_dorvan->GetServerState("9001", &state), 0);
        EXPECT_EQ(state, online ? 1 : 0);
    }
}

TEST_F(DorvanTvWall, PictureIsWrittenAndTheKeyAndKindEchoed)
{
    std::filesystem::create_directories(m_folder);
    const std::string path = m_folder + "/main.bmp";
    // A file left at this path must not stand in for the one the module is to write.
    std::remove(path.c_str());
    Login();
    const tagLogicMsg event = AskPicture(7, 2, path);
    EXPECT_EQ(event.GetInt(4), 7);
    EXPECT_EQ(event.GetInt(8), 0);
    EXPECT_EQ(event.GetInt(16), 2);
    // A file that is missing or cannot be decoded gives a null image of width 0, so the sizes also
    // prove that a real picture was written.
    const QImage picture(QString::fromStdString(path));
    EXPECT_EQ(picture.width(), 400);
    EXPECT_EQ(picture.height(), 200);
}

TEST_F(DorvanTvWall, UnknownWallOrNoPathFails)
{
    Login();
    // Key 3 matches no wall. The second request names the right wall, 7, so there it is the empty
    // path that must bring the failure.
    EXPECT_NE(AskPicture(3, 1, m_folder + "/x.bmp").GetInt(8), 0);
    EXPECT_NE(AskPicture(7, 1, "").GetInt(8), 0);
}

TEST_F(DorvanTvWall, DevicesCarryTheirOwnLoginForTheWallsThatShowThem)
{
    m_world->SetDeviceLogin("D1", {"viewer", "s3cret"});
    Login();
    orgtest::Organization root;
    ASSERT_EQ(m_dorvan->FillOrganization(&root), 0);
    std::vector<orgtest::Device*> devices;
    orgtest::CollectDevices(&root, &devices);
    bool found = false;
    for (const orgtest::Device* node : devices)
        if (std::string(node->deviceId) == "D1") {
            found = true;
            EXPECT_STREQ(node->auxText1, "viewer");
            EXPECT_STREQ(node->auxText2, "s3cret");
        }
    // Without this check the loop would pass silently if D1 were not in the tree.
    EXPECT_TRUE(found);
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << "never logged";
}

TEST_F(DorvanTvWall, AQueriedScreenAnswersWithTheWindowsItWasLastSent)
{
    Login();
    // Four windows, of which only 1 and 3 hold a channel; the gap shows whether window numbers
    // survive the way there and back.
    const std::string link = "<LinkCfg><WindowNum>4</WindowNum><Window wndNO=\"1\"><Channel id=\"200101\" "
                             "subStream=\"0\" timeSpan=\"30\" presetPos=\"0\" deviceId=\"2001\" no=\"0\"/>"
                             "</Window><Window wndNO=\"3\"><Channel id=\"200201\" subStream=\"0\" "
                             "timeSpan=\"15\" presetPos=\"0\" deviceId=\"2002\" no=\"0\"/></Window></LinkCfg>";
    EXPECT_TRUE(Operate(Message(1, 2, link)).empty());
    // The world lists a screen's content as device and channel number, window after window,
    // without the empty ones.
    const std::vector<std::string> shown{"2001:0", "2002:0"};
    EXPECT_EQ(m_world->ScreenContent("9001", 2), shown);

    // The query brings a WindowNum of 0 of its own. The answer must still say 4, from the earlier
    // send, and the screen must keep its content.
    const auto answers = Operate(Message(3, 2, "<LinkCfg><WindowNum>0</WindowNum></LinkCfg>"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 9001);
    const std::string& text = answers[0].second;
    EXPECT_NE(text.find("<SendType>3</SendType>"), std::string::npos);
    EXPECT_NE(text.find("<WindowNum>4</WindowNum>"), std::string::npos);
    EXPECT_NE(text.find("wndNO=\"3\""), std::string::npos);
    EXPECT_NE(text.find("timeSpan=\"15\""), std::string::npos);
    EXPECT_EQ(m_world->ScreenContent("9001", 2), shown) << "a query changes nothing";
}

TEST_F(DorvanTvWall, AScreenRunByATourAnswersWithOneWindowOfItsChannels)
{
    Login();
    // Puts the channels on the screen directly in the world, so no layout was ever sent for it and
    // the answer has to make up a single window.
    m_world->SetScreenChannels("9001", 1, {{"D1:1", 25}, {"D1:0", 40}}, false);
    const auto answers = Operate(Message(3, 1, ""));
    ASSERT_EQ(answers.size(), 1u);
    const std::string& text = answers[0].second;
    EXPECT_NE(text.find("<WindowNum>1</WindowNum>"), std::string::npos);
    // Each channel by its number on the device, its platform id and its dwell time.
    EXPECT_NE(text.find("id=\"12\" subStream=\"0\" timeSpan=\"25\" presetPos=\"0\" deviceId=\"D1\" no=\"1\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("id=\"11\" subStream=\"0\" timeSpan=\"40\" presetPos=\"0\" deviceId=\"D1\" no=\"0\""),
              std::string::npos)
        << text;
}

// Each entry of a screen is marked with the login whose send put it there: a
// query tells the asker which are his, and a withdrawal takes off only
// those, never the same camera another login put there (the same user at
// another client included).
TEST_F(DorvanTvWall, AWithdrawalTakesOffOnlyWhatTheAskersOwnSendsPutThere)
{
    Login();
    // The foreign entry is the same camera that is sent below but dwells 20 instead of 10, so the
    // two can be told apart in the answer.
    m_world->SetScreenChannels("9001", 1, {{"D1:0", 20, "admin@another-client"}}, false);
    const auto channel = [](int id, int no) {
        return "<Channel id=\"" + std::to_string(id) + "\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" " +
               "deviceId=\"D1\" no=\"" + std::to_string(no) + "\"/>";
    };
    const auto link = [](const std::string& channels) {
        return "<LinkCfg><WindowNum>1</WindowNum><Window wndNO=\"1\">" + channels + "</Window></LinkCfg>";
    };
    EXPECT_TRUE(Operate(Message(2, 1, link(channel(11, 0) + channel(12, 1)))).empty());
    // The send adds to the screen: the foreign D1:0 stays first, followed by the two new entries,
    // although D1:0 is then listed twice.
    ASSERT_EQ(m_world->ScreenContent("9001", 1), (std::vector<std::string>{"D1:0", "D1:0", "D1:1"}));

    const auto answers = Operate(Message(3, 1, ""));
    ASSERT_EQ(answers.size(), 1u);
    const std::string& text = answers[0].second;
    EXPECT_NE(text.find("timeSpan=\"10\" presetPos=\"0\" deviceId=\"D1\" no=\"0\" own=\"1\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("timeSpan=\"20\" presetPos=\"0\" deviceId=\"D1\" no=\"0\" own=\"0\" />"),
              std::string::npos)
        << "another login's entry is not his: " << text;

    // The withdrawal names only camera D1:0. Of its two entries the asker's own goes, while the
    // foreign one stays with its 20 seconds, and so does the asker's D1:1, which was not named.
    EXPECT_TRUE(Operate(Message(4, 1, link(channel(11, 0)))).empty());
    const std::vector<tagSimScreenChannel> left = m_world->ScreenChannels("9001", 1);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], (tagSimScreenChannel{"D1:0", 20, "admin@another-client"}));
    EXPECT_EQ(left[1].channel, "D1:1");
}

// The answer to a query carries the query's alarm id back, so that an asker
// tells the answers to its own questions apart. A VMS that marks says of
// each entry whether the asker's own send put it there; one that keeps no
// sender says it of none.
TEST_F(DorvanTvWall, AQueryIsAnsweredUnderItsAlarmIdWithWhatTheVmsCanMark)
{
    Login();
    m_world->SetScreenChannels("9001", 1, {{"D1:0", 20, "admin@another-client"}}, false);
    EXPECT_TRUE(Operate(Message(2, 1,
                                "<LinkCfg><WindowNum>1</WindowNum><Window wndNO=\"1\"><Channel id=\"12\" subStream=\"0\" "
                                "timeSpan=\"10\" presetPos=\"0\" deviceId=\"D1\" no=\"1\"/></Window></LinkCfg>"))
                    .empty());
    std::string query = Message(3, 1, "");
    // 19 is the length of the empty element, 9 for the opening tag and 10 for the closing one.
    // Message must therefore keep writing it in just this form.
    query.replace(query.find("<AlarmId></AlarmId>"), 19, "<AlarmId>asker|7</AlarmId>");
    const auto count = [](const std::string& text, const std::string& part) {
        int found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    };
    for (const bool marks : {true, false}) {
        SCOPED_TRACE(marks ? "a VMS that marks" : "a VMS that keeps no sender");
        // Changes a copy of the server and puts it back. The screen's two entries were set before
        // the loop and must outlast this, which the last count checks.
        tagSimServer vms = *m_world->FindServer("9001");
        vms.marksSenders = marks;
        m_world->SetServer(vms);
        const auto answers = Operate(query);
        ASSERT_EQ(answers.size(), 1u);
        const std::string& text = answers[0].second;
        EXPECT_NE(text.find("<AlarmId>asker|7</AlarmId>"), std::string::npos) << text;
        // With marks there is one entry of each sort, the asker's D1:1 and the foreign D1:0.
        // Without them neither value of the mark may appear, yet both entries are still listed.
        EXPECT_EQ(count(text, "own=\"1\""), marks ? 1 : 0) << text;
        EXPECT_EQ(count(text, "own=\"0\""), marks ? 1 : 0) << text;
        EXPECT_EQ(count(text, "deviceId=\"D1\""), 2) << text;
    }
}

} // namespace
