// The document helper's queries: stored document data, name, page and
// spread counts, page numbers and their texts, masters, the items of a
// page, page geometry and measurement units.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/Units.h"
#include "host/text/FileHelpers.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/place/dtpPageInfo.h"

#include <algorithm>
#include <set>

using inTOVADocument::pageAt;
using inTOVADocument::pasteboardBox;

namespace {

// Used for the debug lines of getPageIndex and getPageInfo; getNumPages logs under "tablet"
// instead.
constexpr const char* kDocumentNumbersCategory = "inTOVADocumentHelper";

// Prefix "A" and base name "Master" give "A-Master"; an empty prefix still leaves the hyphen,
// "-Master". getMasterPageName returns this form and applyMasterPage compares against it, so a
// name read from one page can be applied to another. Change the format for both or not at all.
std::wstring masterSpreadName(const host::IMasterSpread& master) {
    return master.GetPrefix().GetWString() + L"-" + master.GetBaseName().GetWString();
}

// Drops every repeat of an item, keeping its first place: one sort of the
// places instead of a tree node per item.
void keepFirstOfEach(std::vector<host::UID>& items) {
    // Fewer than two items cannot hold a repeat, so the buffers stay untouched.
    if (items.size() < 2)
        return;
    // Buffers per thread: every page walk of a placement comes here.
    thread_local std::vector<std::pair<host::UID, std::size_t>> places;
    // Indexed by place in the item list, not by place in the sorted pairs.
    thread_local std::vector<bool> repeat;
    // The buffers keep their contents from the previous call on this thread, so the pairs are
    // cleared here and the flags are reset by assign below.
    places.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        places.emplace_back(items[i], i);
    // Pairs sort by UID and then by place, so within a run of equal UIDs the earliest place comes
    // first. Items 7, 3, 7 become (3,1), (7,0), (7,2).
    std::sort(places.begin(), places.end());
    repeat.assign(items.size(), false);
    bool any = false;
    for (std::size_t k = 1; k < places.size(); ++k)
        if (places[k].first == places[k - 1].first) {
            // The first pair of a run has a different UID before it and stays unmarked; the later
            // ones are marked. In the example above place 2 is marked, which leaves 7, 3.
            repeat[places[k].second] = true;
            any = true;
        }
    if (!any)
        return;
    // Compacts in place: kept never runs ahead of i, so no item is overwritten before it has been
    // read, and the original order survives.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!repeat[i])
            items[kept++] = items[i];
    items.resize(kept);
}

// The items of one page, chosen by the options' kinds as they are handed out.
// The page factory's list iterator takes its place once that is public.
class PageItemListIterator : public dtpPageItemIterator {
public:
    // Takes over the finished item list, which createPageItemIteratorForNthPage has already
    // ordered and freed of repeats. The page index is the one in the document, not the one in the
    // spread, and is handed back for each current item.
    PageItemListIterator(const dtpPageItemIteratorOptions& options, host::IDataBase* db, std::vector<host::UID> items,
                         std::int32_t pageIndex)
        : fOptions(options), fDataBase(db), fItems(std::move(items)), fPageIndex(pageIndex) {}

    // Moves on to the next wanted item and has to be called before the first item can be read.
    // Unwanted items are skipped here and not when the list is built, so the kind tests are paid
    // for as the walk proceeds. Once it has returned false there is no current item.
    bool next() override {
        while (++fCurrent < static_cast<std::ptrdiff_t>(fItems.size()))
            if (wanted(inTOVAPageItemHelper(current())))
                return true;
        return false;
    }
    std::unique_ptr<dtpPageItem> getPageItem() override { return valid() ? createPageItem(current()) : nullptr; }
    std::int32_t getPageIndex() const override { return valid() ? fPageIndex : -1; }
    std::int32_t getTextIndex() const override { return -1; }

