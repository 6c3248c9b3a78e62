// The mounted-items dialog's rows: key order, defaults out of range and
// selection.
#include "host/Database.h"
#include "host/Object.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "ui/models/dtpMIDialogModel.h"

#include <gtest/gtest.h>

namespace {

// Checks the rows that dtpMIDialogModel makes from a map of keys to entries. setItems takes the
// map, and a row's index is its key's place in the map's order: the four coordinates first, then
// the text. Reads and selection go by that index and must put up with one out of range. The model
// is a single shared instance, so the fixture empties it after each test.
dtpMIDialogModel::Key key(double a, double b, double c, double d, const std::wstring& text)
{
    dtpMIDialogModel::Key made;
    made.fCoordinates[0] = a;
    made.fCoordinates[1] = b;
    made.fCoordinates[2] = c;
    made.fCoordinates[3] = d;
    made.fText = text;
    return made;
}

// The description is derived from the name, "third" giving "third description", so a test can tell
// that both come from the same row.
dtpMIDialogModel::Entry entry(const std::wstring& name, bool checked)
{
    dtpMIDialogModel::Entry made;
    made.fName = name;
    made.fDescription = name + L" description";
    made.fChecked = checked;
    return made;
}

class MountedItems : public ::testing::Test {
protected:
    void TearDown() override { model().setItems({}); }
    static dtpMIDialogModel& model() { return dtpMIDialogModel::instance(); }
};

TEST_F(MountedItems, AnEmptyModelAndIndicesOutOfRangeGiveTheDefaults)
{
    model().setItems({});
    // With no rows even index 0 is out of range; -1 checks the lower bound.
    for (int32_t index : {0, 1, -1}) {
        EXPECT_EQ(model().getName(index), L"");
        EXPECT_EQ(model().getDescription(index), L"");
        EXPECT_FALSE(model().isChecked(index));
        EXPECT_FALSE(model().isSelected(index));
        EXPECT_TRUE(model().getPageItems(index).empty());
        EXPECT_EQ(model().getKey(index).fCoordinates[3], 0.0);
        EXPECT_TRUE(model().getMountData(index).fName.empty());
    }
    host::IDataBase document{"document"};
    dtpMIDialogModel::Items items;
    items[key(1, 0, 0, 0, L"b")] = entry(L"one", true);
    // An equal key finds the entry made on the line above, so the page item joins it and the map
    // still holds one row.
    items[key(1, 0, 0, 0, L"b")].fPageItems.insert(toPageItemID(host::UIDRef(&document, host::UID(5))));
    model().setItems(items);
    ASSERT_EQ(model().getCount(), 1);
    EXPECT_EQ(model().getPageItems(0).size(), 1u);
    for (int32_t index : {1, -1}) {
        EXPECT_FALSE(model().isValidIndex(index));
        EXPECT_EQ(model().getName(index), L"");
        // Selecting a row that does not exist must be ignored and not fall on a neighbour, which
        // is why row 0 is checked after the loop.
        model().setSelected(index, true);
    }
    EXPECT_FALSE(model().isSelected(0));
    EXPECT_TRUE(model().getMountData(-1).fPageItems.empty());
}

TEST_F(MountedItems, RowsFollowTheCoordinatesThenTheText)
{
    // Filled out of order on purpose. The first coordinate outranks the rest, so (1, 9, 9, 9)
    // comes before (2, 0, 0, 0). With equal coordinates the texts compare character by character:
    // "a", "ab", "b".
    dtpMIDialogModel::Items items;
    items[key(2, 0, 0, 0, L"a")] = entry(L"third", false);
    items[key(1, 9, 9, 9, L"z")] = entry(L"second", true);
    items[key(1, 5, 5, 5, L"b")] = entry(L"first b", false);
    items[key(1, 5, 5, 5, L"ab")] = entry(L"first ab", false);
    items[key(1, 5, 5, 5, L"a")] = entry(L"first a", false);
    model().setItems(items);
    // The argument is the very map the model holds, so setItems must not empty its own before it
    // has read the one passed in.
    model().setItems(dtpMIDialogModel::items());  // its own map: unchanged

    std::vector<std::wstring> names;
    for (int32_t i = 0; i < model().getCount(); ++i)
        names.push_back(model().getName(i));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"first a", L"first ab", L"first b", L"second", L"third"}));
    // Row 3 is "second", the one entry made with its check mark set.
    EXPECT_TRUE(model().isChecked(3));
    EXPECT_EQ(model().getDescription(4), L"third description");
    EXPECT_EQ(model().getKey(1).fText, L"ab");

    model().setSelected(2, true);
    EXPECT_TRUE(model().isSelected(2));
    // The selection is visible both through isSelected and in the row's mount data.
    EXPECT_TRUE(model().getMountData(2).fSelected);
    model().setItems(items);  // a new list forgets the selection
    EXPECT_FALSE(model().isSelected(2));
    model().setItems({});
    EXPECT_EQ(model().getCount(), 0);
}

}  // namespace
