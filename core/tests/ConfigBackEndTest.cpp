/*
 * Tests how the configuration back end links the configuration module to the device service and
 * the client's windows. One fixture passes it recording fakes and mostly raises notices by hand
 * through MessageCallback or OnMessage, so a test can name the exact bytes and sizes. The other
 * runs it over a test context and clicks through the module's real pages, so notices arise as they
 * would in use. In both, a simulated world must be in place before Open, and Open must succeed
 * before notices have an effect. The handle from Open belongs to the test, which closes it and
 * sets it to zero, or leaves it to the fixture.
 */
#include "core/context/ConfigBackEnd.h"
#include "core/tests/LangTestFolder.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/pelmar/DevicePageDlg.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/pelmar/UserPageDlg.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Records what the back end hands the device service.
class CConfigDorvan : public CFakeDorvan
{
public:
    std::string adminPath;
    // One string per SetSystemParam call: the text, then the five numbers separated by spaces. The
    // tests read these strings from the end, so the order of the fields matters.
    std::vector<std::string> params;
    std::vector<std::string> loginInfos;
    std::vector<std::string> listsAsked;

    int SetAdminPath(const char* path) override
    {
        adminPath = path;
        return 0;
    }
    int SetSystemParam(const char* text, int value1, int value2, int index, int count, int flag) override
    {
        params.push_back(std::string(text) + " " + std::to_string(value1) + " " + std::to_string(value2) + " " +
                         std::to_string(index) + " " + std::to_string(count) + " " + std::to_string(flag));
        return 0;
    }
    // A null entry is recorded as the word "null", because a std::string can't be built from a
    // null pointer. Otherwise the text is read up to its first zero byte, so the entry must be
    // terminated.
    int SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex, int flag1, int flag2) override
    {
        loginInfos.push_back(std::string(entry ? reinterpret_cast<const char*>(entry) : "null") + " " +
                             std::to_string(index) + " " + std::to_string(lastIndex) + " " + std::to_string(flag1) +
                             " " + std::to_string(flag2));
        return 0;
    }
    // Only "hik" has devices here. The other vendors get a count of zero, which lets a test see
    // that a list was asked for without supplying one.
    int GetDeviceCount(const char* vendor) override
    {
        listsAsked.push_back(vendor);
        return std::string(vendor) == "hik" ? 2 : 0;
    }
    // Fills the caller's buffer with D0, D1 and so on, up to count. The buffer must therefore hold
    // at least count elements; for "hik" the matching count is 2.
    int GetDeviceList(const char*, tagDorvanDeviceInfo* buffer, int count) override
    {
        for (int i = 0; i < count; ++i)
            std::snprintf(buffer[i].deviceId, sizeof(buffer[i].deviceId), "D%d", i);
        return count;
    }
};

// A real but tiny popup that counts the stop calls. The back end receives it as a plain CWnd
// pointer from Parts, so the alarm interface has to be reached from there by a cast, and the class
// must keep both bases.
class CAlarmWindow : public CWnd, public IAlarmDlgConfig
{
public:
    CAlarmWindow() { CreateEx(0, AfxRegisterWndClass(0), L"a", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0); }
    ~CAlarmWindow() override { DestroyWindow(); }
    void OnStopAllAlarms() override { ++stops; }
    int stops = 0;
};

class CManageWindow : public CWnd, public IManageDlgConfig
{
public:
    CManageWindow() { CreateEx(0, AfxRegisterWndClass(0), L"m", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0); }
    ~CManageWindow() override { DestroyWindow(); }
    // Keeps the record's text up to its first zero byte together with the full size. A record of
    // 4572 bytes that starts with "cfg" becomes "cfg 4572", which shows both content and length in
    // one comparison.
    void PostConfigInfo(const BYTE* record, int size) override
    {
        posted.push_back(std::string(reinterpret_cast<const char*>(record)) + " " + std::to_string(size));
    }
    std::vector<std::string> posted;
};

// Each test builds its own back end from Parts and opens it into m_handle. Members are initialised
// before the constructor body, so m_dir already has its value when the folder is created.
class ConfigBackEndTest : public testing::Test
{
protected:
    ConfigBackEndTest()
    {
        std::filesystem::create_directories(m_dir);
        // The module works on this world. It has to be set before a test calls Open, which fails
        // when there is none.
        DorvanUseWorld(std::make_shared<CSimWorld>());
    }
    ~ConfigBackEndTest() override
    {
        // Tests that close the handle themselves set it to zero, so this doesn't close it a second
        // time. Closing comes before the world is taken away, while the module is still there.
        if (m_handle)
            Kavo_Config_Close(m_handle);
        DorvanUseWorld(nullptr);
        std::filesystem::remove_all(m_dir);
    }

