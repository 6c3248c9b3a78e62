// Planned pages mounted with the real template documents of the catalogue
// copy (publication, product, chapter and galley templates, a galley to pick
// up from), served by the TOVA test server.
#include "AutoPageTestSupport.h"

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/XML.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/placement/dtpVariantFlatPlanHandler.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace autopagetest;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
double mm(double points) { return points / kPointsPerMillimetre; }

dtpTOVAObjectRef document(const wchar_t* id) { return dtpTOVAObjectRef(id, L"DTPDocument"); }
dtpTOVAObjectRef product(const wchar_t* id) { return dtpTOVAObjectRef(id, L"Product"); }

dtpCellMount mountOf(const wchar_t* object, const wchar_t* source, bool isTemplate) {
    dtpCellMount mount;
    mount.fObject = product(object);
    mount.fPlaceObject = document(source);
    mount.fIsTemplate = isTemplate;
    return mount;
}

// A cell over a rectangle of the templates' page, given in points.
dtpPageCell cellAt(double left, double top, double right, double bottom, int kind, const std::wstring& id) {
    dtpPageCell cell;
    cell.fLeft = mm(left);
    cell.fTop = mm(top);
    cell.fRight = mm(right);
    cell.fBottom = mm(bottom);
    cell.fKind = kind;
    cell.fCellID = id;
    return cell;
}

std::wstring wholeText(dtpPageItem& item) {
    dtpPageItemTextHelper* text = item.getPageItemTextHelper();
    if (!text)
        return L"";
    const dtpTextRange range = text->getTextRange();
    std::wstring shown = text->getCharacters(range.fFrameStart, range.fFrameEnd);
    std::erase(shown, L'\xFEFF');
    return shown;
}

// The objects of the tags in the frame's text.
std::set<std::wstring> taggedObjects(dtpPageItem& item) {
    std::set<std::wstring> objects;
    dtpPageItemTextHelper* text = item.getPageItemTextHelper();
    std::unique_ptr<dtpTOVATextIterator> tags = text ? createTextIterator(*text) : nullptr;
    while (tags && tags->next() != dtpTOVATextIterator::kNothing) {
        dtpTOVAObjectRef object;
        tags->getObjectRefAttributes(L"O", L"OT", object);
        if (!object.fObjectID.empty())
            objects.insert(object.fObjectID);
    }
    return objects;
}

class PlanDocuments : public AutoPageTest {
protected:
    PlanDocuments() { fLogRules = rule("dtpCachedDoc", "debug"); }
    void SetUp() override {
        AutoPageTest::SetUp();
        destinationDb = host::DocumentBuilder()
                            .FacingPages(false)
                            .Spreads({1})
                            .PageSize(612, 792)
                            .Layer("Text")
                            .Layer("Images")
                            .Build();
        ASSERT_TRUE(destinationDb);
        destination = std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(destinationDb)));
        plan.fObjectRef = dtpTOVAObjectRef(L"PG-CATALOGUE-1", L"Actual Page");
        plan.fName = L"1";
        plan.fContextID = dtpContextID(L"CTX-EN");
        plan.fPagePlan.fVersionObjectIDs = {L"V-SPRING"};  // one version, no layer mappings
        plan.fPagePlan.fPageTemplate = document(L"AS-TEMPLATE-GALLEY");
    }
    // Mounts the plan's page without the publication template.
    bool mountPage() {
        dtpFlatPlanHandler handler(destination.get());
        return handler.mountPlannedPage(
            plan, nullptr, dtpVersionInterface::instance().getMapping(plan.fPagePlan.fVersionObjectIDs), false);
    }
    // Top-level items of the destination, groups whole.
    std::vector<std::unique_ptr<dtpPageItem>> items() {
        static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false,
                                                        false);
        std::vector<std::unique_ptr<dtpPageItem>> found;
        for (auto it = createDocumentItemIterator(options, *destination); it && it->next();)
            if (auto item = it->getPageItem())
                found.push_back(std::move(item));
        return found;
    }
    static dtpBounds boundsOf(const dtpPageItem& item) {
        dtpBounds box;
        item.getBounds(box.fLeft, box.fTop, box.fRight, box.fBottom, false, false);
        return box;
    }
    host::PMRect page() const { return host::Geometry::GetBoundsInPasteboard(host::PageRef(destinationDb, 0)); }
    // How often the document was opened through the document cache.
    int opened(const std::string& id) {
        std::istringstream log(outLog());
        int count = 0;
        for (std::string line; std::getline(log, line);)
            count += line.find("dtpCached doc ") != std::string::npos && line.find(id) != std::string::npos;
        return count;
    }

    host::IDataBase* destinationDb = nullptr;
    std::unique_ptr<dtpDocument> destination;
    dtpObjectDetail plan;
};