    // The current item's bounds as its page item gives them after the
    // existence check, without making the page item.
    bool currentBounds(double& left, double& top, double& right, double& bottom) const {
        // The position check comes first, because current() indexes the list without a test of its
        // own.
        return valid() && pageItemBounds(current(), left, top, right, bottom);
    }

private:
    // False before the first next() and again after the last item, which is why the getters can
    // answer with null or -1 in both states.
    bool valid() const { return fCurrent >= 0 && fCurrent < static_cast<std::ptrdiff_t>(fItems.size()); }
    host::UIDRef current() const { return host::UIDRef(fDataBase, fItems[static_cast<std::size_t>(fCurrent)]); }
    // Kinds are tested in a fixed order: text, then graphic, then table, and what remains counts
    // as a container. An item that is both text and table therefore follows fTextFrames. The
    // shortcut at the top must give the same answers as this chain; a new kind or a changed order
    // has to be reflected in both.
    bool wanted(const inTOVAPageItemHelper& item) const {
        // With text frames, graphic frames and containers all wanted, only a
        // table item that is neither text nor graphic can be left out: the
        // cheap table test spares the frame-kind tests of every other item.
        // A spline item is a text frame or else a graphic one, so it is
        // wanted without the table test either.
        if (fOptions.fTextFrames && fOptions.fGraphicFrames && fOptions.fGroups)
            return fOptions.fTables || isSplineItem(item) || !item.isTableItem() || item.isTextItem() ||
                   item.isAssetItem();
        if (item.isTextItem())
            return fOptions.fTextFrames;
        if (item.isAssetItem())
            return fOptions.fGraphicFrames;
        if (item.isTableItem())
            return fOptions.fTables;
        return fOptions.fGroups;
    }

    // Asks the database for the item's class, and a null database gives false, so wanted() falls
    // back to the other kind tests.
    bool isSplineItem(const inTOVAPageItemHelper& item) const {
        return fDataBase && fDataBase->GetClass(item.getUIDRef().GetUID()) == host::kSplineItemBoss;
    }

    dtpPageItemIteratorOptions fOptions;  // a copy: callers may hand a temporary
    host::IDataBase* fDataBase;
    std::vector<host::UID> fItems;
    std::int32_t fPageIndex;
    // Signed, so that it can stand before the first item; the casts in next() and valid() keep the
    // comparison with the list size signed as well. In an unsigned comparison -1 would count as a
    // huge index and the walk would end at once.
    std::ptrdiff_t fCurrent = -1;
};

// Strict comparisons: boxes that merely share an edge do not overlap. An item ending at x = 100 is
// not taken onto a page that starts at x = 100.
bool overlaps(const host::PMRect& a, const host::PMRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Returns an empty pointer when the session has no measurement system or the system has no
// millimetre unit. The two conversions below handle that differently.
host::InterfacePtr<host::IUnitOfMeasure> queryMillimetres() {
    host::InterfacePtr<host::IMeasurementSystem> system =
        queryReported<host::IMeasurementSystem>(host::GetExecutionContextSession(), "ms");
    if (!system)
        return {};
    host::InterfacePtr<host::IUnitOfMeasure> unit(system->QueryUnit(host::kMillimetresBoss));
    if (!unit)
        logSoftwareAssert(DTP_POS, "unit");
    return unit;
}

}  // namespace

const dtpTOVADocDataHolder& inTOVADocumentHelper::getTOVADocData() {
    // Made once and kept: callers hold the reference beyond this call.
    static const dtpTOVADocDataHolder* const kEmpty = new dtpTOVADocDataHolder();
    // The reference returned is either the document's own holder or the shared empty one, so it is
    // good for reading without a null test. An empty holder alone does not tell the caller whether
    // the document's data could be reached.
    host::InterfacePtr<IinTOVALogicDocPersistData> data =
        queryReported<IinTOVALogicDocPersistData>(fDocument, "docPersist");
    // Lives with the document, beyond the interface pointer.
    return data ? data->getHolder() : *kEmpty;
}

// Writes through a command instead of changing the persistent interface directly.
// createCommandData fills in both the command and its data interface; the data and the document as
// the target must be set before the command is processed.
void inTOVADocumentHelper::setTOVADocData(const dtpTOVADocDataHolder& data) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<IinTOVALogicDocPersistData> commandData =
        createCommandData<IinTOVALogicDocPersistData>(inTOVASetDataCmds::kSetDocDataCmdBoss, "setDataCmd", "setData", command);
    if (!commandData)
        return;
    commandData->setHolder(data);
    command->SetItemList(host::UIDList(fDocument));
    processCommand(command.get());
}

