/*
 * Carries a table tag through its life: it asks the server for the table of the tag's object and
 * attribute, mounts it in place of the tag's text, and later replaces it, refreshes its tagging or
 * turns it back into text. The work starts in process, which fetches the table through
 * retrieveTable and getValue and leaves the choice of action to setDTPPresentation. The XML of the
 * last table is kept in the tag's placed value, and comparing it with the new XML decides whether
 * a placed table must be rebuilt. While a table is being mounted, the current part, the mounted
 * table and the plug-in's last response stay in the tag. The support functions at the top find a
 * table's parts by comparing tag keys.
 */
#include "logic/tags/dtpTableRef.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"
#include "logic/tags/dtpTableRefSupport.h"
#include "logic/tags/dtpTagTableItem.h"

#include <map>
#include <utility>

using namespace dtpRefKeys;
using dtpRefSupport::narrow;
using dtpRefSupport::textHelper;
using namespace dtpTableRefSupport;

namespace {

const std::wstring kTableType = L"TT";
// What tells one table tag from another.
const std::vector<std::wstring_view> kTableKeys = {kTableType, kObjectID, kObjectType};
const std::wstring kPaginationState = L"PS";
const std::wstring kExtraRow = L"ER";
const char* const kTraceCategory = "writeTableForUnitTest";

// Codes of the unit-test trace, by the element that lists the type IDs.
const std::pair<const wchar_t*, const wchar_t*> kTraceCodes[] = {
    {L"alwaysRepeatedRowTypes", L"ARRt"},     {L"alwaysRepeatedColumnTypes", L"ARCt"},
    {L"repeatLastRowTypes", L"RLRt"},         {L"repeatLastColumnTypes", L"RLCt"},
    {L"repeatedFooters", L"RTFt"},
};

// Logs each run of equal codes as one line: addRows(...) or addColumns(...).
template <class Items, class TypeOf>
void traceRuns(const Items& items, TypeOf typeOf, const std::map<std::wstring, std::wstring>& codes,
               const wchar_t* none, bool rows)
{
    // The formats stand as literals at the call, so their arguments stay checked.
    auto trace = [rows](const std::wstring& code, int count) {
        // The trace is logged under the name getValue, although it comes from this helper.
        logMessageInCategory(__FILE__, __LINE__, "getValue", kLogDebug, kTraceCategory,
                             rows ? "addRows(table, %ls, %d);" : "addColumns(table, %ls, %d);", code.c_str(), count);
    };
    // Types coded ARRt, ARRt, NR give addRows(table, ARRt, 2) and then addRows(table, NR, 1). The
    // run > 0 test keeps the first entry from logging an empty run, and the last run has no
    // successor to end it, so it is logged after the loop.
    std::wstring current;
    int run = 0;
    for (const auto& entry : items) {
        auto found = codes.find(typeOf(entry));
        const std::wstring code = found == codes.end() ? none : found->second;
        if (run > 0 && code != current) {
            trace(current, run);
            run = 0;
        }
        current = code;
        ++run;
    }
    if (run > 0)
        trace(current, run);
}

void traceTableForUnitTest(const dtpTable& table)
{
    // Maps each type ID to its trace code from the lists in the plug-in data. An ID found in
    // several lists keeps the code of the last one, and a type in none of them is traced as NR or
    // NC.
    dtpXMLElement root;
    root.parse(table.fMountPluginData);
    std::map<std::wstring, std::wstring> codes;
    for (const dtpXMLElement& list : root.fChildren)
        for (const auto& [name, code] : kTraceCodes)
            if (list.fName == name)
                for (const dtpXMLElement& type : list.fChildren)
                    codes[type.getAttributeRef(L"ID")] = code;
    traceRuns(table.fRows, [](const dtpTable::Row& row) { return row.fRowTypeID; }, codes, L"NR", true);
    traceRuns(table.fColumns, [](const dtpTable::Column& column) { return column.fColumnTypeID; }, codes, L"NC", false);
}

}  // namespace

