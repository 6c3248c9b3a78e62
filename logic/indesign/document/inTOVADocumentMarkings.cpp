// The document helper's markings: recording a placement in its place
// element with the placed frames' elements under it, bringing the frames'
// versions in line with their layers, the plan cells of a plan's
// placements, and the plan markings that pages carry.
#include "logic/indesign/document/inTOVADocumentHelper.h"

#include "host/text/XML.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVALogicPlaceDataHolder.h"
#include "logic/indesign/document/inTOVADocumentPrivate.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/document/inTOVAPlaceTagVisitors.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <algorithm>
#include <utility>

using inTOVADocument::itemRef;
using inTOVAPlaceTags::instantiate;
using inTOVAPlaceTags::kPlaceTag;
using inTOVAPlaceTags::storePageRecord;

namespace {

// Whether the element lies within the place element (its parent chain
// reaches it).
bool liesWithin(const host::XMLReference& element, const host::XMLReference& placeElement) {
    // The test starts at the parent, so the place element does not count as lying within itself.
    // An element several levels down does count. The climb ends with false once a parent reference
    // no longer resolves, as it does above the root.
    for (host::InterfacePtr<host::IIDXMLElement> up = instantiate(element); up;) {
        const host::XMLReference parent = up->GetParent();
        if (parent == placeElement)
            return true;
        up = instantiate(parent);
    }
    return false;
}

// The element an object carries, when it can be instantiated.
host::XMLReference elementOf(const host::UIDRef& object) {
    host::InterfacePtr<host::IXMLUtils> utils(host::QueryUtils<host::IXMLUtils>());
    host::InterfacePtr<host::IXMLReferenceData> data(utils && !object.IsNull() ? utils->QueryXMLReferenceData(object)
                                                                              : nullptr);
    // A null object, a missing utility interface and an object without reference data all end in a
    // default reference. A reference that no longer resolves is replaced by a default one too, so
    // callers need only test IsValid().
    const host::XMLReference ref = data ? data->GetReference() : host::XMLReference();
    return instantiate(ref) ? ref : host::XMLReference();
}

// Moves an element under the place element, or makes a new one for the
// content there; the position grows with each.
void hangUnder(host::UID tag, const host::XMLReference& existing, const host::UIDRef& content,
               const host::XMLReference& placeElement, std::int32_t& position) {
    // An element already inside the placement, at whatever depth, stays where it is and the
    // position does not move. Marking the same items again therefore neither reorders them nor
    // makes second elements.
    if (existing.IsValid() && liesWithin(existing, placeElement))
        return;
    host::InterfacePtr<host::IXMLElementCommands> commands(host::QueryUtils<host::IXMLElementCommands>());
    // Starting from failure means that a missing command interface is reported by the same check
    // as a failed command.
    host::ErrorCode code = host::kFailure;
    // The tag and content matter only when an element is created. A caller that holds a valid
    // element may therefore pass a null content reference.
    if (commands)
        code = existing.IsValid() ? commands->MoveElement(existing, placeElement, position)
                                  : commands->CreateElement(tag, content, placeElement, position);
    // A failed command leaves the position alone, so the next element takes the slot that was not
    // filled.
    if (chkSuccess(code, "Error creating element %d\n"))
        ++position;
}

// A copy of the page items a child iterator hands out.
template <class Visit>
void forChildren(dtpPageItem& item, const dtpPageItemIteratorOptions& options, Visit visit) {
    // Each child is owned by the loop and destroyed after its visit, so a visitor must not keep
    // the reference. A missing iterator visits nothing, and a child that yields no page item is
    // skipped.
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(options, item);
    while (children && children->next())
        if (std::unique_ptr<dtpPageItem> child = children->getPageItem())
            visit(*child);
}

}  // namespace

void inTOVADocumentHelper::markPlacedItemsDefault(const dtpPlaceData& placeData,
                                                  const std::vector<dtpPageItem*>& items, const dtpLayerMap& layers) {
    // The false flag, not the zero offsets, tells queryPlaceElement which kind of call this is,
    // since markPlacedItemsAt can itself be given 0, 0 and passes true.
    markPlacedItems(placeData, items, layers, dtpPlacedPosition(placeData, 0, 0), false);
}

