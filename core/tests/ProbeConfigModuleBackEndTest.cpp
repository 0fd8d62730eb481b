// Blind probes: the configuration module's back end (opening, system
// parameters, and the notices of its message callback).

#include "core/context/ConfigBackEnd.h"
#include "core/tests/LangTestFolder.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/UiHook.h"
#include "platform/win/Wnd.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Module double for the configuration back end. It records the arguments it is given; only
// SetLoginUserInfo also writes to the shared log, because its order relative to the alarm window
// matters.
class ConfigModuleDouble : public CFakeDorvan
{
public:
    int SetAdminPath(const char* path) override
    {
        // A null path is stored as empty text, since a std::string must not be built from a null
        // pointer.
        adminPaths.push_back(path ? path : "");
        return 0;
    }
    int SetSystemParam(const char* text, int value1, int value2, int index, int count, int flag) override
    {
        params.push_back({text ? text : "", value1, value2, index, count, flag});
        return 0;
    }
    int SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex, int flag1, int flag2) override
    {
        // Keeps the address, not the bytes, because the test checks where in the caller's buffer
        // each entry starts.
        logins.push_back({entry, index, lastIndex, flag1, flag2});
        log->push_back("SetLoginUserInfo");
        return 0;
    }
    int GetDeviceCount(const char* vendor) override
    {
        countAsked.push_back(vendor);
        return deviceCount;
    }
    // Checks that the caller cleared the buffer, at 196 bytes per device: 588 bytes for three. It
    // writes no devices itself, so the caller sees zeroed records along with a full count.
    int GetDeviceList(const char* vendor, tagDorvanDeviceInfo* buffer, int count) override
    {
        listAsked.push_back(std::string(vendor) + "/" + std::to_string(count));
        bool zeroed = true;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
        for (int i = 0; i < count * 196; ++i)
            zeroed = zeroed && bytes[i] == 0;
        listBufferZeroed = zeroed;
        return count;
    }

    struct Param
    {
        std::string text;
        int value1, value2, index, count, flag;
    };
    struct Login
    {
        const unsigned char* entry;
        int index, lastIndex, flag1, flag2;
    };
    // Must be set before a login call arrives, since it is used without a null check; SetUp does
    // this.
    Log* log = nullptr;
    std::vector<std::string> adminPaths;
    std::vector<Param> params;
    std::vector<Login> logins;
    int deviceCount = 0;
    std::vector<std::string> countAsked;
    std::vector<std::string> listAsked;
    bool listBufferZeroed = false;
};

// Keeps the pointers it receives, so the bytes must still exist when the test compares them.
class ManageConfigWnd : public CWnd, public IManageDlgConfig
{
public:
    void PostConfigInfo(const BYTE* record, int size) override
    {
        records.push_back(record);
        sizes.push_back(size);
    }
    std::vector<const BYTE*> records;
    std::vector<int> sizes;
};

// Writes into the same log as the module double, which makes the order of the two visible.
class AlarmConfigWnd : public CWnd, public IAlarmDlgConfig
{
public:
    void OnStopAllAlarms() override { log->push_back("OnStopAllAlarms"); }
    Log* log = nullptr;
};

