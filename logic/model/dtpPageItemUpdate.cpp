// Update of template sections from the server, refilling a frame with
// another object, relinking of the page data's versions, layer actions and
// the layer map of the versions an item shows.

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>

namespace {

// A non-empty source ref id on the attribute is what marks an item as part of a template section;
// update and addVersionQueries branch on this test.
bool pageItemUpdateHasSourceRef(const dtpTOVAPageItemDataHolder& data) { return !data.fAttribID.fSourceRef.fID.empty(); }

// Hands out a reference into the item's stored data, so a caller that needs the object from before
// a refill must copy it, as reuseParts does.
const dtpTOVAObjectRef& objectOf(const dtpPageItem& item) { return item.getTOVAPageItemData().fObject; }

// The parts in the order the tiling reads them.
std::vector<dtpPageItem*> sortedView(const dtpPageItemList& parts) {
    // The view holds bare pointers and owns nothing, so it is valid only while the parts list
    // keeps its items. Parts that compare equal stay in list order.
    std::vector<dtpPageItem*> view;
    for (const auto& part : parts)
        view.push_back(part.get());
    std::stable_sort(view.begin(), view.end(), dtpPageItem::compareSectionParts);
    return view;
}

// Where the first added copy goes: after the last part, one gap on.
struct TileStart {
    double fX = 0.0, fY = 0.0, fUsed = 0.0;
};
// The gap goes on the axis the tiling runs along and on the used length. With a gap of 5, tiling
// across and a next position of x 100, fX becomes 105, fY stays as it is and fUsed grows by 5.
TileStart tileStart(const dtpPageItemList& parts, const dtpTOVAPageItemDataHolder& data) {
    TileStart start;
    dtpPageItem::nextTilePosition(sortedView(parts), data.fMultipleAssetsAcross, start.fX, start.fY, start.fUsed, 0.0);
    (data.fMultipleAssetsAcross ? start.fX : start.fY) += data.fGap;
    start.fUsed += data.fGap;
    return start;
}

// Updates what a part shows in place: its members or inline items.
void updatePartContent(dtpPageItem& part, const dtpUpdateOptions& options) {
    // Kept in a named local because an iterator holds a reference to its options and would
    // otherwise outlive them.
    const dtpPageItemIteratorOptions iteratorOptions = dtpDocument::getUpdateIteratorOptions(options, false);
    if (std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(iteratorOptions, part))
        dtpDocument::updateIteratorItems(*children, options);
}

// Entries come out in set order: {a, b} gives "a; b", and an empty set gives an empty text.
std::wstring joined(const std::set<std::wstring>& texts) {
    std::wstring text;
    for (const std::wstring& entry : texts)
        text += (text.empty() ? L"" : L"; ") + entry;
    return text;
}

}  // namespace