std::wstring inTOVADocumentHelper::getDocumentName() {
    host::InterfacePtr<host::IDocument> document = queryReported<host::IDocument>(fDocument, "theDoc");
    return document ? host::FileUtils::NormalizeUnComposedUnicodeChars(document->GetName()).GetWString()
                    : std::wstring();
}

// Counts the pages that belong to the document's first section name. With sections named "A", "B",
// "A" holding 4, 2 and 3 pages the result is 7, since both "A" sections count and "B" is left out.
// It can therefore be smaller than the page list's own count and is no upper limit for page
// indexes.
std::int32_t inTOVADocumentHelper::getNumPages() {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    // The document interface is queried as a check and not used further; without it the count is
    // 0.
    if (!pages || !queryReported<host::IDocument>(fDocument, "doc"))
        return 0;
    host::InterfacePtr<host::ISectionList> sections = queryReported<host::ISectionList>(fDocument, "sectionList");
    if (!sections)
        return 0;
    // Sections that all share one name (the usual case) leave no page out.
    // Host strings are equal exactly when their texts are, so the names are
    // compared as the host holds them, without making texts of them.
    const std::vector<host::Section>& all = sections->GetSections();
    // With no sections at all all_of is true without calling the lambda, so front() is not reached
    // on an empty list.
    if (std::all_of(all.begin(), all.end(),
                    [&all](const host::Section& section) { return section.name == all.front().name; }))
        return pages->GetPageCount();
    // The distinct names of the document's sections, in order.
    std::vector<std::wstring> names;
    // Kept in order of first appearance instead of sorted, because the first name decides which
    // sections count.
    for (const host::Section& section : sections->GetSections())
        if (std::find(names.begin(), names.end(), section.name.GetWString()) == names.end())
            names.push_back(section.name.GetWString());
    if (names.size() < 2)
        return pages->GetPageCount();
    for (std::size_t i = 0; i < names.size(); ++i)
        logMessageInCategory(DTP_POS, kLogDebug, "tablet", "section name %d is %ls", static_cast<int>(i),
                             names[i].c_str());
    // Sections named like any name but the first are left out.
    const std::set<std::wstring> filteredNames(names.begin() + 1, names.end());
    // One flag per section, in the order of the section list, so that a page's section index can
    // look it up directly.
    std::vector<bool> filtered;
    for (const host::Section& section : sections->GetSections()) {
        const std::wstring name = section.name.GetWString();
        filtered.push_back(filteredNames.count(name) > 0);
        logMessageInCategory(DTP_POS, kLogDebug, "tablet",
                             filtered.back() ? "section name %ls is filtered" : "section name %ls NOT filtered",
                             name.c_str());
    }
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) {
        const int section = pages->GetSectionIndex(pages->GetNthPageUID(i));
        logMessageInCategory(DTP_POS, kLogDebug, "tablet", "section index for page %d is %d", i, section);
        // A page whose section index lies outside the list is not counted. The range test has to
        // stand before the lookup, as a negative index would otherwise be used on the vector.
        if (section >= 0 && static_cast<std::size_t>(section) < filtered.size() && !filtered[section])
            ++count;
    }
    return count;
}

std::int32_t inTOVADocumentHelper::getNumSpreads() {
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    return spreads ? spreads->GetCount() : 0;
}

// The page's number as the host writes it, without the section prefix, so it need not be made of
// digits. A bad index gives an empty text and, unlike in getPageNumberPrefix, no error line here.
std::wstring inTOVADocumentHelper::getPageNumberStr(std::int32_t pageIndex) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    const host::UIDRef page = pages ? pageAt(*pages, fDocument.GetDataBase(), pageIndex) : host::UIDRef::gNull;
    return page.IsNull() ? std::wstring() : pages->GetPageString(page.GetUID(), false).GetWString();
}

// The distance from the first page's number, counting from zero: in a document that starts at page
// 5, page 7 gives 2. This equals the page index only while the numbering runs on without a jump;
// pageIndexOfNumber deals with the other documents.
std::int32_t inTOVADocumentHelper::getRelativePageNumber(std::int32_t pageNumber) {
    return pageNumber - getPageNumber(0);
}

