/*
 * Walks the object tree of a retrieval reply, whose parts are pointers that may be nil, and builds
 * value records from it. convertDetailInto drives the work: it fills one object record, calls the
 * converters for values, assets, tables and page plan, and recurses through addReferenced for
 * nested objects. Assets marked for download are fetched in the middle of this walk, with the
 * context and workspace of the object being converted. The order of the conversion steps is
 * therefore also the order of the downloads, and playback reads its asset files by a running
 * counter that depends on it.
 */
#include "logic/server/dtpObjectRetrievalConversion.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/server/dtpCurlWrapper.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpPerformance.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSPagePlans.h"
#include "logic/soap/ObjectRetrievalWSPlanStates.h"
#include "logic/soap/ObjectRetrievalWSTypeAhead.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace dtpObjectRetrievalConversion {

namespace {

const char* const kConversionCategory = "dtpObjectRetrievalInterface";

// Replies nest objects and plan variants as deep as the server's data; a
// reply nested deeper is treated as broken and its deeper levels are dropped.
constexpr int kMaxNesting = 64;

std::wstring text(const std::string& value)
{
    return dtpTOVAStringUtils::fromUTF8(value);
}

std::wstring optionalText(const std::string* value)
{
    return dtpTOVAStringUtils::fromUTF8OrEmpty(value);
}

// Converted texts move into the records' identifiers instead of being copied.
template <class ID>
ID identifier(std::wstring text)
{
    // Fields of the ID other than fID keep their defaults, so assigning the result to an existing
    // ID also resets those. Callers set the remaining parts afterwards. The parameter hides the
    // function text() inside this body.
    ID id;
    id.fID = std::move(text);
    return id;
}

dtpTOVAObjectRef objectRef(std::wstring objectID, std::wstring objectType)
{
    dtpTOVAObjectRef ref;
    ref.fObjectID = std::move(objectID);
    ref.fObjectType = std::move(objectType);
    return ref;
}

// Declared ahead because convertDetailInto and addReferenced call each other, once per nesting
// level.
void convertDetailInto(const obj__ObjectDetail* detail, int depth, dtpObjectDetail& record);

void addReferenced(dtpObjectDetail& record, const std::vector<obj__ObjectDetail*>& objects, int depth)
{
    // A top-level record has depth 0 and its nested objects depth 1. A record at depth 63 still
    // gets its nested objects, converted at depth 64; those in turn lose theirs here. The message
    // is logged just when something is really dropped.
    if (depth >= kMaxNesting) {
        if (!objects.empty())
            logMessage(DTP_POS, kLogError, "objects nested deeper than %d levels below %ls are dropped", kMaxNesting,
                       record.fObjectRef.fObjectID.c_str());
        return;
    }
    for (const obj__ObjectDetail* object : objects) {
        if (!object)
            continue;
        // The key is made of reference type and node filter. Objects that share both end up in one
        // list in reply order; a different filter alone is enough to open a separate list.
        dtpAttribID::SourceRefID key = identifier<dtpAttribID::SourceRefID>(optionalText(object->refTypeID));
        if (key.fID.empty())
            key.fID = dtpAttribID::kPseudoChildrenSource;
        key.fNodeFilter = optionalText(object->nodeFilter);
        // Converted in its place in the list, as the top-level records are.
        convertDetailInto(object, depth + 1, record.fRefObjects[std::move(key)].emplace_back());
    }
}

// Appends to target, so several lists can be gathered in one vector. The reserve counts one record
// per value; a value with several terms adds more, and the vector then grows by itself.
void convertAttributeList(const std::vector<obj__AttributeValue*>& values, std::vector<dtpAttributeValue>& target,
                          const dtpContextID& context, const dtpWorkspaceID& workspace)
{
    target.reserve(target.size() + values.size());
    for (const obj__AttributeValue* value : values) {
        if (!value)
            continue;
        // A list holding a single nil term counts as having no terms. So {nil} gives one plain
        // record, {t1, nil, t2} gives two term records, and {nil, nil} is not plain and gives
        // none.
        const bool plain =
            value->termValues.empty() || (value->termValues.size() == 1 && value->termValues.front() == nullptr);
        if (plain) {
            target.push_back(convertAttributeValue(*value, context, workspace));
            continue;
        }
        // One record per term, numbered by the term's price number.
        for (const obj__TermValue* term : value->termValues) {
            if (!term)
                continue;
            // The record is built here and not by convertAttributeValue, so the value's own texts
            // and asset references are not read on this path. Terms numbered 1 and 3 give two
            // records with the same attribute ID and price numbers 1 and 3.
            dtpAttributeValue record;
            record.fAttribID.fID = text(value->attribID);
            record.fAttribID.fPriceNumber = term->number;
            record.fAttribID.fTransformationID.fID = optionalText(value->transformation);
            record.fAttribID.fTermItem = value->termItem ? *value->termItem : 0;
            // An asset takes precedence over the term's text. Without an asset the text is added
            // even when it is empty, unlike the entries that pass through convertTextList.
            if (term->asset)
                record.fAssets.push_back(convertAssetDetail(term->asset, context, workspace, false));
            else
                record.fValues.push_back(text(term->value));
            target.push_back(std::move(record));
        }
    }
}

// Fills a fresh record in its place: a record is large, and moving one
// costs about as much as converting a short object.
void convertDetailInto(const obj__ObjectDetail* detail, int depth, dtpObjectDetail& record)
{
    // A nil object leaves the record as the caller made it, which for the callers here is a
    // default one.
    if (!detail)
        return;
    record.fStatus = text(detail->status);
    // Workspace and context must be set before any asset, attribute or table below is converted,
    // because downloads are requested with these two fields. A nested object uses the IDs of its
    // own entry, not those of its parent.
    record.fWorkspaceID = identifier<dtpWorkspaceID>(optionalText(detail->workspaceID));
    record.fContextID = identifier<dtpContextID>(optionalText(detail->contextID));
    record.fObjectRef = objectRef(optionalText(detail->objectID), optionalText(detail->objectType));
    record.fDocumentPrefix = optionalText(detail->documentPrefix);
    record.fName = optionalText(detail->name);
    record.fNameParaStyleName = optionalText(detail->nameParaStyleName);
    // First step that may download. The nested objects, attributes, groups, assets and tables
    // follow in that order; moving one of them changes which numbered file each asset gets in
    // playback.
    if (detail->defaultTemplate)
        record.fDefaultTemplate =
            convertAssetDetail(detail->defaultTemplate, record.fContextID, record.fWorkspaceID, false);
    record.fUserTypeID = optionalText(detail->userTypeID);
    record.fVersionObjectID = optionalText(detail->versionObjectID);
    record.fBaseObjectRef = objectRef(optionalText(detail->baseObjectID), optionalText(detail->baseObjectType));
    // The optional flags are pointers; when one is nil the record keeps its own default.
    if (detail->isMarketPublication)
        record.fIsMarketPublication = *detail->isMarketPublication;
    if (detail->isModule)
        record.fIsModule = *detail->isModule;
    // Both lists are filed into the same map. Where they share a key, the objects from
    // objectDetail come before those from refObjects.
    addReferenced(record, detail->objectDetail, depth);
    addReferenced(record, detail->refObjects, depth);
    convertAttributeList(detail->attributes, record.fAttributeValues, record.fContextID, record.fWorkspaceID);
    record.fAttributeGroupValues.reserve(detail->attributeGroupValues.size());
    for (const obj__AttributeGroupValues* group : detail->attributeGroupValues) {
        // A nil group carries nothing to file.
        if (!group)
            continue;
        // A group without attributes is still filed, with an empty value list. Its values go
        // through the same conversion as the object's own, so terms are split into separate
        // records here too.
        dtpAttributeGroupValue converted;
        converted.fGroupID = identifier<dtpAttribID>(text(group->attributeID));
        convertAttributeList(group->attributes, converted.fValues, record.fContextID, record.fWorkspaceID);
        record.fAttributeGroupValues.push_back(std::move(converted));
    }
    convertAssetDetailList(detail->assets, record.fAssets, record.fContextID, record.fWorkspaceID);
    convertTableList(detail->tables, record.fTables, record.fContextID, record.fWorkspaceID);
    record.fPagePlan = convertPagePlan(detail->pagePlan);
    if (detail->autoPage)
        record.fAutoPageObjects = convertObjectRefList(detail->autoPage->objects);
}

dtpObjectDetail convertDetail(const obj__ObjectDetail* detail, int depth)
{
    dtpObjectDetail record;
    convertDetailInto(detail, depth, record);
    return record;
}

// The server's size texts are decimal; anything else counts as unknown.
uint64_t readSize(const std::string& value)
{
    // The first character must be a digit because strtoull would also accept leading blanks and a
    // sign, and would turn "-1" into a huge number.
    if (value.empty() || value[0] < '0' || value[0] > '9')
        return 0;
    // strtoull reports overflow only through errno and leaves it untouched on success, so it has
    // to be cleared first. "2048" gives 2048, while a number too large for the type sets errno and
    // gives 0, the value for an unknown size.
    errno = 0;
    char* end = nullptr;
    const unsigned long long size = std::strtoull(value.c_str(), &end, 10);
    return errno == 0 ? size : 0;
}

// State shared between downloadAssetDetail and its write callback. It points at the caller's
// vector without owning it, and overflow tells a transfer stopped by the cap from other failures.
struct DownloadTarget {
    std::vector<uint8_t>* bytes;
    bool overflow = false;
};

// Appends the reply; a reply beyond the cap stops the transfer.
size_t appendCapped(char* data, size_t size, size_t count, void* target)
{
    auto* download = static_cast<DownloadTarget*>(target);
    const size_t length = size * count;
    // Checked before the block is added, so the buffer never passes the cap. A reply of exactly 1
    // GiB is accepted; with one byte more, the block that crosses the limit is refused as a whole.
    if (download->bytes->size() + length > kMaxDownloadBytes) {
        download->overflow = true;
        // Curl takes a returned count that differs from the length offered as a write error and
        // ends the transfer.
        return 0;
    }
    download->bytes->insert(download->bytes->end(), data, data + length);
    return length;
}

void convertDimension(const obj__TableDimension* source, dtpTable::Dimension& target)
{
    // Resets the target first, so a nil source gives a default dimension whatever the target held
    // before.
    target = dtpTable::Dimension();
    if (!source)
        return;
    target.fUnit = source->unit;
    target.fSize = source->size;
    target.fNoGrow = source->noGrow && *source->noGrow;
}

dtpMountedItemRecord convertCellReference(const obj__Reference& reference, const dtpContextID& context,
                                          const dtpWorkspaceID& workspace)
{
    dtpMountedItemRecord record;
    record.fKind = reference.refType ? *reference.refType : 0;
    record.fStart = reference.startPos;
    record.fEnd = reference.endPos;
    dtpAttribID& id = record.fAttribID;
    // This assignment replaces the whole attribute ID, so it must come before the price number,
    // term item, transformation and value mode are set, or they would be lost.
    id = identifier<dtpAttribID>(optionalText(reference.attribID));
    if (reference.priceN)
        id.fPriceNumber = *reference.priceN;
    if (reference.termItem)
        id.fTermItem = *reference.termItem;
    id.fTransformationID = identifier<dtpTransformation::ID>(optionalText(reference.transformation));
    if (reference.valueMode)
        id.fValueMode = *reference.valueMode;
    // Replaces the whole attribute reference, so its target object can be filled in only after
    // this line.
    id.fAttributeRef = identifier<dtpAttribID::AttributeRefID>(optionalText(reference.referenceID));
    record.fObjectRef = objectRef(optionalText(reference.objectID), cleanedText(reference.objectTypeID));
    id.fAttributeRef.fTarget.fObjectID = optionalText(reference.targetObjectID);
    id.fAttributeRef.fTarget.fObjectType = optionalText(reference.targetObjectTypeID);
    record.fCAT = optionalText(reference.compositeAttributeTypeID);
    record.fCAO = optionalText(reference.compositeAttributeObjectID);
    convertAssetDetailList(reference.assetReferences, record.fAssetRefs, context, workspace);
    return record;
}

dtpTable::Cell convertCell(const obj__TableCell& cell, const dtpContextID& context, const dtpWorkspaceID& workspace)
{
    dtpTable::Cell record;
    record.fTyped = true;
    // A span of 0 is taken as 1, so a cell covers at least one row and one column. A span of 3 is
    // kept as it is.
    record.fRowSpan = cell.rowSpan != 0 ? cell.rowSpan : 1;
    record.fColSpan = cell.colSpan != 0 ? cell.colSpan : 1;
    record.fContent = cleanedText(cell.content);
    record.fTextStyle = optionalText(cell.textStyle);
    record.fBackgroundColor = optionalText(cell.backgroupColor);
    record.fRuleAbove = optionalText(cell.ruleAbove);
    record.fRuleBelow = optionalText(cell.ruleBelow);
    record.fRuleLeft = optionalText(cell.ruleLeft);
    record.fRuleRight = optionalText(cell.ruleRight);
    record.fVJust = cell.vjust;
    record.fProcessingFlags = optionalText(cell.processingFlags);
    record.fRotation = cell.rotation;
    record.fImageScale = cell.imageScale;
    record.fStoryDirection = cell.storyDirection;
    // Room for at least one entry, because a cell whose reference list is empty or holds only nil
    // pointers still gets one default record below.
    record.fEntries.reserve(std::max<size_t>(cell.references.size(), 1));
    for (const obj__Reference* reference : cell.references) {
        if (reference)
            record.fEntries.push_back(convertCellReference(*reference, context, workspace));
    }
    // Every cell holds at least one record.
    if (record.fEntries.empty())
        record.fEntries.emplace_back();
    return record;
}

dtpCellMount convertCellMount(const obj__CellMount* mount)
{
    dtpCellMount record;
    if (!mount)
        return record;
    record.fObject = convertObjectRef(mount->objectID);
    // The place object gets the fixed document type, as the mount carries only its ID; the mounted
    // object and the price template bring their own types.
    record.fPlaceObject = makeDocumentObjectRef(mount->placeObjectID);
    record.fPlaceVersion = optionalText(mount->placeVersion);
    record.fIsTemplate = mount->isTemplate;
    record.fFilterVersionObjectIDs = convertTextList(mount->filterVersionObjectIDList);
    record.fPriceTemplate = convertObjectRef(mount->priceTemplate);
    return record;
}

dtpPageCell convertPageCell(const obj__PageCell* cell)
{
    dtpPageCell record;
    if (!cell)
        return record;
    record.fLeft = cell->l;
    record.fTop = cell->t;
    record.fRight = cell->r;
    record.fBottom = cell->b;
    record.fCellID = optionalText(cell->cellId);
    // Nil mounts are not skipped: convertCellMount gives a default record for each, so a mount
    // keeps the position it has in the reply.
    record.fMounts.reserve(cell->mounts.size());
    for (const obj__CellMount* mount : cell->mounts)
        record.fMounts.push_back(convertCellMount(mount));
    record.fOffer = optionalText(cell->offer);
    record.fText = optionalText(cell->text);
    if (cell->cellPickup)
        record.fCellPickup = *cell->cellPickup;
    record.fKind = dtpPageCell::kindFromMode(cell->mode);
    // The note status is taken over just for mode 3; in other modes the record keeps its default
    // even if the reply has one.
    if (cell->mode == 3 && cell->noteStatus)
        record.fNoteStatus = *cell->noteStatus;
    return record;
}

std::vector<dtpPlanVariant> convertVariants(const std::vector<obj__PlanVariant*>& variants, int depth)
{
    std::vector<dtpPlanVariant> result;
    // The outermost list has depth 0, so the lists at depths 0 to 63 are converted. A variant at
    // depth 63 is kept, but its own price variants come back empty.
    if (depth >= kMaxNesting) {
        if (!variants.empty())
            logMessage(DTP_POS, kLogError, "price variants nested deeper than %d levels are dropped", kMaxNesting);
        return result;
    }
    result.reserve(variants.size());
    for (const obj__PlanVariant* variant : variants) {
        // A nil variant keeps its place as a default one.
        dtpPlanVariant record;
        if (variant) {
            if (variant->isDefault)
                record.fIsDefault = *variant->isDefault;
            record.fName = cleanedText(variant->name);
            record.fContextID = identifier<dtpContextID>(cleanedText(variant->contextID));
            record.fVersionObjectID = cleanedText(variant->versionObjectID);
            record.fInfo = cleanedText(variant->info);
            // Recurses with the next depth; the nested list is complete before this variant is
            // moved into the result.
            record.fPriceVariants = convertVariants(variant->priceVariants, depth + 1);
            record.fMountLayers = convertTextList(variant->mountLayers);
        }
        result.push_back(std::move(record));
    }
    return result;
}

} // namespace

