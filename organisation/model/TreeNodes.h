#pragma once

#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLHostChannel.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"
#include "platform/win/CString.h"
#include "platform/win/CodePage.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Small helpers the device tree uses on organisation nodes: the node behind
// an item's data, the node's kind, its text fields as wide text, and the
// per-number right bytes (a number outside the array is not granted).

inline CFLXmlNode* NodeOfData(DWORD_PTR data)
{
    return reinterpret_cast<CFLXmlNode*>(data);
}

inline DWORD_PTR DataOfNode(CFLXmlNode* node)
{
    return reinterpret_cast<DWORD_PTR>(node);
}

inline int NodeKind(const CFLXmlNode* node)
{
    return node ? node->nodeType : -1;
}

// A fixed text field as a narrow string, never read past the field.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// A fixed text field in place, never read past the field.
template <std::size_t N>
std::string_view FieldView(const char (&field)[N])
{
    return std::string_view(field, strnlen(field, N));
}

// A fixed text field widened with the system code page.
template <std::size_t N>
CString FieldWide(const char (&field)[N])
{
    return CString(kavo::ToWide(std::string_view(field, strnlen(field, N))));
}

template <std::size_t N>
bool RightAt(const unsigned char (&rights)[N], int number)
{
    return number >= 0 && static_cast<std::size_t>(number) < N && rights[number] != 0;
}

inline bool IsIpcDevice(const CFLDevice* device)
{
    return device && FieldText(device->deviceType) == "IPC";
}
