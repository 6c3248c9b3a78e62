/*
 * Fills galley frames on a destination page with the text of a template frame. For each version
 * that owns a layer, the mount finds the version's source frame, prefetches the data its tags
 * need, and pours the text into the first frame under the place position on each owned layer. The
 * prefetch comes before the pouring, and the caches are cleared before the next version's turn. A
 * single version without layer mappings takes its layer from the source frame instead. The
 * key-letter query uses the same source lookup but only reads the tags and places nothing.
 */
#include "logic/placement/dtpGalleyPlaceHandler.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpAttribID.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpQueryHolder.h"

#include <set>

namespace {

// Template: text, graphic and group items, no tables, groups whole, all layers.
const dtpPageItemIteratorOptions kSourceOptions(true, true, true, false, false, false, true, false, false, false);
// Destination: text and table items, inside groups, all layers.
const dtpPageItemIteratorOptions kDestinationOptions(true, false, false, true, true, false, true, false, false, false);

// The elements that are tags in text.
const std::set<std::wstring> kTagNames{L"TOVAREF",   L"TOVACOND",  L"TOVAREPEAT", L"TOVAOBJ",
                                       L"TOVATABLE", L"TOVAGROUP", L"TOVAAGOBJ"};

// A version may be mapped to a layer that another version owns, so having mappings is not enough.
// With V2 mapped to "Body" and V1 as that mapping's owner, the answer for V2 is false. A version
// without mappings also gives false.
bool ownsLayer(const dtpVersionDetail& version) {
    for (const auto& [layer, mapping] : version.fMappings)
        if (mapping.fOwnerVersionID == version.fVersionID)
            return true;
    return false;
}

}  // namespace

dtpGalleyPlaceHandler::dtpGalleyPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {}

dtpGalleyPlaceHandler::~dtpGalleyPlaceHandler() = default;

// A layer mismatch or an empty mapping ends with an alert and true. False is the result when a
// version's source frame is missing or a frame refuses the text. A missing destination frame is
// reported but leaves the result as it is.
bool dtpGalleyPlaceHandler::place() {
    const std::vector<dtpVersionDetail> mapping = dtpVersionInterface::instance().getMapping(fPlaceData->fVersionIDs);
    if (checkLayerVersionMatch(mapping)) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerMismatchKey", false);
        return true;
    }
    // The first version without an own layer decides, so the alert comes once at most. With a
    // single version nothing is raised, because that version can still be mounted through the
    // source frame's layer.
    for (const dtpVersionDetail& version : mapping)
        if (!ownsLayer(version)) {
            if (mapping.size() >= 2) {
                fCheckVersionLayers = false;
                alertErrorTranslated(DTP_POS, "0xa7a00kTOVALogicVersionWithoutLayerStringKey", false);
            }
            break;
        }
    if (mapping.empty()) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);
        return true;
    }

    bool ok = true;
    bool nothingMounted = true;
    const bool single = mapping.size() == 1;
    for (const dtpVersionDetail& version : mapping) {
        if (!single && !ownsLayer(version)) {
            logMessage(DTP_POS, kLogWarning, "Version %ls skipped for the galley mount: it owns no layer",
                       version.fVersionID.c_str());
            continue;
        }
        std::unique_ptr<dtpPageItem> source = locateSrcItem(version, single);
        if (!source) {
            ok = false;
            continue;
        }
        {
            dtpQueryHolder queries(*fPlaceData);
            const dtpTOVAObjectRef& object = fPlaceData->getCurrentPlaceItem().fObject;
            if (!single || !version.fMappings.empty()) {
                source->addDBQueryTo(queries, mapping, object, -1, -1);
            } else {
                // Without a mapping the query would have no layer to go by, so a copy of the
                // version gets one. For a source frame on "Body" and version V1, the copy maps
                // "Body" to "Body" with V1 as owner. The list in mapping stays untouched.
                dtpVersionDetail own = version;
                const std::wstring layer = source->getLayerName();
                own.fMappings[layer] =
                    dtpVersionDetail::Mapping(layer, version.fVersionID, version.fContextID, version.fWorkspaceID);
                source->addDBQueryTo(queries, {own}, object, -1, -1);
            }
            dtpObjectRetrievalInterface::instance().prefetchData(queries.takeRequests(), true);
        }

        bool found = false;
        // Only layers the version owns are filled; others are left to their owner. With A mapped
        // to document layer A1 and owned by this version, and B owned by another, the text goes to
        // the frame on A1 alone. One source frame serves all the owned layers.
        for (const auto& [templateLayer, layerMapping] : version.fMappings) {
            if (layerMapping.fOwnerVersionID != version.fVersionID)
                continue;
            const std::int32_t k = placeIntoDestination(kDestinationOptions, layerMapping.fDocumentLayer, *source);
            if (k == kMountRefused) {
                found = true;
                ok = false;
            } else if (k == kMounted) {
                found = true;
                nothingMounted = false;
            }
        }
        if (version.fMappings.empty() && single) {
            const std::int32_t k = placeIntoDestination(kDestinationOptions, source->getLayerName(), *source);
            if (k == kMountRefused)
                ok = false;
            else if (k == kMounted)
                nothingMounted = false;
            found = found || k != kNoDestination;
        }
        if (!found)
            alertError(DTP_POS, "No Destination item found for galley mount of version %ls", version.fVersionID.c_str());
        dtpObjectRetrievalInterface::instance().clearCaches(false);
    }
    if (nothingMounted)
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVANoDataMountedKey", false);
    return ok;
}

