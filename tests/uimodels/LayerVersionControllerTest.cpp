// The layer version dialog's controller over a front document given by the
// panel hooks: loading, when the dialog opens, the row setters, switching
// publication and handing the changes to the document.
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/data/dtpLayerVersionTable.h"
#include "ui/models/dtpLayerVersionController.h"

namespace {

// Exercises the layer version controller and its table against a document that is no more than a
// map of mounted layers. DocumentHooks serves that map and the locked layer names, and records
// what comes back: dialogs opened, publications verified and change maps applied. The fixture
// fills the fake logic with versions and two publications and keeps the hooks installed while a
// test runs. Controller and table are shared instances, so TearDown clears the table. Layers have
// to be mounted before reload() or checkForUpdates(), because those calls fill the rows that the
// setters and applyChanges() work on.
class DocumentHooks : public RecordingHooks {
public:
    dtpLayerVersionMap getLayerMap() override { return fLayers; }
    // A layer counts as updatable unless its name is in fLocked, so with the set left empty no
    // layer is locked.
    bool canUpdateLayer(const std::wstring& layer) override { return fLocked.count(layer) == 0; }
    void openLayerVersionUsageDialog() override { ++fDialogs; }
    void verifyPlansForPublication(const dtpObjectDetail& publication) override
    {
        fVerified.push_back(publication.fObjectRef.fObjectID);
    }
    // Records the call and reports success but leaves fLayers alone, so a reload afterwards would
    // still find the old mounts. The bools become digits in the text: true, 3, false is kept as
    // "1,3,0".
    bool performLayerVersionUpdates(const dtpLayerVersionMap& changes, bool first, int32_t number,
                                    bool second) override
    {
        fApplied.push_back(changes);
        fArguments = std::to_string(first) + "," + std::to_string(number) + "," + std::to_string(second);
        return true;
    }

    dtpLayerVersionMap fLayers;
    std::set<std::wstring> fLocked;
    int fDialogs = 0;
    std::vector<std::wstring> fVerified;
    std::vector<dtpLayerVersionMap> fApplied;
    std::string fArguments;
};

class LayerVersions : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        fScope = std::make_unique<dtpScopedUIHooks>(fDocument);
        addVersion(L"V-EN", L"CTX-EN", L"WS-MAIN", L"English");
        addVersion(L"V-DE", L"CTX-DE", L"WS-MAIN", L"German");
        addVersion(L"V-FR", L"CTX-FR", L"WS-MAIN", L"French");
        // V2-EN has the same name and context as V-EN and differs in its id. That pair is what
        // lets a switch from PUB1 to PUB2 find a counterpart for an English layer.
        addVersion(L"V2-EN", L"CTX-EN", L"WS-MAIN", L"English");
        addVersion(L"V2-IT", L"CTX-IT", L"WS-MAIN", L"Italian");
        publication(L"PUB1", {L"V-EN:Version:English", L"V-DE:Version:German", L"V-FR:Version:French"});
        // The note is called German on purpose: a lookup by name that ignored the object type
        // would take it for the German version that PUB2 lacks.
        publication(L"PUB2", {L"V2-EN:Version:English", L"V2-IT:Version:Italian", L"N:Note:German"});
    }
    void TearDown() override
    {
        // The table outlives the fixture, so rows left here would show up in the next test.
        dtpLayerVersionTable::instance().clear();
        fScope.reset();
        UIModelsTest::TearDown();
    }
    // Stores a publication in the fake logic, with its children as reference objects. Child
    // strings read id:type:name, and the publication uses its id as its name as well.
    void publication(const std::wstring& id, const std::vector<std::wstring>& children)
    {
        dtpObjectDetail detail = makePath({id + L":Publication:" + id}).front();
        detail.fStatus = L"OK";
        for (dtpObjectDetail child : makePath(children)) {
            child.fStatus = L"OK";
            detail.addRefObject(L"", L"", child);
        }
        logic().fObjects[id] = detail;
    }
    // Describes a layer as the document holds it. Mounting the same name again overwrites the
    // three ids, and nothing checks that they fit the version, which is how a test creates a
    // difference.
    void mount(const std::wstring& layer, const std::wstring& version, const std::wstring& context,
               const std::wstring& workspace)
    {
        dtpLayerVersionMap::Entry& entry = fDocument.fLayers[layer];
        entry.fVersionID = version;
        entry.fContextID = dtpContextID(context);
        entry.fWorkspaceID = dtpWorkspaceID(workspace);
    }
    static dtpLayerVersionController& controller() { return dtpLayerVersionController::instance(); }
    static dtpLayerVersionTable& table() { return dtpLayerVersionTable::instance(); }
    // Gives the alert texts in the order they were raised, so comparing the whole list also
    // catches an alert too many.
    std::vector<std::wstring> alerts() const
    {
        std::vector<std::wstring> texts;
        for (const FakePlatform::Alert& alert : fPlatform.fAlerts)
            texts.push_back(alert.fText);
        return texts;
    }

    DocumentHooks fDocument;
    // Declared after fDocument so that it is destroyed first, even if TearDown did not reset it;
    // the hooks must not outlive their object.
    std::unique_ptr<dtpScopedUIHooks> fScope;
};

