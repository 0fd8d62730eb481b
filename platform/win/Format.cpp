/*
 * Expands a printf-style format into a wide or narrow string. One template, FormatWith, parses the
 * format for both character types and pulls arguments, in the order the format asks for them, from
 * a CArgSource that wraps either a typed list or a va_list. Numbers go to snprintf through a
 * rebuilt field whose length prefix is ll, after the source has cut the value to the width asked
 * for; text and characters are converted to the output's character type and padded here. The four
 * functions at the end build the source on the stack and run the template once.
 */
#include "platform/win/Format.h"

#include "platform/win/CodePage.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace kavo {
namespace {

// Where the formatter takes its arguments from: a typed list or a va_list.
class CArgSource
{
public:
    // A source is read once, front to back. A call moves on to the following argument, so the
    // parser must make exactly one call per argument the format names, or later fields print the
    // wrong values.
    virtual ~CArgSource() = default;
    // An integer of the given width in bits, sign- or zero-extended.
    virtual long long Signed(int bits) = 0;
    virtual unsigned long long Unsigned(int bits) = 0;
    // longDouble matters to a va_list, where a long double is passed differently from a double;
    // the typed list has already stored a double and ignores it.
    virtual double Double(bool longDouble) = 0;
    // May return null, which TextOf prints as (null). The pointer may lead into a buffer of the
    // source, so copy the text before asking for another argument.
    virtual const wchar_t* WideText() = 0;
    virtual const char* NarrowText() = 0;
    virtual const void* Pointer() = 0;
};

// Keeps the low bits of v and copies their top bit upwards. With bits = 8, 0xFF has bit 7 set and
// becomes -1, while 0x7F stays 127.
long long SignExtend(unsigned long long v, int bits)
{
    // Shifting a 64-bit value by 64 is undefined, so full width has to leave before the mask is
    // built.
    if (bits >= 64)
        return static_cast<long long>(v);
    const unsigned long long mask = (1ULL << bits) - 1;
    v &= mask;
    if (v & (1ULL << (bits - 1)))
        v |= ~mask;
    return static_cast<long long>(v);
}

// Clears everything above the width: -1 read as 32 bits becomes 0xFFFFFFFF, so %x prints eight
// digits and not sixteen. Full width again avoids the shift by 64.
unsigned long long ZeroExtend(unsigned long long v, int bits)
{
    return bits >= 64 ? v : v & ((1ULL << bits) - 1);
}

// Reads typed arguments. Since each one carries its kind, a conversion that does not match is
// turned into the nearest sensible value, and one past the end of the list gives zero or null. It
// keeps a pointer to the caller's array, which must outlive it.
class CListSource : public CArgSource
{
public:
    CListSource(const CFormatArg* args, std::size_t count) : m_args(args), m_count(count) {}

    long long Signed(int bits) override { return SignExtend(Raw(), bits); }
    unsigned long long Unsigned(int bits) override { return ZeroExtend(Raw(), bits); }
    double Double(bool) override
    {
        const CFormatArg* a = Next();
        if (!a)
            return 0.0;
        switch (a->kind) {
        case CFormatArg::Kind::Double:
            return a->d;
        case CFormatArg::Kind::Signed:
            return static_cast<double>(a->i);
        case CFormatArg::Kind::Unsigned:
            return static_cast<double>(a->u);
        default:
            return 0.0;
        }
    }
    const wchar_t* WideText() override
    {
        const CFormatArg* a = Next();
        if (a && a->kind == CFormatArg::Kind::WideText)
            return a->ws;
        if (a && a->kind == CFormatArg::Kind::NarrowText && a->s) {
            // The converted text is kept in a member because the returned pointer must stay valid
            // after this call; the next conversion overwrites it.
            m_converted = ToWide(a->s);
            return m_converted.c_str();
        }
        return nullptr;
    }
    const char* NarrowText() override
    {
        const CFormatArg* a = Next();
        if (a && a->kind == CFormatArg::Kind::NarrowText)
            return a->s;
        if (a && a->kind == CFormatArg::Kind::WideText && a->ws) {
            m_convertedNarrow = ToNarrow(a->ws);
            return m_convertedNarrow.c_str();
        }
        return nullptr;
    }
    const void* Pointer() override
    {
        const CFormatArg* a = Next();
        if (!a)
            return nullptr;
        // Both integer kinds share the union's 64 bits, so reading u serves a signed value as
        // well.
        if (a->kind == CFormatArg::Kind::Signed || a->kind == CFormatArg::Kind::Unsigned)
            return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a->u));
        return a->kind == CFormatArg::Kind::Double ? nullptr : a->p;
    }

