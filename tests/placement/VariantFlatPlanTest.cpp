// Plan variants in stand-in documents: labels and layer names, which cells a
// variant mounts, the copies of the base's items onto the variant's layers
// and their removal, the version mappings the place handlers ask for, and
// the cell actions. Versions and context names come from the TOVA test server.
#include "PlacementTestSupport.h"

#include "host/Database.h"

#include "logic/core/dtpPagePlan.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/placement/dtpVariantFlatPlanHandler.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/tags/dtpPageItemIterator.h"

namespace placementtest {
namespace {

using host::UID;

// The expected labels contain this key itself, so the tests count on a string lookup that hands
// the key back untranslated.
const std::wstring kDefault = L"0xa7a00kTOVADefaultVariantKey";

// Builds one plan variant. The base flag sets only fIsDefault; whether the variant really serves
// as a base also depends on its context matching that of the variant being handled.
dtpPlanVariant variant(const std::wstring& key, const std::wstring& name, const std::wstring& context, bool base,
                       std::vector<std::wstring> layers = {}) {
    dtpPlanVariant record;
    record.fVersionObjectID = key;
    record.fName = name;
    record.fContextID = dtpContextID(context);
    record.fIsDefault = base;
    record.fMountLayers = std::move(layers);
    return record;
}

// A cell mount of one fixed product, so that only the version filter and the template flag differ
// between cases. An empty list means the mount has no filter.
dtpCellMount filtered(std::vector<std::wstring> versions, bool isTemplate = false) {
    dtpCellMount mount;
    mount.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    mount.fFilterVersionObjectIDs = std::move(versions);
    mount.fIsTemplate = isTemplate;
    return mount;
}

// Shared plan and helpers. Handlers receive the address of plan and read it later, so a test may
// change the plan after building its handler, and the plan has to outlive that handler. As
// handlers are locals of the test bodies, they are gone before the fixture's members are
// destroyed.
class Variants : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        plan.fObjectRef = dtpTOVAObjectRef(L"PP-V", L"Planned Page");
        plan.fName = L"1";
        plan.fContextID = dtpContextID(L"CTX-EN");
        // Both variants share the context CTX-EN, which makes V-BASE, the default one, the base
        // that a handler for V-DE copies from.
        plan.fPagePlan.fPlanVariants = {variant(L"V-BASE", L"Standard", L"CTX-EN", true, {L"Text", L"Images"}),
                                        variant(L"V-DE", L"German", L"CTX-EN", false, {L"Text"})};
        // Tests that replace fPlanVariants leave this list as it is, so there it still names
        // V-BASE and V-DE.
        plan.fPagePlan.fVersionObjectIDs = {L"V-BASE", L"V-DE"};
    }
    host::IDataBase* build(const std::vector<std::string>& layers) {
        host::DocumentBuilder builder;
        builder.FacingPages(false).Spreads({1});
        for (const std::string& layer : layers)
            builder.Layer(layer);
        return builder.Build();
    }
    // A frame placed from the plan's cell in the version.
    UID placed(host::IDataBase* db, const std::string& layer, const std::wstring& version, const std::wstring& cellID,
               double top = 10) {
        // Each frame is 40 high. The tops 10, 60 and 110 used by the copy test give 10 to 50, 60
        // to 100 and 110 to 150, so those frames do not overlap.
        const UID frame = host::AddFrame(db, 0, {10, top, 60, top + 40}, layer);
        dtpPlaceData placeData;
        // One object per cell: a placement record belongs to its object.
        placeData.addObjectPlace(dtpTOVAObjectRef(L"P-" + cellID + std::to_wstring(top), L"Product"));
        placeData.fAssetRef = plan.fObjectRef;
        placeData.fPlacedColumn.fColumnID = cellID;
        std::unique_ptr<dtpPageItem> pageItem = item(db, frame);
        inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).markPlacedItemsDefault(placeData, {pageItem.get()},
                                                                                        {});
        // Fetched again after the marking, so that the data read next includes what the marking
        // stored. It is then changed and written back as a whole, which keeps the marking's other
        // fields while the version is replaced.
        pageItem = item(db, frame);
        dtpTOVAPageItemDataHolder data = pageItem->getTOVAPageItemData();
        // Replaces the whole list, leaving exactly one version on the item. The tests tell base
        // items and copies apart by getVersionID.
        data.fVersions = {version};
        data.fMountVersion = version;
        data.fMountContextID = dtpContextID(L"CTX-EN");
        data.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        pageItem->setTOVAPageItemData(data);
        return frame;
    }
    std::vector<std::unique_ptr<dtpPageItem>> itemsOf(dtpDocument& document) {
        static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false,
                                                        false);
        std::vector<std::unique_ptr<dtpPageItem>> found;
        // A null iterator ends the loop at once and gives an empty list. Positions that yield no
        // page item are skipped, so the size of the result is the number of items actually
        // obtained.
        for (auto it = createDocumentItemIterator(options, document); it && it->next();)
            if (auto pageItem = it->getPageItem())
                found.push_back(std::move(pageItem));
        return found;
    }

    dtpObjectDetail plan;
    dtpObjectRetrievalService fRetrieval;
    // Has to stay declared after fRetrieval: it refers to that object, and members are destroyed
    // in reverse order, so the installation ends before the service does.
    dtpScopedInstall<dtpObjectRetrievalInterface> fRetrievalScope{fRetrieval};
};

