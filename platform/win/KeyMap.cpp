/*
 * Translates key codes between Qt and the Windows virtual-key set, in both directions. Digits and
 * letters pass through unchanged, F11 and F12 are handled by name, and the remaining keys are
 * looked up in one table read forwards or backwards. Both directions answer 0 for a key they do
 * not know, so callers must treat 0 as "no key".
 */
#include "platform/win/detail/KeyMap.h"

#include "platform/win/WinUser.h"

#include <Qt>

#include <array>
#include <utility>

namespace kavo::win::detail {
namespace {

// Order matters: the reverse look-up takes the first match, so VK_TAB gives Key_Tab rather than
// Key_Backtab, and VK_RETURN gives Key_Return rather than Key_Enter.
constexpr std::array<std::pair<int, UINT>, 44> kKeys{{
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},         {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},        {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},        {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Comma, VK_OEM_COMMA},  {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},      {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_F1, VK_F1},           {Qt::Key_F2, VK_F2},
    {Qt::Key_F3, VK_F3},            {Qt::Key_F4, VK_F4},            {Qt::Key_F5, VK_F5},
    {Qt::Key_F6, VK_F6},            {Qt::Key_F7, VK_F7},            {Qt::Key_F8, VK_F8},
    {Qt::Key_F9, VK_F9},            {Qt::Key_F10, VK_F10},
}};

} // namespace

UINT VirtualKeyOf(int qtKey)
{
    // Qt numbers these keys by their ASCII codes, as Windows does: Key_A is 0x41 on both sides.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<UINT>(qtKey);
    if (qtKey == Qt::Key_F11)
        return VK_F11;
    if (qtKey == Qt::Key_F12)
        return VK_F12;
    for (const auto& [key, vk] : kKeys) {
        if (key == qtKey)
            return vk;
    }
    return 0;
}

int QtKeyOf(UINT vk)
{
    // Upper case only: 0x61 is 'a' in ASCII but the numeric pad's 1 as a virtual key.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return static_cast<int>(vk);
    if (vk == VK_F11)
        return Qt::Key_F11;
    if (vk == VK_F12)
        return Qt::Key_F12;
    for (const auto& [key, v] : kKeys) {
        if (v == vk)
            return key;
    }
    return 0;
}

} // namespace kavo::win::detail
