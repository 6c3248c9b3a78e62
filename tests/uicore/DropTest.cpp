// Server objects dragged onto a layout view: the versions they are placed
// for, the drop point and layer, deferred placement through the UI place
// command, and what is refused or abandoned.
#include "tests/uicore/UICoreTestKit.h"

#include "tests/support/ui/DragSourcePanel.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/Environment.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/ui/DragDrop.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/model/dtpDocument.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpVersionInterface.h"
#include "ui/indesign/actions/inTOVAUIDrop.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpVariantHierarchyModel.h"

namespace uicoretest {
namespace {

using host::InterfacePtr;
using host::UID;

using dragsource::dragged;

// The drop handler behind the logic plug-in's drop: a frame per drop, and
// what each drop was given.
struct Drop {
    // The position the place data carried at the time of the drop, compared with the point the
    // layout target expects.
    double x, y;
    // The layer and the version come from the place data, the text from the separate argument of
    // performDrop. An empty layer means that no particular one was asked for.
    std::wstring layer, text, version;
    std::vector<std::wstring> versions;
    // Copied from the place data's fLayerVersionState; the tests see 2 when the version came from
    // the layer and 0 when it came from the document.
    int32_t origin;
};
// Replaces the logic plug-in's drop. It makes a real frame in the document, so undo can be
// observed, and copies the place data's values, so later changes by the caller cannot alter what
// was recorded.
class DropSeams : public inTOVALogicSeams {
public:
    bool performDrop(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& text) override
    {
        auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
        // The frame goes to a fixed place whatever the drop point was; the tests read the point
        // from the record, not from the frame.
        fFrames.push_back(host::AddFrame(helper->getDocumentUIDRef().GetDataBase(), 1, {10, 10, 60, 50}));
        fDrops.push_back({placeData.fPlaceX, placeData.fPlaceY, placeData.fLayer, text, placeData.fVersion.fVersionID,
                          placeData.fVersionIDs, placeData.fLayerVersionState});
        // Moves the place data on to its next item, as part of what a drop has to do for its
        // caller.
        ++placeData.fCurrentItem;
        return true;
    }
    // Frames and drops grow together, one entry each for a drop, but the tests clear just the
    // drops between cases. The indexes match as long as neither has been cleared alone.
    std::vector<UID> fFrames;
    std::vector<Drop> fDrops;
};

// Each test drags the shared place data from a source panel onto the layout view of a new
// document. The drop handling runs for real up to the logic seams, where DropSeams records what
// arrives. The defaults are one product, one document version and no asking.
class DropOnLayout : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        startSession();
        // The second argument names the layer, which the drops are later expected to carry.
        db = openDocument({1, 2}, "Products");
        // Page 2 (the first of the second spread) in view.
        dragsource::LayoutTarget target = dragsource::layoutTarget(db);
        view = target.view;
        expectedPoint = target.expected;
        // The dragged data is shared between tests, so it is emptied before the product is added.
        dragged() = dtpPlaceData();
        dragged().addObjectPlace(dtpTOVAObjectRef(L"P-1001", L"Product"));
        // Off by default, so that a plain drag uses the document's versions and opens no chooser.
        appData().fPlaceForVersions = false;
        dtpTOVADocDataHolder data;
        data.fDocumentVersions = {L"V-2"};
        setDocumentData(db, data);
        source = dragsource::showSource();
        // A source with another widget ID, used for the drag that the layout has to refuse.
        otherSource = dragsource::showSource(dragsource::kOtherWidget);
    }
    void TearDown() override
    {
        // The view is released before the base teardown, so that no reference to it is left while
        // the session is taken down.
        view = InterfacePtr<host::IControlView>();
        // The key state belongs to the host and not to the fixture. Left pressed, it would make
        // drags in later tests ask for versions.
        host::SetShiftKeyPressed(false);
        UICoreTest::TearDown();
    }
    host::UIDrags::Result drag(host::IControlView* from = nullptr)
    {
        // Without an argument the drag starts from the accepted source. The point is given in the
        // view, while expectedPoint is where that comes out in the document.
        return host::UIDrags::DragAndDrop(from ? from : source, view.get(), {20, 30});
    }

    host::IDataBase* db = nullptr;
    InterfacePtr<host::IControlView> view;
    host::IControlView* source = nullptr;
    host::IControlView* otherSource = nullptr;
    host::PMPoint expectedPoint;
    DropSeams seams;
    // The scoped installations come after the objects they install, so on destruction they end
    // first and nothing installed outlives its object.
    inTOVAScopedLogicSeams installSeams{seams};
    Versions versions;
    dtpScopedInstall<dtpVersionInterface> installVersions{versions};
};

