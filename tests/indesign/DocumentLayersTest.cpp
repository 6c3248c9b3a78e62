// The document helper's layers and copying onto a destination page.
#include "IndesignTestSupport.h"

#include <functional>

#include "host/Documents.h"
#include "host/Environment.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItem.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

// The tests build small documents with document(), wrap them with helperOf(), run one helper
// operation and then read the result back through the host by layer name. Each document comes with
// "Layer 1" besides the named layers, so expected results have to account for it.
class DocumentLayers : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        startLog(rule("logic", "warning"));
        inTOVALogicRegistry::ensureRegistered();
    }
    // One spread of one page, with "Layer 1" and the named layers.
    static host::IDataBase* document(const std::vector<std::string>& layers) {
        host::DocumentBuilder builder;
        builder.FacingPages(false).Spreads({1, 1});
        for (const std::string& layer : layers)
            builder.Layer(layer);
        return builder.Build();
    }
    // The caller owns the helper. Where a test writes helperOf(x)->..., the temporary lives until
    // the end of that full expression, which covers the whole call.
    static std::unique_ptr<inTOVADocumentHelper> helperOf(host::IDataBase* db) {
        return std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db));
    }
    // A call makes a new record even for a UID that already has one. The stacking test relies on
    // this to get several records of one frame at different addresses.
    static std::unique_ptr<dtpPageItem> item(host::IDataBase* db, UID uid) { return createPageItem(UIDRef(db, uid)); }
    static std::wstring layerOf(const dtpPageItem& item) { return item.getLayerName(); }
    // Names come back in the order of the document's layer list, with non-content layers left out.
    // A vector is returned so that a doubled name would show up as an extra entry.
    static std::vector<std::wstring> layerNames(host::IDataBase* db) {
        std::vector<std::wstring> names;
        host::InterfacePtr<host::ILayerList> layers(host::LayoutUtils::GetDocument(db));
        for (UID uid : layers->GetUIDs()) {
            host::InterfacePtr<host::IDocumentLayer> layer(db, uid);
            if (layer->IsContentLayer())
                names.push_back(layer->GetName().GetWString());
        }
        return names;
    }
    // Counting works by undoing, so the document's changes are gone afterwards and this has to
    // come last in a test. The loop also ends when an undo fails, not just when nothing is left to
    // undo.
    static int undoSteps(host::IDataBase* db) {
        int n = 0;
        while (host::CmdUtils::CanUndo(db) && host::CmdUtils::Undo(db))
            ++n;
        return n;
    }
};

