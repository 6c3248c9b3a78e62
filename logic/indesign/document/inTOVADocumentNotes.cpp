// The document helper's work on the placement records: the server objects
// placed on a page, the plan notes changed or deleted on a page, relinking
// the records after a version change, and removing tag elements that no
// longer hold content.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/Database.h"
#include "host/Environment.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemIterator.h"
#include "logic/indesign/document/inTOVAPlaceTagVisitors.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/place/dtpPlacedPosition.h"

#include <algorithm>

using inTOVAPlaceTags::instantiate;
using inTOVAPlaceTags::kPlaceTag;

namespace {

// With start position 0, rfind can match only at the beginning and does not search the rest.
// "TOVATABLE" with the prefix "TOVA" gives 0, while "myTOVA" gives npos.
bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether one child of a place element shows on the page; `ok` false
// (reported) when a host object is missing.
bool liesOnPage(const host::IIDXMLElement& child, const std::set<host::UID>& pageFrames, bool& ok) {
    // A false result has two meanings, and the flag separates them: the child is simply not on the
    // page, or the lookup failed. Callers must test the flag before they use the result.
    ok = true;
    // A child with another kind of content counts as not on the page, and that is no error.
    if (child.GetContent().kind != inTOVACompatUtils::contentItemType())
        return false;
    const host::UIDRef content = child.GetContentReference();
    // The object must exist before its class is read from the database below.
    if (!content.GetDataBase() || !host::InterfacePtr<host::IPMUnknown>(content, host::kIUnknownIID)) {
        logSoftwareAssert(DTP_POS, "unknown");
        return ok = false;
    }
    // Content other than a story is compared through the frame that owns it, because the page set
    // holds the UIDs of owning frames and not of their content.
    if (content.GetDataBase()->GetClass(content.GetUID()) != host::kTextStoryBoss)
        return pageFrames.count(getOwningSplineItem(content).GetUID()) > 0;
    // A story has no page of its own and shows wherever one of its frames lies. One that runs over
    // two pages is found on both, and one without frames on neither.
    std::vector<host::UIDRef> frames;
    if (!storyFrames(content, frames, true))
        return ok = false;
    return std::any_of(frames.begin(), frames.end(), [&](const host::UIDRef& frame) {
        return pageFrames.count(getOwningSplineItem(frame).GetUID()) > 0;
    });
}

}  // namespace

std::set<host::UID> inTOVADocumentHelper::getItemsOnPage(std::int32_t pageIndex) {
    std::set<host::UID> frames;
    if (!queryReported<host::ISpreadList>(fDocument, "spreadList"))
        return frames;
    // The value goes in as an index in the document, and queryISpreadForPageIndex turns it into
    // the page's place in its spread. With spreads of one, two and two pages, index 4 becomes 1 in
    // the third spread.
    std::int32_t inSpread = pageIndex;
    host::InterfacePtr<host::ISpread> spread = queryISpreadForPageIndex(inSpread);
    if (!spread) {
        logSoftwareAssert(DTP_POS, "spread");
        return frames;
    }
    if (inSpread < 0 || inSpread >= spread->GetNumPages())
        return frames;
    // Several items can belong to one owning frame. The set keeps that frame once, and items
    // without an owning frame are left out.
    for (host::UID item : spread->GetItemsOnPage(inSpread))
        if (const host::UIDRef frame = getOwningSplineItem(host::UIDRef(getDataBase(), item)); !frame.IsNull())
            frames.insert(frame.GetUID());
    return frames;
}

