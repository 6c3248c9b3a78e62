// The save-to-server choices over a small fake document: the listed kinds
// and the preselection, where the document is shown in the structure tree,
// the version check against the chosen publication and the widget states.
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpSaveDocToDBWidgetSupport.h"
#include "ui/models/dtpTreeModel.h"

namespace {

// Stands in for the dialog and its document. The tests set plain fields for what the document and
// host report, call the inherited logic, and read back which kinds were listed, which row was
// selected and which paths were shown.
class FakeSaveDialog : public dtpSaveDocToDBWidgetSupport {
public:
    dtpTOVADocDataHolder getTOVADocDataHolder() override { return fData; }
    PageItemData getPageItemDataHolders() override { return fItems; }
    PageToPlanMap getPageToPlanMap() override { return fPages; }
    void clearChoices() override { fListed.clear(); }
    int32_t addChoiceText(int32_t kind) override
    {
        fListed.push_back(kind);
        // The result is the row just added, so the first kind gets 0. Selection works with these
        // rows and not with the kinds themselves.
        return static_cast<int32_t>(fListed.size()) - 1;
    }
    void selectChoiceIndex(int32_t index) override { fSelected = index; }
    void showPath(const std::vector<dtpObjectDetail>& path) override
    {
        std::string shown;
        for (const dtpObjectDetail& object : path)
            shown += std::string(object.fObjectRef.fObjectID.begin(), object.fObjectRef.fObjectID.end()) + "/";
        // Each ID is followed by a slash, as in "ROOT/PUB1/". An empty path would still add an
        // entry, so an empty fShown proves that nothing was shown at all.
        fShown.push_back(shown);
    }
    bool isChoiceAvailable(int32_t kind) override
    {
        // Unless the host is limited to page data, the inherited rule decides which kinds are
        // offered.
        return fOnlyPageData ? kind == kPageData : dtpSaveDocToDBWidgetSupport::isChoiceAvailable(kind);
    }
    bool hasDocument() override { return fHasDocument; }
    // The row is turned into a kind by the inherited lookup, so the tests exercise that lookup
    // too.
    int32_t getSelectedChoice() override { return getChoiceType(fSelected); }
    LayerVersionUsage getLayerVersionUsage() override { return fLayers; }
    // Four different values, so that a mix-up between the fields would be noticed.
    void getTemplateSizes(dtpTOVADocDataHolder& data) override { data.setTemplateSize(1, 2, 3, 4); }
    void refreshPagePlanState() override {}
    dtpIntPath getSelectedPath() override { return {}; }

    dtpTOVADocDataHolder fData;
    PageItemData fItems;
    PageToPlanMap fPages;
    LayerVersionUsage fLayers;
    std::vector<int32_t> fListed;
    int32_t fSelected = -1;
    std::vector<std::string> fShown;
    bool fOnlyPageData = false;
    bool fHasDocument = true;
};

// A path whose every element the server answered.
std::vector<dtpObjectDetail> okPath(const std::vector<std::wstring>& entries)
{
    std::vector<dtpObjectDetail> path = makePath(entries);
    for (dtpObjectDetail& object : path)
        object.fStatus = L"OK";
    return path;
}

// The remembered choice, the page plan states and the document copy are static in the dialog
// support, so they are reset on both sides of each test. The scoped tree model puts fTree in place
// for the test and is released before the base fixture is torn down.
class SaveChoices : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        // The rule lets messages from this one source file through at info level, so that the test
        // can count them.
        startLog("\t<dtpLogRule category=\"ui/models/dtpSaveDocToDBWidgetSupport.cpp\" level=\"info\" target=\"main\" />\n");
        dtpSaveDocToDBWidgetSupport::reset();
        fTreeScope = std::make_unique<dtpScopedTreeModel>(fTree);
    }
    void TearDown() override
    {
        fTreeScope.reset();
        dtpSaveDocToDBWidgetSupport::reset();
        UIModelsTest::TearDown();
    }
    void usesVersion(const std::wstring& layer, const std::wstring& version)
    {
        fDialog.fLayers[layer][version] = version;
    }
    // A version below a publication, as the main workspace lists it.
    void versionBelow(const std::wstring& version, const std::wstring& publication)
    {
        std::vector<dtpObjectDetail> path = okPath({publication + L":Folder:" + publication, version + L":Version:v"});
        // The object type stays Folder and only the user type says Publication, so the publication
        // has to be recognised by its user type.
        path[0].fUserTypeID = L"Publication";
        logic().fPaths[version] = {path};
    }

    FakeSaveDialog fDialog;
    dtpTreeModel fTree;
    std::unique_ptr<dtpScopedTreeModel> fTreeScope;
};

