/*
 * Pins down how the string class formats, searches, splits, edits and converts text, and how the
 * bounded C runtime calls cut or refuse text that does not fit. The format cases go through two
 * small helpers, one for typed arguments and one for a C argument list, so both entry points are
 * held to the same printf rules. Most tests build their own strings and share nothing. The
 * exception is the ANSI code page, which lives outside the strings: the test that changes it sets
 * UTF-8 again before it ends.
 */
#include "platform/win/CString.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinCrt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>

namespace {

struct FormatCase
{
    const wchar_t* expected;
    CString actual;
};

// Takes the arguments with their types, so a CString can be passed straight to %s, as the first
// case does.
CString Fmt(const wchar_t* format, const auto&... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}

// Goes through a real C argument list, where the formatter sees no types and must read each
// argument by its format letter alone.
CString FmtV(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

} // namespace

TEST(CStringFormat, FollowsWindowsPrintf)
{
    const CString name(L"cam");
    const DWORD allOnes = 0xFFFFFFFF;
    // Integers are cut to the 32 bits that int and long have on Windows, then read by the format
    // letter. So 0xFFFFFFFF prints as -1 with %d or %ld, and -5L prints with %lu as 4294967296 - 5
    // = 4294967291, even where long is wider. A null string prints as (null), and arguments that
    // were not passed print as (null) and 0.
    const FormatCase cases[] = {
        {L"cam-07", Fmt(L"%s-%02d", name, 7)},
        {L"[  abc][abc  ][ab]", Fmt(L"[%5s][%-5s][%.2s]", L"abc", L"abc", L"abc")},
        {L"narrow", Fmt(L"%S", "narrow")},
        {L"narrow too", Fmt(L"%hs", "narrow too")},
        {L"-1 4294967295 ffffffff", Fmt(L"%d %u %x", allOnes, allOnes, -1)},
        {L"-1", Fmt(L"%ld", allOnes)},
        {L"12345678901 12345678901", Fmt(L"%I64d %lld", 12345678901LL, 12345678901LL)},
        {L"3.14 2.50", Fmt(L"%.2f %.2f", 3.14159, 2.5f)},
        {L"  42|42   |0042", Fmt(L"%4d|%-5d|%04d", 42, 42, 42)},
        {L"100%", Fmt(L"%d%%", 100)},
        {L"x", Fmt(L"%c", L'x')},
        {L"(null)", Fmt(L"%s", static_cast<const wchar_t*>(nullptr))},
        {L"missing: (null) 0", Fmt(L"missing: %s %d")},
        {L"cam 7 ABC", FmtV(L"%s %d %S", L"cam", 7, "ABC")},
        {L"-5 4294967291", FmtV(L"%ld %lu", -5L, -5L)},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.expected, c.actual.GetString());

    CString appended(L"a");
    appended.AppendFormat(L"%d", 1);
    EXPECT_STREQ(L"a1", appended.GetString());
    // In a narrow format %s means narrow text and %S wide text, the reverse of the wide formats
    // above.
    CStringA narrow;
    narrow.Format("%s|%S|%d", "n", L"w", 3);
    EXPECT_STREQ("n|w|3", narrow.GetString());
}

TEST(CStringFind, ClampsAndSearches)
{
    // The characters sit at 0 to 4. A search start of 5 or of -1 finds nothing, whereas Mid, Left
    // and Right clamp: Mid(-3, 2) starts at 0 and still takes two characters, giving "a.".
    const CString s(L"a.b.c");
    EXPECT_EQ(1, s.Find(L'.'));
    EXPECT_EQ(3, s.Find(L'.', 2));
    EXPECT_EQ(-1, s.Find(L'.', 5));
    EXPECT_EQ(-1, s.Find(L'.', -1));
    EXPECT_EQ(2, s.Find(L"b.c"));
    EXPECT_EQ(-1, s.Find(L"b.c", 3));
    EXPECT_EQ(3, s.ReverseFind(L'.'));
    EXPECT_EQ(-1, s.ReverseFind(L'x'));
    EXPECT_EQ(1, s.FindOneOf(L"x."));
    EXPECT_STREQ(L"b.c", s.Mid(2).GetString());
    EXPECT_STREQ(L"", s.Mid(9).GetString());
    EXPECT_STREQ(L"a.", s.Mid(-3, 2).GetString());
    EXPECT_STREQ(L"a.b.c", s.Left(99).GetString());
    EXPECT_STREQ(L"", s.Left(-1).GetString());
    EXPECT_STREQ(L"c", s.Right(1).GetString());
}

TEST(CStringTokenize, BehavesAsMfc)
{
    const CString s(L",,a,b;;c,");
    int pos = 0;
    std::vector<CString> tokens;
    // The loop tests pos and not the token, because pos turning -1 is what marks the end. Runs of
    // delimiters count as one, and the trailing comma yields no empty fourth token.
    for (CString t = s.Tokenize(L",;", pos); pos != -1; t = s.Tokenize(L",;", pos))
        tokens.push_back(t);
    ASSERT_EQ(3u, tokens.size());
    EXPECT_STREQ(L"a", tokens[0].GetString());
    EXPECT_STREQ(L"b", tokens[1].GetString());
    EXPECT_STREQ(L"c", tokens[2].GetString());

    int start = 0;
    EXPECT_TRUE(CString(L",,,").Tokenize(L",", start).IsEmpty());
    EXPECT_EQ(-1, start);
    start = 0;
    EXPECT_TRUE(CString().Tokenize(L",", start).IsEmpty());
    EXPECT_EQ(-1, start);
    // No delimiters: the rest once, then the end (no endless loop).
    start = 1;
    EXPECT_STREQ(L"bc", CString(L"abc").Tokenize(L"", start).GetString());
    // The first call left start at the end of the text, so this one finds nothing and sets it to
    // -1.
    EXPECT_TRUE(CString(L"abc").Tokenize(L"", start).IsEmpty());
    EXPECT_EQ(-1, start);
}

TEST(CStringEdit, ChangesOnlyItsOwnCopy)
{
    CString a(L"Hello World");
    CString b = a;
    // Equal pointers show that a copy shares its buffer until one side is written to. The Replace
    // below must therefore detach b first, or a would change too.
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(2, b.Replace(L"o", L"0"));
    EXPECT_STREQ(L"Hello World", a.GetString());
    EXPECT_STREQ(L"Hell0 W0rld", b.GetString());
    // An empty search text matches nothing; it must not match at each position.
    EXPECT_EQ(0, b.Replace(L"", L"x"));
    EXPECT_EQ(3, b.Remove(L'l'));
    EXPECT_STREQ(L"He0 W0rd", b.GetString());
    // The text is now "He0 W0rd", 8 characters. An index past the end inserts at the end and gives
    // length 9, a negative index deletes from the start and gives 8, and a count that is too large
    // empties the string.
    EXPECT_EQ(9, b.Insert(100, L'!'));
    EXPECT_EQ(8, b.Delete(-1));
    EXPECT_EQ(0, b.Delete(0, 100));

    CString t(L" \t x y \r\n");
    EXPECT_STREQ(L"x y", t.Trim().GetString());
    EXPECT_STREQ(L"y", CString(L"xxyxx").Trim(L'x').GetString());
    EXPECT_STREQ(L"ÄBC", CString(L"äbc").MakeUpper().GetString());
    EXPECT_EQ(0, CString(L"ÄbC").CompareNoCase(L"äBc"));
    EXPECT_LT(CString(L"a").Compare(L"b"), 0);
    EXPECT_TRUE(CString(L"x") == L"x");
    EXPECT_TRUE(L"x" != CString(L"y"));
    EXPECT_TRUE(CString(L"a") < CString(L"b"));

    CString self(L"ab");
    self += self;
    // The source lies inside the string's own buffer: "abab" gains its own tail "bab". Append must
    // still read the old characters if growing moves the buffer.
    self.Append(self.GetString() + 1);
    EXPECT_STREQ(L"ababbab", self.GetString());
}

TEST(CStringBuffer, GetAndReleaseBuffer)
{
    CString s(L"abc");
    CString shared = s;
    wchar_t* p = s.GetBuffer(10);
    // GetBuffer(10) gives room for ten characters and the terminator, hence the size 11.
    wcscpy_s(p, 11, L"0123456789");
    s.ReleaseBuffer();
    EXPECT_STREQ(L"0123456789", s.GetString());
    EXPECT_STREQ(L"abc", shared.GetString());
    // ReleaseBuffer without an argument takes the length from the first terminator, here at index
    // 3.
    s.GetBuffer(20)[3] = 0;
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    s.GetBufferSetLength(5);
    // An explicit length overrides the search for a terminator: two of the five characters are
    // kept.
    s.ReleaseBuffer(2);
    EXPECT_STREQ(L"01", s.GetString());
}

TEST(CStringNarrow, ConvertsThroughTheAnsiCodePage)
{
    const CString wide("caf\xC3\xA9");
    EXPECT_STREQ(L"café", wide.GetString());
    const CStringA back(wide);
    EXPECT_STREQ("caf\xC3\xA9", back.GetString());
    // The same two bytes mean something else under another code page, so conversions must follow
    // the current setting and not one read earlier.
    ASSERT_TRUE(SetAnsiCodePage("GBK"));
    EXPECT_STREQ(L"中", CString("\xD6\xD0").GetString());
    EXPECT_STREQ("\xD6\xD0", CStringA(L"中").GetString());
    ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
    // An unknown name is refused and leaves the page set before in force.
    EXPECT_FALSE(SetAnsiCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ("UTF-8", GetAnsiCodePageName());
}

TEST(WinCrt, BoundedCopiesAlwaysTerminate)
{
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    // The array size is deduced as 4. A plain copy that does not fit fails and empties the target,
    // while _TRUNCATE below keeps the three characters that fit and reports the cut.
    EXPECT_EQ(ERANGE, wcscpy_s(small, L"toolong"));
    EXPECT_EQ(L'\0', small[0]);
    EXPECT_EQ(STRUNCATE, wcsncpy_s(small, L"toolong", _TRUNCATE));
    EXPECT_STREQ(L"too", small);
    EXPECT_EQ(0, wcscpy_s(small, L"abc"));
    EXPECT_EQ(ERANGE, wcscat_s(small, L"d"));
    // Here the result is -1, yet the digits that fit stay in the buffer.
    EXPECT_EQ(-1, swprintf_s(small, L"%d", 12345));
    EXPECT_STREQ(L"123", small);

    // The count 3 includes the terminator, so two characters are copied.
    EXPECT_STREQ(L"to", lstrcpyn(small, L"toolong", 3));
    EXPECT_EQ(0, lstrcmpi(L"Kavo", L"kAVO"));

    EXPECT_EQ(42, _wtoi(L"  42abc"));
    EXPECT_EQ(-7, _ttoi(_T("-7")));
    EXPECT_EQ(0, _wtoi(L"x1"));
    EXPECT_EQ(INT_MAX, _wtoi(L"99999999999"));
    EXPECT_EQ(0, _wtoi(nullptr));
    EXPECT_EQ(0, _wcsicmp(L"ABC", L"abc"));

    wchar_t dir[32], name[16], ext[8];
    // Both kinds of slash separate folders, and the directory part keeps its last separator.
    ASSERT_EQ(0, _wsplitpath_s(L"/opt/kavo/bin\\prog.exe", nullptr, 0, dir, 32, name, 16, ext, 8));
    EXPECT_STREQ(L"/opt/kavo/bin\\", dir);
    EXPECT_STREQ(L"prog", name);
    EXPECT_STREQ(L".exe", ext);
}
