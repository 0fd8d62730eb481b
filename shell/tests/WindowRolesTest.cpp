#include "shell/WindowRoles.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

std::string Readable(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

template <class Window, class Role>
void CheckRole(std::vector<std::string>& missing)
{
    if (!std::is_base_of_v<Role, Window>)
        missing.push_back(Readable(typeid(Window)) + " lacks " + Readable(typeid(Role)));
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
