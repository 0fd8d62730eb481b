/*
 * Checks how the map window asks for pictures and descriptions and what it does with the answers.
 * PictureNeeded plays the map control asking for a file, and OfCode picks the resulting requests
 * out of those posted. Answers go in through Deliver, which runs the queue at once: code 302
 * answers for a picture and 301 for a description. A description travels in a memory block that
 * the receiving side must free, so one test also compares the block counts.
 */
#include "emap/tests/MapTestWorld.h"

#include "platform/dorvan/Dorvan.h"
#include "platform/testing/Pump.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Downloads of the map description and pictures, with the answers coming
// back through the event window's queue and the dispatcher.
class ProbeMapDownloads : public MapWindowFixture
{
protected:
    // The maps must be on disk before ShowMap loads them. The posted requests are cleared last, so
    // the counts in the tests start from nothing.
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        // What the login left in the queue is handled before the test's own events.
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        m_map.ShowWindow(SW_SHOW);
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    void AddParts(tagContextParts& parts) override
    {
        parts.createRouter = [](CCommonData& context) { return RoutingThatReloadsTheDirectory(context); };
    }

    void Deliver(tagLogicMsg event)
    {
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    // Fires the control's event 4 and pumps messages, so the window has dealt with it by the time
    // this returns.
    void PictureNeeded(int mapId, const wchar_t* base, const wchar_t* file)
    {
        QuindoFireEvent(Ctrl(), 4, {CQuindoArg::I4(mapId), CQuindoArg::Bstr(base), CQuindoArg::Bstr(file)});
        kavo::test::PumpEvents();
    }

    // Copies the matching requests in posting order and removes nothing, so a later call counts
    // the earlier ones again.
    std::vector<tagLogicMsg> OfCode(int code)
    {
        std::vector<tagLogicMsg> out;
        for (const tagLogicMsg& request : Posted())
            if (request.code == code)
                out.push_back(request);
        return out;
    }

    // Reads the stored description byte for byte. A file that cannot be opened gives an empty
    // string.
    std::string Stored()
    {
        std::ifstream in(m_folder / "picture" / "map.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ProbeMapDownloads, APictureIsAskedForOnceUntilItsAnswer)
{
    // The second event comes while the first request is still unanswered and must not post another
    // one.
    PictureNeeded(3, L"http://x/", L"yard.png");
    PictureNeeded(3, L"http://x/", L"yard.png");
    std::vector<tagLogicMsg> asked = OfCode(302);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].GetInt(4), 3);
    EXPECT_EQ(asked[0].GetInt(8), 1);
    EXPECT_EQ(asked[0].GetInt(12), 10);
    // Base and file, "|", the second base address (url2 then imgRoot) and the file.
    EXPECT_EQ(asked[0].GetText(48, 256), "http://x/yard.png|http://b/m/yard.png");
    const std::string local = asked[0].GetText(304, 256);
    // Guards the subtraction below: with fewer than 8 characters, size() - 8 would wrap round. The
    // folder in front of "picture" may vary, so just the tail and the folder name are compared.
    ASSERT_GE(local.size(), std::string("picture/yard.png").size());
    EXPECT_EQ(local.substr(local.size() - 8), "yard.png");
    EXPECT_NE(local.find("picture"), std::string::npos);

    // A failed answer ends the wait: the next need asks again.
    tagLogicMsg failed = MakeLogicMsg(302);
    // The map id at offset 4 ties the answer to the waiting request, and a value other than 0 at
    // offset 8 marks it as failed.
    failed.SetInt(4, 3);
    failed.SetInt(8, 5);
    Deliver(failed);
    PictureNeeded(3, L"http://x/", L"yard.png");
    EXPECT_EQ(OfCode(302).size(), 2u);
}

// A picture that nothing waits for still shows its map.
TEST_F(ProbeMapDownloads, AnUnawaitedPictureShowsItsMap)
{
    // Map 1 must be showing first, or the change to map 3 could not be put down to the answer.
    ASSERT_EQ(QuindoCurrentMap(Ctrl()), 1);
    tagLogicMsg arrived = MakeLogicMsg(302);
    arrived.SetInt(4, 3);
    Deliver(arrived);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
}

TEST_F(ProbeMapDownloads, ADownloadedDescriptionReplacesFileAndTree)
{
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="n/" url1="http://a/" url2="http://b/">
  <Map id="9" name="Depot" title="Depot" image="depot.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="100,100" num="1" title="Gate" deviceclass="DVR"/>
  </Map>
</Maps>
)";
    // The block has one byte more for the terminating zero, while offset 12 carries the length
    // without it. The stored file must equal the text exactly, so that extra byte is not written.
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    std::memcpy(block, text.data(), text.size() + 1);
    tagLogicMsg downloaded = MakeLogicMsg(301);
    downloaded.SetInt(12, static_cast<int>(text.size()));
    downloaded.SetInt(16, static_cast<int>(DorvanBlockHandle(block)));
    // The counts are running totals, so the test compares against this snapshot: exactly one more
    // block freed and no bad free.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    Deliver(downloaded);
    EXPECT_EQ(Stored(), text);
    EXPECT_EQ(DorvanBlockCounts().freed, before.freed + 1);
    EXPECT_EQ(DorvanBlockCounts().badFrees, before.badFrees);
    EXPECT_EQ(TreeText(), "Depot\n  Gate\n");
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    EXPECT_STREQ(m_map.GetMaps().imgRoot, "n/");
}

// While the window is hidden the description is written and loaded at once; the next show loads nothing more.
TEST_F(ProbeMapDownloads, ADescriptionArrivingWhileHidden)
{
    // The click hides the window before the answer arrives.
    m_map.GetDlgItem(147)->SendMessage(BM_CLICK);
    ASSERT_FALSE(m_map.IsWindowVisible());
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<Maps imgRoot="n/" url1="http://a/" url2="http://b/">
  <Map id="9" name="Depot" title="Depot" image="depot.png" linkPos="0,0">
    <Camera id="11" type="2" direction="0" deviceid="D1" pos="100,100" num="1" title="Gate" deviceclass="DVR"/>
  </Map>
</Maps>
)";
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    std::memcpy(block, text.data(), text.size() + 1);
    tagLogicMsg downloaded = MakeLogicMsg(301);
    downloaded.SetInt(12, static_cast<int>(text.size()));
    downloaded.SetInt(16, static_cast<int>(DorvanBlockHandle(block)));
    Deliver(downloaded);
    EXPECT_EQ(TreeText(), "Depot\n  Gate\n");
    // The flag is set even though the tree is already built; the next show has to clear it without
    // loading again.
    EXPECT_EQ(m_map.m_bReloadOnShow, 1);
    EXPECT_EQ(m_map.m_bMapsLoaded, 1);
    // Keeps the root item's handle. The same handle after ShowMap shows that the tree was not
    // rebuilt.
    HTREEITEM root = m_map.GetTree().GetRootItem();
    m_map.ShowMap();
    EXPECT_EQ(m_map.GetTree().GetRootItem(), root);
    EXPECT_EQ(m_map.m_bReloadOnShow, 0);
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 9);
}

TEST_F(ProbeMapDownloads, AFailedDescriptionDownloadChangesNothing)
{
    const std::string before = Stored();
    const std::string tree = TreeText();
    tagLogicMsg failed = MakeLogicMsg(301);
    // Marks the download as failed, and no memory block comes with it.
    failed.SetInt(8, 3);
    Deliver(failed);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(TreeText(), tree);
    // Two empty trees would also compare equal, so this makes sure there was something to
    // preserve.
    EXPECT_FALSE(tree.empty());
}

} // namespace