// The frames on the page are gathered first, then each place element is tested against them
// through its children. Unlike getItemsMountedFromPlan, a failed lookup gives an empty list and
// not a partial one.
std::vector<dtpTOVAObjectRef> inTOVADocumentHelper::getPlacedItems(std::int32_t pageNumber) {
    const std::int32_t pageIndex = getRelativePageNumber(pageNumber);
    const dtpPageItemIteratorOptions options(true, true, false, false, true, false, false, false, false, false);
    std::set<host::UID> pageFrames;
    for (inTOVAPageItemIterator items(this, options); items.next();)
        if (items.getPageIndex() == pageIndex)
            if (const host::UIDRef frame = getOwningSplineItem(items.getCurrentItem()); !frame.IsNull())
                pageFrames.insert(frame.GetUID());
    host::InterfacePtr<host::IIDXMLElement> root = inTOVAPlaceTags::queryRootElement(getDataBase());
    if (!root)
        return {};
    const host::UID tag = acquireTag(getDataBase(), kPlaceTag);
    // One object can have several placements on the page. The set returns it once, so the list
    // follows the order of the object references and not that of the elements.
    std::set<dtpTOVAObjectRef> placed;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        host::InterfacePtr<host::IIDXMLElement> element = instantiate(root->GetNthChild(i));
        if (!element) {
            logSoftwareAssert(DTP_POS, "element");
            return {};
        }
        if (element->GetTagUID() != tag)
            continue;
        // From the last child: a placement shows on every page one of its
        // frames lies on.
        for (int c = element->GetChildCount() - 1; c >= 0; --c) {
            host::InterfacePtr<host::IIDXMLElement> child = instantiate(element->GetNthChild(c));
            if (!child) {
                logSoftwareAssert(DTP_POS, "childElem");
                return {};
            }
            bool ok = true;
            const bool onPage = liesOnPage(*child, pageFrames, ok);
            if (!ok)
                return {};
            // One child on the page is enough, so the record is read once and the remaining
            // children are not looked at.
            if (onPage) {
                placed.insert(readPlaceRecord(*element).fObject);
                break;
            }
        }
    }
    return std::vector<dtpTOVAObjectRef>(placed.begin(), placed.end());
}

// The visitor collects the changes while visitItems walks the document, and the list is copied out
// of it afterwards. The parameter is already an index, whereas noteDeletes takes a page number and
// converts it.
std::vector<dtpNoteChange> inTOVADocumentHelper::noteChanges(std::int32_t pageIndex) {
    NoteChangesVisitor visitor(getDataBase(), fDocument.GetUID(), getItemsOnPage(pageIndex));
    visitItems(visitor);
    return visitor.fChanges;
}

void inTOVADocumentHelper::noteDeletes(std::int32_t pageNumber, const std::wstring& layerName) {
    // The page's frames are collected before the walk begins, so the visitor works with a fixed
    // set even if the walk alters the document.
    NoteDeleteVisitor visitor(getDataBase(), fDocument.GetUID(), getItemsOnPage(getRelativePageNumber(pageNumber)),
                              layerName);
    visitItems(visitor);
}

// Both maps lead from an old ID to its new one. Place elements are relinked by plan and section,
// page records by plan only, so both places have to be kept in step when the mapping changes.
void inTOVADocumentHelper::relinkDocument(const dtpRelinkMap& planMap, const dtpRelinkMap& sectionMap) {
    host::InterfacePtr<host::IIDXMLElement> root = inTOVAPlaceTags::queryRootElement(getDataBase());
    if (!root)
        return;
    const host::UID tag = acquireTag(getDataBase(), kPlaceTag);
    for (int i = 0; i < root->GetChildCount(); ++i) {
        host::InterfacePtr<host::IIDXMLElement> element = instantiate(root->GetNthChild(i));
        if (!element) {
            logSoftwareAssert(DTP_POS, "element");
            return;
        }
        if (element->GetTagUID() != tag)
            continue;
        dtpPlacedPosition record = readPlaceRecord(*element);
        // Both lookups use the IDs as stored, and each is replaced at most once. With A to B and B
        // to C in the map, a record on A ends on B; a second run with the same map would take it
        // on to C.
        const auto plan = planMap.find(record.fPlannedPageID);
        const auto section = sectionMap.find(record.fSectionID);
        if (plan == planMap.end() && section == sectionMap.end())
            continue;
        if (plan != planMap.end())
            record.fPlannedPageID = plan->second;
        if (section != sectionMap.end())
            record.fSectionID = section->second;
        // The whole record is written back, not just the changed ID. Elements that neither map
        // touches are passed over above and not written.
        setElementAttributes(element.get(), record.toXML());
    }
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    for (int i = 0; pages && i < pages->GetPageCount(); ++i) {
        const host::UIDRef page = inTOVADocument::pageAt(*pages, getDataBase(), i);
        host::InterfacePtr<IinTOVALogicPlaceDataHolder> holder =
            queryReported<IinTOVALogicPlaceDataHolder>(page, "tovaPlaceDataHolder");
        if (!holder)
            return;
        dtpPlacedPosition record = holder->getPlaceData();
        const auto plan = planMap.find(record.fPlannedPageID);
        // A page without a plan stays without one, even if the map had an entry for the empty ID.
        if (record.fPlannedPageID.empty() || plan == planMap.end())
            continue;
        record.fPlannedPageID = plan->second;
        holder.reset();
        inTOVAPlaceTags::storePageRecord(page, record);
    }
}

