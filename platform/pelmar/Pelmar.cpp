/*
 * Maps integer handles to configuration modules and forwards the client's calls to them, after
 * checking the handle and the pointers a call depends on. Kavo_Config_Open makes the handle that
 * the later calls look up through Find, and Kavo_Config_Close ends it. The module table has no
 * lock of its own, while the login blocks lent to the client and the last map path are
 * process-wide and each guarded by a mutex.
 */
#include "platform/pelmar/Pelmar.h"
#include "platform/pelmar/PelmarMapPath.h"

#include <mutex>

#include "platform/dorvan/DorvanSetup.h"
#include "platform/pelmar/ConfigModule.h"
#include "platform/pelmar/ConfigPages.h"
#include "platform/win/Wnd.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{

struct CModuleTable
{
    // Only counts up, so a closed handle does not come to mean a module opened later.
    int next = 1;
    std::map<int, std::unique_ptr<CConfigModule>> modules;
};

CModuleTable& Table()
{
    static CModuleTable table;
    return table;
}

// The table keeps ownership: the pointer is good until Kavo_Config_Close erases the entry, so
// callers look it up anew on each call instead of storing it.
CConfigModule* Find(int hConfig)
{
    CModuleTable& table = Table();
    const auto it = table.modules.find(hConfig);
    return it == table.modules.end() ? nullptr : it->second.get();
}

// Login entries handed to the client until it frees them: the module's own
// block, not a copy of it (100,000 devices make 457 MB of entries).
struct CLoginBuffers
{
    std::mutex lock;
    // Keyed by the address the client holds. Closing a module does not touch this map, so a block
    // can still be freed after its handle is gone.
    std::unordered_map<const BYTE*, CLoginEntries> blocks;
};

CLoginBuffers& LoginBuffers()
{
    static CLoginBuffers buffers;
    return buffers;
}

} // namespace

int Kavo_Config_Initialize(int)
{
    // The pages take their texts through the client's text callback, so the
    // module's own language code changes nothing here.
    return 0;
}

int Kavo_Config_Open(int* phConfig)
{
    if (!phConfig)
        return KAVO_CONFIG_E_PARAM;
    *phConfig = 0;
    // The handle was set to 0 above, a value the table does not hand out, so a client that ignores
    // the error still fails the later lookups.
    auto world = DorvanWorld();
    if (!world)
        return KAVO_CONFIG_E_HANDLE;
    CModuleTable& table = Table();
    const int handle = table.next++;
    table.modules[handle] = std::make_unique<CConfigModule>(handle, std::move(world));
    *phConfig = handle;
    return 0;
}

int Kavo_Config_Close(int hConfig)
{
    CConfigModule* module = Find(hConfig);
    if (!module)
        return KAVO_CONFIG_E_HANDLE;
    // The pages work on a reference to the module, so they have to go before the erase destroys
    // it.
    CloseConfigPages(*module);
    Table().modules.erase(hConfig);
    return 0;
}

int Kavo_Config_SetSQLite(int hConfig, HANDLE hDatabase)
{
    // Nothing is stored: the answer only tells whether the handle is open and the connection is
    // not null.
    return Find(hConfig) && hDatabase ? 0 : KAVO_CONFIG_E_HANDLE;
}

int Kavo_Config_SetPath(int hConfig, const char* lpszAdminPath)
{
    CConfigModule* module = Find(hConfig);
    if (!module || !lpszAdminPath)
        return KAVO_CONFIG_E_HANDLE;
    module->SetAdminPath(lpszAdminPath);
    return 0;
}

int Kavo_Config_SetMsgCallback(int hConfig, KAVO_CONFIG_MSGCALLBACK pfnCallback, void* pUser)
{
    CConfigModule* module = Find(hConfig);
    if (!module)
        return KAVO_CONFIG_E_HANDLE;
    module->SetMsgCallback(pfnCallback, pUser);
    return 0;
}

int Kavo_Config_SetCSCharCallback(int hConfig, KAVO_CONFIG_TEXTCALLBACK pfnText, KAVO_CONFIG_DIALOGCALLBACK pfnDialog)
{
    CConfigModule* module = Find(hConfig);
    if (!module)
        return KAVO_CONFIG_E_HANDLE;
    module->SetTextCallback(pfnText);
    module->SetDialogCallback(pfnDialog);
    return 0;
}

int Kavo_Config_GetSystemParam(int hConfig, void* pBlock)
{
    CConfigModule* module = Find(hConfig);
    if (!module || !pBlock)
        return KAVO_CONFIG_E_HANDLE;
    module->FillSystemParams(static_cast<BYTE*>(pBlock));
    return 0;
}

int Kavo_Config_GetDevInfo(int hConfig, int, const void* pDevices, int nSize)
{
    CConfigModule* module = Find(hConfig);
    // The block must be a whole number of 196-byte records: 392 bytes are 2 devices, 200 bytes are
    // refused. A size of 0 is a valid empty list, even with a null pointer.
    if (!module || nSize < 0 || nSize % 196 != 0 || (nSize > 0 && !pDevices))
        return KAVO_CONFIG_E_PARAM;
    module->TakeDeviceInfo(static_cast<const BYTE*>(pDevices), nSize / 196);
    return 0;
}

