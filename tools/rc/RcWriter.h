#pragma once

// Writes a compiled script as a C++ source of constant tables (the types of
// platform/win/ResourceTable.h).

#include "tools/rc/RcModel.h"

#include <ostream>
#include <string>

namespace rc {

// With registerTable the table adds itself to the searched tables before
// main() (a test's script); without, it is the program's table, named
// tableName, which the loaders reference.
void WriteTables(const Script& script, const std::string& tableName, bool registerTable, std::ostream& out);

} // namespace rc
