#pragma once

// Names of the Windows headers that scripts use in styles and ids (WS_CHILD,
// BS_PUSHBUTTON, IDOK...), with their Windows values.

#include <cstdint>
#include <optional>
#include <string>

namespace rc {

std::optional<std::int64_t> BuiltinSymbol(const std::string& name);

} // namespace rc
