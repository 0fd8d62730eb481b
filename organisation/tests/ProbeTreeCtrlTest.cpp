// Blind probes of the organisation tree control: its item indexes, the two
// refresh passes and the device information tip.

#include "organisation/tests/TreeTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Probes the tree control after a fill: lookups in its indexes, then the device and server passes,
// which update existing items in place, and last the tip text. A probe fills the tree, changes the
// fake module or the directory entry, runs a pass and reads the same item again. So a changed
// image, text or expansion comes from the pass and not from the fill.
class ProbeTreeCtrl : public TreeFixture
{
protected:
    // The state is masked with TVIS_EXPANDED, so selection and other bits do not count.
    bool Expanded(HTREEITEM item) const { return (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    // Looks the device up by its id and expects a tip to exist. A failed lookup shows as a test
    // failure here and not merely as a different text.
    std::string Tip(const char* deviceId)
    {
        CString tip;
        EXPECT_TRUE(m_tree.GetDeviceTipText(tip, m_tree.FindItemById(2, deviceId)));
        return kavo::ToNarrow(tip.GetString());
    }
};

} // namespace

TEST_F(ProbeTreeCtrl, LookupsAfterClearAndByKind)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        // The two channels get the ids 11 and 12. The second device has the id "11" as well, so
        // the lookups must keep device ids and channel ids apart.
        IFLDevice* d = b.Device(a, "D1", "Dvr", 2, 11);
        b.AlarmInput(d, 1, "Door");
        b.Device(a, "11", "Numbered", 1, 50);
    });
    Fill(2, 2, 256);
    CFLDevice* device = Directory().FindDevice("D1");
    // The last argument chooses the sort of child: 3 a channel, 4 an alarm input. Number 1 exists
    // as both, and as a channel it is the one with id 12.
    HTREEITEM channel = m_tree.FindDeviceSubItem(1, device, 3);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel, m_tree.FindChannelItemByKey(L"12"));
    HTREEITEM input = m_tree.FindDeviceSubItem(1, device, 4);
    ASSERT_TRUE(input);
    EXPECT_EQ(kavo::ToNarrow(m_tree.GetItemText(input).GetString()), "Door");
    // The device has channels 0 and 1, so number 5 finds nothing.
    EXPECT_FALSE(m_tree.FindDeviceSubItem(5, device, 3));
    EXPECT_FALSE(m_tree.FindItemById(3, "11")) << "kind 3 is no id kind, even for a channel's id";
    EXPECT_TRUE(m_tree.FindItemById(2, "11"));
    EXPECT_EQ(m_tree.FindItemById(2, "D1"), m_tree.FindDeviceItemByKey(L"D1"));

    // Emptying the indexes must end the lookups by id, by number and by key alike.
    m_tree.ClearItemIndex();
    EXPECT_FALSE(m_tree.FindItemById(2, "D1"));
    EXPECT_FALSE(m_tree.FindDeviceSubItem(1, device, 3));
    EXPECT_FALSE(m_tree.FindDeviceSubItem(1, device, 4));
    EXPECT_FALSE(m_tree.FindChannelItemByKey(L"12"));
    EXPECT_FALSE(m_tree.FindDeviceItemByKey(L"D1"));
}

TEST_F(ProbeTreeCtrl, TheIndexKeepsTheItemInsertedLast)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        // Both devices have the id "X" but stand in different departments. The later insertion
        // replaces the index entry, so the lookup gives "Second".
        b.Device(a, "X", "First", 1, 10);
        IFLXmlNode* second = b.Department(nullptr, 2, "B");
        b.Device(second, "X", "Second", 1, 20);
    });
    Fill();
    HTREEITEM item = m_tree.FindItemById(2, "X");
    ASSERT_TRUE(item);
    EXPECT_EQ(kavo::ToNarrow(m_tree.GetItemText(item).GetString()), "Second");
}

TEST_F(ProbeTreeCtrl, DevicePassImagesByMode)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "D", "Dvr", 1, 10);
        b.Device(a, "E", "Off", 1, 20);
        b.Device(a, "C", "Cam", 1, 30, "IPC");
    });
    Fill();
    // Set after the fill. The camera plays and records on channel 0, which in mode 1 must give
    // image 23. Modes 2 and 8 ignore both and give the idle image 14.
    m_module.deviceStates["E"] = 0;
    m_module.Playing("C", 0, 300, 1);
    m_module.recording.insert({"C", 0});

    // The same items pass through three modes in turn, so each pass must also be able to undo the
    // images of the one before it.
    m_tree.RefreshDeviceStates(2, 5);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "D")), 0);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "E")), 0) << "mode 2: every device online";
    EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 14) << "mode 2: idle";

    m_tree.RefreshDeviceStates(8, 5);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "E")), 1) << "mode 8: the real online state";
    EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 14) << "mode 8: idle";

    m_tree.RefreshDeviceStates(1, 5);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "E")), 1);
    EXPECT_EQ(Image(m_tree.FindItemById(2, "C")), 23) << "mode 1: as reported";
    int image = -1;
    int selected = -1;
    m_tree.GetItemImage(m_tree.FindItemById(2, "C"), image, selected);
    EXPECT_EQ(selected, 23) << "the selected image too";
}