std::wstring cleanedText(const std::string& value)
{
    // Texts without the character, found by one search, are converted without making a copy.
    if (value.find('\x01') == std::string::npos)
        return text(value);
    std::string copy(value);
    // Removing single bytes before the conversion is sound in UTF-8, where the bytes of a
    // multi-byte character are all 0x80 or above. "A", U+0001, "B" becomes "AB".
    copy.erase(std::remove(copy.begin(), copy.end(), '\x01'), copy.end());
    return text(copy);
}

// Every list of a reply is cleaned entry by entry and loses its empty
// entries; a single text is cleaned only where its conversion calls
// cleanedText, and is otherwise kept as the reply holds it.
std::vector<std::wstring> convertTextList(const std::vector<std::string>& texts)
{
    // The empty check comes after cleaning, so an entry that held only U+0001 is dropped as well:
    // {"a", U+0001, "", "b"} gives {"a", "b"}. Positions in the result may thus differ from those
    // in the reply.
    std::vector<std::wstring> result;
    result.reserve(texts.size());
    for (const std::string& entry : texts) {
        std::wstring converted = cleanedText(entry);
        if (!converted.empty())
            result.push_back(std::move(converted));
    }
    return result;
}

std::vector<dtpObjectDetail> convertObjectDetailList(const std::vector<obj__ObjectDetail*>& details)
{
    std::vector<dtpObjectDetail> result;
    // Reserved to the final size, so the large records are filled in place and not moved by a
    // growing vector.
    result.reserve(details.size());
    for (const obj__ObjectDetail* detail : details)
        convertDetailInto(detail, 0, result.emplace_back());
    return result;
}