TEST_F(SaveChoices, KindsAreListedInOrderAndPreselectedFromTheDocument)
{
    // The selected value is a row in the list 1, 2, 3, 6, 4, 7. A saved kind wins over layer
    // versions, so kind 7 gives row 5. Kind 5 is not listed and falls back to row 0. Without a
    // saved kind, layer versions give row 1, a grouped item row 4, and otherwise row 2 is taken.
    struct Case {
        const char* name;
        int32_t savedKind;
        bool layerVersion;
        int32_t groupAlignment;
        int32_t selected;
    };
    const Case cases[] = {
        {"saved as price template", 7, true, 1, 5},
        {"saved as kind 5", 5, false, 0, 0},
        {"layer versions", 0, true, 1, 1},
        {"a grouped item", 0, false, 2, 4},
        {"nothing", 0, false, 0, 2},
    };
    for (const Case& c : cases) {
        FakeSaveDialog dialog;
        dialog.fData.fTemplateType = c.savedKind;
        if (c.layerVersion)
            dialog.fLayers[L"Prices"][L"1"] = L"V1";
        // A layer with an empty version does not count as using one, as the last two cases show:
        // they still reach the rows for a grouped item and for nothing.
        dialog.fLayers[L"Texts"][L"1"] = L"";
        dtpTOVAPageItemDataHolder item;
        item.fGroupAlignment = c.groupAlignment;
        dialog.fItems[dtpPageItemIDData()] = item;
        dialog.select();
        EXPECT_EQ(dialog.fListed, (std::vector<int32_t>{1, 2, 3, 6, 4, 7})) << c.name;
        EXPECT_EQ(dialog.fSelected, c.selected) << c.name;
    }
    EXPECT_EQ(countInLog("DataChoice not found 5"), 1);

    FakeSaveDialog incopy;  // a host that offers page data only
    incopy.fOnlyPageData = true;
    // The saved kind 7 is not offered by this host, so the selection falls back to the only row,
    // which holds kind 2.
    incopy.fData.fTemplateType = 7;
    incopy.select();
    EXPECT_EQ(incopy.fListed, std::vector<int32_t>{2});
    EXPECT_EQ(incopy.getSelectedChoice(), 2);
    // A row beyond the list gives kind 0 and not an error.
    EXPECT_EQ(incopy.getChoiceType(3), 0);

    FakeSaveDialog empty;
    empty.fHasDocument = false;
    empty.select();
    EXPECT_TRUE(empty.fListed.empty());
}

