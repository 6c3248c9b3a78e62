// The table page item as a page item: tag or cells for every pass, queries,
// version records, object references, fitting, splitting, the frames of a
// paginated table, frame details and the dump.
#include "logic/model/dtpPageItemTable.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpVersionedRef.h"

#include <algorithm>
#include <optional>
#include <ostream>

namespace {
constexpr const char* kPageItemTableCategory = "dtpPageItemTable";
}

// Takes over both helpers. Either may be null, which is why the methods below test fTableHelper,
// and where they use it the page item helper, before working on them.
dtpPageItemTable::dtpPageItemTable(std::unique_ptr<dtpPageItemHelper> helper,
                                   std::unique_ptr<dtpPageItemTableHelper> tableHelper)
    : dtpPageItem(std::move(helper)), fTableHelper(std::move(tableHelper)) {}

// The table helper goes first, before the base class destructor runs.
dtpPageItemTable::~dtpPageItemTable() { fTableHelper.reset(); }

// ---- Tag, cells and frames ----

std::unique_ptr<dtpTableRef> dtpPageItemTable::readTag() const {
    // Without a table helper the tag is built from an empty element, so callers get an object in
    // any case and need no null test. Changes made to it reach the table only through writeTag;
    // several methods below alter it just to shape a query and drop it.
    return std::make_unique<dtpTableRef>(fTableHelper ? fTableHelper->getXMLElement() : dtpXMLElement(), nullptr);
}

void dtpPageItemTable::writeTag(const dtpTableRef& tag) {
    if (fTableHelper)
        fTableHelper->setXMLElement(tag);
}

bool dtpPageItemTable::isServerTable(const dtpTableRef& tag) { return !tag.getAttribID().isEmpty(); }

std::unique_ptr<dtpPageItemText> dtpPageItemTable::makeStoryItem(const dtpUpdateOptions* options) const {
    // The story item gets a clone of the page item helper and a new text helper, so it can be
    // destroyed without touching the helpers this item owns.
    dtpPageItemHelper* helper = getPageItemHelper();
    return std::make_unique<dtpPageItemText>(helper ? helper->clone() : nullptr,
                                             fTableHelper ? fTableHelper->createTextHelper() : nullptr, options);
}

bool dtpPageItemTable::forEachCell(const std::function<bool(dtpPageItem& cell)>& visit) {
    if (!fTableHelper)
        return true;
    // The walk's position is kept in the table helper, not in this loop, so a visit must not start
    // a second walk on the same table. A cell is deleted once its successor has been fetched; a
    // visit that needs something from it later has to copy it.
    for (std::unique_ptr<dtpPageItem> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem())
        if (!visit(*cell))
            return false;
    return true;
}

void dtpPageItemTable::forEachTableFrame(dtpPageItemText& story, dtpTableRef& tag, bool placedOnly,
                                         const std::function<bool(dtpPageItemTable& frame)>& visit) {
    if (dtpPageItemTextHelper* text = story.getPageItemTextHelper())
        forEachTableFrame(*text, tag, placedOnly, visit);
}

// Wraps each part of the story in a page item, collects the table frames in it and visits them.
// Wrapper and frames live only for that part's round, so a visit must not keep a pointer to a
// frame; getPageItemDataList copies the IDs instead.
void dtpPageItemTable::forEachTableFrame(dtpPageItemTextHelper& story, dtpTableRef& tag, bool placedOnly,
                                         const std::function<bool(dtpPageItemTable& frame)>& visit) {
    bool going = true;
    for (const dtpPageItemIDData& id : story.getParts()) {
        std::unique_ptr<dtpPageItem> wrapped = createPageItemFromIDData(id, -1);
        // The cast also fails on a null item, so parts for which no item could be made are skipped
        // together with those that are not text.
        if (!dynamic_cast<dtpPageItemText*>(wrapped.get()))
            continue;
        dtpTableRef::PageItems frames;
        tag.collectTableFrames(frames, *wrapped, false, placedOnly);
        for (const dtpTagPageItem& frame : frames) {
            auto* table = dynamic_cast<dtpPageItemTable*>(frame.get());
            // Once a visit has answered false, the remaining frames of this part are passed over
            // unvisited and the test after the loop ends the walk.
            if (going && table)
                going = visit(*table);
        }
        if (!going)
            return;  // the later parts' frames would only be made and dropped
    }
}

