// What a document answers about its plans, layer versions, template sizes
// and page item data, and opening a server document with its plan notes.

#include "logic/model/dtpDocumentPlans.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/model/dtpPlacementSeam.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>
#include <cmath>

namespace {

// The flags in order: text, graphic, groups, tables, descend, host filter,
// anchored tables only, master spreads, all inline, keep groups.
const dtpPageItemIteratorOptions kItemDataOptions(true, true, false, true, true, true, true, false, false, false);
// Frames inside groups are visited, but neither groups nor tables themselves, which would
// otherwise add counts of their own.
const dtpPageItemIteratorOptions kPlanCountOptions(true, true, false, false, true, false, true, false, false, false);
// Text frames only, in groups and on master spreads too.
const dtpPageItemIteratorOptions kTextFrameWalkOptions(true, false, false, false, true, false, true, true, false, false);
// As for counting, with tables added.
const dtpPageItemIteratorOptions kMountedPlanOptions(true, true, false, true, true, false, true, false, false, false);
// Groups are measured whole and not entered, as the bounds of a group already enclose its members.
const dtpPageItemIteratorOptions kTemplateSizeOptions(true, true, true, false, false, false, true, false, false,
                                                      false);

// importNotes() mounts onto this layer and getPageNotes() skips it, so imported notes do not
// appear as content of a version.
const wchar_t* const kActualNotesLayer = L"ActualNotes";

// Returns copies of the details filed under SourceRefID, or an empty vector when there is no such
// entry.
std::vector<dtpObjectDetail> getObjectDetailUnkeyedValues(const dtpObjectDetail& detail) {
    const auto found = detail.fRefObjects.find(dtpAttribID::SourceRefID());
    return found != detail.fRefObjects.end() ? found->second : std::vector<dtpObjectDetail>();
}

// The plan of each page: the most items, on equal counts the first by name.
dtpDocument::PagePlanMap planOfPages(const dtpPagePlanCounts& counts) {
    dtpDocument::PagePlanMap result;
    for (const auto& [page, plans] : counts) {
        const std::pair<const std::wstring, std::int32_t>* best = nullptr;
        // The comparison is strict, so a tie keeps the earlier plan: A 2, B 2 and C 1 yield A. A
        // page without plans gets no entry in the result.
        for (const auto& plan : plans)
            if (!best || plan.second > best->second)
                best = &plan;
        if (best)
            result[page] = best->first;
    }
    return result;
}

// Counts the placed items by page number and plan; only that page when one is given.
void countPlacedItems(dtpDocument& document, dtpPagePlanCounts& counts, std::int32_t onlyPage) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (!helper)
        return;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kPlanCountOptions, document);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper())
            continue;
        const dtpPlacedPosition record = item->getPlaceData();
        if (record.fPlannedPageID.empty())
            continue;
        // counts is keyed by page number, while the iterator gives an index. A negative onlyPage,
        // as passed by collectPlacedObjectsByPage(), lets every page through.
        const std::int32_t page = helper->getPageNumber(iterator->getPageIndex());
        if (onlyPage < 0 || page == onlyPage)
            ++counts[page][record.fPlannedPageID];
    }
}

}  // namespace

