// The document helper's pages: page and spread geometry, inserting pages,
// moving items to another page, the page height of growing documents and
// saving.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/Units.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpPageItem.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using inTOVADocument::pageAt;
using inTOVADocument::pasteboardBox;
using inTOVADocument::stackedRefs;

namespace {

// The category that logItems() both tests and logs under, so the level check and the message go by
// the same setting.
constexpr const char* kDocumentPagesCategory = "inTOVADocumentHelper";

// Gives the UIDs in list order with "; " between them and none at the ends, so UIDs 12 and 15 read
// "12; 15". An empty list gives an empty text.
std::wstring joinUIDs(const host::UIDList& items) {
    std::wstring text;
    for (host::UID uid : items.UIDs())
        text += (text.empty() ? L"" : L"; ") + std::to_wstring(uid.Get());
    return text;
}

// Asks for the debug level first, because joinUIDs() builds a text over the whole list and
// moveItems() calls this up to three times per move.
void logItems(const char* what, const host::UIDList& items) {
    if (dtpLog::getInstance().isLevelEnabled(kLogDebug, kDocumentPagesCategory))
        logMessageInCategory(DTP_POS, kLogDebug, kDocumentPagesCategory, "%s %ls\n", what, joinUIDs(items).c_str());
}

// A path below the document folder: relative, without "..", so that a
// caller's name cannot leave the folder.
bool staysInside(const std::wstring& path) {
    // Being absolute is not the only way to leave the folder. On Windows "C:name" has a root name
    // and "\name" a root directory, yet neither counts as absolute, so each property is tested on
    // its own. An empty path names no file and is refused too.
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    // Parts are compared whole: "a/../b" is refused even though it would end up inside the folder,
    // while a file called "a..b" passes.
    for (const auto& part : relative)
        if (part == "..")
            return false;
    return true;
}

}  // namespace

// The four outputs are written only after both the page box and the margins were found, so a false
// leaves the caller's values as they were.
bool inTOVADocumentHelper::getPageDimensions(double& top, double& left, double& right, double& bottom,
                                             std::int32_t pageIndex) {
    host::UIDRef page;
    host::PMRect box;
    if (!pageWithBox(pageIndex, page, box, "pageGeom"))
        return false;
    host::InterfacePtr<host::IMargins> margins = queryReported<host::IMargins>(page, "pageMargins");
    if (!margins)
        return false;
    // From the top-left margin corner to the page's right and bottom edges.
    const host::PMRect insets = margins->GetMargins();
    // With a page box from 0,0 to 600,800 and insets of 36 at the top and left, the result is top
    // 36, left 36, right 600 and bottom 800. The right and bottom insets are not taken off.
    top = box.top + insets.top;
    left = box.left + insets.left;
    right = box.right;
    bottom = box.bottom;
    return true;
}

bool inTOVADocumentHelper::getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                                   std::int32_t spreadIndex) {
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads)
        return false;
    // An index outside the list falls back to the first spread instead of failing, so a caller
    // cannot tell from the result that its index was out of range.
    if (spreadIndex < 0 || spreadIndex >= spreads->GetCount())
        spreadIndex = 0;
    // A document without spreads yields an invalid UID here, which keeps GetNthUID() from being
    // asked for an entry that does not exist.
    const host::UIDRef spread(fDocument.GetDataBase(),
                              spreads->GetCount() > 0 ? spreads->GetNthUID(spreadIndex) : host::kInvalidUID);
    host::InterfacePtr<host::IGeometry> geometry = queryReported<host::IGeometry>(spread, "nthSpreadGeom");
    if (!geometry)
        return false;
    // The geometry gives the box in the spread's own coordinates. The matrix takes it to
    // pasteboard coordinates, the same space in which moveItems() applies its offsets.
    const host::PMRect box = host::Geometry::InnerToPasteboardMatrix(spread).Transform(geometry->GetBoundingBox());
    top = box.top;
    left = box.left;
    right = box.right;
    bottom = box.bottom;
    return true;
}

// Turns a page index of the document into a spread and an index within that spread. pageIndex is
// both input and output: on success it holds the position inside the returned spread, so a caller
// that still needs the document index must pass a copy, as insertPages() does.
host::InterfacePtr<host::ISpread> inTOVADocumentHelper::queryISpreadForPageIndex(std::int32_t& pageIndex) {
    host::InterfacePtr<host::ISpreadList> spreads = queryReported<host::ISpreadList>(fDocument, "spreadList");
    if (!spreads)
        return {};
    for (host::UID uid : spreads->GetUIDs()) {
        const host::UIDRef ref(fDocument.GetDataBase(), uid);
        if (!queryReported<host::IGeometry>(ref, "nthSpreadGeom"))
            return {};
        host::InterfacePtr<host::ISpread> spread = queryReported<host::ISpread>(ref, "theSpread");
        if (!spread)
            return {};
        // With spreads of 1, 2 and 2 pages, index 4 becomes 3 after the first spread and 1 after
        // the second. As 1 is below 2, the third spread is returned with pageIndex 1. A negative
        // index would pass this test at the first spread, so callers have to rule it out
        // beforehand.
        if (pageIndex < spread->GetNumPages())
            return spread;
        pageIndex -= spread->GetNumPages();
    }
    // The index lies past the last page. By now pageIndex has been reduced by the pages of every
    // spread and is of no further use to the caller.
    return {};
}

