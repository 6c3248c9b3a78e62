#pragma once

#include <string>

class dtpXMLElement;

// Names one server object by its ID and its type name; the key by which tags,
// placement data, caches and requests refer to server objects.
class dtpTOVAObjectRef {
public:
    dtpTOVAObjectRef() = default;
    dtpTOVAObjectRef(const std::wstring& objectID, const std::wstring& objectType)
        : fObjectID(objectID), fObjectType(objectType) {}
    // Reads an "objectref" element (keys "O" and "OT"); any other element name
    // gives an empty reference.
    explicit dtpTOVAObjectRef(const dtpXMLElement& element);

    // By object ID, then by type; character codes, shorter text first.
    int compare(const dtpTOVAObjectRef& other) const;
    bool operator==(const dtpTOVAObjectRef& other) const { return compare(other) == 0; }
    bool operator!=(const dtpTOVAObjectRef& other) const { return compare(other) != 0; }
    bool operator<(const dtpTOVAObjectRef& other) const { return compare(other) < 0; }

    // Empty when either member is empty: a type-only reference is empty too.
    bool isEmpty() const { return fObjectID.empty() || fObjectType.empty(); }

    // "<ID>, <type>": the label of timing records and log lines.
    std::wstring toString() const { return fObjectID + L", " + fObjectType; }

    std::wstring fObjectID;
    std::wstring fObjectType;
};

// Type-only references of the server's document kinds.
dtpTOVAObjectRef createInDesignDocumentObjectRef();
dtpTOVAObjectRef createProductTemplateObjectRef();
dtpTOVAObjectRef createPageTemplateObjectRef();
dtpTOVAObjectRef createPriceTemplateObjectRef();
dtpTOVAObjectRef createMasterDocumentObjectRef();

dtpTOVAObjectRef createPublicationObjectRef(const std::wstring& id);
dtpTOVAObjectRef createPublicationGroupObjectRef(const std::wstring& id);
dtpTOVAObjectRef createPublicationSectionObjectRef(const std::wstring& id);
dtpTOVAObjectRef createVersionObjectRef(const std::wstring& id);
dtpTOVAObjectRef createCellTextObjectRef(const std::wstring& id);
dtpTOVAObjectRef createPlanNoteObjectRef(const std::wstring& id);
dtpTOVAObjectRef createCellOfferObjectRef(const std::wstring& id);
dtpTOVAObjectRef createPlannedPageObjectRef(const std::wstring& id);
dtpTOVAObjectRef createFurnitureObjectRef();

// assetReferenceKind: 0 "Asset", 1 "DTPDocument", 2 "Planned Page". Any other
// kind is reported as an error and gives an empty reference.
dtpTOVAObjectRef createAssetObjectRef(const std::wstring& id, int assetReferenceKind);

// createAttributeObjectRef is declared with the attribute identifier
// (logic/data/dtpAttribID.h).
