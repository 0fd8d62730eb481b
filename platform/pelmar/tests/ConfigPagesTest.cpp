/*
 * Drives the configuration pages with clicks, typed text and window messages, then compares the
 * controls, the simulated world and the notices sent. A test shows a page, finds its controls by
 * id below the module's current page window and presses a button; the page passes the edit to the
 * module, which stores it in the world and reports it through the message callback. Opening the
 * device page already sends a notice, so tests that count later ones clear the list first. A
 * module has one page at a time, and showing another destroys the window before it.
 */
#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/ConfigPages.h"
#include "platform/pelmar/DevicePageDlg.h"
#include "platform/pelmar/UserPageDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/MessageQueue.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace kavo::test;
using Dev = CDevicePageDlg;
using Usr = CUserPageDlg;

// A module on a world of one device and two users; the notices it reports
// are recorded. The pages are driven as an operator would, through the
// controls of the page the module shows.
class ConfigPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_shared<CSimWorld>();
        tagSimDevice device;
        device.id = "dev-1";
        device.name = "Gate";
        device.manufacturer = "dahua";
        // Two channels of which only the first is named, so a test can tell a kept name from one
        // the page makes up.
        device.channels.resize(2);
        device.channels[0].name = "Front";
        m_world->SetDevice(device);
        m_world->SetUser({"admin", "admin", true, false, {}});
        m_world->SetUser({"op", "pw", false, false, {}});
        m_module = std::make_unique<CConfigModule>(5, m_world);
        // Records the types alone; comparing the whole list then checks both which notices came
        // and that no others did.
        m_module->SetMsgCallback(
            [](int, int type, void*, int, void* user) { static_cast<std::vector<int>*>(user)->push_back(type); },
            &m_notices);
    }

    // The pages work on the module, so they are closed while it and the world still exist; the
    // pump then lets events still waiting run before the members are destroyed.
    void TearDown() override
    {
        CloseConfigPages(*m_module);
        PumpEvents();
    }

    // Asked anew on each call, because a handle kept from before would be stale once another page
    // is shown. A null handle means that no page is open.
    HWND Page() const
    {
        CWnd* page = ConfigPageWindow(*m_module);
        return page ? page->GetSafeHwnd() : HWND();
    }
    HWND Item(int id) const { return FindChildById(Page(), id); }
    // Finds the list object already attached to the window. The cast is unchecked, so a page must
    // be open and the id must belong to one of its lists.
    CListCtrl& List(int id) const { return *static_cast<CListCtrl*>(CWnd::FromHandlePermanent(Item(id))); }

    // Replaces a field's text by typing, as after selecting all of it.
    void Retype(int id, LPCTSTR text)
    {
        ::SendMessageW(Item(id), EM_SETSEL, 0, -1);
        ::SendMessageW(Item(id), WM_CLEAR, 0, 0);
        // The old text is selected and cleared before this: typing "3" into a channel field that
        // holds "2" would otherwise leave two digits. An empty text just leaves the field empty.
        TypeText(Item(id), text);
    }

    // Clicks the middle of the row's label, which selects the row without touching a check box in
    // front of it.
    void ClickRow(int listId, int row)
    {
        RECT rc{};
        List(listId).GetItemRect(row, &rc, LVIR_LABEL);
        Click(Item(listId), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }

    // The bounds cover the whole row including the check box, so a point 6 pixels from their left
    // edge hits the box; the label rectangle starts to the right of it.
    void ClickCheck(int listId, int row)
    {
        RECT rc{};
        List(listId).GetItemRect(row, &rc, LVIR_BOUNDS);
        Click(Item(listId), POINT{rc.left + 6, (rc.top + rc.bottom) / 2});
    }

    std::shared_ptr<CSimWorld> m_world;
    std::unique_ptr<CConfigModule> m_module;
    std::vector<int> m_notices;
};

