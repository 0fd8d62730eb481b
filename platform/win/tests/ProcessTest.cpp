#include "platform/win/Process.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

TEST(Process, ShellExecuteGoesThroughTheHook)
{
    kavo::CRecordingResponder responder;
    {
        kavo::CScopedUiResponder scope(responder);
        const HINSTANCE rc = ShellExecute(HWND(), L"open", L"log/error.txt", nullptr, L"/opt/kavo", 1);
        EXPECT_GT(rc.Value(), 32u);
        EXPECT_LE(ShellExecute(HWND(), L"open", L"", nullptr, nullptr, 1).Value(), 32u);
    }
    ASSERT_EQ(1u, responder.ShellRequests().size());
    EXPECT_STREQ(L"log/error.txt", responder.ShellRequests()[0].file.GetString());
    EXPECT_STREQ(L"/opt/kavo", responder.ShellRequests()[0].directory.GetString());
    // Without a responder nothing is started and failure is reported.
    EXPECT_LE(ShellExecute(HWND(), L"open", L"https://example.org", nullptr, nullptr, 1).Value(), 32u);
}

TEST(Process, ModuleFileNameAndEnvironment)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileName(HMODULE(), path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(L'/', path[0]);
    wchar_t small[4];
    EXPECT_EQ(4u, GetModuleFileName(HMODULE(), small, 4));
    EXPECT_EQ(L'\0', small[3]);

    ASSERT_TRUE(SetEnvironmentVariable(L"KAVO_W1_TEST", L"value"));
    wchar_t buffer[16];
    EXPECT_EQ(5u, GetEnvironmentVariable(L"KAVO_W1_TEST", buffer, 16));
    EXPECT_STREQ(L"value", buffer);
    EXPECT_EQ(6u, GetEnvironmentVariable(L"KAVO_W1_TEST", buffer, 3));
    ASSERT_TRUE(SetEnvironmentVariable(L"KAVO_W1_TEST", nullptr));
    EXPECT_EQ(0u, GetEnvironmentVariable(L"KAVO_W1_TEST", buffer, 16));
    EXPECT_NE(0u, GetCurrentProcessId());
}
