// The items of a planned page view over a hand-built page plan and the plan
// as mounted in the front document, per version.
#include "tests/uimodels/UIModelsFixture.h"

#include "ui/models/dtpTOVAPlannedPageData.h"

#include <cwchar>

namespace {

// Checks dtpTOVAPlannedPageData, which joins the cells of a page plan with those mounted in the
// document into one item per cell key, sorted by key. The fixture hands over the document, the
// page and the mounted plans; setVersions then filters by the versions each mount lists and
// rebuilds the items. Item indices therefore change with the versions, and the tests look them up
// by key before asking for texts, changes or objects. These first helpers build the mounts and
// cells of both plans.
dtpCellMount mount(const std::wstring& id, const std::wstring& type, std::vector<std::wstring> filters,
                   const std::wstring& place = L"", bool isTemplate = false)
{
    dtpCellMount m;
    m.fObject = dtpTOVAObjectRef(id, type);
    m.fFilterVersionObjectIDs = std::move(filters);
    if (!place.empty())
        m.fPlaceObject = dtpTOVAObjectRef(place, L"DTPDocument");
    m.fIsTemplate = isTemplate;
    return m;
}

// The box is always 100 by 100 with its top at 10. Just the left edge varies, so it can serve as a
// cell's mark in the checks.
dtpPageCell cell(const std::wstring& key, int kind, std::vector<dtpCellMount> mounts, const std::wstring& text = L"",
                 double left = 0)
{
    dtpPageCell c;
    c.fCellID = key;
    c.fKind = kind;
    c.fMounts = std::move(mounts);
    c.fText = text;
    c.fLeft = left;
    c.fTop = 10;
    c.fRight = left + 100;
    c.fBottom = 110;
    return c;
}

const int kObjects = dtpPageCell::kObjects;
const int kText = dtpPageCell::kTextMarker;
const int kGalley = dtpPageCell::kGalley;  // the plan's mode 2

class PlannedPageData : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        fPage.fObjectRef = dtpTOVAObjectRef(L"PP-1", L"Planned Page");
        // Left edges run from 1 to 7 here and from 11 to 14 in the mounted plan, so a position
        // tells which cell answered. K1 stands twice, with a product and an asset, E has no
        // mounts, and T and N carry text instead.
        fPage.fPagePlan.fCells = {
            cell(L"K1", kObjects, {mount(L"P1", L"Product", {L"V1", L"V2"}, L"DOC-1")}, L"", 1),
            cell(L"K2", kObjects, {mount(L"P2", L"Product", {L"V2"})}, L"", 2),
            cell(L"T", kText, {}, L"Sale", 3),
            cell(L"N", kGalley, {}, L"Note", 4),
            cell(L"K1", kObjects, {mount(L"AS1", L"Asset", {L"V1"})}, L"", 5),
            cell(L"E", kObjects, {}, L"", 6),
            cell(L"AS", kObjects, {mount(L"AS2", L"Asset", {L"V1"})}, L"", 7),
        };
        dtpTOVAMountedPlan mounted;
        // K1 and K2 have a counterpart in the page plan; ONLY has none and is mounted from a
        // template. T, N, E and AS are not placed at all.
        mounted.fCells = {
            cell(L"K1", kObjects, {mount(L"P1", L"Product", {L"V1", L"V2"}, L"PL-X")}, L"", 11),
            cell(L"K1", kObjects, {mount(L"AS1", L"Asset", {L"V1"})}, L"", 12),
            cell(L"ONLY", kObjects, {mount(L"P9", L"Product", {L"V1"}, L"TPL", true)}, L"", 13),
            cell(L"K2", kObjects, {mount(L"P2", L"Product", {L"V2"}, L"P-OTHER")}, L"", 14),
        };
        // Index 2 is the cell ONLY. The offer gives it a second object path besides its mount.
        mounted.fCells[2].fOffer = L"OF-1";
        // The map is keyed by the planned page's reference, so the entry must use the same one as
        // fPage to be found.
        fPlans[fPage.fObjectRef] = mounted;
        // P1 alone has a name to show; the texts of the other objects fall back to their IDs.
        fHooks.fDocumentNames[L"P1"] = L"Doc of P1";
        dtpTOVADocDataHolder document;
        // The same ID as the planned place of K1's first cell, which makes K1 count as unchanged
        // until the document is taken away.
        document.fObject = dtpTOVAObjectRef(L"DOC-1", L"DTPDocument");
        fData.setDocData(document);
        fData.setPlannedPage(fPage);
        fData.setMountedPlans(fPlans);
    }
    // Writes the items as one line, to compare order and state at once. A bare key has cells on
    // both sides; "AS*(planned) " is an item for one version only, without a placed cell.
    std::string keys()
    {
        std::string out;
        for (int32_t i = 0; i < fData.getItemCount(); ++i) {
            const std::wstring key = fData.getItem(i).fKey;
            out += std::string(key.begin(), key.end());
            out += fData.isVersionOnly(i) ? "*" : "";
            out += fData.hasPlannedCells(i) ? "" : "(placed)";
            out += fData.hasPlacedCells(i) ? "" : "(planned)";
            out += " ";
        }
        return out;
    }
    // Gives -1 for a key not shown under the current versions, so the index must be looked up
    // again after each setVersions.
    int32_t indexOf(const std::wstring& key)
    {
        for (int32_t i = 0; i < fData.getItemCount(); ++i) {
            if (fData.getItem(i).fKey == key)
                return i;
        }
        return -1;
    }

    dtpObjectDetail fPage;
    dtpTOVAPlannedPageData::MountedPlanMap fPlans;
    dtpTOVAPlannedPageData fData;
};