dtpTable dtpPageItemTable::mountedPart(dtpTableRef& tag, dtpPageItemTable& frame) {
    dtpTable part;
    tag.processMountedTableWithDefaults(part, &frame, true);
    return part;
}

// The second index counts the entries of the row's fCells, and rows may differ in length: with
// three entries in row 0, (0, 2) answers the last one and (0, 3) null. The pointer leads into the
// given table and is valid only while that table lives and its rows are unchanged.
const dtpTable::Cell* dtpPageItemTable::cellAt(const dtpTable& table, std::int32_t row, std::int32_t cell) {
    if (row < 0 || cell < 0 || static_cast<std::size_t>(row) >= table.fRows.size())
        return nullptr;
    const std::vector<dtpTable::Cell>& cells = table.fRows[static_cast<std::size_t>(row)].fCells;
    return static_cast<std::size_t>(cell) < cells.size() ? &cells[static_cast<std::size_t>(cell)] : nullptr;
}

dtpTable::Cell dtpPageItemTable::toTableCell(const dtpUsageDetails& details) {
    dtpTable::Cell cell;
    cell.fEntries = details.fEntries;
    cell.fContent = details.fContent;
    cell.fRowSpan = details.fRowSpan;
    cell.fColSpan = details.fColumnSpan;
    return cell;
}

// ---- Queries and version records ----

void dtpPageItemTable::addPageItemDataQuery(dtpQueryHolder& queries) {
    if (!fTableHelper)
        return;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!isServerTable(*tag)) {
        // The comma operator runs the cell's call and then answers true, so the walk reaches the
        // last cell. The other walks written this way work alike.
        forEachCell([&](dtpPageItem& cell) { return cell.addPageItemDataQuery(queries), true; });
        return;
    }
    // Version and context held by the page item take precedence over those in the tag, but only
    // where they are filled. The tag is a working copy here and is not written back, so the table
    // keeps its own values.
    const dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    if (!data.getContextID().isEmpty())
        tag->setVersionContextID(data.getContextID());
    if (!data.getVersionID().empty())
        tag->setVersionObject(data.getVersionID());
    tag->addTableQuery(queries, getPlannedPageID(), false);
}

void dtpPageItemTable::addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options,
                                        std::int32_t flags) {
    // Unlike addPageItemDataQuery, this asks for the cells' queries as well when the table is a
    // server table. The table's own query is added only if the options include both its attribute
    // and the placed object.
    if (!fTableHelper)
        return;
    std::unique_ptr<dtpTableRef> tag = readTag();
    const dtpPlacedPosition place = getPlaceData();
    // A table whose content is tried updates the value tags in its cells
    // whatever the options name (see update): their values go in the same
    // prefetch, or each is read alone.
    std::optional<dtpUpdateOptions> tried;
    if (tag->fName == dtpTableRef::getTagName() && isServerTable(*tag) && options.isTableIncluded(tag->getAttribID()) &&
        options.isObjectIncluded(place.fObject)) {
        if (options.fTryTableContent && !options.fDontUpdateValue &&
            (options.fAllTable || !options.fTableList.empty())) {
            // The cells' options start from defaults plus the forced flag, and just the two
            // settings below are carried over, so the table and object selections of the caller do
            // not restrict the cells. If fAllTable is false and fTableList is empty, none of this
            // happens and the cells get the caller's options.
            tried.emplace(options.fForced);
            tried->fTryTableContent = options.fTryTableContent;
            tried->fVersionChange = options.fVersionChange;
        }
        const dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
        if (!data.getContextID().isEmpty())
            tag->setVersionContextID(data.getContextID());
        if (!data.getVersionID().empty())
            tag->setVersionObject(data.getVersionID());
        // With flags set, the object reference is emptied in the working copy before the query is
        // built; the table's stored tag keeps its reference.
        if (flags)
            tag->setObjectRef(dtpTOVAObjectRef());
        tag->addTableQuery(queries, place.fPlannedPageID, flags != 0);
    }
    // The reference may point into tried, which is therefore declared outside the block above and
    // lives until the cell walk is over.
    const dtpUpdateOptions& cellOptions = tried ? *tried : options;
    forEachCell([&](dtpPageItem& cell) { return cell.addUpdateQueries(queries, cellOptions, flags), true; });
}

