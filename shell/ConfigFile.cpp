/*
 * Turns the text values of an INI file into typed settings at start-up and writes the main
 * window's rectangle back. LoadConfigFile drives the reading: it builds the path, then sends keys
 * through small readers that leave their target alone when a value is absent, so a default set
 * beforehand survives. Text with an inner format goes on to the rectangle and colour parsers. The
 * hex pair converts text to and from a digits-only form and, like the other converters, keeps no
 * state.
 */
#include "shell/ConfigFile.h"

#include "shell/UnlockSecret.h"

#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"

#include <cwchar>

namespace {

// A value of 256 characters or more counts as absent, as does an empty one.
constexpr DWORD kReadChars = 1024;
constexpr int kMaxValueChars = 255;

bool ReadValue(const CString& ini, LPCTSTR section, LPCTSTR key, CString& value)
{
    wchar_t buffer[kReadChars] = {};
    const DWORD read = GetPrivateProfileStringW(section, key, L"", buffer, kReadChars, ini);
    // The buffer is far larger than the limit, so an overlong value shows its excess here and is
    // refused instead of being used cut short. value is untouched on failure.
    if (read == 0 || read > static_cast<DWORD>(kMaxValueChars))
        return false;
    value = buffer;
    return true;
}

bool ReadNumber(const CString& ini, LPCTSTR section, LPCTSTR key, int& number)
{
    CString value;
    if (!ReadValue(ini, section, key, value))
        return false;
    // Text that does not start with a number gives 0 and still counts as read, so it replaces the
    // caller's default.
    number = static_cast<int>(std::wcstol(value.GetString(), nullptr, 10));
    return true;
}

template <std::size_t N>
void ReadField(const CString& ini, LPCTSTR section, LPCTSTR key, char (&field)[N])
{
    CString value;
    if (ReadValue(ini, section, key, value))
        kavo::CopyToNarrowField(field, N, value.GetString());
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The value of count hex digits at pos, or -1.
int HexValue(const CString& text, int pos, int count)
{
    // A group cut off by the end of the text is refused whole, which ends the decoding there.
    if (pos + count > text.GetLength())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigit(text[pos + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

CString EncodeHexText(const CString& text)
{
    CString hex;
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto unit = static_cast<unsigned>(text[i]);
        if (unit > 0xFF)
            hex.AppendFormat(L"u%04x", unit & 0xFFFF);
        else
            hex.AppendFormat(L"%02x", unit);
    }
    return hex;
}

CString DecodeHexText(const CString& hex)
{
    CString text;
    int pos = 0;
    while (pos < hex.GetLength()) {
        // "u" is no hex digit, so it cannot be taken for the start of a pair. "41u0416" gives 0x41
        // from the pair at 0, then 0x0416 from the four digits after the "u" at 2.
        const bool wide = hex[pos] == L'u';
        const int value = wide ? HexValue(hex, pos + 1, 4) : HexValue(hex, pos, 2);
        if (value < 0)
            break;
        text += static_cast<wchar_t>(value);
        pos += wide ? 5 : 2;
    }
    return text;
}

CString FormatMainWndRect(const RECT& rect)
{
    // Negative coordinates are written as their unsigned bit pattern: -8 becomes "fffffff8", which
    // ParseMainWndRect narrows back to -8.
    CString text;
    text.Format(L"%x&%x&%x&%x", static_cast<unsigned>(rect.left), static_cast<unsigned>(rect.right),
                static_cast<unsigned>(rect.top), static_cast<unsigned>(rect.bottom));
    return text;
}

void ParseMainWndRect(const CString& text, RECT& rect)
{
    LONG* fields[] = {&rect.left, &rect.right, &rect.top, &rect.bottom};
    const wchar_t* p = text.GetString();
    for (LONG* field : fields) {
        wchar_t* end = nullptr;
        const unsigned long value = std::wcstoul(p, &end, 16);
        // No digits here: this field and those after it keep the caller's values.
        if (end == p)
            return;
        *field = static_cast<LONG>(static_cast<std::uint32_t>(value));
        if (*end != L'&')
            return;
        p = end + 1;
    }
}

bool ParseIniColour(const CString& text, COLORREF& colour)
{
    int parts[3] = {};
    const wchar_t* p = text.GetString();
    for (int i = 0; i < 3; ++i) {
        wchar_t* end = nullptr;
        parts[i] = static_cast<int>(std::wcstol(p, &end, 10));
        if (end == p || (i < 2 && *end != L'&'))
            return false;
        p = end + 1;
    }
    // Red sits in the low byte: "64&128&255" gives 0xFF8040. Each part is cut to its low 8 bits,
    // so 256 counts as 0.
    colour = static_cast<COLORREF>((parts[0] & 0xFF) | ((parts[1] & 0xFF) << 8) | ((parts[2] & 0xFF) << 16));
    return true;
}

int LargestSplitWithin(int limit)
{
    int best = 1;
    // Relies on the ascending order of kSplitCounts, as the last match wins: a limit of 30 gives
    // 25.
    for (int count : kSplitCounts)
        if (count <= limit)
            best = count;
    return best;
}

void LoadConfigFile(CConfigSettings& c, CLocalSettings& local, const CString& programFolder)
{
    c.m_strConfigIni = programFolder + kConfigIniName;
    const CString& ini = c.m_strConfigIni;
    CString value;

    // A partial rectangle overwrites just its leading fields in m_rcMainWnd.
    if (ReadValue(ini, L"Ex", L"Rect", value))
        ParseMainWndRect(value, c.m_rcMainWnd);
    ReadNumber(ini, L"Ex", L"Defend", c.m_nDefend);
    ReadNumber(ini, L"Ex", L"Alarm", c.m_nAlarm);
    c.m_strUnlockPassword = LoadUnlockPassword(kavo::CSecretStore::Current(), ini);

    // An absent value or "0" means 100.
    c.m_nMaxScreen = L"100";
    if (ReadValue(ini, L"Hide", L"MaxScreen", value) && value != L"0")
        c.m_nMaxScreen = value;
    const int maxScreen = static_cast<int>(std::wcstol(c.m_nMaxScreen.GetString(), nullptr, 10));
    // local must already hold its start count. With a maximum of 30, a start count of 36 drops to
    // 25; one within the maximum stays as it is.
    if (maxScreen < static_cast<int>(std::wcstol(local.m_strStartScreenCount.GetString(), nullptr, 10)))
        local.m_strStartScreenCount.Format(L"%d", LargestSplitWithin(maxScreen));

    c.m_strRemote = ReadValue(ini, L"Hide", L"Remote", value) ? value : CString(L"0");
    c.m_nBoard = 0;
    ReadNumber(ini, L"Hide", L"Board", c.m_nBoard);
    ReadNumber(ini, L"Hide", L"Assist1", c.m_nAssist1);
    ReadNumber(ini, L"Hide", L"Assist2", c.m_nAssist2);

    // The value read holds for this run, while the file is set to "1" for the next.
    if (ReadNumber(ini, L"Login_Info", L"AutoLogin", c.m_nAutoLogin))
        WritePrivateProfileStringW(L"Login_Info", L"AutoLogin", L"1", ini);

    // Stays in force when the colour is absent or malformed.
    c.m_clrLogin = 0x404040;
    if (ReadValue(ini, L"Ex", L"LoginColor", value))
        ParseIniColour(value, c.m_clrLogin);

    tagFaceConfig& face = c.m_FaceConfig;
    // Cleared first, since absent keys leave their fields alone; faceConfidence therefore falls
    // back to 0.
    face = tagFaceConfig{};
    ReadField(ini, L"Face_DB", L"ipaddr", face.ipaddr);
    ReadNumber(ini, L"Face_DB", L"port", face.port);
    ReadField(ini, L"Face_DB", L"name", face.name);
    ReadField(ini, L"Face_DB", L"user", face.user);
    ReadField(ini, L"Face_DB", L"pass", face.pass);
    ReadField(ini, L"Face_DB", L"path", face.path);
    face.maxFaceSize = 300;
    face.minFaceSize = 40;
    face.eyeConfidence = 51;
    ReadNumber(ini, L"Face_Config", L"MaxFaceSize", face.maxFaceSize);
    ReadNumber(ini, L"Face_Config", L"MinFaceSize", face.minFaceSize);
    ReadNumber(ini, L"Face_Config", L"FaceConfidence", face.faceConfidence);
    ReadNumber(ini, L"Face_Config", L"EyeConfidence", face.eyeConfidence);
}

void WriteMainWndRect(const CString& iniPath, const RECT& rect)
{
    WritePrivateProfileStringW(L"Ex", L"Rect", FormatMainWndRect(rect), iniPath);
}
