#include "shell/WindowRoles.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <string_view>
#include <vector>

namespace {

// The class's name from the compiler's signature of this function: naming
// it through typeid would link the class's object file, and the application
// object's file brings a second application into the test.
template <class T>
std::string Readable()
{
    const std::string_view signature = __PRETTY_FUNCTION__;
    const size_t from = signature.find("T = ") + 4;
    return std::string(signature.substr(from, signature.find_first_of(";]", from) - from));
}

template <class Window, class Role>
void CheckRole(std::vector<std::string>& missing)
{
    if (!std::is_base_of_v<Role, Window>)
        missing.push_back(Readable<Window>() + " lacks " + Readable<Role>());
}

template <class Window, class Roles>
struct RoleCheck;

template <class Window, class... Roles>
struct RoleCheck<Window, std::tuple<Roles...>>
{
    static void Collect(std::vector<std::string>& missing) { (CheckRole<Window, Roles>(missing), ...); }
};

// "CWindow lacks IRole" for every role of the line the class does not derive from.
template <class Entry>
void CollectMissing(std::vector<std::string>& missing)
{
    RoleCheck<typename Entry::window, typename Entry::roles>::Collect(missing);
}

template <class Table>
struct TableCheck;

template <class... Entries>
struct TableCheck<std::tuple<Entries...>>
{
    static void Collect(std::vector<std::string>& missing) { (CollectMissing<Entries>(missing), ...); }
};

TEST(WindowRoles, EveryWindowDerivesFromEachRoleOfItsLine)
{
    std::vector<std::string> missing;
    TableCheck<WindowRoleTable>::Collect(missing);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(WindowRoles, ACheckOfAMissingBaseNamesIt)
{
    std::vector<std::string> missing;
    CollectMissing<tagWindowRoles<CMainFrame, IMainFrameTreeTarget, IDeviceTreeDlgBoard>>(missing);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "CMainFrame lacks IDeviceTreeDlgBoard");
}

}  // namespace