private:
    // Tests the count before touching the array, so a null array with count 0 is fine. At the end
    // it stays put and keeps returning null.
    const CFormatArg* Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }
    // The argument as 64 raw bits, which the callers then narrow. A double loses its fraction, so
    // 3.9 under %d gives 3; text and pointers give their address.
    unsigned long long Raw()
    {
        const CFormatArg* a = Next();
        if (!a)
            return 0;
        switch (a->kind) {
        case CFormatArg::Kind::Signed:
            return static_cast<unsigned long long>(a->i);
        case CFormatArg::Kind::Unsigned:
            return a->u;
        case CFormatArg::Kind::Double:
            // Goes through the signed type first because converting a negative double straight to
            // unsigned is undefined; -2.5 becomes -2, and its bits survive for Signed to read.
            return static_cast<unsigned long long>(static_cast<long long>(a->d));
        default:
            return reinterpret_cast<std::uintptr_t>(a->p);
        }
    }

    const CFormatArg* m_args;
    std::size_t m_count;
    std::size_t m_next = 0;
    std::wstring m_converted;
    std::string m_convertedNarrow;
};

// Reads a va_list. Nothing here knows the real types, so the caller's arguments must match the
// format in type and number.
class CVaSource : public CArgSource
{
public:
    // Works on its own copy, which the destructor must end with va_end.
    explicit CVaSource(va_list args) { va_copy(m_args, args); }
    ~CVaSource() override { va_end(m_args); }

    long long Signed(int bits) override { return SignExtend(Raw(bits), bits); }
    unsigned long long Unsigned(int bits) override { return ZeroExtend(Raw(bits), bits); }
    double Double(bool longDouble) override
    {
        return longDouble ? static_cast<double>(va_arg(m_args, long double)) : va_arg(m_args, double);
    }
    const wchar_t* WideText() override { return va_arg(m_args, const wchar_t*); }
    const char* NarrowText() override { return va_arg(m_args, const char*); }
    const void* Pointer() override { return va_arg(m_args, const void*); }

private:
    // Arguments narrower than int arrive promoted to int, so 8 and 16 bits are fetched as 32 too
    // and cut down afterwards by SignExtend or ZeroExtend.
    unsigned long long Raw(int bits)
    {
        if (bits > 32)
            return va_arg(m_args, unsigned long long);
        return va_arg(m_args, unsigned int);
    }

    va_list m_args;
};

// snprintf in the C locale, so a decimal point is always '.'.
std::string PrintNumber(const char* field, auto value)
{
    // Made once, on first use, and kept for the life of the process. uselocale switches the
    // calling thread alone, so other threads keep their locale; the previous one must be put back
    // before returning.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t previous = uselocale(cLocale);
    char buffer[128];
    int n = std::snprintf(buffer, sizeof(buffer), field, value);
    std::string out;
    // snprintf returns the length it needed without the terminator. A result of 200 does not fit
    // in 128, so a second pass prints into 201 characters and the last one is dropped. An error
    // gives a negative n and an empty string.
    if (n >= static_cast<int>(sizeof(buffer))) {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(out.data(), out.size(), field, value);
        out.resize(static_cast<std::size_t>(n));
    } else if (n > 0) {
        out.assign(buffer, static_cast<std::size_t>(n));
    }
    uselocale(previous);
    return out;
}

// One parsed field between the % and its conversion letter. A precision below zero means none was
// given, which differs from 0; a width of zero or less means no padding.
template <class CharT>
struct CSpec
{
    std::string flags;
    int width = -1;
    int precision = -1;
    int bits = 32;
    bool longDouble = false;
    // Length prefix asks for the other character width (%hs, %ls, %S ...).
    int textWidth = 0; // 0 default, 1 narrow, 2 wide
};

// Copies character by character without a code page, which is right for the plain ASCII that
// PrintNumber produces.
template <class CharT>
std::basic_string<CharT> Widen(const std::string& ascii)
{
    return std::basic_string<CharT>(ascii.begin(), ascii.end());
}

