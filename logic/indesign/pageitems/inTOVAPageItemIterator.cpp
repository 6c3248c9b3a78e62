/*
 * Hands out page items one per next() call, from the ordinary spreads first and then from the
 * masters. The document iterator tries its sources in a fixed order: tables of the item handed out
 * last, members of the open container, then the next item on the page. fCurrent links these
 * sources, so it has to keep naming the last item until the next call. A spread, page or container
 * that cannot be read ends up as an empty list or a zero count, which the loops step over. Both
 * iterators keep only a pointer to the options, which must outlive them.
 */
#include "logic/indesign/pageitems/inTOVAPageItemIterator.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/model/dtpPageItem.h"

#include <set>

namespace {

// Puts three kinds of item under the one fGroups option. This decides only whether an item is
// handed out; whether it is entered is tested separately in pushGroupStack() and in the document
// iterator's next().
bool isContainer(const inTOVAPageItemHelper& item) {
    return item.isGroupItem(false) || item.isMultiStateObject() || item.isButton();
}

// The items of a spread whose left edge lies in [left, right); a missing
// limit is open.
class ItemsOnPageCollector : public host::ItemManipulator {
public:
    ItemsOnPageCollector(host::UIDList& items, const double* left, const double* right)
        : fItems(items), fLeft(left), fRight(right) {}

    // Answers true on every path, also for the items it skips, so that one item lacking an
    // interface does not end the walk of the spread.
    bool ManipulateItem(const host::UIDRef& item) override {
        host::InterfacePtr<host::IHierarchy> hierarchy(item);
        if (!hierarchy) {
            logSoftwareAssert(DTP_POS, "pItemHier");
            return true;
        }
        // Unlike the missing interfaces around it, missing plug-in data is an ordinary case and is
        // not logged.
        if (!host::InterfacePtr<IinTOVAPageItemData>(item))
            return true;
        host::InterfacePtr<host::IGeometry> geometry(item);
        if (!geometry) {
            logSoftwareAssert(DTP_POS, "itemGeometry");
            return true;
        }
        host::PMRect box = geometry->GetBoundingBox();
        // The page limits are pasteboard values, so the item's box has to be converted before its
        // left edge can be compared with them.
        inTOVACompatUtils::TransformInnerRectToPasteboard(geometry.get(), box);
        const double x = box.left;
        // The interval is half open so that two neighbouring pages do not both claim an item. With
        // pages meeting at 100, an item whose left edge is exactly 100 fails x < 100 for the left
        // page and passes x >= 100 for the right one.
        if ((!fRight || x < *fRight) && (!fLeft || x >= *fLeft))
            fItems.Append(item.GetUID());
        return true;
    }

private:
    // The list and the limits belong to getItemsOnPage(), so a collector must not outlive that
    // call.
    host::UIDList& fItems;
    const double* fLeft;
    const double* fRight;
};

}  // namespace

// The first kind that matches decides: a text item is judged by fTextFrames alone, whatever the
// other options say. An item of none of these kinds is refused under all options.
bool isWantedItem(const host::UIDRef& item, const dtpPageItemIteratorOptions& options, bool member) {
    if (!member && options.fHostFilter) {
        host::InterfacePtr<host::ILayerUtils> layers(host::QueryUtils<host::ILayerUtils>());
        // Without the layer utilities the layer test is logged and left out, and the item goes on
        // to the kind tests.
        if (!layers)
            logSoftwareAssert(DTP_POS, "layerUtils");
        else if (!layers->AcceptsItems(host::UIDList(item)))
            return false;
    }
    const inTOVAPageItemHelper helper(item);
    if (helper.isTextItem())
        return options.fTextFrames;
    if (isContainer(helper))
        return options.fGroups;
    if (helper.isAssetItem())
        return options.fGraphicFrames;
    if (helper.isTableItem())
        return options.fTables;
    return false;
}

