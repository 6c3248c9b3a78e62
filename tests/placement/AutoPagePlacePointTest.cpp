// Where the pagination's place point starts and moves, on stand-in documents
// of two columns (36-300 and 312-576 across a 612 x 792 page, margins 36):
// after the items already in a document, in a reflow that continues a
// balance, at the top of a page; and the items of a section that is one
// object's children.
#include "AutoPageTestSupport.h"

#include "host/Builder.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using namespace autopagetest;

class AutoPagePlacePoint : public AutoPageTest {
protected:
    void TearDown() override {
        fHandler.reset();
        fDocument.reset();
        AutoPageTest::TearDown();
    }

    // A new document of two pages, and no handler yet.
    void newDocument() {
        fHandler.reset();
        fDB = host::DocumentBuilder()
                  .FacingPages(false)
                  .Spreads({1, 1})
                  .PageSize(612, 792)
                  .Margins({36, 36, 36, 36})
                  .Columns(2, 12)
                  .Build();
        ASSERT_NE(fDB, nullptr);
        fDocument = std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
        fColumns.clear();
        ASSERT_TRUE(fDocument->getDocumentHelper()->getColumnData(fColumns, 0, false, {}));
        ASSERT_EQ(fColumns.fColumns.size(), 2u);
    }
    // A handler paginating into the document from page index 0.
    dtpAutoPlaceHandler2& handler() {
        fParams = dtpAutoPlaceHandler2::Params(L"<autopage2 V=\"V-BASE\" processInternalID=\"point\" />");
        fHandler = std::make_unique<dtpAutoPlaceHandler2>(fParams, true, fDocument.get(), 0);
        return *fHandler;
    }
    // A frame on a page, its edges relative to the page's top left corner.
    void frame(int page, double left, double top, double right, double bottom) {
        ASSERT_NE(host::AddFrame(fDB, page, {left, top, right, bottom}), host::kInvalidUID);
    }
    // A point of page 0, relative to its top left corner.
    double pageX(double x) const { return fColumns.fPageLeft + x; }
    double pageY(double y) const { return fColumns.fPageTop + y; }
    int pages() const { return fDocument->getDocumentHelper()->getNumPages(); }
    // The object IDs placed on a page by the run.
    std::vector<std::wstring> itemsOnPage(int page) const {
        std::vector<std::wstring> ids;
        static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
        auto items = fDocument->getDocumentHelper()->createPageItemIteratorForNthPage(options, page);
        while (items && items->next()) {
            const auto item = items->getPageItem();
            if (!item || !item->getPageItemHelper())
                continue;
            const dtpPlacedPosition key = item->getPageItemHelper()->getPlaceDataHolder();
            if (!key.fSectionID.empty())
                ids.push_back(key.fObject.fObjectID);
        }
        return ids;
    }

    host::IDataBase* fDB = nullptr;
    std::unique_ptr<dtpDocument> fDocument;
    dtpPagePlaceData fColumns;
    dtpAutoPlaceHandler2::Params fParams;
    std::unique_ptr<dtpAutoPlaceHandler2> fHandler;
};