dtpObjectDetail convertObjectDetail(const obj__ObjectDetail* detail)
{
    return convertDetail(detail, 0);
}

// Adds to whatever the record already holds: under an existing key the new objects go behind the
// earlier ones. Nesting is counted from this record as depth 0, however deep it may sit elsewhere.
void addReferencedObjects(dtpObjectDetail& record, const std::vector<obj__ObjectDetail*>& objects)
{
    addReferenced(record, objects, 0);
}

dtpAttributeValue convertAttributeValue(const obj__AttributeValue& value, const dtpContextID& context,
                                        const dtpWorkspaceID& workspace)
{
    dtpAttributeValue record;
    dtpAttribID& id = record.fAttribID;
    // Sets the attribute ID as a whole, so the parts assigned through id below must follow it.
    // Only the ID text is cleaned of U+0001 here; the transformation and the reference texts are
    // kept as sent.
    id = identifier<dtpAttribID>(cleanedText(value.attribID));
    id.fTransformationID = identifier<dtpTransformation::ID>(optionalText(value.transformation));
    id.fSourceRef = identifier<dtpAttribID::SourceRefID>(optionalText(value.refTypeID));
    id.fValueMode = value.valueMode ? *value.valueMode : 0;
    record.fParaStyleName = optionalText(value.paraStyleName);
    // Several values stay together in one record, without the empty ones; only terms are split
    // into records of their own, by convertAttributeList.
    record.fValues = convertTextList(value.attribValue);
    convertAssetDetailList(value.assetReferences, record.fAssets, context, workspace);
    id.fAttributeRef = identifier<dtpAttribID::AttributeRefID>(optionalText(value.referenceID));
    id.fAttributeRef.fTarget.fObjectID = optionalText(value.refTargetObjectID);
    id.fAttributeRef.fTarget.fObjectType = optionalText(value.refTargetObjectTypeID);
    id.fCompositeAttributeTypeID = optionalText(value.compositeAttributeTypeID);
    id.fCompositeAttributeObjectID = optionalText(value.compositeAttributeObjectID);
    return record;
}

