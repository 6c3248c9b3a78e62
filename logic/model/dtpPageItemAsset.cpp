// The asset frame: which assets a frame asks for, fetching and mounting
// them, placement, update and its server queries, relinking and the small
// overrides. Versions, layers, templates and cells: dtpPageItemAssetTemplates.

#include "logic/model/dtpPageItemAsset.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemAssetSupport.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/model/dtpRelinkAssetProblems.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalInterface.h"

#include <ostream>
#include <type_traits>
#include <utility>

namespace assetframe {

// Stands in as the request when the frame's own attribute is empty or names itself as its source;
// it is built with an empty source reference, so it asks for the asset content directly.
dtpAttribID contentAttribute() { return dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID()); }

bool hasSourceRef(const dtpTOVAPageItemDataHolder& data) { return !data.fAttribID.fSourceRef.fID.empty(); }

// Compares the attribute's ID with the ID of its own source reference. Two empty IDs are equal
// too, so an attribute without either also answers true and its callers fall back to
// contentAttribute().
bool isSourceEqualContent(const dtpAttribID& attribute) {
    if (attribute.fID != attribute.fSourceRef.fID)
        return false;
    logMessage(DTP_POS, kLogInfo,
               "Asset frame has the Data Source and the Asset Content set to %ls. This is an invalid setting. "
               "Resetting the Asset Content.",
               attribute.fID.c_str());
    return true;
}

// Queries a frame with a source reference as two nested levels: the outer one names the parent
// object and keeps the source reference, the inner one asks for the asset attribute beneath it.
// With a version, both levels carry its mount version.
void addSectionLevels(dtpQueryHolder& queries, dtpPageItemAsset& item, const dtpTOVAPageItemDataHolder& data,
                      bool emptyRefValue, const dtpLayerVersionMap::Entry* version) {
    const std::wstring planned = item.getPlannedPageID();
    dtpTOVAPageItemDataHolder outer = data;
    outer.fObject = data.fParentObject;
    // Only the attribute's own ID is cleared; the outer level still needs the source reference to
    // know what leads from the parent to its children.
    outer.fAttribID.clearIDString();
    if (version)
        dtpPageItem::applyMountVersion(outer, *version);
    queries.addPageItemData(outer, planned);
    dtpTOVAPageItemDataHolder inner = item.getTemplateSectionChildPageItemDataHolder(data);
    if (emptyRefValue)
        inner.fRefValue.clear();
    if (version) {
        dtpPageItem::applyMountVersion(inner, *version);
        item.addAssetVersionQuery(queries, inner);
    } else {
        queries.addPageItemData(inner, planned);
    }
    // The outer level is left only after the inner query is added, otherwise the inner one would
    // not be nested in it.
    queries.leave(outer);
}

}  // namespace assetframe

using namespace assetframe;

dtpPageItemAsset::dtpPageItemAsset(std::unique_ptr<dtpPageItemHelper> pageItemHelper,
                                   std::unique_ptr<dtpPageItemAssetHelper> assetHelper)
    : dtpPageItem(std::move(pageItemHelper)), fAssetHelper(std::move(assetHelper)) {}

dtpPageItemAsset::~dtpPageItemAsset() { fAssetHelper.reset(); }

// A helper is replaced only by a different pointer. Two null pointers compare equal and change
// nothing, while a null argument against an existing helper drops that helper.
void dtpPageItemAsset::adoptHelpers(std::unique_ptr<dtpPageItemHelper> pageItemHelper,
                                    std::unique_ptr<dtpPageItemAssetHelper> assetHelper) {
    if (pageItemHelper.get() != getPageItemHelper())
        setPageItemHelper(std::move(pageItemHelper));
    if (assetHelper.get() != fAssetHelper.get())
        fAssetHelper = std::move(assetHelper);
}

// Lets a derived class drop the asset helper at a moment of its own choosing; afterwards the asset
// operations take their paths without a helper.
void dtpPageItemAsset::destroyAssetHelper() { fAssetHelper.reset(); }