// Refreshes a section in stages that use up two lists: matching takes out parts that already show
// a wanted object, reuseParts fills the remaining parts with remaining objects, updateAddItems
// places objects that found no part, and the last loop clears parts that got no object. The adding
// runs on this item, so destroying parts has to stay last.
bool dtpPageItem::update(const dtpUpdateOptions& options) {
    // A copy, because replaceContents later rewrites the stored data of parts while the section's
    // settings are still needed.
    const dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    if (!pageItemUpdateHasSourceRef(data) || !options.fTemplateSection)
        return updateChildItems(options);
    // Only the last part does the work, so a section of several frames is refreshed once; the
    // other parts report success without doing anything.
    if (!isLastSectionPart() || !options.isObjectIncluded(getPlaceData().fObject))
        return true;
    dtpPageItemList parts = collectSectionParts(true);
    // Read before anything moves: a failed read leaves the section as it is.
    std::vector<dtpObjectDetail> details;
    if (!readSectionObjects(data, details))
        return false;
    // Noted before the steps below empty the list. Afterwards an empty list may just mean that
    // each object found its part, which must not be taken for a section without objects.
    const bool found = !details.empty();
    if (options.fForced) {
        std::stable_sort(parts.begin(), parts.end(),
                         [](const auto& a, const auto& b) { return compareSectionParts(a.get(), b.get()); });
        reflowSectionParts(sortedView(parts));
    }
    // Measured while the parts still stand where they are, since the refills below can change
    // them; in a forced update it is measured after the reflow.
    const TileStart start = tileStart(parts, data);
    // A forced update skips the matching, so the parts are refilled from the front in tiling order
    // whatever they showed before.
    if (!options.fForced)
        matchExistingParts(parts, details, options);
    reuseParts(parts, details);
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    if (!details.empty()) {
        updateAddItems(details, options.fForced, start.fX, start.fY, start.fUsed);
        if (options.fForced)
            reflowSectionParts(sortedView(collectSectionParts(true)));
    }
    // reuseParts runs until one list is empty, so parts can be left only when no objects are: 3
    // parts left against 0 objects counts 3. The loop below adds its own count only when the
    // update is not forced.
    if (options.fForced)
        for (std::size_t n = parts.size(); n > details.size(); --n)
            counts.incrementCount(dtpUpdateCounts::kTemplateSection);
    // A leftover part goes when the section has objects, or when isNotSameFrame holds for it.
    // Otherwise it is given an empty object and stays, so a section that has become empty keeps a
    // frame.
    for (const auto& part : parts) {
        if (found || (part->getPageItemHelper() && isNotSameFrame(*part)))
            part->destroy();
        else
            replaceContents(*part, dtpObjectDetail());
        if (!options.fForced)
            counts.incrementCount(dtpUpdateCounts::kTemplateSection);
    }
    return true;
}

// Refills the item through a second page item made from the same ID data and wrapped as a
// template. The new object is stored on the item first, then the place data is built for its
// version, applied to the template and adjusted to the page's bottom edge.
void dtpPageItem::replaceContents(dtpPageItem& item, const dtpObjectDetail& detail) {
    std::unique_ptr<dtpDocument> document = getDocument(item);
    std::unique_ptr<dtpPageItem> work = createPageItemFromIDData(item.getPageItemIDData(), -1);
    // Checked before the item is touched, so on failure it keeps its old object. The caller gets
    // no result, only the log entry.
    if (!document || !work || !document->getDocumentHelper()) {
        logMessage(DTP_POS, kLogError, "Error creating items to operate on");
        return;
    }
    dtpTOVAPageItemDataHolder data = item.getTOVAPageItemData();
    // An empty detail stores an empty object reference here. reuseParts reads this stored value
    // back to learn what the part shows now.
    data.fObject = detail.fObjectRef;
    item.setTOVAPageItemData(data);
    dtpTemplateItem templateItem(std::move(work), nullptr);

    const std::wstring version = data.getVersionID();
    dtpVersionInterface& versions = dtpVersionInterface::instance();
    dtpPlaceData placeData;
    placeData.setVersion(versions.getVersionDetail(version));
    // The mapping is looked up only for a named version; without one the layer versions keep their
    // initial state.
    if (!version.empty())
        placeData.fLayerVersions = versions.getMapping({version});
    placeData.addObjectPlace(detail.fObjectRef);
    placeData.fReplace = true;

    double top = 0, left = 0, right = 0, bottom = 0;
    const std::int32_t pageIndex = item.getPageItemHelper() ? item.getPageItemHelper()->getPageIndex() : -1;
    document->getDocumentHelper()->getPageDimensions(top, left, right, bottom, pageIndex);
    // The anchors are located before the contents go in, and the adjusting follows once the new
    // contents are applied.
    templateItem.locateAnchors();
    dtpTemplateResult result;
    item.applyToTemplateSection(templateItem, placeData, &result);
    templateItem.adjust(bottom);
}

