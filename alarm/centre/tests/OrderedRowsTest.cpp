/*
 * Checks a list whose order can be changed while the rows stay at their addresses. Letters builds
 * a list of one-letter rows and Listed copies it out in its present order, so the tests can
 * compare plain vectors. Arrange takes the group bounds, counted in the order the list has now,
 * and then the order to put those groups in.
 */
#include "alarm/centre/OrderedRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Listed(const OrderedRows<std::string>& rows)
{
    return {rows.begin(), rows.end()};
}

OrderedRows<std::string> Letters(const char* letters)
{
    OrderedRows<std::string> rows;
    for (const char* at = letters; *at != '\0'; ++at)
        rows.push_back(std::string(1, *at));
    return rows;
}

} // namespace

TEST(OrderedRows, AnArrangementMovesTheGroupsInTheListAndLeavesEveryRowWhereItWasMade)
{
    OrderedRows<std::string> rows = Letters("abcdef");
    std::vector<const std::string*> made;
    for (const std::string& row : rows)
        made.push_back(&row);

    // Groups "ab", "c", "def" put as "def", "ab", "c".
    rows.Arrange({0, 2, 3, 6}, {2, 0, 1});

    EXPECT_EQ(Listed(rows), (std::vector<std::string>{"d", "e", "f", "a", "b", "c"}));
    // Pointers taken before the arrangement must still lead to their rows; "d" is now first but
    // keeps its address.
    EXPECT_EQ(&rows[0], made[3]);
    EXPECT_EQ(&rows.back(), made[2]);
    EXPECT_EQ(&rows.front(), made[3]);
    EXPECT_EQ(std::next(rows.begin(), 4)->front(), 'b');
    EXPECT_EQ(rows.end() - rows.begin(), 6);

    // Arranged again from the list as it now stands.
    rows.Arrange({0, 3, 6}, {1, 0});
    EXPECT_EQ(Listed(rows), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(OrderedRows, TakingTheLastRowAwayAfterAnArrangementKeepsEveryOtherRow)
{
    OrderedRows<std::string> rows = Letters("abcd");
    rows.Arrange({0, 1, 4}, {1, 0});
    ASSERT_EQ(Listed(rows), (std::vector<std::string>{"b", "c", "d", "a"}));

    // The last row is the last one in list order, here "a", which was made first.
    rows.pop_back();
    EXPECT_EQ(Listed(rows), (std::vector<std::string>{"b", "c", "d"}));
    rows.push_back("e");
    rows.pop_back();
    rows.pop_back();
    EXPECT_EQ(Listed(rows), (std::vector<std::string>{"b", "c"}));

    const OrderedRows<std::string> copy = rows;
    EXPECT_EQ(Listed(copy), Listed(rows));
    // The copy has rows of its own, so emptying the original leaves its two.
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(copy.size(), 2u);
}
