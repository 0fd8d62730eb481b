#include "platform/win/ControlFactory.h"

#include "platform/win/CommCtrl.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <string>

namespace {

std::wstring Key(LPCTSTR name)
{
    std::wstring key = name ? name : L"";
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

struct Registry
{
    std::mutex lock;
    std::map<std::wstring, ControlCreator> creators;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void AfxRegisterControlClass(LPCTSTR lpszClassName, ControlCreator creator)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.creators[Key(lpszClassName)] = creator;
}

ControlCreator AfxFindControlClass(LPCTSTR lpszClassName)
{
    if (!lpszClassName || !*lpszClassName)
        return nullptr;
    // The common controls register on first need, as the system's DLL does on
    // load: no window or test has to remember InitCommonControls first.
    static std::once_flag commonControls;
    std::call_once(commonControls, [] { InitCommonControls(); });
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.creators.find(Key(lpszClassName));
    return it == r.creators.end() ? nullptr : it->second;
}