// Groups the content of a page by version ID. Items that carry versions are filed at once. Those
// without are held back until the whole page is read, because their version is deduced from other
// items on the same layer or, failing that, from the layer mappings of the versions seen.
dtpDocument::PageVersionUsage dtpDocument::getPageNotes(std::int32_t pageIndex) {
    PageVersionUsage usage;
    if (!fDocumentHelper)
        return usage;
    const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    std::unique_ptr<dtpPageItemIterator> iterator =
        fDocumentHelper->createPageItemIteratorForNthPage(options, pageIndex);
    if (!iterator)
        return usage;
    const std::wstring notesLayer = getTOVAAppDataHolder().getNotesLayer();
    // What is needed of an item for filing it later; the page item itself is released at the end
    // of each pass of the loop.
    struct Kept {
        std::wstring fLayer;
        std::set<dtpTOVAObjectRef> fObjects;
        dtpPageInfo::FrameRecord fFrame;
    };
    std::vector<Kept> kept;
    std::map<std::wstring, std::set<std::wstring>> layerVersions;
    std::vector<std::wstring> seen;
    // Adds an item to the entry of one version. An item carrying two versions is filed twice, once
    // under each.
    auto file = [&usage](const std::wstring& version, const Kept& item) {
        dtpVersionUsage& entry = usage[version];
        entry.fLayers.insert(item.fLayer);
        entry.fObjects.insert(item.fObjects.begin(), item.fObjects.end());
        entry.fFrames.push_back(item.fFrame);
    };
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item)
            continue;
        Kept entry{item->getLayerName(), {}, {}};
        if (entry.fLayer == notesLayer || entry.fLayer == kActualNotesLayer)
            continue;
        item->collectObjectRefs(entry.fObjects);
        item->getFrameDetails(entry.fFrame);
        const std::set<std::wstring>& versions = item->getTOVAPageItemData().fVersions;
        if (versions.empty()) {
            kept.push_back(std::move(entry));
            continue;
        }
        layerVersions[entry.fLayer].insert(versions.begin(), versions.end());
        for (const std::wstring& version : versions) {
            if (std::find(seen.begin(), seen.end(), version) == seen.end())
                seen.push_back(version);
            file(version, entry);
        }
    }
    // Without held back items the request to the version service is spared.
    if (kept.empty())
        return usage;
    const std::vector<dtpVersionDetail> details = dtpVersionInterface::instance().getMapping(seen);
    for (const Kept& item : kept) {
        // Versions seen on the same layer take precedence over the mappings. If tagged items there
        // carry V1 and V2, an untagged one is filed under both.
        const auto remembered = layerVersions.find(item.fLayer);
        if (remembered != layerVersions.end()) {
            for (const std::wstring& version : remembered->second)
                file(version, item);
            continue;
        }
        bool mapped = false;
        for (const dtpVersionDetail& detail : details) {
            // The break ends only the search in this version's mappings, so an item is filed once
            // per version, but under each version that maps its layer.
            for (const auto& entry : detail.fMappings) {
                if (entry.second.fDocumentLayer == item.fLayer) {
                    file(detail.fVersionID, item);
                    mapped = true;
                    break;
                }
            }
        }
        // A single version without mappings covers any layer, the rule
        // findVersionDetailWithMapping() follows too. Otherwise an item whose layer no version
        // maps goes under the empty ID, which getNotes() drops.
        if (details.size() == 1 && details.front().fMappings.empty())
            file(details.front().fVersionID, item);
        else if (!mapped)
            file(L"", item);
    }
    return usage;
}

// Turns the page results from layers per version into versions per layer. An index of -1 takes all
// pages; any other value, say 3, takes the page with that index alone.
dtpDocument::LayerVersionUsage dtpDocument::getNotes(std::int32_t firstPageIndex) {
    LayerVersionUsage result;
    if (!fDocumentHelper)
        return result;
    const std::int32_t first = firstPageIndex == -1 ? 0 : firstPageIndex;
    const std::int32_t end = firstPageIndex == -1 ? fDocumentHelper->getNumPages() : firstPageIndex + 1;
    for (std::int32_t page = first; page < end; ++page)
        for (const auto& [version, entry] : getPageNotes(page))
            if (!version.empty())
                for (const std::wstring& layer : entry.fLayers)
                    if (!layer.empty())
                        result[layer].insert(version);
    return result;
}

// Should an ID come up twice in the walk, emplace keeps the data met first.
dtpDocument::ItemDataByID dtpDocument::getItemDataByID() {
    ItemDataByID result;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kItemDataOptions, *this);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            result.emplace(item->getPageItemIDData(), item->getTOVAPageItemData());
    return result;
}

// Adds to pairs without clearing it. removeTagAttributes() walks with the same options and so
// visits the same kinds of frames.
void dtpDocument::collectTransformations(std::set<std::pair<std::wstring, std::wstring>>& pairs) {
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kTextFrameWalkOptions, *this);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            item->collectTransformations(pairs);
}

bool dtpDocument::removeTagAttributes(const std::set<std::pair<std::wstring, std::wstring>>& pairs) {
    // In the loop the removal stands left of the &&, so it runs for every item even after one has
    // failed. With the operands swapped, the first failure would keep the rest from being
    // processed.
    bool all = true;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kTextFrameWalkOptions, *this);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            all = item->removeTagAttributes(pairs) && all;
    return all;
}

// Page markings are added to the item counts, so a page with a marking but no placed items can
// still be given a plan.
dtpPagePlanCounts dtpDocument::collectPlacedObjectsByPage() {
    dtpPagePlanCounts counts;
    if (!fDocumentHelper)
        return counts;
    countPlacedItems(*this, counts, -1);
    fDocumentHelper->addPageMarkings(counts);
    return counts;
}

dtpDocument::PagePlanMap dtpDocument::getPlacedObjectsByPage() { return planOfPages(collectPlacedObjectsByPage()); }