dtpAssetDetail convertAssetDetail(const obj__AssetDetail* asset, const dtpContextID& context,
                                  const dtpWorkspaceID& workspace, bool skipDownload)
{
    // With skipDownload set, the record still gets its names, sizes and any inline content, but
    // nothing is fetched and the playback counter does not move.
    dtpAssetDetail record;
    if (!asset)
        return record;
    record.fName = cleanedText(asset->name);
    record.fReferenceType = identifier<dtpAttribID>(cleanedText(asset->referenceType));
    // Inline content may come in several chunks, which are joined in reply order; chunks without
    // data are passed over.
    for (const xsd__base64Binary& chunk : asset->content) {
        if (chunk.__ptr && chunk.__size > 0)
            record.fContent.insert(record.fContent.end(), chunk.__ptr, chunk.__ptr + chunk.__size);
    }
    // Must be set before the download, which identifies the asset by this reference.
    record.fRefObject = objectRef(cleanedText(asset->refObjectID), cleanedText(asset->refObjectTypeID));
    if (asset->needsDownload && *asset->needsDownload && !skipDownload) {
        // The size text wins over the numeric size: "4096" with a numeric 7 gives 4096. If the
        // text is present but not readable, the result stays 0, meaning unknown, and the numeric
        // size is not consulted.
        uint64_t expected = 0;
        if (asset->sizeString && !asset->sizeString->empty())
            expected = readSize(*asset->sizeString);
        else if (asset->size && *asset->size > 0)
            expected = static_cast<uint64_t>(*asset->size);
        // Replaces any inline content, also when the download fails and returns nothing.
        record.fContent = downloadAssetDetail(context, workspace, record.fRefObject, expected);
    }
    record.fRefObjectVersion = cleanedText(asset->refObjectVersion);
    if (asset->relativePath)
        record.fRelativePath = text(*asset->relativePath);
    record.fWidth = asset->width;
    record.fHeight = asset->height;
    record.fTransformation = optionalText(asset->transformation);
    record.fEditDate = dtpAssetDetail::editDateFromText(text(asset->editDate));
    return record;
}

