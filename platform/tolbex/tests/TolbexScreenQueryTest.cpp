// What a wall screen shows comes back, when the client asks the screen's
// server for it, as the client put it there: a channel of a tour, of a live
// play and of a rotation the client added to is each answered with its
// number on its device (from 0), its platform id and its dwell time.

#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/win/Clock.h"

#include <tinyxml.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Channel numbers 0 to 2 go with ids 1009 to 1011, so an answer that mixed up the number, the id
// or the tour file's count from 1 would show a different value.
const char* kWallWorld = R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Device Id="2009" Name="Gate DVR" Type="DVR" Maker="bk" Ip="10.0.0.20" Port="8000">
      <Channel Number="0" Id="1009" Name="Gate 1"/>
      <Channel Number="1" Id="1010" Name="Gate 2"/>
      <Channel Number="2" Id="1011" Name="Gate 3"/>
    </Device>
    <Server Id="9001" Name="Wall VMS" Type="VMS" Ip="10.0.0.9" Port="9100">
      <TvWall Id="1" Name="Main"><Screen Id="1" Name="Left"/><Screen Id="2" Name="Right"/></TvWall>
    </Server>
  </Department>
</World>)";

// Screen 1 runs the device's second and third channels all day, as the tour
// configuration writes them: counted from 1, with their dwell times.
const char* kTourFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<MonitorScheme><VMS ip="10.0.0.9" port="9100" screenNum="2" interval="5"><Tasks count="1">
<Task id="1" startTime="00:00:00" endTime="23:59:59" windowNum="1" screenId="1"><Window id="1">
<linkChannel devId="2009" ip="10.0.0.20" port="8000" user="u" password="p" manul="bk" channel="2" elapseTime="25"/>
<linkChannel devId="2009" ip="10.0.0.20" port="8000" user="u" password="p" manul="bk" channel="3" elapseTime="40"/>
</Window></Task></Tasks></VMS></MonitorScheme>)";

// One channel of an answer, as the tour configuration reads it.
struct tagAnswered
{
    std::string deviceId;
    // The -2 start values stay when an attribute is absent from the answer. No expected value is
    // -2, so a missing attribute fails the comparison instead of passing as 0.
    int no = -2;
    int id = -2;
    int timeSpan = -2;

    bool operator==(const tagAnswered&) const = default;
};

// GoogleTest finds this by argument lookup and prints readable channels when two lists differ.
void PrintTo(const tagAnswered& c, std::ostream* os)
{
    *os << c.deviceId << " no " << c.no << " id " << c.id << " timeSpan " << c.timeSpan;
}