// --- Galley cells

// Three products through the page template's galley, labelled by two
// key-letter groups: the groups go in the order of their key-letter frames
// (FO 1 before FO 2, though FO 2 comes first in the template), the third
// product finds none left and the cell answers false.
TEST_F(PlanDocuments, GalleyMountsTakeTheKeyLetterGroupsInFrameOrderUntilNoneIsLeft) {
    dtpPageCell galley = cellAt(36, 36, 300, 400, dtpPageCell::kGalley, L"G-1");
    galley.fMounts = {mountOf(L"P-DRILL", L"AS-GALLEY-SOURCE", true), mountOf(L"P-SAW", L"AS-GALLEY-SOURCE", true),
                      mountOf(L"P-MOWER", L"AS-GALLEY-SOURCE", true)};
    plan.fPagePlan.fCells = {galley};
    EXPECT_FALSE(mountPage());

    // The key-letter groups' copies, by the product they label.
    std::map<std::wstring, double> groupTops;
    std::set<std::wstring> poured;  // the objects whose text the galley frame took
    std::wstring galleyText;
    for (const auto& item : items()) {
        if (item->isGroupItem())
            groupTops[item->getPlaceData().fObject.fObjectID] = boundsOf(*item).fTop - page().top;
        else if (item->getTOVAPageItemData().fFrameType == dtpFlatPlanHandler::kGalleyText) {
            poured = taggedObjects(*item);
            galleyText = wholeText(*item);
        }
    }
    EXPECT_EQ(groupTops.size(), 2u);
    EXPECT_DOUBLE_EQ(groupTops[L"P-DRILL"], 80) << "the group of FO 1";
    EXPECT_DOUBLE_EQ(groupTops[L"P-SAW"], 36) << "the group of FO 2";
    EXPECT_EQ(groupTops.count(L"P-MOWER"), 0u);
    // The galley's text holds the products that found a group, each source
    // text whole: its key-letter tag shows the letter of its group (found in
    // the group), its name tag the server's name.
    EXPECT_EQ(poured, (std::set<std::wstring>{L"P-DRILL", L"P-SAW"}));
    EXPECT_EQ(galleyText, L"A Cordless drill CD-18B Circular saw CS-1200");
}

// Consecutive mounts from one galley document open it once; a mount from
// another document in between opens each again.
TEST_F(PlanDocuments, ConsecutiveGalleyMountsFromOneDocumentOpenItOnce) {
    struct Case {
        std::vector<const wchar_t*> sources;
        int sourceOpens;
    };
    const Case cases[] = {
        {{L"AS-GALLEY-SOURCE", L"AS-GALLEY-SOURCE"}, 1},
        {{L"AS-GALLEY-SOURCE", L"AS-TEMPLATE-PRODUCT", L"AS-GALLEY-SOURCE"}, 2},
    };
    const wchar_t* products[] = {L"P-DRILL", L"P-SAW", L"P-HOSE"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources.size());
        dtpPageCell galley = cellAt(36, 36, 300, 400, dtpPageCell::kGalley, L"G-1");
        for (std::size_t i = 0; i < c.sources.size(); ++i)
            galley.fMounts.push_back(mountOf(products[i], c.sources[i], true));
        plan.fPagePlan.fCells = {galley};
        const int before = opened("AS-GALLEY-SOURCE");
        mountPage();
        EXPECT_EQ(opened("AS-GALLEY-SOURCE") - before, c.sourceOpens);
    }
}