// Gets the prefix by asking for the page text with and without it and cutting the plain number off
// the long form.
std::wstring inTOVADocumentHelper::getPageNumberPrefix(std::int32_t pageIndex) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return {};
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), pageIndex);
    if (page.IsNull()) {
        logMessage(DTP_POS, kLogError, "Invalid page index requested index: %d count: %d\n", pageIndex,
                   pages->GetPageCount());
        return {};
    }
    const std::wstring number = pages->GetPageString(page.GetUID(), false).GetWString();
    std::wstring prefixed = pages->GetPageString(page.GetUID(), true).GetWString();
    // Searched from the end, because the prefix may contain the same digits: for "1-1" and number
    // "1" the match is at 2 and "1-" remains, where a search from the front would leave nothing.
    // An empty number is kept out, since rfind would match it at the end.
    const std::size_t at = number.empty() ? std::wstring::npos : prefixed.rfind(number);
    if (at != std::wstring::npos)
        prefixed.erase(at);
    // If the plain number does not occur in the long text, the long text is returned whole.
    return prefixed;
}

// The numeric value of the page's text. An index outside the document is logged but still answered
// by counting on from the first page, so callers cannot tell from the result that the page does
// not exist. In a document starting at 5, index 10 of a shorter document gives 15.
std::int32_t inTOVADocumentHelper::getPageNumber(std::int32_t pageIndex) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return 0;
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), pageIndex);
    if (!page.IsNull())
        return pages->GetPageString(page.GetUID(), false).GetAsNumber();
    logMessage(DTP_POS, kLogError, "Invalid page index requested index: %d count: %d\n", pageIndex,
               pages->GetPageCount());
    // Extrapolated from the first page.
    const host::UIDRef first = pageAt(*pages, fDocument.GetDataBase(), 0);
    // Without a first page the base is 0 and the index itself is returned.
    return (first.IsNull() ? 0 : pages->GetPageString(first.GetUID(), false).GetAsNumber()) + pageIndex;
}

// The master is found by comparing its built name with masterName, so the text must match exactly,
// prefix and hyphen included. The loop goes on after a match: should several masters share the
// name, each is applied in turn and the last one applied stays.
void inTOVADocumentHelper::applyMasterPage(const std::wstring& masterName, std::int32_t pageIndex) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return;
    const host::UIDRef page = pageAt(*pages, fDocument.GetDataBase(), pageIndex);
    if (page.IsNull()) {
        logMessage(DTP_POS, kLogError, "Invalid page index %d (max %d)", pageIndex, pages->GetPageCount());
        return;
    }
    host::InterfacePtr<host::IMasterSpreadList> masters =
        queryReported<host::IMasterSpreadList>(fDocument, "masterSpreadList");
    if (!masters)
        return;
    bool applied = false;
    for (host::UID uid : masters->GetUIDs()) {
        host::InterfacePtr<host::IMasterSpread> master =
            queryReported<host::IMasterSpread>(host::UIDRef(fDocument.GetDataBase(), uid), "masterSpread");
        if (!master)
            return;
        if (masterSpreadName(*master) != masterName)
            continue;
        // The page must be able to carry a master before the command is sent.
        if (!queryReported<host::IMasterPage>(page, "pageMasterInfo"))
            return;
        // Through the host's command, so that undo takes the change back.
        applied = chkSuccess(host::LayoutCmds::ApplyMaster(host::UIDList(page), uid), "ApplyMaster %d\n") || applied;
    }
    // Also reached when the name was found but the command failed.
    if (!applied)
        logMessage(DTP_POS, kLogWarning, "Master spread name not found %ls to page index %d", masterName.c_str(),
                   pageIndex);
}