TEST_F(PlannedPageData, ShownCellsPerVersion)
{
    struct Case {
        const wchar_t* version;
        const wchar_t* second;
        const char* items;  // key, * when version-only, where the cells are
    };
    // With V1, K2 drops out because its mounts list V2 alone, and E because it has no mounts to
    // match; T and N have none either but stay as text cells. A second version does not bring K2
    // back: the first one decides what is shown. ONLY gets no star although it lists V1 alone.
    const Case cases[] = {
        {L"", L"", "AS(planned) E(planned) K1 K2 N(planned) ONLY(placed) T(planned) "},
        {L"V1", L"", "AS(planned) K1 N(planned) ONLY(placed) T(planned) "},
        // The cell listing V1 and V2 is not version-only, the later one of
        // its key is, and decides; the note needs equal versions.
        {L"V1", L"V2", "AS*(planned) K1* ONLY(placed) T(planned) "},
        {L"V1", L"V3", "AS*(planned) K1* ONLY(placed) T(planned) "},
        {L"V2", L"", "K1 K2 N(planned) T(planned) "},
    };
    for (const Case& c : cases) {
        fData.setVersions(c.version, c.second);
        EXPECT_EQ(keys(), c.items) << std::string(c.version, c.version + wcslen(c.version)) << "/"
                                   << std::string(c.second, c.second + wcslen(c.second));
    }
    // Two planned cells with one key: the first answers for the item.
    fData.setVersions(L"", L"");
    const int32_t k1 = indexOf(L"K1");
    // 1 is the left edge of the first planned K1 cell, not 5 from the second or 11 from the placed
    // one. The index below is that cell's position in the plan, 0. ONLY has to take its box from
    // the mounted plan and has no planned index, hence -1.
    EXPECT_EQ(fData.getItem(k1).l, 1);
    EXPECT_EQ(fData.getFirstPlannedCell(k1), 0);
    EXPECT_EQ(fData.getItem(indexOf(L"ONLY")).l, 13);
    EXPECT_EQ(fData.getFirstPlannedCell(indexOf(L"ONLY")), -1);
    EXPECT_EQ(fData.getItem(99).fKey, L"");
}