void dtpPageItemTable::applyVersion(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version,
                                    std::uint8_t state) {
    if (!fTableHelper)
        return;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!isServerTable(*tag)) {
        forEachCell([&](dtpPageItem& cell) { return cell.applyVersion(queries, version, state), true; });
        return;
    }
    // All three values are set even when the entry leaves them empty, so nothing of the tag's own
    // version, context or workspace gets into the query. The tag is not written back: this call
    // prepares a query and leaves the table's tag as it was.
    tag->setVersionObject(version.fVersionID);
    tag->setVersionContextID(version.fContextID);
    tag->setWorkspaceID(version.fWorkspaceID);
    tag->addTableQuery(queries, getPlannedPageID(), state != 0);
}

void dtpPageItemTable::applyContextAndWorkspace(std::int32_t start, std::int32_t end,
                                                dtpTOVAPageItemDataHolder& data) {
    if (!fTableHelper)
        return;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!isServerTable(*tag)) {
        // Each cell receives the same range and the same data object, so what one cell writes
        // there is visible to the next. For a server table the range is not looked at and the tag
        // alone supplies the values.
        forEachCell([&](dtpPageItem& cell) { return cell.applyContextAndWorkspace(start, end, data), true; });
        return;
    }
    data.setContextID(tag->getEffectiveContextID());
    data.setWorkspaceID(tag->getWorkspaceID());
    data.fObject = tag->getObjectRef();
}

void dtpPageItemTable::getMountedLayerVersionData(dtpLayerVersionMap& layers) {
    if (!fTableHelper)
        return;
    // The versioned rule (version, workspace and context), not the table
    // tag's own, which asks only for the table attribute.
    dtpVersionedRef* tag = fTableHelper->getVersionedRef();
    // The qualified call switches off virtual dispatch, so an override in the tag's own class is
    // not run.
    if (tag && tag->dtpVersionedRef::hasCompleteVersion())
        setLayerMap(*tag, layers, getLayerName());
}

// Adds up the base item's count, one for the table tag and the counts of the cells. With 1 from
// the base, a versioned tag and two cells answering 1 each, the result is 1 + 1 + 2 = 4.
std::int32_t dtpPageItemTable::eraseVersionInformation() {
    std::int32_t erased = dtpPageItem::eraseVersionInformation();
    if (!fTableHelper)
        return erased;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!tag->getVersionObject().empty()) {
        // Logged before the attribute is removed, so the message shows the tag as it was. The
        // removal itself takes effect only with the writeTag below, because the tag is a copy.
        logMessage(DTP_POS, kLogInfo, "Version cleared from table %ls\n", tag->toString(0).c_str());
        tag->removeAttribute(L"VO");
        writeTag(*tag);
        ++erased;
    }
    forEachCell([&](dtpPageItem& cell) { return erased += cell.eraseVersionInformation(), true; });
    return erased;
}

// ---- Object references, place data, cells ----

void dtpPageItemTable::collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) {
    if (!fTableHelper)
        return;
    // The temporary tag is gone at the end of this statement, so the reference is kept as a copy.
    const dtpTOVAObjectRef object = readTag()->getObjectRef();
    if (!object.isEmpty())
        objects.insert(object);
    forEachCell([&](dtpPageItem& cell) {
        cell.collectObjectRefs(objects);
        dtpPageItemTextHelper* text = cell.getPageItemTextHelper();
        // A cell without a text helper has no mounted items to list, but the walk has to go on to
        // the cells after it.
        if (!text)
            return true;
        for (const dtpMountedItemRecord& reference : text->getMountedItemRecords()) {
            if (reference.fObjectRef.isEmpty())
                continue;
            objects.insert(reference.fObjectRef);
            // The composite attribute's object, named by its ID and type.
            const dtpTOVAObjectRef second(reference.fCAO, reference.fCAT);
            if (!second.isEmpty())
                objects.insert(second);
        }
        return true;
    });
}