// Walks the whole spread on each call and keeps one page's share, so a spread of three pages is
// walked three times. An index out of range, or a spread or page that cannot be read, gives an
// empty list.
host::UIDList getItemsOnPage(const host::UIDRef& spreadRef, int pageIndex) {
    host::UIDList items(spreadRef.GetDataBase());
    host::InterfacePtr<host::ISpread> spread(spreadRef);
    if (!spread || pageIndex < 0 || pageIndex >= spread->GetNumPages())
        return items;
    const int pageCount = spread->GetNumPages();
    double left = 0, right = 0;
    const double* leftLimit = nullptr;
    const double* rightLimit = nullptr;
    // A single page takes everything on its spread, so no limit is set and its geometry is not
    // asked for.
    if (pageCount >= 2) {
        host::InterfacePtr<host::IGeometry> page(spreadRef.GetDataBase(), spread->GetNthPageUID(pageIndex));
        if (!page) {
            logSoftwareAssert(DTP_POS, "pageGeom");
            return items;
        }
        host::PMRect box = page->GetBoundingBox();
        inTOVACompatUtils::TransformInnerRectToPasteboard(page.get(), box);
        left = box.left;
        right = box.right;
        // The outer pages stay open on their outer side. With two pages spanning 0 to 100 and 100
        // to 200, an item starting at -20 goes to page 0, whose only limit is 100 on the right,
        // and one starting at 250 goes to page 1, whose only limit is 100 on the left.
        if (pageIndex > 0)
            leftLimit = &left;
        if (pageIndex < pageCount - 1)
            rightLimit = &right;
    }
    ItemsOnPageCollector collector(items, leftLimit, rightLimit);
    host::SpreadWalk::ForEachPageItem(spreadRef, collector, false);
    return items;
}

// ---- Group iterator ----

inTOVAPageItemGroupIterator::inTOVAPageItemGroupIterator(const Options& options) : fOptions(&options) {}

inTOVAPageItemGroupIterator::~inTOVAPageItemGroupIterator() = default;

void inTOVAPageItemGroupIterator::restart(const host::UIDRef& container) {
    fStack.clear();
    fCurrent = host::UIDRef::gNull;
    // Must be set before setGroup(), which builds the members' references with it.
    fDataBase = container.GetDataBase();
    setGroup(container);
}

// Replaces the member list with the members of the container. Index and list are emptied before
// the checks, so a container without a hierarchy counts as exhausted and popExhausted() goes back
// to the level above.
void inTOVAPageItemGroupIterator::setGroup(const host::UIDRef& container) {
    fIndex = 0;
    fMembers.clear();
    host::InterfacePtr<host::IHierarchy> hierarchy(container);
    if (!hierarchy) {
        logSoftwareAssert(DTP_POS, "groupHier");
        return;
    }
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    if (!types) {
        logSoftwareAssert(DTP_POS, "pageTypeUtils");
        return;
    }
    // The set puts the members in UID order, not in the order of the hierarchy, and is used below
    // to tell whether a frame belongs to this container.
    std::set<host::UID> uids;
    if (!fOptions->fKeepGroups && inTOVAPageItemHelper(container).isMultiStateObject()) {
        // The state items, not what lies inside them.
        for (host::UID descendant : host::LayoutUtils::Descendants(container)) {
            host::InterfacePtr<host::IHierarchy> descendantHier(fDataBase, descendant);
            if (!descendantHier) {
                logSoftwareAssert(DTP_POS, "descendantHier");
                break;
            }
            if (descendantHier->GetParentUID() == container.GetUID())
                uids.insert(descendant);
        }
    } else {
        uids.insert(hierarchy->GetChildren().begin(), hierarchy->GetChildren().end());
    }

    static const Options kTablesOnly(false, false, false, true, false, false, true, false, false, false);
    std::set<host::UID> appended;
    for (host::UID uid : uids) {
        const host::UIDRef member(fDataBase, uid);
        if (!types->IsTextFrame(member)) {
            // A container found among its own members would be entered by pushGroupStack() again
            // and again.
            if (member != container)
                fMembers.push_back(member);
            continue;
        }
        // The frames of one story in this container come together, in story order.
        inTOVAPageItemTextHelper text(member);
        host::InterfacePtr<host::IMultiColumnTextFrame> frame = text.getTextFrame();
        if (!frame)
            continue;
        host::InterfacePtr<host::IFrameList> frameList(fDataBase, frame->GetFrameListUID());
        if (!frameList) {
            logSoftwareAssert(DTP_POS, "frameList");
            return;
        }
        // The first frame met brings in its whole story, and the appended set stops the later ones
        // from repeating it. Take members 10, 12 and 15, with 10 and 15 in a story that runs 15,
        // 10: the frames and other items come out as 15, 10, 12, and nothing is left to add when
        // the loop reaches 15. Frames of the story that lie outside the container are passed over.
        for (host::UID column : frameList->GetFrames()) {
            const host::UIDRef owner = getOwningSplineItem(host::UIDRef(fDataBase, column));
            if (!uids.count(owner.GetUID()) || !appended.insert(owner.GetUID()).second)
                continue;
            fMembers.push_back(owner);
            if (!fOptions->fTables)
                continue;
            inTOVAPageItemTableIterator tables(kTablesOnly);
            tables.setTextHelper(&text);
            while (tables.next())
                fMembers.push_back(tables.getCurrentItem());
        }
    }
}

