/*
 * Checks the binding's factory functions, which turn host items, ID strings, locations and saved
 * files into model objects. The tests build a small host document, call a factory function and
 * then look through the model object with dynamic casts to see which class and which host helper
 * it was given. Identity is compared through the host reference the helper carries. The negative
 * cases tell apart a null answer, an empty iterator, a log line and an error alert, since callers
 * can see each of these.
 */
#include "IndesignTestSupport.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVATablePageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItemGroup.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpTOVAProgressBar.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDList;
using host::UIDRef;

// The table frames of the host's tables, for the kind test until the host
// makes its own.
// An item of no kind the factory knows.
constexpr host::ClassID kOddItemBoss{0xa7cf0};

// Holds a document of two spreads with one and two pages, so page 0 is on the first spread and
// pages 1 and 2 are on the second. The model document wraps the same host document as db, which is
// why a test that closes the host document also has to drop the wrapper.
class PageFactory : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        db = host::DocumentBuilder().Spreads({1, 2}).Layer("Text").Build();
        ASSERT_NE(db, nullptr);
        document = std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db)));
    }
    // Makes an item of a given class through the host's own command, for classes the ready-made
    // helpers do not offer. A failed command gives the invalid UID, so callers check the result
    // before using it.
    UID newItem(host::ClassID cls, int page = 0) {
        host::PMRect bounds{20, 20, 60, 60};
        host::NewPageItemSpec spec;
        spec.parent = host::PageItemParent(db, page, "", bounds);
        spec.cls = cls;
        spec.bounds = bounds;
        UID out;
        return host::LayoutCmds::NewPageItem(spec, &out) == host::kSuccess ? out : host::kInvalidUID;
    }
    std::string errorLines() { return outLog(); }

    host::IDataBase* db = nullptr;
    std::unique_ptr<dtpDocument> document;
};