// The order is that of the helper's set. Callers that read fLinkFilePresent pass checkFiles as
// true; those that need only the object references pass false.
std::vector<dtpAssetDetail> dtpPageItemAsset::frameAssets(bool checkFiles) const {
    if (!fAssetHelper)
        return {};
    const dtpAssetDetailSet assets = fAssetHelper->getBasicAssetDetails(checkFiles);
    return std::vector<dtpAssetDetail>(assets.begin(), assets.end());
}

// The host frame has to be deleted through its helper first, as nothing here could reach it once
// the helper is gone.
void dtpPageItemAsset::destroyFrame() {
    if (dtpPageItemHelper* helper = getPageItemHelper())
        helper->destroy();
    fAssetHelper.reset();
    setPageItemHelper(nullptr);
}

namespace {

// The picked details are copied out of a result that is kept and moved out of
// one that is given up (a detail holds a dozen strings).
template <class Result>
std::vector<dtpAssetDetail> pickAssetDetails(Result&& result, const dtpAttribID& attribute, bool isAssetObject) {
    // For the const overload Result is deduced as an lvalue reference and the detail is copied;
    // for the rvalue overload it is a plain vector type and the detail is moved out.
    const auto take = [](auto& detail) -> dtpAssetDetail {
        if constexpr (std::is_lvalue_reference_v<Result>)
            return detail;
        else
            return std::move(detail);
    };
    // An asset object's result is taken whole: neither the attribute nor its number filters it.
    if (isAssetObject)
        return std::forward<Result>(result);
    std::vector<dtpAssetDetail> picked;
    // The number is a 1-based position in the whole result, not among the matches. With details of
    // types A, B, A and attribute A, number 3 picks the third detail, but number 2 picks nothing
    // because B stands there. The test for a positive number comes before the indexing, so a
    // negative number picks nothing as well.
    if (attribute.fPriceNumber != 0) {
        const auto position = static_cast<std::size_t>(attribute.fPriceNumber);
        if (attribute.fPriceNumber > 0 && position <= result.size() &&
            result[position - 1].fReferenceType.fID == attribute.fID)
            picked.push_back(take(result[position - 1]));
        return picked;
    }
    for (auto& detail : result)
        if (detail.fReferenceType.fID == attribute.fID)
            picked.push_back(take(detail));
    return picked;
}

}  // namespace

std::vector<dtpAssetDetail> dtpPageItemAsset::selectAssetDetails(const std::vector<dtpAssetDetail>& result,
                                                                 const dtpAttribID& attribute, bool isAssetObject) {
    return pickAssetDetails(result, attribute, isAssetObject);
}

// The argument's picked details are left moved-from, so a caller must not read them again.
std::vector<dtpAssetDetail> dtpPageItemAsset::selectAssetDetails(std::vector<dtpAssetDetail>&& result,
                                                                 const dtpAttribID& attribute, bool isAssetObject) {
    return pickAssetDetails(std::move(result), attribute, isAssetObject);
}