namespace dtpTableRefSupport {

bool isLogOn(std::int32_t level, const char* category)
{
    return dtpLog::getInstance().isLevelEnabled(level, category);
}

// The result is returned even when the bounds could not be read; fOK tells the two cases apart.
Bounds boundsOf(dtpPageItem& item)
{
    Bounds bounds;
    bounds.fOK = tagTableModel().getBounds(item, bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom);
    return bounds;
}

// Answers the table's own frame if there is one with a text helper, otherwise the item itself. The
// frame returned may be owned by held, so held must live as long as the pointer is used.
dtpPageItem* layoutFrame(dtpPageItem& item, dtpTagPageItem& held)
{
    held = tagTableModel().getTableFrame(item);
    return held && tagTableModel().getTextHelper(*held) ? held.get() : &item;
}

// Parts that cannot be created or are no text items are left out, so the list can be shorter than
// the story's list of parts.
dtpTableRef::PageItems storyFrames(dtpPageItemTextHelper& helper)
{
    dtpTableRef::PageItems frames;
    for (const dtpPageItemIDData& identity : helper.getParts()) {
        dtpTagPageItem frame = tagTableModel().createPageItem(identity);
        if (frame && tagTableModel().textItem(frame.get()))
            frames.push_back(std::move(frame));
    }
    return frames;
}

// Only the table type, object ID and object type count. Tags that differ in placed value or
// extra-row flag still mean the same table, which lets a tag find its parts after those values
// change.
bool isSameTable(const dtpXMLElement& tag, const dtpXMLElement& element)
{
    for (std::wstring_view key : kTableKeys)
        if (tag.getAttributeRef(key) != element.getAttributeRef(key))
            return false;
    return true;
}

dtpPageItemTableHelper* tableHelperOf(dtpPageItem* item)
{
    dtpTagTableItem* table = tagTableModel().tableItem(item);
    return table ? table->getTableHelper() : nullptr;
}

// The parameter is the function's own copy; it is converted in place and handed back.
double toMillimetres(dtpDocument& document, double points)
{
    tagTableModel().convertDTPToMillimetres(document, points);
    return points;
}

}  // namespace dtpTableRefSupport

dtpTableRef::dtpTableRef(const dtpXMLElement& element, dtpRef* refContext)
    : dtpVersionedRef(element, refContext)
{
}

// A tag made from place data has no element to read, so its name, object keys and attribute ID are
// written here. The ID goes under the table type key, where getAttribID reads it back. With
// fFromTag false, process decides by the first match state alone whether the tag is still text.
dtpTableRef::dtpTableRef(const dtpPlaceData& placeData, dtpRef* refContext)
    : dtpVersionedRef(placeData, refContext), fFromTag(false)
{
    setName(kTableRef);
    const dtpPlaceData::PlaceItem& place = placeData.getCurrentPlaceItem();
    storeObjectKeys(place.fObject, true);
    setAttribute(kTableType, place.fAttribID.fID);
}

dtpTableRef::~dtpTableRef() = default;

const std::wstring& dtpTableRef::getTagName() { return kTableRef; }

dtpPlaceData dtpTableRef::getPlaceData() const
{
    dtpPlaceData data = dtpVersionedRef::getPlaceData();
    data.addAttribPlace(getObjectRef(), getAttribID(), 3);
    return data;
}

dtpAttribID dtpTableRef::getAttribID() const { return dtpAttribID(getAttributeRef(kTableType)); }

bool dtpTableRef::setObjectRef(const dtpTOVAObjectRef& object) { return storeObjectKeys(object, false); }

dtpTOVAObjectRef dtpTableRef::getObjectRef() const { return objectKeys(); }

// The action can give the tag its object, as a repeat copy does for the tags inside it, so it runs
// before the query reads the object.
void dtpTableRef::addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator*, dtpTagTextItem* item, bool)
{
    performAction(item, this, false);
    addTableQuery(queries, dtpRefSupport::plannedPage(item), item && item->getUpdateState() != 0);
}

void dtpTableRef::collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator* iterator, dtpTagTextItem* item)
{
    const dtpTOVAObjectRef object = getObjectRef();
    if (!object.isEmpty())
        objects.insert(object);
    dtpVersionedRef::collectObjectRefs(objects, iterator, item);
}

