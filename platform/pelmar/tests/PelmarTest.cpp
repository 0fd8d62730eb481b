/*
 * Calls the module's exported functions as a client does: initialize, open a handle, pass it to
 * each later call and close it. Open works on the world the device service currently holds, so the
 * fixture installs its own world first and puts the previous one back after closing. The tests
 * cover refused handles and arguments, login entries that the caller has to free, keys offered to
 * an open page and the placement of the controls.
 */
#include "platform/pelmar/Pelmar.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/pelmar/UserPageDlg.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// The module as the client opens and uses it, on a world handed to the
// device service.
class PelmarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = DorvanWorld();
        auto world = std::make_shared<CSimWorld>();
        tagSimDevice device;
        device.id = "dev-1";
        device.name = "Gate";
        world->SetDevice(device);
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetUser({"op", "pw", false, false, {{"dev-1"}}});
        // Has to come before Open, which fails when the device service holds no world.
        DorvanUseWorld(world);
        ASSERT_EQ(Kavo_Config_Initialize(9), 0);
        ASSERT_EQ(Kavo_Config_Open(&m_handle), 0);
        ASSERT_NE(m_handle, 0);
    }

    // The handle is closed while its world is still installed; restoring the previous one keeps
    // this world from leaking into other tests.
    void TearDown() override
    {
        Kavo_Config_Close(m_handle);
        DorvanUseWorld(m_previous);
    }

    std::shared_ptr<CSimWorld> m_previous;
    int m_handle = 0;
};

TEST_F(PelmarTest, OpensWithTheClientsSettingsAndRefusesUnknownHandles)
{
    EXPECT_LT(Kavo_Config_SetSQLite(m_handle, HANDLE()), 0) << "the module needs the database";
    EXPECT_EQ(Kavo_Config_SetSQLite(m_handle, HANDLE::FromValue(0x5100)), 0);
    EXPECT_EQ(Kavo_Config_SetPath(m_handle, "/opt/kavo/admin"), 0);
    // A handle that was not opened is refused, although the path is the one just accepted.
    EXPECT_LT(Kavo_Config_SetPath(m_handle + 100, "/opt/kavo/admin"), 0);

    std::vector<BYTE> block(KAVO_CONFIG_SYSTEM_PARAM_SIZE, 0xEE);
    ASSERT_EQ(Kavo_Config_GetSystemParam(m_handle, block.data()), 0);
    EXPECT_EQ(block[0], 1);

    EXPECT_EQ(Kavo_Config_Close(m_handle), 0);
    EXPECT_LT(Kavo_Config_IsCheckUser(m_handle, "op", "pw"), 0) << "a closed handle";
    // Opened again so that TearDown has a valid handle to close.
    ASSERT_EQ(Kavo_Config_Open(&m_handle), 0);
}

TEST_F(PelmarTest, LoginHandsOutEntriesThatAreFreedAgain)
{
    EXPECT_EQ(Kavo_Config_IsCheckUser(m_handle, "op", "pw"), 0);
    EXPECT_EQ(Kavo_Config_IsCheckUser(m_handle, "op", "no"), KAVO_CONFIG_E_PASSWORD);

    BYTE* entries = nullptr;
    int count = -1;
    int type = -1;
    ASSERT_EQ(Kavo_Config_SetLoginUser(m_handle, "op", &entries, &count, &type), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(entries + KAVO_CONFIG_ENTRY_DEVICE_PART), "dev-1");
    // A second login's entries are a block of their own, kept after the first is freed.
    BYTE* second = nullptr;
    ASSERT_EQ(Kavo_Config_SetLoginUser(m_handle, "op", &second, &count, &type), 0);
    EXPECT_NE(second, entries);
    // The count returned by the login goes back with the pointer. Both logins gave one entry, so
    // the shared variable fits either block.
    EXPECT_EQ(Kavo_Config_FreeBuffer(m_handle, entries, count), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(second + KAVO_CONFIG_ENTRY_DEVICE_PART), "dev-1");
    EXPECT_EQ(Kavo_Config_FreeBuffer(m_handle, second, count), 0);
    EXPECT_EQ(Kavo_Config_FreeBuffer(m_handle, second, count), 0) << "a block freed already is left alone";

    EXPECT_EQ(Kavo_Config_SetLoginUser(m_handle, "nobody", &entries, &count, &type), KAVO_CONFIG_E_NO_USER);
    // The pointer still held the address of the freed first block; a failed login resets it and
    // the count, so a caller cannot use or free it again.
    EXPECT_EQ(entries, nullptr);
    EXPECT_EQ(count, 0);

    // The failed login of "nobody" did not replace op as the logged-in user, so op's password is
    // the one changed.
    EXPECT_EQ(Kavo_Config_ModifyUserPassword(m_handle, "pw", "pw2"), 0);
    EXPECT_EQ(Kavo_Config_IsCheckUser(m_handle, "op", "pw2"), 0);
    EXPECT_EQ(Kavo_Config_ModifyUserPassword(m_handle, nullptr, "x"), KAVO_CONFIG_E_PARAM);
}