// Fills with spaces up to the width, on the right when the flags hold '-'. With width 6, "abc"
// gets three spaces; a longer body is never cut. The 0 flag has no effect here.
template <class CharT>
void Pad(std::basic_string<CharT>& out, const std::basic_string<CharT>& body, const CSpec<CharT>& field)
{
    const bool left = field.flags.find('-') != std::string::npos;
    const std::size_t width = field.width > 0 ? static_cast<std::size_t>(field.width) : 0;
    const std::size_t padding = body.size() < width ? width - body.size() : 0;
    if (!left)
        out.append(padding, CharT(' '));
    out += body;
    if (left)
        out.append(padding, CharT(' '));
}

// Fetches one text argument in the width the field asks for and returns it in the output's
// character type. The returned string is a copy, so the source may reuse its buffer afterwards.
template <class CharT>
std::basic_string<CharT> TextOf(CArgSource& source, bool wantWide)
{
    if constexpr (std::is_same_v<CharT, wchar_t>) {
        if (wantWide) {
            const wchar_t* t = source.WideText();
            return t ? std::wstring(t) : std::wstring(L"(null)");
        }
        const char* t = source.NarrowText();
        return t ? ToWide(t) : std::wstring(L"(null)");
    } else {
        if (!wantWide) {
            const char* t = source.NarrowText();
            return t ? std::string(t) : std::string("(null)");
        }
        const wchar_t* t = source.WideText();
        return t ? ToNarrow(t) : std::string("(null)");
    }
}