BOOL Kavo_Config_PreTranslateMessage(int hConfig, MSG* pMsg)
{
    // A bad handle, a null message or no open page all end in FALSE, which leaves the message to
    // the caller's normal dispatch.
    CConfigModule* module = Find(hConfig);
    CWnd* page = module && pMsg ? ConfigPageWindow(*module) : nullptr;
    // The page takes only the messages of its own window and controls.
    return page ? page->PreTranslateMessage(pMsg) : FALSE;
}

int Kavo_Config_IsCheckUser(int hConfig, const char* lpszUser, const char* lpszPassword)
{
    CConfigModule* module = Find(hConfig);
    if (!module || !lpszUser || !lpszPassword)
        return KAVO_CONFIG_E_HANDLE;
    return module->CheckUser(FromClientText(lpszUser), FromClientText(lpszPassword));
}

int Kavo_Config_SetLoginUser(int hConfig, const char* lpszUser, BYTE** ppEntries, int* pnCount, int* pnUserType)
{
    CConfigModule* module = Find(hConfig);
    if (!module || !lpszUser || !ppEntries || !pnCount || !pnUserType)
        return KAVO_CONFIG_E_HANDLE;
    *ppEntries = nullptr;
    *pnCount = 0;
    CLoginEntries entries;
    if (!module->Login(FromClientText(lpszUser), entries, *pnUserType))
        return KAVO_CONFIG_E_NO_USER;
    // A user without entries still logs in: the result is 0 with a null pointer and a count of 0,
    // and there is nothing to free.
    if (!entries.empty())
    {
        *ppEntries = entries.data();
        *pnCount = int(entries.size() / KAVO_CONFIG_ENTRY_SIZE);
        CLoginBuffers& buffers = LoginBuffers();
        std::lock_guard<std::mutex> hold(buffers.lock);
        // Moving the vector hands over its storage without relocating it, so the address taken
        // above stays valid and serves as the key. It has to be read before the move, which leaves
        // entries empty.
        buffers.blocks.emplace(*ppEntries, std::move(entries));
    }
    return 0;
}

int Kavo_Config_FreeBuffer(int, BYTE* pEntries, int)
{
    // A block this module did not hand out (or freed already) is left alone.
    CLoginBuffers& buffers = LoginBuffers();
    std::lock_guard<std::mutex> hold(buffers.lock);
    // The address alone finds the block; handle and count are ignored. Erasing destroys the vector
    // and with it the memory the client was reading.
    buffers.blocks.erase(pEntries);
    return 0;
}

int Kavo_Config_ModifyUserPassword(int hConfig, const char* lpszOld, const char* lpszNew)
{
    CConfigModule* module = Find(hConfig);
    if (!module)
        return KAVO_CONFIG_E_HANDLE;
    // A null text has its own code here, while many of the other calls answer KAVO_CONFIG_E_HANDLE
    // for it.
    if (!lpszOld || !lpszNew)
        return KAVO_CONFIG_E_PARAM;
    return module->ModifyPassword(FromClientText(lpszOld), FromClientText(lpszNew));
}

int Kavo_Config_SetUserRight(int hConfig, const int* pRights)
{
    return Find(hConfig) && pRights ? 0 : KAVO_CONFIG_E_HANDLE;
}

namespace {

std::mutex g_mapPathLock;
// One record for all handles: the latest call overwrites the folders, and the count adds up until
// PelmarResetMapPath.
tagPelmarMapPath g_mapPath;

} // namespace

int Kavo_Config_SetMapPath(int hConfig, const char* lpszIconFolder, const char* lpszHostIcons)
{
    if (!Find(hConfig) || !lpszIconFolder || !lpszHostIcons)
        return KAVO_CONFIG_E_HANDLE;
    std::lock_guard<std::mutex> hold(g_mapPathLock);
    ++g_mapPath.calls;
    g_mapPath.iconFolder = lpszIconFolder;
    g_mapPath.hostIcons = lpszHostIcons;
    return 0;
}

tagPelmarMapPath PelmarLastMapPath()
{
    // The returned copy is made before the lock is released, so the count and both texts belong to
    // the same call.
    std::lock_guard<std::mutex> hold(g_mapPathLock);
    return g_mapPath;
}

void PelmarResetMapPath()
{
    std::lock_guard<std::mutex> hold(g_mapPathLock);
    g_mapPath = {};
}

int Kavo_Config_SetInfo(int hConfig, int, const void* pRecord, int nSize)
{
    CConfigModule* module = Find(hConfig);
    if (!module)
        return KAVO_CONFIG_E_HANDLE;
    return module->TakeConfigAnswer(static_cast<const BYTE*>(pRecord), nSize) ? 0 : KAVO_CONFIG_E_PARAM;
}

int Kavo_Config_Show(int hConfig, int x, int y, int cx, int cy, int nPage)
{
    CConfigModule* module = Find(hConfig);
    if (!module)
        return KAVO_CONFIG_E_HANDLE;
    return ShowConfigPage(*module, x, y, cx, cy, nPage) ? 0 : KAVO_CONFIG_E_PARAM;
}

int Kavo_Config_RemoteDvr(int hConfig, const char* lpszDeviceId)
{
    CConfigModule* module = Find(hConfig);
    if (!module || !lpszDeviceId)
        return KAVO_CONFIG_E_HANDLE;
    // The id is converted from the client's text first, as the user names are above.
    return ShowRemoteDevicePage(*module, FromClientText(lpszDeviceId)) ? 0 : KAVO_CONFIG_E_PARAM;
}
