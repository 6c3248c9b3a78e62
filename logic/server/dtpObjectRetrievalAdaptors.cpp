/*
 * Turns requests, selectors, asset details, plan states and search parameters into the objects of
 * the SOAP interface. An adaptor keeps a pointer to its source, and its convert allocates the SOAP
 * object, stores it in fSoapObject and fills it. Pointer fields of a SOAP object mostly refer to
 * members of the adaptor, so the adaptor must outlive every use of that object, and the source
 * must live until convert has run. Array holders make one adaptor for each element. A request's
 * adaptor owns that of its root selector, which in turn owns holders for attributes, assets,
 * tables, groups and child selectors.
 */
#include "logic/server/dtpObjectRetrievalAdaptors.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/soap/ObjectRetrievalWSPlanStates.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSSearch.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

#include <map>

namespace {

std::string utf8(const std::wstring& text)
{
    return dtpTOVAStringUtils::toUTF8(text);
}

} // namespace

// --- attribute selectors ---

AttribSelectorSoapDataAdaptor::AttribSelectorSoapDataAdaptor(const ConvAttribSelector* source)
    : SoapDataAdaptor(source)
{
    // The texts are converted into members because convert hands out the addresses of most of
    // them; a local string would be gone by the time the SOAP object is read.
    const dtpAttribID& id = source->fAttrib;
    fID = utf8(id.fID);
    fTransformation = utf8(id.fTransformationID.fID);
    fSourceRef = utf8(id.fSourceRef.fID);
    fAttributeRef = utf8(id.fAttributeRef.fID);
    fTarget = utf8(id.fAttributeRef.fTarget.fObjectID);
    fTargetType = utf8(id.fAttributeRef.fTarget.fObjectType);
    fCAT = utf8(id.fCompositeAttributeTypeID);
    fCAO = utf8(id.fCompositeAttributeObjectID);
    fTermItem = id.fTermItem;
    fValueMode = id.fValueMode;
}

AttribSelectorSoapDataAdaptor::~AttribSelectorSoapDataAdaptor() = default;

void AttribSelectorSoapDataAdaptor::convert()
{
    auto* selector = new obj__AttribSelector();
    fSoapObject = selector;
    selector->attribID = fID;
    // The price numbers are read through the source pointer and not copied in the constructor, so
    // the ConvAttribSelector must still exist when convert runs.
    selector->priceNumber.assign(fSource->fPriceNumbers.begin(), fSource->fPriceNumbers.end());
    // Transformation, source reference and attribute reference are null when empty. The target,
    // composite attribute, term item and value mode fields below are set in every case, even to an
    // empty text.
    selector->transformation = fTransformation.empty() ? nullptr : &fTransformation;
    selector->refTypeID = fSourceRef.empty() ? nullptr : &fSourceRef;
    selector->referenceID = fAttributeRef.empty() ? nullptr : &fAttributeRef;
    selector->refTargetObjectID = &fTarget;
    selector->compositeAttributeTypeID = &fCAT;
    selector->compositeAttributeObjectID = &fCAO;
    selector->termItem = &fTermItem;
    selector->valueMode = &fValueMode;
    selector->refTargetObjectTypeID = &fTargetType;
}

dtpAttribSelectorSoapArrayHolder::dtpAttribSelectorSoapArrayHolder(const std::set<ConvAttribSelector>& selectors)
{
    makeAdaptors<AttribSelectorSoapDataAdaptor>(selectors);
}

// --- asset selectors ---

AssetSelectorSoapDataAdaptor::AssetSelectorSoapDataAdaptor(const dtpAssetSelector* source)
    : SoapDataAdaptor(source), fObjectID(utf8(source->fRefObject.fObjectID)),
      fObjectType(utf8(source->fRefObject.fObjectType)), fVersion(utf8(source->fRefObjectVersion))
{
}

AssetSelectorSoapDataAdaptor::~AssetSelectorSoapDataAdaptor() = default;

void AssetSelectorSoapDataAdaptor::convert()
{
    auto* selector = new obj__AssetSelector();
    fSoapObject = selector;
    selector->referenceType = utf8(fSource->fReferenceType.fID);
    // With an empty reference neither the ID nor the type is set, so the two are present or absent
    // together. The version is decided on its own.
    if (!fSource->fRefObject.isEmpty()) {
        selector->refObjectID = &fObjectID;
        selector->refObjectTypeID = &fObjectType;
    }
    if (!fVersion.empty())
        selector->refObjectVersion = &fVersion;
}

