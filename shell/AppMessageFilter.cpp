#include "shell/KavoVideoMonitorApp.h"

#include "shell/LockSign.h"
#include "shell/MainFrm.h"
#include "shell/QuitActions.h"
#include "shell/ScreenLockFilter.h"
#include "shell/ShellSession.h"
#include "core/events/RoutingMessages.h"

#include "core/context/CommonData.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/View.h"
#include "platform/win/WindowsHook.h"

namespace {

HHOOK g_keyboardHook;

// A window of the table that a press elsewhere hides (the zoom window, the
// pop-up playback pane); a press on it or inside it leaves it.
void HideUnlessAimedAt(CCommonData& context, WindowSlot slot, HWND target)
{
    CWnd* window = context.GetWindow(slot);
    if (!window || !window->GetSafeHwnd() || !window->IsWindowVisible())
        return;
    if (target == window->GetSafeHwnd() || IsChild(window->GetSafeHwnd(), target))
        return;
    window->ShowWindow(SW_HIDE);
}

CMainFrame* MainFrame()
{
    return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
}

} // namespace

BOOL CKavoVideoMonitorApp::PreTranslateMessage(MSG* pMsg)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context && context->m_configHandle)
        Kavo_Config_PreTranslateMessage(context->m_configHandle, pMsg);

    if (m_bScreenLocked || m_pLockSign) {
        if (!m_pLockSign)
            m_pLockSign = std::make_unique<CLockSign>();
        m_pLockSign->Follow(m_bScreenLocked != 0, m_pMainWnd);
    }
    if (m_bScreenLocked) {
        CWnd* unlock = context ? context->GetWindow(SLOT_UNLOCK) : nullptr;
        const LockFilterResult result =
            FilterWhileLocked(*pMsg, unlock ? unlock->GetSafeHwnd() : HWND(), m_bLockFlag2);
        if (result == LOCK_SWALLOW_OPEN_UNLOCK)
            RunQuitCommand(AppShellSession());
        if (result != LOCK_PASS)
            return TRUE;
    } else if (context && (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN)) {
        HideUnlessAimedAt(*context, SLOT_VIDEO_FOR_ROOM, pMsg->hwnd);
        HideUnlessAimedAt(*context, SLOT_PLAYBACK_FOR_ROOM, pMsg->hwnd);
    }
    return CWinApp::PreTranslateMessage(pMsg);
}

LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const bool pressed = (static_cast<DWORD>(lParam) & 0x80000000u) == 0;
    bool leftFullScreen = false;
    if (!theApp.m_bScreenLocked && code == HC_ACTION && wParam == VK_ESCAPE && pressed) {
        CMainFrame* frame = MainFrame();
        const bool active = frame && CWnd::GetActiveWindow() == frame;
        if (frame && (active || theApp.m_bStartedFullScreen)) {
            leftFullScreen = frame->IsFullScreen();
            if (leftFullScreen)
                frame->LeaveFullScreen();
            else
                frame->SendRestoreToView();
        }
    }
    const LRESULT next = CallNextHookEx(g_keyboardHook, code, wParam, lParam);
    // The press that left full screen goes no further than the hooks: the
    // windows' own Esc (the frame's, the panels') would take the mode full
    // screen was entered from with it, the panel's maximised mode.
    return leftFullScreen ? 1 : next;
}

void InstallKeyboardHook()
{
    if (!g_keyboardHook)
        g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD, &KeyboardHookProc, HINSTANCE(), 0);
}