void inTOVADocumentHelper::markPlacedItemsAt(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                             const dtpLayerMap& layers, double x, double y) {
    markPlacedItems(placeData, items, layers, dtpPlacedPosition(placeData, x, y), true);
}

// The place element comes first, because everything else hangs under it. Then each item is tagged
// and given its version while all content layers are shown, and at the end the layers return to
// their earlier visibility.
void inTOVADocumentHelper::markPlacedItems(const dtpPlaceData& placeData, const std::vector<dtpPageItem*>& items,
                                           const dtpLayerMap& layers, dtpPlacedPosition record, bool keepOffsets) {
    const host::UID tag = acquireTag(getDataBase(), kPlaceTag);
    const host::XMLReference placeElement = queryPlaceElement(tag, record, keepOffsets);
    host::InterfacePtr<host::IIDXMLElement> element = instantiate(placeElement);
    if (!element) {
        logSoftwareAssert(DTP_POS, "placeElement");
        return;
    }
    // Items on hidden layers take their elements too. With none hidden (the
    // usual case) there is nothing to show, and the names of all layers are
    // read only when one is.
    std::set<std::wstring> visible;
    // The visible names are collected before anything is shown, as they are what the end of the
    // method restores. The second read passes null for them so that this set stays untouched.
    if (!readContentLayers(nullptr, &visible)) {
        std::set<std::wstring> all;
        readContentLayers(&all, nullptr);
        setVisibleLayers(all);
    }
    // Nothing in this loop may return early, or layers that were hidden would stay shown. A null
    // item is skipped with continue for that reason.
    for (dtpPageItem* item : items) {
        // New elements are appended. The count is read again for each item because one item, such
        // as a group, can add several elements.
        std::int32_t position = element->GetChildCount();
        const std::wstring layerName = item ? item->getLayerName() : std::wstring();
        tagPageItem(tag, item, placeElement, position);
        if (!item)
            continue;
        // A version given for the item's own layer wins over the placement's version. If the map
        // holds only the layer "Text", an item on "Text" takes the mapped version, while one on
        // "Images" takes the placement's version if that has mappings, and otherwise keeps its
        // data as it is.
        if (auto found = layers.find(layerName); found != layers.end()) {
            applyLayerVersion(*item, found->second, placeData.fWorkspaceID);
        } else if (!placeData.fVersion.fMappings.empty()) {
            // The placement's version brings no list of version IDs, so applying it also clears
            // the list an item held before.
            const dtpAppliedVersion version{placeData.fVersion.fVersionID, placeData.fVersion.fContextID,
                                            placeData.fVersion.fWorkspaceID, {}};
            applyLayerVersion(*item, version, placeData.fWorkspaceID);
        }
    }
    setVisibleLayers(visible);
}

