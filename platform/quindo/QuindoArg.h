#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One argument or result of a call into the map control or of one of its
// events, typed as the control passes it: I2, I4, BOOL, BSTR (wide text),
// a narrow text, a 16- or 32-bit number the receiver fills, or a text buffer
// with its size (the tip query writes into it).
enum class EQuindoArgType { Empty, I2, I4, Bool, Bstr, Str, OutI2, OutI4, Buffer };

class CQuindoArg
{
public:
    CQuindoArg() = default;

    static CQuindoArg I2(int16_t value);
    static CQuindoArg I4(int32_t value);
    static CQuindoArg Bool(bool value);
    static CQuindoArg Bstr(std::wstring text);
    static CQuindoArg Str(std::string text);
    static CQuindoArg OutI2(int16_t* target);
    static CQuindoArg OutI4(int32_t* target);
    // A buffer of size bytes; a writer keeps its text and terminating zero inside it.
    static CQuindoArg Buffer(char* buffer, int32_t size);

    EQuindoArgType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == EQuindoArgType::Empty; }
    // I2, I4 and BOOL read as a number.
    bool IsNumber() const;
    int32_t Int() const { return m_int; }
    const std::wstring& Text() const { return m_text; }
    const std::string& Narrow() const { return m_narrow; }
    int16_t* OutShort() const { return m_type == EQuindoArgType::OutI2 ? static_cast<int16_t*>(m_ptr) : nullptr; }
    int32_t* OutInt() const { return m_type == EQuindoArgType::OutI4 ? static_cast<int32_t*>(m_ptr) : nullptr; }
    char* BufferData() const { return m_type == EQuindoArgType::Buffer ? static_cast<char*>(m_ptr) : nullptr; }
    // The buffer's size in bytes (0 for other kinds).
    int32_t BufferSize() const { return m_type == EQuindoArgType::Buffer ? m_int : 0; }

    bool operator==(const CQuindoArg& other) const = default;

private:
    EQuindoArgType m_type = EQuindoArgType::Empty;
    int32_t m_int = 0;
    std::wstring m_text;
    std::string m_narrow;
    void* m_ptr = nullptr;
};

using CQuindoArgs = std::vector<CQuindoArg>;
