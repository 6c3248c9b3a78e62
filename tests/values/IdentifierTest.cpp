/*
 * Checks the text identifiers used for contexts, workspaces and transformations: their order,
 * emptiness, copying and use as keys of ordered containers. A table of text pairs feeds one
 * parameterised test, which reduces compare results to a sign and holds them against both argument
 * orders and the operators. The other tests build identifiers directly and read their public text.
 * The last one covers a transformation, whose order is decided by its ID before its name.
 */
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTransformation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Reduces a compare result to -1, 0 or 1, so that the table fixes the direction and not the size:
// 25 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// expected is the sign of a compared with b. The swapped comparison must give its negation, so a
// pair is listed in one direction only.
struct TextOrder {
    const wchar_t* a;
    const wchar_t* b;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextOrder. Without it a failing case would be shown as raw bytes.
void PrintTo(const TextOrder& c, std::ostream* out)
{
    *out << testing::PrintToString(std::wstring(c.a)) << " vs " << testing::PrintToString(std::wstring(c.b));
}

class IdentifierOrder : public testing::TestWithParam<TextOrder> {};

TEST_P(IdentifierOrder, ComparesByCharacterCodeWithShorterPrefixFirst)
{
    const TextOrder& c = GetParam();
    const dtpDB_ID a{std::wstring(c.a)};
    const dtpDB_ID b{std::wstring(c.b)};
    EXPECT_EQ(sign(a.compare(b)), c.expected);
    EXPECT_EQ(sign(b.compare(a)), -c.expected);
    EXPECT_EQ(a < b, c.expected < 0);
    EXPECT_EQ(a == b, c.expected == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentifierOrder,
                         testing::Values(TextOrder{L"A", L"AB", -1}, TextOrder{L"B", L"AB", 1},
                                         TextOrder{L"a", L"Z", 1}, TextOrder{L"", L"A", -1},
                                         TextOrder{L"", L"", 0}, TextOrder{L"ctx", L"ctx", 0},
                                         // Code points above U+7FFF must not sort as negative numbers.
                                         TextOrder{L"\U0001F600", L"a", 1}, TextOrder{L"x\u00e9", L"xz", 1}));

TEST(Identifier, PrefixGivesExactlyMinusOneOrOne)
{
    // sign() is left out here on purpose of the check: the returned number itself must be -1 or 1,
    // where the table would accept any magnitude.
    EXPECT_EQ(dtpDB_ID(L"A").compare(dtpDB_ID(L"AB")), -1);
    EXPECT_EQ(dtpDB_ID(L"AB").compare(dtpDB_ID(L"A")), 1);
}

TEST(Identifier, EmptyAndClear)
{
    dtpWorkspaceID id(L"Main");
    EXPECT_FALSE(id.isEmpty());
    id.clear();
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(id.compare(dtpWorkspaceID()), 0);

    dtpDB_ID& base = id;
    base.fID = L"x";
    base.clear(); // through the base: still the identifier's own clear
    EXPECT_TRUE(id.fID.empty());
}

TEST(Identifier, KindsWithTheBaseComparisonMatchOnTextAlone)
{
    const dtpContextID context(L"Master");
    const dtpWorkspaceID workspace(L"Master");
    const dtpTransformation::ID transformation(L"Master");
    EXPECT_EQ(context.compare(workspace), 0);
    EXPECT_EQ(workspace.compare(context), 0);
    EXPECT_EQ(transformation.compare(context), 0);
}

TEST(Identifier, CopiesAreIndependentValues)
{
    dtpContextID original(L"Print");
    dtpContextID copy = original;
    // Changing the copy's text would turn the original into "Print2" if the two shared storage.
    copy.fID += L"2";
    EXPECT_EQ(original.fID, L"Print");
    copy = original;
    EXPECT_EQ(copy.compare(original), 0);
}

TEST(Identifier, OrdersKeysOfSetsAndMaps)
{
    // Five identifiers go in and four stay, because the second "A" compares equal to the first.
    // Upper case has the smaller codes (A 65, B 66, b 98), so "b" comes last.
    std::set<dtpContextID> contexts{dtpContextID(L"b"), dtpContextID(L"AB"), dtpContextID(L"A"), dtpContextID(L"B"),
                                    dtpContextID(L"A")};
    std::wstring order;
    for (const dtpContextID& id : contexts)
        order += id.fID + L"|";
    EXPECT_EQ(order, L"A|AB|B|b|");

    std::map<dtpWorkspaceID, int> workspaces;
    workspaces[dtpWorkspaceID(L"Main")] = 1;
    workspaces[dtpWorkspaceID(L"Main")] = 2;
    // An empty identifier is a valid key and sorts before "Main", which is why begin() finds it
    // below.
    workspaces[dtpWorkspaceID()] = 3;
    ASSERT_EQ(workspaces.size(), 2u);
    EXPECT_TRUE(workspaces.begin()->first.isEmpty());
    EXPECT_EQ(workspaces.at(dtpWorkspaceID(L"Main")), 2);
}

TEST(Transformation, OrdersByIDThenNameAndPrintsItsLine)
{
    const dtpTransformation a(dtpTransformation::ID(L"T1"), L"Upper");
    const dtpTransformation b(dtpTransformation::ID(L"T1"), L"Upper case");
    // T0 sorts before T1, so a is greater than c even though the name "Upper" comes before "Zed".
    // Between a and b the IDs are equal and the shorter name comes first.
    const dtpTransformation c(dtpTransformation::ID(L"T0"), L"Zed");
    EXPECT_LT(a.compare(b), 0);
    EXPECT_GT(a.compare(c), 0);
    EXPECT_EQ(a.compare(dtpTransformation(a)), 0);
    EXPECT_EQ(a.toString(), L"Transformation T1, Upper\n");
    EXPECT_TRUE(dtpTransformation().fStatus.empty());
}

} // namespace