// Appends to target and skips nil entries, unlike the object and mount lists, which keep a default
// record in their place.
void convertAssetDetailList(const std::vector<obj__AssetDetail*>& assets, std::vector<dtpAssetDetail>& target,
                            const dtpContextID& context, const dtpWorkspaceID& workspace)
{
    target.reserve(target.size() + assets.size());
    for (const obj__AssetDetail* asset : assets) {
        if (asset)
            target.push_back(convertAssetDetail(asset, context, workspace, false));
    }
}

std::vector<uint8_t> downloadAssetDetail(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpTOVAObjectRef& object, uint64_t expectedSize)
{
    std::vector<uint8_t> result;
    dtpLog& log = dtpLog::getInstance();
    // In playback no request is sent. The counter lives in the log and advances once per call: at
    // 7 this reads "asset7" and the next call reads "asset8". An extra or missing call would shift
    // all later assets.
    if (log.isPlayback()) {
        std::string contents;
        log.readFileContents("asset" + std::to_string(log.fDownloadCounter), contents);
        ++log.fDownloadCounter;
        result.assign(contents.begin(), contents.end());
        return result;
    }

    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    // Without an object or a complete connection no request is made and the result stays empty.
    if (!object.isEmpty() && connection.isComplete()) {
        dtpInterfaceUtils::CurlWrapper request("/IntegrationAPI/assetdownload", "0xa7a00kTOVAErrorInDocumentDownload",
                                               "downloadAssetDetail");
        dtpPerformance::addInfo(object.toString());
        request.addFormField("nodeID", object.fObjectID);
        request.addFormField("nodeType", object.fObjectType);
        request.addFormField("contextID", context.fID);
        request.addFormField("workspaceID", workspace.fID);
        // The target refers to the local result vector, so both have to stay alive until perform()
        // returns, as they do here.
        DownloadTarget target{&result};
        request.setWriteCallback(appendCapped, &target, true);
        // An unknown size reserves nothing. An expected 10 MiB is reserved in full, an expected
        // 500 MiB only up to 64 MiB, after which the vector grows as data arrives. The reservation
        // does not limit what may be received.
        if (expectedSize != 0) {
            logMessageInCategory(DTP_POS, kLogDebug, kConversionCategory, "pSize %lu\n", static_cast<unsigned long>(expectedSize));
            // The server's word is a hint, not a licence to allocate.
            result.reserve(static_cast<size_t>(std::min(expectedSize, kMaxReservedBytes)));
        }
        if (!request.perform()) {
            if (target.overflow)
                logMessage(DTP_POS, kLogError, "asset %ls exceeds %llu bytes and is not taken",
                           object.fObjectID.c_str(), static_cast<unsigned long long>(kMaxDownloadBytes));
            else
                logMessage(DTP_POS, kLogError, "asset download of %ls failed with status %ld",
                           object.fObjectID.c_str(), request.getResponseCode());
            // An error page is not the asset.
            result.clear();
            // clear() alone keeps the capacity, which can be large after a partial transfer; this
            // asks for the memory to be given back.
            result.shrink_to_fit();
        }
    }

    // Reached after failed and omitted downloads too, then with zero bytes, so each call outside
    // playback is passed on once, as each call in playback consumes one file.
    if (log.isLevelEnabled(kLogMsgRecord, "commsState"))
        dtpExportProcess::recordDownload("asset", result.data(), result.size());
    return result;
}

