#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/TreeFillRun.h"

#include "core/context/SlicedSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kPiece = CSlicedSort<int, std::less<int>>::kPiece;

// A department of more devices than three sorting pieces, added in an order
// their names do not follow.
void LargeDepartment(CTreeWorldBuilder& b, std::vector<std::string>& names)
{
    IFLXmlNode* big = b.Department(nullptr, 1, "Big");
    const size_t count = 3 * kPiece + 5;
    for (size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Cam %05zu", (i * 7919) % count);
        names.push_back(name);
        b.Device(big, "D" + std::to_string(i), name, 1, static_cast<int>(i));
    }
    std::sort(names.begin(), names.end());
}

} // namespace

// The fill of a large department sorts its devices over several steps, each
// a bounded piece (a slice of the fill stops between them), and places them
// in name order.
TEST_F(TreeFixture, ALargeDepartmentIsSortedOverSeveralStepsInNameOrder)
{
    std::vector<std::string> names;
    Build([&names](CTreeWorldBuilder& b) { LargeDepartment(b, names); });
    m_tree.ClearItemIndex();
    TreeFillSettings& s = GetTreeFillSettings();
    s = TreeFillSettings{&m_tree, 1, 4, 5, -1, -1};
    CTreeFillRun run(s, Directory());
    const auto oneStep = [](int) { return false; };
    size_t stepsBeforeADevice = 0;
    for (bool done = false; !done;) {
        done = run.Run(oneStep);
        const HTREEITEM big = m_tree.GetRootItem();
        if (big && m_tree.GetChildItem(big))
            break;
        ++stepsBeforeADevice;
    }
    // One to enter the department, then at least one per piece sorted.
    EXPECT_GT(stepsBeforeADevice, names.size() / kPiece + 1);
    while (!run.Run([](int) { return true; })) {
    }
    std::vector<std::string> placed;
    for (const std::string& line : TreeLines(m_tree.GetRootItem()))
        if (line.rfind("Cam ", 0) == 0)
            placed.push_back(line);
    EXPECT_EQ(placed, names);
}