TEST_F(PageFactory, EachHostItemGetsTheModelKindOfItsClass) {
    const UID text = host::AddTextFrame(db, 0, {10, 10, 110, 60});
    const UID graphic = host::AddFrame(db, 0, {10, 100, 110, 160});
    const UID a = host::AddFrame(db, 0, {200, 10, 250, 60});
    const UID b = host::AddFrame(db, 0, {200, 100, 250, 160});
    // The group, button and multi-state commands hand back a new UID for the object they make; the
    // cases below look at that object and not at the frames that went into it.
    UID group, button, states, outer;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &group), host::kSuccess);
    ASSERT_EQ(host::LayoutCmds::NewButton(UIDRef(db, host::AddFrame(db, 1, {10, 10, 50, 50})), &button), host::kSuccess);
    const UID inState = host::AddFrame(db, 1, {100, 10, 150, 50});
    ASSERT_EQ(host::LayoutCmds::NewMultiState(UIDList(db, {inState}), host::PMString("One"), &states), host::kSuccess);
    const UID beside = host::AddFrame(db, 1, {100, 100, 150, 150});
    // The multi-state object becomes a member of a group here, so the cases cover both the nested
    // object and the group around it.
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {states, beside}), &outer), host::kSuccess);
    // A table's part in a text frame.
    const UID tableText = host::AddTextFrame(db, 0, {300, 10, 500, 300});
    host::NewTableSpec spec;
    spec.rows = 2;
    spec.cols = 2;
    UID tableModel;
    ASSERT_EQ(host::TableCmds::InsertTable(host::TextUtils::GetStoryOf(UIDRef(db, tableText)), 0, spec, &tableModel), host::kSuccess);
    host::InterfacePtr<host::ITableLayout> layout(UIDRef(db, tableModel));
    ASSERT_TRUE(layout && layout->GetPartCount() == 1);
    // The table item is identified by the layout's first part, not by the table model's UID. A
    // story laid out in several frames would have several parts; this one must have exactly one.
    const UID table = layout->GetNthFrame(0);
    ASSERT_TRUE(table.IsValid());

    enum class Kind { kText, kAsset, kGroup, kTable };
    struct Case {
        const char* what;
        UID item;
        Kind kind;
        const char* typeName;
    } cases[] = {
        {"text frame", text, Kind::kText, "TEXT"},
        {"graphic frame", graphic, Kind::kAsset, "ASSET"},
        {"group", group, Kind::kGroup, "GROUP"},
        {"button", button, Kind::kGroup, "GROUP"},
        {"multi-state object in a group", states, Kind::kGroup, "GROUP"},
        {"group of a multi-state object", outer, Kind::kGroup, "GROUP"},
        {"table", table, Kind::kTable, "TABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTypeName(), c.typeName);
        // The model item sees only the general helper interface. The cast shows that the host's
        // helper stands behind it, which is what gives access to the UID.
        auto* helper = dynamic_cast<inTOVAPageItemHelper*>(item->getPageItemHelper());
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->getUIDRef(), UIDRef(db, c.item));
        // Checked in both directions: a table must have the table helper, and the other kinds must
        // not have it.
        EXPECT_EQ(dynamic_cast<inTOVATablePageItemHelper*>(helper) != nullptr, c.kind == Kind::kTable);
        // Each kind is the model's own class with the host's helpers.
        switch (c.kind) {
        case Kind::kGroup:
            EXPECT_NE(dynamic_cast<dtpPageItemGroup*>(item.get()), nullptr);
            break;
        case Kind::kAsset: {
            auto* asset = dynamic_cast<dtpPageItemAsset*>(item.get());
            ASSERT_NE(asset, nullptr);
            auto* assetHelper = dynamic_cast<inTOVAPageItemAssetHelper*>(asset->getAssetHelper());
            ASSERT_NE(assetHelper, nullptr);
            EXPECT_EQ(assetHelper->getUIDRef(), UIDRef(db, c.item));
            break;
        }
        case Kind::kText: {
            ASSERT_NE(dynamic_cast<dtpPageItemText*>(item.get()), nullptr);
            auto* textHelper = dynamic_cast<inTOVAPageItemTextHelper*>(item->getPageItemTextHelper());
            ASSERT_NE(textHelper, nullptr);
            // The text helper answers in the model's ID form, so the host reference is converted
            // before comparing.
            EXPECT_EQ(textHelper->getFrameUIDRef(), toPageItemID(UIDRef(db, c.item)));
            break;
        }
        case Kind::kTable: {
            auto* tableItem = dynamic_cast<dtpPageItemTable*>(item.get());
            ASSERT_NE(tableItem, nullptr);
            auto* tableHelper = dynamic_cast<inTOVAPageItemTableHelper*>(tableItem->getTableHelper());
            ASSERT_NE(tableHelper, nullptr);
            EXPECT_EQ(tableHelper->getBoundRef(), UIDRef(db, c.item));
            // A table item offers no text helper of its own, even though the table sits in a text
            // frame's story.
            EXPECT_EQ(item->getPageItemTextHelper(), nullptr);
            break;
        }
        }
        // The same through the model's seam.
        std::unique_ptr<dtpPageItem> again = createPageItemFromIDData(toPageItemID(UIDRef(db, c.item)));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getTypeName(), c.typeName);
    }
    // A frame still to be made is the model's new text item.
    EXPECT_NE(dynamic_cast<dtpPageItemTextNew*>(createPageItemTextNew().get()), nullptr);
    // Checked before the failing calls below, so that a line found later can only come from them.
    EXPECT_EQ(errorLines().find("Don't know"), std::string::npos);

    // Nothing for the null reference, and no line; one line for an item of no kind.
    EXPECT_EQ(createPageItem(UIDRef::gNull), nullptr);
    EXPECT_EQ(createPageItemFromIDData(dtpPageItemIDData()), nullptr);
    EXPECT_EQ(errorLines().find("Don't know"), std::string::npos);
    // The boss table is one shared instance that may already hold this class from an earlier test,
    // so it is defined only once. It derives from the spline item, which lets the host create it
    // although the factory has no model kind for it.
    if (!host::BossTable::instance().isDefined(kOddItemBoss))
        host::BossTable::instance().define(kOddItemBoss, "kTestOddItemBoss", host::kSplineItemBoss, {});
    const UID plain = newItem(kOddItemBoss);
    ASSERT_TRUE(plain.IsValid());
    EXPECT_EQ(createPageItem(UIDRef(db, plain)), nullptr);
    // Counts the lines rather than just finding one, so a factory that reported the same item
    // twice would fail.
    EXPECT_EQ(occurrences(errorLines(), "Don't know how to handle that item"), 1) << errorLines();
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so the
// frame's number followed by "abc" still names the frame. A sign is refused, even a plus.
// 4294967296 is 2 to the power of 32, one more than 32 bits can hold, and must be refused rather
// than wrapped round to 0.
TEST_F(PageFactory, AnIDStringNamesAnItemByItsLeadingDigits) {
    const UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    const std::wstring number = std::to_wstring(frame.Get());
    struct Case {
        std::wstring text;
        bool found;
    } cases[] = {
        {number, true},
        {number + L"abc", true},
        {L"  " + number, true},
        {L"", false},
        {L"abc", false},
        {L"4294967296", false},
        {L"-" + number, false},
        {L"+" + number, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::unique_ptr<dtpPageItem> item = createPageItemFromIDString(*document, c.text);
        EXPECT_EQ(item != nullptr, c.found);
        if (item)
            EXPECT_EQ(item->getPageItemIDData(), toPageItemID(UIDRef(db, frame)));
    }
    // A document of another binding names nothing here.
    dtpDocument foreign;
    // The number is valid in db, but a model document made without the host's helper has no
    // database to look it up in.
    EXPECT_EQ(createPageItemFromIDString(foreign, number), nullptr);
}

TEST_F(PageFactory, TheItemAtALocationCanBeAskedOfOneLayer) {
    const UID below = host::AddFrame(db, 0, {10, 10, 110, 110}, "Layer 1");
    const UID above = host::AddFrame(db, 0, {50, 50, 150, 150}, "Text");
    host::PMRect inside = host::Geometry::GetBoundsInPasteboard(UIDRef(db, above));
    // The frames overlap between 50 and 110 in both directions. Ten in from the upper frame's
    // corner is 60, 60 on the page, which lies in both, so only the layer name decides the answer.
    const double x = inside.left + 10, y = inside.top + 10;  // in both
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    struct Case {
        const wchar_t* layer;
        double x, y;
        UID expected;
    } cases[] = {
        {L"", x, y, below},  // the first in the document's order
        {L"Text", x, y, above},
        {L"Layer 1", x, y, below},
        {L"Tex", x, y, host::kInvalidUID},
        {L"", inside.right + 500, y, host::kInvalidUID},
        {L"Text", inside.right - 1e-9, inside.bottom, above},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer, c.layer + std::wcslen(c.layer)));
        // A null item is turned into the empty ID below, so hits and misses are compared in one
        // check.
        std::unique_ptr<dtpPageItem> item = findPageItemAtLocation(*document, c.x, c.y, options, c.layer);
        EXPECT_EQ(item ? item->getPageItemIDData() : dtpPageItemIDData(),
                  c.expected.IsValid() ? toPageItemID(UIDRef(db, c.expected)) : dtpPageItemIDData());
    }
}

