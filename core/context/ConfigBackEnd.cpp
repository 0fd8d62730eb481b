/*
 * Opens the configuration module, prepares it with folders, database and callbacks, and copies its
 * system parameters to the device service. Afterwards the module drives the code through
 * MessageCallback, which forwards to OnMessage; each notice becomes a request code, a call on a
 * window found by slot, or a direct call on the device service. The handle ties these together:
 * notices are dropped while it is 0 or when they name another one, and the destructor uses it to
 * unhook the callback.
 */
#include "core/context/ConfigBackEnd.h"

#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/Wnd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kParamFlag = 0;
constexpr int kParamTexts = 12;
// The block's parts lie end to end for six parameters: texts at 12 take 6 * 32 = 192 bytes up to
// 204, and the first integers take 6 * 4 = 24 bytes up to 228.
constexpr int kParamFirstInts = 204;
constexpr int kParamSecondInts = 228;
constexpr int kParamTextWidth = 32;
constexpr int kNarrowPathBytes = 1024;
// Vendor texts are short; one without a zero inside this many bytes is nobody's.
constexpr int kMaxVendorBytes = 64;

// Assembles the integer from its lowest byte up, so the result depends neither on the block's
// alignment nor on the machine's byte order: bytes 2, 1, 0, 0 give 258.
int32_t ReadInt(const BYTE* block, int offset)
{
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<uint32_t>(block[offset + i]) << (8 * i);
    return static_cast<int32_t>(raw);
}

std::string NarrowPath(const CString& path)
{
    std::string narrow = kavo::ToNarrow(std::wstring_view(path.GetString(), path.GetLength()));
    // Leaves room for the terminating zero in a buffer of kNarrowPathBytes.
    narrow.resize(kavo::CutLength(narrow, kNarrowPathBytes - 1));
    return narrow;
}

CString TranslateText(const CString& text)
{
    return LangText(text);
}

void TranslateDialog(CWnd* dialog)
{
    CInitLanguage::GetInstance()->TranslateWindow(dialog);
}

void LogFailure(LPCWSTR step, int result)
{
    std::fprintf(stderr, "config: %s failed (%d); the configuration module is not used\n", kavo::ToNarrow(step ? step : L"", CP_UTF8).c_str(),
                 result);
}

} // namespace

CConfigBackEnd::CConfigBackEnd(tagConfigBackEndParts parts) : m_parts(std::move(parts)) {}

CConfigBackEnd::~CConfigBackEnd()
{
    // The module may outlive this object: it must not call back into it.
    if (m_handle)
        Kavo_Config_SetMsgCallback(m_handle, nullptr, nullptr);
}

bool CConfigBackEnd::Open(int* configHandle)
{
    *configHandle = 0;
    const CString admin = m_parts.programFolder + L"admin";
    // The parent comes first because CreateDirectoryW makes only the last folder of a path and
    // fails when its parent is absent.
    for (const CString& folder : {admin, admin + L"/Pic", admin + L"/xml"}) {
        if (!PathIsDirectoryW(folder))
            CreateDirectoryW(folder, nullptr);
    }
    const std::string adminPath = NarrowPath(admin);
    if (m_parts.dorvan)
        m_parts.dorvan->SetAdminPath(adminPath.c_str());

    int handle = 0;
    const int opened = Kavo_Config_Open(&handle);
    if (opened < 0) {
        LogFailure(L"Kavo_Config_Open", opened);
        return false;
    }
    // Until this step succeeds m_handle stays 0, so a failure needs only the local handle closed
    // and the destructor has nothing to unhook.
    const int shared = Kavo_Config_SetSQLite(handle, m_parts.database);
    if (shared < 0) {
        LogFailure(L"Kavo_Config_SetSQLite", shared);
        Kavo_Config_Close(handle);
        return false;
    }
    // Stored before the callback is registered, because OnMessage discards notices while m_handle
    // is 0.
    m_handle = handle;
    *configHandle = handle;
    Kavo_Config_SetPath(handle, adminPath.c_str());
    Kavo_Config_SetMsgCallback(handle, &CConfigBackEnd::MessageCallback, this);
    Kavo_Config_SetCSCharCallback(handle, TranslateText, TranslateDialog);

    BYTE block[KAVO_CONFIG_SYSTEM_PARAM_SIZE] = {};
    Kavo_Config_GetSystemParam(handle, block);
    // Any flag value other than 1 counts as off; the same flag goes out with each of the
    // parameters.
    const int enabled = ReadInt(block, kParamFlag) == 1 ? 1 : 0;
    for (int i = 0; i < kSystemParamCount && m_parts.dorvan; ++i) {
        // The extra byte keeps a text that fills all 32 bytes terminated.
        char text[kParamTextWidth + 1] = {};
        std::memcpy(text, block + kParamTexts + kParamTextWidth * i, kParamTextWidth);
        // For i = 2 the text starts at 12 + 64 = 76 and the integers at 204 + 8 = 212 and 228 + 8
        // = 236.
        m_parts.dorvan->SetSystemParam(text, ReadInt(block, kParamFirstInts + 4 * i),
                                       ReadInt(block, kParamSecondInts + 4 * i), i, 5, enabled);
    }
    return true;
}

