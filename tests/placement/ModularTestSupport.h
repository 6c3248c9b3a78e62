// Stand-in documents for the modular placement: a two-column destination, a
// template built frame by frame, the host's page factory, and the version
// service reading the test server's catalogue.
#pragma once

#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/server/dtpVersionMappingService.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include "tests/server/ServerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace modulartest {

// Sides are in the order left, top, right, bottom. Equality compares the doubles exactly, with no
// tolerance, so an expected box has to come out of the same arithmetic to the last bit.
struct Rect {
    double l = 0, t = 0, r = 0, b = 0;
    bool operator==(const Rect&) const = default;
};

// Standing in the namespace of Rect, it is found by argument-dependent lookup, and a failed
// expectation prints the box in the same order as the braces in the tests.
inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "{" << rect.l << ", " << rect.t << ", " << rect.r << ", " << rect.b << "}";
}

// A page item of a document with its bounds relative to its page.
struct Placed {
    // Counts from 0, as the document walk in placed() reports it.
    int page;
    Rect box;
    std::wstring layer;
};

// The boxes of the items on one page, in their order.
inline std::vector<Rect> boxesOf(const std::vector<Placed>& items, int page) {
    // A page without items gives an empty list, not an error. The order is the caller's: a list
    // from placed() stays sorted by top, then left.
    std::vector<Rect> result;
    for (const auto& item : items)
        if (item.page == page)
            result.push_back(item.box);
    return result;
}

// Pages of 612 x 792 with margins of 36; the destination has two columns
// with a gutter of 12 (36-300 and 312-576 across the page).
class ModularPlaceTest : public servertest::LiveServerTest {
protected:
    void SetUp() override {
        LiveServerTest::SetUp();
        connect(httpServer());
        dtpVersionMappingService::service();
        host::Session::Start();
        host::AlertLog::Clear();
        inTOVALogicRegistry::ensureRegistered();
        // The factory installed until now is kept so that TearDown can put it back.
        fPrevious = dtpPageItemFactory::install(&fFactory);
    }
    void TearDown() override {
        // The document wrappers go first, while the page factory and the host session they were
        // made under are still there; the factory is taken out before the session stops.
        fDocuments.clear();
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
        LiveServerTest::TearDown();
    }