    // The callbacks capture the fixture and the parts point at its members, so a back end made
    // from them must not be used after the fixture is gone. A test may change single parts before
    // handing them over.
    tagConfigBackEndParts Parts()
    {
        tagConfigBackEndParts parts;
        parts.dorvan = &m_dorvan;
        parts.programFolder = CString((m_dir.string() + "/").c_str());
        // Any non-null handle will do for these tests; a null one makes Open fail, which
        // AFailedOpenLeavesNoHandleToUse relies on.
        parts.database = HANDLE::FromValue(5);
        parts.send = [this](const tagLogicMsg& record) { m_codes.push_back(record.code); };
        // The return type is written out because the two return statements give pointers to
        // different window classes, and the compiler could not deduce a common one. Slots other
        // than the alarm and manage windows yield null.
        parts.window = [this](WindowSlot slot) -> CWnd* {
            if (slot == SLOT_ALARM)
                return &m_alarm;
            return slot == SLOT_MANAGE ? &m_manage : nullptr;
        };
        parts.configClosed = [this] { ++m_closed; };
        return parts;
    }

    // The process id keeps test processes that run at the same time out of each other's folders,
    // which matters because the destructor removes the whole tree.
    std::filesystem::path m_dir = std::filesystem::temp_directory_path() / ("kavo_config_" + std::to_string(getpid()));
    CConfigDorvan m_dorvan;
    CAlarmWindow m_alarm;
    CManageWindow m_manage;
    std::vector<int> m_codes;
    int m_closed = 0;
    int m_handle = 0;
};

} // namespace

TEST_F(ConfigBackEndTest, OpensWithTheAdminFoldersAndHandsOnTheSixParameters)
{
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    EXPECT_GT(m_handle, 0);
    EXPECT_EQ(backEnd.Handle(), m_handle);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "admin" / "Pic"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "admin" / "xml"));
    EXPECT_EQ(m_dorvan.adminPath, (m_dir / "admin").string());
    ASSERT_EQ(m_dorvan.params.size(), 6U);
    // The last six characters are compared, for example " 3 5 1" for index 3. This works because
    // the index, the count and the flag are one digit each; a two-digit index would need a longer
    // tail.
    for (int i = 0; i < 6; ++i) {
        // index, count 5 and the enabled flag close every call.
        EXPECT_EQ(m_dorvan.params[i].substr(m_dorvan.params[i].size() - 6), " " + std::to_string(i) + " 5 1")
            << m_dorvan.params[i];
    }
}

// The flag the configuration module writes before the six parameters, as
// the world gives it: only 1 hands them on enabled.
TEST_F(ConfigBackEndTest, TheParametersAreEnabledOnlyByAFlagOfOne)
{
    // A world without the element still gives enabled parameters, so the default is on. The value
    // 2 gives 0, which shows that the flag is compared with one and not merely tested for being
    // non-zero.
    const std::pair<const char*, int> cases[] = {{"", 1}, {"<SystemParams Flag=\"1\"/>", 1},
                                                 {"<SystemParams Flag=\"0\"/>", 0}, {"<SystemParams Flag=\"2\"/>", 0}};
    for (const auto& [element, enabled] : cases) {
        SCOPED_TRACE(element);
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->LoadText(std::string("<World><Users><User Name=\"a\" Password=\"a\"/></Users>") + element +
                                        "</World>",
                                    "params.xml", &error))
            << error;
        // The new world must be in place before Open, because the parameters are handed over
        // during that call. The recorded ones are cleared so that the count of six covers this
        // round only.
        DorvanUseWorld(world);
        m_dorvan.params.clear();
        CConfigBackEnd backEnd(Parts());
        ASSERT_TRUE(backEnd.Open(&m_handle));
        ASSERT_EQ(m_dorvan.params.size(), 6U);
        for (const std::string& param : m_dorvan.params)
            EXPECT_EQ(param.back() - '0', enabled) << param;
        // Each round opens a new handle, so the old one is closed here. Setting it to zero keeps
        // the destructor from closing it again after the last round.
        Kavo_Config_Close(m_handle);
        m_handle = 0;
    }
}

