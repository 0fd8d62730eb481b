/*
 * Checks conversion between wide text and bytes in several code pages, and the writing of text
 * into fixed-size fields. The common rule is that a character is kept whole or dropped: cuts move
 * back to the last boundary that fits, and fields keep room for a terminator. The Windows-style
 * calls are also held to their return values and last-error codes. The tests pass the code page
 * explicitly, so they do not depend on the ANSI setting.
 */
#include "platform/win/CodePage.h"
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CodePage, CutsOnlyAtCharacterBoundaries)
{
    struct Case
    {
        UINT codePage;
        std::string text;
        std::size_t maxBytes;
        std::size_t expected;
    };
    // "中文" is E4 B8 AD E6 96 87 in UTF-8 and D6 D0 CE C4 in GBK.
    const Case cases[] = {
        {CP_UTF8, "a\xE4\xB8\xAD\xE6\x96\x87", 7, 7},
        {CP_UTF8, "a\xE4\xB8\xAD\xE6\x96\x87", 6, 4},
        {CP_UTF8, "a\xE4\xB8\xAD\xE6\x96\x87", 3, 1},
        {CP_UTF8, "a\xE4\xB8\xAD", 0, 0},
        {936, "a\xD6\xD0\xCE\xC4", 4, 3},
        {936, "a\xD6\xD0\xCE\xC4", 2, 1},
        {936, "ab\xD6\xD0", 3, 2},
        {936, "\xD6\xD0\xCE\xC4", 4, 4},
        {1252, "caf\xE9", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, kavo::CutLength(c.text, c.maxBytes, c.codePage)) << c.codePage << " " << c.maxBytes;

    char field[6];
    std::memset(field, 'x', sizeof field);
    // Six bytes leave five for text: 1 + 3 fit, the next character needs three more. The 'x'
    // filling shows that the unused tail is zeroed.
    EXPECT_EQ(4u, kavo::CopyToNarrowField(field, sizeof field, L"a中文", CP_UTF8));
    EXPECT_EQ(std::string("a\xE4\xB8\xAD\0\0", 6), std::string(field, 6));
    EXPECT_EQ(3u, kavo::CopyToNarrowField(field, 4, L"a中文", 936));
    EXPECT_STREQ("a\xD6\xD0", field);
}

TEST(CodePage, ConvertsWithWindowsConventions)
{
    wchar_t wide[8];
    // A length of -1 includes the terminator in the count, hence 3 for two letters.
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 8));
    EXPECT_STREQ(L"ab", wide);
    // With no output buffer the call just returns the number of wide characters needed.
    EXPECT_EQ(2, MultiByteToWideChar(CP_UTF8, 0, "\xE4\xB8\xAD" "b", 4, nullptr, 0));
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, "abcdef", 6, wide, 3));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, wide, 8));
    EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, GetLastError());
    // Without MB_ERR_INVALID_CHARS a bad byte becomes U+FFFD and the call succeeds.
    EXPECT_EQ(1, MultiByteToWideChar(CP_UTF8, 0, "\xFF", 1, wide, 8));
    EXPECT_EQ(0xFFFD, wide[0]);
    EXPECT_EQ(2, MultiByteToWideChar(936, 0, "\xD6\xD0\xCE\xC4", 4, wide, 8));
    EXPECT_EQ(L'中', wide[0]);

    char narrow[8];
    BOOL usedDefault = FALSE;
    // One byte per character: the second has no place in this code page and becomes '?', which
    // usedDefault reports.
    EXPECT_EQ(2, WideCharToMultiByte(1252, 0, L"é中", 2, narrow, 8, nullptr, &usedDefault));
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(std::string("\xE9?"), std::string(narrow, 2));
}

TEST(CodePage, Utf8RunsOfAsciiAndOtherCharactersWidenInOrder)
{
    struct Case
    {
        std::string text;
        std::wstring expected;
    };
    // The cases change between ASCII and longer sequences at the start, middle and end. A sequence
    // cut off after two bytes gives a single U+FFFD, and an embedded zero does not end the text.
    const Case cases[] = {
        {"", L""},
        {"Camera 16", L"Camera 16"},
        {"Cam\xE4\xB8\xAD" "1", L"Cam中1"},
        {"\xE4\xB8\xAD\xE6\x96\x87", L"中文"},
        {"a\xF0\x9F\x98\x80z", L"a\U0001F600z"},
        {"a\xFF" "b", L"a\xFFFD" L"b"},
        {"ab\xE4\xB8", L"ab\xFFFD"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, kavo::ToWide(c.text, CP_UTF8)) << c.text;
}

TEST(CodePage, Utf16FieldsKeepPairsWholeAndTerminate)
{
    BYTE field[8];
    std::memset(field, 0xAA, sizeof field);
    kavo::WriteUtf16Field(field, 4, L"ab\U0001F600");
    // Three units fit before the terminator, but the pair needs two: cut before it.
    EXPECT_EQ(0, std::memcmp(field, "a\0b\0\0\0\0\0", 8));
    EXPECT_EQ(L"ab", kavo::ReadUtf16Field(field, 4));
    // Alone, the pair takes two units and the terminator a third, so it fits in four.
    kavo::WriteUtf16Field(field, 4, L"\U0001F600");
    EXPECT_EQ(L"\U0001F600", kavo::ReadUtf16Field(field, 4));
    // Without a terminator, reading stops at the field's capacity.
    const BYTE unterminated[4] = {'x', 0, 'y', 0};
    EXPECT_EQ(L"xy", kavo::ReadUtf16Field(unterminated, 2));
    // The bytes 00 D8 form the unit D800, half of a pair, which becomes U+FFFD.
    EXPECT_EQ(std::wstring(1, L'\xFFFD'), kavo::Utf16LeToWide(std::string("\x00\xD8", 2)));
}