TEST_F(DropOnLayout, AProductIsPlacedAtTheDropPointOnTheActiveLayerAsOneUndoStep)
{
    const host::UIDrags::Result result = drag();
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.dropResult, host::kSuccess);
    ASSERT_EQ(seams.fDrops.size(), 1u);
    EXPECT_DOUBLE_EQ(seams.fDrops[0].x, expectedPoint.x);
    EXPECT_DOUBLE_EQ(seams.fDrops[0].y, expectedPoint.y);
    EXPECT_EQ(seams.fDrops[0].layer, L"Products");
    EXPECT_EQ(seams.fDrops[0].versions, std::vector<std::wstring>{L"V-2"});
    EXPECT_TRUE(host::DialogLog::Records().empty());
    // The frame has to exist before the undo, or its absence afterwards would say nothing.
    ASSERT_TRUE(db->Exists(seams.fFrames[0]));
    // A single undo must be enough to take the whole drop back.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_FALSE(db->Exists(seams.fFrames[0]));
}

TEST_F(DropOnLayout, AnotherFlavourIsRefused)
{
    const host::UIDrags::Result result = drag(otherSource);
    EXPECT_TRUE(result.started);
    // The drag itself starts; it is the layout view that does not accept what it carries.
    EXPECT_FALSE(result.accepted);
    EXPECT_TRUE(seams.fDrops.empty());
}

TEST_F(DropOnLayout, WithoutAskingTheDocumentsVersionsAreUsedAndWrittenBackWithoutRepeats)
{
    dtpTOVADocDataHolder data = documentData(db);
    // An empty entry and a repeat: V-2, V-1, "", V-2 becomes V-2, V-1. The first occurrence keeps
    // its place, so the order is that of the document and not sorted.
    data.fDocumentVersions = {L"V-2", L"V-1", L"", L"V-2"};
    setDocumentData(db, data);
    ASSERT_EQ(drag().dropResult, host::kSuccess);
    EXPECT_TRUE(host::DialogLog::Records().empty());
    ASSERT_EQ(seams.fDrops.size(), 1u);
    const std::vector<std::wstring> expected{L"V-2", L"V-1"};
    EXPECT_EQ(seams.fDrops[0].versions, expected);
    // The cleaned list goes to the drop and also back into the document.
    EXPECT_EQ(documentData(db).fDocumentVersions, expected);
}

TEST_F(DropOnLayout, AskingOpensTheChooserAndItsCancelPlacesNothing)
{
    struct Case {
        const char* name;
        bool shift, placeForVersions, confirm;
    };
    // Either the shift key or the setting is enough to ask. No confirmation is queued for the
    // first two cases, and the chooser then counts as cancelled.
    const Case cases[] = {
        {"shift, cancelled", true, false, false},
        {"always ask, cancelled", false, true, false},
        {"shift, confirmed", true, false, true},
    };
    for (const Case& c : cases) {
        host::DialogLog::Clear();
        seams.fDrops.clear();
        host::SetShiftKeyPressed(c.shift);
        appData().fPlaceForVersions = c.placeForVersions;
        if (c.confirm)
            host::DialogQueue::QueueOK(4321);
        // A cancelled chooser still reports success; that nothing was placed shows in the number
        // of drops.
        EXPECT_EQ(drag().dropResult, host::kSuccess) << c.name;
        EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4321}) << c.name;
        EXPECT_EQ(seams.fDrops.size(), c.confirm ? 1u : 0u) << c.name;
        // The road that asks never writes the version list.
        EXPECT_EQ(documentData(db).fDocumentVersions, std::vector<std::wstring>{L"V-2"}) << c.name;
    }
}

TEST_F(DropOnLayout, AnAttributeOnABoundLayerTakesThatVersion)
{
    LayerMapHooks hooks;
    dtpScopedUIHooks installHooks(hooks);
    // Binds the active layer to a version of its own, which differs from the document's V-2 so
    // that the result shows which of the two was used.
    hooks.fMap[L"Products"].fVersionID = L"V-LAYER";
    struct Case {
        const char* name;
        bool attribute;
        std::wstring version;
        int32_t origin;
    };
    // The layer is bound in both cases. The attribute takes the layer's V-LAYER, while the whole
    // object stays with the document's V-2.
    const Case cases[] = {
        {"attribute", true, L"V-LAYER", 2},
        {"whole object", false, L"V-2", 0},
    };
    for (const Case& c : cases) {
        seams.fDrops.clear();
        dtpTOVADocDataHolder data;
        data.fDocumentVersions = {L"V-2"};
        // Set again for each case, because a drop without asking writes its version list back to
        // the document.
        setDocumentData(db, data);
        dragged() = dtpPlaceData();
        if (c.attribute)
            dragged().addAttribPlace(dtpTOVAObjectRef(L"P-1001", L"Product"), dtpAttribID(L"A-NAME"), 1);
        else
            dragged().addObjectPlace(dtpTOVAObjectRef(L"P-1001", L"Product"));
        ASSERT_EQ(drag().dropResult, host::kSuccess) << c.name;
        ASSERT_EQ(seams.fDrops.size(), 1u) << c.name;
        EXPECT_EQ(seams.fDrops[0].versions, std::vector<std::wstring>{c.version}) << c.name;
        EXPECT_EQ(seams.fDrops[0].origin, c.origin) << c.name;
    }
}