// The module's own texts go through the client's language: its pages through
// the dialog callback, the texts it sets later through the text callback.
TEST_F(ConfigBackEndTest, TheModulesTextsFollowTheClientsLanguage)
{
    // Declared before the back end and so destroyed after it, which keeps the language files in
    // place for as long as the back end exists.
    CLangTestFolder folder;
    folder.WriteLanguage("Chinese", "[String]\nDevice Config=DevicePage-T\nSave=Save-T\nDevice ID=Id-T\n");
    folder.Select(1);
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    ASSERT_EQ(Kavo_Config_Show(m_handle, 0, 0, 800, 600, 0), 0);
    kavo::test::PumpEvents();
    const HWND page = kavo::test::FindWindowByText(L"DevicePage-T");
    ASSERT_TRUE(page);
    // The page must not be found under its untranslated title either; otherwise a second,
    // untranslated window could go unnoticed.
    EXPECT_FALSE(kavo::test::FindWindowByText(L"Device Config"));
    EXPECT_TRUE(kavo::test::FindChildByText(page, L"Save-T"));
    auto* list = static_cast<CListCtrl*>(
        CWnd::FromHandlePermanent(kavo::test::FindChildById(page, CDevicePageDlg::IDC_DEVICE_LIST)));
    ASSERT_TRUE(list);
    wchar_t heading[64] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = heading;
    column.cchTextMax = 64;
    // Column 1 is the device ID heading, one of the texts set after the page exists. It therefore
    // checks the text callback, while the title and the Save button check the dialog callback.
    ASSERT_TRUE(list->GetColumn(1, &column));
    EXPECT_STREQ(heading, L"Id-T");
    Kavo_Config_Close(m_handle);
    m_handle = 0;
    kavo::test::PumpEvents();
}

TEST_F(ConfigBackEndTest, AFailedOpenLeavesNoHandleToUse)
{
    tagConfigBackEndParts parts = Parts();
    parts.database = HANDLE();  // the module refuses to share no database
    CConfigBackEnd backEnd(parts);
    EXPECT_FALSE(backEnd.Open(&m_handle));
    EXPECT_EQ(m_handle, 0);
    EXPECT_TRUE(m_dorvan.params.empty());
    // The handle is still zero after the failed Open, so this notice carries the same number as
    // the test's own handle. It must still produce no request.
    CConfigBackEnd::MessageCallback(0, KAVO_CONFIG_NOTICE_MAPS, nullptr, 0, &backEnd);
    EXPECT_TRUE(m_codes.empty());

    DorvanUseWorld(nullptr);  // no module at all
    CConfigBackEnd none(Parts());
    EXPECT_FALSE(none.Open(&m_handle));
    EXPECT_EQ(m_handle, 0);
}

TEST_F(ConfigBackEndTest, NoticesBecomeRequestsAndWindowCalls)
{
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    auto notify = [&](int handle, int type, const void* data, int size) {
        CConfigBackEnd::MessageCallback(handle, type, const_cast<void*>(data), size, &backEnd);
    };
    // The notices are sent in the order of the expected codes: maps give 304, TV walls 908 and
    // channels 214. Type 99 and the foreign handle add nothing, so the list stays at three.
    notify(m_handle, KAVO_CONFIG_NOTICE_MAPS, nullptr, 0);
    notify(m_handle, KAVO_CONFIG_NOTICE_TV_WALLS, nullptr, 0);
    notify(m_handle, KAVO_CONFIG_NOTICE_CHANNELS, nullptr, 0);
    notify(m_handle, 99, nullptr, 0);
    notify(m_handle + 1, KAVO_CONFIG_NOTICE_MAPS, nullptr, 0);  // another handle: nothing
    EXPECT_EQ(m_codes, (std::vector<int>{304, 908, 214}));

    notify(m_handle, KAVO_CONFIG_NOTICE_CLOSED, nullptr, 0);
    EXPECT_EQ(m_closed, 1);

    std::vector<BYTE> record(KAVO_CONFIG_ENTRY_SIZE, 0);
    std::memcpy(record.data(), "cfg", 3);
    notify(m_handle, KAVO_CONFIG_NOTICE_CONFIG_INFO, record.data(), static_cast<int>(record.size()));
    EXPECT_EQ(m_manage.posted, (std::vector<std::string>{"cfg 4572"}));
}

