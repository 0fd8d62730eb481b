// The maps' downloads trace their steps for a debugger ("LOT_Picture_DownXml",
// "m_MapDownload found and erase it"): with none attached, as in a test run,
// the terminal that started the program shows none of it.

#include "emap/tests/MapTestWorld.h"
#include "platform/testing/ErrorLines.h"

namespace {

class PictureDlgDownloadTest : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        m_context->CreateMsgWnd(nullptr);
        WriteMaps();
        m_map.ShowMap();
    }
    void AddParts(tagContextParts& parts) override { parts.createRouter = &RoutingThatReloadsTheDirectory; }

    void RunWorld()
    {
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_F(PictureDlgDownloadTest, ItsTracesReachNoTerminal)
{
    const std::string maps = R"(<Maps imgRoot="" url1="http://a/" url2="http://b/">
        <Map id="8" name="Depot" title="t" image="depot.png" linkPos="0,0">
        <Camera id="11" type="1" direction="0" deviceid="D1" pos="1,1" num="1" title="t" deviceclass="c"/></Map></Maps>)";
    const std::filesystem::path picture = m_folder / "picture" / "depot.png";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The platform's maps change: the window asks for their description,
    // builds its tree from it and asks for the picture it lacks.
    m_world->SetMapsXml(maps);
    for (int round = 0; round < 4 && !std::filesystem::exists(picture); ++round)
        RunWorld();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(TreeText(), "Depot\n  Gate\n");
    ASSERT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(m_map.m_MapDownload.empty()) << "the picture's answer was routed to the window";
    for (const char* trace : {"LOT_Picture_DownXml", "LOT_Picture_DownPic", "m_MapDownload found and erase it"}) {
        EXPECT_EQ(out.find(trace), std::string::npos) << trace << " on standard output:\n" << out;
        EXPECT_EQ(err.find(trace), std::string::npos) << trace << " on standard error:\n" << err;
    }
}

// A description from the platform that does not read leaves the maps as
// they were, and the operator is told so where he looks, with no debugger.
TEST_F(PictureDlgDownloadTest, ADescriptionThatDoesNotReadIsToldAndTheMapsKept)
{
    const std::string tree = TreeText();
    kavo::test::CErrorLines told;
    m_world->SetMapsXml("<Maps><Map id=\"8\"");
    const std::string notice = "maps: the downloaded map.xml does not read; the maps are kept";
    for (int round = 0; round < 4 && told.LinesWith(notice) == 0; ++round)
        RunWorld();
    EXPECT_GE(told.LinesWith(notice), 1) << told.Text();
    EXPECT_EQ(TreeText(), tree);
}

} // namespace
