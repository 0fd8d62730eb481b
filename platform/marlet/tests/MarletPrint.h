/*
 * Lets GoogleTest print arguments by type and value instead of raw bytes. It finds the function
 * through the argument's namespace, so both must stay in the same one, and tests must include this
 * header.
 */
#pragma once

#include <ostream>
#include <string>

#include "platform/marlet/MarletArg.h"

// Readable arguments in failure messages.
inline void PrintTo(const CMarletArg& arg, std::ostream* os)
{
    switch (arg.Type())
    {
    case EMarletArgType::Empty:
        *os << "(empty)";
        break;
    case EMarletArgType::I2:
        *os << "I2 " << arg.Int();
        break;
    case EMarletArgType::I4:
        *os << "I4 " << arg.Int();
        break;
    case EMarletArgType::Bool:
        *os << "BOOL " << arg.Int();
        break;
    case EMarletArgType::Bstr:
        *os << "BSTR of " << arg.Text().size() << " characters";
        break;
    }
}
