#include "shell/DamagedFileNotice.h"

#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageQueue.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<std::filesystem::path> g_copies;

} // namespace

void InstallDamagedFileNotice(HWND window)
{
    if (!window) {
        kavo::SetDamagedFileNotice(nullptr);
        return;
    }
    kavo::SetDamagedFileNotice([window](const std::filesystem::path&, const std::filesystem::path& copy) {
        {
            std::lock_guard lock(g_lock);
            g_copies.push_back(copy);
        }
        PostMessageW(window, WM_KAVO_DAMAGED_FILES, 0, 0);
    });
}

void ShowDamagedFileNotices()
{
    std::vector<std::filesystem::path> copies;
    {
        std::lock_guard lock(g_lock);
        copies.swap(g_copies);
    }
    for (const std::filesystem::path& copy : copies) {
        const CString text =
            LangText(L"A file could not be read; it was kept as") + L"\n" + kavo::ToWide(copy.string(), CP_UTF8).c_str();
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    }
}
