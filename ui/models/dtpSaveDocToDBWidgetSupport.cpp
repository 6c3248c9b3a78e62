/*
 * Fills the list of save kinds, preselects one from the document's template type, layer versions
 * and page item alignment, and keeps the choice made in one static record. Widgets and document
 * are reached only through virtual operations; the object itself holds just the map from list
 * index to kind, which select() rebuilds and getChoiceType() reads. For the structure tree it
 * fetches the paths to an object and shows the first. The static record belongs to no instance, so
 * its values stay until they are overwritten or reset() empties them.
 */
#include "ui/models/dtpSaveDocToDBWidgetSupport.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpPageItemIDData.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/indtpUIDBInterface.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

struct Remembered {
    int32_t fKind = 0;
    dtpTOVAObjectRef fObject;
    int32_t fValue = 0;
    bool fChoiceMade = false;
    dtpTOVADocDataHolder fDocumentData;
    std::vector<dtpPagePlanState> fPlanStates;
};

// One record shared by all instances and built on the first call; the static accessors below hand
// out its parts.
Remembered& remembered()
{
    static Remembered theState;
    return theState;
}

// Order of the list entries, which is not numeric: 6 comes ahead of 4. It is also the set
// isChoiceAvailable() accepts, so a new kind must be entered here before select() can offer it.
const int32_t kListOrder[] = {1, 2, 3, 6, 4, 7};
const wchar_t* const kPublicationType = L"Publication";
const wchar_t* const kVersionType = L"Version";

}  // namespace

// Neither public nor virtual, so outside code cannot delete a dialog through a pointer to this
// class.
dtpSaveDocToDBWidgetSupport::~dtpSaveDocToDBWidgetSupport() = default;

bool dtpSaveDocToDBWidgetSupport::isChoiceAvailable(int32_t kind)
{
    return std::find(std::begin(kListOrder), std::end(kListOrder), kind) != std::end(kListOrder);
}

void dtpSaveDocToDBWidgetSupport::addChoice(int32_t kind)
{
    // A kind without a text yields the current count, the index that the next added entry gets, so
    // that entry replaces it in the map. With 1 at index 0 and no text for 2, kind 2 is noted at 1
    // and then 3 takes over index 1.
    if (isChoiceAvailable(kind))
        fChoices[addChoiceText(kind)] = kind;
}

int32_t dtpSaveDocToDBWidgetSupport::getChoiceType(int32_t index) const
{
    auto found = fChoices.find(index);
    return found == fChoices.end() ? kNone : found->second;
}

// Searches by value, since the map is keyed by list index. A kind that is not listed falls back to
// the first entry.
void dtpSaveDocToDBWidgetSupport::selectKind(int32_t kind)
{
    for (const auto& [index, listed] : fChoices) {
        if (listed == kind) {
            selectChoiceIndex(index);
            return;
        }
    }
    logMessage(DTP_POS, kLogInfo, "DataChoice not found %d\n", kind);
    selectChoiceIndex(0);
}

void dtpSaveDocToDBWidgetSupport::select()
{
    if (!hasDocument())
        return;
    const dtpTOVADocDataHolder data = getTOVADocDataHolder();
    // Map and widget entries are cleared together; otherwise indices from an earlier filling would
    // still answer in getChoiceType().
    fChoices.clear();
    clearChoices();
    for (int32_t kind : kListOrder)
        addChoice(kind);

    // The first sign found ends the method. A template type outranks the others, even when its
    // kind is not listed and selectKind() falls back to index 0.
    if (data.fTemplateType != kNone) {
        selectKind(data.fTemplateType);
        return;
    }
    // A single non-empty version ID on one layer is enough for page data; empty IDs do not count.
    for (const auto& [layer, versions] : getLayerVersionUsage()) {
        for (const auto& [key, versionID] : versions) {
            if (!versionID.empty()) {
                selectKind(kPageData);
                return;
            }
        }
    }
    for (const auto& [item, itemData] : getPageItemDataHolders()) {
        if (itemData.fGroupAlignment != 0) {
            selectKind(kPageTemplate);
            return;
        }
    }
    // Without any sign, a selection the widget already has stays, and only a missing one gets the
    // default.
    if (getSelectedChoice() == kNone)
        selectKind(kDocAndPageData);
}

// Answers false and shows nothing when there is no path or its first element is not OK. With
// withoutLast the object itself is cut off so that what lies above it is shown: a path of three
// shows two elements, and a path of one fails.
bool dtpSaveDocToDBWidgetSupport::showFirstPath(const dtpTOVADocDataHolder& data, const dtpTOVAObjectRef& object,
                                                bool withoutLast)
{
    const dtpObjectDetailRequest request(data.fWorkspaceID, data.fContextID, object, data.fContextID, std::wstring(),
                                         std::wstring());
    std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
    if (paths.empty() || paths.front().empty() || !indtpUIDBInterface::isOK(paths.front().front()))
        return false;
    std::vector<dtpObjectDetail>& path = paths.front();
    if (withoutLast) {
        if (path.size() < 2)
            return false;
        path.pop_back();
    }
    showPath(path);
    return true;
}