void inTOVAPageItemGroupIterator::pushGroupStack() {
    if (!fOptions->fDescend)
        return;
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    if (!types) {
        logSoftwareAssert(DTP_POS, "pageTypeUtils");
        return;
    }
    const inTOVAPageItemHelper current(fCurrent);
    // A button's or multi-state object's states hold their items as a group does.
    const bool state = fCurrent.GetDataBase()->GetClass(fCurrent.GetUID()) == host::kAppearanceItemBoss;
    if (types->IsGroup(fCurrent) || current.isMultiStateObject() || current.isButton() || state) {
        // fIndex already points past the container, so the walk later resumes with its next
        // sibling. The level has to be saved before setGroup(), which resets both values.
        fStack.push_back(Level{fIndex, fMembers});
        setGroup(fCurrent);
    }
}

// Climbs out of finished levels. It loops because a container can be the last member of its
// parent, so that several levels end at once; an empty container is left the same way.
void inTOVAPageItemGroupIterator::popExhausted() {
    while (fIndex >= fMembers.size() && !fStack.empty()) {
        fIndex = fStack.back().fIndex;
        fMembers = std::move(fStack.back().fMembers);
        fStack.pop_back();
    }
}

bool inTOVAPageItemGroupIterator::next() {
    popExhausted();
    while (fIndex < fMembers.size()) {
        fCurrent = fMembers[fIndex++];
        // The container is entered before it is judged, so its members are reached even when the
        // options refuse the container itself. fCurrent still names it, which puts a wanted
        // container ahead of its members.
        pushGroupStack();
        if (isWantedItem(fCurrent, *fOptions, true))
            return true;
        popExhausted();
    }
    fCurrent = host::UIDRef::gNull;
    return false;
}

std::unique_ptr<dtpPageItem> inTOVAPageItemGroupIterator::getPageItem() { return createPageItem(fCurrent); }

// ---- Document iterator ----

inTOVAPageItemIterator::inTOVAPageItemIterator(const inTOVADocumentHelper* documentHelper, const Options& options)
    : fOptions(&options), fMasterCount(0), fGroupIterator(options), fTableIterator(options) {
    // fMasterCount starts at 0 here, so if this check or an early one in init() gives up, next()
    // sees neither spreads nor masters and ends at once.
    if (!documentHelper) {
        logSoftwareAssert(DTP_POS, "pDocumentHelper");
        return;
    }
    host::InterfacePtr<host::IDocument> document(documentHelper->getDocumentUIDRef());
    init(document.get());
}

inTOVAPageItemIterator::inTOVAPageItemIterator(const host::IDocument* document, const Options& options)
    : fOptions(&options), fMasterCount(0), fGroupIterator(options), fTableIterator(options) {
    init(document);
}

// fSpreadList and fSpread stay null in this form. Once the one page is used up, setPageData() and
// setSpreadData() have nothing to load and the counts run out.
inTOVAPageItemIterator::inTOVAPageItemIterator(const host::UIDList& items, const Options& options)
    : fOptions(&options), fSpreadCount(1), fPageCount(1), fPageItems(items), fItemCount(items.Length()),
      fGroupIterator(options), fTableIterator(options) {}

inTOVAPageItemIterator::~inTOVAPageItemIterator() = default;

void inTOVAPageItemIterator::init(const host::IDocument* document) {
    if (!document) {
        logSoftwareAssert(DTP_POS, "pDocument");
        return;
    }
    fSpreadList = host::InterfacePtr<host::ISpreadList>(document);
    if (!fSpreadList) {
        logSoftwareAssert(DTP_POS, "spreadList");
        return;
    }
    fSpreadIndex = 0;
    fSpreadCount = fSpreadList->GetCount();
    fMasterIndex = 0;
    // Stays 1 when the master list is missing; next() then makes one empty pass and ends.
    fMasterCount = 1;
    if (fOptions->fMasterSpreads) {
        fMasterSpreadList = host::InterfacePtr<host::IMasterSpreadList>(document);
        if (fMasterSpreadList)
            fMasterCount = fMasterSpreadList->GetCount();
        else
            logSoftwareAssert(DTP_POS, "masterSpreadList");
    }
    // Loads the first spread and page now, so that next() needs no special first step.
    setSpreadData();
}

