// The document helper's operations on a document as a whole: appending
// another document's spreads, flattening its layers, reducing it to one
// spread and one page, deleting pages while keeping a location, and
// renumbering its first section.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"

#include <sstream>
#include <string>

using inTOVADocument::pageAt;
using inTOVADocument::pasteboardBox;

namespace {

// Takes up rounding from the coordinate transformations, so that a point on a page's edge still
// counts as on the page.
constexpr double kPageTolerance = 1e-8;

// The trace text of a point, as placement writes it.
std::wstring formatPoint(double x, double y) {
    // The stream's default format keeps six significant digits, so 1234.5678 is written as
    // 1234.57.
    std::wostringstream text;
    text << L"X: " << x << L" Y: " << y;
    return text.str();
}

// One command over a list of items; a missing command is reported.
bool runOn(host::ClassID cls, const char* name, const host::UIDList& items, bool& made) {
    // Two results tell two failures apart: made is false when the command could not be created,
    // while a command that was created but failed leaves made true and returns false.
    host::InterfacePtr<host::ICommand> command = createCommandReported(cls, name);
    made = bool(command);
    if (!command)
        return false;
    command->SetItemList(items);
    return processCommand(command.get());
}

}  // namespace

// For each source spread, adds an empty spread with the same number of pages at the end of this
// document and duplicates the source spread into it. It stops at the first failure, and spreads
// appended before that stay.
bool inTOVADocumentHelper::appendDocument(std::int32_t spreadValue, const dtpPageItemIDData& sourceDocument) {
    (void)spreadValue;  // passed through by the host's real new-spread data; this host has no place for it
    const host::UIDRef source = toUIDRef(sourceDocument);
    host::InterfacePtr<host::ISpreadList> sourceSpreads = queryReported<host::ISpreadList>(source, "sourceSpreadList");
    if (!sourceSpreads)
        return false;
    // The loop walks a copy of the list, so that adding spreads cannot disturb it even if source
    // and destination are the same document.
    for (host::UID spreadUID : std::vector<host::UID>(sourceSpreads->GetUIDs())) {
        host::InterfacePtr<host::ISpread> sourceSpread =
            queryReported<host::ISpread>(host::UIDRef(source.GetDataBase(), spreadUID), "sourceSpread");
        if (!sourceSpread)
            return false;
        host::InterfacePtr<host::ICommand> newSpread;
        // Each query runs only if the one before succeeded, so a valid binding further down proves
        // that all three data interfaces and the command are there.
        host::InterfacePtr<host::INewSpreadCmdData> spreadData = createCommandData<host::INewSpreadCmdData>(
            host::kNewSpreadCmdBoss, "newSpreadCmd", "newSpreadCmdData", newSpread);
        host::InterfacePtr<host::IApplyMasterCmdData> master =
            spreadData ? queryReported<host::IApplyMasterCmdData>(newSpread.get(), "applyMasterData")
                       : host::InterfacePtr<host::IApplyMasterCmdData>();
        host::InterfacePtr<host::IIntData> binding =
            master ? queryReported<host::IIntData>(newSpread.get(), "bindingLocation")
                   : host::InterfacePtr<host::IIntData>();
        if (!binding)
            return false;
        host::NewSpreadSpec spec;
        // The new spread has to come last, because the duplication below takes the last spread of
        // the list as its target.
        spec.position = -1;
        spec.pageCount = sourceSpread->GetNumPages();
        spreadData->Set(spec);
        // No master is applied; the pages get their content from the duplicated spread.
        master->Set(host::kInvalidUID);
        binding->Set(-1);
        newSpread->SetItemList(host::UIDList(fDocument));
        if (!processCommand(newSpread.get()))
            return false;
        // Queried after the command has run, so that the count includes the new spread.
        host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "destSpreadList");
        if (!spreads || spreads->GetCount() == 0)
            return false;
        host::InterfacePtr<host::ICommand> duplicate;
        host::InterfacePtr<host::IDuplicateSpreadCmdData> target = createCommandData<host::IDuplicateSpreadCmdData>(
            host::kDuplicateSpreadCmdBoss, "duplicateSpreadCmd", "duplicateSpreadCmdData", duplicate);
        if (!target)
            return false;
        target->Set(host::UIDRef(getDataBase(), spreads->GetNthUID(spreads->GetCount() - 1)));
        // The item list lies in the source's database and the target in this document's, which is
        // what carries the content across.
        duplicate->SetItemList(host::UIDList(host::UIDRef(source.GetDataBase(), spreadUID)));
        if (!processCommand(duplicate.get()))
            return false;
    }
    return true;
}