// Counts items alone, without the page markings that getPlacedObjectsByPage() includes, so the two
// can differ for the same page. A location off any page has to return early: passed on, the -1
// would make countPlacedItems() count the whole document.
dtpDocument::PagePlanMap dtpDocument::countPlacedObjectsOnPage(double x, double y) {
    if (!fDocumentHelper)
        return {};
    const std::int32_t page = fDocumentHelper->getPageNumberAtLocation(x, y);
    if (page == -1)
        return {};
    dtpPagePlanCounts counts;
    countPlacedItems(*this, counts, page);
    return planOfPages(counts);
}

std::vector<dtpPagePlanState> dtpDocument::getPagePlanStates(const dtpTOVAObjectRef& section) {
    PagePlanMap plans = getPlacedObjectsByPage();
    const std::int32_t pages = fDocumentHelper ? fDocumentHelper->getNumPages() : 0;
    // emplace does not overwrite, so pages with a plan keep it and the others join with an empty
    // plan ID. The server thus gets a record for each page of the document.
    for (std::int32_t index = 0; index < pages; ++index)
        plans.emplace(fDocumentHelper->getPageNumber(index), L"");
    std::vector<dtpPagePlanState> records;
    for (const auto& [page, plan] : plans) {
        dtpPagePlanState record;
        record.fPageNumber = page;
        record.fPlanID = plan;
        records.push_back(record);
    }
    return dtpObjectRetrievalInterface::instance().getPagePlanState(section, getTOVADocData().fObject.fObjectID,
                                                                   records);
}

// Rebuilds the plans' cells from the placement records on the items. A cell is identified by its
// four edges and its column ID. Plan notes and cell texts join an existing cell without leaving a
// trace, objects merge with or add a record, and a frame of type 2 takes over what its cell has
// gathered so far. An empty planName returns all plans.
dtpDocument::MountedPlans dtpDocument::getMountedPlans(const std::wstring& planName) {
    MountedPlans plans;
    const std::wstring planNoteType = createPlanNoteObjectRef(L"").fObjectType;
    const std::wstring cellTextType = createCellTextObjectRef(L"").fObjectType;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kMountedPlanOptions, *this);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->getPageItemHelper())
            continue;
        const dtpPlacedPosition placed = item->getPlaceData();
        const dtpPlanCell& cell = placed.fCell;
        // A record counts as having no cell when all edges are 0.0 and the column ID is empty; a
        // column ID alone is enough to keep it.
        const bool noCell = cell.fLeft == 0.0 && cell.fTop == 0.0 && cell.fRight == 0.0 && cell.fBottom == 0.0 &&
                            cell.fColumnID.empty();
        if (placed.fPlannedPageID.empty() || noCell || (!planName.empty() && placed.fPlannedPageID != planName))
            continue;
        const dtpTOVAPageItemDataHolder& data = item->getTOVAPageItemData();
        std::vector<dtpMountedPlanCell>& cells = plans[placed.fPlannedPageID];
        // The edges are compared exactly: items share a cell when they carry the same stored
        // values, not nearly equal ones.
        auto sameKey = [&cell](const dtpMountedPlanCell& other) {
            return other.fLeft == cell.fLeft && other.fTop == cell.fTop && other.fRight == cell.fRight &&
                   other.fBottom == cell.fBottom && other.fCellID == cell.fColumnID;
        };
        dtpPlanMountRecord record;
        record.fObject = placed.fObject;
        record.fAsset = createAssetObjectRef(placed.fObject.fObjectID, 0);
        record.fMounted = placed.fMountType != 3;
        record.fVersions = data.fVersions;
        const std::wstring& type = placed.fObject.fObjectType;
        const bool marker = type == planNoteType || type == cellTextType;

        bool taken = false;
        // A frame of type 2 skips the merging because it replaces the cells with its key further
        // down instead of joining one.
        if (data.fFrameType != 2) {
            for (dtpMountedPlanCell& existing : cells) {
                if (!sameKey(existing))
                    continue;
                if (marker) {
                    taken = true;
                    break;
                }
                // Once the frame cell exists, later objects with its key are appended as they
                // come, without a search for an equal record.
                if (existing.fKind == dtpMountedPlanCell::kFrameCell) {
                    existing.fRecords.push_back(record);
                    taken = true;
                    break;
                }
                // An object with V1 on one item and V2 on another stays one record with both
                // versions. A different object finds no match and gets a cell entry of its own
                // with the same key.
                const auto same = std::find_if(existing.fRecords.begin(), existing.fRecords.end(),
                                               [&record](const dtpPlanMountRecord& other) {
                                                   return other.fObject == record.fObject &&
                                                          other.fAsset == record.fAsset;
                                               });
                if (same != existing.fRecords.end()) {
                    same->fVersions.insert(record.fVersions.begin(), record.fVersions.end());
                    taken = true;
                    break;
                }
            }
        }
        if (taken)
            continue;
        dtpMountedPlanCell fresh;
        fresh.fLeft = cell.fLeft;
        fresh.fTop = cell.fTop;
        fresh.fRight = cell.fRight;
        fresh.fBottom = cell.fBottom;
        fresh.fCellID = cell.fColumnID;
        if (type == planNoteType || type == cellTextType) {
            fresh.fKind = type == planNoteType ? dtpMountedPlanCell::kPlanNote : dtpMountedPlanCell::kCellText;
            fresh.fText = placed.fObject.fObjectID;
        } else if (data.fFrameType == 2) {
            fresh.fKind = dtpMountedPlanCell::kFrameCell;
            // Contents walked before their frame are moved into it here: two single cells with
            // this key become one frame cell with two records. erase returns the next position, so
            // the iterator is advanced only when nothing was removed.
            for (auto it = cells.begin(); it != cells.end();) {
                if (!sameKey(*it)) {
                    ++it;
                    continue;
                }
                fresh.fRecords.insert(fresh.fRecords.end(), it->fRecords.begin(), it->fRecords.end());
                it = cells.erase(it);
            }
        } else {
            fresh.fRecords.push_back(record);
        }
        cells.push_back(std::move(fresh));
    }
    return plans;
}