// Goes from the page to its master spread and names that. Empty when the index is bad, the page
// has no master information or the master spread cannot be queried.
std::wstring inTOVADocumentHelper::getMasterPageName(std::int32_t pageIndex) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    // An index outside the page list names no page and so no master.
    const host::UIDRef page = pages ? pageAt(*pages, fDocument.GetDataBase(), pageIndex) : host::UIDRef::gNull;
    if (page.IsNull())
        return {};
    host::InterfacePtr<host::IMasterPage> masterPage = queryReported<host::IMasterPage>(page, "masterPage");
    if (!masterPage)
        return {};
    host::InterfacePtr<host::IMasterSpread> master = queryReported<host::IMasterSpread>(
        host::UIDRef(fDocument.GetDataBase(), masterPage->GetMasterSpreadUID()), "masterSpread");
    return master ? masterSpreadName(*master) : std::wstring();
}

// Collects the item UIDs in three steps: items of earlier pages in the spread that reach in, the
// page's own, and on request those of its master. The options' item kinds are applied later, by
// the iterator. Null means the page could not be resolved, while a page without items gives an
// iterator whose first next() is false.
std::unique_ptr<dtpPageItemIterator> inTOVADocumentHelper::createPageItemIteratorForNthPage(
    const dtpPageItemIteratorOptions& options, std::int32_t pageIndex) {
    // Goes in as the index in the document and comes back as the index within the spread.
    // pageIndex is left alone because the iterator reports it.
    std::int32_t inSpread = pageIndex;
    host::InterfacePtr<host::ISpread> spread = pageIndex >= 0 ? queryISpreadForPageIndex(inSpread)
                                                              : host::InterfacePtr<host::ISpread>();
    if (!spread) {
        logSoftwareAssert(DTP_POS, "theSpread");
        return nullptr;
    }
    host::IDataBase* db = fDocument.GetDataBase();
    const host::UIDRef page(db, spread->GetNthPageUID(inSpread));
    host::PMRect bounds;
    // The page's box is in pasteboard coordinates, the same space as the item bounds it is
    // compared with below.
    if (!pasteboardBox(page, bounds, "pageGeom"))
        return nullptr;
    std::vector<host::UID> items;
    // Items that start on an earlier page of the spread and reach into this
    // one, then the page's own.
    const int pageCount = spread->GetNumPages();
    for (int i = 0; i < inSpread && i < pageCount; ++i)
        for (host::UID uid : spread->GetItemsOnPage(i))
            if (overlaps(inTOVAPageItemHelper::getPasteboardBounds(host::UIDRef(db, uid)), bounds))
                items.push_back(uid);
    // The page's own items are taken without an overlap test, even if they lie outside its box.
    if (inSpread >= 0 && inSpread < pageCount) {
        std::vector<host::UID> own = spread->GetItemsOnPage(inSpread);
        if (items.empty())
            items = std::move(own);
        else
            items.insert(items.end(), own.begin(), own.end());
    }
    // Steps from the page to its master page, then up to that page's spread, and takes only the
    // items on the matching master page. Each missing link passes on an invalid UID, so a page
    // without a master adds nothing.
    if (options.fMasterSpreads) {
        host::InterfacePtr<host::IMasterPage> master(page);
        const host::UIDRef masterPage(db, master ? master->GetMasterPageUID() : host::kInvalidUID);
        host::InterfacePtr<host::IHierarchy> masterHierarchy(masterPage);
        host::InterfacePtr<host::ISpread> masterSpread(db, masterHierarchy ? masterHierarchy->GetSpreadUID()
                                                                           : host::kInvalidUID);
        if (masterSpread)
            for (host::UID uid : masterSpread->GetItemsOnPage(masterSpread->GetPageIndex(masterPage.GetUID())))
                items.push_back(uid);
    }
    // An item can be collected in more than one step; the first place counts, so the order built
    // above is kept.
    keepFirstOfEach(items);
    return std::make_unique<PageItemListIterator>(options, db, std::move(items), pageIndex);
}

// Visits the bounds of each wanted item without making page items. It returns false if the page
// has no iterator; an item whose bounds cannot be read is passed over and the walk goes on.
bool inTOVADocumentHelper::forEachItemBoundsOnPage(const dtpPageItemIteratorOptions& options, std::int32_t pageIndex,
                                                   const std::function<void(double, double, double, double)>& visit) {
    std::unique_ptr<dtpPageItemIterator> iterator = createPageItemIteratorForNthPage(options, pageIndex);
    if (!iterator)
        return false;
    auto* items = dynamic_cast<PageItemListIterator*>(iterator.get());
    if (!items)  // another iterator (a derived helper's): through its page items
        return dtpDocumentHelper::forEachItemBoundsOnPage(options, pageIndex, visit);
    while (items->next()) {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        if (items->currentBounds(left, top, right, bottom))
            visit(left, top, right, bottom);
    }
    return true;
}