void convertTableList(const std::vector<obj__ComplexTable*>& tables, std::vector<dtpTable>& target,
                      const dtpContextID& context, const dtpWorkspaceID& workspace)
{
    target.reserve(target.size() + tables.size());
    for (const obj__ComplexTable* table : tables) {
        if (table)
            target.push_back(convertComplexTable(table, context, workspace));
    }
}

dtpTable convertComplexTable(const obj__ComplexTable* table, const dtpContextID& context,
                             const dtpWorkspaceID& workspace)
{
    dtpTable record;
    if (!table)
        return record;
    // The scalar parts come first, then columns, then rows; cells may download assets, so rows and
    // cells must be converted in reply order.
    record.fTableType = identifier<dtpAttribID>(text(table->tableType));
    convertDimension(table->width, record.fWidth);
    convertDimension(table->height, record.fHeight);
    record.fColumns.reserve(table->columns.size());
    // A nil column keeps its place as a default one, so that later columns do not shift. Nil rows
    // and cells, in contrast, are left out below.
    for (const obj__TableColumn* column : table->columns) {
        dtpTable::Column converted;
        if (column) {
            convertDimension(column->width, converted.fWidth);
            converted.fColumnTypeID = optionalText(column->columnTypeID);
        }
        record.fColumns.push_back(std::move(converted));
    }
    record.fRows.reserve(table->rows.size());
    for (const obj__TableRow* row : table->rows) {
        if (!row)
            continue;
        dtpTable::Row converted;
        convertDimension(row->height, converted.fHeight);
        converted.fRowTypeID = optionalText(row->rowTypeID);
        converted.fCells.reserve(row->cells.size());
        for (const obj__TableCell* cell : row->cells) {
            if (cell)
                converted.fCells.push_back(convertCell(*cell, context, workspace));
        }
        converted.fKeepWithNext = row->keepWithNext;
        // Just the row types 1 and 99 are kept; a missing type or another number, such as 2,
        // becomes 0.
        const int type = row->type ? *row->type : 0;
        converted.fType = (type == 1 || type == 99) ? type : 0;
        record.fRows.push_back(std::move(converted));
    }
    record.fMountPlugin = optionalText(table->mountPlugin);
    record.fMountPluginData = optionalText(table->mountPluginData);
    record.fStrokeDrawingOrder = table->strokeDrawingOrder;
    record.fIncludeRulesInWidth = table->includeRulesInWidth;
    // A table drawn by a mount plug-in has no header or footer rows.
    if (!record.fMountPlugin.empty()) {
        // Has to run after the rows are filled: a row given type 99 in the loop above ends up with
        // 0 here.
        for (dtpTable::Row& row : record.fRows)
            row.fType = 0;
    }
    return record;
}