bool inTOVADocumentHelper::insertPages(std::int32_t count, std::int32_t afterPageIndex) {
    dtpTOVALogicEvent::instance().fireBeforeInsertPages(inTOVADocument::eventDocument(fDocument));
    // A copy, because the search overwrites it with the index inside the spread, while
    // afterPageIndex is needed unchanged below to find the page in the document's page list.
    std::int32_t inSpread = afterPageIndex;
    host::InterfacePtr<host::ISpread> spread = afterPageIndex >= 0 ? queryISpreadForPageIndex(inSpread)
                                                                   : host::InterfacePtr<host::ISpread>();
    if (!spread) {
        logSoftwareAssert(DTP_POS, "spread");
        return false;
    }
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    // The new pages take over the master of the page they follow, so that page's master data is
    // read before the command is set up.
    host::InterfacePtr<host::IMasterPage> master = queryReported<host::IMasterPage>(
        pageAt(*pages, fDocument.GetDataBase(), afterPageIndex), "lastMasterPage");
    if (!master)
        return false;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IPageCmdData> pageData =
        createCommandData<host::IPageCmdData>(host::kNewPageCmdBoss, "newPageCmd", "pageCmdData", command);
    if (!pageData)
        return false;
    // A page without a master has an invalid UID here. The master data of the command is then left
    // untouched and the pages are still inserted.
    if (master->GetMasterSpreadUID().IsValid()) {
        host::InterfacePtr<host::IApplyMasterCmdData> masterData =
            queryReported<host::IApplyMasterCmdData>(command.get(), "applyMasterCmdData");
        if (!masterData)
            return false;
        masterData->Set(master->GetMasterSpreadUID());
    }
    host::PageCmdSpec spec;
    spec.spread = host::GetUIDRef(spread.get());
    spec.count = count;
    // The position counts within the spread, not the document. If afterPageIndex 4 was resolved to
    // index 1 of its spread, the new pages start at position 2, right behind that page.
    spec.position = inSpread + 1;
    pageData->Set(spec);
    // The result is kept until the event has been fired, so listeners hear of the end of the
    // insertion even when the command failed.
    const bool done = processCommand(command.get());
    dtpTOVALogicEvent::instance().fireAfterInsertPages(inTOVADocument::eventDocument(fDocument));
    return done;
}

// Works in two steps: a command that takes the items to the target page's spread, if they are on
// another one, then a translation by the offsets. An empty set counts as done.
bool inTOVADocumentHelper::moveItems(std::int32_t targetPageIndex, const dtpPageItemSet& items,
                                     double verticalOffset, double horizontalOffset) {
    if (items.empty())
        return true;
    if (!queryReported<host::IDocument>(fDocument, "theDoc"))
        return false;
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return false;
    if (targetPageIndex < 0 || targetPageIndex > pages->GetPageCount())
        return false;
    host::InterfacePtr<host::IHierarchy> pageHierarchy =
        queryReported<host::IHierarchy>(pageAt(*pages, fDocument.GetDataBase(), targetPageIndex), "pageHier");
    if (!pageHierarchy)
        return false;
    // Items are moved to a spread, not to a page, so the page only serves to find its spread.
    // Where on the spread the items end up is decided by the offsets.
    const host::UIDRef target(fDocument.GetDataBase(), pageHierarchy->GetSpreadUID());
    if (!queryReported<host::ISpread>(target, "spread"))
        return false;
    // Moved bottom to top, so that they keep their stacking on the target
    // spread whatever the order of their records in memory.
    const std::vector<host::UIDRef> stacked = stackedRefs(items);
    if (stacked.empty())
        return false;
    const host::UIDRef first = stacked.front();
    host::InterfacePtr<host::IHierarchy> itemHierarchy = queryReported<host::IHierarchy>(first, "pageItemHier");
    if (!itemHierarchy)
        return false;
    // The spread of the bottommost item stands for the whole set: whether a move between spreads
    // is needed is decided by this item alone.
    const host::UID source = itemHierarchy->GetSpreadUID();
    if (!source.IsValid() || !host::InterfacePtr<host::ISpread>(first.GetDataBase(), source))
        return false;
    host::UIDList list(first.GetDataBase());
    for (const host::UIDRef& ref : stacked)
        list.Append(ref.GetUID());
    logItems("before moveitems", list);
    // Moving within one spread needs no change of parent, so the first command is left out and
    // only the translation remains.
    if (source != target.GetUID()) {
        host::InterfacePtr<host::ICommand> command;
        host::InterfacePtr<host::IUIDData> data =
            createCommandData<host::IUIDData>(host::kMoveToSpreadCmdBoss, "moveToSpreadCmd", "uidData", command);
        if (!data)
            return false;
        data->Set(target);
        command->SetItemList(list);
        if (!processCommand(command.get()))
            return false;
        logItems("after move to spread", command->GetItemList());
    }
    // Without offsets the work ends here. Past this point the items may already be on the target
    // spread, and a false from the translation does not take that step back.
    if (verticalOffset == 0 && horizontalOffset == 0)
        return true;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ITransformCmdData> data =
        createCommandData<host::ITransformCmdData>(host::kTransformCmdBoss, "moveRelCmd", "moveRelCmdData", command);
    if (!data)
        return false;
    // The offsets are pasteboard distances, so an item's own rotation or scaling does not bend
    // them. Translation() takes the horizontal part first, the reverse of this method's parameter
    // order.
    data->Set(host::TransformSpec(host::PMMatrix::Translation(horizontalOffset, verticalOffset),
                                  host::CoordinateSpace::kPasteboard));
    command->SetItemList(list);
    if (!processCommand(command.get()))
        return false;
    logItems("afterTranslate", command->GetItemList());
    return true;
}