// Takes matched pairs out of both lists, so what remains is work for reuseParts. Parts A, B, A
// with objects A, C: the first A is updated and object A is used up, B stays, the second A is
// dropped as already seen. Part B and object C are left, and C then goes into B.
void dtpPageItem::matchExistingParts(dtpPageItemList& parts, std::vector<dtpObjectDetail>& details,
                                     const dtpUpdateOptions& options) {
    std::vector<dtpTOVAObjectRef> seen;
    for (std::size_t index = 0; index < parts.size();) {
        dtpPageItem& part = *parts[index];
        const dtpTOVAObjectRef object = objectOf(part);
        bool matched = false;
        // Tested before the object list, because the first frame has already removed the object
        // from it; the second frame would otherwise count as left over and be refilled or
        // destroyed.
        if (std::find(seen.begin(), seen.end(), object) != seen.end()) {
            matched = true;  // a second frame of an object already handled
        } else if (options.fDontUpdateValue) {
            // With values frozen, no object may be added or moved to another part, so the list is
            // emptied; each part counts as matched and ends up out of the list.
            details.clear();
            updatePartContent(part, options);
            seen.push_back(object);
            matched = true;
        } else {
            // The loop goes on after a hit, so a repeated entry for the same object is used up as
            // well and cannot end up as an added copy.
            for (std::size_t at = 0; at < details.size();) {
                if (details[at].fObjectRef != object) {
                    ++at;
                    continue;
                }
                updatePartContent(part, options);
                details.erase(details.begin() + static_cast<std::ptrdiff_t>(at));
                seen.push_back(object);
                matched = true;
            }
        }
        if (matched)
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
    }
}

// Pairs parts and objects from the front until one list runs out; the caller handles what is left
// in the other.
void dtpPageItem::reuseParts(dtpPageItemList& parts, std::vector<dtpObjectDetail>& details) {
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    while (!parts.empty() && !details.empty()) {
        dtpPageItem& part = *parts.front();
        const dtpTOVAObjectRef old = objectOf(part);
        {
            // The block ends the suspension before the increment below, so that the refill is
            // entered there as one section change.
            dtpUpdateCounts::Suspension suspended(counts);
            replaceContents(part, details.front());
        }
        counts.incrementCount(dtpUpdateCounts::kTemplateSection);
        const dtpTOVAObjectRef shown = objectOf(part);
        details.erase(details.begin());
        // The front part itself matches what it now shows, so each round shortens the list and the
        // loop ends. Parts A, A, B with objects X, Y: the first A takes X, both A entries leave
        // the list, then B takes Y.
        std::erase_if(parts, [&](const auto& other) {
            const dtpTOVAObjectRef& object = objectOf(*other);
            return object == shown || object == old;
        });
    }
}

// Works on a copy, so the item itself does not change. For a section the data is entered in the
// holder first and left again at the end, so the queries from applyVersion fall between the two
// calls; both calls must get the same data.
void dtpPageItem::addVersionQueries(dtpQueryHolder& queries, const dtpLayerVersionMap::Entry& version) {
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    const bool section = pageItemUpdateHasSourceRef(data);
    if (section) {
        if (!isLastSectionPart())
            return;
        data.fMountVersion = version.fVersionID;
        data.fMountContextID = version.fContextID;
        data.fWorkspaceID = version.fWorkspaceID;
        // The section is queried through its parent object instead of the object this part shows.
        data.fObject = data.fParentObject;
        queries.addPageItemData(data, getPlannedPageID());
    }
    applyVersion(queries, version, section ? 1 : 0);
    if (section)
        queries.leave(data);
}

// Changes only the holder passed in; the caller has to store it. An empty version ID clears the
// mount version and the applied list together, otherwise the list shrinks to that one version, so
// the two agree. The item's own context is reset only on request.
void dtpPageItem::applyMountVersion(dtpTOVAPageItemDataHolder& data, const dtpLayerVersionMap::Entry& version) {
    data.fMountContextID = version.fContextID;
    data.fWorkspaceID = version.fWorkspaceID;
    if (version.fClearContextOverride)
        data.fContextID = dtpContextID();
    if (version.fVersionID.empty()) {
        data.fVersions.clear();
        data.fMountVersion.clear();
    } else {
        data.fVersions = {version.fVersionID};
        data.fMountVersion = version.fVersionID;
    }
}

bool dtpPageItem::layerAction(const dtpLayerVersionMap& layers, bool, bool, std::int32_t, bool) {
    const auto entry = layers.find(getLayerName());
    // A layer missing from the map means no change is wanted for it, which counts as success.
    if (entry == layers.end())
        return true;
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    applyMountVersion(data, entry->second);
    setTOVAPageItemData(data);
    return true;
}