dtpPagePlan convertPagePlan(const obj__PagePlan* plan)
{
    dtpPagePlan record;
    // A nil plan returns the record's own defaults, which the assignments below would otherwise
    // replace.
    if (!plan)
        return record;
    record.fPlanStatus = cleanedText(plan->status);
    record.fPublicationTemplate = makeDocumentObjectRef(plan->publicationTemplateObjectID);
    record.fActualPage = makeActualPageObjectRef(plan->actualPageObjectID);
    record.fPageTemplate = makeDocumentObjectRef(plan->pageTemplateObjectID);
    record.fPickupPage = makeActualPageObjectRef(plan->pickupPageID);
    // The reply's value, 0 when absent, not the record's default of 2: the
    // reply conversion replaces all three defaults.
    record.fDocumentPageCount = plan->documentPageCount;
    record.fLeftPageSpreadIndex = plan->pubTemplateSpreadIndexForLeftPage;
    record.fRightPageSpreadIndex = plan->pubTemplateSpreadIndexForRightPage;
    record.fWidth = plan->width;
    record.fHeight = plan->height;
    record.fPubPage = makeActualPageObjectRef(plan->pubPageID);
    record.fPubPageVersionID = optionalText(plan->pubPageVersionID);
    if (plan->useMarkets)
        record.fUseMarkets = *plan->useMarkets;
    // Without a section ID the section reference stays at its default, whereas the page and
    // template references above receive their type in any case.
    if (plan->pubSectionObjectID)
        record.fPubSection = createPublicationSectionObjectRef(text(*plan->pubSectionObjectID));
    record.fVersionObjectIDs = convertTextList(plan->versionObjectIDList);
    // Nil cells become default cells, so the index of a cell is the same in the plan and in the
    // reply.
    record.fCells.reserve(plan->cells.size());
    for (const obj__PageCell* cell : plan->cells)
        record.fCells.push_back(convertPageCell(cell));
    record.fPlanVariants = convertPlanVariants(plan->planVariants);
    return record;
}

