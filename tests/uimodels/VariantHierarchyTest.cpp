// The variant dialogs' model: the two-level tree, marks and enabling per
// action, propagation of checks, results, display names and record equality.
#include "tests/uimodels/UIModelsFixture.h"

#include "ui/models/dtpVariantHierarchyModel.h"

namespace {

// Exercises the variant tree model through its static functions and the field-by-field comparison
// of variant records. A test builds the tree from a list of variants, optionally with a second
// list of those absent from the document, then sets an action or a source and reads back marks,
// enabling or the checked variants. Nodes are addressed by index paths, and the marks are compared
// as strings of digits, one for each path. Tree, action and source live in the model and not in
// the fixture, so SetUp resets the action and the source and TearDown clears the tree.
dtpPlanVariant variant(const std::wstring& id, const std::wstring& context, bool isDefault)
{
    dtpPlanVariant made;
    made.fVersionObjectID = id;
    made.fName = L"Name " + id;
    made.fContextID = dtpContextID(context);
    made.fIsDefault = isDefault;
    return made;
}

class VariantHierarchy : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        fPlatform.fTranslations["0xa7a00kTOVADefaultVariantKey"] = L"default";
        // The order matters: tests pick variants by index, and paths() assumes the tree this list
        // gives. X is not a default and no default shares its context, so it finds no parent and
        // paths() leaves it out.
        fVariants = {variant(L"D1", L"CTX-EN", true), variant(L"N1", L"CTX-EN", false),
                     variant(L"N2", L"CTX-EN", false), variant(L"D2", L"CTX-DE", true),
                     variant(L"N3", L"CTX-DE", false), variant(L"X", L"CTX-FR", false)};
        dtpVariantHierarchyModel::setDialogMode(false, 0);
        dtpVariantHierarchyModel::setSourceVariant(dtpPlanVariant());
    }
    void TearDown() override
    {
        dtpVariantHierarchyModel::clear();
        UIModelsTest::TearDown();
    }
    // Path of each node in pre-order: D1, N1, N2, D2, N3.
    static std::vector<dtpIntPath> paths() { return {{0}, {0, 0}, {0, 1}, {1}, {1, 0}}; }
    // Gives one digit for each entry of paths(), so it needs a tree built from fVariants. "00100"
    // means that only N2 at {0, 1} answers true.
    static std::string marks(bool (*answer)(const dtpIntPath&))
    {
        std::string out;
        for (const dtpIntPath& path : paths())
            out += answer(path) ? '1' : '0';
        return out;
    }
    // The IDs keep the model's order, not the order of the clicks: checking N2, which then checks
    // its parent, yields D1 before N2.
    static std::vector<std::wstring> checkedIDs()
    {
        std::vector<std::wstring> ids;
        for (const dtpPlanVariant& checked : dtpVariantHierarchyModel::getCheckedVariants())
            ids.push_back(checked.fVersionObjectID);
        return ids;
    }

    std::vector<dtpPlanVariant> fVariants;
};

TEST_F(VariantHierarchy, DefaultsOnTopOthersBelowTheFirstDefaultOfTheirContext)
{
    std::vector<dtpPlanVariant> variants = fVariants;
    // D3 is a second default for CTX-EN. N4 follows it in the list and still goes below D1, so D3
    // ends up at the top without children.
    variants.push_back(variant(L"D3", L"CTX-EN", true));
    variants.push_back(variant(L"N4", L"CTX-EN", false));
    dtpVariantHierarchyModel::buildTree(variants);
    ASSERT_EQ(dtpVariantHierarchyModel::getNumChildren({}), 3);
    EXPECT_EQ(dtpVariantHierarchyModel::getNumChildren({0}), 3);  // N1, N2 and N4 below D1
    EXPECT_EQ(dtpVariantHierarchyModel::getNode({0, 2}).fVariant.fVersionObjectID, L"N4");
    EXPECT_EQ(dtpVariantHierarchyModel::getNumChildren({1}), 1);
    EXPECT_EQ(dtpVariantHierarchyModel::getNumChildren({2}), 0);
    EXPECT_EQ(dtpVariantHierarchyModel::findVariant(variant(L"X", L"CTX-FR", false)), nullptr);  // no parent: dropped
    // The probe has N3's ID but another context and default flag, so the lookup must not depend on
    // those two.
    const dtpVariantHierarchyModel::Node* found = dtpVariantHierarchyModel::findVariant(variant(L"N3", L"", true));
    ASSERT_NE(found, nullptr);
    // Comparing addresses shows that the search returns the node inside the tree and not a copy.
    EXPECT_EQ(found, &dtpVariantHierarchyModel::getNode({1, 0}));

    startLog();
    // D1 has three children, so the valid indexes are 0 to 2. The result is ignored; what counts
    // is the single log entry with the index and the size.
    dtpVariantHierarchyModel::getNumChildren({0, 7});
    EXPECT_EQ(countInLog("pChildNum 7 >= fChildren.size() 3"), 1);
}

