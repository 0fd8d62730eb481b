/*
 * Builds the typed values that calls and events of the map control carry. Each factory sets the
 * type and only the fields it uses, leaving the rest at their defaults, so equal values compare
 * equal.
 */
#include "platform/quindo/QuindoArg.h"

#include <utility>

CQuindoArg CQuindoArg::I2(int16_t value)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::I2;
    a.m_int = value;
    return a;
}

CQuindoArg CQuindoArg::I4(int32_t value)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::I4;
    a.m_int = value;
    return a;
}

CQuindoArg CQuindoArg::Bool(bool value)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::Bool;
    a.m_int = value ? 1 : 0;
    return a;
}

CQuindoArg CQuindoArg::Bstr(std::wstring text)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::Bstr;
    a.m_text = std::move(text);
    return a;
}

CQuindoArg CQuindoArg::Str(std::string text)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::Str;
    a.m_narrow = std::move(text);
    return a;
}

CQuindoArg CQuindoArg::OutI2(int16_t* target)
{
    // Only the pointer is kept, so the target must outlive the argument and its copies.
    CQuindoArg a;
    a.m_type = EQuindoArgType::OutI2;
    a.m_ptr = target;
    return a;
}

CQuindoArg CQuindoArg::OutI4(int32_t* target)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::OutI4;
    a.m_ptr = target;
    return a;
}

CQuindoArg CQuindoArg::Buffer(char* buffer, int32_t size)
{
    CQuindoArg a;
    a.m_type = EQuindoArgType::Buffer;
    a.m_ptr = buffer;
    // A null buffer or a size below 1 counts as size 0, which leaves a writer no room.
    a.m_int = buffer && size > 0 ? size : 0;
    return a;
}

bool CQuindoArg::IsNumber() const
{
    // A Buffer also uses m_int, for its size, but does not count as a number.
    return m_type == EQuindoArgType::I2 || m_type == EQuindoArgType::I4 || m_type == EQuindoArgType::Bool;
}