// A galley document holding the drill's text in two runs, with the saw's
// text between them: picking the drill up transfers both runs and nothing
// of the saw.
TEST_F(PlanDocuments, AGalleyPickupTransfersBothRunsOfTheObjectsText) {
    dtpPageCell galley = cellAt(36, 36, 300, 300, dtpPageCell::kGalley, L"G-1");
    galley.fMounts = {mountOf(L"P-DRILL", L"AS-GALLEY-DOC", false)};
    plan.fPagePlan.fCells = {galley};
    plan.fPagePlan.fPageTemplate = dtpTOVAObjectRef();
    EXPECT_TRUE(mountPage());

    std::vector<std::wstring> texts;
    std::set<std::wstring> tagged;
    for (const auto& item : items())
        if (item->getPageItemTextHelper()) {
            texts.push_back(wholeText(*item));
            tagged = taggedObjects(*item);
        }
    ASSERT_EQ(texts.size(), 1u);
    // The first run (the name up to the saw's tag) and the second (the
    // price), with the drill's values and nothing else.
    EXPECT_EQ(texts[0], L"Cordless drill CD-18 / 129.00");
    EXPECT_EQ(tagged, std::set<std::wstring>{L"P-DRILL"});
    // Each run's values were asked for in the version the galley frame is
    // read in (the placement's one version, on the frame's layer): the name
    // for the first run, the price for the second.
    const std::string log = sServer->requestLog();
    const std::string inVersion = "<workspaceID>WS-SPRING</workspaceID><versionObjectID>V-SPRING</versionObjectID>"
                                  "<displayContextID></displayContextID>";
    int asked = 0;
    for (std::size_t at = log.find(inVersion); at != std::string::npos; at = log.find(inVersion, at + 1))
        ++asked;
    EXPECT_EQ(asked, 2);
}

// --- Unmounting a cell

// Object cells mounted through the product template (modular), the drill in
// two of them: every frame carries its placement's record, so unmounting one
// cell removes all of its frames and none of another cell's, even of the
// same product; a record naming no plan removes nothing, one naming no
// object the whole cell.
TEST_F(PlanDocuments, UnmountingAnObjectCellRemovesItsFramesAndNoOthers) {
    dtpPageCell drill = cellAt(36, 500, 204, 560, dtpPageCell::kObjects, L"C-DRILL");
    drill.fMounts = {mountOf(L"P-DRILL", L"AS-TEMPLATE-PRODUCT", true)};
    dtpPageCell saw = cellAt(300, 500, 468, 560, dtpPageCell::kObjects, L"C-SAW");
    saw.fMounts = {mountOf(L"P-SAW", L"AS-TEMPLATE-PRODUCT", true)};
    dtpPageCell drillAgain = cellAt(36, 620, 204, 680, dtpPageCell::kObjects, L"C-DRILL-2");
    drillAgain.fMounts = drill.fMounts;
    plan.fPagePlan.fCells = {drill, saw, drillAgain};
    plan.fPagePlan.fPageTemplate = dtpTOVAObjectRef();
    ASSERT_TRUE(mountPage());

    // Frames by the object and cell of their placement record; texts shown.
    auto placed = [this] {
        std::map<std::pair<std::wstring, std::wstring>, int> frames;
        std::multiset<std::wstring> texts;
        for (const auto& item : items()) {
            const dtpPlacedPosition record = item->getPlaceData();
            ++frames[{record.fObject.fObjectID, record.fCell.fColumnID}];
            if (item->getPageItemTextHelper())
                texts.insert(wholeText(*item));
        }
        return std::make_pair(frames, texts);
    };
    using Frames = std::map<std::pair<std::wstring, std::wstring>, int>;
    const auto before = placed();
    EXPECT_EQ(before.first, (Frames{{{L"P-DRILL", L"C-DRILL"}, 4}, {{L"P-SAW", L"C-SAW"}, 4},
                                    {{L"P-DRILL", L"C-DRILL-2"}, 4}}));
    EXPECT_EQ(before.second.count(L"Cordless drill CD-18"), 2u);

    dtpFlatPlanHandler handler(destination.get());
    ObjectPath record;
    record.fObjects = {product(L"P-DRILL")};
    record.fCell.fColumnID = L"C-DRILL";
    EXPECT_FALSE(handler.unmountPlanCell(record)) << "no plan named";
    EXPECT_EQ(placed(), before);

    record.fPlannedPageID = plan.fObjectRef.fObjectID;
    EXPECT_TRUE(handler.unmountPlanCell(record));
    const auto after = placed();
    EXPECT_EQ(after.first, (Frames{{{L"P-SAW", L"C-SAW"}, 4}, {{L"P-DRILL", L"C-DRILL-2"}, 4}}));
    EXPECT_EQ(after.second.count(L"Cordless drill CD-18"), 1u);
    EXPECT_EQ(after.second.count(L"Circular saw CS-1200"), 1u);

    // Without objects the record names every item of its cell; it needs one.
    ObjectPath wholeCell;
    wholeCell.fPlannedPageID = plan.fObjectRef.fObjectID;
    EXPECT_FALSE(handler.unmountPlanCell(wholeCell));
    EXPECT_EQ(placed(), after);
    wholeCell.fCell.fColumnID = L"C-DRILL-2";
    EXPECT_TRUE(handler.unmountPlanCell(wholeCell));
    EXPECT_EQ(placed().first, (Frames{{{L"P-SAW", L"C-SAW"}, 4}}));
}

