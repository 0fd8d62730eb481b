/*
 * Writes each case's ini text into a temporary folder of its own and checks whether
 * MapOpensFullAtStart takes it as a wish for the full view.
 */
#include "shell/MapStart.h"

#include "shell/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct tagInitMaxCase
{
    const char* file;   // nullptr: no "EMapInit.ini"
    bool full;
};

TEST(MapStart, OnlyInitMaxOneOpensTheFullView)
{
    const tagInitMaxCase cases[] = {
        {nullptr, false},
        {"[EMapShow]\r\nInitMax=1\r\n", true},
        {"[emapshow]\r\ninitmax = 1\r\n", true},
        {"[EMapShow]\r\nInitMax=0\r\n", false},
        {"[EMapShow]\r\nInitMax=2\r\n", false},
        {"[EMapShow]\r\nInitMax=yes\r\n", false},
        {"[Other]\r\nInitMax=1\r\n", false},
    };
    for (const tagInitMaxCase& c : cases) {
        CTempFolder folder;
        // The stream is a temporary, closed at the end of its statement, so the text is on disk
        // before the check reads it.
        if (c.file)
            std::ofstream(folder.Path() / "EMapInit.ini", std::ios::binary) << c.file;
        EXPECT_EQ(MapOpensFullAtStart(folder.Folder()), c.full) << (c.file ? c.file : "no file");
    }
}

} // namespace