// Moves the items of every content layer to the first one, spread by spread, and then deletes the
// emptied layers. With content layers A, B and C, the items of B and C go to A, and B and C are
// deleted.
bool inTOVADocumentHelper::flattenDocument() {
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    host::InterfacePtr<host::ILayerList> layers =
        spreads ? queryReported<host::ILayerList>(fDocument, "layerList") : host::InterfacePtr<host::ILayerList>();
    if (!layers)
        return false;
    host::IDataBase* db = getDataBase();
    host::UIDRef target = host::UIDRef::gNull;
    std::vector<host::UID> others;
    for (host::UID spreadUID : spreads->GetUIDs()) {
        host::InterfacePtr<host::ISpread> spread = queryReported<host::ISpread>(host::UIDRef(db, spreadUID), "spread");
        if (!spread)
            return false;
        for (host::UID layerUID : layers->GetUIDs()) {
            host::InterfacePtr<host::IDocumentLayer> layer =
                queryReported<host::IDocumentLayer>(host::UIDRef(db, layerUID), "documentLayer");
            if (!layer)
                return false;
            if (!layer->IsContentLayer())
                continue;
            // Chosen once, at the first content layer met. In the first spread this branch also
            // skips that layer; in later spreads the comparison below does.
            if (target.IsNull()) {
                target = host::UIDRef(db, layerUID);
                continue;
            }
            if (layerUID == target.GetUID())
                continue;
            // The layer loop runs again for each spread, so layers are noted during the first
            // only; otherwise each would stand in the list several times.
            if (spreadUID == spreads->GetNthUID(0))
                others.push_back(layerUID);
            // A document layer has a separate spread layer in each spread, and the children of
            // that one are the items to move.
            host::InterfacePtr<host::IHierarchy> hier = queryReported<host::IHierarchy>(
                host::UIDRef(db, spread->GetSpreadLayerUID(layerUID)), "contentSpreadLayer");
            if (!hier)
                return false;
            if (hier->GetChildCount() == 0)
                continue;
            host::InterfacePtr<host::ICommand> move;
            host::InterfacePtr<host::IUIDData> to =
                createCommandData<host::IUIDData>(host::kMoveToLayerCmdBoss, "moveToLayerCmd", "uidData", move);
            if (!to)
                return false;
            to->Set(target);
            // The children are copied into the command's list first, since the move takes them out
            // of the hierarchy they are read from.
            move->SetItemList(host::UIDList(db, std::vector<host::UID>(hier->GetChildren())));
            if (!processCommand(move.get()))
                return false;
        }
    }
    // The emptied layers go by one command, so that undo brings them back.
    bool made = true;
    // Deleting must wait until all spreads are done, because a layer takes the items still on it
    // along.
    if (!others.empty())
        runOn(host::kDeleteLayerCmdBoss, "layerCmd", host::UIDList(db, others), made);
    return true;
}

