// Every operation the device service and the request door can name in a log
// line (their writers take nothing else) is a row of the log's own table, so
// no row of the log window reads without an operation.

#include "core/logs/LogTables.h"
#include "platform/dorvan/DorvanLogOps.h"
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <string>

TEST(LogOperations, EveryOperationAWriterMayNameIsInTheLogsTable)
{
    for (int i = 0; i < static_cast<int>(DorvanLogOp::Count); ++i) {
        const std::string name = DorvanLogOpName(static_cast<DorvanLogOp>(i));
        const std::wstring op = kavo::ToWide(name);
        EXPECT_TRUE(FindLogOperation(op.c_str()) != nullptr || IsDroppedLogOperation(op.c_str())) << name;
    }
}