std::int32_t dtpPageItemAsset::importAssetData(bool forced, bool versionChanged, bool isTemplate, std::int32_t mode) {
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!helper || !fAssetHelper)
        return -1;
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    // With neither an object nor an attribute there is nothing to ask the server for, which counts
    // as nothing to mount and not as a failure.
    if (data.fObject.isEmpty() && data.fAttribID.isEmpty())
        return 0;
    // This returns before the server is asked and before the frame's content is touched.
    if (mode == 2) {
        fAssetHelper->setTOVAPageItemData(data);
        return 0;
    }
    // The request is corrected on a copy. The mount and the stored page data still get the frame's
    // own attribute, so a correction made here is not written back to the frame.
    dtpAttribID request = data.fAttribID;
    if (isSourceEqualContent(data.fAttribID)) {
        request = contentAttribute();
    } else if (data.fAttribID.fID == L"orvik.asset.content" && !data.fAttribID.fSourceRef.isEmpty() &&
               !data.fParentObject.isEmpty()) {
        // Below a parent object the content attribute is asked for without its source reference,
        // just as on the inner level that addSectionLevels builds.
        request = data.fAttribID.withoutSourceRef();
    } else {
        request.resetPseudoChildrenSourceRef();
    }
    dtpTOVAObjectRef reference = data.fObject;
    // Without an attribute the content attribute is requested, and the narrowing reference comes
    // from fRefObject instead of the frame's object.
    if (data.fAttribID.isEmpty()) {
        request = contentAttribute();
        reference = data.fRefObject;
    }

    // The reference narrows the server's answer to that one asset object: a
    // product as the reference would match none of its assets.
    if (dtpDBInterface::getObjectTypeCode(reference) != 2)
        reference = dtpTOVAObjectRef();

    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    std::vector<dtpAssetDetail> found = retrieval.getAssetDetail(
        data.getContextID(), data.getWorkspaceID(), data.fObject, request, reference, data.getVersionID());
    // A failed read says nothing about the assets: keep what the frame shows.
    if (retrieval.lastReadFailed()) {
        logMessage(DTP_POS, kLogError, "Assets of %ls could not be read; the frame is left as it is",
                   data.fObject.toString().c_str());
        return -1;
    }
    const bool isAssetObject = dtpDBInterface::getObjectTypeCode(data.fObject) == 2;
    // The details are matched against the corrected request, since that is what the server was
    // asked for; the frame's own attribute could match none of them. The fetched vector is given
    // up here and must not be used below.
    const std::vector<dtpAssetDetail> selected = selectAssetDetails(std::move(found), request, isAssetObject);

    // Clearing a frame that shows nothing answers true as well: only a frame
    // that loses images, or a forced update, counts as an updated asset.
    const bool hadAssets = selected.empty() && !forced && !frameAssets(false).empty();
    // A forced update empties the frame only now, after the read has succeeded, so a failed read
    // cannot cost it its images. What the frame showed had to be noted before this point.
    if (forced)
        fAssetHelper->clear();
    if (selected.empty()) {
        const bool cleared = fAssetHelper->clear();
        // A forced update with an empty selection counts once, whatever this second clear answers.
        // Unforced, a frame that showed two images counts when it is cleared, and one that showed
        // none does not.
        if ((cleared && hadAssets) || forced)
            dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kAsset);
        return 0;
    }
    const bool mounted = fAssetHelper->mountAssets(selected, data, helper, versionChanged, isTemplate);
    fAssetHelper->setTOVAPageItemData(data);
    // The number is that of the selected details: three selected and mounted give 3. Callers in
    // this class test only for zero or more.
    return mounted ? static_cast<std::int32_t>(selected.size()) : -1;
}

dtpTOVAPageItemDataHolder dtpPageItemAsset::getTemplateSectionChildPageItemDataHolder(
    const dtpTOVAPageItemDataHolder& data) {
    dtpTOVAPageItemDataHolder child = data;
    // The child names no object of its own, so its query asks by attribute beneath the outer
    // level; the other page data, such as context and workspace, is carried over.
    child.fObject = dtpTOVAObjectRef();
    if (isSourceEqualContent(data.fAttribID))
        child.fAttribID = contentAttribute();
    else
        child.fAttribID = data.fAttribID.withoutSourceRef();
    return child;
}

// Takes the next asset entry of the place data, writes it into the frame's page data and imports
// it. The shared position fCurrentItem is left on the entry used, not moved past it.
bool dtpPageItemAsset::applyPlaceData(dtpPlaceData& placeData) {
    if (!getPageItemHelper() || !fAssetHelper || placeData.fCurrentItem >= placeData.fPlaceItems.size())
        return false;
    // Entries that are not assets (type 2) are skipped. With types 1, 1, 2 the position goes from
    // 0 to 2; with no asset left it ends at the size of the list and the frame stays untouched.
    while (placeData.fCurrentItem < placeData.fPlaceItems.size() && placeData.getCurrentTextType() != 2)
        ++placeData.fCurrentItem;
    if (placeData.fCurrentItem >= placeData.fPlaceItems.size())
        return false;
    storePlaceInfo(placeData);
    dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
    const double value = placeData.fAssetSizeValue;
    // The size value has a meaning only with option 5; for every other option a null pointer is
    // passed.
    data.setAssetSize(placeData.fAssetSizeOption, placeData.fAssetSizeOption == 5 ? &value : nullptr);
    data.fObject = placeData.getCurrentPlaceItem().fObject;
    data.fAttribID = placeData.getCurrentAttribIDForAsset();
    eraseRefEntriesFromItemData(data, std::set<std::wstring>(placeData.fVersionIDs.begin(),
                                                             placeData.fVersionIDs.end()));
    // The data must be stored before the import, because importAssetData reads it afresh from the
    // item and would otherwise fetch the previous asset.
    getPageItemHelper()->setTOVAPageItemData(data);
    // Zero also counts as success: an entry without assets is still applied.
    return importAssetData(false, false, false, 0) >= 0;
}

