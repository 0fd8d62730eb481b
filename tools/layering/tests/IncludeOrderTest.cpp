/*
 * Tests CheckInclude and ReadIncludes in three ways: a table of file and include pairs, a short
 * text whose include lines are known, and a walk over the real source tree. The walk joins the two
 * functions, passing each path that ReadIncludes finds to CheckInclude, where an empty answer
 * means allowed and any other text is the reason for refusal.
 */
#include "tools/layering/IncludeOrder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores, as GoogleTest requires.
struct IncludeCase
{
    const char* name;
    const char* file;
    const char* include;
    bool allowed;
};

const IncludeCase kIncludeCases[] = {
    {"DownIsAllowed", "organisation/tree/DeviceTreeDlg.cpp", "core/roles/BoardTargets.h", true},
    {"OwnFolderIsAllowed", "core/events/EventRouting.cpp", "core/context/CommonData.h", true},
    {"PlatformIsAllowed", "liveview/ManageDlg.cpp", "platform/win/Afx.h", true},
    {"TopIncludesEverything", "shell/AppWiring.cpp", "alarm/centre/AlarmDlg.h", true},
    {"ResourcesAreNotAFolderOfTheOrder", "shell/MainFrm.cpp", "res/resource.h", true},
    {"UpIsRefused", "core/logs/LogLineDecoder.cpp", "organisation/model/OrganizationDirectory.h", false},
    {"PeerIsRefused", "liveview/ManageDlg.h", "playback/PlaybackDlg.h", false},
    {"AlarmPeersAreTwoFolders", "alarm/engine/AlarmEngine.cpp", "alarm/centre/AlarmDlg.h", false},
    {"PlatformIntoSystemIsRefused", "platform/dorvan/Dorvan.cpp", "core/context/CommonData.h", false},
    {"AppIsTheTop", "shell/MainFrm.cpp", "app/Main.h", false},
    {"TestsUseTheTestHelpers", "core/tests/EventRoutingTest.cpp", "testsupport/TestContext.h", true},
    {"ProgramNeverUsesTheTestHelpers", "core/events/EventRouting.cpp", "testsupport/FakeDorvan.h", false},
    {"PlatformNeverUsesTheTestHelpers", "platform/dorvan/Dorvan.cpp", "testsupport/FakeDorvan.h", false},
};

class IncludeOrderCases : public ::testing::TestWithParam<IncludeCase>
{};

TEST_P(IncludeOrderCases, Judged)
{
    const IncludeCase& c = GetParam();
    EXPECT_EQ(layering::CheckInclude(c.file, c.include).empty(), c.allowed) << c.file << " -> " << c.include;
}

INSTANTIATE_TEST_SUITE_P(Layering, IncludeOrderCases, ::testing::ValuesIn(kIncludeCases),
                         [](const ::testing::TestParamInfo<IncludeCase>& info) { return info.param.name; });

TEST(Layering, ReadsQuotedIncludesWithTheirLines)
{
    const auto found = layering::ReadIncludes("#pragma once\n#include \"core/A.h\"\n  #  include \"b/B.h\"\n"
                                              "#include <vector>\n// #include \"x.h\"\n");
    // ASSERT ends the test here on a wrong count, so the indexing below cannot run past the end.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].path, "core/A.h");
    EXPECT_EQ(found[1].line, 3);
    EXPECT_EQ(found[1].path, "b/B.h");
}

// Every include of the system folders and the platform layer, tests/ left
// out: a folder's tests assemble the system around it and may reach above.
TEST(Layering, NoIncludePointsUpTheOrder)
{
    namespace fs = std::filesystem;
    const fs::path root = KAVO_SOURCE_DIR;
    int files = 0;
    std::vector<std::string> tops = {"platform"};
    for (const auto& level : layering::FolderOrder())
        for (std::string_view folder : level)
            tops.emplace_back(folder);
    for (const std::string& top : tops) {
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            // generic_string gives forward slashes on Windows too, which the search for "/tests/"
            // below depends on.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c") ||
                rel.find("/tests/") != std::string::npos)
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const auto& include : layering::ReadIncludes(text.str())) {
                const std::string why = layering::CheckInclude(rel, include.path);
                // ADD_FAILURE records the fault and goes on, so one run lists every refused
                // include.
                if (!why.empty())
                    ADD_FAILURE() << rel << ":" << include.line << ": #include \"" << include.path << "\": " << why;
            }
        }
    }
    // Folders that do not exist are skipped in silence, so a wrong root would find no fault and
    // pass; the file count catches that.
    EXPECT_GT(files, 100) << "the sources were not found under " << root;
}

}  // namespace
