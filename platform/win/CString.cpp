/*
 * Implements a string of wide or narrow characters that copies its text only when it must. The
 * text sits in a buffer, m_data, that several strings may share, and the constructors leave it
 * null for empty text. Edits in place go through Own, which first makes the buffer this string's
 * alone, while Assign and the text form of Replace put finished text in its place. Most edits
 * check beforehand whether there is anything to change, which spares a shared buffer a needless
 * copy. Extracting methods come down to Mid, and trimming to Delete or Truncate.
 */
#include "platform/win/CString.h"

#include "platform/win/CodePage.h"

#include <QChar>

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

// Null counts as text of length 0, so callers need no test of their own.
template <class CharT>
std::size_t Length(const CharT* text)
{
    return text ? std::char_traits<CharT>::length(text) : 0;
}

// ASCII letters are mapped by arithmetic, 'A' (65) to 'a' (97), and only the rest asks Qt's
// tables.
char32_t Lower(char32_t c)
{
    return c < 0x80 ? static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c) : QChar::toLower(c);
}

char32_t Upper(char32_t c)
{
    return c < 0x80 ? static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 32 : c) : QChar::toUpper(c);
}

// Used for comparing, not for display: folding joins forms that lower case keeps apart, such as
// the two small sigmas of Greek.
char32_t Fold(char32_t c)
{
    return c < 0x80 ? Lower(c) : QChar::toCaseFolded(c);
}

// Where char is signed, byte 0xE9 would widen to 0xFFFFFFE9; going through unsigned char keeps it
// 0xE9.
template <class CharT>
char32_t Code(CharT c)
{
    if constexpr (std::is_same_v<CharT, char>)
        return static_cast<unsigned char>(c);
    else
        return static_cast<char32_t>(c);
}

// Narrow strings are case-mapped byte by byte in the ASCII range only: their
// multi-byte characters must not be split or altered.
template <class CharT>
CharT MapCase(CharT c, bool upper)
{
    const char32_t code = Code(c);
    if (std::is_same_v<CharT, char> && code >= 0x80)
        return c;
    return static_cast<CharT>(upper ? Upper(code) : Lower(code));
}

template <class CharT>
bool IsSpace(CharT c)
{
    const char32_t code = Code(c);
    if (code < 0x80)
        return code == ' ' || (code >= '\t' && code <= '\r');
    // A narrow byte from 0x80 up may be part of a multi-byte character, so it never counts as
    // space.
    return std::is_same_v<CharT, wchar_t> && QChar::isSpace(code);
}

template <class CharT>
bool InSet(CharT c, const CharT* set)
{
    // The search covers only the characters before the terminator, so a zero is in no set, and a
    // null set holds nothing.
    return set && std::char_traits<CharT>::find(set, Length(set), c) != nullptr;
}

// The argument has the other character type: char when a wide string is wanted, wchar_t when a
// narrow one is.
template <class CharT>
std::basic_string<CharT> Convert(const std::conditional_t<std::is_same_v<CharT, wchar_t>, char, wchar_t>* text)
{
    if (!text)
        return {};
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return kavo::ToWide(text);
    else
        return kavo::ToNarrow(text);
}

} // namespace

// Takes exactly length characters, zeros included, so text must hold that many. Null text or a
// length of 0 or less gives an empty string.
template <class CharT>
CStringT<CharT>::CStringT(PCXSTR text, int length)
{
    if (text && length > 0)
        m_data = std::make_shared<StringType>(text, static_cast<std::size_t>(length));
}

template <class CharT>
CStringT<CharT>::CStringT(PCYSTR text)
{
    StringType converted = Convert<CharT>(text);
    if (!converted.empty())
        m_data = std::make_shared<StringType>(std::move(converted));
}

template <class CharT>
CStringT<CharT>::CStringT(XCHAR ch, int repeat)
{
    if (repeat > 0)
        m_data = std::make_shared<StringType>(static_cast<std::size_t>(repeat), ch);
}

template <class CharT>
CStringT<CharT>::CStringT(const StringType& text)
{
    if (!text.empty())
        m_data = std::make_shared<StringType>(text);
}

template <class CharT>
CStringT<CharT>::CStringT(StringType&& text)
{
    if (!text.empty())
        m_data = std::make_shared<StringType>(std::move(text));
}

template <class CharT>
CStringT<CharT>::CStringT(std::basic_string_view<XCHAR> text)
{
    if (!text.empty())
        m_data = std::make_shared<StringType>(text);
}

// Hands on a pointer without a length, so text after an embedded zero is not converted.
template <class CharT>
CStringT<CharT>::CStringT(const CStringT<YCHAR>& other) : CStringT(other.GetString())
{
}