bool dtpPageItem::updateTemplateSection(const dtpLayerVersionMap& layers, bool first, std::int32_t mode,
                                        bool repeatArea) {
    if (!isLastSectionPart())
        return true;
    dtpPageItemList parts = collectSectionParts(true);
    const dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    std::vector<dtpObjectDetail> details;
    if (!readSectionObjects(data, details))
        return false;
    const bool found = !details.empty();
    const TileStart start = tileStart(parts, data);
    // Both passes share the lists, and the order matters. Parts A, B with objects B, C: the first
    // pass lets B keep its object, the second gives C to A. With the passes swapped, A would take
    // B.
    layerActionOnParts(parts, details, true, layers, first, mode, repeatArea);
    layerActionOnParts(parts, details, false, layers, first, mode, repeatArea);
    if (!details.empty())
        updateAddItems(details, false, start.fX, start.fY, start.fUsed);
    for (const auto& part : parts) {
        if (found || (part->getPageItemHelper() && isNotSameFrame(*part)))
            part->destroy();
        else
            layerActionOnObject(dtpTOVAObjectRef(), layers, first, mode, repeatArea);
    }
    return true;
}

// Parts that were served leave the list, and the objects they took leave the other; the index
// moves on only when the part at it stays.
void dtpPageItem::layerActionOnParts(dtpPageItemList& parts, std::vector<dtpObjectDetail>& details, bool byObject,
                                     const dtpLayerVersionMap& layers, bool first, std::int32_t mode,
                                     bool repeatArea) {
    for (std::size_t index = 0; index < parts.size();) {
        dtpPageItem& part = *parts[index];
        // In this mode each part keeps its own object and leaves the list, and the objects are
        // dropped. The second pass then has nothing to do and the caller adds nothing.
        if (mode == 2) {
            details.clear();
            part.layerActionOnObject(objectOf(part), layers, first, 2, repeatArea);
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        if (details.empty())
            return;
        // First pass: each part keeps its own object; second: the remaining
        // parts take the remaining objects, one each, in order.
        bool used = false;
        for (std::size_t at = 0; at < details.size();) {
            // By object, each entry equal to the part's object is used up, repeats included.
            // Otherwise the part takes the first entry and skips the others: from X, Y it takes X
            // and leaves Y for the next part.
            if (byObject ? details[at].fObjectRef != objectOf(part) : used) {
                ++at;
                continue;
            }
            part.layerActionOnObject(details[at].fObjectRef, layers, first, mode, repeatArea);
            details.erase(details.begin() + static_cast<std::ptrdiff_t>(at));
            used = true;
        }
        if (used)
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
    }
}

// Moves the item from old versions to new ones on a copy that is stored at the end, so an early
// return leaves the stored data alone. A direct entry for the master version decides the mount
// version; otherwise it is derived from the relinked list.
void dtpPageItem::relinkDocument(const dtpRelinkMap&, const dtpRelinkDetails& versions,
                                 const dtpUpdateOptions& options) {
    const char* const category = "getMountedLayerVersionData";
    const bool dropUnmapped = options.fVersionChange == 2;
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    std::wstring master = data.getVersionID();
    // The applied versions are a sorted set, so "first" is the smallest ID, not the one applied
    // first.
    if (master.empty() && !data.fVersions.empty()) {
        master = *data.fVersions.begin();
        logMessage(DTP_POS, kLogWarning, "Item had no master version set using first in the applied list");
    }
    if (master.empty())
        return;
    const std::wstring layer = getLayerName();
    const auto direct = versions.find(master);
    if (direct != versions.end()) {
        data.fMountVersion = direct->second.fVersionID;
        data.fMountContextID = direct->second.fContextID;
    }
    // Two old versions may lead to the same new one: the set then holds it once while the count
    // goes up by two, so neither is reported as unmapped.
    std::set<std::wstring> applied;
    std::size_t mapped = 0;
    for (const std::wstring& version : data.fVersions) {
        if (const dtpVersionDetail* to = findVersionMapping(versions, version, layer)) {
            applied.insert(to->fVersionID);
            ++mapped;
        } else if (!dropUnmapped) {
            logMessageInCategory(DTP_POS, kLogDebug, category, "applied version not mapped %ls on layer %ls",
                                 version.c_str(), layer.c_str());
            applied.insert(version);
        }
    }
    if (mapped < data.fVersions.size() && !dropUnmapped) {
        logMessage(DTP_POS, kLogError, "relinkDocument is leaving %d versions unmapped",
                   static_cast<int>(data.fVersions.size() - mapped));
        std::set<std::wstring> sources;
        for (const auto& [from, to] : versions)
            sources.insert(from);
        logMessageInCategory(DTP_POS, kLogDebug, category, "appliedVersions %ls vs %ls\n", joined(applied).c_str(),
                             joined(sources).c_str());
    }
    // Replaced only here, because the test for unmapped versions compares the count with the old
    // list.
    data.fVersions = applied;
    if (direct == versions.end()) {
        const dtpVersionDetail* to = findVersionMapping(versions, master, layer);
        if (!applied.empty()) {
            data.fMountVersion = *applied.begin();
        } else if (dropUnmapped) {
            destroy();
            return;
        } else if (to) {
            // Unless unmapped versions are dropped, each old version leaves an entry in the set,
            // so this branch and the next are reached only when the item's list was empty.
            data.fMountVersion = to->fVersionID;
            data.fMountContextID = to->fContextID;
        } else {
            data.fMountVersion.clear();
            logMessage(DTP_POS, kLogError, "relinkDocument is not mapping master version %ls, will leave empty",
                       master.c_str());
        }
    }
    setTOVAPageItemData(data);
}

// Tries an exact entry first, then the first entry with a mapping to the document layer, then a
// lone entry without mappings, which serves any version: with only v1 to n1 listed, v9 leads to n1
// too. The pointer points into the map passed in and is null when nothing fits.
const dtpVersionDetail* dtpPageItem::findVersionMapping(const dtpRelinkDetails& versions,
                                                        const std::wstring& versionID, const std::wstring& layerName) {
    const auto direct = versions.find(versionID);
    if (direct != versions.end())
        return &direct->second;
    for (const auto& [from, to] : versions)
        for (const auto& [templateLayer, mapping] : to.fMappings)
            if (mapping.fDocumentLayer == layerName)
                return &to;
    if (versions.size() == 1 && versions.begin()->second.fMappings.empty())
        return &versions.begin()->second;
    return nullptr;
}

// Merges one item's tag into its layer's entry. The first item sets the values; a later one that
// disagrees clears the field, and it stays empty from then on. Versions v1, v2, v1 give v1, then
// empty, and the third item cannot bring v1 back.
void dtpPageItem::setLayerMap(const dtpXMLElement& tag, dtpLayerVersionMap& layers, const std::wstring& layerName) {
    dtpLayerVersionMap::Entry shown;
    tag.getAttribute(L"VO", shown.fVersionID);
    tag.readContextIDAttribute(tag.hasAttribute(L"VC") ? L"VC" : L"C", shown.fContextID);
    tag.readIDAttribute(L"W", shown.fWorkspaceID);
    // Depends on C alone, even when VC supplied the context value. Once set on the layer's entry,
    // the override is not taken back by later items.
    const bool explicitContext = tag.hasAttribute(L"C");
    const auto entry = layers.fEntries.find(layerName);
    if (entry == layers.fEntries.end()) {
        shown.fContextOverride = explicitContext;
        layers.fEntries.emplace(layerName, shown);
        return;
    }
    dtpLayerVersionMap::Entry& recorded = entry->second;
    bool changed = false;
    if (recorded.fVersionID != shown.fVersionID) {
        recorded.fVersionID.clear();
        changed = true;
    }
    if (recorded.fContextID.compare(shown.fContextID) != 0) {
        recorded.fContextID = dtpContextID();
        changed = true;
    }
    if (recorded.fWorkspaceID.compare(shown.fWorkspaceID) != 0) {
        recorded.fWorkspaceID = dtpWorkspaceID();
        changed = true;
    }
    if (explicitContext)
        recorded.fContextOverride = true;
    if (changed || explicitContext)
        logMessageInCategory(DTP_POS, kLogDebug, "getMountedLayerVersionData", "page item conflict %ls\n",
                             tag.toString(0).c_str());
}