TEST_F(ConfigBackEndTest, RightsNoticeHandsEachEntrysDevicePart)
{
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_USER_RIGHTS, nullptr, 0);
    // A notice without entries still makes one call, with a null entry and both indexes zero. The
    // device service is thus told even when there is nothing to hand over.
    EXPECT_EQ(m_dorvan.loginInfos, (std::vector<std::string>{"null 0 0 1 0"}));

    m_dorvan.loginInfos.clear();
    std::vector<BYTE> entries(2 * KAVO_CONFIG_ENTRY_SIZE, 0);
    // The entries lie back to back, and the device part starts at a fixed offset within each one.
    // The second therefore needs the entry size added to that offset.
    std::memcpy(&entries[KAVO_CONFIG_ENTRY_DEVICE_PART], "D1", 2);
    std::memcpy(&entries[KAVO_CONFIG_ENTRY_SIZE + KAVO_CONFIG_ENTRY_DEVICE_PART], "D2", 2);
    backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_USER_RIGHTS, entries.data(), static_cast<int>(entries.size()));
    // The second number is the index of the last entry, not the count: two entries give 0 1 and 1
    // 1.
    EXPECT_EQ(m_dorvan.loginInfos, (std::vector<std::string>{"D1 0 1 1 0", "D2 1 1 1 0"}));
    // The total covers both notices so far, the empty one and the one with two entries; the
    // counter isn't reset between them.
    EXPECT_EQ(m_alarm.stops, 2);

    // Only whole entries count.
    m_dorvan.loginInfos.clear();
    // The size is one entry plus 100 bytes. The division leaves one whole entry, so the last index
    // is 0 and D2 is not handed on although its bytes are in the buffer.
    backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_USER_RIGHTS, entries.data(), KAVO_CONFIG_ENTRY_SIZE + 100);
    EXPECT_EQ(m_dorvan.loginInfos, (std::vector<std::string>{"D1 0 0 1 0"}));
}

TEST_F(ConfigBackEndTest, DeviceListNotice)
{
    // An unknown vendor gets the same number as "zl", 8. The comparison respects case, so "Hik"
    // counts as unknown and doesn't get 2.
    const std::pair<const char*, int> vendors[] = {{"dahua", 1}, {"hik", 2}, {"dali", 6}, {"zl", 8},   {"xm", 9},
                                                   {"bk", 10},   {"qy", 11}, {"tvt", 12}, {"other", 8}, {"Hik", 8}};
    for (const auto& [vendor, number] : vendors)
        EXPECT_EQ(CConfigBackEnd::VendorNumber(vendor), number) << vendor;

    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    // The size includes the closing zero: four for "hik" and six for "dahua".
    backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_DEVICE_LIST, "hik", 4);
    backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_DEVICE_LIST, "dahua", 6);
    // A text without its zero is read only inside the notice.
    backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_DEVICE_LIST, "xmXXXX", 2);
    EXPECT_EQ(m_dorvan.listsAsked, (std::vector<std::string>{"hik", "dahua", "xm"}));
}

namespace {

using namespace kavo::test;

// The back end over the stand-in device service of a context and the
// configuration module's own pages, driven through their controls: each
// notice the pages raise takes its road to the device service or a window.
class ConfigBackEndRoute : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        for (const char* id : {"H1", "H2"}) {
            tagSimDevice device;
            device.id = id;
            device.name = std::string("Hall ") + id;
            device.manufacturer = "hik";
            // One device online and one offline, so that the page has to show two different
            // states.
            device.online = std::string(id) == "H1";
            device.channels.resize(2);
            world->SetDevice(device);
        }
        // The user starts without any device granted, so ticking one on the user page later is a
        // real change of rights.
        world->SetUser({"op", "pw", false, false, {}});
        m_context = CTestContextBuilder().World(world).Build();
        m_context->SetWindow(SLOT_ALARM, &m_alarm);

        tagConfigBackEndParts parts;
        parts.dorvan = m_context->m_dorvan;
        parts.programFolder = CString((m_dir.string() + "/").c_str());
        parts.database = HANDLE::FromValue(5);
        parts.send = [this](const tagLogicMsg& request) { m_context->SendLogicCommand(&request); };
        parts.window = [this](WindowSlot slot) { return m_context->GetWindow(slot); };
        parts.configClosed = [this] { ++m_closed; };
        m_backEnd = std::make_unique<CConfigBackEnd>(std::move(parts));
        ASSERT_TRUE(m_backEnd->Open(&m_handle));

