// A process that ends under the message loop (exit() called, as Qt does when
// the X server goes away) while a window is held by an object with static
// storage: the object's destructor runs after the interface thread has ended
// and must not drive the window.

#include "platform/win/MessageMap.h"
#include "platform/win/Wnd.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kExitCode = 7;
constexpr int kDrivenAfterExit = 9;

class CHeldWnd : public CWnd
{
public:
    ~CHeldWnd() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }

protected:
    void OnDestroy()
    {
        _exit(kDrivenAfterExit);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHeldWnd, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void ExitWithAWindowHeldByAStatic()
{
    static CHeldWnd held;
    if (!held.CreateEx(0, nullptr, L"Held", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 50), nullptr, 0))
        _exit(1);
    std::exit(kExitCode);
}

TEST(ProcessExit, WindowHeldByAStaticIsNotDrivenOnceTheInterfaceThreadHasEnded)
{
    EXPECT_EXIT(ExitWithAWindowHeldByAStatic(), ::testing::ExitedWithCode(kExitCode), "");
}

} // namespace
