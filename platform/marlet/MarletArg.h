#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One argument or result of a call into the video-window control, typed as the
// hosts pass it: I2 (16-bit), I4 (32-bit), BOOL, BSTR (wide text), or nothing.
enum class EMarletArgType { Empty, I2, I4, Bool, Bstr };

class CMarletArg
{
public:
    CMarletArg() = default;

    static CMarletArg I2(int16_t value);
    static CMarletArg I4(int32_t value);
    static CMarletArg Bool(bool value);
    static CMarletArg Bstr(std::wstring text);

    EMarletArgType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == EMarletArgType::Empty; }
    // I2, I4 and BOOL read as a number (a BOOL as 0 or 1); text and nothing read 0.
    bool IsNumber() const;
    int32_t Int() const { return m_int; }
    const std::wstring& Text() const { return m_text; }

    bool operator==(const CMarletArg& other) const = default;

private:
    EMarletArgType m_type = EMarletArgType::Empty;
    int32_t m_int = 0;
    std::wstring m_text;
};

using CMarletArgs = std::vector<CMarletArg>;