TEST_F(PageFactory, IteratorsWalkDocumentsGroupsAndText) {
    const UID text = host::AddTextFrame(db, 0, {10, 10, 110, 60});
    const UID a = host::AddFrame(db, 1, {10, 10, 50, 50});
    const UID b = host::AddFrame(db, 1, {60, 10, 100, 50});
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &group), host::kSuccess);

    // Treats a missing iterator like an empty one and gives an empty list for both. Where the
    // difference matters, the test looks at the pointer itself.
    auto walk = [](dtpPageItemIterator* items) {
        std::vector<std::string> kinds;
        while (items && items->next())
            kinds.push_back(items->getPageItem()->getTypeName());
        return kinds;
    };
    const dtpPageItemIteratorOptions defaults = getDefaultIteratorOptions();
    EXPECT_EQ(walk(createDocumentItemIterator(defaults, *document).get()), (std::vector<std::string>{"TEXT", "GROUP"}));
    // The flags go by position. With this set the walk goes into the group and gives its two
    // members right after it, where the defaults stop at the group.
    const dtpPageItemIteratorOptions descend(true, true, true, false, true, false, false, false, false, false);
    EXPECT_EQ(walk(createDocumentItemIterator(descend, *document).get()),
              (std::vector<std::string>{"TEXT", "GROUP", "ASSET", "ASSET"}));

    std::unique_ptr<dtpPageItem> groupItem = createPageItem(UIDRef(db, group));
    std::unique_ptr<dtpPageItem> textItem = createPageItem(UIDRef(db, text));
    std::unique_ptr<dtpPageItem> member = createPageItem(UIDRef(db, a));
    EXPECT_EQ(walk(createChildItemIterator(defaults, *groupItem).get()), (std::vector<std::string>{"ASSET", "ASSET"}));
    std::unique_ptr<dtpPageItemIterator> tables = createChildItemIterator(defaults, *textItem);
    ASSERT_NE(tables, nullptr);  // a text frame without tables: empty at once
    EXPECT_FALSE(tables->next());
    // A graphic frame cannot have children and gets no iterator at all, unlike the text frame
    // above, whose iterator exists but is empty.
    EXPECT_EQ(createChildItemIterator(defaults, *member), nullptr);
    // Started from a group member, the walk still covers the document: the text frame and the
    // group make two.
    EXPECT_EQ(walk(createDocumentRefItemIterator(defaults, *member).get()).size(), 2u);

    // The document found from an item is a new model object for the caller to own, but its helper
    // is bound to the same host document.
    std::unique_ptr<dtpDocument> owner = getDocument(*member);
    ASSERT_NE(owner, nullptr);
    auto* helper = dynamic_cast<inTOVADocumentHelper*>(owner->getDocumentHelper());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->getDocumentUIDRef(), host::LayoutUtils::GetDocument(db));
    EXPECT_EQ(helper->getNumPages(), 3);
    // An item without a helper belongs to no document, so the answer is null.
    dtpPageItem unbound;
    EXPECT_EQ(getDocument(unbound), nullptr);
}