struct LabelCase {
    bool base;
    const wchar_t* context;
    std::wstring expected;
};

// The parentheses hold the default key, the context's name, or both joined by " - ". With neither,
// the bare name remains and no empty parentheses are added.
TEST_F(Variants, LabelsNameTheBaseAndTheContext) {
    const LabelCase cases[] = {
        {false, L"", L"Spring"},
        {true, L"", L"Spring (" + kDefault + L")"},
        {true, L"CTX-EN", L"Spring (" + kDefault + L" - English)"},
        {false, L"CTX-DE", L"Spring (Deutsch)"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(dtpVariantFlatPlanHandler::formatVariantLabel(variant(L"V-X", L"Spring", c.context, c.base)),
                  c.expected);
}

struct LayerNameCase {
    const wchar_t* layer;
    const wchar_t* baseLabel;
    const wchar_t* expected;
};

// The " - " separator is added only where a non-empty base label is not found. An empty base label
// behaves as if it matched at the very start, so the variant label is joined on without a
// separator.
TEST_F(Variants, LayerNamesReplaceTheBaseLabelOrPutTheVariantInFront) {
    const LayerNameCase cases[] = {
        {L"Spring - Text", L"Spring", L"Summer - Text"},
        {L"Text", L"Spring", L"Summer - Text"},        // the base label does not occur
        {L"Ads Spring Left", L"Spring", L"Ads Summer Left"},  // only the first occurrence
        {L"Images", L"", L"SummerImages"},             // an empty base label: the variant label in front
    };
    for (const LayerNameCase& c : cases)
        EXPECT_EQ(dtpVariantFlatPlanHandler::getVariantLayerName(c.layer, c.baseLabel, L"Summer"), c.expected);
}

TEST_F(Variants, TheBaseIsTheLastDefaultOfTheOwnContextAndPriceVariantsBelongToTheVariant) {
    dtpPlanVariant german = variant(L"V-DE", L"German", L"CTX-DE", false);
    german.fPriceVariants = {variant(L"V-DE-PRICE", L"Retail", L"CTX-DE", false)};
    // For V-DE, whose context is CTX-DE, V-EN is passed over although it is a default and shares
    // the plan's own context. V-1 and V-2 both qualify, and the later one wins.
    plan.fPagePlan.fPlanVariants = {variant(L"V-1", L"One", L"CTX-DE", true), variant(L"V-EN", L"English", L"CTX-EN", true),
                                    german, variant(L"V-2", L"Two", L"CTX-DE", true)};
    // The plan's variants must be filled in before this line: the constructor picks the base key
    // from them and also registers the handler as the place adaptor.
    dtpVariantFlatPlanHandler handler(&plan, L"V-DE");
    EXPECT_EQ(handler.fBaseVariantKey, L"V-2");
    EXPECT_EQ(dtpPlaceHandler::getPlaceAdaptor(), &handler);
    EXPECT_TRUE(handler.isVariantVersion(L"V-DE"));
    // A price variant nested under V-DE counts as the variant's own version, while the base, V-2,
    // does not.
    EXPECT_TRUE(handler.isVariantVersion(L"V-DE-PRICE"));
    EXPECT_FALSE(handler.isVariantVersion(L"V-2"));
}

TEST_F(Variants, TheAdaptorEndsWithTheHandler) {
    { dtpVariantFlatPlanHandler handler(&plan, L"V-DE"); }
    // The adaptor is reached through a static call and so is shared state. The inner block
    // destroys the handler first, and its destruction must clear the pointer, or later place calls
    // would reach a dead object.
    EXPECT_EQ(dtpPlaceHandler::getPlaceAdaptor(), nullptr);
}

// The two results stand for two separate sets. A cell in neither set is one that gets copied from
// the source version.
struct ClassifyCase {
    std::vector<std::wstring> filter;
    bool isTemplate;
    bool mounted;
    bool notCopied;
};

TEST_F(Variants, CellsAreClassifiedByTheirMountsFilters) {
    const ClassifyCase cases[] = {
        {{L"V-DE"}, false, true, false},            // only the variant
        {{L"V-BASE"}, false, false, true},          // only the source
        {{L"V-BASE", L"V-DE"}, false, true, false},  // both, an object mount
        {{L"V-BASE", L"V-DE"}, true, false, false},  // both, a template: copied
        {{L"V-FR"}, false, false, false},            // neither: copied from the source
        {{}, false, false, false},                   // no filter
    };
    // One handler serves all rows. It sees each new cell list because it works on the plan through
    // the pointer, not on a snapshot taken here.
    dtpVariantFlatPlanHandler handler(&plan, L"V-DE");
    for (const ClassifyCase& c : cases) {
        dtpPageCell cell;
        cell.fCellID = L"C";
        cell.fMounts = {filtered(c.filter, c.isTemplate)};
        plan.fPagePlan.fCells = {cell};
        // Every row uses the same cell ID, so a fresh context is needed; otherwise an entry from
        // an earlier row would still be in the sets.
        dtpVariantFlatPlanHandler::VariantContentContext context;
        handler.classifyPlanCells(context, L"V-BASE");
        EXPECT_EQ(context.cellsToMount.count(L"C") == 1, c.mounted) << testing::PrintToString(c.filter);
        EXPECT_EQ(context.cellsNotCopied.count(L"C") == 1, c.notCopied) << testing::PrintToString(c.filter);
    }
}

TEST_F(Variants, TheBasesContentIsCopiedOntoTheVariantsLayersAndRemovedAgain) {
    host::IDataBase* db = build({"Text EN", "Images"});
    ASSERT_TRUE(db);
    std::unique_ptr<dtpDocument> doc = document(db);
    placed(db, "Text EN", L"V-BASE", L"C1");
    placed(db, "Images", L"V-BASE", L"C2", 60);
    placed(db, "Images", L"V-BASE", L"C-OWN", 110);  // a cell the variant mounts itself
    dtpPageCell own;
    own.fCellID = L"C-OWN";
    // The filter names only V-DE, so this cell lands in the set to mount and its base item is not
    // copied. That is why the Images layer ends up with one copy although two base items lie on
    // it.
    own.fMounts = {filtered({L"V-DE"})};
    plan.fPagePlan.fCells = {own};

    dtpVariantFlatPlanHandler handler(&plan, L"V-DE");
    // The second argument chooses the direction: false copies the base's items, true removes the
    // copies again.
    EXPECT_TRUE(handler.processVariantContent(*doc, false));
    // V-DE is not a default, so its label is the name plus the context's name. The base's label
    // does not occur in "Text EN", so the new layer is called "German (English) - Text EN".
    const std::wstring label = L"German (English)";
    // Taken after the copy and without the visibility restriction, so it holds old and new layers
    // and can serve below as the expected set of visible ones.
    const std::set<std::wstring> layers = doc->getDocumentHelper()->getLayers(false);
    EXPECT_TRUE(layers.count(label + L" - Text EN"));
    EXPECT_TRUE(layers.count(label + L" - Images"));
    std::map<std::wstring, int> copies;  // layer to items of the variant's version
    for (const auto& pageItem : itemsOf(*doc))
        if (pageItem->getTOVAPageItemData().getVersionID() == L"V-DE")
            ++copies[pageItem->getLayerName()];
    // Comparing the whole map also rules out copies on other layers, such as a copy left behind on
    // the base's own layer.
    EXPECT_EQ(copies, (std::map<std::wstring, int>{{label + L" - Text EN", 1}, {label + L" - Images", 1}}));
    // Every layer visible before, and the new ones, are visible afterwards.
    EXPECT_EQ(doc->getDocumentHelper()->getLayers(true), layers);

    EXPECT_TRUE(handler.processVariantContent(*doc, true));
    for (const auto& pageItem : itemsOf(*doc))
        EXPECT_EQ(pageItem->getTOVAPageItemData().getVersionID(), L"V-BASE");
    // The loop above would also pass on an empty document. The count shows that the three
    // originals survived the removal.
    EXPECT_EQ(itemsOf(*doc).size(), 3u);
}

TEST_F(Variants, AnItemOfAnotherVersionOnAVariantLayerStopsTheCopy) {
    host::IDataBase* db = build({"Text EN", "German (English) - Text EN"});
    ASSERT_TRUE(db);
    std::unique_ptr<dtpDocument> doc = document(db);
    placed(db, "Text EN", L"V-BASE", L"C1");
    // The layer already bears the name the copy would use, but its item belongs to V-FR, which is
    // neither the variant nor its base.
    placed(db, "German (English) - Text EN", L"V-FR", L"C1", 60);
    dtpVariantFlatPlanHandler handler(&plan, L"V-DE");
    EXPECT_FALSE(handler.processVariantContent(*doc, false));
    EXPECT_EQ(alerts(L"0xa7a00kTOVALayerMismatchKey"), 1);
    // Still the two items placed above: the check stops the copy before any item is added, so no
    // partial result has to be undone.
    EXPECT_EQ(itemsOf(*doc).size(), 2u);
}

TEST_F(Variants, WithoutBaseContentNothingIsCopiedOrRemoved) {
    host::IDataBase* db = build({"Text EN"});
    std::unique_ptr<dtpDocument> doc = document(db);
    // The handler of the base itself has no source.
    dtpVariantFlatPlanHandler base(&plan, L"V-BASE");
    EXPECT_FALSE(base.processVariantContent(*doc, false));
    EXPECT_FALSE(base.processVariantContent(*doc, true));
    // Naming the handler's own version as the sibling to copy from is refused as well.
    EXPECT_FALSE(base.processCopySiblingVariantContent(*doc, L"V-BASE", false));
    // Mounting the base's variant mounts the whole planned page: here it has
    // no publication template.
    EXPECT_FALSE(base.mountPlanVariants(*doc));
    EXPECT_EQ(alerts(L"0xa7a00kTOVANoPublicationTemplateStringKey"), 1);
    EXPECT_TRUE(itemsOf(*doc).empty());
}

TEST_F(Variants, ACellActionAlertsOnceForAllItsFailures) {
    host::IDataBase* db = build({});
    std::unique_ptr<dtpDocument> doc = document(db);
    plan.fName = L"0";  // refused: every mount fails
    // Two cells, so that the indices 0 and 1 passed below both exist and both fail, yet only one
    // alert is expected.
    plan.fPagePlan.fCells.resize(2);
    EXPECT_FALSE(dtpVariantFlatPlanHandler::cellAction(*doc, plan, {}, {0, 1}, L""));
    EXPECT_EQ(alerts(L"0xa7a00kTOVAMountPageErrorStringKey"), 1);
    // With markets: cells only the base shows are neither mounted nor
    // copied for the variant, and that counts as a failure.
    plan.fName = L"1";
    plan.fPagePlan.fUseMarkets = true;
    for (dtpPageCell& c : plan.fPagePlan.fCells) {
        // Both cells get the same filter for V-BASE alone, the case that classification puts among
        // the cells not copied.
        c.fCellID = L"C-BASE";
        c.fMounts = {filtered({L"V-BASE"})};
    }
    EXPECT_FALSE(dtpVariantFlatPlanHandler::cellAction(*doc, plan, {}, {0, 1}, L"V-DE"));
    // The count runs on through the test: 2 means one further alert for this call, not one for
    // each cell.
    EXPECT_EQ(alerts(L"0xa7a00kTOVAMountPageErrorStringKey"), 2);
}

// --- Version mappings

class VariantMappings : public Variants {
protected:
    // The contexts are replaced by empty ones, so the base's label is "Spring" with the default
    // key and the variant's is plain "Summer". Mind the names: the key V-SPRING belongs to the
    // variant called Summer, while Spring is the base.
    void SetUp() override {
        Variants::SetUp();
        // V-SPRING has no layer mappings of its own on the server.
        plan.fPagePlan.fPlanVariants = {variant(L"V-BASE", L"Spring", L"", true),
                                        variant(L"V-SPRING", L"Summer", L"", false, {L"Text", L"Images"})};
        plan.fPagePlan.fPickupPage = dtpTOVAObjectRef(L"PG-5", L"Actual Page");
        data.addVersionID(L"V-SPRING");
        // The pickup tests use this mount type together with a pickup page. The placement test
        // below changes both, clearing the page and setting the type to 2.
        data.fMountType = 3;
    }
    // Reduces the first version detail to template layer and document layer. The ordered map makes
    // comparisons independent of the order of the mappings, and at(0) throws on an empty list
    // instead of reading past its end.
    std::map<std::wstring, std::wstring> mapped(const std::vector<dtpVersionDetail>& details) {
        std::map<std::wstring, std::wstring> out;
        for (const auto& [layer, mapping] : details.at(0).fMappings)
            out[layer] = mapping.fDocumentLayer;
        return out;
    }
    dtpPlaceData data;
};

TEST_F(VariantMappings, BaseLabelledTemplateLayersGoToTheVariantsLabel) {
    const std::wstring spring = L"Spring (" + kDefault + L")";
    // Narrows character by character, which is correct only because the label is pure ASCII.
    const std::string springText(spring.begin(), spring.end());
    host::IDataBase* templateDb = build({springText + " - Text", springText + " - Ads - Left", springText});
    // The items give the template's layers version data to read. The next test places none and
    // gets the variant's mount layers instead.
    for (const std::string& layer : {springText + " - Text", springText + " - Ads - Left", springText})
        placed(templateDb, layer, L"V-DE", L"");
    std::unique_ptr<dtpDocument> templateDoc = document(templateDb);

    dtpVariantFlatPlanHandler handler(&plan, L"V-SPRING");
    // This is not a plain label replacement, which would give "Summer - Ads - Left". Only the part
    // after the last " - " is kept, so "Ads" is dropped. The bare label has no such part and is
    // kept whole behind the variant's label.
    EXPECT_EQ(mapped(handler.getVersionMapping(data, templateDoc.get())),
              (std::map<std::wstring, std::wstring>{{spring + L" - Text", L"Summer - Text"},
                                                    {spring + L" - Ads - Left", L"Summer - Left"},
                                                    {spring, L"Summer - " + spring}}));
}

TEST_F(VariantMappings, WithoutLayerDataTheVariantsMountLayersAreMapped) {
    host::IDataBase* templateDb = build({"Text", "Images", "Other"});
    std::unique_ptr<dtpDocument> templateDoc = document(templateDb);
    dtpVariantFlatPlanHandler handler(&plan, L"V-SPRING");
    // This call also stores its result in the handler, and includeItemInLayoutPickup depends on
    // it, so the mapping has to be requested before items are tested. "Other" is in the template
    // but not among the mount layers and stays unmapped.
    const std::vector<dtpVersionDetail> details = handler.getVersionMapping(data, templateDoc.get());
    EXPECT_EQ(mapped(details), (std::map<std::wstring, std::wstring>{{L"Images", L"Summer - Images"},
                                                                     {L"Text", L"Summer - Text"}}));
    // The layout pickup takes exactly the mapped layers.
    const UID text = host::AddFrame(templateDb, 0, {10, 10, 50, 50}, "Text");
    const UID other = host::AddFrame(templateDb, 0, {10, 60, 50, 90}, "Other");
    EXPECT_TRUE(handler.includeItemInLayoutPickup(item(templateDb, text).get()));
    EXPECT_FALSE(handler.includeItemInLayoutPickup(item(templateDb, other).get()));
    // A new plan mount asks afresh.
    dtpTOVALogicEvent::instance().fireBeforeMountPlan(templateDoc.get(), plan);
    // The event empties the stored mapping, and without one even the item on "Text" is refused
    // until getVersionMapping is called again.
    EXPECT_TRUE(handler.fPickupVersionDetailList.empty());
    EXPECT_FALSE(handler.includeItemInLayoutPickup(item(templateDb, text).get()));
}

// Unlike the pickup mapping, this one is kept: the second request names V-DE but still gets the
// answer made for V-SPRING. Another version therefore needs another handler.
TEST_F(VariantMappings, ThePlacementMappingIsMadeOnceForTheHandlersLife) {
    plan.fPagePlan.fPickupPage = dtpTOVAObjectRef();
    data.fMountType = 2;
    // The template has only "Text", yet "Images" is mapped too, so this mapping follows the
    // variant's mount layers and not the layers found in the template.
    host::IDataBase* templateDb = build({"Text"});
    std::unique_ptr<dtpDocument> templateDoc = document(templateDb);
    dtpVariantFlatPlanHandler handler(&plan, L"V-SPRING");
    const std::vector<dtpVersionDetail> first = handler.getVersionMapping(data, templateDoc.get());
    // Asserted, not just expected, because the next line indexes the first element.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].fVersionID, L"V-SPRING");
    EXPECT_EQ(mapped(first), (std::map<std::wstring, std::wstring>{{L"Images", L"Summer - Images"},
                                                                   {L"Text", L"Summer - Text"}}));
    dtpPlaceData other;
    other.addVersionID(L"V-DE");
    const std::vector<dtpVersionDetail> second = handler.getVersionMapping(other, templateDoc.get());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].fVersionID, L"V-SPRING");
}