TEST_F(ConfigPagesTest, DevicePageAddsChangesAndRemovesDevices)
{
    // A zeroed record that holds only the id reports dev-1 as offline. It is handed over before
    // the page is shown, so the list can be filled with a known state.
    std::vector<BYTE> offline(196, 0);
    std::memcpy(offline.data(), "dev-1", 5);
    m_module->TakeDeviceInfo(offline.data(), 1);
    ASSERT_TRUE(ShowConfigPage(*m_module, 10, 20, 800, 600, 0));
    ASSERT_TRUE(Page());
    EXPECT_EQ(m_notices, std::vector<int>{KAVO_CONFIG_NOTICE_DEVICE_LIST}) << "the page asks for the vendor's devices";
    EXPECT_EQ(Text(Page()), L"Device Config");
    EXPECT_TRUE(IsVisible(Page()));
    ASSERT_EQ(List(Dev::IDC_DEVICE_LIST).GetItemCount(), 1);
    EXPECT_EQ(List(Dev::IDC_DEVICE_LIST).GetItemText(0, 0), L"Gate");
    EXPECT_EQ(List(Dev::IDC_DEVICE_LIST).GetItemText(0, 1), L"dev-1");
    EXPECT_EQ(List(Dev::IDC_DEVICE_LIST).GetItemText(0, 2), L"Offline");

    // The next three fields are typed into without being cleared, so New has to leave them empty.
    Click(Item(Dev::IDC_DEVICE_NEW));
    TypeText(Item(Dev::IDC_DEVICE_ID), L"dev-2");
    TypeText(Item(Dev::IDC_DEVICE_NAME), L"Yard");
    TypeText(Item(Dev::IDC_DEVICE_ADDRESS), L"10.0.0.7");
    Retype(Dev::IDC_DEVICE_CHANNELS, L"4");
    Click(Item(Dev::IDC_DEVICE_SAVE));
    const auto added = m_world->FindDevice("dev-2");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ipAddress, "10.0.0.7");
    EXPECT_EQ(added->port, 37777) << "a new device starts on the default port";
    ASSERT_EQ(added->channels.size(), 4u);
    // Channels without a name get the device's name and their position counted from 1, so index 3
    // becomes "Yard 4".
    EXPECT_EQ(added->channels[3].name, "Yard 4");
    EXPECT_EQ(List(Dev::IDC_DEVICE_LIST).GetItemCount(), 2);
    EXPECT_EQ(List(Dev::IDC_DEVICE_LIST).GetNextItem(-1, LVNI_SELECTED), 1) << "the saved device stays selected";

    Retype(Dev::IDC_DEVICE_NAME, L"");
    Click(Item(Dev::IDC_DEVICE_SAVE));
    EXPECT_EQ(m_world->FindDevice("dev-2")->name, "Yard") << "a device without a name is not stored";
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_STATUS)), L"Device ID and name are required");

    // The refused save left dev-2 selected, so it is the device removed even though the name field
    // is empty.
    Click(Item(Dev::IDC_DEVICE_REMOVE));
    EXPECT_FALSE(m_world->FindDevice("dev-2"));
    EXPECT_EQ(List(Dev::IDC_DEVICE_LIST).GetItemCount(), 1);
    // After a removal the fields are emptied; the remaining device is not picked in its place.
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_ID)), L"");
}

TEST_F(ConfigPagesTest, DevicePageShowsTheClickedDeviceAndKeepsItsChannelNames)
{
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 0));
    // Drops the device list notice sent on opening, so the comparison at the end sees only what
    // the save reports.
    m_notices.clear();
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_ID)), L"") << "nothing selected at first";
    ClickRow(Dev::IDC_DEVICE_LIST, 0);
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_ID)), L"dev-1");
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_NAME)), L"Gate");
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_CHANNELS)), L"2");
    // The vendor field is a combo box, whose text is held by an edit inside it.
    EXPECT_EQ(Text(FindChildById(Item(Dev::IDC_DEVICE_MAKER), IDC_COMBO_EDIT)), L"dahua");

    // Going from 2 to 3 channels keeps the first two and adds one, which is named "Gate 3".
    Retype(Dev::IDC_DEVICE_CHANNELS, L"3");
    Click(Item(Dev::IDC_DEVICE_SAVE));
    const auto device = m_world->FindDevice("dev-1");
    ASSERT_EQ(device->channels.size(), 3u);
    EXPECT_EQ(device->channels[0].name, "Front") << "existing channels keep their names";
    EXPECT_EQ(device->channels[2].name, "Gate 3");
    EXPECT_EQ(m_notices, std::vector<int>{KAVO_CONFIG_NOTICE_CHANNELS});
}