// Makes two separate decisions: whether this tag reports its table, which a placed one does not,
// and whether it walks the tags in the cells. A placed table can therefore still pass on updates
// from its cells.
void dtpTableRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                                dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                                bool skip)
{
    if (skip)
        return;
    // A placed table is its first frame's to report: the table page item
    // compares it with the server's table. Met in the story around it, the
    // tag only hands on to the tags in its cells; the rule of a tag still in
    // the text (changed while the server has a table) would list every
    // placed table as changed. One that no frame shows has no table item:
    // the frame whose overset holds it reports it, by its "PV".
    const bool placed = isPlacedIn(iterator, item) ||
                        (item && iterator && iterator->getMatchState() == dtpTOVATextIterator::kHostElement &&
                         hasPlacedTable() && hasPartInStory(item));
    if (!placed)
        addTableUpdate(manipulator, queries, iterator, textIndex, dtpRefSupport::plannedPage(item),
                       item && item->getUpdateState() != 0);
    // Inside another tag, that tag's walk has met the tags in the cells already.
    if (item && !hasWalkingParent())
        dtpVersionedRef::getUpdateData(manipulator, queries, iterator, item, textIndex, skip);
}

// The update carries the placed value for comparison, and the query that fetches the server's side
// is added with it. Without an iterator, textIndex also serves as the end position.
void dtpTableRef::addTableUpdate(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                                 dtpTOVATextIterator* iterator, std::int64_t textIndex,
                                 const std::wstring& plannedPage, bool stateFlag)
{
    manipulator.addTableUpdate(getEffectiveContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), textIndex,
                               iterator ? iterator->getPosition() : textIndex, getAttributeRef(kPlacedValue));
    addTableQuery(queries, plannedPage, stateFlag);
}

// A held part means that mounting is still under way; takePart with an empty item ends it.
bool dtpTableRef::isPlaceComplete() const { return !fTablePageItem; }

bool dtpTableRef::continuePlace(dtpTagTextItem* item)
{
    return continuePlace(kPlacing, tagTableModel().pageItem(item));
}

bool dtpTableRef::hasCompleteVersion() const { return !getAttribID().isEmpty(); }

std::wstring dtpTableRef::getPlacedValue() const { return getAttributeRef(kPlacedValue); }

// Without an object ID or attribute ID the caller's table is left untouched. In process that is a
// new table without rows and columns, which then counts as no value.
void dtpTableRef::retrieveTable(dtpTable& table, dtpTagTextItem* item)
{
    if (getAttributeRef(kObjectID).empty())
        return;
    const dtpAttribID attribute = getAttribID();
    if (attribute.isEmpty())
        return;
    getValue(table, getEffectiveContextID(), getWorkspaceID(), getObjectRef(), attribute, item, getVersionObject());
}

void dtpTableRef::getValue(dtpTable& table, const dtpContextID& context, const dtpWorkspaceID& workspace,
                           const dtpTOVAObjectRef& object, const dtpAttribID& attribute, dtpTagTextItem* item,
                           const std::wstring& versionObject)
{
    dtpTable value;
    dtpObjectRetrievalInterface::instance().getTableValue(context, workspace, object, attribute, versionObject,
                                                          dtpRefSupport::plannedPage(item), value);
    // Taken over rather than copied, then as a copy leaves it: no rule
    // allowance, and only cell indices that lie in the table.
    table = std::move(value);
    table.fRuleAllowance = 0.0;
    table.rebuildColumnCells(table);
    // The transformation works on the table after its cell indices are rebuilt, and the trace
    // comes last, so it shows the table as the caller receives it.
    transformTableForDTP(table, item, context, workspace);
    if (table.isValid() && !table.fColumns.empty() && !table.fRows.empty() && isLogOn(kLogDebug, kTraceCategory))
        traceTableForUnitTest(table);
}

// With stateFlag set the query names no object; the callers set it when the item's update state is
// not zero.
void dtpTableRef::addTableQuery(dtpQueryHolder& queries, const std::wstring& plannedPage, bool stateFlag)
{
    queries.addTable(getAttribID(), getEffectiveContextID(), getWorkspaceID(),
                     stateFlag ? dtpTOVAObjectRef() : getObjectRef(), getVersionObject(), plannedPage);
}

