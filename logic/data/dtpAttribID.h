#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTransformation.h"

#include <string>
#include <string_view>

class dtpXMLElement;

// Names one concrete value the system reads from, places from or writes to the
// server: the attribute ID refined by price number, transformation, source
// reference, attribute reference, term item, value mode and composite
// attribute. Ordered by all of them.
class dtpAttribID : public dtpDB_ID {
public:
    // Where the value's object comes from: a reference type (or the pseudo
    // children source) and a node filter; both empty mean the object itself.
    class SourceRefID : public dtpDB_ID {
    public:
        SourceRefID() = default;
        SourceRefID(const std::wstring& refTypeID, const std::wstring& nodeFilter)
            : dtpDB_ID(refTypeID), fNodeFilter(nodeFilter) {}

        int compare(const dtpDB_ID& other) const override;
        int compareSourceRef(const SourceRefID& other) const;
        bool operator<(const SourceRefID& other) const { return compareSourceRef(other) < 0; }
        bool operator==(const SourceRefID& other) const { return compareSourceRef(other) == 0; }
        bool operator!=(const SourceRefID& other) const { return compareSourceRef(other) != 0; }

        std::wstring fNodeFilter;
    };

    // The reference on which the value sits and the object at its other end.
    class AttributeRefID : public dtpDB_ID {
    public:
        AttributeRefID() = default;
        explicit AttributeRefID(const std::wstring& referenceID) : dtpDB_ID(referenceID) {}

        int compare(const dtpDB_ID& other) const override;
        int compareAttributeRef(const AttributeRefID& other) const;
        void clear() override;

        dtpTOVAObjectRef fTarget;
    };

    static constexpr const wchar_t* kPseudoChildrenSource = L"orvik.pseudoChildrenAttribID";
    static constexpr const wchar_t* kPseudoTemplateSectionReference = L"orvik.pseudoTemplateSectionReference";
    // Older forms of a price attribute ID; they stand for "Price" with term
    // items 1 to 4.
    static constexpr const wchar_t* kPseudoPriceValue = L"orvik.pseudoPriceValue";
    static constexpr const wchar_t* kPseudoPriceMinQuantity = L"orvik.pseudoPriceMinQuantity";
    static constexpr const wchar_t* kPseudoPriceMaxQuantity = L"orvik.pseudoPriceMaxQuantity";
    static constexpr const wchar_t* kPseudoPriceCurrency = L"orvik.pseudoPriceCurrency";

    dtpAttribID() = default;
    explicit dtpAttribID(const std::wstring& id) : dtpDB_ID(id) {}
    dtpAttribID(const wchar_t* id, int priceNumber, const dtpTransformation::ID& transformationID);
    dtpAttribID(const std::wstring& id, int priceNumber, const dtpDB_ID& transformationID);
    // Reads the keys "A", "PN", "TN", "SR", "NF", "AR", "TO", "TOT", "TP",
    // "VM", "CAT" and "CAO"; the element's name plays no part.
    explicit dtpAttribID(const dtpXMLElement& element);
    // From the texts of the keys a record keeps it in: identifier, price
    // number, transformation, source reference and node filter.
    static dtpAttribID fromTexts(std::wstring_view id, std::wstring_view priceNumber,
                                 std::wstring_view transformation, std::wstring_view sourceRef,
                                 std::wstring_view nodeFilter);
    // An element's attribute holding an identifier alone, and the
    // identifier from the element's attributes of the five keys given (no
    // node filter key: none).
    static dtpAttribID fromAttribute(const dtpXMLElement& element, std::wstring_view name);
    static dtpAttribID fromAttributes(const dtpXMLElement& element, std::wstring_view idKey,
                                      std::wstring_view priceNumberKey, std::wstring_view transformationKey,
                                      std::wstring_view sourceRefKey, std::wstring_view nodeFilterKey);
    // Sets the element's attribute to the identifier (an empty one removes it).
    void toAttribute(dtpXMLElement& element, const std::wstring& name) const;

    int compare(const dtpDB_ID& other) const override;
    int compareAttribID(const dtpAttribID& other) const;
    bool operator<(const dtpAttribID& other) const { return compareAttribID(other) < 0; }
    bool operator==(const dtpAttribID& other) const { return compareAttribID(other) == 0; }
    bool operator!=(const dtpAttribID& other) const { return compareAttribID(other) != 0; }

    // Keeps the price number, the value mode and the node filter.
    void clear() override;
    void clearIDString() { fID.clear(); }

    // Writes the set members as attributes of the element; members that are
    // empty or 0 remove their attribute.
    void toXML(dtpXMLElement& element) const;

    void setSourceRef(const std::wstring& refTypeID, const std::wstring& nodeFilter);
    void setAttributeRef(const std::wstring& referenceID);
    void resetPseudoChildrenSourceRef();

    bool isPlainAttribute() const;
    dtpAttribID withoutPriceNumber() const;
    dtpAttribID withoutSourceRef() const;
    dtpAttribID withoutAttributeRef() const;
    // The key under which update options list an attribute.
    dtpAttribID updateOptionsKey() const;
    std::wstring toDebugString() const;

    static dtpAttribID pageNumberPrefixAttribID();
    static dtpAttribID pageNumberAttribID();
    static dtpAttribID pageSpaceDataAttribID();
    static dtpAttribID pageTemplateDataAttribID();
    static dtpAttribID documentSpreadCountAttribID();
    static dtpAttribID publicationPageHeightAttribID();
    static dtpAttribID publicationPageWidthAttribID();
    static dtpAttribID prodTemplateMinWidthAttribID();
    static dtpAttribID prodTemplateMaxWidthAttribID();
    static dtpAttribID prodTemplateMinHeightAttribID();
    static dtpAttribID prodTemplateMaxHeightAttribID();
    static dtpAttribID publicationMasterDocumentAttribID();
    static dtpAttribID pseudoObjectIDAttribID();
    static dtpAttribID pseudoObjectNameAttribID();
    static dtpAttribID pseudoKeyletterAttribID();
    static dtpAttribID pseudoAttrValueAttribID();
    static dtpAttribID pseudoVariantInfoAttribID();
    static dtpAttribID pseudoExportDataAttribID();
    static dtpAttribID pseudoTableTextAttribID();
    // The asset content, reached through the source unless it is empty.
    static dtpAttribID assetContentAttribID(const SourceRefID& source);
    // The object's children under a node filter; its own ID stays empty.
    static dtpAttribID pseudoChildrenAttribID(const std::wstring& nodeFilter);

    int fPriceNumber = 0;
    dtpTransformation::ID fTransformationID;
    SourceRefID fSourceRef;
    AttributeRefID fAttributeRef;
    int fTermItem = 0;
    int fValueMode = 0;
    std::wstring fCompositeAttributeTypeID;
    std::wstring fCompositeAttributeObjectID;
};

// The reference (attribute ID text, "Attribute").
dtpTOVAObjectRef createAttributeObjectRef(const dtpAttribID& attribute);