TEST_F(PlannedPageData, ContentKindsAndTexts)
{
    struct Case {
        const wchar_t* key;
        int32_t kind;
        std::vector<std::wstring> texts;
    };
    // K1 mixes an asset with a product and counts as an object cell, while AS, with nothing but an
    // asset, is an asset cell. K1's texts come from both of its cells, AS1 first although its cell
    // is the later one.
    const Case cases[] = {
        {L"AS", dtpTOVAPlannedPageData::kAssetCell, {L"AS2"}},
        {L"E", dtpTOVAPlannedPageData::kNoContent, {}},
        {L"K1", dtpTOVAPlannedPageData::kObjectCell, {L"AS1", L"Doc of P1"}},
        {L"N", dtpTOVAPlannedPageData::kNoteCell, {L"Note"}},
        {L"ONLY", dtpTOVAPlannedPageData::kObjectCell, {L"P9"}},
        {L"T", dtpTOVAPlannedPageData::kTextCell, {L"Sale"}},
    };
    for (const Case& c : cases) {
        const int32_t index = indexOf(c.key);
        // Stops the test before an index of -1 is used for a key that is missing.
        ASSERT_GE(index, 0);
        const std::wstring key = c.key;
        EXPECT_EQ(fData.getContentKind(index), c.kind) << std::string(key.begin(), key.end());
        std::vector<std::wstring> texts;
        for (int32_t n = 0; n < fData.getTextCount(index); ++n)
            texts.push_back(fData.getText(index, n));
        EXPECT_EQ(texts, c.texts) << std::string(key.begin(), key.end());
    }
    // Item 0 is AS, which has a single text, so text 5 is out of range there; below, the item
    // itself is.
    EXPECT_EQ(fData.getText(0, 5), L"");
    EXPECT_EQ(fData.getContentKind(99), 0);
    EXPECT_EQ(fData.getTextCount(99), 0);
    // One name lookup per rebuild with every mounted object.
    ASSERT_FALSE(fHooks.fMountedLookups.empty());
    // The set holds the objects of both plans: P9 appears in the mounted one alone, and P1,
    // mounted on both sides, is asked for once.
    EXPECT_EQ(fHooks.fMountedLookups.back(),
              (std::set<std::wstring>{L"AS1", L"AS2", L"P1", L"P2", L"P9"}));
}

TEST_F(PlannedPageData, ChangedItemsCompareMountsOrMarkets)
{
    // K1: the planned place object is the document itself; K2 is placed
    // from another document; ONLY and T exist on one side only.
    EXPECT_FALSE(fData.isChanged(indexOf(L"K1")));
    EXPECT_TRUE(fData.isChanged(indexOf(L"K2")));
    EXPECT_TRUE(fData.isChanged(indexOf(L"ONLY")));
    EXPECT_TRUE(fData.isChanged(indexOf(L"T")));
    EXPECT_FALSE(fData.isChanged(99));
    // Without a document ID the planned place DOC-1 no longer matches, and K1 turns into a changed
    // item.
    fData.setDocData(dtpTOVADocDataHolder());
    EXPECT_TRUE(fData.isChanged(indexOf(L"K1")));

    // With markets the filter versions decide; the plan's variants limit
    // the planned ones.
    fPage.fPagePlan.fUseMarkets = true;
    // One variant, V1, cuts K1's planned versions from {V1, V2} to {V1}, while the placed ones
    // stay {V1, V2}. With V1 chosen both sides have it and K1 is unchanged; with V2 the placed
    // side alone has it.
    fPage.fPagePlan.fPlanVariants.resize(1);
    fPage.fPagePlan.fPlanVariants[0].fName = L"V1";
    // The page and the plans are handed over again so that the items are built from the altered
    // plan.
    fData.setPlannedPage(fPage);
    fData.setMountedPlans(fPlans);
    EXPECT_TRUE(fData.isChanged(indexOf(L"K1")));  // {V1} against {V1, V2}, no version
    fData.setVersions(L"V1", L"");
    EXPECT_FALSE(fData.isChanged(indexOf(L"K1")));
    fData.setVersions(L"V2", L"");
    EXPECT_TRUE(fData.isChanged(indexOf(L"K1")));
    // Without variants nothing limits the planned versions, so both sides list V1 and V2 again.
    fPage.fPagePlan.fPlanVariants.clear();
    fData.setPlannedPage(fPage);
    fData.setMountedPlans(fPlans);
    EXPECT_FALSE(fData.isChanged(indexOf(L"K1")));

    // Without the plan mounted nothing counts as changed.
    fData.setMountedPlans({});
    EXPECT_FALSE(fData.isChanged(indexOf(L"K1")));
}