// A filled attribute alone proves nothing, because setDTPPresentation also stores the XML of a
// table without rows or columns. The value is therefore parsed and looked into.
bool dtpTableRef::hasPlacedTable() const
{
    const std::wstring& placed = getAttributeRef(kPlacedValue);
    if (placed.empty())
        return false;
    dtpTable table;
    table.fromXML(placed);
    // Table XML does not carry the valid flag; rows and columns show a table.
    return table.isValid() || (!table.fRows.empty() && !table.fColumns.empty());
}

std::wstring dtpTableRef::getPlacedTable() const { return getAttributeRef(kPlacedValue); }

void dtpTableRef::setPlacedTable(const std::wstring& tableXML) { setAttribute(kPlacedValue, tableXML); }

// Only the text "1" counts as set; clearing the flag writes an empty text.
bool dtpTableRef::getERFlag() const { return getAttributeRef(kExtraRow) == L"1"; }

void dtpTableRef::setERFlag(bool flag) { setAttribute(kExtraRow, flag ? L"1" : L""); }

// Appends to parts the tables in the item that have this tag's keys, without clearing the list
// first. With firstOnly the search ends at the first match, which is enough for the callers that
// only ask whether there is one.
void dtpTableRef::collectTableFrames(PageItems& parts, dtpPageItem& item, bool firstOnly, bool descend)
{
    dtpPageItemIteratorOptions options;
    options.fTables = true;
    options.fAllInline = descend;
    // Each part of a table over several frames is a table page item of its own.
    options.fAnchoredTablesOnly = false;
    std::unique_ptr<dtpPageItemIterator> children = tagTableModel().createChildItemIterator(options, item);
    while (children && children->next()) {
        dtpTagPageItem child = tagTableModel().currentItem(*children);
        dtpPageItemTableHelper* helper = tableHelperOf(child.get());
        if (!helper || !isSameTable(*this, helper->getXMLElementAttributes(kTableKeys)))
            continue;
        parts.push_back(std::move(child));
        if (firstOnly)
            return;
    }
}

// Looks only in the frame that the item stands for, while hasPartInStory searches the frames of
// the whole story.
bool dtpTableRef::hasPartIn(dtpTagTextItem* item) {
    dtpPageItem* frame = tagTableModel().pageItem(item);
    if (!frame)
        return false;
    PageItems parts;
    collectTableFrames(parts, *frame, true, false);
    return !parts.empty();
}

bool dtpTableRef::hasPartInStory(dtpTagTextItem* item)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!helper)
        return false;
    for (const dtpTagPageItem& frame : storyFrames(*helper)) {
        PageItems parts;
        collectTableFrames(parts, *frame, true, false);
        if (!parts.empty())
            return true;
    }
    return false;
}

// Outside the host element state the tag is text, so the search for parts is spared.
bool dtpTableRef::isPlacedIn(dtpTOVATextIterator* iterator, dtpTagTextItem* item)
{
    return item && iterator && iterator->getMatchState() == dtpTOVATextIterator::kHostElement && hasPartIn(item);
}

// Collects the parts from all frames of the story before deleting, so the search does not run over
// a changing story. The list parts keeps the items alive while their plain pointers are passed to
// deleteTables.
std::int32_t dtpTableRef::deleteTableParts(dtpTagTextItem* item)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!helper)
        return 0;
    PageItems parts;
    for (const dtpPageItemIDData& identity : helper->getParts())
        if (dtpTagPageItem frame = tagTableModel().createPageItem(identity))
            collectTableFrames(parts, *frame, false, false);
    std::vector<dtpPageItem*> tables;
    for (const dtpTagPageItem& part : parts)
        tables.push_back(part.get());
    return narrow(helper->deleteTables(tables));
}

