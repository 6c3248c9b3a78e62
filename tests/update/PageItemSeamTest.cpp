/*
 * Checks how asset details are picked for an attribute, and what the base page item does when an
 * update pass calls it. The first test runs one fixed list through the selection with different
 * attributes. The second builds a base item on a fake document model and expects it to collect
 * nothing and to report a difference.
 */
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpPageItemAsset.h"
#include "tests/update/UpdateFakes.h"

#include <gtest/gtest.h>

using namespace updatetest;

TEST(AssetSelection, PicksByReferenceTypeAndPricePosition) {
    const std::vector<dtpAssetDetail> result{assetDetail(L"Images", L"I1", L"1"), assetDetail(L"Docs", L"D1", L"1"),
                                             assetDetail(L"Images", L"I2", L"1")};
    struct Case {
        const char* name;
        dtpAttribID attribute;
        bool takeAll;
        std::vector<std::wstring> expected;
    };
    // A position counts from 1 over the whole list, not within the reference type. Position 3
    // gives I2, the second image. Position 2 is D1, of another type, so nothing is picked, and
    // position 4 lies past the end.
    const Case cases[] = {
        {"all", dtpAttribID(L"Images"), true, {L"I1", L"D1", L"I2"}},
        {"by reference type", dtpAttribID(L"Images"), false, {L"I1", L"I2"}},
        {"third position", dtpAttribID(L"Images", 3, dtpTransformation::ID()), false, {L"I2"}},
        {"position of another type", dtpAttribID(L"Images", 2, dtpTransformation::ID()), false, {}},
        {"position past the end", dtpAttribID(L"Images", 4, dtpTransformation::ID()), false, {}},
        {"unknown type", dtpAttribID(L"Video"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> picked;
        for (const dtpAssetDetail& detail : dtpPageItemAsset::selectAssetDetails(result, c.attribute, c.takeAll))
            picked.push_back(detail.fRefObject.fObjectID);
        EXPECT_EQ(picked, c.expected);
    }
}

TEST(PageItemUpdateData, TheBaseKindCollectsNothingAndComparesAsChanged) {
    fakes::FakeDocumentModel model;
    const std::uint32_t uid = model.add(fakes::Kind::kGraphic).fUID;
    dtpPageItem item(std::make_unique<fakes::FakePageItemHelper>(model, uid));
    dtpFrameUpdateDataMap frames;
    dtpQueryHolder queries;
    item.addFrameUpdateData(frames, queries, false);
    EXPECT_TRUE(frames.empty());
    dtpFrameUpdateData frame;
    dtpAttributeUpdateData record;
    // False means not equal, so a record that a kind cannot compare stays in the result as
    // changed.
    EXPECT_FALSE(item.compareFrameUpdateDataWithDB(frame, record, dtpFrameUpdateKey(), false));
    EXPECT_TRUE(item.getPlaceData().fPlannedPageID.empty());
    // The identity does exist in the model, so the null comes from the lack of a factory alone.
    EXPECT_EQ(createPageItemFromIDData(model.identity(uid)), nullptr) << "no factory installed";
}