// Elements are tidied first and stories after that. The key is read once at the start, so letting
// go of it during the run changes nothing.
void inTOVADocumentHelper::tidyTags() {
    // Frameless stories go only on the user's explicit wish; a server run
    // holds no key, so it never deletes them.
    const bool deleteStories = host::IsShiftKeyPressed();
    host::InterfacePtr<host::IIDXMLElement> root = inTOVAPlaceTags::queryRootElement(getDataBase());
    if (!root)
        return;
    // The walk goes backwards so that a deletion does not shift the children still to come. The
    // count is checked again because more than one may go: if it falls from five to two after
    // index 4, indices 3 and 2 are skipped and the walk resumes at 1.
    for (int i = root->GetChildCount() - 1; i >= 0; --i) {
        if (i >= root->GetChildCount())
            continue;
        const host::XMLReference child = root->GetNthChild(i);
        if (!instantiate(child)) {
            logSoftwareAssert(DTP_POS, "element");
            return;
        }
        tidyElement(child);
    }
    if (!deleteStories)
        return;
    // The stories are collected first and deleted in a second pass, so none disappears while the
    // list of all stories is being walked.
    std::set<host::UID> frameless;
    for (host::UID uid : host::TextUtils::AllStories(getDataBase())) {
        host::InterfacePtr<host::ITextModel> text(host::UIDRef(getDataBase(), uid));
        if (!text)
            continue;
        // A story without a frame list is treated like one whose list is empty.
        host::InterfacePtr<host::IFrameList> frames(host::UIDRef(getDataBase(), text->GetFrameListUID()));
        if (!frames || frames->GetFrameCount() == 0)
            frameless.insert(uid);
    }
    for (host::UID story : frameless)
        chkSuccess(host::TextCmds::DeleteStory(host::UIDRef(getDataBase(), story)), "Error deleting story %d\n");
}

// Children are handled before their parent, so a chain of emptied elements can go in a single
// pass. The result is true only if this element was deleted, and the caller uses that to decide
// about the parent.
bool inTOVADocumentHelper::tidyElement(const host::XMLReference& reference) {
    host::InterfacePtr<host::IIDXMLElement> element = instantiate(reference);
    if (!element)
        return false;
    const std::wstring name = element->GetTagString().ToWString();
    // A table is known by its tag name or by a PV attribute that begins with table markup. The
    // attribute is read only after its presence has been checked.
    const bool table = startsWith(name, L"TOVATABLE") ||
                       (element->HasAttribute(host::WideString(L"PV")) &&
                        startsWith(element->GetAttributeValue(host::WideString(L"PV")).ToWString(), L"<table"));
    bool remove = false;
    if (table) {
        remove = true;
        // A table goes only if none of its direct children has content, and one without children
        // goes as well. The first child with content ends the loop.
        for (int i = element->GetChildCount() - 1; i >= 0 && remove; --i)
            if (host::InterfacePtr<host::IIDXMLElement> child = instantiate(element->GetNthChild(i)))
                remove = !child->GetContent().item.IsValid();
    } else {
        // An element with content of its own stays, and nothing below it is examined.
        if (element->GetContent().item.IsValid())
            return false;
        bool childDeleted = false;
        for (int i = element->GetChildCount() - 1; i >= 0; --i) {
            if (i >= element->GetChildCount())
                continue;
            const host::XMLReference child = element->GetNthChild(i);
            if (!instantiate(child)) {
                logSoftwareAssert(DTP_POS, "element");
                return false;
            }
            // The recursive call stands first on purpose. The other way round, the short circuit
            // would skip the remaining children once one had been deleted.
            childDeleted = tidyElement(child) || childDeleted;
        }
        // An empty element with a TOVA tag goes in any case, while one with another tag goes only
        // if this pass took a child from it. An element of another tag that was empty from the
        // start is therefore kept, and so is one that still has a child.
        remove = (startsWith(name, L"TOVA") || childDeleted) && element->GetChildCount() == 0;
    }
    if (!remove)
        return false;
    // The interface is released before its element is deleted; from here on only the reference is
    // used.
    element.reset();
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    return commands && commands->DeleteElement(reference, true) == host::kSuccess;
}