int CConfigBackEnd::VendorNumber(const char* vendor)
{
    static const struct
    {
        const char* text;
        int number;
    } kVendors[] = {{"dahua", 1}, {"hik", 2}, {"dali", 6}, {"zl", 8}, {"xm", 9}, {"bk", 10}, {"qy", 11}, {"tvt", 12}};
    for (const auto& row : kVendors) {
        // The match is exact and case-sensitive; a null vendor matches no row and gets the default
        // below.
        if (vendor && std::strcmp(vendor, row.text) == 0)
            return row.number;
    }
    return 8;
}

void CConfigBackEnd::MessageCallback(int hConfig, int type, void* data, int size, void* user)
{
    // The module knows only a plain function, so the user pointer given at registration leads back
    // to the object.
    if (user)
        static_cast<CConfigBackEnd*>(user)->OnMessage(hConfig, type, data, size);
}

void CConfigBackEnd::OnMessage(int hConfig, int type, const void* data, int size)
{
    if (m_handle == 0 || hConfig != m_handle)
        return;
    const auto* bytes = static_cast<const BYTE*>(data);
    switch (type) {
    case KAVO_CONFIG_NOTICE_CONFIG_INFO:
        if (auto* manage = Find<IManageDlgConfig>(SLOT_MANAGE))
            manage->PostConfigInfo(bytes, size);
        break;
    case KAVO_CONFIG_NOTICE_MAPS:
        SendCode(DORVAN_CONFIG_MAPS_CHANGED);
        break;
    case KAVO_CONFIG_NOTICE_TV_WALLS:
        SendCode(DORVAN_CONFIG_TV_WALLS_CHANGED);
        break;
    case KAVO_CONFIG_NOTICE_USER_RIGHTS:
        OnRightsChanged(bytes, size);
        break;
    case KAVO_CONFIG_NOTICE_DEVICE_LIST:
        OnDeviceListWanted(bytes, size);
        break;
    case KAVO_CONFIG_NOTICE_CLOSED:
        if (m_parts.configClosed)
            m_parts.configClosed();
        break;
    case KAVO_CONFIG_NOTICE_CHANNELS:
        SendCode(DORVAN_CONFIG_CHANNELS_CHANGED);
        break;
    default:
        break;
    }
}

void CConfigBackEnd::SendCode(int code)
{
    tagLogicMsg record{};
    record.code = code;
    if (m_parts.send)
        m_parts.send(record);
}

void CConfigBackEnd::OnRightsChanged(const BYTE* data, int size)
{
    // Alarms are stopped before the new rights are handed over, and also when there is no device
    // service.
    if (auto* alarm = Find<IAlarmDlgConfig>(SLOT_ALARM))
        alarm->OnStopAllAlarms();
    if (m_parts.dorvan == nullptr)
        return;
    // An empty notice is passed on as a single call with null data instead of a loop over entries.
    if (size == 0 || data == nullptr) {
        m_parts.dorvan->SetLoginUserInfo(nullptr, 0, 0, 1, 0);
        return;
    }
    // A trailing part shorter than an entry is ignored by the division. With three entries the
    // calls carry index 0, 1, 2 and last index 2.
    const int count = size / KAVO_CONFIG_ENTRY_SIZE;
    for (int i = 0; i < count; ++i)
        m_parts.dorvan->SetLoginUserInfo(data + i * KAVO_CONFIG_ENTRY_SIZE + KAVO_CONFIG_ENTRY_DEVICE_PART, i,
                                         count - 1, 1, 0);
}

void CConfigBackEnd::OnDeviceListWanted(const BYTE* data, int size)
{
    if (data == nullptr || m_parts.dorvan == nullptr)
        return;
    // The text is read only inside the notice's data.
    const int limit = size > 0 ? size : kMaxVendorBytes;
    const auto* text = reinterpret_cast<const char*>(data);
    const std::string vendor(text, strnlen(text, static_cast<size_t>(limit)));
    const int count = m_parts.dorvan->GetDeviceCount(vendor.c_str());
    if (count < 1)
        return;
    // The buffer is sized from the count just asked for, and the same count limits how many
    // records the service may fill in.
    std::vector<tagDorvanDeviceInfo> devices(static_cast<size_t>(count));
    m_parts.dorvan->GetDeviceList(vendor.c_str(), devices.data(), count);
    // The length is given in bytes, 3 * 196 = 588 for three devices, so kDeviceRecordSize has to
    // equal the size of tagDorvanDeviceInfo.
    Kavo_Config_GetDevInfo(m_handle, VendorNumber(vendor.c_str()), devices.data(), count * kDeviceRecordSize);
}

template <class T>
T* CConfigBackEnd::Find(WindowSlot slot) const
{
    // Yields null when there is no lookup, no window in the slot, no window handle behind it, or
    // no role T on it; callers skip the step in each case.
    CWnd* window = m_parts.window ? m_parts.window(slot) : nullptr;
    if (window == nullptr || !window->GetSafeHwnd())
        return nullptr;
    return dynamic_cast<T*>(window);
}