// --- New documents from planned pages

// Recording is on, so that creating a document writes its action.
class PlanDocumentsRecorded : public PlanDocuments {
protected:
    PlanDocumentsRecorded() { fLogRules += rule("commsState", "msgrecord"); }
    // The text of the recorded files whose name ends so, in name order.
    std::string recorded(const std::string& suffix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fRoot))
            if (entry.path().filename().string().ends_with(suffix))
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        std::string text;
        for (const auto& path : found)
            text += read(path.string());
        return text;
    }
};

// A right and a left planned page: each document is the publication
// template cut to the template page of its side, numbered from the planned
// page, its template items marked as the plan's furniture, with the page
// template's furniture and the object cells mounted through a template
// (modular) and a pickup (layout) mount.
TEST_F(PlanDocumentsRecorded, ADocumentFromAPlanIsCutToItsSideNumberedAndFilled) {
    struct Case {
        const wchar_t* name;
        const wchar_t* side;
        const wchar_t* file;
    };
    const Case cases[] = {{L"3", L"Right page", L"Plan_3.indd"}, {L"4", L"Left page", L"Plan_4.indd"}};
    plan.fDocumentPrefix = L"Plan";
    plan.fPagePlan.fPublicationTemplate = document(L"AS-TEMPLATE-PLANPUB");
    plan.fPagePlan.fPubSection = dtpTOVAObjectRef(L"SEC-SERIES", L"PublicationSection");
    plan.fPagePlan.fVersionObjectIDs = {L"V-BASE"};
    dtpPageCell module = cellAt(36, 500, 204, 560, dtpPageCell::kObjects, L"C-MODULE");
    module.fMounts = {mountOf(L"P-DRILL", L"AS-TEMPLATE-PRODUCT", true)};
    dtpPageCell pickup = cellAt(36, 580, 576, 680, dtpPageCell::kObjects, L"C-PICKUP");
    pickup.fMounts = {mountOf(L"P-SAW", L"AS-TEMPLATE-CHAPTER", false)};
    plan.fPagePlan.fCells = {module, pickup};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        plan.fName = c.name;
        std::unique_ptr<dtpDocumentHelper> helper =
            dtpFlatPlanHandler::createDocFromPlan(plan, plan.fContextID, dtpWorkspaceID(L"Main"), L".indd");
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->getDocumentName(), c.file);
        const std::wstring file = c.file;
        EXPECT_TRUE(std::filesystem::exists(documentFolder() + "/" + std::string(file.begin(), file.end())));
        ASSERT_EQ(helper->getNumPages(), 1);
        EXPECT_EQ(helper->getPageNumber(0), std::stoi(c.name));

        dtpDocument created(std::move(helper));
        std::map<std::wstring, const dtpPageItem*> byText;
        std::vector<std::unique_ptr<dtpPageItem>> found;
        static const dtpPageItemIteratorOptions options(true, true, true, false, false, false, true, false, false,
                                                        false);
        for (auto it = createDocumentItemIterator(options, created); it && it->next();)
            if (auto item = it->getPageItem()) {
                byText[wholeText(*item)] = item.get();
                found.push_back(std::move(item));
            }
        // The template page of the other side is gone.
        EXPECT_EQ(byText.count(c.side == std::wstring(L"Left page") ? L"Right page" : L"Left page"), 0u);
        for (const wchar_t* furniture : {c.side, L"Catalogue 2027"}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(furniture)));
            ASSERT_EQ(byText.count(furniture), 1u);
            EXPECT_EQ(byText[furniture]->getTOVAPageItemData().fFrameType, dtpFlatPlanHandler::kFurniture);
            EXPECT_EQ(byText[furniture]->getPlaceData().fPlannedPageID, L"PG-CATALOGUE-1");
        }
        // The cells: the product module shows the drill's values from the
        // server (modular), the pickup brings the chapter template's frames
        // as they stand (layout).
        for (const wchar_t* shown : {L"Cordless drill CD-18", L"129.00", L"Title", L"Introduction"}) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(shown)));
            ASSERT_EQ(byText.count(shown), 1u);
            const dtpBounds box = boundsOf(*byText[shown]);
            EXPECT_EQ(created.getDocumentHelper()->getPageNumberAtLocation(box.fLeft + 1, box.fTop + 1),
                      std::stoi(c.name));
        }
        EXPECT_LT(boundsOf(*byText[L"Cordless drill CD-18"]).fTop, boundsOf(*byText[L"Title"]).fTop);
    }
    // Each creation recorded its action (kind 0) and its parameters.
    EXPECT_EQ(recorded("_Action.dat"), std::string(8, '\0'));
    EXPECT_EQ(recorded("_ActionParameters.txt"),
              "CTX-EN\nMain\nPG-CATALOGUE-1\nActual Page\nCTX-EN\nMain\nPG-CATALOGUE-1\nActual Page\n");
}