        BYTE* entries = nullptr;
        int count = 0;
        int type = 0;
        // Makes "op" the logged-in user, which the test needs to tell a change of that user's
        // rights from other changes. The module allocates the entry buffer, so it goes back
        // through Kavo_Config_FreeBuffer.
        ASSERT_EQ(Kavo_Config_SetLoginUser(m_handle, "op", &entries, &count, &type), 0);
        Kavo_Config_FreeBuffer(m_handle, entries, count);
        // Requests posted during the setup are dropped, so PostedCodes lists only what the test
        // itself causes.
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    // The order matters. The module is closed and its pending messages are handled while the back
    // end still exists; then the back end goes, and only after it the context whose device service
    // it points to. GoogleTest also runs this when SetUp stops early, hence the check of the
    // handle.
    void TearDown() override
    {
        if (m_handle)
            Kavo_Config_Close(m_handle);
        PumpEvents();
        m_backEnd.reset();
        m_context->SetWindow(SLOT_ALARM, nullptr);
        m_context.reset();
        std::filesystem::remove_all(m_dir);
    }

    HWND Page(LPCTSTR title) const { return FindWindowByText(title); }
    CListCtrl& List(HWND page, int id) const
    {
        return *static_cast<CListCtrl*>(CWnd::FromHandlePermanent(FindChildById(page, id)));
    }
    // With check set, the click lands six pixels inside the row's left edge, on the check box;
    // otherwise it lands in the middle of the label and selects the row.
    void ClickRow(HWND page, int listId, int row, bool check = false)
    {
        RECT rc{};
        List(page, listId).GetItemRect(row, &rc, check ? LVIR_BOUNDS : LVIR_LABEL);
        const LONG x = check ? rc.left + 6 : (rc.left + rc.right) / 2;
        Click(FindChildById(page, listId), POINT{x, (rc.top + rc.bottom) / 2});
    }
    std::vector<int> PostedCodes() const
    {
        std::vector<int> codes;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            codes.push_back(request.code);
        return codes;
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("kavo_config_route_" + std::to_string(getpid()));
    CTestContext m_context;
    CAlarmWindow m_alarm;
    std::unique_ptr<CConfigBackEnd> m_backEnd;
    int m_handle = 0;
    int m_closed = 0;
};

} // namespace

TEST_F(ConfigBackEndRoute, PagesNoticesReachTheDeviceServiceAndTheWindows)
{
    // Notice 8: the device page asks for the vendor's devices; the device
    // service's list comes back to the module, whose page shows each state.
    ASSERT_EQ(Kavo_Config_Show(m_handle, 0, 0, 800, 600, 0), 0);
    const HWND devices = Page(L"Device Config");
    ASSERT_TRUE(devices);
    CListCtrl& list = List(devices, CDevicePageDlg::IDC_DEVICE_LIST);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 2), L"Online");
    EXPECT_EQ(list.GetItemText(1, 2), L"Offline");

    // Notice 10: channels changed on the page become request 214.
    ClickRow(devices, CDevicePageDlg::IDC_DEVICE_LIST, 0);
    // The old text is selected and cleared before typing. Without that, the 3 would be added to
    // the number already there.
    const HWND channels = FindChildById(devices, CDevicePageDlg::IDC_DEVICE_CHANNELS);
    ::SendMessageW(channels, EM_SETSEL, 0, -1);
    ::SendMessageW(channels, WM_CLEAR, 0, 0);
    TypeText(channels, L"3");
    Click(FindChildById(devices, CDevicePageDlg::IDC_DEVICE_SAVE));
    EXPECT_EQ(PostedCodes(), std::vector<int>{214});
    EXPECT_EQ(m_alarm.stops, 0) << "the logged-in user's rights did not change";

    // Notice 7: a grant to the logged-in user stops every alarm shown.
    ASSERT_EQ(Kavo_Config_Show(m_handle, 0, 0, 800, 600, 1), 0);
    // The last argument of Kavo_Config_Show picks the page: 0 showed the device page above, 1
    // shows the user page.
    const HWND users = Page(L"User Config");
    ASSERT_TRUE(users);
    ClickRow(users, CUserPageDlg::IDC_USER_LIST, 0);
    // Makes sure that row 0 is the logged-in user, since the alarm count below depends on whose
    // rights change.
    ASSERT_EQ(Text(FindChildById(users, CUserPageDlg::IDC_USER_NAME)), L"op");
    ClickRow(users, CUserPageDlg::IDC_USER_DEVICES, 0, true);
    Click(FindChildById(users, CUserPageDlg::IDC_USER_SAVE));
    EXPECT_EQ(m_alarm.stops, 1);

    // Notice 9: the module's window closes.
    ::SendMessageW(users, WM_CLOSE, 0, 0);
    PumpEvents();
    EXPECT_EQ(m_closed, 1);
    // The posted requests were not cleared since the channel change, so the single 214 shows that
    // neither the grant nor the closing sent one.
    EXPECT_EQ(PostedCodes(), std::vector<int>{214}) << "no further request";
}