TEST_F(PlannedPageData, ObjectsOfThePlacedCell)
{
    const std::vector<ObjectPath> only = fData.getItemObjects(indexOf(L"ONLY"));
    // One path for the mounted P9 and one for the offer; both carry the same source and mount
    // type.
    ASSERT_EQ(only.size(), 2u);
    EXPECT_EQ(only[0].fObjects, std::vector<dtpTOVAObjectRef>({dtpTOVAObjectRef(L"P9", L"Product")}));
    EXPECT_EQ(only[0].fPlannedPageID, L"PP-1");
    // Box and key are those of the placed cell, the key arriving as the column ID.
    EXPECT_EQ(only[0].fCell.fLeft, 13);
    EXPECT_EQ(only[0].fCell.fColumnID, L"ONLY");
    EXPECT_EQ(only[0].fMountSource, L"TPL");
    // A template mount gives 2, the ordinary mount of K1 below gives 3. The source is the ID of
    // the mount's place object in both cases.
    EXPECT_EQ(only[0].fMountType, 2);
    EXPECT_EQ(only[1].fObjects, std::vector<dtpTOVAObjectRef>({createCellOfferObjectRef(L"OF-1")}));
    EXPECT_EQ(only[1].fMountSource, L"TPL");
    EXPECT_EQ(only[1].fMountType, 2);

    const std::vector<ObjectPath> k1 = fData.getItemObjects(indexOf(L"K1"));
    // Two placed cells share the key K1, but the single path comes from the first, as its source
    // PL-X shows.
    ASSERT_EQ(k1.size(), 1u);
    EXPECT_EQ(k1[0].fMountSource, L"PL-X");
    EXPECT_EQ(k1[0].fMountType, 3);
    // T is planned but not placed, and objects are taken from the placed cell alone.
    EXPECT_TRUE(fData.getItemObjects(indexOf(L"T")).empty());
    EXPECT_TRUE(fData.getItemObjects(99).empty());
}

TEST_F(PlannedPageData, SelectionAndLoading)
{
    fData.toggleSelection(1);
    fData.toggleSelection(2);
    EXPECT_EQ(fData.getSelectedIndices(), (std::set<int32_t>{1, 2}));
    fData.toggleSelection(2);
    EXPECT_EQ(fData.getSelectedIndices(), (std::set<int32_t>{1}));
    // The item count is one past the last index. An invalid index leaves the selection as it was
    // instead of clearing it.
    fData.selectOnly(fData.getItemCount());
    EXPECT_EQ(fData.getSelectedIndices(), (std::set<int32_t>{1}));
    fData.selectOnly(3);
    EXPECT_EQ(fData.getSelectedIndices(), (std::set<int32_t>{3}));
    EXPECT_TRUE(fData.isSelected(3));
    EXPECT_FALSE(fData.isSelected(99));
    // A rebuild starts without selection.
    fData.setVersions(L"", L"");
    EXPECT_TRUE(fData.getSelectedIndices().empty());

    dtpTOVAPlannedPageData fresh;
    EXPECT_FALSE(fresh.isLoaded());
    // Mounted plans without a planned page make no items.
    fresh.setMountedPlans(fPlans);
    EXPECT_EQ(fresh.getItemCount(), 0);
    // Marks the data as not loaded but keeps the items. The versions set next do not rebuild them:
    // V2 would leave four items, yet all seven remain.
    fData.invalidate();
    EXPECT_FALSE(fData.isLoaded());
    fData.setVersions(L"V2", L"");
    EXPECT_EQ(fData.getItemCount(), 7);  // kept until loaded again
}

}  // namespace