// The variants come without mount layers: each goes to no particular layer.
TEST_F(DropOnLayout, TwoChosenVariantsAreOnePlacementWithTwoMountTargetsAndNoLayer)
{
    Retrieval retrieval;
    dtpScopedInstall<dtpObjectRetrievalInterface> installRetrieval(retrieval);
    retrieval.fPlans[L"PP-V"] = variantPlan(L"PP-V", {L"EN", L"DE"});
    // Two items for different variants on the target page make the choice ambiguous, which is what
    // brings up dialog 4800.
    placeFromPlan(db, 1, L"PP-V", {L"EN"});
    placeFromPlan(db, 1, L"PP-V", {L"DE"});
    // No drop has reached the seams yet, so this is zero; placing from the plan does not go
    // through them.
    const size_t framesBefore = seams.fFrames.size();
    dragged() = dtpPlaceData();
    dragged().addObjectPlace(dtpTOVAObjectRef(L"A-7", L"Asset"));
    host::DialogQueue::QueueOK(4800);
    // Checks two levels of the tree: the nodes below the root and their children.
    onApply()[4800] = [] {
        for (int32_t market = 0; market < dtpVariantHierarchyModel::getNumChildren(dtpIntPath()); ++market) {
            const dtpIntPath top = dtpIntPath::child(dtpIntPath(), market);
            dtpVariantHierarchyModel::setChecked(top, true);
            for (int32_t n = 0; n < dtpVariantHierarchyModel::getNumChildren(top); ++n)
                dtpVariantHierarchyModel::setChecked(dtpIntPath::child(top, n), true);
        }
    };
    ASSERT_EQ(drag().dropResult, host::kSuccess);
    EXPECT_EQ(openedDialogs(), std::vector<int32_t>{4800});
    // One drag gives two calls of the seam, one for each chosen variant, in the order EN, DE.
    ASSERT_EQ(seams.fDrops.size(), framesBefore + 2);
    EXPECT_EQ(seams.fDrops[0].version, L"V-EN");
    EXPECT_EQ(seams.fDrops[1].version, L"V-DE");
    for (const Drop& drop : seams.fDrops) {
        EXPECT_TRUE(drop.layer.empty());
        EXPECT_TRUE(drop.text.empty());
    }
    // Both placements are one undo step.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    // Two frames were made, and the one undo above has to remove both.
    for (UID frame : seams.fFrames)
        EXPECT_FALSE(db->Exists(frame));
}

TEST_F(DropOnLayout, AnExportManagerNodeIsPlacedWhenTheScheduledCommandRuns)
{
    // The deferred flag alone changes the course: the drop handler schedules a command and returns
    // success before anything is placed.
    dragged().fDeferredPlace = true;
    ASSERT_EQ(drag().dropResult, host::kSuccess);
    EXPECT_TRUE(seams.fDrops.empty());
    EXPECT_EQ(host::CmdUtils::ScheduledCount(), 1);
    host::CmdUtils::ProcessScheduledCmds(0);
    ASSERT_EQ(seams.fDrops.size(), 1u);
    // The drop point has to survive until the command runs, when the drag is long over.
    EXPECT_DOUBLE_EQ(seams.fDrops[0].x, expectedPoint.x);
}

TEST_F(DropOnLayout, ThePlaceCommandPlacesItsOwnCopyIntoTheDocumentInFrontWhenItRuns)
{
    dtpPlaceData placeData = dragged();
    placeData.fDeferredPlace = true;
    placeData.setPlacePosition(11, 22);
    ASSERT_EQ(inTOVAUIDrop::place(placeData), host::kSuccess);
    // Changed between scheduling and running. A command that kept a reference to this object would
    // place at 99, 99 instead of 11, 22.
    placeData.setPlacePosition(99, 99);
    host::CmdUtils::ProcessScheduledCmds(0);
    ASSERT_EQ(seams.fDrops.size(), 1u);
    EXPECT_DOUBLE_EQ(seams.fDrops[0].x, 11);
    EXPECT_DOUBLE_EQ(seams.fDrops[0].y, 22);

    // Second half: schedule once more, then close the document before the command runs. The count
    // of drops stays at one, and the command reports its missing document by an assert.
    ASSERT_EQ(inTOVAUIDrop::place(placeData), host::kSuccess);
    // The fixture's view belongs to the document about to close, so the reference is let go first.
    view = InterfacePtr<host::IControlView>();
    ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(db)), host::kSuccess);
    host::CmdUtils::ProcessScheduledCmds(0);
    EXPECT_EQ(seams.fDrops.size(), 1u);
    EXPECT_EQ(asserts("Do", "logicDocCmd"), 1);
}

}  // namespace
}  // namespace uicoretest