// Numbers the page cannot store are refused with a word on why; the device
// stays as it was.
struct tagBadNumber
{
    int field;
    const wchar_t* text;
    const wchar_t* status;
};

// Names the case in test names and failure messages.
void PrintTo(const tagBadNumber& c, std::ostream* os)
{
    *os << "field " << c.field << " text " << kavo::test::Utf8(c.text);
}

// Takes over the fixture of the pages and adds the bad number as parameter, so every case starts
// with a new world and module.
class DevicePageNumbersTest : public ConfigPagesTest, public ::testing::WithParamInterface<tagBadNumber>
{
};

TEST_P(DevicePageNumbersTest, RefusesNumbersOutOfRange)
{
    // Opens with dev-1 already selected, so its valid values fill the fields and the one retyped
    // below is the only reason to refuse the save.
    ASSERT_TRUE(ShowRemoteDevicePage(*m_module, "dev-1"));
    m_notices.clear();
    Retype(GetParam().field, GetParam().text);
    Click(Item(Dev::IDC_DEVICE_SAVE));
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_STATUS)), GetParam().status);
    const auto device = m_world->FindDevice("dev-1");
    // The fixture sets no port, so this is the default of a simulated device, still in place after
    // the refusal.
    EXPECT_EQ(device->port, 37777);
    EXPECT_EQ(device->channels.size(), 2u);
    EXPECT_TRUE(m_notices.empty());
}

// 65536 is the first number past the 16-bit port range. An empty field is refused too, instead of
// being stored as 0 or taken as unchanged.
INSTANTIATE_TEST_SUITE_P(Fields, DevicePageNumbersTest,
                         ::testing::Values(tagBadNumber{Dev::IDC_DEVICE_PORT, L"", L"Invalid port"},
                                           tagBadNumber{Dev::IDC_DEVICE_PORT, L"0", L"Invalid port"},
                                           tagBadNumber{Dev::IDC_DEVICE_PORT, L"65536", L"Invalid port"},
                                           tagBadNumber{Dev::IDC_DEVICE_CHANNELS, L"65", L"Invalid channel count"},
                                           tagBadNumber{Dev::IDC_DEVICE_CHANNELS, L"", L"Invalid channel count"}),
                         kavo::test::PrintedName());

TEST_F(ConfigPagesTest, UserPageGrantsDevicesAndReportsTheLoggedInUsersRights)
{
    // Without this login the save below would send no notice, since only the rights of the
    // logged-in user are reported.
    CLoginEntries entries;
    int type;
    ASSERT_TRUE(m_module->Login("op", entries, type));
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 1));
    ASSERT_EQ(List(Usr::IDC_USER_LIST).GetItemCount(), 2);
    ClickRow(Usr::IDC_USER_LIST, 1);
    ASSERT_EQ(Text(Item(Usr::IDC_USER_NAME)), L"op");
    EXPECT_FALSE(IsChecked(Item(Usr::IDC_USER_ADMIN)));
    ClickCheck(Usr::IDC_USER_DEVICES, 0);
    ASSERT_TRUE(List(Usr::IDC_USER_DEVICES).GetCheck(0));
    Click(Item(Usr::IDC_USER_SAVE));

    const auto op = m_world->FindUser("op");
    ASSERT_EQ(op->grants.size(), 1u);
    EXPECT_EQ(op->grants[0].deviceId, "dev-1");
    EXPECT_EQ(op->password, "pw") << "the password field keeps the password";
    // The list was not cleared after opening, so this also shows that the user page, unlike the
    // device page, sends nothing when shown.
    EXPECT_EQ(m_notices, std::vector<int>{KAVO_CONFIG_NOTICE_USER_RIGHTS});

    ClickRow(Usr::IDC_USER_LIST, 0);
    EXPECT_TRUE(IsChecked(Item(Usr::IDC_USER_ADMIN)));
    // An administrator reaches every device without grants; the page shows the grants as stored,
    // so the box is empty.
    EXPECT_FALSE(List(Usr::IDC_USER_DEVICES).GetCheck(0)) << "each user shows its own grants";
}