// The kinds are tested in a fixed order: table, text, group, asset, then whatever remains. Tables
// and groups, and an asset frame around a single asset frame, are resolved by recursion or
// replacement, so the element ends up on the item that holds the content. The position is shared
// by reference through all the recursive calls.
void inTOVADocumentHelper::tagPageItem(host::UID tag, dtpPageItem* item, const host::XMLReference& placeElement,
                                       std::int32_t& position) {
    // This owns the frame that replaces a table item and must live until the method ends, because
    // item and helper point into it from then on.
    std::unique_ptr<dtpPageItem> tableFrame;
    const auto* helper = item ? dynamic_cast<const inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    if (helper && helper->isTableItem()) {
        // A table is tagged through the text frame that holds it.
        tableFrame = createPageItem(getOwningSplineItem(helper->getUIDRef()));
        item = tableFrame.get();
        // The helper has to be fetched again, since the old one still describes the table and not
        // its frame. If no frame could be made, both are null and the next test ends the method.
        helper = item ? dynamic_cast<const inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    }
    if (!tag.IsValid() || !item || !helper)
        return;
    const host::UIDRef ref = helper->getUIDRef();
    if (helper->isTextItem()) {
        auto* text = dynamic_cast<inTOVAPageItemTextHelper*>(item->getPageItemTextHelper());
        if (!text) {
            alertError(DTP_POS, "Should never have a null page item text helper.....\n");
            return;
        }
        const host::UIDRef story = text->getStoryRef();
        // Only the presence of a text model is checked here. A reference that is set but leads to
        // no story would otherwise be passed on as content to tag.
        if (story.IsNull() || !host::InterfacePtr<host::IPMUnknown>(story, host::kTextModelIID)) {
            logSoftwareAssert(DTP_POS, "textModel");
            return;
        }
        // A frame copied from another document carries its element on the
        // frame, not on its story; that one is moved as a tagged frame's is.
        host::XMLReference storyElement = elementOf(story);
        if (!storyElement.IsValid())
            storyElement = elementOf(ref);
        // Frames linked through one tagged story share its element. The first of them moves it
        // under the place element, and for the others hangUnder finds it there and does nothing.
        hangUnder(tag, storyElement, ref, placeElement, position);
        return;
    }
    if (helper->isGroupItem(false)) {
        const dtpPageItemIteratorOptions members(true, true, false, true, true, false, false, false, false, false);
        // The group gets no element of its own; its members become direct children of the place
        // element. Three plain frames without elements, starting at position 2, take positions 2,
        // 3 and 4. A member that is itself a group is treated the same way.
        forChildren(*item, members, [&](dtpPageItem& member) { tagPageItem(tag, &member, placeElement, position); });
        return;
    }
    if (helper->isAssetItem()) {
        host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(ref, "hier");
        if (!hierarchy)
            return;
        // An asset frame whose only child is another asset frame passes the marking inward, and
        // the outer frame gets no element. With a single child of another kind, the search below
        // goes on.
        if (hierarchy->GetChildCount() == 1) {
            const host::UIDRef child(ref.GetDataBase(), hierarchy->GetChildUID(0));
            if (inTOVAPageItemHelper(child).isAssetItem()) {
                if (std::unique_ptr<dtpPageItem> nested = createPageItem(child))
                    tagPageItem(tag, nested.get(), placeElement, position);
                return;
            }
        }
        // The element may sit on the content inside the frame and not on the frame. The first
        // child that carries one decides, and its element is moved. If none does, the frame itself
        // is tagged at the end.
        for (host::UID child : hierarchy->GetChildren()) {
            const host::XMLReference childElement = elementOf(host::UIDRef(ref.GetDataBase(), child));
            if (childElement.IsValid()) {
                hangUnder(tag, childElement, host::UIDRef::gNull, placeElement, position);
                return;
            }
        }
    }
    // A frame that carries an element itself (a template's tagged frame) has
    // it moved: a second one cannot be created, and the frame would stay
    // outside its placement.
    hangUnder(tag, elementOf(ref), ref, placeElement, position);
}

// The version goes to the children first and then to the item itself, so a group and its members
// end up with the same mount data. Items that are neither text nor group have no children visited.
void inTOVADocumentHelper::applyLayerVersion(dtpPageItem& item, const dtpAppliedVersion& version,
                                             const dtpWorkspaceID& ownWorkspace) {
    // The text test first: it is a pointer read, the group test a walk down the item.
    if (item.getPageItemTextHelper() || item.isGroupItem()) {
        const dtpPageItemIteratorOptions children(true, true, true, true, false, false, false, false, false, false);
        forChildren(item, children, [&](dtpPageItem& child) { applyLayerVersion(child, version, ownWorkspace); });
    }
    // The data is read whole, changed and stored back, so fields not assigned here keep their
    // values.
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    data.fMountVersion = version.fVersionID;
    data.fMountContextID = version.fContextID;
    data.fWorkspaceID = version.fWorkspaceID;
    // The workspace of the version is always written, but the override only when the placement
    // names a workspace. An empty one leaves an earlier override in place.
    if (!ownWorkspace.isEmpty())
        data.fOverrideWorkspaceID = ownWorkspace;
    data.fVersions = version.fVersionIDs;
    item.setTOVAPageItemData(std::move(data));
}