template <class CharT>
void CStringT<CharT>::Assign(PCXSTR text)
{
    const std::size_t n = Length(text);
    if (n == 0) {
        m_data.reset();
        return;
    }
    // The text may point into this string's own buffer.
    StringType copy(text, n);
    // A sole owner reuses its string object; a shared one is left as it is for the other holders.
    if (m_data && m_data.use_count() == 1)
        *m_data = std::move(copy);
    else
        m_data = std::make_shared<StringType>(std::move(copy));
}

// Returns a buffer that this string alone holds: a new empty one if there was none, a copy if it
// was shared. The copy moves the text, so pointers into the old buffer must not be used for
// writing afterwards.
template <class CharT>
typename CStringT<CharT>::StringType& CStringT<CharT>::Own()
{
    if (!m_data)
        m_data = std::make_shared<StringType>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<StringType>(*m_data);
    return *m_data;
}

template <class CharT>
CharT CStringT<CharT>::GetAt(int index) const noexcept
{
    // An index outside the text gives 0 instead of failing, and the test keeps a null m_data from
    // being read.
    if (index < 0 || index >= GetLength())
        return 0;
    return (*m_data)[static_cast<std::size_t>(index)];
}

template <class CharT>
void CStringT<CharT>::SetAt(int index, XCHAR ch)
{
    if (index < 0 || index >= GetLength())
        return;
    Own()[static_cast<std::size_t>(index)] = ch;
}

template <class CharT>
CharT* CStringT<CharT>::GetBuffer()
{
    return Own().data();
}

template <class CharT>
CharT* CStringT<CharT>::GetBuffer(int minLength)
{
    StringType& s = Own();
    // The buffer only grows here. For "abc" and a minLength of 10 it becomes 11 characters, padded
    // with zeros that count as text until ReleaseBuffer cuts them off.
    const std::size_t wanted = static_cast<std::size_t>(std::max(minLength, 0)) + 1;
    if (s.size() < wanted)
        s.resize(wanted, CharT(0));
    return s.data();
}

template <class CharT>
CharT* CStringT<CharT>::GetBufferSetLength(int length)
{
    StringType& s = Own();
    // Sets the exact length, cutting longer text and padding shorter text with zeros.
    s.resize(static_cast<std::size_t>(std::max(length, 0)), CharT(0));
    return s.data();
}

// Ends direct writing to the buffer. A negative newLength cuts at the first zero, or keeps
// everything if there is none; otherwise the text is cut to newLength but never lengthened. With
// "abc" in a buffer of 11, the zero is found at 3 and the size becomes 3.
template <class CharT>
void CStringT<CharT>::ReleaseBuffer(int newLength)
{
    if (!m_data)
        return;
    StringType& s = Own();
    std::size_t length = s.size();
    if (newLength < 0) {
        const CharT* zero = std::char_traits<CharT>::find(s.data(), s.size(), CharT(0));
        if (zero)
            length = static_cast<std::size_t>(zero - s.data());
    } else {
        length = std::min(length, static_cast<std::size_t>(newLength));
    }
    s.resize(length);
    if (s.empty())
        m_data.reset();
}

template <class CharT>
void CStringT<CharT>::Truncate(int length)
{
    // Only ever shortens; a length that is negative or not below the present one changes nothing.
    if (length >= 0 && length < GetLength())
        ReleaseBuffer(length);
}

template <class CharT>
void CStringT<CharT>::Preallocate(int length)
{
    // Reserves room without changing the text. On an empty string this leaves a buffer with no
    // text, so m_data being non-null does not prove that there are characters.
    if (length > 0)
        Own().reserve(static_cast<std::size_t>(length));
}