dtpAssetSelectorSoapArrayHolder::dtpAssetSelectorSoapArrayHolder(const std::set<dtpAssetSelector>& selectors)
{
    makeAdaptors<AssetSelectorSoapDataAdaptor>(selectors);
}

// --- attribute groups ---

namespace {

// Wraps each ID as it stands with an empty list of price numbers. Unlike regroup, it neither
// merges IDs that differ in their price number nor leaves out the export pseudo attribute.
std::set<ConvAttribSelector> plainSelectors(const std::set<dtpAttribID>& ids)
{
    std::set<ConvAttribSelector> selectors;
    for (const dtpAttribID& id : ids)
        selectors.insert(ConvAttribSelector(id, {}));
    return selectors;
}

} // namespace

// The holder is built from the member fSelectors and not from a temporary, because its adaptors go
// back to their source selectors in convert. Members are initialised in the order of their
// declaration, so fSelectors must be declared before fHolder.
AttribGroupSelectorSoapDataAdaptor::AttribGroupSelectorSoapDataAdaptor(const dtpAttribGroupSelector* source)
    : SoapDataAdaptor(source), fSelectors(plainSelectors(source->fAttribs)), fHolder(fSelectors)
{
}

AttribGroupSelectorSoapDataAdaptor::~AttribGroupSelectorSoapDataAdaptor() = default;

void AttribGroupSelectorSoapDataAdaptor::convert()
{
    auto* group = new obj__AttributeGroupSelector();
    fSoapObject = group;
    group->attributeGroupID = utf8(fSource->fGroupID);
    group->attribSelectors = fHolder.getSoapArray();
}

dtpAttribGroupSoapArrayHolder::dtpAttribGroupSoapArrayHolder(const std::set<dtpAttribGroupSelector>& selectors)
{
    makeAdaptors<AttribGroupSelectorSoapDataAdaptor>(selectors);
}

// --- selectors ---

dtpObjSrcSelMapSoapArrayHolder::dtpObjSrcSelMapSoapArrayHolder(const dtpObjectDetailSelector::SourceSelectorMap& children)
{
    fAdaptors.reserve(children.size());
    // The node filter belongs to the map key and not to the child selector, so it is handed over
    // separately.
    for (const auto& [source, child] : children)
        append(std::make_unique<ObjDetailSelectorSoapDataAdaptor>(&child, source.fNodeFilter));
    // The loop below relies on the array having one element for each child in the order of the
    // map, which is the order in which the adaptors were appended.
    std::vector<obj__ObjectSelector*>& array = getSoapArray();
    // Reserved first: the selectors point into the list.
    fRefTypeIDs.reserve(children.size());
    size_t position = 0;
    for (const auto& entry : children) {
        // The object's own children are not reached through a reference type, so their refTypeID
        // is not set here; their selector carries the node filter instead.
        if (entry.first.fID != dtpAttribID::kPseudoChildrenSource) {
            fRefTypeIDs.push_back(utf8(entry.first.fID));
            array[position]->refTypeID = &fRefTypeIDs.back();
        }
        // Counts the skipped entries too. With three children of which the second is a pseudo
        // children source, fRefTypeIDs gets two texts, and they go to array positions 0 and 2.
        ++position;
    }
}

namespace {

// Attribute IDs that differ only in their price number travel as one
// selector with all the numbers; the export pseudo attribute is not sent.
std::set<ConvAttribSelector> regroup(const std::set<dtpAttribID>& ids)
{
    // Built once and kept, as regroup runs for every selector of a tree.
    static const dtpAttribID exportData = dtpAttribID::pseudoExportDataAttribID();
    std::map<dtpAttribID, std::set<int>> byAttribute;
    for (const dtpAttribID& id : ids) {
        if (id.compareAttribID(exportData) == 0)
            continue;
        // The lookup creates the entry even when the ID has no price number, so a plain attribute
        // is still sent, with an empty list. IDs of one attribute with price numbers 0, 2 and 5
        // end as one selector with {2, 5}.
        std::set<int>& numbers = byAttribute[id.withoutPriceNumber()];
        if (id.fPriceNumber > 0)
            numbers.insert(id.fPriceNumber);
    }
    std::set<ConvAttribSelector> selectors;
    for (const auto& [id, numbers] : byAttribute)
        selectors.insert(ConvAttribSelector(id, numbers));
    return selectors;
}

} // namespace