void inTOVADocumentHelper::saveDocument() {
    host::InterfacePtr<host::IDocument> document = queryReported<host::IDocument>(fDocument, "theDoc");
    if (!document)
        return;
    // A document that was never saved has no file to write to, so the user gets a message instead.
    // saveDocumentAs() is the way to give it one.
    if (document->GetSavedState() != 1) {
        alertError(DTP_POS, "Document has never been saved - can't save it");
        return;
    }
    chkSuccess(host::DocUtils::SaveDocument(fDocument), "Error saving document %d\n");
}

bool inTOVADocumentHelper::isModified() {
    host::InterfacePtr<host::IDocument> document(fDocument);
    // When the document cannot be reached the answer is true, so false is a definite statement
    // that there is nothing to save.
    return !document || document->IsModified();
}

// The path is taken as it stands unless relativeToDocumentFolder is set; only then is it checked
// and put behind the document folder.
bool inTOVADocumentHelper::saveDocumentAs(const std::wstring& path, bool relativeToDocumentFolder) {
    if (fDocument == host::UIDRef::gNull)
        return false;
    std::wstring target = path;
    if (relativeToDocumentFolder) {
        // The name comes from outside: it may not leave the document folder.
        if (!staysInside(path)) {
            alertError(DTP_POS, "SaveDocumentAs refused a path outside the document folder: %ls\n", path.c_str());
            return false;
        }
        // The two texts are joined without a separator, so getDocumentFolder() has to end with
        // one.
        target = getDocumentFolder() + path;
    }
    host::ErrorCode code =
        host::DocUtils::SaveDocumentAs(fDocument, host::IDFile(dtpTOVAStringUtils::toUTF8(target)));
    // The call can report success while the host's global error code is set. That code is fetched
    // too, so that such a save counts as failed.
    if (code == host::kSuccess)
        code = host::ErrorUtils::PMGetGlobalErrorCode();
    if (code == host::kSuccess)
        return true;
    // The error is dealt with here, so the global code is cleared; left set, it would make later
    // commands fail. A cancelled save also returns false, but without a message, as the user chose
    // it.
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    if (code != host::kCancel)
        alertError(DTP_POS, "SaveDocumentAs returned error %d\n", static_cast<int>(code));
    return false;
}

// Returns the height of the first page and runs no command, so the page keeps its size. 0.0 means
// that the page list or the page's geometry could not be had.
double inTOVADocumentHelper::resizeToAllowPageBelowMargin() {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return 0.0;
    host::InterfacePtr<host::IGeometry> geometry =
        queryReported<host::IGeometry>(pageAt(*pages, fDocument.GetDataBase(), 0), "pageGeom");
    return geometry ? geometry->GetBoundingBox().Height() : 0.0;
}

// Reads the first page but sets the size on the document: the command's item is the document
// itself, and the width sent along is the first page's.
void inTOVADocumentHelper::setPageHeight(double height) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return;
    host::InterfacePtr<host::IGeometry> geometry =
        queryReported<host::IGeometry>(pageAt(*pages, fDocument.GetDataBase(), 0), "pageGeom");
    if (!geometry)
        return;
    // A height the host cannot take would fail the command and, with its
    // error code left set, the caller's later commands.
    if (!std::isfinite(height) || height <= 0 || height > host::kMaxPageSide) {
        logMessage(DTP_POS, kLogError, "Page height %f refused: it must lie above 0 and up to %f\n", height,
                   static_cast<double>(host::kMaxPageSide));
        return;
    }
    const host::PMRect box = geometry->GetBoundingBox();
    // Heights that differ only by rounding count as equal, for instance 800 and 800.000000001,
    // which are 1e-9 apart. This spares the document a command that changes nothing.
    if (std::fabs(box.Height() - height) < 1e-8)
        return;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ISetPageSizeCmdData> data =
        createCommandData<host::ISetPageSizeCmdData>(host::kSetPageSizeCmdBoss, "setDataCmd", "setData", command);
    if (!data)
        return;
    data->Set(host::PageSizeSpec{box.Width(), height});
    command->SetItemList(host::UIDList(fDocument));
    processCommand(command.get());
}