// Finds the document index of the left page (keepKindZero) or right page of a spread. Spread
// numbers start at 1, and one outside the range is treated as 1. With spreads of 1, 2 and 2 pages,
// the right page of spread 3 has 3 pages before it and place 1 in the spread, which gives 4.
std::int32_t inTOVADocumentHelper::getPageIndex(std::int32_t spreadNumber, bool keepKindZero, bool quiet) {
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads)
        return 0;
    const std::int32_t s = spreadNumber >= 1 && spreadNumber <= spreads->GetCount() ? spreadNumber : 1;
    std::int32_t before = 0;
    for (std::int32_t i = 0; i < s && i < spreads->GetCount(); ++i) {
        const host::UIDRef ref(fDocument.GetDataBase(), spreads->GetNthUID(i));
        if (!queryReported<host::IGeometry>(ref, "nthSpreadGeom"))
            return 0;
        host::InterfacePtr<host::ISpread> spread = queryReported<host::ISpread>(ref, "theSpread");
        if (!spread)
            return 0;
        // Earlier spreads only add their page counts; the page kinds are examined in the wanted
        // spread alone.
        if (i + 1 < s) {
            before += spread->GetNumPages();
            continue;
        }
        const host::PageKind wanted = keepKindZero ? host::kLeftPage : host::kRightPage;
        for (int p = 0; p < spread->GetNumPages(); ++p)
            if (host::LayoutUtils::GetPageKind(host::UIDRef(fDocument.GetDataBase(), spread->GetNthPageUID(p))) == wanted)
                return before + p;
    }
    if (quiet)
        logMessageInCategory(DTP_POS, kLogDebug, kDocumentNumbersCategory, "getPageIndex() page not found");
    else
        logMessage(DTP_POS, kLogError, "Requested page not found %d, %d\n", spreadNumber, keepKindZero ? 1 : 0);
    // No page of the wanted kind: the index of the spread's first page is returned, so the result
    // does not show the miss.
    return before;
}

// Fills info step by step and returns false at the first part that is missing. By then the page
// number and location may already be set, so a false result can come with a partly filled info.
// The reset at the start keeps values of an earlier page out.
bool inTOVADocumentHelper::getPageInfo(dtpPageInfo& info, std::int32_t pageIndex) {
    info = dtpPageInfo();
    host::UIDRef page;
    host::PMRect box;
    if (!pageWithBox(pageIndex, page, box, "pageGeometry"))
        return false;
    info.fPageNumber = getPageNumber(pageIndex);
    info.fLocation = dtpBounds(box.left, box.top, box.right, box.bottom);
    host::InterfacePtr<host::IMargins> margins = queryReported<host::IMargins>(page, "margins");
    if (!margins)
        return false;
    const host::PMRect insets = margins->GetMargins();
    // Insets move each side inwards: a box from 100 to 700 with 36 left and right gives a margin
    // area from 136 to 664.
    const dtpBounds area(box.left + insets.left, box.top + insets.top, box.right - insets.right,
                         box.bottom - insets.bottom);
    info.fMarginArea = area;
    host::InterfacePtr<host::IColumns> columns = queryReported<host::IColumns>(page, "columns");
    if (!columns)
        return false;
    host::InterfacePtr<host::IGeometry> geometry(page);
    // Positions count from the margin area's left edge (the host's columns
    // run left to right).
    const double origin = geometry->GetBoundingBox().left + insets.left;
    int position = 0;
    const std::vector<std::pair<host::PMReal, host::PMReal>> pageColumns = columns->GetColumns();
    info.fColumns.reserve(pageColumns.size());
    for (const auto& [left, right] : pageColumns) {
        // Two positions are logged per column, left edge then right edge, so the second column has
        // positions 2 and 3.
        for (double offset : {left - origin, right - origin})
            logMessageInCategory(DTP_POS, kLogDebug, kDocumentNumbersCategory, "Column direction %d, position %d, %f\n", 0,
                                 position++, offset);
        info.fColumns.emplace_back(area.fLeft + (left - origin), area.fTop, area.fLeft + (right - origin),
                                   area.fBottom);
    }
    return true;
}