template <class CharT>
int CStringT<CharT>::Compare(PCXSTR other) const
{
    const std::basic_string_view<CharT> a(GetString(), static_cast<std::size_t>(GetLength()));
    // This side ends at its first zero, while the string's own side runs its full length, so
    // characters after an embedded zero make it the greater one.
    const std::basic_string_view<CharT> b(other ? other : Nothing());
    if constexpr (std::is_same_v<CharT, char>) {
        // Byte order, as strcmp.
        const int c = std::string_view(a).compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        // The first differing character decides, by its code; if there is none, the shorter text
        // comes first, so "ab" against "abc" gives -1.
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return Code(a[i]) < Code(b[i]) ? -1 : 1;
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
}

template <class CharT>
int CStringT<CharT>::CompareNoCase(PCXSTR other) const
{
    const CharT* a = GetString();
    const CharT* b = other ? other : Nothing();
    for (;; ++a, ++b) {
        // Narrow bytes from 0x80 up are compared as they are, since folding a lone byte would
        // treat it as a whole character.
        const char32_t ca = std::is_same_v<CharT, char> && Code(*a) >= 0x80 ? Code(*a) : Fold(Code(*a));
        const char32_t cb = std::is_same_v<CharT, char> && Code(*b) >= 0x80 ? Code(*b) : Fold(Code(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both characters are equal at this point, so one zero means both texts have ended. Unlike
        // Compare, this stops at a zero embedded in the string.
        if (!*a)
            return 0;
    }
}

template <class CharT>
CStringT<CharT> CStringT<CharT>::Mid(int first, int count) const
{
    const int length = GetLength();
    // The start is clamped first because the limit for count depends on it. With length 5, Mid(3,
    // 10) takes 2 characters from 3, and Mid(9, 1) becomes start 5 and count 0.
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
    // Returning the string itself spares building a new one from its characters.
    if (first == 0 && count == length)
        return *this;
    return CStringT(GetString() + first, count);
}

template <class CharT>
CStringT<CharT> CStringT<CharT>::Left(int count) const
{
    return Mid(0, count);
}

template <class CharT>
CStringT<CharT> CStringT<CharT>::Right(int count) const
{
    const int length = GetLength();
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
}

template <class CharT>
CStringT<CharT> CStringT<CharT>::SpanIncluding(PCXSTR set) const
{
    int n = 0;
    while (n < GetLength() && InSet(GetAt(n), set))
        ++n;
    return Left(n);
}

template <class CharT>
CStringT<CharT> CStringT<CharT>::SpanExcluding(PCXSTR set) const
{
    int n = 0;
    while (n < GetLength() && !InSet(GetAt(n), set))
        ++n;
    return Left(n);
}

// As MFC: skips leading delimiters, returns the next token and moves start
// past its delimiter; at the end returns empty and sets start to -1. With no
// delimiters the rest is returned once (MFC would return it forever).
template <class CharT>
CStringT<CharT> CStringT<CharT>::Tokenize(PCXSTR tokens, int& start) const
{
    const int length = GetLength();
    if (start < 0 || start >= length) {
        start = -1;
        return CStringT();
    }
    if (!tokens || !*tokens) {
        CStringT rest = Mid(start);
        start = length;
        return rest;
    }
    int from = start;
    while (from < length && InSet(GetAt(from), tokens))
        ++from;
    if (from >= length) {
        start = -1;
        return CStringT();
    }
    int until = from;
    while (until < length && !InSet(GetAt(until), tokens))
        ++until;
    // For "a,b" and a comma, the first call returns "a" and sets start to 2, the second returns
    // "b" and sets it to 4. The third finds 4 past the length of 3, returns empty and sets -1.
    start = until + 1;
    return Mid(from, until - from);
}

template <class CharT>
int CStringT<CharT>::Find(XCHAR ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const std::size_t pos = m_data->find(ch, static_cast<std::size_t>(start));
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class CharT>
int CStringT<CharT>::Find(PCXSTR sub, int start) const
{
    // A start equal to the length is allowed, unlike in the search for one character, so an empty
    // sub is found at the very end.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const std::basic_string_view<CharT> self(GetString(), static_cast<std::size_t>(GetLength()));
    const std::size_t pos = self.find(sub, static_cast<std::size_t>(start));
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class CharT>
int CStringT<CharT>::FindOneOf(PCXSTR set) const
{
    for (int i = 0; i < GetLength(); ++i)
        if (InSet(GetAt(i), set))
            return i;
    return -1;
}

template <class CharT>
int CStringT<CharT>::ReverseFind(XCHAR ch) const
{
    if (!m_data || ch == 0)
        return -1;
    const std::size_t pos = m_data->rfind(ch);
    return pos == StringType::npos ? -1 : static_cast<int>(pos);
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::Append(PCXSTR text)
{
    return Append(text, static_cast<int>(Length(text)));
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::Append(PCXSTR text, int length)
{
    if (!text || length <= 0)
        return *this;
    // The text may be this string's own buffer, which Own() may replace.
    const StringType copy(text, static_cast<std::size_t>(length));
    Own() += copy;
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::AppendChar(XCHAR ch)
{
    Own() += ch;
    return *this;
}

template <class CharT>
int CStringT<CharT>::Replace(XCHAR oldCh, XCHAR newCh)
{
    // Looks before calling Own, so a string without oldCh keeps its shared buffer.
    if (IsEmpty() || oldCh == newCh || Find(oldCh) < 0)
        return 0;
    int count = 0;
    for (CharT& c : Own())
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    return count;
}

template <class CharT>
int CStringT<CharT>::Replace(PCXSTR oldText, PCXSTR newText)
{
    const std::size_t oldLength = Length(oldText);
    if (oldLength == 0 || IsEmpty())
        return 0;
    const StringType from(oldText, oldLength);
    const StringType to(newText ? newText : Nothing());
    const StringType& src = *m_data;
    StringType result;
    int count = 0;
    std::size_t pos = 0;
    // The search goes on in the source, behind the last hit, so inserted text is not searched
    // again. Replacing "aa" by "a" in "aaa" hits at 0, goes on at 2, and gives "aa" with a count
    // of 1.
    for (std::size_t hit; (hit = src.find(from, pos)) != StringType::npos; pos = hit + oldLength) {
        result.append(src, pos, hit - pos);
        result += to;
        ++count;
    }
    if (count == 0)
        return 0;
    // Adds what follows the last hit. src refers to the present buffer, so the string may be
    // replaced only after this.
    result.append(src, pos, StringType::npos);
    *this = CStringT(result);
    return count;
}

template <class CharT>
int CStringT<CharT>::Remove(XCHAR ch)
{
    if (Find(ch) < 0)
        return 0;
    StringType& s = Own();
    const std::size_t before = s.size();
    std::erase(s, ch);
    const int removed = static_cast<int>(before - s.size());
    if (s.empty())
        m_data.reset();
    return removed;
}

template <class CharT>
int CStringT<CharT>::Insert(int index, XCHAR ch)
{
    // A zero ch makes an empty text, so nothing is inserted.
    const XCHAR text[2] = {ch, 0};
    return Insert(index, text);
}

template <class CharT>
int CStringT<CharT>::Insert(int index, PCXSTR text)
{
    const std::size_t n = Length(text);
    if (n > 0) {
        // Copied first because text may point into this string's buffer, which the insertion can
        // move.
        const StringType copy(text, n);
        // A negative index inserts at the front, one past the end appends.
        index = std::clamp(index, 0, GetLength());
        Own().insert(static_cast<std::size_t>(index), copy);
    }
    return GetLength();
}

template <class CharT>
int CStringT<CharT>::Delete(int index, int count)
{
    const int length = GetLength();
    // A negative index becomes 0 without reducing count, so Delete(-2, 3) removes the first three
    // characters.
    index = std::max(index, 0);
    if (count > 0 && index < length) {
        // Limits count to what is left: with length 5, Delete(3, 10) removes 2.
        count = std::min(count, length - index);
        Own().erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
        if (m_data->empty())
            m_data.reset();
    }
    return GetLength();
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::Trim()
{
    // The right end goes first, so less text has to be shifted when the left end is cut.
    return TrimRight().TrimLeft();
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::Trim(XCHAR ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::Trim(PCXSTR set)
{
    return TrimRight(set).TrimLeft(set);
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft()
{
    int n = 0;
    while (n < GetLength() && IsSpace(GetAt(n)))
        ++n;
    // The leading characters are counted first and removed in one step; with n at 0 Delete changes
    // nothing.
    Delete(0, n);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(XCHAR ch)
{
    int n = 0;
    while (n < GetLength() && GetAt(n) == ch)
        ++n;
    Delete(0, n);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(PCXSTR set)
{
    int n = 0;
    while (n < GetLength() && InSet(GetAt(n), set))
        ++n;
    Delete(0, n);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight()
{
    int n = GetLength();
    while (n > 0 && IsSpace(GetAt(n - 1)))
        --n;
    // n is the length to keep, just past the last character that is not a space; 0 empties the
    // string.
    Truncate(n);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(XCHAR ch)
{
    int n = GetLength();
    while (n > 0 && GetAt(n - 1) == ch)
        --n;
    Truncate(n);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(PCXSTR set)
{
    int n = GetLength();
    while (n > 0 && InSet(GetAt(n - 1), set))
        --n;
    Truncate(n);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::MakeLower()
{
    if (!IsEmpty())
        for (CharT& c : Own())
            c = MapCase(c, false);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::MakeUpper()
{
    if (!IsEmpty())
        for (CharT& c : Own())
            c = MapCase(c, true);
    return *this;
}

template <class CharT>
CStringT<CharT>& CStringT<CharT>::MakeReverse()
{
    // The first Own call detaches the buffer and the second finds it unshared, so both iterators
    // belong to the same text.
    if (!IsEmpty())
        std::reverse(Own().begin(), Own().end());
    return *this;
}

// The new text is complete before it is assigned, so format and the arguments may point into this
// string.
template <class CharT>
void CStringT<CharT>::FormatV(PCXSTR format, va_list args)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        *this = CStringT(kavo::FormatWideV(format, args));
    else
        *this = CStringT(kavo::FormatNarrowV(format, args));
}

template <class CharT>
void CStringT<CharT>::AppendFormatV(PCXSTR format, va_list args)
{
    // Formatting into a separate string keeps the present text intact until the append.
    CStringT more;
    more.FormatV(format, args);
    Append(more);
}

// The method bodies are in this source file, so these two lines provide them to the rest of the
// program; another character type would need its own line.
template class CStringT<wchar_t>;
template class CStringT<char>;
