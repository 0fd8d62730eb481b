// Run-time look-up of the layer's system operations by module and name.

#include "platform/win/Library.h"
#include "platform/win/WinError.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

namespace {

using SetLayeredFn = BOOL (*)(HWND, COLORREF, BYTE, DWORD);

TEST(Library, User32LayeredAttributesAreFoundAndWork)
{
    // The mixed-case name with its extension and the lower-case one in the next test must both
    // reach the same module.
    HMODULE user32 = LoadLibraryW(L"User32.DLL");
    ASSERT_TRUE(user32);
    auto setLayered = reinterpret_cast<SetLayeredFn>(GetProcAddress(user32, "SetLayeredWindowAttributes"));
    ASSERT_NE(setLayered, nullptr);
    // The looked-up address must be the very function the program links to, so code may mix the
    // two ways of calling it.
    EXPECT_EQ(setLayered, &::SetLayeredWindowAttributes);

    // WS_EX_LAYERED is needed from the start, because layered attributes apply to a layered
    // window.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_LAYERED, AfxRegisterWndClass(0), L"layered", WS_POPUP, CRect(0, 0, 40, 40),
                             nullptr, 0));
    // With LWA_COLORKEY alone the alpha argument is not used, so the 0 does not make the window
    // invisible.
    EXPECT_TRUE(setLayered(wnd.m_hWnd, RGB(0, 255, 0), 0, LWA_COLORKEY));
    EXPECT_TRUE(FreeLibrary(user32));
    // The system's modules stay loaded: the handle still answers.
    EXPECT_TRUE(GetProcAddress(user32, "SetLayeredWindowAttributes"));
}

TEST(Library, ModuleNamesMatchAsWindowsMatchesThem)
{
    const HMODULE user32 = LoadLibraryW(L"user32.dll");
    for (LPCTSTR name : {L"USER32", L"user32", L"C:\\Windows\\System32\\user32.dll", L"/lib/User32.Dll"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_EQ(LoadLibraryW(name), user32);
        EXPECT_EQ(GetModuleHandleW(name), user32);
    }
    // These are near misses: another number, a known name with a further extension, and two with
    // no base name.
    for (LPCTSTR name : {L"gdi33.dll", L"user32.dll.bak", L"", L".dll"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        // Cleared on each pass, so an error left by the name before cannot satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(LoadLibraryW(name));
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    EXPECT_FALSE(LoadLibraryW(nullptr));
}

TEST(Library, UnknownOperationsAndHandlesFindNothing)
{
    const HMODULE user32 = LoadLibraryW(L"user32.dll");
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(user32, "setlayeredwindowattributes"), nullptr) << "operation names are case-sensitive";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(user32, "UpdateLayeredWindow"), nullptr);
    // A name pointer holding a small integer is how Windows passes an ordinal; it must be refused
    // without being read as a string.
    EXPECT_EQ(GetProcAddress(user32, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(1))), nullptr);
    EXPECT_EQ(GetProcAddress(user32, nullptr), nullptr);

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(HMODULE(), "SetLayeredWindowAttributes"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(HMODULE()));
    // A non-null value that belongs to no module must be refused just as the null handle is.
    EXPECT_FALSE(FreeLibrary(HMODULE::FromValue(user32.Value() + 1)));
}

} // namespace