TEST_F(ConfigPagesTest, UserPageAddsAndRemovesUsersAndKeepsGrantsItDoesNotList)
{
    // The world has no device srv-1, so the page cannot list that grant and has to carry it over
    // when saving. Grants of listed devices are written first: srv-1 goes in first here and comes
    // back second.
    m_world->SetUser({"guard", "g", false, false, {{"srv-1"}, {"dev-1", true, false, false, 1}}});
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 1));
    ClickRow(Usr::IDC_USER_LIST, 2);
    ASSERT_EQ(Text(Item(Usr::IDC_USER_NAME)), L"guard");
    Click(Item(Usr::IDC_USER_LOCKED));
    Click(Item(Usr::IDC_USER_SAVE));
    const auto guard = m_world->FindUser("guard");
    EXPECT_TRUE(guard->locked);
    ASSERT_EQ(guard->grants.size(), 2u);
    EXPECT_EQ(guard->grants[0].deviceId, "dev-1");
    // The dev-1 grant was stored with playback off and channel mask 1; a grant rebuilt from the
    // check mark alone would lose both.
    EXPECT_FALSE(guard->grants[0].playback) << "a device that stays checked keeps its rights";
    EXPECT_EQ(guard->grants[0].channels, 1u);
    EXPECT_EQ(guard->grants[1].deviceId, "srv-1");

    Click(Item(Usr::IDC_USER_NEW));
    Click(Item(Usr::IDC_USER_SAVE));
    EXPECT_EQ(Text(Item(Usr::IDC_USER_STATUS)), L"Save failed") << "a user needs a name";
    TypeText(Item(Usr::IDC_USER_NAME), L"night");
    TypeText(Item(Usr::IDC_USER_PASSWORD), L"n1");
    Click(Item(Usr::IDC_USER_SAVE));
    ASSERT_TRUE(m_world->FindUser("night"));
    EXPECT_EQ(m_world->FindUser("night")->password, "n1");
    EXPECT_EQ(List(Usr::IDC_USER_LIST).GetItemCount(), 4);

    // The save left the new user selected, so Remove takes "night" and the count goes from 4 back
    // to 3.
    Click(Item(Usr::IDC_USER_REMOVE));
    EXPECT_FALSE(m_world->FindUser("night"));
    EXPECT_EQ(List(Usr::IDC_USER_LIST).GetItemCount(), 3);
}

TEST_F(ConfigPagesTest, RemotePageAsksTheDeviceAndShowsItsAnswer)
{
    std::vector<BYTE> record;
    // Takes the place of the fixture's callback, because the answer must be built from the bytes
    // of the question. Other notices are skipped, so the one sent on opening does not land in the
    // record.
    m_module->SetMsgCallback(
        [](int, int type, void* data, int size, void* user) {
            if (type == KAVO_CONFIG_NOTICE_CONFIG_INFO)
                static_cast<std::vector<BYTE>*>(user)->assign(static_cast<BYTE*>(data),
                                                              static_cast<BYTE*>(data) + size);
        },
        &record);
    ASSERT_TRUE(ShowRemoteDevicePage(*m_module, "dev-1"));
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_NAME)), L"Gate");
    Click(Item(Dev::IDC_DEVICE_READ_CONFIG));
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_CONFIG_STATE)), L"Asking the device...");
    ASSERT_EQ(record.size(), std::size_t(KAVO_CONFIG_ENTRY_SIZE));
    // Writes into the latest question, which still carries its id and device; the module needs
    // these to match the answer.
    auto put = [&record](int offset, int32_t value) { std::memcpy(record.data() + offset, &value, 4); };
    put(208, 4);
    put(2260, 37777);
    ASSERT_TRUE(m_module->TakeConfigAnswer(record.data(), int(record.size())));
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_CONFIG_STATE)), L"Device answered: Channels 4, Port 37777");

    Click(Item(Dev::IDC_DEVICE_READ_CONFIG));
    // The second click replaced the record with a new question, so the values put in before are
    // gone. A result other than 0 is shown in place of channels and port.
    put(4568, -2);
    ASSERT_TRUE(m_module->TakeConfigAnswer(record.data(), int(record.size())));
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_CONFIG_STATE)), L"Device answered: -2") << "a failed answer shows its code";

    // An answer that arrives after the page went away finds nobody listening.
    Click(Item(Dev::IDC_DEVICE_READ_CONFIG));
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 3));
    // The question belongs to the module, not to the page, so its answer is still accepted after
    // the device page is gone.
    EXPECT_TRUE(m_module->TakeConfigAnswer(record.data(), int(record.size())));
}