TEST_F(ProbeTreeCtrl, DevicePassCollapsesAndRenames)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Device(a, "D", "Dvr", 2, 10);
        b.Device(a, "N", "NoLive", 2, 20)->rights.liveViewRight = 0;
    });
    Fill();
    HTREEITEM d = m_tree.FindItemById(2, "D");
    HTREEITEM n = m_tree.FindItemById(2, "N");
    m_tree.Expand(d, TVE_EXPAND);
    m_tree.Expand(n, TVE_EXPAND);
    // Checked first, because an item that never opened would make the collapse checks below pass
    // for nothing.
    ASSERT_TRUE(Expanded(d));
    ASSERT_TRUE(Expanded(n));

    // D goes offline with its rights intact, while N stays online without the live-view right. The
    // two collapses therefore have separate causes.
    m_module.deviceStates["D"] = 0;
    // The name is changed in the directory entry itself, within its 32 bytes. The pass must carry
    // it over to the item already in the tree.
    std::snprintf(Directory().FindDevice("D")->deviceName, 32, "%s", "Renamed");
    m_tree.RefreshDeviceStates(1, 5);
    EXPECT_FALSE(Expanded(d)) << "a device gone offline is collapsed";
    EXPECT_FALSE(Expanded(n)) << "a device without the live-view right is collapsed even online";
    EXPECT_EQ(kavo::ToNarrow(m_tree.GetItemText(d).GetString()), "Renamed");
}

TEST_F(ProbeTreeCtrl, ServerPassImagesAndCollapse)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        b.Server(a, "S", "Vms", 2);
    });
    Fill();
    HTREEITEM server = m_tree.FindItemById(5, "S");
    ASSERT_TRUE(server);
    m_tree.Expand(server, TVE_EXPAND);
    // The pair is the answer of the state call and the online flag. {0, 0} is a good answer saying
    // offline, which gives image 18 and a closed item. {0, 1} gives image 17.
    m_module.serverStates["S"] = {0, 0};
    std::snprintf(Directory().FindServer("S")->serverName, 32, "%s", "Vms2");
    m_tree.RefreshServerStates();
    EXPECT_EQ(Image(server), 18);
    EXPECT_FALSE(Expanded(server));
    EXPECT_EQ(kavo::ToNarrow(m_tree.GetItemText(server).GetString()), "Vms2");
    m_module.serverStates["S"] = {0, 1};
    m_tree.RefreshServerStates();
    EXPECT_EQ(Image(server), 17);
}

TEST_F(ProbeTreeCtrl, TipLinesWrapAtTheIpLinesLength)
{
    Build([](CTreeWorldBuilder& b) {
        IFLXmlNode* a = b.Department(nullptr, 1, "A");
        IFLDevice* t = b.Device(a, "T", "ABCDEFGHIJKLMNOP", 1, 10);
        SetText(t->ipAddress, "10.0.0.1");
        SetText(t->manufacturer, "acme");
        SetText(t->description, "abcdefghijklmnopqrstuvwxyz0123");
        IFLDevice* h = b.Device(a, "H", "Cam", 1, 20, "IPC");
        SetText(h->ipAddress, "192.168.100.200");
        // "hik" is a known maker code and gets its line. "acme" and "dahuax" are not, and leave an
        // empty line in its place. The model text does not appear in the tip.
        SetText(h->manufacturer, "hik");
        SetText(h->model, "M-1");
        IFLDevice* u = b.Device(a, "U", "Up", 1, 30);
        SetText(u->ipAddress, "192.168.100.200");
        SetText(u->manufacturer, "dahuax");
    });
    Fill();
    EXPECT_EQ(Tip("T"), "IP:10.0.0.1\r\n"
                        "Title:ABCDE\nFGHIJKLMNOP\r\n"
                        "\r\n"
                        "Dev Desc:ab\ncdefghijklm\nnopqrstuvwx\nyz0123\r\n"
                        "Dev Type:DV\nR");
    EXPECT_EQ(Tip("H"), "IP:192.168.100.200\r\nTitle:Cam\r\nManuFac:hik\r\nDev Desc:\r\nDev Type:IPC");
    EXPECT_EQ(Tip("U"), "IP:192.168.100.200\r\nTitle:Up\r\n\r\nDev Desc:\r\nDev Type:DVR")
        << "only a whole-string maker code is named";

    CString tip;
    // A channel item has no tip, and the call says so by returning false.
    EXPECT_FALSE(m_tree.GetDeviceTipText(tip, m_tree.FindChannelItemByKey(L"10")));
}