// The base update runs first, and its result stands whenever the options, a missing host frame or
// the filters keep the asset from being fetched. Otherwise the result of the import replaces it.
bool dtpPageItemAsset::update(const dtpUpdateOptions& options) {
    const bool result = dtpPageItem::update(options);
    if (!fAssetHelper || options.fDontUpdateValue)
        return result;
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!helper || !helper->itemExists())
        return result;
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    // The number is dropped for the filter only, so that a frame showing the third asset of an
    // attribute still matches that attribute. The import reads the page data again, number
    // included.
    dtpAttribID attribute = data.fAttribID.withoutPriceNumber();
    if (attribute.isEmpty() && !data.fObject.isEmpty())
        attribute = contentAttribute();
    // The attribute filter looks at the page data, the object filter at the object recorded when
    // the frame was placed.
    if (!options.isAssetIncluded(attribute) || !options.isObjectIncluded(getPlaceData().fObject))
        return result;
    return importAssetData(options.fForced, options.fVersionChange != 0, false, 0) >= 0;
}

void dtpPageItemAsset::addPageItemDataQuery(dtpQueryHolder& queries) {
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (data.fAttribID.isEmpty())
        return;
    // A source reference needs the two nested levels; the reference value is emptied on the inner
    // one, as it is for the single query below.
    if (hasSourceRef(data)) {
        addSectionLevels(queries, *this, data, true, nullptr);
        return;
    }
    dtpTOVAPageItemDataHolder copy = data;
    // Object and reference value are emptied, so the query describes what the frame asks for
    // without tying it to the object it shows now.
    copy.fObject = dtpTOVAObjectRef();
    copy.fRefValue.clear();
    queries.addPageItemData(copy, getPlannedPageID());
}

void dtpPageItemAsset::addUpdateQueries(dtpQueryHolder& queries, const dtpUpdateOptions& options,
                                        std::int32_t flags) {
    if (!fAssetHelper)
        return;
    dtpTOVAPageItemDataHolder data = getVersionedPageItemData();
    const bool source = hasSourceRef(data);
    // The two levels need a parent object to start from. With a source reference but no parent,
    // the frame falls through to a single query without an object.
    if (source && !data.fParentObject.isEmpty()) {
        addSectionLevels(queries, *this, data, false, nullptr);
        return;
    }
    // Nonzero flags ask for the query without the frame's current object.
    if (flags != 0 || source)
        data.fObject = dtpTOVAObjectRef();
    const dtpPlacedPosition record = getPlaceData();
    if (!data.fAttribID.isEmpty() && options.isAssetIncluded(data.fAttribID) &&
        options.isObjectIncluded(record.fObject))
        queries.addPageItemData(data, record.fPlannedPageID);
}

// Nothing is left open for this call to close by addSectionLevels, which leaves its outer level
// itself.
void dtpPageItemAsset::leaveQueryLevel(dtpQueryHolder&) {}