TEST_F(DocumentLayers, CopiesLandOnTheLayersTheMappingNames) {
    host::IDataBase* source = document({"Text", "Pictures"});
    const UID onText = host::AddFrame(source, 0, {10, 10, 110, 60}, "Text");
    const UID onPictures = host::AddFrame(source, 0, {10, 100, 110, 160}, "Pictures");
    // These pointers own the records, while the set below holds raw pointers to them. They have to
    // outlive all the copy calls in the loop.
    auto textItem = item(source, onText), pictureItem = item(source, onPictures);
    const dtpPageItemSet sources{textItem.get(), pictureItem.get()};
    auto from = helperOf(source);

    // A mapping goes from a source layer name to the set of destination names. In the third case
    // "Text" goes to "Text" and "B", while "Pictures" has no entry, so both copies come from the
    // text frame.
    struct Case {
        const char* what;
        dtpLayerMapping mapping;
        // A multiset, because two copies on one layer must count twice: the last case expects
        // "Main" two times.
        std::multiset<std::wstring> copiedTo;
    } cases[] = {
        {"an empty mapping: each on its own layer's name, made when missing", {}, {L"Text", L"Pictures"}},
        {"a mapping without the item's layer skips it silently", {{L"Other", {L"X"}}}, {}},
        {"one layer to two: copied twice", {{L"Text", {L"Text", L"B"}}}, {L"Text", L"B"}},
        {"both onto one layer", {{L"Text", {L"Main"}}, {L"Pictures", {L"Main"}}}, {L"Main", L"Main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new destination for each case, so that layers made by one mapping can't satisfy the
        // check of the next.
        host::IDataBase* destination = document({});
        auto to = helperOf(destination);
        dtpPageItemList copies;
        // The answer is true even where the mapping skips both items and no copy results. Callers
        // learn what was copied from the list, not from the return value.
        EXPECT_TRUE(from->copyToDestination(0, sources, *to, c.mapping, copies, 0, 0));
        std::multiset<std::wstring> layers;
        for (const auto& copy : copies)
            layers.insert(layerOf(*copy));
        EXPECT_EQ(layers, c.copiedTo);
        // Only the layers that received copies were made.
        std::set<std::wstring> expected(c.copiedTo.begin(), c.copiedTo.end());
        // The builder's own layer is there whether or not anything was copied. For the second case
        // it is the whole expected set, which proves that "X" was not made for nothing.
        expected.insert(L"Layer 1");
        const std::vector<std::wstring> made = layerNames(destination);
        EXPECT_EQ(std::set<std::wstring>(made.begin(), made.end()), expected);
    }
    // Skipping an item because the mapping lacks its layer raises no error alert, unlike the
    // locked layer in the next test.
    EXPECT_EQ(errorAlerts(), 0);
}

// Several items on each source layer: every one lands where the mapping
// sends its layer, also when the first of them made the destination layer,
// and with more source layers or destinations than a copy keeps at hand.
TEST_F(DocumentLayers, EveryItemOfASourceLayerLandsWhereTheMappingSendsIt) {
    struct Case {
        const char* what;
        int layers;        // source layers "L0", "L1", ...
        int itemsPerLayer;
        dtpLayerMapping mapping;
        // A function rather than a ready set, so that the longer expectations can be built in a
        // loop beside their case.
        std::function<std::multiset<std::wstring>()> expected;
    } cases[] = {
        {"one layer to two, the second made by the first item's copy", 1, 3, {{L"L0", {L"L0", L"B"}}},
         [] { return std::multiset<std::wstring>{L"L0", L"L0", L"L0", L"B", L"B", L"B"}; }},
        {"two layers onto one made for them", 2, 2, {{L"L0", {L"Main"}}, {L"L1", {L"Main"}}},
         [] { return std::multiset<std::wstring>{L"Main", L"Main", L"Main", L"Main"}; }},
        {"ten layers, each on its own name", 10, 2, {},
         [] {
             // Ten layers with two items each and an empty mapping give 20 copies: "L0" to "L9",
             // each name twice.
             std::multiset<std::wstring> names;
             for (int i = 0; i < 10; ++i)
                 names.insert({L"L" + std::to_wstring(i), L"L" + std::to_wstring(i)});
             return names;
         }},
        {"one layer to twenty", 1, 2,
         [] {
             dtpLayerMapping mapping;
             for (int i = 0; i < 20; ++i)
                 mapping[L"L0"].insert(L"T" + std::to_wstring(i));
             return mapping;
         }(),
         [] {
             // Two items, each copied to 20 layers, give 40 copies: "T0" to "T19", each name
             // twice.
             std::multiset<std::wstring> names;
             for (int i = 0; i < 20; ++i)
                 names.insert({L"T" + std::to_wstring(i), L"T" + std::to_wstring(i)});
             return names;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        // 'L', not "L": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
        for (int i = 0; i < c.layers; ++i)
            names.push_back('L' + std::to_string(i));
        host::IDataBase* source = document(names);
        std::vector<std::unique_ptr<dtpPageItem>> items;
        dtpPageItemSet sources;
        for (int i = 0; i < c.layers; ++i)
            for (int k = 0; k < c.itemsPerLayer; ++k) {
                // Frames are 10 high and start 12 apart, so they don't overlap. With two items per
                // layer, i = 1 and k = 1 give index 3, a top of 46 and a bottom of 56.
                const double top = 10.0 + 12.0 * (i * c.itemsPerLayer + k);
                items.push_back(item(source, host::AddFrame(source, 0, {10, top, 60, top + 10}, names[i])));
                // The raw pointer stays good when the vector grows, since growing moves the owning
                // pointers and not the records they point to.
                sources.insert(items.back().get());
            }
        host::IDataBase* destination = document({});
        dtpPageItemList copies;
        // Both helpers are gone after this statement, yet the copies are still read below: the
        // records in the list have to work without the helpers that made them.
        EXPECT_TRUE(helperOf(source)->copyToDestination(0, sources, *helperOf(destination), c.mapping, copies, 0, 0));
        std::multiset<std::wstring> landed;
        for (const auto& copy : copies)
            landed.insert(layerOf(*copy));
        EXPECT_EQ(landed, c.expected());
    }
    // Checked before the locked destination below, which adds two alerts of its own.
    EXPECT_EQ(errorAlerts(), 0);

    // A locked destination refuses each item of the layer with its own alert.
    host::IDataBase* source = document({"Text"});
    auto first = item(source, host::AddFrame(source, 0, {10, 10, 110, 60}, "Text"));
    auto second = item(source, host::AddFrame(source, 0, {10, 100, 110, 160}, "Text"));
    host::IDataBase* destination = document({"Text"});
    ASSERT_EQ(host::LayoutCmds::LockLayer(UIDRef(destination, host::LayerUID(destination, "Text")), true),
              host::kSuccess);
    dtpPageItemList copies;
    // Refused items don't turn the answer false; they show up as an empty list and as alerts.
    EXPECT_TRUE(helperOf(source)->copyToDestination(0, {first.get(), second.get()}, *helperOf(destination), {},
                                                    copies, 0, 0));
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(errorAlerts(), 2) << outLog();
}

TEST_F(DocumentLayers, CopyingKeepsThePlaceMovedByTheOffsetsAndRefusesAPageOutsideTheDocument) {
    host::IDataBase* source = document({"Text"});
    auto frame = item(source, host::AddFrame(source, 0, {10, 10, 110, 60}, "Text"));
    host::IDataBase* destination = document({"Text"});
    auto from = helperOf(source), to = helperOf(destination);
    const host::PMRect original = host::Geometry::GetBoundsInPasteboard(inTOVADocument::itemRef(frame.get()));

    dtpPageItemList copies;
    // The last argument moves the copy horizontally: 25 there shifts the left edge, and the 0
    // before it leaves the top alone.
    ASSERT_TRUE(from->copyToDestination(0, {frame.get()}, *to, {}, copies, 0, 25));
    // An assertion, because copies[0] is read next.
    ASSERT_EQ(copies.size(), 1u);
    const host::PMRect copied = host::Geometry::GetBoundsInPasteboard(inTOVADocument::itemRef(copies[0].get()));
    EXPECT_DOUBLE_EQ(copied.left, original.left + 25);
    EXPECT_DOUBLE_EQ(copied.top, original.top);

    // The destination has a single page at index 0, so 2 lies past the end and -1 before the
    // start. Both must answer false and leave the list empty.
    for (int page : {2, -1}) {
        dtpPageItemList none;
        EXPECT_FALSE(from->copyToDestination(page, {frame.get()}, *to, {}, none, 0, 0)) << page;
        EXPECT_TRUE(none.empty());
    }
    dtpPageItemList none;
    // Page 5 doesn't exist either. The empty set is answered before the page matters, so there is
    // no refusal here.
    EXPECT_TRUE(from->copyToDestination(5, {}, *to, {}, none, 0, 0)) << "an empty set answers true at once";
}

TEST_F(DocumentLayers, OneCopyCommandCarriesEveryItemBoundForOneLayer) {
    host::IDataBase* source = document({"A", "B"});
    auto a1 = item(source, host::AddFrame(source, 0, {10, 10, 50, 50}, "A"));
    auto a2 = item(source, host::AddFrame(source, 0, {60, 10, 100, 50}, "A"));
    auto b1 = item(source, host::AddFrame(source, 0, {10, 60, 50, 100}, "B"));
    host::IDataBase* destination = document({"A", "B"});
    // Building the document may leave undo steps behind. They are cleared so that the count below
    // covers the copying alone.
    host::CmdUtils::ClearUndoHistory(destination);
    dtpPageItemList copies;
    ASSERT_TRUE(helperOf(source)->copyToDestination(0, {a1.get(), a2.get(), b1.get()}, *helperOf(destination), {},
                                                    copies, 0, 0));
    EXPECT_EQ(copies.size(), 3u);
    // The items on "A" share one step and the item on "B" takes another. One command per item
    // would give 3. This comes after the size check because counting undoes the copies.
    EXPECT_EQ(undoSteps(destination), 2) << "one copy per destination spread layer";
}

TEST_F(DocumentLayers, CopiesAreMadeInTheTemplatesStackingWhereverTheItemsLieInMemory) {
    host::IDataBase* source = document({"Text"});
    const UID below = host::AddFrame(source, 0, {10, 10, 110, 60}, "Text");
    const UID above = host::AddFrame(source, 0, {10, 100, 110, 160}, "Text");
    // Records made until the upper item's lies first in memory, so that a
    // set of them hands it out first.
    std::vector<std::unique_ptr<dtpPageItem>> records;
    dtpPageItem* upper = nullptr;
    dtpPageItem* lower = nullptr;
    // Each try adds one record for either frame and stops once the upper one has the smaller
    // address. Earlier records stay in the vector, so their memory can't be handed out again and
    // the addresses keep changing. Sixteen tries bound the search.
    for (int tries = 0; tries < 16 && !(upper && lower && upper < lower); ++tries) {
        records.push_back(item(source, above));
        upper = records.back().get();
        records.push_back(item(source, below));
        lower = records.back().get();
    }
    // If the wanted order never came up, a set ordered by address would already give the right
    // stacking and the test would prove nothing, so it stops here.
    ASSERT_LT(upper, lower);

    host::IDataBase* destination = document({"Text"});
    dtpPageItemList copies;
    ASSERT_TRUE(helperOf(source)->copyToDestination(0, {upper, lower}, *helperOf(destination), {}, copies, 0, 0));
    ASSERT_EQ(copies.size(), 2u);
    // The copies are told apart by position: the lower frame was made at top 10 and the upper at
    // 100, and zero offsets keep that order.
    const auto topOf = [](const dtpPageItem& copy) {
        return host::Geometry::GetBoundsInPasteboard(inTOVADocument::itemRef(&copy)).top;
    };
    const UIDRef first = inTOVADocument::itemRef(copies[0].get()), second = inTOVADocument::itemRef(copies[1].get());
    // The order of the returned list is not assumed; either copy may come first.
    const bool firstIsLower = topOf(*copies[0]) < topOf(*copies[1]);
    const UID lowerCopy = (firstIsLower ? first : second).GetUID(), upperCopy = (firstIsLower ? second : first).GetUID();
    // A smaller UID is read as an earlier creation, which is how the copying order becomes
    // visible.
    EXPECT_LT(lowerCopy.Get(), upperCopy.Get()) << "the lower item is copied first";
    // The parent of a copied frame is the layer's hierarchy on the spread. Its child list runs
    // from the bottom of the stack to the top, so an earlier position means lying below.
    host::InterfacePtr<host::IHierarchy> layer(UIDRef(destination, host::InterfacePtr<host::IHierarchy>(
                                                                       UIDRef(destination, lowerCopy))->GetParentUID()));
    const std::vector<UID>& stack = layer->GetChildren();
    EXPECT_LT(std::find(stack.begin(), stack.end(), lowerCopy), std::find(stack.begin(), stack.end(), upperCopy))
        << "and stays below the other";
}

TEST_F(DocumentLayers, ALockedOrUnmakeableDestinationLayerSkipsTheItemWithAnAlert) {
    host::IDataBase* source = document({"Text"});
    auto frame = item(source, host::AddFrame(source, 0, {10, 10, 110, 60}, "Text"));
    host::IDataBase* destination = document({"Text"});
    ASSERT_EQ(host::LayoutCmds::LockLayer(UIDRef(destination, host::LayerUID(destination, "Text")), true),
              host::kSuccess);
    dtpPageItemList copies;
    EXPECT_TRUE(helperOf(source)->copyToDestination(0, {frame.get()}, *helperOf(destination), {}, copies, 0, 0));
    EXPECT_TRUE(copies.empty());
    EXPECT_NE(outLog().find("Destination layer \"Text\" is locked."), std::string::npos) << outLog();

    {
        // The fault makes the command that creates a layer fail, and the braces end it before the
        // log is read. "Fresh" doesn't exist in the destination, so the copy has to try to make
        // it.
        host::ScopedFault fault("kNewLayerCmdBoss:Do");
        EXPECT_TRUE(helperOf(source)->copyToDestination(0, {frame.get()}, *helperOf(destination),
                                                        {{L"Text", {L"Fresh"}}}, copies, 0, 0));
    }
    EXPECT_TRUE(copies.empty());
    // The message names the item's source layer "Text", not the "Fresh" that could not be made.
    EXPECT_NE(outLog().find("Item layer \"Text\" doesn't exist in the destination."), std::string::npos) << outLog();
}

TEST_F(DocumentLayers, ApplyingAMappingRenamesDuplicatesAndDeletesLayers) {
    struct Case {
        const char* what;
        std::vector<std::string> layers;  // besides "Layer 1"
        dtpLayerMapping mapping;
        // "Layer 1" is missing from three of the sets because no mapping there names it, so it is
        // deleted. The third case keeps it by mapping it to itself.
        std::set<std::wstring> expected;
    } cases[] = {
        {"A -> {A, B}: A stays, B is its duplicate", {"A"}, {{L"A", {L"A", L"B"}}}, {L"A", L"B"}},
        {"A -> {B, C}: A becomes B and is duplicated as C", {"A"}, {{L"A", {L"B", L"C"}}}, {L"B", L"C"}},
        {"a layer named nowhere goes", {"A", "Z"}, {{L"A", {L"A"}}, {L"Layer 1", {L"Layer 1"}}}, {L"A", L"Layer 1"}},
        {"a missing source layer is passed over", {"A"}, {{L"Q", {L"R"}}, {L"A", {L"A"}}}, {L"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::IDataBase* db = document(c.layers);
        // One frame on the first named layer. The layers that come from it by renaming or
        // duplicating must then hold exactly one item.
        host::AddFrame(db, 0, {10, 10, 50, 50}, c.layers.front());
        helperOf(db)->applyLayerMapping(c.mapping);
        const std::vector<std::wstring> names = layerNames(db);
        EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()), c.expected);
        // A duplicate carries the source layer's items.
        for (const std::wstring& name : c.expected) {
            // No frame was put on this layer, so the count of one doesn't apply to it.
            if (name == L"Layer 1")
                continue;
            host::InterfacePtr<host::ISpread> spread(host::SpreadRef(db, 0));
            const UID layer = host::LayerUID(db, std::string(name.begin(), name.end()));
            // A document layer doesn't hold the items itself; they are children of its counterpart
            // on the spread. A duplicate made without its items would count 0.
            host::InterfacePtr<host::IHierarchy> items(db, spread->GetSpreadLayerUID(layer));
            EXPECT_EQ(items->GetChildCount(), 1) << std::string(name.begin(), name.end());
        }
    }
}

TEST_F(DocumentLayers, AnEmptyMappingKeepsOnlyTheLastLayerInNameOrder) {
    // The names are deliberately not added in sorted order. By name the layers run Alpha, Beta,
    // Gamma, Layer 1, while the last one added is "Gamma", so keeping "Layer 1" shows that
    // deletion goes by name.
    host::IDataBase* db = document({"Beta", "Alpha", "Gamma"});
    helperOf(db)->applyLayerMapping({});
    EXPECT_EQ(layerNames(db), std::vector<std::wstring>{L"Layer 1"}) << "\"Layer 1\" sorts last";
    EXPECT_NE(outLog().find("Last layer cannot be deleted"), std::string::npos) << outLog();
}

TEST_F(DocumentLayers, SetLayersDeletesWhatTheSetLacksAndShowsWhatItNames) {
    host::IDataBase* db = document({"A", "B", "C"});
    // "B" starts hidden, so finding it among the visible layers later proves that setLayers showed
    // it.
    ASSERT_EQ(host::LayoutCmds::ShowLayer(UIDRef(db, host::LayerUID(db, "B")), false), host::kSuccess);
    auto helper = helperOf(db);
    helper->setLayers({L"B", L"Nowhere"});
    // "Nowhere" is not created: a name without a layer is passed over.
    EXPECT_EQ(layerNames(db), std::vector<std::wstring>{L"B"});
    EXPECT_EQ(helper->getLayers(true), std::set<std::wstring>{L"B"});

    // Naming no layer: every layer the host lets go, goes.
    host::IDataBase* other = document({"A"});
    helperOf(other)->setLayers({});
    // The host refuses to delete the last layer, so one remains. Which one is left open here.
    EXPECT_EQ(layerNames(other).size(), 1u);
    EXPECT_NE(outLog().find("Failed to delete layer"), std::string::npos) << outLog();
}

TEST_F(DocumentLayers, VisibleLayersFollowTheSet) {
    host::IDataBase* db = document({"A", "B"});
    auto helper = helperOf(db);
    // Naming "A" alone hides "B" and "Layer 1" but doesn't delete them, as the next call brings
    // both back.
    helper->setVisibleLayers({L"A"});
    EXPECT_EQ(helper->getLayers(true), std::set<std::wstring>{L"A"});
    helper->setVisibleLayers({L"A", L"B", L"Layer 1"});
    EXPECT_EQ(helper->getLayers(true), (std::set<std::wstring>{L"A", L"B", L"Layer 1"}));
}

TEST_F(DocumentLayers, CreatingOnALayerDependsOnTheFeatureSetTheLayerAndItsLock) {
    host::IDataBase* db = document({"Open", "Locked"});
    ASSERT_EQ(host::LayoutCmds::LockLayer(UIDRef(db, host::LayerUID(db, "Locked")), true), host::kSuccess);
    auto helper = helperOf(db);
    struct Case {
        std::int32_t locale;
        const wchar_t* layer;
        // The answer to give when the layer doesn't exist. It has no say for an existing layer:
        // "Locked" is refused with true, and "Open" is allowed with false.
        bool missingAnswer;
        // 0x0200, 0x02FF and 0xFF00 refuse even an open layer. 0x00090100 answers like 0x0100, so
        // the bits above the low sixteen don't change the result.
        bool expected;
    } cases[] = {
        {0x0100, L"Open", false, true},     {0x0100, L"Locked", true, false},  {0x0100, L"Missing", true, true},
        {0x0100, L"Missing", false, false}, {0x0200, L"Open", true, false},    {0x02FF, L"Open", true, false},
        {0x0300, L"Open", true, true},      {0xFEFF, L"Open", true, true},     {0xFF00, L"Open", true, false},
        {0x00090100, L"Open", true, true},
    };
    for (const Case& c : cases) {
        host::MLocaleSetting::SetLocale(c.locale);
        EXPECT_EQ(helper->canCreateOnLayer(c.layer, c.missingAnswer), c.expected)
            << std::hex << c.locale << " " << std::string(c.layer, c.layer + wcslen(c.layer));
    }
    // The locale is a global setting. It is put back here so that the layer creation below doesn't
    // run under the last case's value; a failed EXPECT doesn't leave the loop, so this line is
    // still reached.
    host::MLocaleSetting::SetLocale(host::MLocaleSetting::kDefaultLocale);
    EXPECT_TRUE(helper->createLayer(L"New"));
    EXPECT_FALSE(helper->createLayer(L"New")) << "a second layer of that name";
    {
        // Without the layer list the helper can't tell whether the layer exists. It answers false
        // although true was passed for a missing layer, and logs the failure.
        host::ScopedFault fault("ILayerList");
        EXPECT_FALSE(helper->canCreateOnLayer(L"Open", true));
    }
    EXPECT_NE(outLog().find("layerList"), std::string::npos);
}

}  // namespace
}  // namespace indesigntest