// Loads the spread at fSpreadIndex or, once those are used up, the master at fMasterIndex. The
// counts are zeroed first, so a spread that cannot be read has no pages and next() moves on to the
// following one.
void inTOVAPageItemIterator::setSpreadData() {
    fSpread.reset();
    fPageIndex = 0;
    fPageCount = 0;
    fItemIndex = fItemCount = 0;
    host::IDataBase* db = fSpreadList ? host::GetDataBase(fSpreadList.get()) : nullptr;
    if (!db)
        return;
    host::InterfacePtr<host::ISpread> spread;
    if (fSpreadIndex < fSpreadCount) {
        const host::UID uid = fSpreadList->GetNthUID(fSpreadIndex);
        if (!host::InterfacePtr<host::IGeometry>(db, uid))
            logSoftwareAssert(DTP_POS, "nthSpreadGeom");
        else if (!(spread = host::InterfacePtr<host::ISpread>(db, uid)))
            logSoftwareAssert(DTP_POS, "theSpread");
    } else if (fOptions->fMasterSpreads && fMasterSpreadList && fMasterIndex < fMasterCount) {
        spread = host::InterfacePtr<host::ISpread>(db, fMasterSpreadList->GetNthUID(fMasterIndex));
        if (!spread)
            logSoftwareAssert(DTP_POS, "theSpread");
    }
    if (!spread)
        return;
    fSpread = std::move(spread);
    fPageCount = fSpread->GetNumPages();
    setPageData();
}

void inTOVAPageItemIterator::setPageData() {
    if (!fSpread || fPageIndex >= fPageCount)
        return;
    // Keeps nextTableItem() from looking for tables of the previous page's last item.
    fCurrent = host::UIDRef::gNull;
    fPageItems = getItemsOnPage(host::GetUIDRef(fSpread.get()), fPageIndex);
    fItemIndex = 0;
    fItemCount = fPageItems.Length();
}

bool inTOVAPageItemIterator::nextTableItem() {
    if (!fOptions->fTables || fCurrent == host::UIDRef::gNull)
        return false;
    // A frame is set only when the tables of the one before are used up, since fCurrent names a
    // table item in between. The existence test covers a frame that was deleted between two calls.
    if (fTableIterator.isExhausted() && fCurrent.GetDataBase()->Exists(fCurrent.GetUID()) &&
        inTOVAPageItemHelper(fCurrent).isTextItem())
        fTableIterator.setTextFrame(fCurrent);
    if (!fTableIterator.next())
        return false;
    fCurrent = fTableIterator.getCurrentItem();
    return true;
}

bool inTOVAPageItemIterator::next() {
    while (!(walkingMasters() && (!fOptions->fMasterSpreads || fMasterIndex >= fMasterCount))) {
        while (fPageIndex < fPageCount) {
            if (nextTableItem())
                return true;
            for (;;) {
                // An open container is finished before the next page item is taken, so restart()
                // below does not cut off a walk in progress.
                if (fGroupIterator.next()) {
                    fCurrent = fGroupIterator.getCurrentItem();
                    return true;
                }
                if (fItemIndex >= fItemCount)
                    break;
                fCurrent = fPageItems.GetRef(fItemIndex++);
                // Multi-state objects and buttons lying on the page are not entered.
                if (fOptions->fDescend && inTOVAPageItemHelper(fCurrent).isGroupItem(false))
                    fGroupIterator.restart(fCurrent);
                // A refused group leads back to the group iterator, which looks for its first
                // wanted member; an accepted one is returned now and its members follow on later
                // calls.
                if (isWantedItem(fCurrent, *fOptions, false))
                    return true;
            }
            ++fPageIndex;
            setPageData();
        }
        if (!walkingMasters()) {
            // Counted here so that the page index never re-reads earlier spreads.
            fPagesBefore = fSpread && fPagesBefore >= 0 ? fPagesBefore + fPageCount : -1;
            ++fSpreadIndex;
        } else {
            ++fMasterIndex;
        }
        setSpreadData();
    }
    fCurrent = host::UIDRef::gNull;
    return false;
}

// Counts pages across the ordinary spreads, from 0. With spreads of 1, 2 and 2 pages, fPagesBefore
// is 3 on the third spread, so its second page gives 3 + 1 = 4. Masters answer 0.
std::int32_t inTOVAPageItemIterator::getPageIndex() const {
    if (walkingMasters() || fPagesBefore < 0)
        return 0;
    return fPagesBefore + fPageIndex;
}

std::unique_ptr<dtpPageItem> inTOVAPageItemIterator::getPageItem() { return createPageItem(fCurrent); }
