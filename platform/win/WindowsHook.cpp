#include "platform/win/WindowsHook.h"

#include <algorithm>
#include <vector>

namespace {

struct Hook
{
    HHOOK handle;
    HOOKPROC proc;
};

struct Hooks
{
    std::vector<Hook> chain; // oldest first
    std::uint32_t next = 1;
};

Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

} // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD)
{
    if (idHook != WH_KEYBOARD || !lpfn)
        return HHOOK();
    Hooks& h = TheHooks();
    const HHOOK handle = HHOOK::FromValue(h.next++);
    h.chain.push_back(Hook{handle, lpfn});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    Hooks& h = TheHooks();
    auto it = std::find_if(h.chain.begin(), h.chain.end(), [&](const Hook& k) { return k.handle == hhk; });
    if (it == h.chain.end())
        return FALSE;
    h.chain.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    Hooks& h = TheHooks();
    auto it = std::find_if(h.chain.begin(), h.chain.end(), [&](const Hook& k) { return k.handle == hhk; });
    if (it == h.chain.end() || it == h.chain.begin())
        return 0;
    const HOOKPROC proc = (it - 1)->proc;
    return proc(nCode, wParam, lParam);
}

namespace kavo::win::detail {

BOOL RunKeyboardHooks(WPARAM vk, LPARAM keyData)
{
    Hooks& h = TheHooks();
    if (h.chain.empty())
        return FALSE;
    // The newest hook runs first and passes on with CallNextHookEx.
    const HOOKPROC proc = h.chain.back().proc;
    return proc(HC_ACTION, vk, keyData) != 0 ? TRUE : FALSE;
}

} // namespace kavo::win::detail