// The adaptors for the whole subtree are set up here, before any convert. The selector tree must
// not change between this and the conversion, because the adaptors keep pointers into it.
ObjDetailSelectorSoapDataAdaptor::ObjDetailSelectorSoapDataAdaptor(const dtpObjectDetailSelector* source,
                                                                   const std::wstring& nodeFilter)
    : SoapDataAdaptor(source), fAssetHolder(source->fAssets), fTableHolder(source->fTables),
      fGroupHolder(source->fAttribGroups), fNodeFilter(utf8(nodeFilter)),
      fVersionListRequest(source->fVersionListRequest)
{
    // The regrouped set has to be a member and be filled before the holder is made from it: the
    // attribute adaptors read their price numbers from its elements later. Replacing the set
    // afterwards would leave them pointing at freed elements.
    fAttribSelectors = regroup(source->fAttribs);
    fAttribHolder = std::make_unique<dtpAttribSelectorSoapArrayHolder>(fAttribSelectors);
    // This is where the recursion happens: the holder makes another adaptor of this class for each
    // child, down to selectors whose child map is empty.
    fChildHolder = std::make_unique<dtpObjSrcSelMapSoapArrayHolder>(source->fSourceSelectors);
}

ObjDetailSelectorSoapDataAdaptor::~ObjDetailSelectorSoapDataAdaptor() = default;

void ObjDetailSelectorSoapDataAdaptor::convert()
{
    auto* selector = new obj__ObjectSelector();
    fSoapObject = selector;
    selector->assetForm = fSource->fAssetForm;
    selector->getAllAttr = fSource->fGetAllAttr;
    selector->getAllAsset = fSource->fGetAllAsset;
    selector->tableForm = fSource->fTableForm;
    selector->getDefaultTemplate = fSource->fGetDefaultTemplate;
    selector->getPriceTemplate = fSource->fGetPriceTemplate;
    selector->versionListRequest = &fVersionListRequest;
    selector->assetRefTypes = fAssetHolder.getSoapArray();
    selector->attribSelectors = fAttribHolder->getSoapArray();
    selector->objectSelector = fChildHolder->getSoapArray();
    selector->tableIDs = fTableHolder.getSoapArray();
    selector->attributeGroups = fGroupHolder.getSoapArray();
    // Sent even when the filter is empty, as it is for the root selector of a request.
    selector->nodeFilterID = &fNodeFilter;
}

// --- requests ---

ObjDetailSoapDataAdaptor::ObjDetailSoapDataAdaptor(const dtpObjectDetailRequest* source, bool format)
    : SoapDataAdaptor(source), fFormat(format), fContextID(utf8(source->fContextID.fID)),
      fObjectID(utf8(source->fObject.fObjectID)), fObjectType(utf8(source->fObject.fObjectType)),
      fWorkspaceID(utf8(source->fWorkspaceID.fID)), fPlanID(utf8(source->fPlanID)),
      fDisplayContextID(utf8(source->fDisplayContextID.fID))
{
    // findSelector creates nothing, so a request that never asked for a selector is sent with a
    // null one and not with an empty one.
    if (const dtpObjectDetailSelector* selector = source->findSelector())
        fSelector = std::make_unique<ObjDetailSelectorSoapDataAdaptor>(selector, std::wstring());
}

ObjDetailSoapDataAdaptor::~ObjDetailSoapDataAdaptor() = default;

void ObjDetailSoapDataAdaptor::convert()
{
    auto* retriever = new obj__ObjectDetailRetriever();
    fSoapObject = retriever;
    retriever->format = fFormat ? getApplicationName() : "";
    retriever->objectTypeID = &fObjectType;
    retriever->contextID = fContextID;
    retriever->objectID = &fObjectID;
    retriever->selector = fSelector ? fSelector->soapObject() : nullptr;
    retriever->workspaceID = fWorkspaceID;
    // Version, plan and paths-under reference are set only when they have a value. Object ID and
    // type always point to a text, and context, workspace and display context are copied as they
    // are, even when empty.
    if (!fSource->fVersionObjectID.empty()) {
        fVersionObjectID = utf8(fSource->fVersionObjectID);
        retriever->versionObjectID = &fVersionObjectID;
    }
    if (!fPlanID.empty())
        retriever->planID = &fPlanID;
    retriever->displayContextID = fDisplayContextID;
    // fPathsUnder is a member because the retriever keeps only its address, which must stay good
    // after convert returns.
    if (!fSource->fPathsUnder.isEmpty()) {
        fPathsUnder.objectID = utf8(fSource->fPathsUnder.fObjectID);
        fPathsUnder.objectTypeID = utf8(fSource->fPathsUnder.fObjectType);
        retriever->pathsUnder = &fPathsUnder;
    }
}