void dtpPageItemAsset::resetAssetPath(bool onlyMissing) {
    if (!getPageItemHelper() || !fAssetHelper)
        return;
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (data.fObject.isEmpty() && data.fAttribID.isEmpty())
        return;
    // The argument doubles as the file check: the presence of link files matters only when missing
    // ones are looked for.
    const std::vector<dtpAssetDetail> assets = frameAssets(onlyMissing);
    if (onlyMissing) {
        bool missing = false;
        for (const dtpAssetDetail& asset : assets) {
            if (asset.fLinkFilePresent)
                continue;
            // The frame's link, not the server's relative path: a placed
            // frame's detail carries only the former.
            logMessage(DTP_POS, kLogInfo, "Image %ls not found. Relinking.", asset.fLinkName.c_str());
            // The loop goes on after the first hit so that each missing file is logged. One
            // missing file is enough to have all the frame's assets fetched again below.
            missing = true;
        }
        if (!missing)
            return;
    }
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    const std::int32_t assetForm = retrieval.getAssetPathMode();
    // One request is built per asset and all are sent in a single call; the path mode is read once
    // so that they ask for the same form of file.
    std::vector<dtpObjectDetailRequest> requests;
    for (const dtpAssetDetail& asset : assets) {
        dtpObjectDetailRequest request(data.getWorkspaceID(), data.getContextID(), asset.fRefObject,
                                       data.getContextID(), data.getVersionID(), std::wstring());
        request.getSelector().fAssetForm = assetForm;
        request.getSelector().fGetAllAsset = true;
        requests.push_back(std::move(request));
    }
    std::vector<dtpAssetDetail> fetched;
    if (!requests.empty())
        for (const dtpObjectDetail& answer : retrieval.getObjectDetails(requests))
            fetched.insert(fetched.end(), answer.fAssets.begin(), answer.fAssets.end());
    dtpRelinkAssetProblems& problems = dtpRelinkAssetProblems::instance();
    // The fetched objects are entered as problems before the relink, so that one which is not
    // relinked stays listed. A detail without an object has nothing to be listed under.
    for (const dtpAssetDetail& asset : fetched)
        if (!asset.fRefObject.isEmpty())
            problems.addProblemObject(asset.fRefObject);
    fAssetHelper->resetAssetPath(fetched);
}

// The set absorbs duplicates: an asset that is both the frame's object and mounted in it is
// collected once.
void dtpPageItemAsset::collectObjectRefs(std::set<dtpTOVAObjectRef>& objects) {
    const dtpTOVAPageItemDataHolder& data = getTOVAPageItemData();
    if (!data.fParentObject.isEmpty())
        objects.insert(data.fParentObject);
    if (!data.fObject.isEmpty())
        objects.insert(data.fObject);
    for (const dtpAssetDetail& asset : frameAssets(false))
        if (!asset.fRefObject.isEmpty())
            objects.insert(asset.fRefObject);
}

void dtpPageItemAsset::setPageItemIDData(const dtpPageItemIDData& item) {
    dtpPageItem::setPageItemIDData(item);
    if (fAssetHelper)
        fAssetHelper->setPageItemIDData(item);
}

// Both the page item and the asset helper must agree; without an asset helper the frame cannot be
// modified.
bool dtpPageItemAsset::canModify() const {
    return dtpPageItem::canModify() && fAssetHelper && fAssetHelper->canModify();
}

std::string dtpPageItemAsset::getTypeName() const { return "ASSET"; }

void dtpPageItemAsset::setILFlag(bool flag) {
    dtpPageItem::setILFlag(flag);
    if (fAssetHelper)
        fAssetHelper->setILFlag(flag);
}

// The setter writes the flag to both places, but either one alone is enough to report it as set.
bool dtpPageItemAsset::getILFlag() const {
    if (dtpPageItem::getILFlag())
        return true;
    return fAssetHelper && fAssetHelper->getILFlag();
}

void dtpPageItemAsset::dump(dtpDumpDocumentHandler& writer) {
    for (const dtpAssetDetail& asset : frameAssets(false)) {
        // A mounted file without a server object has no ID to write.
        if (asset.fRefObject.isEmpty())
            continue;
        // An ID is server text: a quote or an ampersand must not break the dump.
        writer.getStream() << "<ASSET ID=\""
                           << dtpTOVAStringUtils::toUTF8(dtpXMLElement::escape(asset.fRefObject.fObjectID))
                           << "\"/>";
    }
}

std::vector<dtpMountedItemRecord> dtpPageItemAsset::getAssetExtraData() {
    return fAssetHelper ? fAssetHelper->getAssetExtraData() : std::vector<dtpMountedItemRecord>();
}

// The range is ignored and the passed data is replaced as a whole, not just in its context and
// workspace.
void dtpPageItemAsset::applyContextAndWorkspace(std::int32_t, std::int32_t, dtpTOVAPageItemDataHolder& data) {
    data = getTOVAPageItemData();
}
