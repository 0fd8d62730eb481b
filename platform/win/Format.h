#pragma once

// printf-style formatting with the semantics of the Windows C library, which
// the system's format strings are written for: in wide formats %s and %c take
// wide text and %S/%hs take narrow text (the other way round in narrow
// formats); %ld/%lu/%lx are 32 bits wide; %I64d, %lld and %Id are supported.
// The variadic templates know each argument's type, so a CString may be
// passed directly and a mismatched argument prints as well as it can instead
// of reading past the arguments. %n is ignored.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <type_traits>

namespace kavo {

struct CFormatArg
{
    enum class Kind : std::uint8_t { Signed, Unsigned, Double, WideText, NarrowText, Pointer };
    Kind kind = Kind::Signed;
    union {
        long long i;
        unsigned long long u;
        double d;
        const wchar_t* ws;
        const char* s;
        const void* p;
    };
    CFormatArg() : i(0) {}
};

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
CFormatArg MakeFormatArg(const T& value)
{
    using U = std::remove_cvref_t<T>;
    CFormatArg arg;
    if constexpr (requires { value.GetString(); }) {
        return MakeFormatArg(value.GetString());
    } else if constexpr (std::is_enum_v<U>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (std::is_signed_v<U>) {
            arg.kind = CFormatArg::Kind::Signed;
            arg.i = static_cast<long long>(value);
        } else {
            arg.kind = CFormatArg::Kind::Unsigned;
            arg.u = static_cast<unsigned long long>(value);
        }
    } else if constexpr (std::is_floating_point_v<U>) {
        arg.kind = CFormatArg::Kind::Double;
        arg.d = static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const T&, const wchar_t*>) {
        arg.kind = CFormatArg::Kind::WideText;
        arg.ws = value;
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        arg.kind = CFormatArg::Kind::NarrowText;
        arg.s = value;
    } else if constexpr (requires { value.c_str(); }) {
        return MakeFormatArg(value.c_str());
    } else if constexpr (requires { value.Value(); }) {
        arg.kind = CFormatArg::Kind::Unsigned;
        arg.u = value.Value();
    } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
        arg.kind = CFormatArg::Kind::Pointer;
        arg.p = static_cast<const void*>(value);
    } else {
        static_assert(kAlwaysFalse<T>, "this type cannot be formatted");
    }
    return arg;
}

std::wstring FormatWide(const wchar_t* format, const CFormatArg* args, std::size_t count);
std::string FormatNarrow(const char* format, const CFormatArg* args, std::size_t count);
std::wstring FormatWideV(const wchar_t* format, va_list args);
std::string FormatNarrowV(const char* format, va_list args);

template <class... Args>
std::wstring Format(const wchar_t* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatWide(format, nullptr, 0);
    } else {
        const CFormatArg list[] = {MakeFormatArg(args)...};
        return FormatWide(format, list, sizeof...(Args));
    }
}

template <class... Args>
std::string Format(const char* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatNarrow(format, nullptr, 0);
    } else {
        const CFormatArg list[] = {MakeFormatArg(args)...};
        return FormatNarrow(format, list, sizeof...(Args));
    }
}

} // namespace kavo