std::vector<std::wstring> dtpDocument::checkPlansForPublication(const dtpTOVAObjectRef& publication,
                                                                const std::set<std::wstring>& planNames) {
    std::vector<std::wstring> result;
    // No names, no request to the server.
    if (planNames.empty())
        return result;
    const std::vector<std::wstring> names(planNames.begin(), planNames.end());
    for (const dtpPagePlanState& state :
         dtpObjectRetrievalInterface::instance().checkPlansForPublication(publication, names))
        result.push_back(state.fPlanID);
    return result;
}

// Measures the box around the items and stores it in record as template size if the stored range
// does not fit or none is in use. record is overwritten with the document's data in any case; the
// document's own data is not changed here.
void dtpDocument::getTemplateSizes(dtpTOVADocDataHolder& record) {
    bool any = false;
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kTemplateSizeOptions, *this);
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        if (!item || !item->getBounds(l, t, r, b, true, false))
            continue;
        // The first bounds are taken as they are, since starting from the zeros would pull the
        // origin into the box. Items from 50 to 100 and from 80 to 200 give a width of 150, not
        // 200.
        if (!any) {
            left = l, top = t, right = r, bottom = b;
            any = true;
            continue;
        }
        left = std::min(left, l), top = std::min(top, t);
        right = std::max(right, r), bottom = std::max(bottom, b);
    }
    const double width = any ? right - left : 0.0;
    const double height = any ? bottom - top : 0.0;
    record = getTOVADocData();
    // Compares whole units, with the limits widened by half a unit before they are cut. If minimum
    // and maximum are both 100, the limits become 99 and 100: 99.2 and 100.9 pass, 98.9 and 101.0
    // do not.
    auto outOfRange = [](double value, double minimum, double maximum) {
        const long long measured = static_cast<long long>(std::trunc(value));
        return measured > static_cast<long long>(std::trunc(maximum + 0.5)) ||
               measured < static_cast<long long>(std::trunc(minimum - 0.5));
    };
    if (outOfRange(width, record.fMinWidth, record.fMaxWidth) ||
        outOfRange(height, record.fMinHeight, record.fMaxHeight) || !record.usesTemplateSize())
        record.setTemplateSize(width, width, height, height);
}

