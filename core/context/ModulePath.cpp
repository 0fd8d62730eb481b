#include "core/context/ModulePath.h"

#include "platform/win/Process.h"

#include <string>

namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

} // namespace

ModulePathInfo SplitModulePath(const CString& fullPath)
{
    const std::wstring path(static_cast<const wchar_t*>(fullPath));
    std::size_t nameStart = 0;
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            nameStart = i;
            break;
        }
    }
    const std::wstring directory = path.substr(0, nameStart);
    std::wstring name = path.substr(nameStart);
    std::wstring extension;
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        extension = name.substr(dot);
        name.resize(dot);
    }

    ModulePathInfo info;
    info.fullPath = fullPath;
    info.directory = directory.c_str();
    info.folder = directory.c_str();
    info.fileName = name.c_str();
    info.extension = extension.c_str();
    return info;
}

const ModulePathInfo& GetModulePathInfo(HINSTANCE instance)
{
    // A function-local static is filled exactly once even when two threads
    // ask first at the same time.
    static const ModulePathInfo info = [instance] {
        // Paths here may be longer than MAX_PATH; a cut path would place
        // every file in a wrong folder.
        constexpr DWORD kBufferSize = 4096;
        wchar_t buffer[kBufferSize] = {};
        GetModuleFileNameW(instance, buffer, kBufferSize - 1);
        return SplitModulePath(CString(buffer));
    }();
    return info;
}