// The number counts from 1, and one out of range keeps the first spread. Of five spreads, 3 keeps
// index 2 and deletes 0, 1, 3 and 4, while 0 or 9 keeps index 0.
void inTOVADocumentHelper::makeSingleSpread(std::int32_t spreadNumber) {
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads || spreads->GetCount() <= 1)
        return;
    const int count = spreads->GetCount();
    const int keep = spreadNumber < 1 || spreadNumber > count ? 0 : spreadNumber - 1;
    // All spreads are collected before anything is deleted, so the indices stay valid while they
    // are read.
    host::UIDList others(getDataBase());
    for (int i = 0; i < count; ++i)
        if (i != keep)
            others.Append(spreads->GetNthUID(i));
    bool made = true;
    runOn(host::kDeleteSpreadCmdBoss, "deleteSpreadCmd", others, made);
}

// Reduces the document to one spread, then removes the pages not of the wanted kind, and applies
// the layer mapping last. The mapping is not applied when one of the early returns is taken.
void inTOVADocumentHelper::makeSinglePage(std::int32_t spreadNumber, bool keepKindZero,
                                          const dtpLayerMapping& layerMapping, bool defaultDeleteData) {
    // This has to run first: everything after it takes the spread at index 0 for the wanted one.
    makeSingleSpread(spreadNumber);
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads || spreads->GetCount() == 0)
        return;
    const host::UIDRef spreadRef(getDataBase(), spreads->GetNthUID(0));
    // Queried only to be sure that the spread has a geometry; the value is not used further.
    host::InterfacePtr<host::IGeometry> geometry = queryReported<host::IGeometry>(spreadRef, "nthSpreadGeom");
    host::InterfacePtr<host::ISpread> spread =
        geometry ? queryReported<host::ISpread>(spreadRef, "theSpread") : host::InterfacePtr<host::ISpread>();
    if (!spread)
        return;
    const host::PageKind kept = keepKindZero ? host::kLeftPage : host::kRightPage;
    std::vector<host::UID> remove;
    bool anyKept = false;
    for (host::UID page : spread->GetPages()) {
        if (host::LayoutUtils::GetPageKind(host::UIDRef(getDataBase(), page)) == kept)
            anyKept = true;
        else
            remove.push_back(page);
    }
    // Without a page of the kept kind the first page stays.
    if (!anyKept && !remove.empty())
        remove.erase(remove.begin());
    // The list is empty for a spread of one page: that page is either of the kept kind or was
    // spared just above. At least one page is therefore left in every case.
    if (!remove.empty()) {
        host::InterfacePtr<host::ICommand> command = createCommandReported(host::kDeletePageCmdBoss, "deletePageCmd");
        if (!command)
            return;
        // The flag is touched only to turn it off; otherwise the command keeps its own default.
        if (!defaultDeleteData) {
            host::InterfacePtr<host::IBoolData> flag = queryReported<host::IBoolData>(command.get(), "boolData");
            if (!flag)
                return;
            flag->Set(false);
        }
        command->SetItemList(host::UIDList(getDataBase(), remove));
        processCommand(command.get());
    }
    applyLayerMapping(layerMapping);
}