// Copies plain characters and expands fields in one pass: flags, width, precision, length
// prefixes, then the conversion letter. A null format gives an empty string.
template <class CharT>
std::basic_string<CharT> FormatWith(const CharT* format, CArgSource& source)
{
    constexpr bool kWide = std::is_same_v<CharT, wchar_t>;
    std::basic_string<CharT> out;
    if (!format)
        return out;
    const CharT* p = format;
    while (*p) {
        if (*p != CharT('%')) {
            out += *p++;
            continue;
        }
        // Remembers the % so that an unknown conversion can be copied out as it was written.
        const CharT* start = p++;
        if (*p == CharT('%')) {
            out += *p++;
            continue;
        }
        CSpec<CharT> field;
        while (*p == CharT('-') || *p == CharT('+') || *p == CharT(' ') || *p == CharT('#') || *p == CharT('0'))
            field.flags += static_cast<char>(*p++);
        // A * takes its number from the arguments, ahead of the value itself. A negative width
        // means left alignment: -8 becomes the flag '-' and width 8.
        if (*p == CharT('*')) {
            field.width = static_cast<int>(source.Signed(32));
            if (field.width < 0) {
                field.flags += '-';
                field.width = -field.width;
            }
            ++p;
        } else {
            // The cap is applied at each digit, so the product stays near 1000009 at most and a
            // long run of digits cannot overflow the int.
            for (field.width = 0; *p >= CharT('0') && *p <= CharT('9'); ++p)
                field.width = std::min(field.width * 10 + static_cast<int>(*p - CharT('0')), 100000);
        }
        if (*p == CharT('.')) {
            ++p;
            // A negative precision from * stays negative and so counts as not given. A dot without
            // digits means precision 0.
            if (*p == CharT('*')) {
                field.precision = static_cast<int>(source.Signed(32));
                ++p;
            } else {
                for (field.precision = 0; *p >= CharT('0') && *p <= CharT('9'); ++p)
                    field.precision = std::min(field.precision * 10 + static_cast<int>(*p - CharT('0')), 100000);
            }
        }
        // Length modifiers, Windows widths: l is 32 bits, ll/I64/I/z/j are 64.
        for (bool more = true; more;) {
            // The conversion letter is not known yet, so h and l set both the integer width and
            // the text width, and the conversion uses the one it needs. With several prefixes, a
            // later one overrides an earlier one.
            switch (*p) {
            case CharT('h'):
                field.bits = (p[1] == CharT('h')) ? 8 : 16;
                field.textWidth = 1;
                p += (p[1] == CharT('h')) ? 2 : 1;
                break;
            case CharT('l'):
                if (p[1] == CharT('l')) {
                    field.bits = 64;
                    p += 2;
                } else {
                    field.bits = 32;
                    field.textWidth = 2;
                    ++p;
                }
                break;
            case CharT('w'):
                field.textWidth = 2;
                ++p;
                break;
            case CharT('L'):
                field.longDouble = true;
                ++p;
                break;
            case CharT('I'):
                // The tests run left to right and stop at the first mismatch, so p[2] is not read
                // when p[1] is the terminator.
                if (p[1] == CharT('6') && p[2] == CharT('4')) {
                    field.bits = 64;
                    p += 3;
                } else if (p[1] == CharT('3') && p[2] == CharT('2')) {
                    field.bits = 32;
                    p += 3;
                } else {
                    field.bits = 64;
                    ++p;
                }
                break;
            case CharT('z'):
            case CharT('j'):
            case CharT('t'):
                field.bits = 64;
                ++p;
                break;
            default:
                more = false;
            }
        }
        const CharT conv = *p;
        // The format ended inside a field, so the unfinished field is left out of the result.
        if (!conv)
            break;
        ++p;
        // Rebuilds the field for snprintf: %08lX gives flags "0" and width 8, and becomes %08llX.
        // Width and flags of numbers are thus handled there and not by Pad.
        std::string numberSpec = "%" + field.flags;
        if (field.width > 0)
            numberSpec += std::to_string(field.width);
        if (field.precision >= 0)
            numberSpec += "." + std::to_string(field.precision);
        switch (conv) {
        case CharT('d'):
        case CharT('i'):
            out += Widen<CharT>(PrintNumber((numberSpec + "lld").c_str(), source.Signed(field.bits)));
            break;
        case CharT('u'):
        case CharT('o'):
        case CharT('x'):
        case CharT('X'):
            out += Widen<CharT>(
                PrintNumber((numberSpec + "ll" + static_cast<char>(conv)).c_str(), source.Unsigned(field.bits)));
            break;
        case CharT('f'):
        case CharT('F'):
        case CharT('e'):
        case CharT('E'):
        case CharT('g'):
        case CharT('G'):
        case CharT('a'):
        case CharT('A'):
            out += Widen<CharT>(
                PrintNumber((numberSpec + static_cast<char>(conv)).c_str(), source.Double(field.longDouble)));
            break;
        case CharT('c'):
        case CharT('C'): {
            // %c is the format's own width, %C the other one; h/l override.
            const bool other = conv == CharT('C');
            // Without a prefix, %c is wide in a wide format and %C narrow; in a narrow format it
            // is the other way round.
            const bool wide = field.textWidth ? field.textWidth == 2 : (kWide != other);
            const unsigned long long code = source.Unsigned(wide ? 32 : 8);
            std::basic_string<CharT> body;
            if constexpr (kWide) {
                body = wide ? std::wstring(1, static_cast<wchar_t>(code))
                            : ToWide(std::string(1, static_cast<char>(code)));
            } else {
                body = wide ? ToNarrow(std::wstring(1, static_cast<wchar_t>(code)))
                            : std::string(1, static_cast<char>(code));
            }
            Pad(out, body, field);
            break;
        }
        case CharT('s'):
        case CharT('S'): {
            const bool other = conv == CharT('S');
            const bool wide = field.textWidth ? field.textWidth == 2 : (kWide != other);
            std::basic_string<CharT> body = TextOf<CharT>(source, wide);
            // The precision counts characters of the output type, after conversion: %.3s turns
            // "abcdef" into "abc". The argument must still be null-terminated, since it is read
            // whole first.
            if (field.precision >= 0 && body.size() > static_cast<std::size_t>(field.precision))
                body.resize(static_cast<std::size_t>(field.precision));
            Pad(out, body, field);
            break;
        }
        case CharT('p'):
            // Sixteen upper-case hex digits without 0x, so 0x1234 prints as 0000000000001234. The
            // field's width still applies through Pad; its precision does not.
            Pad(out,
                Widen<CharT>(PrintNumber("%016llX", static_cast<unsigned long long>(
                                                        reinterpret_cast<std::uintptr_t>(source.Pointer())))),
                field);
            break;
        case CharT('n'):
            // Nothing is stored, but the argument must be consumed so that the following fields
            // stay in step.
            source.Pointer();
            break;
        default:
            // Copies the field from its % through the unknown letter and takes no value argument
            // for it.
            out.append(start, p);
            break;
        }
    }
    return out;
}

} // namespace

std::wstring FormatWide(const wchar_t* format, const CFormatArg* args, std::size_t count)
{
    CListSource source(args, count);
    return FormatWith(format, source);
}

std::string FormatNarrow(const char* format, const CFormatArg* args, std::size_t count)
{
    CListSource source(args, count);
    return FormatWith(format, source);
}

// For callers that are variadic themselves. The caller still has to end its own args.
std::wstring FormatWideV(const wchar_t* format, va_list args)
{
    CVaSource source(args);
    return FormatWith(format, source);
}

std::string FormatNarrowV(const char* format, va_list args)
{
    CVaSource source(args);
    return FormatWith(format, source);
}

} // namespace kavo