// A table without the valid flag has its tagging renewed once, at start. A valid one may have
// several parts in the frame, so each part is renewed at its own position and start is not used;
// parts without a position are passed over.
void dtpTableRef::updateTableTagging(const dtpTable& table, dtpTagTextItem* item, std::int64_t start)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!helper)
        return;
    if (!table.isValid()) {
        helper->updateTagging(*this, narrow(start));
        return;
    }
    dtpPageItem* frame = tagTableModel().pageItem(item);
    if (!frame)
        return;
    PageItems parts;
    collectTableFrames(parts, *frame, false, false);
    for (const dtpTagPageItem& part : parts) {
        std::int32_t partStart = 0;
        std::int32_t partEnd = 0;
        dtpPageItemTableHelper* tableHelper = tableHelperOf(part.get());
        if (tableHelper && tableHelper->getPositionRange(partStart, partEnd))
            helper->updateTagging(*this, partStart);
    }
}

// Returns false when nothing could be done now, either because a precondition is missing or
// because the mounting is delayed. What was done is told by fProcessResult, which is reset first
// so that a result of an earlier run is not counted again.
bool dtpTableRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t refresh)
{
    fProcessResult = kNothing;
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !iterator || !helper || item->isFlagBit10())
        return false;
    // The match state is read before the action and, for a tag with fFromTag set, once more after
    // it. Such a tag counts as text only if the iterator then stands on a tag: a state of kNothing
    // gives keepText false with fFromTag and true without it.
    const std::int32_t kind = iterator->getMatchState();
    const bool action = performAction(item, this, false);
    const std::int64_t start = iterator->getOffset();
    const std::int64_t end = iterator->getPosition();

    bool keepText = fFromTag ? kind != dtpTOVATextIterator::kHostElement &&
                                   iterator->getMatchState() == dtpTOVATextIterator::kTag
                             : kind != dtpTOVATextIterator::kHostElement;
    // Only a tag that is no longer text can have deleted text to restore; if that happens, the run
    // ends before the server is asked.
    if (!keepText && restoreDeletedText(start, iterator, item, true))
        return true;

    dtpTable table;
    // With flag bit 12 no table is fetched and the table stays empty; setDTPPresentation must then
    // not take this emptiness for the server's answer.
    if (!item->isFlagBit12())
        retrieveTable(table, item);
    bool answer = false;
    {
        // The suspension covers the presentation only. It has to end before the count below, so
        // that the table counts as one update whatever happened inside.
        dtpUpdateCounts::Suspension suspension;
        const bool renew = refresh != 0 || (table.isValid() && helper->isSetHeightToContent());
        answer = setDTPPresentation(table, iterator, item, renew, keepText, action, start, end);
    }
    if (fProcessResult != kNothing)
        dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kTable);
    return answer;
}