// --- Text markers with a page template

// A marker over the page template's text frame gets a copy of that frame
// with the marker's text; one over no text frame makes nothing.
TEST_F(PlanDocuments, ATextMarkerCopiesThePageTemplatesTextFrameOverItsCell) {
    dtpPageCell over = cellAt(36, 420, 300, 480, dtpPageCell::kTextMarker, L"T-1");
    over.fText = L"New season";
    dtpPageCell elsewhere = cellAt(400, 600, 500, 700, dtpPageCell::kTextMarker, L"T-2");
    elsewhere.fText = L"Nowhere";
    plan.fPagePlan.fCells = {over, elsewhere};
    EXPECT_FALSE(mountPage()) << "the second marker has no frame";

    std::vector<const dtpPageItem*> markers;
    std::vector<std::unique_ptr<dtpPageItem>> all = items();
    for (const auto& item : all) {
        EXPECT_EQ(wholeText(*item).find(L"Nowhere"), std::wstring::npos);
        if (wholeText(*item) == L"New season")
            markers.push_back(item.get());
    }
    ASSERT_EQ(markers.size(), 1u);
    const dtpBounds box = boundsOf(*markers[0]);
    EXPECT_NEAR(box.fLeft - page().left, 36, 0.01);
    EXPECT_NEAR(box.fTop - page().top, 420, 0.01);
    EXPECT_NEAR(box.fRight - page().left, 300, 0.01);
    EXPECT_NEAR(box.fBottom - page().top, 480, 0.01);
    EXPECT_EQ(markers[0]->getPlaceData().fPlannedPageID, L"PG-CATALOGUE-1");
    EXPECT_EQ(markers[0]->getPlaceData().fObject.fObjectType, L"CellText");
}

// --- Variants: a sibling's content, price variants, the price template

class PlanVariants : public PlanDocuments {
protected:
    static dtpPlanVariant variant(const wchar_t* key, const wchar_t* name, std::vector<dtpPlanVariant> prices = {}) {
        dtpPlanVariant record;
        record.fVersionObjectID = key;
        record.fName = name;
        record.fPriceVariants = std::move(prices);
        return record;
    }
    // A frame of the plan's cell C1 on the layer, in the version.
    void placedOn(const std::string& layer, const std::wstring& version, double top) {
        const host::UID frame = host::AddFrame(destinationDb, 0, {10, top, 60, top + 40}, layer);
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(destinationDb, frame));
        dtpPlaceData placeData;
        placeData.addObjectPlace(product(L"P-DRILL"));
        placeData.fAssetRef = plan.fObjectRef;
        placeData.fPlacedColumn.fColumnID = L"C1";
        destination->getDocumentHelper()->markPlacedItemsDefault(placeData, {item.get()}, {});
        item = createPageItem(host::UIDRef(destinationDb, frame));
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.fVersions = {version};
        data.fMountVersion = version;
        item->setTOVAPageItemData(data);
    }
    // Layer to the versions of its items.
    std::map<std::wstring, std::multiset<std::wstring>> versionsByLayer() {
        std::map<std::wstring, std::multiset<std::wstring>> out;
        for (const auto& item : items())
            out[item->getLayerName()].insert(item->getTOVAPageItemData().getVersionID());
        return out;
    }
};