    // Each entry of spreads is the number of pages on one spread: {1, 1} makes two spreads of one
    // page, {2} one spread of two. A single column spans 36 to 576.
    host::IDataBase* build(int columns, std::vector<int> spreads = {1},
                           const std::vector<std::string>& layers = {"Text"}, double pageHeight = 792) {
        host::DocumentBuilder builder;
        builder.FacingPages(false).Spreads(std::move(spreads)).PageSize(612, pageHeight).Margins({36, 36, 36, 36});
        builder.Columns(columns, 12);
        for (const std::string& layer : layers)
            builder.Layer(layer);
        return builder.Build();
    }
    // A template frame with its page item data.
    host::UID frame(host::IDataBase* db, const Rect& onPage, const std::string& layer = "Text",
                    const dtpTOVAPageItemDataHolder& data = {}) {
        // Frames go on the first page, whatever the number of pages.
        const host::UID uid = host::AddFrame(db, 0, {onPage.l, onPage.t, onPage.r, onPage.b}, layer);
        // Default data is not written at all, so such a frame stays as the host made it.
        if (!(data == dtpTOVAPageItemDataHolder()))
            setData(db, uid, data);
        return uid;
    }
    // A text frame of 200 words that may be cut (12 point lines).
    host::UID splittableText(host::IDataBase* db, const Rect& onPage) {
        const host::UID text = host::AddTextFrame(db, 0, {onPage.l, onPage.t, onPage.r, onPage.b}, 1, 12, "Text");
        std::u16string words;
        // Five characters with the trailing space, so the story is 1000 characters long.
        for (int i = 0; i < 200; ++i)
            words += u"word ";
        host::SetStoryText(host::StoryOf(db, text), words);
        dtpTOVAPageItemDataHolder data;
        data.setCSF(1);
        setData(db, text, data);
        return text;
    }
    int alertsWith(const std::wstring& fragment) const { return fPlatform.alertsWith(fragment); }
    dtpDocument& document(host::IDataBase* db) {
        // Each call makes a new wrapper, even for a database seen before. The vector holds
        // pointers, so a reference handed out earlier survives its growth and stays valid until
        // TearDown.
        fDocuments.push_back(
            std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(db))));
        return *fDocuments.back();
    }
    // The pasteboard box of a page.
    static Rect pageBox(host::IDataBase* db, int index) {
        // Callers subtract the left and top of this box to get from the pasteboard to the page, or
        // add them for the way back.
        const host::PMRect box = host::Geometry::GetBoundsInPasteboard(host::PageRef(db, index));
        return {box.left, box.top, box.right, box.bottom};
    }
    static std::unique_ptr<dtpPageItem> item(host::IDataBase* db, host::UID uid) {
        return createPageItemFromIDData(toPageItemID(host::UIDRef(db, uid)));
    }
    // The result is on the pasteboard, like pageBox(), and not relative to the page.
    static Rect bounds(const dtpPageItem& pageItem) {
        Rect rect;
        pageItem.getBounds(rect.l, rect.t, rect.r, rect.b, false, false);
        return rect;
    }
    static void setData(host::IDataBase* db, host::UID uid, const dtpTOVAPageItemDataHolder& data) {
        item(db, uid)->setTOVAPageItemData(data);
    }
    // Every page item of a document, top to bottom.
    std::vector<Placed> placed(host::IDataBase* db) {
        std::vector<Placed> result;
        static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
        dtpDocument& doc = document(db);
        auto walk = createDocumentItemIterator(options, doc);
        // Without an iterator the result is simply empty.
        while (walk && walk->next()) {
            auto pageItem = walk->getPageItem();
            if (!pageItem)
                continue;
            const Rect page = pageBox(db, walk->getPageIndex());
            const Rect box = bounds(*pageItem);
            // Taking off the page's corner makes boxes comparable across pages: a left edge of 136
            // on a page that starts at 100 becomes 36.
            result.push_back({walk->getPageIndex(), {box.l - page.l, box.t - page.t, box.r - page.l, box.b - page.t},
                              pageItem->getLayerName()});
        }
        // Top counts before left, so an item at the head of the second column, {312, 36, ...},
        // comes before one low in the first, {36, 646, ...}. Items with the same page, top and
        // left keep the order of the walk.
        std::stable_sort(result.begin(), result.end(), [](const Placed& a, const Placed& b) {
            return a.page != b.page ? a.page < b.page : a.box.t != b.box.t ? a.box.t < b.box.t : a.box.l < b.box.l;
        });
        return result;
    }
    // A place data for one object at a point relative to the destination's page.
    dtpPlaceData placeData(host::IDataBase* db, int pageIndex, double x, double y) {
        dtpPlaceData data;
        data.addObjectPlace(dtpTOVAObjectRef(L"P-1001", L"Product"));
        data.addVersionID(L"V-SPRING");
        const Rect page = pageBox(db, pageIndex);
        // The position is stored in pasteboard coordinates, so the page must exist already when
        // this is called.
        data.setPlacePosition(page.l + x, page.t + y);
        return data;
    }
    int pageCount(host::IDataBase* db) {
        host::InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(db));
        // Asked of the host at each call, so pages that a placement adds or removes are counted.
        return pages->GetPageCount();
    }

    // Installed by address, so TearDown must replace it before the fixture is destroyed.
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    std::vector<std::unique_ptr<dtpDocument>> fDocuments;
};

// Whole placements.
class ModularPlacement : public ModularPlaceTest {};

}  // namespace modulartest