TEST_F(LayerVersions, TheCheckOpensTheDialogOnlyForADifference)
{
    controller().checkForUpdates(true);
    EXPECT_EQ(fDocument.fDialogs, 0);  // no layers
    // With false the dialog opens whether or not anything differs, here even for an empty
    // document.
    controller().checkForUpdates(false);
    EXPECT_EQ(fDocument.fDialogs, 1);
    EXPECT_EQ(table().getRowCount(), 0);

    mount(L"Texts", L"V-EN", L"CTX-EN", L"WS-MAIN");
    controller().checkForUpdates(true);
    EXPECT_EQ(fDocument.fDialogs, 1);  // everything as its version says
    ASSERT_EQ(table().getRowCount(), 1);
    EXPECT_EQ(table().getPublicationDetail().fObjectRef.fObjectID, L"PUB1");
    ASSERT_EQ(table().fDetailList.size(), 3u);  // the publication's versions
    EXPECT_EQ(logic().fObjectRequests.back().fWorkspaceID.fID, L"Main");

    // Version and context match V-DE; the workspace alone differs, WS-LOCAL against WS-MAIN, and
    // that is enough to open the dialog and tick the row.
    mount(L"Prices", L"V-DE", L"CTX-DE", L"WS-LOCAL");  // mounted from another workspace
    controller().checkForUpdates(true);
    EXPECT_EQ(fDocument.fDialogs, 2);
    EXPECT_TRUE(table().isApply(0));  // "Prices" sorts first
    // The assigned workspace replaces the versions' own as the target. "Prices" is already in
    // WS-LOCAL and has nothing left to do, while "Texts" would have to leave WS-MAIN. Turning the
    // flag off flips both rows back without a reload.
    controller().setAssignedWorkspace(dtpWorkspaceID(L"WS-LOCAL"), true);
    EXPECT_FALSE(table().isApply(0));
    EXPECT_TRUE(table().isApply(1));  // "Texts" now moves to the assigned workspace
    controller().setAssignFlag(false);
    EXPECT_TRUE(table().isApply(0));
    EXPECT_FALSE(table().isApply(1));
}

TEST_F(LayerVersions, SwitchingPublicationMovesLayersToSameNamedVersions)
{
    mount(L"A-English", L"V-EN", L"CTX-EN", L"WS-MAIN");
    mount(L"B-German", L"V-DE", L"CTX-DE", L"WS-MAIN");
    mount(L"C-French", L"V-FR", L"CTX-FR", L"WS-MAIN");
    fDocument.fLocked = {L"C-French"};
    controller().reload();
    ASSERT_EQ(table().getRowCount(), 3);

    // Rows are matched by version name. English finds V2-EN, German finds nothing and loses its
    // target, and the locked French row is skipped with an alert while the others are still
    // handled.
    controller().applyMarketPublication(makePath({L"PUB2:Publication:PUB2"}).front());
    EXPECT_EQ(table().getMarketPublicationDetail().fObjectRef.fObjectID, L"PUB2");
    ASSERT_EQ(table().fDetailList.size(), 2u);  // the note is no version
    EXPECT_EQ(table().getRow(0).fTargetDetail.fObjectRef.fObjectID, L"V2-EN");
    EXPECT_TRUE(table().isApply(0));
    EXPECT_TRUE(table().getRow(1).fTargetDetail.fObjectRef.isEmpty());  // no German version there
    EXPECT_TRUE(table().getRow(1).fTargetWorkspaceID.fID.empty());
    EXPECT_FALSE(table().isApply(1));
    EXPECT_EQ(table().getRow(2).fTargetDetail.fObjectRef.fObjectID, L"V-FR");  // locked: left as it was
    EXPECT_EQ(alerts(), std::vector<std::wstring>{L"Trying to set version on a locked layer 2"});

    ASSERT_TRUE(controller().applyChanges(true, 3, false));
    EXPECT_EQ(fDocument.fVerified, std::vector<std::wstring>{L"PUB2"});
    ASSERT_EQ(fDocument.fApplied.size(), 1u);
    const dtpLayerVersionMap& changes = fDocument.fApplied[0];
    // Of three rows one is handed over: German has no target and French is locked.
    ASSERT_EQ(changes.size(), 1u);
    const dtpLayerVersionMap::Entry& english = changes.fEntries.at(L"A-English");
    EXPECT_EQ(english.fVersionID, L"V2-EN");
    EXPECT_EQ(english.fContextID.fID, L"CTX-EN");
    EXPECT_EQ(english.fWorkspaceID.fID, L"WS-MAIN");
    EXPECT_FALSE(english.fClearContextOverride);
    EXPECT_EQ(fDocument.fArguments, "1,3,0");
}