// Looks for the one template item on the version's layers, and it must hold text. A second match
// or an item without text raises the alert, yet a text frame already found is still returned. Null
// therefore means that no text frame was found, and callers must test for it.
std::unique_ptr<dtpPageItem> dtpGalleyPlaceHandler::locateSrcItem(const dtpVersionDetail& version, bool anyLayer) {
    std::unique_ptr<dtpPageItemIterator> iterator =
        fTemplateDoc ? createDocumentItemIterator(kSourceOptions, *fTemplateDoc) : nullptr;
    if (!iterator) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVAGalleyTemplateErrorStringKey", false);
        return nullptr;
    }
    const bool everyLayer = anyLayer && version.fMappings.empty();
    std::unique_ptr<dtpPageItem> source;
    bool error = false;
    while (iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || (!everyLayer && !version.fMappings.count(item->getLayerName())))
            continue;
        if (source) {
            error = true;  // a second frame: the galley is ambiguous
            break;
        }
        if (item->getPageItemTextHelper())
            source = std::move(item);
        else
            error = true;
    }
    if (error || !source)
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVAGalleyTemplateErrorStringKey", false);
    return source;
}

// The first frame that lies under the place position on the layer settles the answer; if it
// refuses the text, no further frame is tried. Callers need the three answers apart, as a refusal
// counts as a found destination but a failed mount.
std::int32_t dtpGalleyPlaceHandler::placeIntoDestination(const dtpPageItemIteratorOptions& options,
                                                         const std::wstring& layerName, dtpPageItem& source) {
    std::unique_ptr<dtpPageItemIterator> iterator =
        fDestDoc ? createDocumentItemIterator(options, *fDestDoc) : nullptr;
    while (iterator && iterator->next()) {
        std::unique_ptr<dtpPageItem> item = iterator->getPageItem();
        if (!item || !item->isInItemBox(fPlacePosition[0], fPlacePosition[1]) || item->getLayerName() != layerName)
            continue;
        const bool mounted = item->placeTextFrom(source, *fPlaceData, -1, -1, 0) != 0;
        return mounted ? kMounted : kMountRefused;
    }
    logMessageInCategory(DTP_POS, kLogDebug, "dtpGalleyPlaceHandler", "No destination on layer %ls",
                         layerName.c_str());
    return kNoDestination;
}

// Reads the source frame of each mapped version, whether or not it owns a layer, and stops at the
// first key-letter tag. The element name is tested first, so an attribute ID is built only from
// elements that are tags.
bool dtpGalleyPlaceHandler::hasKeyLetterTag() {
    const std::vector<dtpVersionDetail> mapping = dtpVersionInterface::instance().getMapping(fPlaceData->fVersionIDs);
    const dtpAttribID keyLetter = dtpAttribID::pseudoKeyletterAttribID();
    for (const dtpVersionDetail& version : mapping) {
        std::unique_ptr<dtpPageItem> source = locateSrcItem(version, mapping.size() == 1);
        dtpPageItemTextHelper* text = source ? source->getPageItemTextHelper() : nullptr;
        std::unique_ptr<dtpTOVATextIterator> iterator = text ? createTextIterator(*text) : nullptr;
        // The tags' own elements carry the attribute ID; reading them needs no tag objects.
        while (iterator && iterator->next() != dtpTOVATextIterator::kNothing)
            if (kTagNames.count(iterator->fName) && dtpAttribID(*iterator).compareAttribID(keyLetter) == 0)
                return true;
    }
    return false;
}