// The handler's marking and its source document where the event leaves out
// what they read: nothing is read past the end.
TEST_F(VariantMappings, MarkingWithoutVersionDetailsAndAMountWithoutVersionAreSafe) {
    host::IDataBase* db = build({"Text"});
    std::unique_ptr<dtpDocument> doc = document(db);
    const UID frame = host::AddFrame(db, 0, {10, 10, 50, 50}, "Text");
    // No mapping is requested from this handler, so it has no version details when the marking
    // starts.
    dtpVariantFlatPlanHandler handler(&plan, L"V-SPRING");
    dtpLogAccess::reset();
    // Logging starts just before the marking, so the count below covers this one call.
    startLog(rule("logic", "warning"));
    std::unique_ptr<dtpPageItem> pageItem = item(db, frame);
    handler.markPlacedItems(doc.get(), {pageItem.get()});
    EXPECT_EQ(occurrences(outLog(), "Variant items marked without version details"), 1);
    // The missing details cost only a warning: the item is still tied to the planned page. It is
    // fetched anew to read what was stored in the document.
    EXPECT_EQ(item(db, frame)->getPlaceData().fPlannedPageID, L"PP-V");

    dtpPlaceData withoutVersion;
    // With a price template but no version in the data, the handler must not go on to open a
    // source document, and the pointer stays null.
    withoutVersion.fPriceTemplate = dtpTOVAObjectRef(L"AS-TEMPLATE-PRODUCT", L"DTPDocument");
    dtpTOVALogicEvent::instance().fireBeforeMount(&withoutVersion, doc.get());
    EXPECT_EQ(handler.fSourceDocument, nullptr);
}

TEST_F(VariantMappings, CopiesWithoutAPriceLocationAreLeftAsTheyAre) {
    host::IDataBase* db = build({"Text"});
    std::unique_ptr<dtpDocument> doc = document(db);
    const UID frame = host::AddFrame(db, 0, {10, 10, 50, 50}, "Text");
    dtpVariantFlatPlanHandler handler(&plan, L"V-SPRING");
    // Left at its defaults, so it carries no price location for the handler to work with.
    dtpPlaceData placeData;
    dtpModularPlaceHandler modular(doc.get(), doc.get(), &placeData);
    dtpPageItemList copies;
    copies.push_back(item(db, frame));
    handler.adaptCopiedItems(modular, copies);
    // Both checks are needed: the size shows that the list kept its entry, and the next one that
    // the frame itself was not deleted from the document.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(db->Exists(frame));
}

}  // namespace
}  // namespace placementtest