TEST_F(LayerVersions, RowSettersReportBadRowsAndKeepThemUnchanged)
{
    mount(L"A", L"V-EN", L"CTX-EN", L"WS-MAIN");
    mount(L"B", L"V-DE", L"CTX-DE", L"WS-MAIN");
    fDocument.fLocked = {L"B"};
    controller().reload();

    controller().setAppliedVersion(5, L"German");
    controller().setAppliedVersion(1, L"German");
    controller().setAppliedVersion(0, L"Klingon");
    controller().setApply(-1, true);
    controller().setApply(1, true);
    controller().setClearContextOverride(9, true);
    controller().setClearContextOverride(1, true);
    // An empty name removes the target without an alert, which is why ten calls give nine alerts.
    // From here on row 0 is refused with the same text as a locked layer, although "A" is not
    // locked.
    controller().setAppliedVersion(0, L"");
    controller().setApply(0, true);  // no applied version any more
    controller().setClearContextOverride(0, true);
    EXPECT_EQ(alerts(), (std::vector<std::wstring>{L"Bad index passed to setAppliedVersion 5",
                                                   L"Trying to set version on a locked layer 1",
                                                   L"Trying to set version - couldn't find it 0, Klingon",
                                                   L"Bad index passed to setApply -1",
                                                   L"Trying to set apply on a locked layer 1",
                                                   L"Bad index passed to setClearContextOverride 9",
                                                   L"Trying to set clear context override on a locked layer 1",
                                                   L"Trying to set apply on a locked layer 0",
                                                   L"Trying to set clear context override on a locked layer 0"}));
    EXPECT_FALSE(table().isApply(0));
    EXPECT_FALSE(table().isApply(1));

    // Naming a version gives the row a target again and ticks it, since V-DE differs from the
    // mounted V-EN.
    controller().setAppliedVersion(0, L"German");
    EXPECT_EQ(table().getRow(0).fTargetContextID.fID, L"CTX-DE");
    EXPECT_TRUE(table().isApply(0));
    controller().setApply(0, false);
    EXPECT_FALSE(table().isApply(0));
    controller().setClearContextOverride(0, false);  // marks the row all the same
    EXPECT_TRUE(table().isApply(0));
    controller().setClearContextOverride(0, true);
    ASSERT_TRUE(controller().applyChanges(false, 0, true));
    EXPECT_TRUE(fDocument.fApplied.at(0).fEntries.at(L"A").fClearContextOverride);
}

TEST_F(LayerVersions, ApplyingNothingStillChecksThePlans)
{
    mount(L"Texts", L"V-EN", L"CTX-EN", L"WS-MAIN");
    controller().reload();
    // The layer already matches its version, so there are no changes: the update hook is not
    // called, yet the result is true and the publication is still verified.
    EXPECT_TRUE(controller().applyChanges(false, 0, false));
    EXPECT_EQ(fDocument.fVerified, std::vector<std::wstring>{L"PUB1"});
    EXPECT_TRUE(fDocument.fApplied.empty());
}

}  // namespace
