/*
 * Opens the configuration module, gives it its folder, database and callbacks, and passes its
 * system parameters on to the device service. The handle reaches the context only after the
 * database has been accepted, so a failed open leaves the context's handle as it was.
 */
#include "shell/ConfigBackend.h"

#include "core/CommonData.h"
#include "core/InitLanguage.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kSystemParamCount = 6;

CString TranslateForModule(const CString& text)
{
    return LangText(text);
}

void OnConfigMessage(int, int type, void*, int, void* user)
{
    // The module's window closed: the recording service may run its plans again.
    if (type == KAVO_CONFIG_NOTICE_CLOSED)
        static_cast<CCommonData*>(user)->m_configShown = 0;
}

std::int32_t IntAt(const BYTE* block, int offset)
{
    // Reads four bytes, lowest first. They are gathered unsigned so the top byte can be shifted
    // into the sign bit; four 0xFF bytes give -1.
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

void PassSystemParams(CCommonData& context, int handle)
{
    BYTE block[KAVO_CONFIG_SYSTEM_PARAM_SIZE] = {};
    if (!context.m_dorvan || Kavo_Config_GetSystemParam(handle, block) < 0)
        return;
    const int flag = IntAt(block, 0);
    for (int i = 0; i < kSystemParamCount; ++i) {
        // Six names of 32 bytes start at 12 and end at 204, where six integers begin, with six
        // more from 228 to 252. c_str() ends a shorter name at its first zero byte.
        const std::string name(reinterpret_cast<const char*>(block + 12 + 32 * i), 31);
        context.m_dorvan->SetSystemParam(name.c_str(), IntAt(block, 204 + 4 * i), IntAt(block, 228 + 4 * i), i,
                                         kSystemParamCount, flag);
    }
}

} // namespace

bool OpenConfigBackend(CCommonData& context, HANDLE hDatabase)
{
    const CString admin = context.m_programFolder + L"admin";
    // The parent comes first, as CreateDirectoryW makes only the last folder of a path.
    for (const CString& folder : {admin, admin + L"/Pic", admin + L"/xml"})
        if (!PathIsDirectoryW(folder))
            CreateDirectoryW(folder, nullptr);

    int handle = 0;
    if (Kavo_Config_Open(&handle) < 0 || handle == 0)
        return false;
    Kavo_Config_SetPath(handle, kavo::ToNarrow(admin.GetString()).c_str());
    if (Kavo_Config_SetSQLite(handle, hDatabase) < 0) {
        Kavo_Config_Close(handle);
        return false;
    }
    Kavo_Config_SetMsgCallback(handle, &OnConfigMessage, &context);
    Kavo_Config_SetCSCharCallback(handle, &TranslateForModule, nullptr);
    context.m_configHandle = handle;
    PassSystemParams(context, handle);
    return true;
}
