#pragma once

// CString (wide) and CStringA (narrow) with the MFC operations. Copies share
// one buffer until either is changed, so passing strings by value is cheap;
// each object may be used by one thread at a time, copies by any thread.
// Narrow text converts to and from wide through the ANSI code page setting,
// as MFC converts through the system's ANSI code page.

#include "platform/win/Format.h"
#include "platform/win/WinTypes.h"

#include <concepts>
#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

template <class CharT>
class CStringT
{
public:
    using XCHAR = CharT;
    using YCHAR = std::conditional_t<std::is_same_v<CharT, wchar_t>, char, wchar_t>;
    using PCXSTR = const XCHAR*;
    using PXSTR = XCHAR*;
    using PCYSTR = const YCHAR*;
    using StringType = std::basic_string<XCHAR>;

    CStringT() noexcept = default;
    CStringT(PCXSTR text) { Assign(text); }
    CStringT(PCXSTR text, int length);
    CStringT(PCYSTR text);
    CStringT(XCHAR ch, int repeat = 1);
    CStringT(const StringType& text);
    // Takes the text's buffer: a converted name becomes a string without a second copy.
    CStringT(StringType&& text);
    CStringT(std::basic_string_view<XCHAR> text);
    CStringT(const CStringT<YCHAR>& other);

    CStringT& operator=(PCXSTR text) { Assign(text); return *this; }
    CStringT& operator=(PCYSTR text) { return *this = CStringT(text); }
    CStringT& operator=(XCHAR ch) { return *this = CStringT(ch); }
    CStringT& operator=(const StringType& text) { return *this = CStringT(text); }
    CStringT& operator=(const CStringT<YCHAR>& other) { return *this = CStringT(other); }

    // Access.
    int GetLength() const noexcept { return m_data ? static_cast<int>(m_data->size()) : 0; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept { m_data.reset(); }
    PCXSTR GetString() const noexcept { return m_data ? m_data->c_str() : Nothing(); }
    operator PCXSTR() const noexcept { return GetString(); }
    // Index must lie in [0, GetLength()]; outside it gives the terminating zero.
    XCHAR GetAt(int index) const noexcept;
    template <std::integral I>
    XCHAR operator[](I index) const noexcept
    {
        return GetAt(static_cast<int>(index));
    }
    void SetAt(int index, XCHAR ch);
    StringType ToStd() const { return m_data ? *m_data : StringType(); }

    // Buffer access: GetBuffer(n) gives room for n characters and a zero;
    // ReleaseBuffer(-1) takes the length up to the first zero.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Truncate(int length);
    void Preallocate(int length);

    // Comparison: ordinal, and case-blind over Unicode case folding.
    int Compare(PCXSTR other) const;
    int CompareNoCase(PCXSTR other) const;
    int Collate(PCXSTR other) const { return Compare(other); }
    int CollateNoCase(PCXSTR other) const { return CompareNoCase(other); }

    // Extraction, with MFC's clamping of out-of-range arguments.
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const;
    CStringT Left(int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(PCXSTR set) const;
    CStringT SpanExcluding(PCXSTR set) const;
    CStringT Tokenize(PCXSTR tokens, int& start) const;

    // Search: -1 when not found.
    int Find(XCHAR ch, int start = 0) const;
    int Find(PCXSTR sub, int start = 0) const;
    int FindOneOf(PCXSTR set) const;
    int ReverseFind(XCHAR ch) const;

    // Changes.
    CStringT& Append(PCXSTR text);
    CStringT& Append(PCXSTR text, int length);
    CStringT& Append(const CStringT& text) { return Append(text.GetString(), text.GetLength()); }
    CStringT& AppendChar(XCHAR ch);
    int Replace(XCHAR oldCh, XCHAR newCh);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(XCHAR ch);
    int Insert(int index, XCHAR ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);
    CStringT& Trim();
    CStringT& Trim(XCHAR ch);
    CStringT& Trim(PCXSTR set);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR ch);
    CStringT& TrimLeft(PCXSTR set);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR ch);
    CStringT& TrimRight(PCXSTR set);
    CStringT& MakeLower();
    CStringT& MakeUpper();
    CStringT& MakeReverse();
    void SetString(PCXSTR text) { Assign(text); }
    void SetString(PCXSTR text, int length) { *this = CStringT(text, length); }

    template <class... Args>
    void Format(PCXSTR format, const Args&... args)
    {
        *this = CStringT(kavo::Format(format, args...));
    }
    template <class... Args>
    void AppendFormat(PCXSTR format, const Args&... args)
    {
        Append(CStringT(kavo::Format(format, args...)));
    }
    void FormatV(PCXSTR format, va_list args);
    void AppendFormatV(PCXSTR format, va_list args);

    CStringT& operator+=(const CStringT& text) { return Append(text); }
    CStringT& operator+=(PCXSTR text) { return Append(text); }
    CStringT& operator+=(PCYSTR text) { return Append(CStringT(text)); }
    CStringT& operator+=(XCHAR ch) { return AppendChar(ch); }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, XCHAR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(XCHAR a, const CStringT& b) { CStringT r(a); r += b; return r; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.Compare(b.GetString()) == 0; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b)
    {
        return a.Compare(b.GetString()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CStringT& a, PCXSTR b) { return a.Compare(b) <=> 0; }

private:
    static PCXSTR Nothing() noexcept
    {
        static const XCHAR empty = 0;
        return &empty;
    }
    void Assign(PCXSTR text);
    // The buffer, unshared, ready to change.
    StringType& Own();

    std::shared_ptr<StringType> m_data;
};

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

using CString = CStringT<wchar_t>;
using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;

template <class CharT>
struct std::hash<CStringT<CharT>>
{
    std::size_t operator()(const CStringT<CharT>& s) const noexcept
    {
        return std::hash<std::basic_string_view<CharT>>()(std::basic_string_view<CharT>(s.GetString(), s.GetLength()));
    }
};
