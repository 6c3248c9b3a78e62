// The kit's own promises, which the model's tests rely on.
#include "tests/support/model/FakeModel.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

// 1 text frame with 2 (anchored table), 3 (table anchored elsewhere) and 4
// (inline outside the frame's text); 5 graphic; 6 group of 7; 8 on a master;
// 9 rejected by the host filter.
class FakeIteratorFlags : public testing::Test {
protected:
    // The expected lists and the parents below use frame numbers, which follow the order of the
    // add calls. Inserting a frame in the middle shifts the later numbers and breaks both.
    void SetUp() override {
        model.add(Kind::kText);
        model.add(Kind::kTable).fParent = 1;
        fakes::FakeFrame& elsewhere = model.add(Kind::kTable);
        elsewhere.fParent = 1;
        elsewhere.fAnchored = false;
        fakes::FakeFrame& inlined = model.add(Kind::kGraphic);
        inlined.fParent = 1;
        inlined.fOutsideFrameText = true;
        model.add(Kind::kGraphic);
        model.add(Kind::kGroup);
        model.add(Kind::kText).fParent = 6;
        model.add(Kind::kGraphic).fMaster = true;
        model.add(Kind::kGraphic).fHostRejects = true;
    }
    fakes::FakeDocumentModel model;
};

TEST_F(FakeIteratorFlags, EachFlagChoosesItsItems) {
    using O = dtpPageItemIteratorOptions;
    struct Case {
        const char* name;
        O options;
        std::vector<std::uint32_t> expected;
    };
    // By position the ten flags choose text, graphics, groups, tables, descending into groups, the
    // host filter, anchored tables only, master spreads, all inline items, and keeping groups
    // whole. The tenth overrides the fifth: member 7 disappears again. Frame 9 comes with the
    // graphics until the sixth flag is set, which leaves 5 alone.
    const Case cases[] = {
        {"default", getDefaultIteratorOptions(), {1, 5, 6, 9}},
        {"text", O(1, 0, 0, 0, 0, 0, 0, 0, 0, 0), {1}},
        {"tables of text frames", O(1, 0, 0, 1, 0, 0, 0, 0, 0, 0), {1, 2, 3}},
        {"tables alone", O(0, 0, 0, 1, 0, 0, 0, 0, 0, 0), {2, 3}},
        {"anchored tables only", O(1, 0, 0, 1, 0, 0, 1, 0, 0, 0), {1, 2}},
        {"all inline items", O(1, 0, 0, 1, 0, 0, 0, 0, 1, 0), {1, 2, 3, 4}},
        {"descend into groups", O(1, 1, 1, 0, 1, 0, 0, 0, 0, 0), {1, 5, 6, 7, 9}},
        {"keep groups whole", O(1, 1, 1, 0, 1, 0, 0, 0, 0, 1), {1, 5, 6, 9}},
        {"members without groups", O(1, 1, 0, 0, 1, 0, 0, 0, 0, 0), {1, 5, 7, 9}},
        {"master spreads last", O(0, 1, 0, 0, 0, 0, 0, 1, 0, 0), {5, 9, 8}},
        {"host filter", O(0, 1, 0, 0, 0, 1, 0, 0, 0, 0), {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeIterator iterator(model, c.options);
        EXPECT_EQ(iterator.order(), c.expected);
    }
}

TEST_F(FakeIteratorFlags, FakesLogTheirCallsAndFailWhenTold) {
    // Not passed to anything below, yet it must exist: createPageItemFromIDData takes no factory
    // argument and is answered by this fake, as the name of its fail entry shows.
    fakes::FakeFactory factory(model);
    std::unique_ptr<dtpPageItem> item = createPageItemFromIDData(model.identity(5));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->canModify());
    model.fLog.fFail = {"item.canModify", "factory.createPageItemFromIDData"};
    EXPECT_FALSE(item->canModify());
    EXPECT_EQ(createPageItemFromIDData(model.identity(5)), nullptr);
    // One call succeeded and one was made to fail; both are logged, so a count tells how often a
    // call was tried, not how often it worked.
    EXPECT_EQ(model.fLog.count("item.canModify"), 2);

    fakes::FakeDocumentHelper helper(model);
    // Assigning replaces the whole fail set, so the two entries from above no longer apply. A
    // failing call gives the neutral value, here 0 pages instead of 1.
    model.fLog.fFail = {"doc.getNumPages"};
    EXPECT_EQ(helper.getNumPages(), 0);
    model.fLog.fFail.clear();
    EXPECT_EQ(helper.getNumPages(), 1);
    EXPECT_EQ(model.fLog.calls("doc."), (std::vector<std::string>{"doc.getNumPages", "doc.getNumPages"}));

    // A creation helper has nothing to hand out before it created the frame.
    std::unique_ptr<dtpPageItemAssetNewHelper> creation = fakes::makeAssetNewHelper(model);
    EXPECT_EQ(creation->getNewPageItemHelper(), nullptr);
    EXPECT_EQ(creation->getNewAssetHelper(), nullptr);
    EXPECT_TRUE(creation->create());
    EXPECT_NE(creation->getNewPageItemHelper(), nullptr);
}

}  // namespace