bool dtpPageItemTable::applyPlaceData(dtpPlaceData& placeData) {
    if (!fTableHelper)
        return true;
    // The place position selects the cell that takes the data. If there is no cell at that
    // position, nothing is applied and the answer is still true.
    std::unique_ptr<dtpPageItem> cell = fTableHelper->getItemForTableLocation(placeData.fPlaceX, placeData.fPlaceY);
    return cell ? cell->applyPlaceData(placeData) : true;
}

bool dtpPageItemTable::locateTableCell(std::int64_t start, std::int64_t end,
                                       std::unique_ptr<dtpPageItemHelper>& helper,
                                       std::unique_ptr<dtpPageItemTextHelper>& textHelper) {
    bool found = false;
    forEachCell([&](dtpPageItem& cell) {
        // The first cell containing the whole range ends the search. If that cell cannot supply
        // both helpers, the answer is false and the two output pointers stay as the caller passed
        // them.
        if (!cell.containsTextRange(start, end))
            return true;
        // The cell item goes when the walk moves on: its helpers live on in copies.
        auto* text = dynamic_cast<dtpPageItemText*>(&cell);
        if (text && text->getPageItemHelper() && text->getPageItemTextHelper()) {
            helper = text->getPageItemHelper()->clone();
            textHelper = text->getPageItemTextHelper()->clone();
            found = true;
        }
        return false;
    });
    return found;
}

// Answers the height of the tallest row, not the sum: rows of 12, 30 and 18 give 30. A table
// without rows gives 0.
double dtpPageItemTable::getMinimumHeight() {
    if (!fTableHelper)
        return 0.0;
    double height = 0.0;
    const std::int32_t rows = fTableHelper->getNumRows();
    for (std::int32_t r = 0; r < rows; ++r)
        height = std::max(height, fTableHelper->getRowHeight(r));
    return height;
}

std::unique_ptr<dtpPageItemTextHelper> dtpPageItemTable::createTextHelper() {
    return fTableHelper ? fTableHelper->createTextHelper() : nullptr;
}

bool dtpPageItemTable::canModify() const {
    return fTableHelper && dtpPageItem::canModify() && fTableHelper->canModify();
}

std::string dtpPageItemTable::getTypeName() const { return "TABLE"; }

void dtpPageItemTable::setILFlag(bool flag) {
    dtpPageItem::setILFlag(flag);
    if (!fTableHelper)
        return;
    // The flag is stored on the item, on the cells and on the table helper. getILFlag answers true
    // if either the item or the table helper has it, so clearing it has to reach both.
    forEachCell([&](dtpPageItem& cell) { return cell.setILFlag(flag), true; });
    fTableHelper->setILFlag(flag);
}

bool dtpPageItemTable::getILFlag() const {
    return dtpPageItem::getILFlag() || (fTableHelper && fTableHelper->getILFlag());
}

std::int32_t dtpPageItemTable::getOversetState() { return fTableHelper ? fTableHelper->getOversetState() : 0; }

// ---- Templates, fitting, splitting ----

std::int32_t dtpPageItemTable::applyToTemplate(dtpPlaceData& placeData, bool flag, dtpTemplateResult* result,
                                               std::int64_t* count, dtpTemplateItem*) {
    // The counter is reset before the early exits, so a caller never reads a leftover value.
    if (count)
        *count = 0;
    if (!fTableHelper)
        return 1;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (isServerTable(*tag)) {
        std::unique_ptr<dtpPageItemText> story = makeStoryItem(nullptr);
        std::unique_ptr<dtpTOVATextIterator> iterator = fTableHelper->createTOVATextIterator();
        story->setTemplateFlags(placeData);
        // Processing the tag is what fills fHasValue, so the count can be raised only afterwards.
        tag->process(iterator.get(), story.get(), false);
        if (count && tag->fHasValue)
            *count += 1;
        return 1;
    }
    std::int32_t answer = 1;
    forEachCell([&](dtpPageItem& cell) {
        answer = cell.applyToTemplate(placeData, flag, result, count, nullptr);
        // An answer of 1 lets the walk continue. The first other answer stops it and becomes the
        // result of the whole table; a table without cells answers 1.
        return answer == 1;
    });
    return answer;
}