// Chooses by two questions: does the server have a table, and is the tag still text? No table
// keeps the tag text or restores it; a table with tag text is mounted; a table already placed is
// replaced, has its tagging refreshed or is left alone.
bool dtpTableRef::setDTPPresentation(dtpTable& table, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                                     bool refresh, bool keepText, bool action, std::int64_t start,
                                     std::int64_t end)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!helper || !iterator)
        return false;
    const bool fromTableUpdate = item->isFlagBit12();
    // When the update comes from the table itself (flag bit 12), a placed table counts as a value
    // and tag text does not. The placed value is then left alone, since the XML of the unfetched
    // table would overwrite it.
    fHasValue = fromTableUpdate ? !keepText : !table.fColumns.empty() && !table.fRows.empty();
    const std::wstring xml = table.toXML();
    bool updatePV = !fromTableUpdate;
    // Equal XML means the placed table is up to date, so it is rebuilt only on a forced update or
    // with flag bit 13.
    if (updatePV && getAttributeRef(kPlacedValue) == xml)
        updatePV = item->isForcedUpdate() || item->isFlagBit13();
    if (isLogOn(kLogDebug, kCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "process table is\n%ls\n", xml.substr(0, 1024).c_str());
    // This must be read before setPlacedTable, which overwrites the attribute that hasPlacedTable
    // looks at.
    const bool hadPlaced = !fHasValue && hasPlacedTable();
    if (updatePV)
        setPlacedTable(xml);
    const bool changed = item->isForcedUpdate() || updatePV || action;

    if (!fHasValue) {
        dtpRefSupport::Pause pause(*iterator);
        if (keepText) {
            fProcessResult = kTagTextKept;
            if (changed) {
                // The brackets of the tag are escaped because the text is read as tagged text and
                // would otherwise be taken for markup.
                helper->replaceWithTaggedText(escapeAngleBrackets(getTagText()), narrow(start), narrow(end));
            } else if (iterator->getMatchState() == dtpTOVATextIterator::kNothing) {
                helper->insertText(escapeAngleBrackets(getTagText()), narrow(end), false);
                return true;
            }
        } else {
            fProcessResult = kTagTextRestored;
            helper->replaceTable(getTagText());
            // The step back is for deleteSurroundingText below: a start of 40 is passed on as 39.
            // No later step uses it, because keepText becomes true.
            --start;
            if (hadPlaced)
                deleteTableParts(item);
            // The tag is text again: its tagging is not refreshed over it.
            keepText = true;
        }
    }
    if (deleteSurroundingText(start, iterator, helper))
        return true;
    if (!fHasValue) {
        if (!keepText) {
            updateTableTagging(table, item, start);
            fProcessResult = kTaggingRefreshed;
        }
        return true;
    }

    bool answer = true;
    createWorkerTextBox(table, item);
    // The server has a table but the tag is still text, so it is mounted now, provided the tag
    // shows above the bottom of the page's first column. Returning false leaves the tag in the
    // text for a later attempt.
    if (keepText) {
        dtpPageItem* frame = tagTableModel().pageItem(item);
        if (!frame)
            return false;
        const Bounds bounds = boundsOf(*frame);
        const std::int32_t pageIndex = tagTableModel().getPageIndex(*frame);
        double columnBottom = 0.0;
        dtpTagDocument document = tagTableModel().getDocument(*frame);
        dtpPagePlaceData columns;
        if (document && tagTableModel().getAllColumnData(*document, columns, pageIndex) &&
            !columns.fColumns.empty()) {
            columnBottom = columns.fColumns.front().fBottom;
        } else if (pageIndex == -1) {
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Page item is not on the page - delaying insert of table.");
            return false;
        } else {
            logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                 "Page item is on page index %d but we couldn't get column data. ", pageIndex);
        }
        logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                             "Text Frame Location: l=%f, t=%f, r=%f, b=%f. columnBottom: %f", bounds.fLeft,
                             bounds.fTop, bounds.fRight, bounds.fBottom, columnBottom);
        // With a column bottom of 700, a frame from 100 to 800 needs the trial below, a frame from
        // 100 to 650 is used as it is, and a frame starting at 720 is delayed by the other branch.
        // The tolerance keeps tiny differences from deciding.
        if (columnBottom > bounds.fTop + kTolerance && bounds.fBottom > columnBottom + kTolerance) {
            // Whether the tag still shows once the frame ends at the column bottom.
            logMessageInCategory(DTP_POS, kLogFinest, kCategory, "Table Ref Tag: pStartPos=%d, pEndPos=%d",
                                 narrow(start), narrow(end));
            dtpTextRange range = helper->getTextRange();
            logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                                 "Text Contents before resize: frameStart=%d, frameEnd=%d, storyEnd=%d, "
                                 "storyStart=%d, lastInFrame=%d",
                                 range.fFrameStart, range.fFrameEnd, range.fStoryLast, range.fStoryStart,
                                 range.fShownEnd);
            // The frame is shortened only to see which text still fits. The old bottom is restored
            // before the result is judged, so the frame keeps its size on both ways out.
            const double oldBottom = tagTableModel().setBottom(*frame, columnBottom);
            range = helper->getTextRange();
            logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                                 "Text Contents  after resize: frameStart=%d, frameEnd=%d, storyEnd=%d, "
                                 "storyStart=%d, lastInFrame=%d",
                                 range.fFrameStart, range.fFrameEnd, range.fStoryLast, range.fStoryStart,
                                 range.fShownEnd);
            tagTableModel().setBottom(*frame, oldBottom);
            // With a last shown position of 45, a tag starting at 45 is mounted and one starting
            // at 46 waits.
            if (start > range.fShownEnd) {
                logMessageInCategory(DTP_POS, kLogDebug, kCategory,
                                     "Table Ref is below the bottom margin - delaying insert of table.");
                return false;
            }
        } else if (bounds.fTop > columnBottom + kTolerance) {
            logMessageInCategory(DTP_POS, kLogFinest, kCategory,
                                 "Top of the frame is below the bottom margin - delaying insert of table.");
            return false;
        }

        dtpRefSupport::Pause pause(*iterator);
        const auto rowCount = static_cast<std::uint32_t>(table.fRows.size());
        // Starts as the whole table and may be cut by getMountRange. If 20 rows are cut at 8, the
        // fragment is inserted with end row 8 and told that it does not finish the table.
        std::uint32_t endRow = rowCount;
        if (refresh || table.isValid())
            getMountRange(table.fRows, 0, endRow, 0.0);
        tagTableModel().fireBeforeTableMount(table);
        dtpTagPageItem part = tagTableModel().insertTableFragment(
            *helper, *frame, table, *this, narrow(end), static_cast<std::int32_t>(endRow), endRow == rowCount,
            table.fStrokeDrawingOrder);
        // The tag's text gives way only to a table that stands.
        if (!part) {
            logMessage(DTP_POS, kLogError, "The table could not be inserted; its tag stays in the text.");
            return false;
        }
        tagTableModel().addUpdatedItem(*part);
        // The table was inserted at end, behind the tag, so start and end still enclose the tag's
        // text. Inserting first also keeps the tag if the insertion fails.
        helper->deleteText(narrow(start), narrow(end));
        // The part is handed over here, so the local variable must not be used after this line.
        takePart(std::move(part));
        fEndRow = endRow;
        mountedTable() = dtpMountedTable(table);
        // A refreshed valid table waits for the adjustment unless the item has update options, has
        // flag bit 8 or is already adjusting. In the other cases the placing goes on at once, and
        // the plug-in is called only if continuePlace returns false.
        const bool waitForAdjust = refresh && !item->hasUpdateOptions() && !item->isFlagBit8() &&
                                   mountedTable().fTable.isValid() && !item->isAdjusting();
        if (!waitForAdjust && !continuePlace(item))
            callMountPlugin(item, item->hasUpdateOptions() ? kUpdating : kPlacing, false);
        fProcessResult = kMounted;
    } else {
        dtpRefSupport::Pause pause(*iterator);
        // A table already placed is rebuilt only when its placed value was renewed. A change from
        // the action alone leaves rows and cells as they are and refreshes the tagging.
        if (updatePV && changed) {
            replaceTablePresentation(item, refresh, table, start, end);
            fProcessResult = kReplaced;
        } else if (changed) {
            updateTableTagging(table, item, start);
            fProcessResult = kTaggingRefreshed;
        }
    }
    return answer;
}

