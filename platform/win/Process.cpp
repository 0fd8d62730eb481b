#include "platform/win/Process.h"

#include "platform/win/CodePage.h"
#include "platform/win/WinError.h"
#include "platform/win/detail/FileSyncer.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace {

std::mutex g_sinkMutex;
kavo::DebugSink g_sink;

inline constexpr INT_PTR kShellSuccess = 42;
inline constexpr INT_PTR kShellNoAssociation = 31;

// Whether a process traces this one (gdb, strace): Linux's attached debugger.
// Asked again at most once a second, as a debugger may attach or leave at
// any time: read at each line, /proc cost four times what writing the line
// did, and the alarm engine traces every alarm report.
bool DebuggerAttached()
{
    static std::atomic<int64_t> nextAsk{0};
    static std::atomic<bool> attached{false};
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (now < nextAsk.load(std::memory_order_relaxed))
        return attached.load(std::memory_order_relaxed);
    std::ifstream status("/proc/self/status");
    constexpr std::string_view kTracer = "TracerPid:";
    bool traced = false;
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, kTracer.size(), kTracer) == 0) {
            traced = std::strtol(line.c_str() + kTracer.size(), nullptr, 10) != 0;
            break;
        }
    attached.store(traced, std::memory_order_relaxed);
    nextAsk.store(now + 1000, std::memory_order_relaxed);
    return traced;
}

} // namespace

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        buffer[0] = 0;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const std::wstring path = kavo::ToWide(exe.string(), CP_UTF8);
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::wmemcpy(buffer, path.data(), n);
    buffer[n] = 0;
    if (n < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(n);
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* value = std::getenv(kavo::ToNarrow(name, CP_UTF8).c_str());
    if (!value) {
        SetLastError(203); // ERROR_ENVVAR_NOT_FOUND
        return 0;
    }
    const std::wstring wide = kavo::ToWide(value, CP_UTF8);
    if (!buffer || wide.size() + 1 > size)
        return static_cast<DWORD>(wide.size() + 1);
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string key = kavo::ToNarrow(name, CP_UTF8);
    const int rc = value ? setenv(key.c_str(), kavo::ToNarrow(value, CP_UTF8).c_str(), 1) : unsetenv(key.c_str());
    return rc == 0 ? TRUE : FALSE;
}

void OutputDebugStringW(LPCWSTR text)
{
    const CString line(text ? text : L"");
    kavo::DebugSink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    // As on Windows, the line is for a debugger only: one that started the
    // program shows its standard error in its console; without one the
    // terminal that started the program gets nothing.
    if (!DebuggerAttached())
        return;
    const std::string narrow = kavo::ToNarrow(line.GetString(), CP_UTF8);
    std::fputs(narrow.c_str(), stderr);
    if (narrow.empty() || narrow.back() != '\n')
        std::fputc('\n', stderr);
}

void OutputDebugStringA(LPCSTR text)
{
    OutputDebugStringW(CString(text ? text : ""));
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show)
{
    if (!file || !*file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return HINSTANCE(ERROR_FILE_NOT_FOUND);
    }
    // Another program reads the names on the disk: what was written is put
    // in place first.
    kavo::win::detail::WaitAllLanded();
    kavo::CShellRequest request;
    request.owner = owner;
    request.verb = verb ? verb : L"open";
    request.file = file;
    request.parameters = parameters;
    request.directory = directory;
    request.show = show;
    return HINSTANCE(kavo::CUiHook::Current().OpenShell(request) ? kShellSuccess : kShellNoAssociation);
}

namespace kavo {

DebugSink SetDebugSink(DebugSink sink)
{
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

bool OpenWithDesktop(const CShellRequest& request)
{
    if (request.verb.CompareNoCase(L"open") != 0 && !request.verb.IsEmpty())
        return false;
    const QString target = QString::fromWCharArray(request.file.GetString(), request.file.GetLength());
    QUrl url(target);
    if (url.scheme().size() <= 1) {
        // A path (a one-letter scheme is a drive from a stored Windows path).
        QString path = QDir::fromNativeSeparators(target);
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (QDir::isRelativePath(path) && !request.directory.IsEmpty())
            path = QDir(QString::fromWCharArray(request.directory.GetString())).filePath(path);
        url = QUrl::fromLocalFile(path);
    }
    return QDesktopServices::openUrl(url);
}

} // namespace kavo
