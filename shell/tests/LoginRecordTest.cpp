/*
 * Pins down the byte layouts of the saved login record and of the login request message. Both are
 * built from wide text and then read back mostly at literal offsets, so a field that moves fails
 * here even when packing and unpacking still agree with each other. Overlong texts check that an
 * area is cut short enough to keep its terminating zero. A separate test covers the mapping of
 * login check results.
 */
#include "shell/ConfigFile.h"
#include "shell/LoginIni.h"
#include "shell/LoginRecord.h"
#include "shell/LoginRequest.h"

#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string TextAt(const LoginRecordBytes& bytes, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

std::string TextAt(const tagLogicMsg& msg, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(&msg) + offset);
}

} // namespace

TEST(LoginRecord, FieldsLieAtTheirOffsets)
{
    static_assert(kLoginRecordBytes == 328);
    const LoginRecordBytes bytes = PackLoginRecord(MakeLoginRecord(1, 1, L"operator", L"6f70"));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(TextAt(bytes, 8), "operator");
    EXPECT_EQ(TextAt(bytes, 72), "6f70");

    const tagLoginRecord back = UnpackLoginRecord(bytes);
    EXPECT_EQ(back.savePassword, 1);
    EXPECT_EQ(back.autoLogin, 1);
    EXPECT_STREQ(back.userName, "operator");
    EXPECT_STREQ(back.password, "6f70");
}

TEST(LoginRecord, UnsavedPasswordLeavesItsFieldZeroAndLongNamesAreCut)
{
    const CString longName(std::wstring(100, L'u').c_str());
    const LoginRecordBytes bytes = PackLoginRecord(MakeLoginRecord(0, 0, longName, L"61646d696e"));
    // Flag 0 must drop the password even though one was passed in.
    for (std::size_t i = LoginRecordOffset::kPassword; i < kLoginRecordBytes; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // The name field spans bytes 8 to 71, so 100 characters become 63 and a zero.
    EXPECT_EQ(TextAt(bytes, 8), std::string(63, 'u'));

    LoginRecordBytes damaged{};
    // No text has a terminator now, so unpacking must end them itself, at 63 and 255 characters.
    std::memset(damaged.data() + 8, 'x', kLoginRecordBytes - 8);
    const tagLoginRecord read = UnpackLoginRecord(damaged);
    EXPECT_EQ(std::strlen(read.userName), 63u);
    EXPECT_EQ(std::strlen(read.password), 255u);
}

TEST(LoginRequest, CheckResultsAsThePlatformKnowsThem)
{
    // Of these, -10 to -7 are translated, with -8 and -7 giving 426 and 425 out of sequence; 0, -1
    // and -5 pass through unchanged.
    const int cases[][2] = {{0, 0}, {-10, 423}, {-9, 424}, {-8, 426}, {-7, 425}, {-1, -1}, {-5, -5}};
    for (const auto& c : cases)
        EXPECT_EQ(LoginCheckCode(c[0]), c[1]) << c[0];
}

TEST(LoginRequest, ByteForByte)
{
    const tagLogicMsg request = BuildLoginRequest(9000, 424, L"10.0.0.5", L"operator", L"secret");
    EXPECT_EQ(request.code, DORVAN_LOGIN);
    EXPECT_EQ(request.GetInt(4), 0);
    EXPECT_EQ(request.GetInt(8), 9000);
    EXPECT_EQ(request.GetInt(12), 424);
    EXPECT_EQ(request.GetInt(32), 1);
    EXPECT_EQ(request.GetInt(36), 0);
    EXPECT_EQ(TextAt(request, 48), "10.0.0.5");
    EXPECT_EQ(TextAt(request, 304), "operator");
    // The password follows the user name's terminator directly: 304 + 8 characters + 1 = 313.
    EXPECT_EQ(TextAt(request, 304 + 9), "secret");
    // Nothing else is written.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&request);
    for (std::size_t i = 304 + 9 + 7; i < tagLogicMsg::kSize; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(LoginRequest, LongTextsStayInsideTheirAreas)
{
    const CString server(std::wstring(400, L's').c_str());
    const CString user(std::wstring(500, L'u').c_str());
    const CString password(std::wstring(500, L'p').c_str());
    const tagLogicMsg request = BuildLoginRequest(1, 0, server, user, password);
    EXPECT_EQ(TextAt(request, 48).size(), 255u);
    EXPECT_EQ(TextAt(request, 304), std::string(500, 'u'));
    // The user name fills 304 to 803 and its zero is at 804, so the password starts at 805. Byte
    // 1071 must hold the terminator, which leaves room for 266 of the 500 characters.
    EXPECT_EQ(TextAt(request, 805), std::string(1071 - 805, 'p'));
    EXPECT_EQ(reinterpret_cast<const char*>(&request)[1071], '\0');
    EXPECT_EQ(request.GetLongText(), "") << "the long-text field after the area stays empty";
}