TEST_F(SaveChoices, TheDocumentIsShownWhereItBelongs)
{
    logic().fPaths[L"PUB1"] = {okPath({L"ROOT:Folder:Top", L"PUB1:Publication:Spring"})};
    logic().fPaths[L"PP1"] = {okPath({L"PP1:Planned Page:1"})};
    logic().fPaths[L"PP2"] = {okPath({L"ROOT:Folder:Top", L"PUB2:Publication:Autumn", L"PP2:Planned Page:2"})};
    logic().fPaths[L"PUB3"] = {okPath({L"PUB3:Publication:Winter"})};
    versionBelow(L"V1", L"PUB3");
    versionBelow(L"V2", L"PUB3");
    versionBelow(L"V3", L"PUB4");

    // The parent object is the first place looked at, and its path is requested in the document's
    // own workspace.
    fDialog.fData.fParentObject = dtpTOVAObjectRef(L"PUB1", L"Publication");
    fDialog.fData.fWorkspaceID = dtpWorkspaceID(L"WS-DOC");
    fDialog.revealDocumentInStructureTree();
    EXPECT_EQ(fDialog.fShown, std::vector<std::string>{"ROOT/PUB1/"});
    EXPECT_EQ(logic().fPathRequests.back().fWorkspaceID.fID, L"WS-DOC");

    fDialog.fData.fParentObject = dtpTOVAObjectRef();
    // Page 1 has no plan, and the path of PP1 holds nothing but the page itself, so neither gives
    // a place. PP2 has ancestors, and without its own last element its path is ROOT/PUB2.
    fDialog.fPages = {{1, L""}, {2, L"PP1"}, {3, L"PP2"}};
    fDialog.revealDocumentInStructureTree();  // the first planned page with a parent, without itself
    EXPECT_EQ(fDialog.fShown.back(), "ROOT/PUB2/");
    EXPECT_EQ(logic().fPathRequests.back().fObject, createAssetObjectRef(L"PP2", 2));

    // With no parent object and no pages left, the layer versions decide. V1 and V2 both lie below
    // PUB3, so the place is clear.
    fDialog.fPages.clear();
    usesVersion(L"Prices", L"V1");
    usesVersion(L"Texts", L"V2");
    fDialog.revealDocumentInStructureTree();  // the one publication of the layer versions
    EXPECT_EQ(fDialog.fShown.back(), "PUB3/");
    // The reference keeps the object type Folder, although the user type was what marked it as a
    // publication.
    EXPECT_EQ(fDialog.getVersionPublication(L"V1"), dtpTOVAObjectRef(L"PUB3", L"Folder"));

    usesVersion(L"Other", L"V3");
    // Emptied so that the check below speaks only of the next call.
    fDialog.fShown.clear();
    fDialog.revealDocumentInStructureTree();  // two publications: nothing
    EXPECT_TRUE(fDialog.fShown.empty());

    // A first element the server did not answer shows nothing.
    logic().fPaths[L"PUB1"][0][0].fStatus = L"Denied";
    fDialog.fData.fParentObject = dtpTOVAObjectRef(L"PUB1", L"Publication");
    fDialog.revealDocumentInStructureTree();
    EXPECT_TRUE(fDialog.fShown.empty());
}

TEST_F(SaveChoices, LayerVersionsMustBelongToThePublicationAboveTheChosenNode)
{
    auto node = [](const std::wstring& id, const std::wstring& type) {
        dtpTreeNodeData data;
        data.fObject = dtpTOVAObjectRef(id, type);
        return data;
    };
    // Two branches: a page below a publication, and a product below a classification that has no
    // publication above it.
    fTree.storeNode({}, node(L"ROOT", L"Folder"));
    fTree.storeNode({0}, node(L"PUB1", L"Publication"));
    fTree.storeNode({0, 0}, node(L"PAGE", L"Page"));
    fTree.storeNode({1}, node(L"CL", L"Classification"));
    fTree.storeNode({1, 0}, node(L"P-1", L"Product"));
    dtpObjectDetail publication = okPath({L"PUB1:Publication:Spring"}).front();
    // The publication's reply lists a version and a page. Both are its children, but only V1 can
    // pass as a version.
    publication.addRefObject(L"", L"", okPath({L"V1:Version:One"}).front());
    publication.addRefObject(L"", L"", okPath({L"PG:Page:Page"}).front());
    logic().fObjects[L"PUB1"] = publication;

    // With no layer versions there is nothing to compare, so even a node without a publication
    // above it is accepted.
    EXPECT_TRUE(fDialog.versionsMatch({1, 0}));  // no layer versions
    usesVersion(L"Prices", L"V1");
    // The chosen node is a page; the check goes up to PUB1 and finds V1 among the children the
    // server returns.
    EXPECT_TRUE(fDialog.versionsMatch({0, 0}));
    EXPECT_EQ(logic().fObjectRequests.back().fWorkspaceID.fID, L"Main");
    EXPECT_FALSE(fDialog.versionsMatch({1, 0}));  // no publication above
    EXPECT_TRUE(fDialog.versionsMatch({7}));       // not a node
    // V1 still matches, but one entry that is no version is enough to refuse the whole choice.
    usesVersion(L"Texts", L"PG");
    EXPECT_FALSE(fDialog.versionsMatch({0}));  // a page is no version
}