// Returns 0.0 when the unit is missing, which looks the same as converting zero.
double inTOVADocumentHelper::convertMillimetresToPoints(double millimetres) {
    host::InterfacePtr<host::IUnitOfMeasure> unit = queryMillimetres();
    return unit ? unit->UnitsToPoints(millimetres) : 0.0;
}

// Converts points to millimetres in place. When the unit is missing the value stays as it was,
// still in points.
void inTOVADocumentHelper::convertDTPToMillimetres(double& value) {
    if (host::InterfacePtr<host::IUnitOfMeasure> unit = queryMillimetres(); unit)
        value = unit->PointsToUnits(value);
}

// Gives the top left corner of the page with this number, in pasteboard coordinates. This is more
// than a query: a number beyond the last page makes it add pages, and those stay even if a later
// step fails. x and y are written only on success.
bool inTOVADocumentHelper::getPageNCoordinates(std::int32_t pageNumber, double& x, double& y) {
    if (!queryReported<host::IDocument>(fDocument, "doc"))
        return false;
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    const std::int32_t index = pageIndexOfNumber(*pages, pageNumber);
    if (index < 0) {
        logMessage(DTP_POS, kLogError, "No page numbered %d in the document\n", pageNumber);
        return false;
    }
    // Pages are added until the wanted one exists; a page that cannot be
    // added, or a count that does not grow, ends the search.
    while (index >= pages->GetPageCount()) {
        const int count = pages->GetPageCount();
        if (!createPage() || pages->GetPageCount() <= count)
            return false;
    }
    host::PMRect box;
    if (!pasteboardBox(pageAt(*pages, fDocument.GetDataBase(), index), box, "pageGeom"))
        return false;
    x = box.left;
    y = box.top;
    return true;
}

// Returns an index that may lie past the end of the list, which getPageNCoordinates takes as a
// request to add pages; -1 means that no page carries the number and none would by adding pages.
std::int32_t inTOVADocumentHelper::pageIndexOfNumber(host::IPageList& pages, std::int32_t pageNumber) {
    // Numbered on from the first page, the index is known at once; a
    // document of several sections numbers its pages otherwise, so the page
    // that carries the number is looked for (the first, should two sections
    // both use it).
    const std::int32_t count = pages.GetPageCount();
    // In an empty document numbering is taken to start at 1, so page 3 gets index 2.
    if (count == 0)
        return pageNumber - 1;
    const std::int32_t guess = pageNumber - getPageNumber(0);
    // The guess is checked against the page's real number, since a new section may break the run.
    // With pages numbered 1, 2, 3, 10, 11 the number 10 gives the guess 9, outside the five pages,
    // and the search below finds index 3.
    if (guess >= 0 && guess < count && getPageNumber(guess) == pageNumber)
        return guess;
    for (std::int32_t i = 0; i < count; ++i)
        if (getPageNumber(i) == pageNumber)
            return i;
    // A number after the last page's: pages that go on from it.
    const std::int32_t last = getPageNumber(count - 1);
    // With the same pages, 13 lies two past the last number 11 and gives index 4 + 2 = 6. The
    // number 5 falls into the gap and gives -1.
    return pageNumber > last ? count - 1 + (pageNumber - last) : -1;
}

// Returns the page's number, not its index, for a point in pasteboard coordinates. Pages are tried
// in document order and the first box that contains the point wins. A point on no page gives -1,
// and so does a page whose box cannot be read, even if a later page holds the point.
std::int32_t inTOVADocumentHelper::getPageNumberAtLocation(double x, double y) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return -1;
    for (std::int32_t i = 0; i < pages->GetPageCount(); ++i) {
        host::PMRect box;
        if (!pasteboardBox(pageAt(*pages, fDocument.GetDataBase(), i), box, "pageGeom"))
            return -1;
        if (box.Contains(host::PMPoint{x, y}))
            return getPageNumber(i);
    }
    return -1;
}