class TolbexScreenQueryTest : public DorvanFixture
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->LoadText(kWallWorld, "wall", &error)) << error;
        // The clock is frozen before the world starts and stays so until TearDown. The freeze
        // belongs to the class, not to this fixture, so it has to be undone there or it would
        // reach later tests in the process.
        kavo::CClock::Freeze();
        Start(world);
        Login();
        ASSERT_EQ(TOLBEX_Init(), 0);
        int value = 0;
        m_handle = TOLBEX_Login("10.0.0.9", 9100, &value);
        ASSERT_GT(m_handle, 0);
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path() / ("tolbex_query_" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        TOLBEX_CleanUp();
        DorvanFixture::TearDown();
        kavo::CClock::Unfreeze();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A VMS-operate text to screen 1 of server 9001; the channels of the
    // Tunnel answers it caused.
    std::vector<tagAnswered> Operate(int sendType, const std::string& link)
    {
        // The mark string is 63 characters: one byte of value 1, then 62 zero digits. It is joined
        // from two strings because in a single literal the digits after \x01 would be read as part
        // of the escape.
        const std::string marks = std::string(1, '\x01') + std::string(62, '0');
        const std::string text = "<Tunnel><CmdType>1500</CmdType><SendType>" + std::to_string(sendType) +
                                 "</SendType><Alarm>0</Alarm><ChannelIndex>" + marks +
                                 "</ChannelIndex><AlarmId></AlarmId>" + link + "</Tunnel>";
        // One byte more than the text, so that the copy carries the terminating null.
        void* block = NewMemory(static_cast<int>(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
        request.SetInt(TunnelField::kReceiver, 9001);
        // The message field holds 32 bits, so the block travels as a handle and not as a pointer.
        // The answers come back the same way and are turned into pointers again below.
        request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
        std::vector<tagAnswered> answered;
        // Ask may return other events too; those are skipped, and the channels of all matching
        // answers are gathered in order.
        for (const tagLogicMsg& event : Ask(request)) {
            if (event.code != DORVAN_TV_WALL_SEND)
                continue;
            void* answer = DorvanBlockFromHandle(static_cast<uint32_t>(event.GetInt(TunnelField::kText)));
            TiXmlDocument document;
            document.Parse(static_cast<const char*>(answer));
            // TinyXML has copied the text into its own nodes by now, so the block can be released
            // before the document is read. Each answer block is released here once.
            DeleteMemory(answer);
            // The handle passes a missing node on as null, so an answer without LinkCfg adds no
            // channels instead of crashing.
            const TiXmlElement* link = TiXmlHandle(&document).FirstChild("Tunnel").FirstChild("LinkCfg").ToElement();
            for (const TiXmlElement* w = link ? link->FirstChildElement("Window") : nullptr; w;
                 w = w->NextSiblingElement("Window"))
                for (const TiXmlElement* c = w->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel")) {
                    tagAnswered one;
                    // A std::string must not be built from a null pointer, so an absent deviceId
                    // is read as empty.
                    one.deviceId = c->Attribute("deviceId") ? c->Attribute("deviceId") : "";
                    c->QueryIntAttribute("no", &one.no);
                    c->QueryIntAttribute("id", &one.id);
                    c->QueryIntAttribute("timeSpan", &one.timeSpan);
                    answered.push_back(one);
                }
        }
        return answered;
    }

    // Send type 3 carries no LinkCfg: it asks what the screen shows. The tests use types 1 and 2
    // to change it.
    std::vector<tagAnswered> Query() { return Operate(3, ""); }

    std::filesystem::path m_folder;
    int m_handle = 0;
};

TEST_F(TolbexScreenQueryTest, ATourAndALivePlayComeBackNumberedAsTheDeviceCountsWithTheirDwellTimes)
{
    const std::string path = (m_folder / "tour.kVms").string();
    std::ofstream(path, std::ios::binary) << kTourFile;
    ASSERT_EQ(TOLBEX_SendTourXML(m_handle, path.c_str()), 0);
    // The file's channels 2 and 3 come back as numbers 1 and 2 with ids 1010 and 1011, each with
    // its own dwell time.
    EXPECT_EQ(Query(), (std::vector<tagAnswered>{{"2009", 1, 1010, 25}, {"2009", 2, 1011, 40}}));

    TOLBEX_DevInfo gate{};
    std::strcpy(gate.address, "10.0.0.20");
    gate.port = 8000;
    // Channel 1 counts from 0 here, so this is the tour's first channel again. The call takes no
    // dwell time, hence the 0 expected below, and the play is listed after the tour as an entry of
    // its own, not merged with the equal channel.
    ASSERT_EQ(TOLBEX_StartRealPlay(m_handle, &gate, 1, 0, -1, 0, 1), 0);
    EXPECT_EQ(Query(), (std::vector<tagAnswered>{{"2009", 1, 1010, 25}, {"2009", 2, 1011, 40}, {"2009", 1, 1010, 0}}))
        << "the live play of the tour's first channel is named as the tour names it";
}

TEST_F(TolbexScreenQueryTest, ChannelsAddedToTheRotationComeBackAsTheyWereSent)
{
    // Builds a window with one channel, using the attribute names that Operate reads back, so what
    // was sent and what is answered compare directly.
    auto window = [](int no, int id, int timeSpan) {
        return "<Window wndNO=\"1\"><Channel id=\"" + std::to_string(id) + "\" subStream=\"0\" timeSpan=\"" +
               std::to_string(timeSpan) + "\" presetPos=\"0\" deviceId=\"2009\" no=\"" + std::to_string(no) +
               "\"/></Window>";
    };
    // Send type 1 replaces the rotation and type 2 appends to it, so the last query expects the
    // first channel still in front with its 30 seconds, then the added one with 15.
    Operate(1, "<LinkCfg><WindowNum>1</WindowNum>" + window(0, 1009, 30) + "</LinkCfg>");
    EXPECT_EQ(Query(), (std::vector<tagAnswered>{{"2009", 0, 1009, 30}})) << "the replacing message's own window";
    Operate(2, "<LinkCfg><WindowNum>1</WindowNum>" + window(2, 1011, 15) + "</LinkCfg>");
    EXPECT_EQ(Query(), (std::vector<tagAnswered>{{"2009", 0, 1009, 30}, {"2009", 2, 1011, 15}}));
}

} // namespace