// Fetches the object's file, opens it and then brings object, version, context and parent in the
// document data into line with the server. The answer is checked before anything is written, and
// the file is written before it is opened.
bool dtpDocument::openDBDocument(const std::wstring& objectID, const dtpContextID& context) {
    if (!fDocumentHelper)
        return false;
    // The type of the object is the server's; the request names it by ID.
    dtpObjectDetailRequest request(dtpDBInterface::getDefaultWorkspaceID(), context, dtpTOVAObjectRef(objectID, L""),
                                   dtpContextID(), L"", L"");
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fAssetForm = 3;
    selector.fGetAllAsset = true;
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    const dtpObjectDetail detail = retrieval.getSingleObjectDetail(request, 1);
    // Exactly one file with a name and content is accepted; with none or several it would not be
    // clear what to open.
    if (detail.fAssets.size() != 1 || detail.fAssets.front().fName.empty() ||
        detail.fAssets.front().fContent.empty()) {
        alertErrorTranslated(DTP_POS, "0xa7b00kTOVAInvalidDocToOpen", false);
        return false;
    }
    const dtpAssetDetail& value = detail.fAssets.front();
    dtpDocumentFiles& files = dtpDocumentFiles::instance();
    const std::wstring& type = detail.fObjectRef.fObjectType;
    // For the two template types writeAssetToDataFolder() writes the file and returns its path.
    // For other types only the path is formed here, and the bytes are written further down.
    const bool dataFolder = type == createProductTemplateObjectRef().fObjectType ||
                            type == createPageTemplateObjectRef().fObjectType;
    // Each writer refuses a name that is not one plain file name in its folder.
    const std::wstring path =
        dataFolder ? files.writeAssetToDataFolder(value) : files.getFilePathString(value.fName);
    if (path.empty()) {
        alertErrorTranslated(DTP_POS, "0xa7b00kTOVAInvalidDocToOpen", false);
        return false;
    }
    // Asked before writeBytesToFile(), so that on that route the file of an adopted document is
    // not overwritten. Its document data stays as it is, too.
    if (fDocumentHelper->adoptOpenDocument(path)) {
        fDocumentHelper->openLayoutWindow();
        return true;
    }
    if ((!dataFolder && !files.writeBytesToFile(path, value.fContent)) || !fDocumentHelper->open(path, false))
        return false;
    const dtpTOVADocDataHolder old = fDocumentHelper->getTOVADocData();
    dtpTOVADocDataHolder data = old;
    data.fContextID = request.fContextID;
    // The server's reference carries the type that the request left empty; the request's own
    // reference is the fallback.
    data.fObject = detail.fObjectRef.isEmpty() ? request.fObject : detail.fObjectRef;
    data.fVersion = value.fRefObjectVersion;
    bool keepParent = false;
    dtpTOVAObjectRef lastParent;
    // The parent is the next to last entry of a path, so a path with one entry has none. The
    // stored parent stays if any path confirms it, otherwise the last usable path supplies the new
    // one. With paths giving P1 and P2, a stored P1 is kept and a stored P3 becomes P2.
    for (const std::vector<dtpObjectDetail>& path : retrieval.getPathsToObject(request)) {
        if (path.size() < 2)
            continue;
        const dtpTOVAObjectRef& parent = path[path.size() - 2].fObjectRef;
        keepParent = keepParent || parent == old.fParentObject;
        lastParent = parent;
    }
    if (!keepParent && !lastParent.isEmpty())
        data.fParentObject = lastParent;
    // Compared with the state after opening, so that a document already up to date is not written
    // to.
    if (data != old)
        fDocumentHelper->setTOVADocData(data);
    return true;
}

// Opens the object's parent, not the object: the next to last entry of the first path, so the
// second of three. The notes come last because importNotes() asks the server for the object named
// in the opened document's data.
bool dtpDocument::openDBDocumentWithNotes(const dtpTOVAObjectRef& object, const dtpContextID& context) {
    const auto paths = dtpObjectRetrievalInterface::instance().getPathsToObject(
        dtpObjectDetailRequest(dtpDBInterface::getDefaultWorkspaceID(), context, object, dtpContextID(), L"", L""));
    if (paths.empty() || paths.front().size() < 2)
        return false;
    const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
    if (!openDBDocument(parent.fObjectRef.fObjectID, context) || !fDocumentHelper || !fDocumentHelper->isValid())
        return false;
    importNotes();
    return true;
}

void dtpDocument::importNotes() {
    if (!fDocumentHelper)
        return;
    dtpObjectDetailRequest request(dtpDBInterface::getDefaultWorkspaceID(), dtpContextID(), getTOVADocData().fObject,
                                   dtpContextID(), L"", L"");
    request.getDefaultSelector();
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 0);
    const std::int32_t pages = fDocumentHelper->getNumPages();
    // All pages are gone through before the first plan is mounted; afterwards the call would meet
    // the new notes, which lie on the same layer.
    for (std::int32_t index = 0; index < pages; ++index)
        fDocumentHelper->noteDeletes(fDocumentHelper->getPageNumber(index), kActualNotesLayer);
    for (const dtpObjectDetail& plan : getObjectDetailUnkeyedValues(detail)) {
        // A plan without cells has nothing to mount and is passed over without an alert.
        if (plan.fPagePlan.fCells.empty())
            continue;
        // A failure is reported for this plan only, and the loop goes on with the next.
        if (!dtpPlacementEngine::instance().mountPlanNotes(*this, plan, kActualNotesLayer))
            alertErrorTranslated(DTP_POS, "0xa7a00kTOVAMountPageErrorStringKey", false);
    }
}