// Without removed items, the run goes on after the last item of the earliest
// page in reading order: the lowest top, and for equal tops the lower bottom.
TEST_F(AutoPagePlacePoint, ARunContinuesBelowTheLowestItemOfTheEarliestPage) {
    struct Frame {
        int page;
        double l, t, r, b;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        double x, y;  // relative to page 0
        std::int64_t column;
    };
    const Case cases[] = {
        {"a tall frame in column 1, a later one in column 2",
         {{0, 36, 36, 300, 700}, {0, 312, 200, 576, 300}},
         312, 300, 1},
        {"equal tops: the lower bottom", {{0, 312, 36, 576, 100}, {0, 36, 36, 300, 250}}, 36, 250, 0},
        {"a later page does not count", {{1, 312, 500, 576, 600}, {0, 36, 100, 300, 150}}, 36, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newDocument();
        for (const Frame& f : c.frames)
            frame(f.page, f.l, f.t, f.r, f.b);
        dtpAutoPlaceHandler2& run = handler();
        run.prepareToPerform(false);
        EXPECT_EQ(run.fPageIndex, 0);
        EXPECT_DOUBLE_EQ(run.fPlaceData.fPlaceX, pageX(c.x));
        EXPECT_DOUBLE_EQ(run.fPlaceData.fPlaceY, pageY(c.y));
        EXPECT_EQ(run.fColumn, c.column);
    }
}

// A run that goes on in a document on the page after its last one, as the
// earlier run's reply named it, starts at the top of that page, to be added:
// it is asked for there, first on the page. Any other first page keeps the
// start below the earliest page's items.
TEST_F(AutoPagePlacePoint, ARunStartsOnThePageAfterTheDocumentWhenItsFirstPageSaysSo) {
    struct Case {
        const char* what;
        bool items;
        std::int32_t firstPage;
        bool added;  // starts on page index 2, numbered 3
    };
    const Case cases[] = {
        {"the page after the last", true, 3, true},
        {"a page of the document", true, 2, false},
        {"a page further on", true, 4, false},
        {"a document without items", false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newDocument();
        if (c.items) {
            frame(0, 36, 36, 300, 756);
            frame(1, 36, 36, 300, 100);
        }
        dtpAutoPlaceHandler2& run = handler();
        run.fParams.firstPage = c.firstPage;
        run.prepareToPerform(false);
        EXPECT_EQ(run.fStartPagePending, c.added);
        EXPECT_EQ(pages(), 2);  // added with the server's first answer
        if (c.added) {
            EXPECT_EQ(run.fPageIndex, 2);
            EXPECT_EQ(run.fPageNumber, 3);
            EXPECT_EQ(run.fNthOnPage, 0);
            EXPECT_EQ(run.fColumn, 0);
            EXPECT_EQ(run.fNthInColumn, 0);
        } else {
            EXPECT_EQ(run.fPageIndex, 0);
            EXPECT_EQ(run.fPageNumber, 1);
            EXPECT_DOUBLE_EQ(run.fPlaceData.fPlaceY, pageY(c.items ? 756 : 36));
        }
    }
}

// The page a continuing run starts on is added with the server's first
// answer, before the first item is placed and outside what undoing that
// item removes, as a new document's first page is: a first item that is not
// mounted leaves it, and the next item goes on it, no second page added.
TEST_F(AutoPagePlacePoint, TheStartPageStaysForTheNextItemWhenTheFirstIsNotMounted) {
    newDocument();
    frame(0, 36, 36, 300, 756);
    frame(1, 36, 36, 300, 100);
    dtpAutoPlaceHandler2& run = handler();
    run.fParams.firstPage = 3;
    run.prepareToPerform(false);
    ASSERT_TRUE(run.fStartPagePending);
    run.fCurrentSectionData =
        dtpAutoPlaceHandler2::SectionData(run.fTemplateVersion, createPublicationSectionObjectRef(L"SEC-SERIES"), 0);
    ASSERT_GE(run.fCurrentSectionData.items.size(), 2u);
    const auto mount = [&run](std::int32_t index) {
        std::int32_t justify = 0;
        std::wstring remountSection, remountSource;
        dtpTOVAObjectRef remountObject;
        return run.handleObjectAutoPlace(run.fCurrentSectionData.items[index], index, 1, justify, remountSection,
                                         remountObject, remountSource, 0.0, 0.0, 0.0, 0, false, false, false, false,
                                         false);
    };
    // A part end at the start page: the first item is not placed.
    run.fEndPages = {2};
    EXPECT_EQ(mount(0), dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_FAILED);
    EXPECT_EQ(pages(), 3);
    EXPECT_FALSE(run.fStartPagePending);
    EXPECT_TRUE(itemsOnPage(2).empty());

    run.fEndPages.clear();
    EXPECT_EQ(mount(1), dtpAutoPlaceHandler2::AUTOPAGE_MOUNT_OK);
    EXPECT_EQ(pages(), 3);
    EXPECT_EQ(run.fPageIndex, 2);
    EXPECT_FALSE(itemsOnPage(2).empty());
}

// A reflow that continues a balance starts below the content of its
// column: a start point inside the content, or closer to it than the gap,
// goes to the content's bottom; one further down stays.
TEST_F(AutoPagePlacePoint, AReflowStartPointKeepsClearOfTheColumnsContent) {
    struct Case {
        const char* what;
        double x, y;        // the start point, relative to page 0
        bool fullColumn;    // the second column is filled to its bottom
        double expectedY;   // relative to page 0
    };
    const Case cases[] = {
        {"inside the content", 36, 200, false, 300},
        {"closer than the gap", 36, 305, false, 300},
        {"further down than the gap", 36, 400, false, 400},
        {"a column filled to its bottom", 312, 200, true, 756},
        {"an empty column keeps the point", 312, 200, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newDocument();
        frame(0, 36, 100, 300, 300);
        if (c.fullColumn)
            frame(0, 312, 36, 576, 756);
        dtpAutoPlaceHandler2& run = handler();
        run.fPlaceData.setPlacePosition(pageX(c.x), pageY(c.y));
        dtpMount::Response response;
        dtpMount::Request request;
        std::wstring remountSection, remountSource;
        dtpTOVAObjectRef remountObject;
        EXPECT_EQ(run.performMountResponse(response, request, 0, false, 0.0, 0.0, 10.0, remountSection, remountObject,
                                           remountSource, true, true),
                  0);
        EXPECT_NEAR(run.fPlaceData.fPlaceY, pageY(c.expectedY), 1e-9);
        EXPECT_DOUBLE_EQ(run.fPlaceData.fPlaceX, pageX(c.x));
    }
}

// A point is at the top of a page anywhere above and left of the first
// column's top left corner; below or right of it only within 0.005, and
// not at all for the page-side positions.
TEST_F(AutoPagePlacePoint, ThePageTopIsTestedOnlyBelowAndRightOfTheFirstColumn) {
    struct Case {
        const char* what;
        int position;
        double dx, dy;  // from the first column's top left corner
        bool moved;     // the point went on to another page
        bool stop;
    };
    const Case cases[] = {
        {"top of a page, in the top margin", 2, 0, -1, false, false},
        {"top of a page, left of the column", 2, -1, 0, false, false},
        {"top of a page, 0.004 below", 2, 0, 0.004, false, false},
        {"top of a page, 0.006 below", 2, 0, 0.006, true, false},
        {"top of a page, right of the column's left", 2, 1, 0, true, false},
        {"top of a right page, in the top margin", 4, 0, -1, false, false},
        {"top of a right page, 0.004 below", 4, 0, 0.004, true, false},
        {"the first page, in the top margin", 5, 0, -1, false, false},
        {"the first page, 1 below", 5, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newDocument();
        ASSERT_EQ(fDocument->getDocumentHelper()->getPageNumber(0) % 2, 1) << "page 0 is a right page";
        dtpAutoPlaceHandler2& run = handler();
        const dtpPagePlaceData::ColumnData& first = fColumns.fColumns.front();
        run.fPlaceData.setPlacePosition(first.fLeft + c.dx, first.fTop + c.dy);
        EXPECT_EQ(run.ensurePlaceLocation(c.position), c.moved);
        EXPECT_EQ(run.fPageIndex != 0, c.moved);
        EXPECT_EQ(run.fStop, c.stop);
        if (!c.moved) {
            EXPECT_EQ(pages(), 2) << "no page added";
        }
    }
}

// An object paginated by itself is a section of its children.
TEST_F(AutoPagePlacePoint, AnObjectsSectionHoldsItsChildren) {
    const dtpVersionDetail version = dtpVersionInterface::instance().getVersionDetail(L"V-BASE");
    ASSERT_FALSE(version.fVersionID.empty());
    const dtpAutoPlaceHandler2::SectionData section(version, dtpTOVAObjectRef(L"CL-TOOLS", L"Classification"), 2);
    std::set<std::wstring> items;
    for (const dtpTOVAObjectRef& item : section.items)
        items.insert(item.fObjectID);
    EXPECT_EQ(items, (std::set<std::wstring>{L"CL-DRILLS", L"CL-SAWS"}));
    EXPECT_EQ(section.items.size(), 2u);
    EXPECT_TRUE(section.section.isEmpty());
}

}  // namespace