std::vector<dtpPlanVariant> convertPlanVariants(const std::vector<obj__PlanVariant*>& variants)
{
    return convertVariants(variants, 0);
}

dtpTOVAObjectRef convertObjectRef(const obj__ObjectRef* ref)
{
    // A nil reference has neither ID nor type. In convertObjectRefList it still takes up an entry,
    // so paths and object lists keep their length.
    if (!ref)
        return dtpTOVAObjectRef();
    return objectRef(cleanedText(ref->objectID), cleanedText(ref->objectTypeID));
}

std::vector<dtpTOVAObjectRef> convertObjectRefList(const std::vector<obj__ObjectRef*>& refs)
{
    std::vector<dtpTOVAObjectRef> result;
    result.reserve(refs.size());
    for (const obj__ObjectRef* ref : refs)
        result.push_back(convertObjectRef(ref));
    return result;
}

dtpTOVAObjectRef makeDocumentObjectRef(const std::string* id)
{
    // The type is set whether or not an ID is given, so a reference with a type can still lack an
    // object.
    return objectRef(optionalText(id), L"DTPDocument");
}

dtpTOVAObjectRef makeActualPageObjectRef(const std::string* id)
{
    return objectRef(optionalText(id), L"Actual Page");
}

dtpPagePlanState convertPagePlanState(const obj__PagePlanState* entry)
{
    dtpPagePlanState record;
    if (!entry)
        return record;
    // Set only for an entry that exists; a nil one keeps the status of a fresh record.
    record.fStatus = dtpDBInterface::getStatusOK();
    record.fPageNumber = entry->pageNumber;
    record.fPlanID = optionalText(entry->planID);
    record.fPlanPath = optionalText(entry->planPath);
    // State 1 maps to kOK and 3 to kServer; another number, such as 2, counts as kBad. An absent
    // state leaves the record's default.
    if (entry->state)
        record.fState = *entry->state == 1 ? dtpPagePlanState::kOK
                        : *entry->state == 3 ? dtpPagePlanState::kServer
                                             : dtpPagePlanState::kBad;
    return record;
}

void convertPagePlanStateList(const std::vector<obj__PagePlanState*>& entries, std::vector<dtpPagePlanState>& out)
{
    // Appends behind what out already holds, so the results of several replies can be collected in
    // one list.
    out.reserve(out.size() + entries.size());
    for (const obj__PagePlanState* entry : entries)
        out.push_back(convertPagePlanState(entry));
}

dtpTypeAheadMatch convertTypeAheadMatch(const obj__TypeAheadMatch* entry)
{
    if (!entry)
        return dtpTypeAheadMatch();
    // The path is converted entry by entry and keeps its order and length; name and user type are
    // cleaned of U+0001.
    return dtpTypeAheadMatch(convertObjectRefList(entry->path), cleanedText(entry->name), cleanedText(entry->userType));
}

void convertTypeAheadMatchList(const std::vector<obj__TypeAheadMatch*>& entries, std::vector<dtpTypeAheadMatch>& out)
{
    out.reserve(out.size() + entries.size());
    for (const obj__TypeAheadMatch* entry : entries)
        out.push_back(convertTypeAheadMatch(entry));
}

} // namespace dtpObjectRetrievalConversion