bool dtpPageItemTable::adjust(double* newBottom, double a, double b, double c, double d, double limit) {
    // The base class adjusts first and may change both the frame and newBottom, so the bounds are
    // read only after this call.
    const bool moved = dtpPageItem::adjust(newBottom, a, b, c, d, limit);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!fTableHelper || !helper || !getTOVAPageItemData().fFitHeight)
        return moved;
    if (!canMove()) {
        logMessage(DTP_POS, kLogWarning, "dtpPageItemTable::adjust ignored - frame cannot move");
        return moved;
    }
    double left = 0.0, top = 0.0, right = 0.0, before = 0.0;
    helper->getBounds(left, top, right, before);
    // The target is the bottom the caller passed or, without one, the frame's present bottom.
    fTableHelper->adjustToBottom(newBottom ? *newBottom : before);
    // When the table has no overset, the frame returns to the bottom it had before the table was
    // adjusted, newBottom is left alone and the answer is false, whatever the base class reported.
    if (getOversetState() == 0) {
        helper->setBottom(before);
        return false;
    }
    double after = before;
    helper->getBounds(left, top, right, after);
    if (newBottom)
        *newBottom = after;
    // The comparison uses a tolerance, so rounding in the bounds does not count as a move. A
    // bottom going from 300 to 340 answers true, and newBottom then holds 340.
    return moved || differsWithTolerance(after, before);
}

bool dtpPageItemTable::canSplit(bool strict, double* splitY, bool fromLast) {
    logMessageInCategory(DTP_POS, kLogDebug, kPageItemTableCategory, "canSplit called for dtpPageItemTable");
    bool answer = dtpPageItem::canSplit(strict, splitY, fromLast);
    dtpPageItemHelper* helper = getPageItemHelper();
    // Without a split position there is nothing to try on the table, and the base class's answer
    // stands.
    if (!splitY || !answer || !helper || !fTableHelper)
        return answer;
    // The split is tried out on the real frame: its bottom is moved to the split position,
    // splitTable runs with its third argument true and writes the answer, and the old bottom is
    // put back. Without that last step, merely asking would resize the frame.
    const double previous = helper->setBottom(*splitY);
    std::unique_ptr<dtpPageItem> trial;
    fTableHelper->splitTable(*splitY, trial, true, answer);
    trial.reset();
    helper->setBottom(previous);
    return answer;
}

std::unique_ptr<dtpPageItem> dtpPageItemTable::split(bool& done, double splitY) {
    // Set before anything is attempted, so the caller sees done as true even when no new item
    // comes back.
    done = true;
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!helper || !fTableHelper)
        return nullptr;
    const double previous = helper->setBottom(splitY);
    std::unique_ptr<dtpPageItem> created;
    bool answer = false;
    fTableHelper->splitTable(splitY, created, false, answer);
    // Whether an item was created decides the outcome; the answer variable is only needed for the
    // call. On failure the old bottom is restored, on success this frame stays shortened to
    // splitY.
    if (!created) {
        helper->setBottom(previous);
        return nullptr;
    }
    // The new frame receives the same page item data as this one, so both parts carry the same
    // settings.
    if (dtpPageItemHelper* other = created->getPageItemHelper())
        other->setTOVAPageItemData(getTOVAPageItemData());
    return created;
}

// ---- Frames, details, dump ----

