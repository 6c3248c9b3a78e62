/*
 * Builds, orders and transfers references made of an object ID and a type name. The factories pair
 * an ID with a fixed type text, or leave the ID empty where only the document kind is meant. In
 * the other direction, two attributes of an XML element fill a reference or are set from one, and
 * the constructor goes through the same reader as objectRefFromAttributes.
 */
#include "logic/core/dtpTOVAObjectRef.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"

namespace {
// The server's type names of the document kinds.
const std::wstring kInDesignDocumentType = L"orvik.InDesignDocument";
const std::wstring kProductTemplateType = L"orvik.ProductTemplate.InDesign";
const std::wstring kPageTemplateType = L"orvik.PageTemplate.InDesign";
const std::wstring kPriceTemplateType = L"orvik.PriceTemplate.InDesign";
const std::wstring kMasterDocumentType = L"orvik.Master Document.InDesign";
} // namespace

dtpTOVAObjectRef::dtpTOVAObjectRef(const dtpXMLElement& element)
{
    // The name check keeps "O" and "OT" of unrelated elements from being read as a reference.
    if (element.fName == L"objectref")
        element.getObjectRefAttributes(L"O", L"OT", *this);
}

int dtpTOVAObjectRef::compare(const dtpTOVAObjectRef& other) const
{
    // The type decides only between equal IDs: ("7", "Asset") comes before ("7", "Version"), and
    // the two are not equal.
    const int byID = dtpDB_ID::compareText(fObjectID, other.fObjectID);
    return byID != 0 ? byID : dtpDB_ID::compareText(fObjectType, other.fObjectType);
}

// The type texts are built during static initialization, so a static initializer in another source
// must not call these five.
dtpTOVAObjectRef createInDesignDocumentObjectRef() { return {std::wstring(), kInDesignDocumentType}; }
dtpTOVAObjectRef createProductTemplateObjectRef() { return {std::wstring(), kProductTemplateType}; }
dtpTOVAObjectRef createPageTemplateObjectRef() { return {std::wstring(), kPageTemplateType}; }
dtpTOVAObjectRef createPriceTemplateObjectRef() { return {std::wstring(), kPriceTemplateType}; }
dtpTOVAObjectRef createMasterDocumentObjectRef() { return {std::wstring(), kMasterDocumentType}; }

dtpTOVAObjectRef createPublicationObjectRef(const std::wstring& id) { return {id, L"Publication"}; }
dtpTOVAObjectRef createPublicationGroupObjectRef(const std::wstring& id) { return {id, L"PublicationGroup"}; }
dtpTOVAObjectRef createPublicationSectionObjectRef(const std::wstring& id) { return {id, L"PublicationSection"}; }
dtpTOVAObjectRef createVersionObjectRef(const std::wstring& id) { return {id, L"Version"}; }
dtpTOVAObjectRef createCellTextObjectRef(const std::wstring& id) { return {id, L"CellText"}; }
dtpTOVAObjectRef createPlanNoteObjectRef(const std::wstring& id) { return {id, L"PlanNote"}; }
dtpTOVAObjectRef createCellOfferObjectRef(const std::wstring& id) { return {id, L"CellOffer"}; }
dtpTOVAObjectRef createPlannedPageObjectRef(const std::wstring& id) { return {id, L"Planned Page"}; }
// The ID is a constant as well, so unlike the type-only references this one is not isEmpty().
dtpTOVAObjectRef createFurnitureObjectRef() { return {L"Furniture", L"Furniture"}; }

dtpTOVAObjectRef createAssetObjectRef(const std::wstring& id, int assetReferenceKind)
{
    switch (assetReferenceKind) {
    case 0:
        return {id, L"Asset"};
    case 1:
        return {id, L"DTPDocument"};
    case 2:
        // Same type text as createPlannedPageObjectRef, so both give equal references for one ID.
        return {id, L"Planned Page"};
    default:
        alertError(DTP_POS, "Un-handled asset reference type");
        // The given ID is dropped, so isEmpty() holds, as it also does for a known kind with an
        // empty ID.
        return {};
    }
}

// References as two attributes of an element.

void dtpXMLElement::getObjectRefAttributes(std::wstring_view idKey, std::wstring_view typeKey,
                                           dtpTOVAObjectRef& out) const
{
    getAttribute(idKey, out.fObjectID);
    getAttribute(typeKey, out.fObjectType);
}

dtpTOVAObjectRef dtpXMLElement::objectRefFromAttributes(std::wstring_view idKey, std::wstring_view typeKey) const
{
    // Starts empty, whereas getObjectRefAttributes works on whatever the caller's reference
    // already holds.
    dtpTOVAObjectRef ref;
    getObjectRefAttributes(idKey, typeKey, ref);
    return ref;
}

void dtpXMLElement::setObjectRefAttributes(std::wstring_view idKey, std::wstring_view typeKey,
                                           const dtpTOVAObjectRef& ref)
{
    // There is no isEmpty() check: a type-only reference passes its empty ID on to setAttribute.
    setAttribute(idKey, ref.fObjectID);
    setAttribute(typeKey, ref.fObjectType);
}
