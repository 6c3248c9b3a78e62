#include "IndesignTestSupport.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpTemplateItem.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDList;
using host::UIDRef;

// A template item tree over a group of a stand-in document, reached only
// through the model's page items and the page factory.
class TemplateItemOnAHostDocument : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Layer("Text").Build();
        ASSERT_NE(db, nullptr);
    }
    std::unique_ptr<dtpPageItem> pageItem(UID uid) { return createPageItemFromIDData(toPageItemID(UIDRef(db, uid))); }
    double top(UID uid) {
        double l = 0, t = 0, r = 0, b = 0;
        return pageItem(uid)->getBounds(l, t, r, b, false, false) ? t : -1;
    }

    host::IDataBase* db = nullptr;
};

TEST_F(TemplateItemOnAHostDocument, AGroupsTreeFollowsItsAnchorsAndLosesADeletedMember) {
    const UID upper = host::AddFrame(db, 0, {10, 10, 110, 60});
    const UID lower = host::AddFrame(db, 0, {10, 80, 110, 120});
    const UID beside = host::AddFrame(db, 0, {200, 10, 250, 60});
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {lower, upper, beside}), &group), host::kSuccess);

    dtpTemplateItem tree(pageItem(group), nullptr);
    ASSERT_EQ(tree.fChildren.size(), 3u);
    std::vector<UID> order;
    for (const auto& child : tree.fChildren)
        order.push_back(toUIDRef(child->fPageItem->getPageItemIDData()).GetUID());
    EXPECT_EQ(order, (std::vector<UID>{upper, beside, lower}));  // top, then left
    tree.locateAnchors();
    dtpTemplateItem& below = *tree.fChildren[2];
    ASSERT_EQ(below.fVerticalAnchorKind, dtpTemplateItem::kTopToBottom);
    EXPECT_DOUBLE_EQ(below.fVerticalDistance, 20);

    // The upper frame moves down: adjusting pulls the lower one after it.
    const double lowerTop = top(lower);
    tree.fChildren[0]->fPageItem->move(0, 15);
    EXPECT_TRUE(tree.adjust(10000));
    EXPECT_DOUBLE_EQ(top(lower), lowerTop + 15);
    EXPECT_FALSE(tree.adjust(10000));  // nothing left to move

    // Deleting the upper frame through the tree deletes the host item and
    // drops the anchor that named it.
    EXPECT_TRUE(tree.destroyItem(pageItem(upper).get()));
    EXPECT_FALSE(pageItemExists(toPageItemID(UIDRef(db, upper))));
    EXPECT_FALSE(tree.fChildren[0]->fPageItem);
    EXPECT_TRUE(below.fAnchors.empty());
    EXPECT_TRUE(tree.fPageItem);
}

}  // namespace
}  // namespace indesigntest
