// Where and how one server object was placed: the object, the position, the
// planned page and plan cell, the mount source and the section. Stored as the
// TOVAPLACE element on pages, page items and in the document's place elements.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/place/dtpPlaceData.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class dtpXMLElement;

// Document format and server object type names of server documents.
extern const std::wstring kInDesignDocumentFormat;
extern const std::wstring kQuarkDocumentFormat;
extern const std::wstring kInDesignDocumentObjectType;
extern const std::wstring kPriceTemplateObjectType;
extern const std::wstring kProductTemplateObjectType;
extern const std::wstring kPageTemplateObjectType;
extern const std::wstring kMasterDocumentObjectType;

// A plan cell: left, top, right, bottom and its ID.
using dtpPlanCell = dtpPlaceData::ColumnRect;

// What the document reports for an item mounted from the plan.
struct ObjectPath {
    ObjectPath() = default;
    ObjectPath(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& plannedPageID,
               const dtpPlanCell& cell, const std::wstring& mountSource, std::int32_t mountType)
        : fObjects(objects), fPlannedPageID(plannedPageID), fCell(cell), fMountSource(mountSource),
          fMountType(mountType) {}

    std::vector<dtpTOVAObjectRef> fObjects;  // from the top of the path down to the object
    std::wstring fPlannedPageID;
    dtpPlanCell fCell;
    std::wstring fMountSource;
    std::int32_t fMountType = 0;
};

class dtpPlacedPosition {
public:
    dtpPlacedPosition() = default;
    explicit dtpPlacedPosition(const dtpXMLElement& element) { fromXML(element); }
    // Reads the first tag of the text; its name is not checked.
    explicit dtpPlacedPosition(const std::wstring& text);
    dtpPlacedPosition(const dtpPlaceData& placeData, double offsetX, double offsetY);
    dtpPlacedPosition(const ObjectPath& path, std::size_t index);

    static const std::wstring& getName();
    // The attribute that holds fPlannedPageID.
    static constexpr const wchar_t* kPlannedPageKey = L"PL";
    // The attributes that hold fSectionID and fSectionIndex.
    static constexpr const wchar_t* kSectionKey = L"S";
    static constexpr const wchar_t* kSectionIndexKey = L"NS";

    dtpXMLElement toXML() const;
    std::wstring toString() const;
    void fromXML(const dtpXMLElement& element);

    bool operator==(const dtpPlacedPosition& other) const;
    bool operator!=(const dtpPlacedPosition& other) const { return !(*this == other); }
    bool isSameObject(const dtpTOVAObjectRef& object) const { return fObject == object; }
    // Same object, planned page, cell origin and section.
    bool isSamePlacement(const dtpPlacedPosition& other) const;
    void copyOffsets(const dtpPlacedPosition& other) {
        fOffsetX = other.fOffsetX;
        fOffsetY = other.fOffsetY;
    }

    // Turns the placement data into a placement of this record's object.
    void applyToRef(dtpPlaceData& placeData, const std::set<std::wstring>& versionIDs) const;
    void makeObjectPath(ObjectPath& path) const;

    dtpTOVAObjectRef fObject;          // O, OT
    double fX = 0.0;                   // X
    double fY = 0.0;                   // Y
    std::wstring fPlannedPageID;       // PL
    dtpPlanCell fCell;                 // CL, CT, CR, CB, CID
    std::wstring fMountSource;         // T
    std::int32_t fMountType = 0;       // MT
    std::wstring fSectionID;           // S
    std::int64_t fSectionIndex = 0;    // NS
    double fOffsetX = 0.0;             // Xd
    double fOffsetY = 0.0;             // Yd
    dtpTOVAObjectRef fMountObject;     // AMO, AMOT
};