// Tries the parent object, then the planned pages, then the publication of the layer versions. A
// parent or planned page that exists settles the matter even if its path cannot be shown, so the
// later sources are not asked.
void dtpSaveDocToDBWidgetSupport::revealDocumentInStructureTree()
{
    if (!hasDocument())
        return;
    const dtpTOVADocDataHolder data = getTOVADocDataHolder();
    if (!data.fParentObject.isEmpty()) {
        showFirstPath(data, data.fParentObject, false);
        return;
    }
    bool planned = false;
    for (const auto& [page, plannedPage] : getPageToPlanMap()) {
        if (plannedPage.empty())
            continue;
        planned = true;
        if (showFirstPath(data, createAssetObjectRef(plannedPage, 2), true))
            return;
    }
    if (planned)
        return;
    // A version without a clear publication adds an empty reference and so blocks the display: two
    // versions in P give one member and P is shown, but a further unresolved version makes two
    // members and nothing is shown.
    std::set<dtpTOVAObjectRef> publications;
    for (const auto& [layer, versions] : getLayerVersionUsage()) {
        for (const auto& [key, versionID] : versions)
            publications.insert(getVersionPublication(versionID));
    }
    if (publications.size() == 1 && !publications.begin()->isEmpty())
        showFirstPath(data, *publications.begin(), false);
}

// Reads the publication from the element just above the version, index 2 in a path of four.
// Several paths would be ambiguous; they yield an empty reference, as do a path too short and a
// parent of another type.
dtpTOVAObjectRef dtpSaveDocToDBWidgetSupport::getVersionPublication(const std::wstring& versionID)
{
    const dtpObjectDetailRequest request =
        dtpUIDBFacade::instance().makeMainWorkspaceObjectDetailRequest(createVersionObjectRef(versionID));
    const std::vector<std::vector<dtpObjectDetail>> paths = indtpUIDBInterface::getPathsToObject(request);
    if (paths.size() != 1 || paths.front().size() < 2)
        return dtpTOVAObjectRef();
    const dtpObjectDetail& above = paths.front()[paths.front().size() - 2];
    return above.fUserTypeID == kPublicationType ? above.fObjectRef : dtpTOVAObjectRef();
}

// Climbs from the path to the nearest publication, then requires every version the document uses
// to be among that publication's children.
bool dtpSaveDocToDBWidgetSupport::versionsMatch(const dtpIntPath& path)
{
    const LayerVersionUsage usage = getLayerVersionUsage();
    if (usage.empty())
        return true;
    dtpTreeModel& tree = dtpTreeModel::instance();
    dtpTOVAObjectRef publication;
    // The loop ends only from inside. Running out of path without meeting a publication is a
    // mismatch, while a path the tree does not hold counts as a match. The empty test comes first,
    // so parent() is never asked about an empty path.
    for (dtpIntPath at = path;; at = dtpIntPath::parent(at)) {
        if (at.empty())
            return false;
        if (!tree.isValid(at))
            return true;
        const dtpTOVAObjectRef& object = tree.getNodeValue(at).fObject;
        if (object.fObjectType == kPublicationType) {
            publication = object;
            break;
        }
    }
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpObjectDetailRequest request = facade.makeMainWorkspaceObjectDetailRequest(publication);
    request.getDefaultSelector();
    const dtpObjectDetail detail = facade.getObjectDetail(request);
    std::set<std::wstring> versions;
    for (const dtpObjectDetail& child : getChildObjects(detail)) {
        if (child.fObjectRef.fObjectType == kVersionType)
            versions.insert(child.fObjectRef.fObjectID);
    }
    for (const auto& [layer, used] : usage) {
        for (const auto& [key, versionID] : used) {
            if (versions.count(versionID) == 0)
                return false;
        }
    }
    return true;
}

void dtpSaveDocToDBWidgetSupport::getWidgetStates(bool& first, bool& second, bool& third)
{
    first = second = third = false;
    const int32_t kind = getSelectedChoice();
    // Different pages may meet the two conditions: number 0 with state 0 beside number -1 with
    // state 2 is enough.
    auto planStateShown = [] {
        const std::vector<dtpPagePlanState>& states = remembered().fPlanStates;
        const bool numbered = std::any_of(states.begin(), states.end(),
                                          [](const dtpPagePlanState& s) { return s.fPageNumber >= 0; });
        const bool stated = std::any_of(states.begin(), states.end(),
                                        [](const dtpPagePlanState& s) { return s.fState != 0; });
        return numbered && stated;
    };
    switch (kind) {
    case kProductTemplate:
        first = second = true;
        break;
    case kPageTemplate:
    case kPublicationTemplate:
        second = true;
        break;
    case kDocAndPageData:
        second = true;
        third = planStateShown();
        break;
    case kPageData:
        third = planStateShown();
        break;
    // A price template or no selection leaves all three off.
    default:
        break;
    }
}

// Assigns a fresh record in place, so references from documentDataCopy() and pagePlanStates()
// still refer to the record but find it emptied.
void dtpSaveDocToDBWidgetSupport::reset()
{
    remembered() = Remembered();
}

// Sets the choice alone; document data and plan states in the same record are left as they are.
void dtpSaveDocToDBWidgetSupport::rememberChoice(int32_t kind, const dtpTOVAObjectRef& object, int32_t value)
{
    Remembered& state = remembered();
    state.fKind = kind;
    state.fObject = object;
    state.fValue = value;
    state.fChoiceMade = true;
}

int32_t dtpSaveDocToDBWidgetSupport::getRememberedKind()
{
    return remembered().fKind;
}

const dtpTOVAObjectRef& dtpSaveDocToDBWidgetSupport::getRememberedObject()
{
    return remembered().fObject;
}

int32_t dtpSaveDocToDBWidgetSupport::getRememberedValue()
{
    return remembered().fValue;
}

bool dtpSaveDocToDBWidgetSupport::isChoiceMade()
{
    return remembered().fChoiceMade;
}

// Returns the stored data itself, not a further copy, so changes made through the reference are
// what later callers read.
dtpTOVADocDataHolder& dtpSaveDocToDBWidgetSupport::documentDataCopy()
{
    return remembered().fDocumentData;
}

std::vector<dtpPagePlanState>& dtpSaveDocToDBWidgetSupport::pagePlanStates()
{
    return remembered().fPlanStates;
}