std::vector<dtpPageItemIDData> dtpPageItemTable::getPageItemDataList() {
    if (!fTableHelper)
        return dtpPageItem::getPageItemDataList();
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!tag->hasPlacedTable())
        return dtpPageItem::getPageItemDataList();
    std::unique_ptr<dtpPageItemTextHelper> story = fTableHelper->createTextHelper();
    if (!story) {
        logMessage(DTP_POS, kLogError, "Table not found in frame list - how did this happen???");
        return dtpPageItem::getPageItemDataList();
    }
    std::vector<dtpPageItemIDData> frames;
    forEachTableFrame(*story, *tag, true, [&](dtpPageItemTable& frame) {
        const dtpPageItemIDData frameID = frame.getPageItemIDData();
        // A frame may be met more than once. The linear search keeps the first occurrence and with
        // it the story order, which a sorted set would lose.
        if (std::find(frames.begin(), frames.end(), frameID) == frames.end())
            frames.push_back(frameID);
        return true;
    });
    // The item the document's passes meet stands for the whole table and is
    // none of its frames: it is its own one part. Its frames instead left the
    // check's listing of the table unmatched by the database update (nothing
    // updated, success answered), and a split table never listed.
    const dtpPageItemIDData self = getPageItemIDData();
    // If the walk found frames A, B and C, a call on B answers all three, while a call on an item
    // S that is not among them answers S alone. The same test covers an empty list.
    if (std::find(frames.begin(), frames.end(), self) == frames.end())
        return {self};
    return frames;
}

void dtpPageItemTable::getFrameDetails(dtpPageInfo::FrameRecord& record) {
    if (!fTableHelper)
        return;
    std::unique_ptr<dtpTableRef> tag = readTag();
    if (!isServerTable(*tag))
        return;
    dtpBounds bounds;
    getBounds(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, true, false);
    // Only bounds without any extent count as overset. A frame from (10, 20) to (10, 50) has no
    // width but still a height, so it is recorded as a usage.
    if (bounds.fLeft != bounds.fRight || bounds.fTop != bounds.fBottom) {
        dtpPageInfo::UsageRecord& usage = record.fUsages.emplace_back(4, std::vector<dtpBounds>{bounds}, std::wstring());
        usage.fObject = tag->getObjectRef();
        usage.fAttribID = tag->getAttribID();
    } else {
        dtpPageInfo::OversetRecord& usage = record.fOversets.emplace_back();
        usage.fKind = 4;
        usage.fObject = tag->getObjectRef();
        usage.fAttribID = tag->getAttribID();
    }
    // The table's own record is filled in completely before this walk, in which the cells may
    // append records of their own to the same lists.
    forEachCell([&](dtpPageItem& cell) {
        cell.getFrameDetails(record);
        // Only a last usage record that still lacks an object is completed here; an object already
        // entered is never replaced.
        if (record.fUsages.empty() || !record.fUsages.back().fObject.isEmpty())
            return true;
        const dtpUsageDetails details = cell.getUsageDetails();
        if (details.fEntries.size() <= 1)
            return true;
        // The cell's object when all its references name the same one.
        dtpTOVAObjectRef kept;
        for (const dtpMountedItemRecord& reference : details.fEntries) {
            // Empty references at the start are passed over, later ones count as a difference:
            // empty, A, A keeps A, whereas A, empty, A leaves the record without an object.
            if (kept.isEmpty())
                kept = reference.fObjectRef;
            else if (reference.fObjectRef != kept)
                return true;
        }
        record.fUsages.back().fObject = kept;
        return true;
    });
}

void dtpPageItemTable::dump(dtpDumpDocumentHandler& writer) {
    if (!fTableHelper)
        return;
    std::ostream& out = writer.getStream();
    std::unique_ptr<dtpTableRef> tag = readTag();
    // The TABLE element closes itself, so the CELL elements that follow are its siblings, not its
    // children. The ID is escaped because it stands inside a quoted attribute.
    if (isServerTable(*tag))
        out << "<TABLE TYPE=\"" << dtpTOVAStringUtils::toUTF8(dtpXMLElement::escape(tag->getAttribID().fID)) << "\"/>";
    forEachCell([&](dtpPageItem& cell) {
        // Row and column come from the running walk, so they are valid only inside this visit and
        // are written before the cell dumps its content.
        out << "<CELL R=\"" << fTableHelper->getIteratorRow() << "\" C=\"" << fTableHelper->getIteratorColumn()
            << "\">";
        cell.dump(writer);
        out << "</CELL>\n";
        return true;
    });
}