// Deletes the pages from the first index up to, but not including, the end; -1 means to the end of
// the document. Of six pages, 2 and 4 remove indices 2 and 3. The optional point goes in and comes
// back in pasteboard coordinates, following the page it lies on. The result is true only if pages
// were deleted, so an empty range gives false.
bool inTOVADocumentHelper::deletePages(std::int32_t firstPageIndex, std::int32_t endPageIndex, double* x, double* y,
                                       std::int32_t sectionStart) {
    host::InterfacePtr<host::IDocument> doc = queryReported<host::IDocument>(fDocument, "doc");
    host::InterfacePtr<host::IPageList> pages =
        doc ? queryReported<host::IPageList>(fDocument, "pageList") : host::InterfacePtr<host::IPageList>();
    if (!pages)
        return false;
    const int count = pages->GetPageCount();
    const int end = endPageIndex == -1 ? count : endPageIndex;
    host::UIDList remove(getDataBase());
    // Both bounds are limited to the document, so a negative start or an end past the last page is
    // harmless.
    for (int i = std::max(0, firstPageIndex); i < end && i < count; ++i)
        remove.Append(pages->GetNthPageUID(i));
    const bool withLocation = x && y;
    host::PMPoint location{withLocation ? *x : 0.0, withLocation ? *y : 0.0};
    host::UIDRef holder = host::UIDRef::gNull;
    // The page is looked for before the deletion, while the point still fits the layout. The
    // search begins behind the deleted range, so the page found is one that stays, and it stops at
    // the first match.
    for (int i = std::max(0, end); withLocation && i < count && holder.IsNull(); ++i) {
        const host::UIDRef page = pageAt(*pages, getDataBase(), i);
        host::PMRect box;
        if (!pasteboardBox(page, box, "pageGeom"))
            return false;
        if (box.Contains(location, kPageTolerance)) {
            holder = page;
            // In the page's own coordinates the point stays right when the page moves. If the
            // page's origin is its corner at 600, a point at 650 becomes 50, and with the page
            // later at 0 it comes back as 50.
            host::Geometry::TransformPasteboardPointToInner(page, location);
        }
    }
    bool deleted = false;
    if (remove.Length() > 0) {
        bool made = true;
        deleted = runOn(host::kDeletePageCmdBoss, "deletePageCmd", remove, made);
        // Only a missing command ends the call here. One that ran and failed goes on to the
        // numbering and the point, with the result false.
        if (!made)
            return false;
    }
    // Done after the deletion, because the section is tied to whichever page is first by then. A
    // value of 0 or less leaves the numbering alone.
    if (sectionStart > 0)
        setSectionStart(sectionStart);
    if (!holder.IsNull()) {
        // The same page is used again, now at its new place, which turns the kept inner point into
        // the new pasteboard position.
        host::Geometry::TransformInnerPointToPasteboard(holder, location);
        *x = location.x;
        *y = location.y;
    } else if (withLocation) {
        logMessage(DTP_POS, kLogError, "Failed to adjust location %ls", formatPoint(*x, *y).c_str());
    }
    return deleted;
}

// Makes a section start at the document's first page with the given number. It returns nothing, so
// failures show only in the log.
void inTOVADocumentHelper::setSectionStart(std::int32_t startPageNumber) {
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ISectionCmdData> data = createCommandData<host::ISectionCmdData>(
        host::kModifySectionCmdBoss, "modifySectionSettingsCmd", "sectionCmdData", command);
    host::InterfacePtr<host::IBoolData> flag =
        data ? queryReported<host::IBoolData>(command.get(), "boolData") : host::InterfacePtr<host::IBoolData>();
    host::InterfacePtr<host::ISectionList> sections =
        flag ? queryReported<host::ISectionList>(fDocument, "sectionList") : host::InterfacePtr<host::ISectionList>();
    // The queries above are chained, so a valid section list means that the command, its data and
    // its flag are valid too.
    if (!sections)
        return;
    flag->Set(true);
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages || pages->GetPageCount() == 0)
        return;
    // The first section that holds pages is renumbered.
    for (int i = 0; i < sections->GetSectionCount(); ++i) {
        host::Section section = sections->GetNthSection(i);
        // A negative index means that the section's start page is not in the page list, so the
        // section is passed over.
        if (pages->GetPageIndex(section.startPage) < 0)
            continue;
        // The entry is a local copy; changes take effect only through the command. The start moves
        // to the first page even if the section began later, and continued numbering must be off
        // for the start number to count.
        section.startPage = pages->GetNthPageUID(0);
        section.continueNumbering = false;
        section.startNumber = startPageNumber;
        data->Set(section);
        // Tells the command which section of the list is meant, if it has a place for the index.
        if (host::InterfacePtr<host::IIntData> index(command.get()); index)
            index->Set(i);
        command->SetItemList(host::UIDList(fDocument));
        processCommand(command.get());
        // Reads the section from the list again, since the local copy would show the wanted number
        // whether or not the command worked.
        if (sections->GetNthSection(i).startNumber != startPageNumber)
            logMessage(DTP_POS, kLogError, "The section start page number doesn't match");
        return;
    }
}