// Forgets the plug-in's answer but keeps the mounted table; a tag that never mounted anything
// stays without a mount state.
void dtpTableRef::resetMountResponse()
{
    if (fMount)
        fMount->fResponse = dtpTableMount::Response();
}

// The state is created at the first access that may write, so tags that never mount a table do not
// carry one.
dtpTableRef::MountState& dtpTableRef::mountState()
{
    if (!fMount)
        fMount = std::make_unique<MountState>();
    return *fMount;
}

dtpMountedTable& dtpTableRef::mountedTable() { return mountState().fTable; }

dtpTableMount::Response& dtpTableRef::mountResponse() { return mountState().fResponse; }

// What a tag that has not mounted a table answers.
const dtpTableRef::MountState& dtpTableRef::unmounted()
{
    // One constant empty state serves all tags without a mount state, so the const accessors can
    // return references without creating anything.
    static const MountState state;
    return state;
}

const dtpMountedTable& dtpTableRef::mountedTable() const { return fMount ? fMount->fTable : unmounted().fTable; }

const dtpTableMount::Response& dtpTableRef::mountResponse() const
{
    return fMount ? fMount->fResponse : unmounted().fResponse;
}

// The pointer belongs to the held part and must not be kept across a takePart that replaces it.
dtpTagTableItem* dtpTableRef::part() const { return tagTableModel().tableItem(fTablePageItem.get()); }

// Taking a new part lets go of the old one, and an empty item clears it. If the same part is
// passed again, the tag keeps the handle it already has.
void dtpTableRef::takePart(dtpTagPageItem part)
{
    if (part.get() != fTablePageItem.get())
        fTablePageItem = std::move(part);
}