// Spring copies what its sibling German shows on German's own layers (not
// the shared ones) onto Spring's layers, and the content of German's price
// variant onto the layer of its own price variant, each in its version;
// removal takes the copies away again.
TEST_F(PlanVariants, ASiblingsLabelledAndPriceLayersAreCopiedAndRemovedAgain) {
    plan.fPagePlan.fPlanVariants = {variant(L"V-DE", L"German", {variant(L"V-DE-M", L"Member")}),
                                    variant(L"V-SPRING", L"Spring", {variant(L"V-BASE", L"Club")})};
    for (const char* layer : {"German - Text", "Member - Prices"})
        destination->getDocumentHelper()->createLayer(std::wstring(layer, layer + std::strlen(layer)));
    placedOn("Text", L"V-DE", 10);
    placedOn("German - Text", L"V-DE", 60);
    placedOn("Member - Prices", L"V-DE-M", 110);

    dtpVariantFlatPlanHandler handler(&plan, L"V-SPRING");
    EXPECT_TRUE(handler.processCopySiblingVariantContent(*destination, L"V-DE", false));
    using Layers = std::map<std::wstring, std::multiset<std::wstring>>;
    EXPECT_EQ(versionsByLayer(), (Layers{{L"Text", {L"V-DE"}},
                                         {L"German - Text", {L"V-DE"}},
                                         {L"Member - Prices", {L"V-DE-M"}},
                                         {L"Spring - Text", {L"V-SPRING"}},
                                         {L"Club - Prices", {L"V-BASE"}}}));
    EXPECT_TRUE(handler.processCopySiblingVariantContent(*destination, L"V-DE", true));
    EXPECT_EQ(versionsByLayer(), (Layers{{L"Text", {L"V-DE"}},
                                         {L"German - Text", {L"V-DE"}},
                                         {L"Member - Prices", {L"V-DE-M"}}}));
}

// A placement that brings a price template: the copied price location frame
// (frame type 12) gives way to the price template's frames, at its place, on
// the price variant's layers.
TEST_F(PlanVariants, APriceLocationFrameIsReplacedByThePriceTemplatesFrames) {
    // V-SPRING has no layer mappings of its own.
    plan.fPagePlan.fPlanVariants = {variant(L"V-DE", L"German", {variant(L"V-SPRING", L"Club")})};
    plan.fPagePlan.fPlanVariants[0].fContextID = dtpContextID(L"CTX-DE");  // the template is opened in it
    dtpVariantFlatPlanHandler handler(&plan, L"V-DE");
    dtpPlaceData mount;
    mount.addVersionID(L"V-DE");
    mount.fPriceTemplate = document(L"AS-TEMPLATE-PRODUCT");
    dtpTOVALogicEvent::instance().fireBeforeMount(&mount, destination.get());
    ASSERT_NE(handler.fSourceDocument, nullptr);

    const host::UID kept = host::AddFrame(destinationDb, 0, {10, 10, 50, 50}, "Text");
    const host::UID location = host::AddFrame(destinationDb, 0, {100, 200, 268, 260}, "Text");
    std::unique_ptr<dtpPageItem> locationItem = createPageItem(host::UIDRef(destinationDb, location));
    dtpTOVAPageItemDataHolder data;
    data.fFrameType = 12;
    locationItem->setTOVAPageItemData(data);
    dtpPageItemList copies;
    copies.push_back(createPageItem(host::UIDRef(destinationDb, kept)));
    copies.push_back(std::move(locationItem));
    dtpPlaceData placeData;
    dtpModularPlaceHandler modular(handler.fSourceDocument.get(), destination.get(), &placeData);
    handler.adaptCopiedItems(modular, copies);

    EXPECT_FALSE(destinationDb->Exists(location));
    ASSERT_EQ(copies.size(), 5u) << "the kept frame and the template's four";
    EXPECT_TRUE(copies[0]->isSameItemAs(*createPageItem(host::UIDRef(destinationDb, kept))));
    double left = 1e9, top = 1e9;
    std::multiset<std::wstring> layers;
    for (std::size_t i = 1; i < copies.size(); ++i) {
        const dtpBounds box = boundsOf(*copies[i]);
        left = std::min(left, box.fLeft);
        top = std::min(top, box.fTop);
        layers.insert(copies[i]->getLayerName());
    }
    EXPECT_EQ(layers, (std::multiset<std::wstring>{L"Club - Images", L"Club - Text", L"Club - Text", L"Club - Text"}));
    EXPECT_NEAR(left - page().left, 100, 0.01);
    EXPECT_NEAR(top - page().top, 200, 0.01);
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVANoPriceTemplateDataMountedKey"), 0);
}