// Placements are merged by planned page and cell, in the order in which they are first met. An
// empty plan ID takes the placements of all plans.
std::vector<ObjectPath> inTOVADocumentHelper::getItemsMountedFromPlan(const std::wstring& planID, double) {
    std::vector<ObjectPath> paths;
    host::InterfacePtr<host::IIDXMLElement> root = inTOVAPlaceTags::queryRootElement(getDataBase());
    if (!root)
        return paths;
    const host::UID tag = acquireTag(getDataBase(), kPlaceTag);
    for (int i = 0; i < root->GetChildCount(); ++i) {
        host::InterfacePtr<host::IIDXMLElement> child = instantiate(root->GetNthChild(i));
        if (!child) {
            logSoftwareAssert(DTP_POS, "element");
            // An element that cannot be opened ends the walk, but the paths gathered so far are
            // still returned.
            break;
        }
        if (child->GetTagUID() != tag)
            continue;
        const dtpPlacedPosition record = readPlaceRecord(*child);
        if (!planID.empty() && planID != record.fPlannedPageID)
            continue;
        ObjectPath path;
        record.makeObjectPath(path);
        // Two place elements for the same page and cell, one holding object A and the other A and
        // B, give a single path with A and B. Without this merge the cell would be returned twice.
        auto held = std::find_if(paths.begin(), paths.end(), [&](const ObjectPath& other) {
            return other.fPlannedPageID == path.fPlannedPageID && other.fCell == path.fCell;
        });
        if (held == paths.end()) {
            paths.push_back(path);
            continue;
        }
        for (const dtpTOVAObjectRef& object : path.fObjects)
            if (std::find(held->fObjects.begin(), held->fObjects.end(), object) == held->fObjects.end())
                held->fObjects.push_back(object);
    }
    return paths;
}

void inTOVADocumentHelper::markPage(std::int32_t pageNumber, const dtpPlaceData& placeData) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return;
    // Page numbers need not start at zero, so the request is measured from the first page's
    // number. In a document of three pages starting at 5, number 7 gives index 2, while 4 and 8
    // give -1 and 3 and are refused.
    const std::int32_t first = getPageNumber(0);
    const std::int32_t index = pageNumber - first;
    if (index < 0 || index >= pages->GetPageCount()) {
        logMessage(DTP_POS, kLogError, "Invalid page number requested %d (%d - %d)\n", pageNumber, first,
                   first + pages->GetPageCount());
        return;
    }
    storePageRecord(inTOVADocument::pageAt(*pages, getDataBase(), index), dtpPlacedPosition(placeData, 0, 0));
}

// The counts are added to what the caller passes in, so one object can gather several documents.
// Pages without a plan add nothing.
void inTOVADocumentHelper::addPageMarkings(dtpPagePlanCounts& counts) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return;
    for (int i = 0; i < pages->GetPageCount(); ++i) {
        host::InterfacePtr<IinTOVALogicPlaceDataHolder> holder = queryReported<IinTOVALogicPlaceDataHolder>(
            inTOVADocument::pageAt(*pages, getDataBase(), i), "tovaPlaceDataHolder");
        // A page without a holder ends the whole walk; the counts of earlier pages remain in the
        // caller's object.
        if (!holder)
            return;
        const std::wstring& plan = holder->getPlaceData().fPlannedPageID;
        if (!plan.empty())
            ++counts[getPageNumber(i)][plan];
    }
}

// This takes a position counted from zero, unlike markPage, which takes a page number.
void inTOVADocumentHelper::updatePlanMarking(std::int32_t pageIndex, const std::wstring& planName) {
    host::InterfacePtr<host::IPageList> pages = queryReported<host::IPageList>(fDocument, "pageList");
    if (!pages)
        return;
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) {
        logMessage(DTP_POS, kLogError, "Invalid page index requested %d (%d)\n", pageIndex, pages->GetPageCount());
        return;
    }
    const host::UIDRef page = inTOVADocument::pageAt(*pages, getDataBase(), pageIndex);
    host::InterfacePtr<IinTOVALogicPlaceDataHolder> holder =
        queryReported<IinTOVALogicPlaceDataHolder>(page, "tovaPlaceDataHolder");
    if (!holder)
        return;
    // Working on a copy of the page's record lets the plan change while its other values are kept.
    dtpPlacedPosition record = holder->getPlaceData();
    // An unchanged plan stops here, so no store is made on the page for it.
    if (record.fPlannedPageID == planName)
        return;
    record.fPlannedPageID = planName;
    // The holder is let go before the page's record is rewritten. The new values are in the local
    // copy and do not depend on it.
    holder.reset();
    storePageRecord(page, record);
}