TEST_F(SaveChoices, WidgetStatesPerKindAndTheRememberedChoice)
{
    dtpPagePlanState numbered;
    numbered.fPageNumber = 3;
    numbered.fState = 0;
    dtpPagePlanState bad;
    bad.fPageNumber = -1;
    bad.fState = 1;
    struct Case {
        int32_t kind;
        bool withStates;
        const char* flags;
    };
    // The flags stand for the first, second and third widget. Only the third depends on the
    // states: with the bad entry present kind 2 goes from "000" to "001" and kind 3 from "010" to
    // "011", while kinds 4, 6 and 7 leave it off.
    const Case cases[] = {
        {1, true, "110"}, {2, true, "001"}, {2, false, "000"}, {3, true, "011"}, {3, false, "010"},
        {4, true, "010"}, {6, true, "010"}, {7, true, "000"},
    };
    // Fills the list of kinds, which the loop below needs to find the row of each kind.
    fDialog.select();
    for (const Case& c : cases) {
        dtpSaveDocToDBWidgetSupport::pagePlanStates().clear();
        if (c.withStates)
            dtpSaveDocToDBWidgetSupport::pagePlanStates() = {numbered, bad};
        else
            dtpSaveDocToDBWidgetSupport::pagePlanStates() = {numbered};
        for (size_t i = 0; i < fDialog.fListed.size(); ++i) {
            if (fDialog.fListed[i] == c.kind)
                fDialog.fSelected = static_cast<int32_t>(i);
        }
        // All three start as true, so each expected 0 shows that the call really switched the flag
        // off.
        bool first = true, second = true, third = true;
        fDialog.getWidgetStates(first, second, third);
        const std::string flags = {first ? '1' : '0', second ? '1' : '0', third ? '1' : '0'};
        EXPECT_EQ(flags, c.flags) << "kind " << c.kind;
    }

    // Listing and selecting kinds does not count as a choice; only rememberChoice() makes one.
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
    // The sizes are written straight into the shared document copy, and the fourth value comes
    // back below as the maximum height of 4.
    fDialog.getTemplateSizes(dtpSaveDocToDBWidgetSupport::documentDataCopy());
    dtpSaveDocToDBWidgetSupport::rememberChoice(2, dtpTOVAObjectRef(L"PUB1", L"Publication"), 1);
    EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedKind(), 2);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedObject().fObjectID, L"PUB1");
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedValue(), 1);
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::documentDataCopy().fMaxHeight, 4.0);
    // One reset drops the remembered kind, the page plan states and the document copy together, so
    // nothing carries over to the next save.
    dtpSaveDocToDBWidgetSupport::reset();
    EXPECT_FALSE(dtpSaveDocToDBWidgetSupport::isChoiceMade());
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::getRememberedKind(), 0);
    EXPECT_TRUE(dtpSaveDocToDBWidgetSupport::pagePlanStates().empty());
    EXPECT_EQ(dtpSaveDocToDBWidgetSupport::documentDataCopy(), dtpTOVADocDataHolder());
}

}  // namespace