TEST_F(VariantHierarchy, WithoutAnAbsentListNothingIsInTheDocument)
{
    dtpVariantHierarchyModel::buildTree(fVariants);
    EXPECT_EQ(marks(dtpVariantHierarchyModel::isEnabled), "11111");
    EXPECT_EQ(marks(dtpVariantHierarchyModel::isChecked), "00000");
    // Writing the flag through the node bypasses setChecked() and its propagation, so D1 above N2
    // stays unmarked.
    dtpVariantHierarchyModel::getNode({0, 1}).fChecked = true;
    EXPECT_EQ(marks(dtpVariantHierarchyModel::isChecked), "00100");

    // A missing list and an empty list mean opposite things. Without a list no variant counts as
    // being in the document; with an empty one nothing is absent, so every node is marked and
    // disabled.
    const std::vector<dtpPlanVariant> none;
    dtpVariantHierarchyModel::buildTree(fVariants, &none);  // every variant is in the document
    EXPECT_EQ(marks(dtpVariantHierarchyModel::isEnabled), "00000");
    EXPECT_EQ(marks(dtpVariantHierarchyModel::isChecked), "11111");
}

TEST_F(VariantHierarchy, MarksAndEnablingPerAction)
{
    const std::vector<dtpPlanVariant> absent = {fVariants[1], fVariants[2], fVariants[3]};  // N1, N2, D2
    dtpVariantHierarchyModel::buildTree(fVariants, &absent);
    dtpVariantHierarchyModel::setSourceVariant(fVariants[0]);  // D1
    // The flags are set directly because setChecked() could change other nodes too. This gives a
    // mix of flagged and unflagged nodes, in and out of the document.
    dtpVariantHierarchyModel::getNode({0, 0}).fChecked = true;
    dtpVariantHierarchyModel::getNode({1}).fChecked = true;
    dtpVariantHierarchyModel::getNode({1, 0}).fChecked = true;

    // The digits follow paths(): D1, N1, N2, D2, N3. In action 0 the marks join the document's D1
    // and N3 with the flagged N1 and D2, giving 11011, while the absent N1, N2 and D2 are enabled,
    // giving 01110. Action 3 marks the flagged nodes alone, 01011, and enables the three that are
    // not defaults, 01101.
    struct Case {
        int32_t action;
        const char* checked;
        const char* enabled;
    };
    // In the document: D1, N3. Checked: N1, D2, N3.
    const Case cases[] = {
        {0, "11011", "01110"}, {1, "00001", "00001"}, {2, "00001", "00010"}, {3, "01011", "01101"},
        {4, "01011", "10001"}, {5, "01011", "00010"}, {6, "00000", "00000"},
    };
    for (const Case& c : cases) {
        // Only the action changes between rounds. The tree and its flags stay as they are, so
        // marks and enabling have to be worked out from the current action when asked.
        dtpVariantHierarchyModel::setDialogMode(true, c.action);
        EXPECT_EQ(marks(dtpVariantHierarchyModel::isChecked), c.checked) << "action " << c.action;
        EXPECT_EQ(marks(dtpVariantHierarchyModel::isEnabled), c.enabled) << "action " << c.action;
    }
    EXPECT_EQ(dtpVariantHierarchyModel::getDialogAction(), 6);
    EXPECT_TRUE(dtpVariantHierarchyModel::getPreselectFromDocument());

    // A source without ID disables the nodes without ID in actions 2 and 5.
    dtpPlanVariant anonymous = variant(L"", L"CTX-EN", true);
    // Both variants are defaults and therefore stand at the top: the one without ID at {0}, D2 at
    // {1}.
    dtpVariantHierarchyModel::buildTree({anonymous, fVariants[3]});
    dtpVariantHierarchyModel::setSourceVariant(anonymous);
    dtpVariantHierarchyModel::setDialogMode(true, 2);
    EXPECT_FALSE(dtpVariantHierarchyModel::isEnabled({0}));
    EXPECT_TRUE(dtpVariantHierarchyModel::isEnabled({1}));
}