TEST_F(PageFactory, DocumentsOpenWithOrWithoutAWindow) {
    const std::string path = fRoot + "/saved.qdoc";
    ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db), host::IDFile(path)), host::kSuccess);
    // Closing the saved document makes the openings below read it from disk. Neither db nor the
    // old wrapper may be used after this.
    ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(db)), host::kSuccess);
    document.reset();

    for (bool withoutWindow : {true, false}) {
        SCOPED_TRACE(withoutWindow);
        std::unique_ptr<dtpDocument> opened = openDocument(std::wstring(path.begin(), path.end()), withoutWindow);
        ASSERT_NE(opened, nullptr);
        auto* helper = dynamic_cast<inTOVADocumentHelper*>(opened->getDocumentHelper());
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->getNumPages(), 3);
        // The window is the only difference between the two ways of opening; the page count is the
        // same.
        EXPECT_EQ(host::Session::Get()->HasWindow(helper->getDataBase()), !withoutWindow);
        // Closed in each round, so that the second opening does not meet a document that is still
        // open.
        host::DocUtils::CloseDocument(helper->getDocumentUIDRef());
    }
    EXPECT_EQ(errorAlerts(), 0);
    EXPECT_EQ(openDocument(L"/nonexistent/none.qdoc", true), nullptr);
    // A missing file gives null and exactly one alert. The global error code must be clear
    // afterwards, so the failure does not carry over into later host calls.
    EXPECT_EQ(errorAlerts(), 1);
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);
    {
        // Makes the open command unavailable for this block only. The file exists, so the null
        // comes from the missing command.
        host::ScopedFault fault("kOpenDocCmdBoss");
        EXPECT_EQ(openDocument(std::wstring(path.begin(), path.end()), true), nullptr);
    }
}

TEST_F(PageFactory, ProgressBarsPassPositionsAndCancels) {
    std::unique_ptr<dtpTOVAProgressBar> bar = createProgressBar(L"Waiting \u00e9");
    ASSERT_NE(bar, nullptr);
    // The log acts as the user and cancels once the bar reaches 40: position 10 passes and 40
    // reports the cancel.
    host::ProgressLog::CancelAt(40);
    bar->setProgress(10);
    EXPECT_FALSE(bar->wasCancelled());
    bar->setProgress(40);
    EXPECT_TRUE(bar->wasCancelled());
    // The bar is closed when it is destroyed, so this comes before the record is read.
    bar.reset();
    ASSERT_EQ(host::ProgressLog::Records().size(), 1u);
    const auto& record = host::ProgressLog::Records()[0];
    // The title arrives as UTF-8, where the one wide character U+00E9 becomes the two bytes C3 A9.
    EXPECT_EQ(record.title, "Waiting \xc3\xa9");
    EXPECT_EQ(record.min, 0);
    EXPECT_EQ(record.max, 100);
    // The position at which the cancel came is recorded too, so it was passed on before the cancel
    // was seen.
    EXPECT_EQ(record.positions, (std::vector<std::int32_t>{10, 40}));
    EXPECT_TRUE(record.closed);
}

}  // namespace
}  // namespace indesigntest
