/*
 * Builds typed values: each factory sets the type and only the member that type uses. The other
 * keeps its default, so that equal contents also compare equal.
 */
#include "platform/marlet/MarletArg.h"

#include <utility>

CMarletArg CMarletArg::I2(int16_t value)
{
    CMarletArg arg;
    arg.m_type = EMarletArgType::I2;
    arg.m_int = value;
    return arg;
}

CMarletArg CMarletArg::I4(int32_t value)
{
    CMarletArg arg;
    arg.m_type = EMarletArgType::I4;
    arg.m_int = value;
    return arg;
}

CMarletArg CMarletArg::Bool(bool value)
{
    CMarletArg arg;
    arg.m_type = EMarletArgType::Bool;
    arg.m_int = value ? 1 : 0;
    return arg;
}

CMarletArg CMarletArg::Bstr(std::wstring text)
{
    CMarletArg arg;
    arg.m_type = EMarletArgType::Bstr;
    arg.m_text = std::move(text);
    return arg;
}

// Method shapes accept these three types interchangeably for a number.
bool CMarletArg::IsNumber() const
{
    return m_type == EMarletArgType::I2 || m_type == EMarletArgType::I4 || m_type == EMarletArgType::Bool;
}