TEST_F(ConfigPagesTest, TextsGoThroughTheTextCallback)
{
    // The brackets mark each text that passed through the callback. It is set before the page is
    // shown, as the labels are translated while the page is built.
    m_module->SetTextCallback([](const CString& english) { return CString(L"[") + english + L"]"; });
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 0));
    EXPECT_EQ(Text(Page()), L"[Device Config]");
    EXPECT_TRUE(FindChildByText(Page(), L"[Device Name]"));
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_SAVE)), L"[Save]");
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 4));
    EXPECT_TRUE(FindChildByText(Page(), L"[Nothing to configure here on this platform.]"));
}

// A client that translates whole dialogs is handed each page in English, and
// the page's own texts are left to it; later texts still take the text callback.
TEST_F(ConfigPagesTest, AClientsDialogCallbackTakesThePageInEnglish)
{
    m_module->SetTextCallback([](const CString& english) { return CString(L"[") + english + L"]"; });
    m_module->SetDialogCallback([](CWnd* page) {
        CString caption;
        page->GetWindowText(caption);
        page->SetWindowText(L"<" + caption + L">");
    });
    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 0));
    // "<Device Config>" and not "<[Device Config]>": the dialog callback received the caption
    // before the text callback could change it.
    EXPECT_EQ(Text(Page()), L"<Device Config>");
    EXPECT_EQ(Text(Item(Dev::IDC_DEVICE_SAVE)), L"Save");
    EXPECT_FALSE(FindChildByText(Page(), L"[Device Name]"));
}

TEST_F(ConfigPagesTest, ClosingTheWindowReportsItAndUnknownPagesAreRefused)
{
    // The refused calls leave no window behind, which the check for a null Page() below confirms.
    EXPECT_FALSE(ShowConfigPage(*m_module, 0, 0, 800, 600, 6));
    EXPECT_FALSE(ShowConfigPage(*m_module, 0, 0, 800, 600, -1));
    EXPECT_FALSE(ShowRemoteDevicePage(*m_module, "dev-9"));
    EXPECT_FALSE(Page());
    ASSERT_TRUE(ShowRemoteDevicePage(*m_module, "dev-1"));
    m_notices.clear();
    const HWND remote = Page();
    // Replaces the open page. The list compared further down holds a single close notice, so the
    // page pushed out here did not report one.
    ASSERT_TRUE(ShowConfigPage(*m_module, 15, 25, 640, 480, 3));
    EXPECT_FALSE(::IsWindow(remote)) << "one page at a time";
    RECT rc{};
    ::GetWindowRect(Page(), &rc);
    // The tolerances leave room for the window frame, which may shift the outer rectangle a little
    // from the numbers asked for.
    EXPECT_NEAR(rc.left, 15, 8);
    EXPECT_NEAR(rc.right - rc.left, 640, 16);
    EXPECT_EQ(Text(Page()), L"System Config");

    ::SendMessageW(Page(), WM_CLOSE, 0, 0);
    PumpEvents();
    EXPECT_FALSE(Page());
    EXPECT_EQ(m_notices, std::vector<int>{KAVO_CONFIG_NOTICE_CLOSED});

    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 2));
    PressKey(Page(), VK_ESCAPE);
    EXPECT_EQ(m_notices.size(), 2u) << "Esc closes the page as the close box does";

    ASSERT_TRUE(ShowConfigPage(*m_module, 0, 0, 800, 600, 2));
    CloseConfigPages(*m_module);
    EXPECT_FALSE(Page());
    EXPECT_EQ(m_notices.size(), 2u) << "closing with the module reports nothing";
}

} // namespace