TEST_F(PelmarTest, ThePageSeesTheKeysOfItsOwnWindowsFirst)
{
    std::vector<int> notices;
    Kavo_Config_SetMsgCallback(
        m_handle, [](int, int type, void*, int, void* user) { static_cast<std::vector<int>*>(user)->push_back(type); },
        &notices);
    // The search text matches no window of the module, so this message stands for a key meant for
    // something else in the client.
    MSG other{kavo::test::FindWindowByText(L"nothing of the module"), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_FALSE(Kavo_Config_PreTranslateMessage(m_handle, &other)) << "no page open";
    ASSERT_EQ(Kavo_Config_Show(m_handle, 0, 0, 640, 480, 1), 0);
    const HWND page = kavo::test::FindWindowByText(L"User Config");
    ASSERT_TRUE(page);
    const HWND name = kavo::test::FindChildById(page, CUserPageDlg::IDC_USER_NAME);
    // False tells the client to go on and dispatch the message itself, which is how the letter
    // reaches the edit.
    MSG typed{name, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_FALSE(Kavo_Config_PreTranslateMessage(m_handle, &typed)) << "a letter belongs to the edit";
    EXPECT_FALSE(Kavo_Config_PreTranslateMessage(m_handle + 100, &typed));
    EXPECT_FALSE(Kavo_Config_PreTranslateMessage(m_handle, nullptr));
    MSG escape{name, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // True means the page has used the key, so the client must not dispatch it; the window it was
    // addressed to is already gone.
    EXPECT_TRUE(Kavo_Config_PreTranslateMessage(m_handle, &escape));
    EXPECT_EQ(notices, std::vector<int>{KAVO_CONFIG_NOTICE_CLOSED});
    EXPECT_FALSE(::IsWindow(page));
}

// The settings panel shows a page in an 800 x 600 window: every control of
// the device and user pages lies inside it.
TEST_F(PelmarTest, PagesHoldTheirControlsAtThePanelsSize)
{
    const struct
    {
        int page;
        const wchar_t* title;
    } pages[] = {{0, L"Device Config"}, {1, L"User Config"}};
    for (const auto& p : pages) {
        ASSERT_EQ(Kavo_Config_Show(m_handle, 0, 0, 800, 600, p.page), 0);
        const HWND page = kavo::test::FindWindowByText(p.title);
        ASSERT_TRUE(page);
        RECT client{};
        ::GetClientRect(page, &client);
        // Walks the direct children of the page; controls nested inside another control are not
        // visited.
        for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT rect{};
            ::GetWindowRect(child, &rect);
            // GetWindowRect gives screen coordinates, so both corners are converted to the page's
            // client area. Right and bottom lie just past the control, which is why they may equal
            // the client's edge.
            POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
            ::ScreenToClient(page, &corners[0]);
            ::ScreenToClient(page, &corners[1]);
            EXPECT_TRUE(corners[0].x >= 0 && corners[0].y >= 0 && corners[1].x <= client.right &&
                        corners[1].y <= client.bottom)
                << kavo::test::Text(page).GetString() << ": control " << ::GetDlgCtrlID(child) << " ends at "
                << corners[1].x << "," << corners[1].y << " past " << client.right << "," << client.bottom;
        }
    }
}

// Does without the fixture, whose SetUp would install a world.
TEST(Pelmar, OpenFailsWithoutAWorld)
{
    const auto previous = DorvanWorld();
    DorvanUseWorld(nullptr);
    // Starts at 7, so the 0 expected afterwards must have been written by the failed call.
    int handle = 7;
    EXPECT_LT(Kavo_Config_Open(&handle), 0);
    EXPECT_EQ(handle, 0);
    // The world is shared by the whole process, so it is put back for the tests that follow.
    DorvanUseWorld(previous);
}

} // namespace