// With a price template the variant's information frames (a text with a
// variant information tag on the variant's own labelled layer) get a copy
// on the price variant's layer, in the price variant's version; a text
// frame there without that tag gets none.
TEST_F(PlanVariants, APriceVariantTakesACopyOfTheVariantsInformationFrames) {
    plan.fPagePlan.fPlanVariants = {variant(L"V-DE", L"German", {variant(L"V-SPRING", L"Club")})};
    plan.fPagePlan.fPlanVariants[0].fContextID = dtpContextID(L"CTX-DE");
    dtpVariantFlatPlanHandler handler(&plan, L"V-DE");
    dtpPlaceData mount;
    mount.addVersionID(L"V-DE");
    mount.fPriceTemplate = document(L"AS-TEMPLATE-PRODUCT");
    dtpTOVALogicEvent::instance().fireBeforeMount(&mount, destination.get());
    ASSERT_NE(handler.fSourceDocument, nullptr);

    // The variant's own labelled layer: its label (name and context) and the layer.
    const std::wstring ownLayer = handler.getVariantLabel() + L" - Text";
    destination->getDocumentHelper()->createLayer(ownLayer);
    auto textFrame = [&](double top, const std::u16string& text, bool info) {
        const host::UID frame = host::AddTextFrame(destinationDb, 0, {300, top, 500, top + 30}, 1, 12,
                                                   std::string(ownLayer.begin(), ownLayer.end()));
        const host::UIDRef story = host::StoryOf(destinationDb, frame);
        EXPECT_TRUE(host::SetStoryText(story, text));
        if (!info)
            return;
        host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
        host::XMLReference element;
        ASSERT_TRUE(commands);
        ASSERT_EQ(commands->CreateElement(host::WideString(L"TOVAREF"), story, 0, static_cast<std::int32_t>(text.size()),
                                          host::kInvalidXMLReference, true, &element),
                  host::kSuccess);
        host::InterfacePtr<host::IXMLAttributeCommands> attributes(host::QueryUtils<host::IXMLAttributeCommands>());
        ASSERT_TRUE(attributes);
        for (const auto& [name, value] : {std::pair<const wchar_t*, const wchar_t*>{L"A", L"orvik.pseudoVariantInfo"},
                                          {L"O", L"P-DRILL"}, {L"OT", L"Product"}})
            ASSERT_EQ(attributes->CreateAttribute(element, host::WideString(name), host::WideString(value)),
                      host::kSuccess);
    };
    textFrame(10, u"German market", true);
    textFrame(60, u"Plain text", false);
    const host::UID location = host::AddFrame(destinationDb, 0, {100, 200, 268, 260}, "Text");
    std::unique_ptr<dtpPageItem> locationItem = createPageItem(host::UIDRef(destinationDb, location));
    dtpTOVAPageItemDataHolder data;
    data.fFrameType = 12;
    locationItem->setTOVAPageItemData(data);
    dtpPageItemList copies;
    copies.push_back(std::move(locationItem));
    dtpPlaceData placeData;
    dtpModularPlaceHandler modular(handler.fSourceDocument.get(), destination.get(), &placeData);
    handler.adaptCopiedItems(modular, copies);

    // The copy's information tag reads the price variant's information now.
    std::vector<std::wstring> copiedTags;
    for (const auto& item : items())
        if (item->getLayerName() == L"Club - Text" && boundsOf(*item).fLeft - page().left > 299) {
            EXPECT_EQ(item->getTOVAPageItemData().getVersionID(), L"V-SPRING");
            EXPECT_NEAR(boundsOf(*item).fTop - page().top, 10, 0.01);
            dtpPageItemTextHelper* text = item->getPageItemTextHelper();
            std::unique_ptr<dtpTOVATextIterator> tags = text ? createTextIterator(*text) : nullptr;
            while (tags && tags->next() != dtpTOVATextIterator::kNothing)
                copiedTags.push_back(tags->getAttributeRef(L"A") + L" " + tags->getAttributeRef(L"VO"));
        }
    EXPECT_EQ(copiedTags, std::vector<std::wstring>{L"orvik.pseudoVariantInfo V-SPRING"});
}

}  // namespace