// Surrounds the back end with a real database file, a simulated world and two windows. Tests build
// it with Make, open it, feed notices through Notice and then read m_log, m_sent or the doubles.
class ProbeConfigModuleBackEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lang.Select(2);
        // Both doubles share m_log, so one comparison shows the order of calls across them.
        m_module.log = &m_log;
        m_alarm.log = &m_log;
        kavo_SQLite_Initialize();
        const std::string db = (m_folder.Path() / "probe.db").string();
        ASSERT_EQ(kavo_SQLite_Connect(db.c_str(), &m_database) >= 0, true);
        DorvanUseWorld(std::make_shared<CSimWorld>());
        ASSERT_TRUE(m_manage.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        ASSERT_TRUE(m_alarm.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    // Closes the module handle first, while the back end and database still exist. The windows go
    // last, because the back end's lookup returns their addresses. A handle of 0 after a failed
    // open is skipped.
    void TearDown() override
    {
        if (m_backEnd && m_backEnd->Handle())
            Kavo_Config_Close(m_backEnd->Handle());
        m_backEnd.reset();
        DorvanUseWorld(nullptr);
        kavo_SQLite_DisConnect(m_database);
        m_manage.DestroyWindow();
        m_alarm.DestroyWindow();
    }
    // Builds the back end without opening it, so a test can watch Open itself. The database is a
    // parameter because one test passes a null handle.
    CConfigBackEnd& Make(HANDLE database)
    {
        tagConfigBackEndParts parts;
        parts.dorvan = &m_module;
        parts.programFolder = m_folder.Folder() + L"/";
        parts.database = database;
        parts.send = [this](const tagLogicMsg& r) { m_sent.push_back(r); };
        parts.window = [this](WindowSlot slot) -> CWnd* {
            if (slot == SLOT_MANAGE)
                return &m_manage;
            if (slot == SLOT_ALARM)
                return &m_alarm;
            // Any other slot has no window, so only the manage and alarm windows can receive
            // anything.
            return nullptr;
        };
        parts.configClosed = [this] { m_log.push_back("configClosed"); };
        m_backEnd = std::make_unique<CConfigBackEnd>(std::move(parts));
        return *m_backEnd;
    }
    // Calls the static callback directly, with the back end as its user pointer, so a notice can
    // be tried without the module having to raise it.
    void Notice(int handle, int type, void* data = nullptr, int size = 0)
    {
        CConfigBackEnd::MessageCallback(handle, type, data, size, m_backEnd.get());
    }
    std::vector<int> SentCodes() const
    {
        std::vector<int> codes;
        for (const tagLogicMsg& r : m_sent)
            codes.push_back(r.code);
        return codes;
    }

    CLangTestFolder m_lang;
    CTestFolder m_folder{"probe_config"};
    HANDLE m_database{};
    ConfigModuleDouble m_module;
    ManageConfigWnd m_manage;
    AlarmConfigWnd m_alarm;
    Log m_log;
    std::vector<tagLogicMsg> m_sent;
    std::unique_ptr<CConfigBackEnd> m_backEnd;
    kavo::CRecordingResponder m_responder;
    // Declared after m_responder, which it refers to, so it is destroyed first.
    kavo::CScopedUiResponder m_hook{m_responder};
};

// Opening has to leave the folders on disk, pass the admin path once and hand over six parameters
// in index order.
TEST_F(ProbeConfigModuleBackEnd, OpeningMakesTheAdminFoldersAndHandsOnSixSystemParameters)
{
    CConfigBackEnd& backEnd = Make(m_database);
    int handle = 0;
    ASSERT_TRUE(backEnd.Open(&handle));
    EXPECT_NE(handle, 0);
    EXPECT_EQ(handle, backEnd.Handle());
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "admin"));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "admin" / "Pic"));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "admin" / "xml"));
    ASSERT_EQ(m_module.adminPaths.size(), 1u);
    std::error_code ignored;
    // Compares the folders themselves, not their spelling, so other separators still pass. The
    // error code makes a missing path a failed check instead of an exception.
    EXPECT_TRUE(std::filesystem::equivalent(m_module.adminPaths[0], m_folder.Path() / "admin", ignored))
        << m_module.adminPaths[0];

    ASSERT_EQ(m_module.params.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m_module.params[i].index, i);
        // The count is 5 for six parameters: it equals the last index, not the number of entries.
        EXPECT_EQ(m_module.params[i].count, 5);
        EXPECT_EQ(m_module.params[i].flag, m_module.params[0].flag);
        EXPECT_TRUE(m_module.params[i].flag == 0 || m_module.params[i].flag == 1);
    }
}

// With a null database Open must fail before any parameter is sent and leave the caller's handle
// at 0.
TEST_F(ProbeConfigModuleBackEnd, AModuleThatCannotTakeTheDatabaseLeavesNoUsableHandle)
{
    CConfigBackEnd& backEnd = Make(HANDLE{});
    int handle = 0;
    EXPECT_FALSE(backEnd.Open(&handle));
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(m_module.params.empty());
    EXPECT_TRUE(m_responder.MessageBoxes().empty()) << "no message is shown";
}

// Six notices produce three requests in all, so some of these types send nothing. Type 9 sends no
// request but reports the closed configuration.
TEST_F(ProbeConfigModuleBackEnd, NoticesWithoutDataBecomeRequests)
{
    CConfigBackEnd& backEnd = Make(m_database);
    int handle = 0;
    ASSERT_TRUE(backEnd.Open(&handle));
    Notice(handle, 4);
    Notice(handle, 5);
    Notice(handle, 10);
    Notice(handle, 3);
    Notice(handle, 6);
    Notice(handle, 11);
    EXPECT_EQ(SentCodes(), (std::vector<int>{304, 908, 214}));
    for (const tagLogicMsg& request : m_sent) {
        const tagLogicMsg expected = MakeLogicMsg(request.code);
        // Compares the whole message with a new one of the same code, so a stray value in another
        // field is caught.
        EXPECT_EQ(std::memcmp(&request, &expected, sizeof(expected)), 0) << request.code;
    }
    Notice(handle, 9);
    EXPECT_EQ(m_log, (Log{"configClosed"}));
}

