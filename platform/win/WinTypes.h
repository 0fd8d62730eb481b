#pragma once

// Basic Windows types and values as the system's code uses them. Widths are
// those of 32-bit Windows where stored records depend on them (DWORD and LONG
// are 32 bits); WPARAM/LPARAM/LRESULT are pointer-sized as on 64-bit Windows.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

using BOOL = int;
using BOOLEAN = std::uint8_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = LONG;
using ATOM = WORD;
using COLORREF = DWORD;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;

using CHAR = char;
using WCHAR = wchar_t;
using TCHAR = wchar_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using PCTSTR = const wchar_t*;
using PTSTR = wchar_t*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define KAVO_WIDEN_(x) L##x
#define _T(x) KAVO_WIDEN_(x)
#define TEXT(x) KAVO_WIDEN_(x)

inline constexpr int MAX_PATH = 260;
inline constexpr DWORD INFINITE = 0xFFFFFFFF;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr WORD MAKEWORD(DWORD_PTR low, DWORD_PTR high)
{
    return static_cast<WORD>((low & 0xFF) | ((high & 0xFF) << 8));
}
constexpr DWORD MAKELONG(DWORD_PTR low, DWORD_PTR high)
{
    return static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>((value >> 8) & 0xFF); }
constexpr WPARAM MAKEWPARAM(DWORD_PTR low, DWORD_PTR high) { return static_cast<WPARAM>(MAKELONG(low, high)); }
// The low and high words are kept as a 32-bit value and sign-extended, as on
// 64-bit Windows, so (short)HIWORD(lParam) and LPARAM comparisons agree.
constexpr LPARAM MAKELPARAM(DWORD_PTR low, DWORD_PTR high)
{
    return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(low, high)));
}
constexpr LRESULT MAKELRESULT(DWORD_PTR low, DWORD_PTR high) { return MAKELPARAM(low, high); }

// COLORREF keeps red in the low byte.
constexpr COLORREF RGB(DWORD r, DWORD g, DWORD b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// A handle: a 32-bit value handed out by the layer's handle table (0 is no
// handle). Each kind is its own type, so a window cannot be passed where a
// brush is expected, and every record that carries one keeps 4 bytes.
template <class TagT>
class KavoHandle
{
public:
    using Tag = TagT;

    constexpr KavoHandle() noexcept = default;
    constexpr KavoHandle(std::nullptr_t) noexcept {}
    template <std::integral T>
    explicit constexpr KavoHandle(T value) noexcept : m_value(static_cast<std::uint32_t>(value))
    {
    }

    static constexpr KavoHandle FromValue(std::uint32_t value) noexcept { return KavoHandle(value); }
    constexpr std::uint32_t Value() const noexcept { return m_value; }

    explicit constexpr operator bool() const noexcept { return m_value != 0; }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    explicit constexpr operator T() const noexcept
    {
        return static_cast<T>(m_value);
    }

    friend constexpr bool operator==(const KavoHandle&, const KavoHandle&) noexcept = default;
    friend constexpr auto operator<=>(const KavoHandle&, const KavoHandle&) noexcept = default;

private:
    std::uint32_t m_value = 0;
};

template <class Tag>
struct std::hash<KavoHandle<Tag>>
{
    std::size_t operator()(const KavoHandle<Tag>& h) const noexcept { return std::hash<std::uint32_t>()(h.Value()); }
};

struct HWND__;
struct HMENU__;
struct HICON__;
struct HBITMAP__;
struct HBRUSH__;
struct HPEN__;
struct HFONT__;
struct HRGN__;
struct HDC__;
struct HGDIOBJ__;
struct HINSTANCE__;
struct HANDLE__;
struct HTREEITEM__;
struct HMONITOR__;
struct HIMAGELIST__;
struct HHOOK__;
struct HACCEL__;
struct HPALETTE__;
struct HGLOBAL__;
struct HKEY__;

using HWND = KavoHandle<HWND__>;
using HMENU = KavoHandle<HMENU__>;
using HICON = KavoHandle<HICON__>;
using HCURSOR = HICON;
using HBITMAP = KavoHandle<HBITMAP__>;
using HBRUSH = KavoHandle<HBRUSH__>;
using HPEN = KavoHandle<HPEN__>;
using HFONT = KavoHandle<HFONT__>;
using HRGN = KavoHandle<HRGN__>;
using HPALETTE = KavoHandle<HPALETTE__>;
using HDC = KavoHandle<HDC__>;
using HINSTANCE = KavoHandle<HINSTANCE__>;
using HMODULE = HINSTANCE;
using HANDLE = KavoHandle<HANDLE__>;
using HTREEITEM = KavoHandle<HTREEITEM__>;
using HMONITOR = KavoHandle<HMONITOR__>;
using HIMAGELIST = KavoHandle<HIMAGELIST__>;
using HHOOK = KavoHandle<HHOOK__>;
using HACCEL = KavoHandle<HACCEL__>;
using HGLOBAL = KavoHandle<HGLOBAL__>;
using HKEY = KavoHandle<HKEY__>;

// Any GDI object handle, as SelectObject and DeleteObject take it.
class HGDIOBJ : public KavoHandle<HGDIOBJ__>
{
public:
    using KavoHandle<HGDIOBJ__>::KavoHandle;
    constexpr HGDIOBJ(const KavoHandle<HGDIOBJ__>& h) noexcept : KavoHandle<HGDIOBJ__>(h) {}
    template <class Tag>
        requires(std::same_as<Tag, HBITMAP__> || std::same_as<Tag, HBRUSH__> || std::same_as<Tag, HPEN__> ||
                 std::same_as<Tag, HFONT__> || std::same_as<Tag, HRGN__> || std::same_as<Tag, HPALETTE__>)
    constexpr HGDIOBJ(const KavoHandle<Tag>& h) noexcept : KavoHandle<HGDIOBJ__>(h.Value())
    {
    }
};

template <>
struct std::hash<HGDIOBJ>
{
    std::size_t operator()(const HGDIOBJ& h) const noexcept { return std::hash<std::uint32_t>()(h.Value()); }
};

// One kind of handle read as another, as a cast does on Windows: LoadImage
// returns a HANDLE that is a bitmap, an icon or a cursor by the type asked for.
template <class To, class FromTag>
    requires std::derived_from<To, KavoHandle<typename To::Tag>>
constexpr To HandleCast(const KavoHandle<FromTag>& h) noexcept
{
    return To(KavoHandle<typename To::Tag>::FromValue(h.Value()));
}

inline const HANDLE INVALID_HANDLE_VALUE = HANDLE::FromValue(0xFFFFFFFF);

struct POINT
{
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE
{
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-nanosecond intervals since 1601-01-01 (UTC unless a function says local).
struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct LARGE_INTEGER
{
    LONGLONG QuadPart;
};
struct ULARGE_INTEGER
{
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;

static_assert(sizeof(HWND) == 4 && sizeof(HGDIOBJ) == 4 && sizeof(HANDLE) == 4);
static_assert(sizeof(RECT) == 16 && sizeof(SYSTEMTIME) == 16 && sizeof(FILETIME) == 8);

#include "platform/win/Geometry.h"