TEST_F(VariantHierarchy, CheckingPropagatesExceptInActionFive)
{
    const std::vector<dtpPlanVariant> absent = {fVariants[0], fVariants[1], fVariants[2], fVariants[4]};
    dtpVariantHierarchyModel::buildTree(fVariants, &absent);  // only D2 is in the document

    dtpVariantHierarchyModel::setChecked({0, 1}, true);  // a child checks its parent
    EXPECT_EQ(checkedIDs(), (std::vector<std::wstring>{L"D1", L"N2"}));
    dtpVariantHierarchyModel::setChecked({1, 0}, true);  // unless the parent is in the document
    EXPECT_EQ(checkedIDs(), (std::vector<std::wstring>{L"D1", L"N2", L"N3"}));
    // With N1 checked as well, unchecking D1 has two children to clear. N3 sits below D2 and must
    // survive.
    dtpVariantHierarchyModel::setChecked({0, 0}, true);
    dtpVariantHierarchyModel::setChecked({0}, false);  // unchecking clears the children
    EXPECT_EQ(checkedIDs(), (std::vector<std::wstring>{L"N3"}));

    // The flags carry over into the new action, so N3 is still checked. N1 then joins without D1,
    // and switching D1 on and off again leaves N1 alone.
    dtpVariantHierarchyModel::setDialogMode(true, 5);
    dtpVariantHierarchyModel::setChecked({0, 0}, true);  // no propagation either way
    EXPECT_EQ(checkedIDs(), (std::vector<std::wstring>{L"N1", L"N3"}));
    dtpVariantHierarchyModel::setChecked({0}, true);
    dtpVariantHierarchyModel::setChecked({0}, false);
    EXPECT_EQ(checkedIDs(), (std::vector<std::wstring>{L"N1", L"N3"}));

    dtpVariantHierarchyModel::clear();
    EXPECT_TRUE(checkedIDs().empty());
    EXPECT_EQ(dtpVariantHierarchyModel::getNumChildren({}), 0);
}

TEST_F(VariantHierarchy, DisplayNamesAndTheSourceVariant)
{
    struct Case {
        dtpPlanVariant variant;
        const wchar_t* shown;
    };
    // The four cases combine default or not with context or none. The dash appears only when both
    // parts are present, and with neither the brackets go as well.
    const Case cases[] = {
        {variant(L"D1", L"CTX-EN", true), L"Name D1 (default - CTX-EN)"},
        {variant(L"N1", L"CTX-EN", false), L"Name N1 (CTX-EN)"},
        {variant(L"D0", L"", true), L"Name D0 (default)"},
        {variant(L"N0", L"", false), L"Name N0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtpVariantHierarchyModel::getDisplayName(c.variant), c.shown);

    dtpPlanVariant source = variant(L"N1", L"CTX-EN", false);
    source.fMountLayers = {L"Prices"};
    dtpVariantHierarchyModel::setSourceVariant(source);
    EXPECT_FALSE(dtpPlanVariant::differs(dtpVariantHierarchyModel::getSourceVariant(), source));
    // Hands the model its own source back. The record must come through whole, even if the getter
    // returns a reference to the stored one.
    dtpVariantHierarchyModel::setSourceVariant(dtpVariantHierarchyModel::getSourceVariant());
    EXPECT_FALSE(dtpPlanVariant::differs(dtpVariantHierarchyModel::getSourceVariant(), source));
}

TEST(PlanVariant, DiffersWhenAnyMemberDiffers)
{
    dtpPlanVariant base = variant(L"V1", L"CTX-EN", true);
    base.fMountLayers = {L"Prices", L"Texts"};
    base.fInfo = L"info";
    base.fPriceVariants = {variant(L"P1", L"CTX-EN", false)};
    // Price variants nest, here two levels deep, so that a comparison stopping at the first level
    // would miss the last change below.
    base.fPriceVariants[0].fPriceVariants = {variant(L"P2", L"", false)};
    EXPECT_FALSE(dtpPlanVariant::differs(base, dtpPlanVariant(base)));

    // Each entry alters a fresh copy of base in one place. The swap keeps the same layers in
    // another order, so order counts as a difference, and the removed layer and the added price
    // variant change the length of a list.
    const std::vector<std::function<void(dtpPlanVariant&)>> changes = {
        [](dtpPlanVariant& v) { v.fVersionObjectID = L"V2"; },
        [](dtpPlanVariant& v) { v.fName = L"name d1"; },
        [](dtpPlanVariant& v) { v.fContextID = dtpContextID(L"CTX-DE"); },
        [](dtpPlanVariant& v) { v.fIsDefault = false; },
        [](dtpPlanVariant& v) { v.fInfo.clear(); },
        [](dtpPlanVariant& v) { std::swap(v.fMountLayers[0], v.fMountLayers[1]); },
        [](dtpPlanVariant& v) { v.fMountLayers.pop_back(); },
        [](dtpPlanVariant& v) { v.fPriceVariants.push_back(dtpPlanVariant()); },
        [](dtpPlanVariant& v) { v.fPriceVariants[0].fPriceVariants[0].fInfo = L"deep"; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        dtpPlanVariant changed = base;
        changes[i](changed);
        EXPECT_TRUE(dtpPlanVariant::differs(base, changed)) << "change " << i;
        // Both directions are checked because a list may be longer on either side. A comparison
        // walking only its first argument's list would miss an extra element in the second.
        EXPECT_TRUE(dtpPlanVariant::differs(changed, base)) << "change " << i;
    }
}

}  // namespace