// The requests must not be null, since each adaptor reads its request at once in the constructor,
// and they must stay alive until the conversion, which reads them again.
ObjDetailSoapArrayHolder::ObjDetailSoapArrayHolder(const std::vector<const dtpObjectDetailRequest*>& requests,
                                                   bool format)
{
    fAdaptors.reserve(requests.size());
    for (const dtpObjectDetailRequest* request : requests)
        append(std::make_unique<ObjDetailSoapDataAdaptor>(request, format));
}

// --- asset details ---

AssetDetailSoapDataAdaptor::~AssetDetailSoapDataAdaptor() = default;

// All texts are plain values here, converted straight from the source, so this SOAP object holds
// no pointer into its adaptor.
void AssetDetailSoapDataAdaptor::convert()
{
    auto* asset = new obj__AssetDetail();
    fSoapObject = asset;
    asset->name = utf8(fSource->fName);
    asset->refObjectID = utf8(fSource->fRefObject.fObjectID);
    asset->refObjectTypeID = utf8(fSource->fRefObject.fObjectType);
    asset->refObjectVersion = utf8(fSource->fRefObjectVersion);
    asset->width = fSource->fWidth;
    asset->height = fSource->fHeight;
}

AssetDetailArrayHolder::AssetDetailArrayHolder(const std::vector<dtpAssetDetail>& assets)
{
    makeAdaptors<AssetDetailSoapDataAdaptor>(assets);
}

// --- plan states ---

PagePlanStateSoapDataAdaptor::PagePlanStateSoapDataAdaptor(const dtpPagePlanState* source)
    : SoapDataAdaptor(source), fPlanID(utf8(source->fPlanID)), fPlanPath(utf8(source->fPlanPath))
{
}

PagePlanStateSoapDataAdaptor::~PagePlanStateSoapDataAdaptor() = default;

void PagePlanStateSoapDataAdaptor::convert()
{
    auto* state = new obj__PagePlanState();
    fSoapObject = state;
    state->pageNumber = fSource->fPageNumber;
    // Both pointers are set even for empty texts, so a state without a plan arrives with an empty
    // plan ID and not with a missing one.
    state->planID = &fPlanID;
    state->planPath = &fPlanPath;
}

// The adaptors refer to the states in the caller's vector, so it must neither be resized nor
// destroyed before the conversion.
PagePlanStateArrayHolder::PagePlanStateArrayHolder(const std::vector<dtpPagePlanState>& states)
{
    makeAdaptors<PagePlanStateSoapDataAdaptor>(states);
}

// --- search ---

SearchSoapDataAdaptor::SearchSoapDataAdaptor(const dtpSearchParameters* source)
    : SoapDataAdaptor(source), fContextID(utf8(source->fContextID.fID)), fWorkspaceID(utf8(source->fWorkspaceID.fID)),
      fSearchString(utf8(source->fSearchText))
{
}

SearchSoapDataAdaptor::~SearchSoapDataAdaptor() = default;

void SearchSoapDataAdaptor::convert()
{
    auto* search = new obj__SearchParameters();
    fSoapObject = search;
    search->caseSensitive = fSource->fCaseSensitive;
    search->searchFreeText = fSource->fFreeText;
    search->firstResult = fSource->fFirstResult;
    search->resultCount = fSource->fResultCount;
    // Context, workspace and search text are always present, even when empty; only the place to
    // search under may be absent.
    search->contextID = &fContextID;
    search->workspaceID = &fWorkspaceID;
    search->searchString = &fSearchString;
    // ID and type are filled before the address is handed out, and an empty reference leaves
    // searchUnder unset.
    if (!fSource->fSearchUnder.isEmpty()) {
        fSearchUnder.objectID = utf8(fSource->fSearchUnder.fObjectID);
        fSearchUnder.objectTypeID = utf8(fSource->fSearchUnder.fObjectType);
        search->searchUnder = &fSearchUnder;
    }
    search->searchTypes = fSource->fSearchTypes;
}