TEST_F(ProbeConfigModuleBackEnd, ANoticeOfAnotherHandleChangesNothing)
{
    CConfigBackEnd& backEnd = Make(m_database);
    int handle = 0;
    ASSERT_TRUE(backEnd.Open(&handle));
    BYTE entry[4572] = {};
    // Each notice carries a buffer of full entry size, so the foreign handle is the only reason
    // for it to be ignored.
    for (int type : {1, 4, 5, 7, 9, 10})
        Notice(handle + 1, type, entry, sizeof(entry));
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_manage.records.empty());
    EXPECT_TRUE(m_module.logins.empty());
}

// Alarms must stop before the first entry is handed on. A notice without data still gives one
// call, with a null entry and both indexes 0.
TEST_F(ProbeConfigModuleBackEnd, RightsChangeStopsAlarmsThenHandsEachEntryOn)
{
    CConfigBackEnd& backEnd = Make(m_database);
    int handle = 0;
    ASSERT_TRUE(backEnd.Open(&handle));

    Notice(handle, 7, nullptr, 0);
    EXPECT_EQ(m_log, (Log{"OnStopAllAlarms", "SetLoginUserInfo"}));
    ASSERT_EQ(m_module.logins.size(), 1u);
    EXPECT_EQ(m_module.logins[0].entry, nullptr);
    EXPECT_EQ(m_module.logins[0].index, 0);
    EXPECT_EQ(m_module.logins[0].lastIndex, 0);
    EXPECT_EQ(m_module.logins[0].flag1, 1);
    EXPECT_EQ(m_module.logins[0].flag2, 0);

    m_log.clear();
    m_module.logins.clear();
    std::vector<BYTE> entries(3 * 4572, 0);
    Notice(handle, 7, entries.data(), static_cast<int>(entries.size()));
    EXPECT_EQ(m_log, (Log{"OnStopAllAlarms", "SetLoginUserInfo", "SetLoginUserInfo", "SetLoginUserInfo"}));
    ASSERT_EQ(m_module.logins.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The pointer goes into the notice's own buffer, 4312 bytes into each 4572-byte entry. For
        // i = 2 that is 9144 + 4312 = 13456, leaving 260 bytes to the end of the entry.
        EXPECT_EQ(m_module.logins[i].entry, entries.data() + i * 4572 + 4312) << i;
        EXPECT_EQ(m_module.logins[i].index, i);
        // The last index, 2 for three entries, not their number.
        EXPECT_EQ(m_module.logins[i].lastIndex, 2);
        EXPECT_EQ(m_module.logins[i].flag1, 1);
        EXPECT_EQ(m_module.logins[i].flag2, 0);
    }
}

// The list is requested only if the count is above zero, and with exactly that count. The buffer
// must be zeroed before the module sees it.
TEST_F(ProbeConfigModuleBackEnd, DeviceListNoticeAsksTheModuleForTheVendorsDevices)
{
    CConfigBackEnd& backEnd = Make(m_database);
    int handle = 0;
    ASSERT_TRUE(backEnd.Open(&handle));
    char vendor[] = "hik";
    m_module.deviceCount = 0;
    Notice(handle, 8, vendor, sizeof(vendor));
    EXPECT_EQ(m_module.countAsked, (std::vector<std::string>{"hik"}));
    EXPECT_TRUE(m_module.listAsked.empty()) << "no devices, nothing more";

    m_module.deviceCount = 3;
    Notice(handle, 8, vendor, sizeof(vendor));
    EXPECT_EQ(m_module.listAsked, (std::vector<std::string>{"hik/3"}));
    EXPECT_TRUE(m_module.listBufferZeroed);
}

// Names must match in full and in case: "HIK", "hikx" and "hi" all miss "hik". Unknown and empty
// names give 8, the same as "zl", so 8 alone does not show that a vendor was recognised.
TEST_F(ProbeConfigModuleBackEnd, VendorNumbers)
{
    struct Case
    {
        const char* vendor;
        int number;
    } cases[] = {
        {"dahua", 1}, {"hik", 2},  {"dali", 6},  {"zl", 8},    {"xm", 9},   {"bk", 10},
        {"qy", 11},   {"tvt", 12}, {"HIK", 8},   {"hikx", 8},  {"hi", 8},   {"", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CConfigBackEnd::VendorNumber(c.vendor), c.number) << c.vendor;
}

TEST_F(ProbeConfigModuleBackEnd, ConfigurationRecordGoesToTheLiveView)
{
    CConfigBackEnd& backEnd = Make(m_database);
    int handle = 0;
    ASSERT_TRUE(backEnd.Open(&handle));
    // Filled with 7 so that a zeroed or wrong buffer would not compare equal.
    std::vector<BYTE> record(4572, 7);
    Notice(handle, 1, record.data(), static_cast<int>(record.size()));
    ASSERT_EQ(m_manage.records.size(), 1u);
    EXPECT_EQ(m_manage.sizes[0], 4572);
    ASSERT_NE(m_manage.records[0], nullptr);
    EXPECT_EQ(std::memcmp(m_manage.records[0], record.data(), record.size()), 0);
}

} // namespace
