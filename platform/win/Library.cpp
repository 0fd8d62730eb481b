/*
 * Answers module and operation look-ups from fixed tables instead of loading anything. A name is
 * reduced to a key and matched to a table entry, which receives a handle the first time it is
 * asked for; later calls find the entry again by that handle. One lock guards the tables, and each
 * public call takes it either itself or through LoadLibraryW.
 */
#include "platform/win/Library.h"

#include "platform/win/HandleTable.h"
#include "platform/win/Resource.h"
#include "platform/win/WinError.h"
#include "platform/win/Wnd.h"

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>

namespace {

struct tagExport
{
    const char* name;
    FARPROC proc;
};

// One module and its operations; the handle stays 0 until the module is first requested.
struct tagModule
{
    const wchar_t* name; // lower case, without ".dll"
    const tagExport* exports;
    std::size_t exportCount;
    std::uint32_t handle = 0;
};

// Each operation converts to the generic type here and back to its own type
// in the caller, which is how a looked-up operation is called on Windows.
const tagExport kUser32[] = {
    {"SetLayeredWindowAttributes", reinterpret_cast<FARPROC>(&::SetLayeredWindowAttributes)},
};

tagModule g_modules[] = {
    {L"user32", kUser32, std::size(kUser32)},
};

std::mutex& TableLock()
{
    static std::mutex lock;
    return lock;
}

// "C:\Windows\System32\USER32.DLL" -> "user32".
std::wstring ModuleKey(LPCTSTR name)
{
    std::wstring key(name);
    if (const auto slash = key.find_last_of(L"\\/"); slash != std::wstring::npos)
        key.erase(0, slash + 1);
    for (wchar_t& ch : key)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    // A name that is just ".dll" has size 4 and is kept, so the key never becomes empty here.
    if (key.size() > 4 && key.compare(key.size() - 4, 4, L".dll") == 0)
        key.resize(key.size() - 4);
    return key;
}

tagModule* FindByName(LPCTSTR name)
{
    // A small integer in the pointer's place must not be read as text.
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    const std::wstring key = ModuleKey(name);
    for (tagModule& module : g_modules)
        if (key == module.name)
            return &module;
    return nullptr;
}

tagModule* FindByHandle(HMODULE hModule)
{
    // The null check matters: a module not yet requested has handle 0 and would otherwise match a
    // null handle.
    for (tagModule& module : g_modules)
        if (hModule && module.handle == hModule.Value())
            return &module;
    return nullptr;
}

HMODULE ModuleHandle(tagModule& module)
{
    // Call with the lock held, or two threads could both see 0 and add two handles.
    if (!module.handle)
        module.handle = kavo::CHandleTable::AddRaw(kavo::HandleKind::Instance, &module);
    return HMODULE::FromValue(module.handle);
}

} // namespace

HMODULE LoadLibraryW(LPCTSTR lpLibFileName)
{
    std::lock_guard guard(TableLock());
    tagModule* module = FindByName(lpLibFileName);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return {};
    }
    return ModuleHandle(*module);
}

HMODULE GetModuleHandleW(LPCTSTR lpModuleName)
{
    // Takes no lock here: LoadLibraryW locks the same mutex, which is not recursive.
    return LoadLibraryW(lpModuleName);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    std::lock_guard guard(TableLock());
    if (!FindByHandle(hLibModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    std::lock_guard guard(TableLock());
    const tagModule* module = FindByHandle(hModule);
    // An ordinal is a small number in the pointer's place.
    const bool byName = lpProcName && reinterpret_cast<std::uintptr_t>(lpProcName) > 0xFFFF;
    if (module && byName) {
        for (std::size_t i = 0; i < module->exportCount; ++i)
            if (std::strcmp(module->exports[i].name, lpProcName) == 0)
                return module->exports[i].proc;
    }
    // Tells a wrong handle from a name, null or ordinal that finds nothing in a known module.
    SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
}
