/*
 * Connects the local-settings dialog to the running program. CAppLocalSetHost answers the dialog's
 * questions from the application object, the module path and the board control, and hands out
 * CAppLocalSetTargets, which passes saved values on to the windows and modules they concern.
 * Windows are looked up by slot at each call and never held, so a setting whose window is absent
 * is dropped without a word. Only StoreRecord and WriteLanguage report a failure to the caller.
 */
#include "shell/LocalSetHost.h"

#include "shell/BoardControl.h"
#include "shell/KavoVideoMonitorApp.h"

#include "core/context/CommonData.h"
#include "core/context/ContextProgramFolder.h"
#include "core/context/ModulePath.h"
#include "core/language/InitLanguage.h"
#include "core/language/LanguageChoice.h"
#include "core/language/StoreFailure.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/MapTargets.h"
#include "platform/brenlo/Comm.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/win/Autostart.h"
#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"
#include "platform/win/WinError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Gives the window in a slot in the role asked for. The result is null when there is no context,
// when the slot yields no window or when the window does not implement T, so callers must test it.
template <class T>
T* Target(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<T*>(context->GetWindow(slot)) : nullptr;
}

// Where a save of the local settings lands in the running program.
class CAppLocalSetTargets : public ILocalSetTargets
{
public:
    void SetTransferMode(int mode) override
    {
        CCommonData* context = CCommonData::PeekInstance();
        // A negative mode is not passed on, and the module keeps the one it has.
        if (IDorvan* dorvan = context ? context->m_dorvan : nullptr; dorvan && mode >= 0)
            dorvan->SetTransferMode(mode);
    }
    void SetStartWithSystem(bool on) override
    {
        // "ssconfig.ini" names the program to start; it lies in the program folder.
        const ModulePathInfo& module = GetModulePathInfo(HINSTANCE());
        if (on) {
            // The file name follows the last separator of either kind: with one at 4 and another
            // at 9, it starts at 10. With none, both searches give -1 and Mid(0) takes the whole
            // path.
            const int cut = std::max(module.fullPath.ReverseFind(L'/'), module.fullPath.ReverseFind(L'\\'));
            WritePrivateProfileString(L"Startup", L"path", module.fullPath.Mid(cut + 1),
                                      module.folder + L"ssconfig.ini");
        }
        // Called for both states; switching off leaves the path in "ssconfig.ini" as it was.
        kavo::SetStartWithSystem("KavoVideoMonitor", module.fullPath.ToStd(), on);
    }
    void SetMapOptions(int showDevName, int mapShowMode) override
    {
        if (auto* map = Target<IMapSettingsTarget>(SLOT_PICTURE))
            map->ApplyMapSettings(showDevName, mapShowMode);
    }
    void SyncDeviceTime(int interval, int bound) override
    {
        if (auto* manage = Target<IManageDlgLoginTarget>(SLOT_MANAGE))
            manage->SyncDeviceTime(interval, bound);
    }
    void LayoutLampSections(const LampSwitchArray& switches) override
    {
        if (auto* lamps = Target<IDevStateShowDlgRouting>(SLOT_DEV_STATE_SHOW))
            lamps->LayoutSections(switches);
    }
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override
    {
        if (auto* manage = Target<IManageDlgLoginTarget>(SLOT_MANAGE))
            manage->SetVideoDisplayOptions(back, text, size, position, state);
    }
    void ReopenBoard(int port, int baudRate, int parity, int byteSize, int stopBits) override
    {
        CBoardControl::GetInstance()->Open(port, baudRate, parity, byteSize, stopBits);
    }
    std::optional<tagStoreFailure> StoreRecord(const tagLocalConfig& record) override
    {
        const CString database = ContextProgramFolder() + L"KSoft_Sqlite.db";
        // The storage module gets the packed bytes, so the padding and byte order of the struct
        // never reach it.
        const LocalConfigBytes bytes = PackLocalConfig(record);
        const int result = kavo_SQLite_AddLocalConfigData(theApp.m_hDatabase, bytes.data());
        if (result >= 0)
            return std::nullopt;
        char why[512] = {};
        // The module's own message is preferred. Without one the bare number is told, for example
        // "storage module result -3".
        if (kavo_SQLite_GetLastError(theApp.m_hDatabase, why, sizeof why) <= 0)
            std::snprintf(why, sizeof why, "storage module result %d", result);
        return tagStoreFailure{database, CString(kavo::ToWide(why, CP_UTF8).c_str()), result == KAVO_SQLITE_E_FULL};
    }
    std::optional<tagStoreFailure> WriteLanguage(int language) override
    {
        return WriteLanguageChoice(theApp.m_strConfigIni, language);
    }
};

// Keeps no settings of its own: each answer is read when it is asked for, and Settings hands out
// the application object itself, so a change made through it is a change to the running program.
class CAppLocalSetHost : public ILocalSetHost
{
public:
    CLocalSettings& Settings() override { return theApp; }
    CString ProgramFolder() const override { return GetModulePathInfo(HINSTANCE()).folder; }
    int MaxScreen() const override { return theApp.GetMaxScreenCount(); }
    int MonitorCount() const override { return static_cast<int>(theApp.m_Monitors.size()); }
    std::vector<std::pair<int, CString>> Tasks() const override
    {
        std::vector<std::pair<int, CString>> tasks;
        CMonitorScheme& scheme = theApp.m_PlanScheme;
        // The scheme itself remembers how far this walk has come, so no other walk over the same
        // scheme may run inside the loop. The name is read up to its field's width, in case it
        // fills the field without a zero.
        for (CSchemeTask* task = scheme.GetFirstTask(); task; task = scheme.GetNextTask())
            tasks.emplace_back(task->id,
                               CString(kavo::ToWide(std::string_view(task->name, strnlen(task->name, sizeof task->name)))));
        return tasks;
    }
    int Language() const override
    {
        return ReadLanguageChoice(theApp.m_strConfigIni, CInitLanguage::GetInstance()->GetLanguageIndex());
    }
    int SerialPortCount() const override
    {
        // -1 means that the board control has no port, while 0 means that no serial ports were
        // found. A negative result of the search is raised to 0 so that the two stay distinct.
        if (!CBoardControl::GetInstance()->HasPort())
            return -1;
        UINT ports[10] = {};
        return std::max(0, CComm::WnumerateSerialPorts(ports, 10));
    }
    int CurrentTransferMode() const override
    {
        CCommonData* context = CCommonData::PeekInstance();
        // Mode 0 stands in while there is no context or no module to ask.
        return context && context->m_dorvan ? context->m_dorvan->GetTransferMode() : 0;
    }
    ILocalSetTargets& Targets() override { return m_targets; }

private:
    CAppLocalSetTargets m_targets;
};

} // namespace

// Kept apart from the dialog so that tests, which hand the dialog their own
// host, do not link the program's application object.
ILocalSetHost& AppLocalSetHost()
{
    // Made at the first call and kept until the program ends, so the reference, and the one from
    // Targets, may be held by the dialog.
    static CAppLocalSetHost host;
    return host;
}
