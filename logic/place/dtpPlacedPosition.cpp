/*
 * Converts a placement record to and from the TOVAPLACE element, the place data and an object
 * path. positionFields() names each key but MT once; toXML() walks it with a writer and fromXML()
 * with a reader, so both directions share one list. The mount type has a meaning only beside a
 * mount source, and the constructors and fromXML() keep it 0 without one.
 */
#include "logic/place/dtpPlacedPosition.h"

#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"

#include <cmath>

const std::wstring kInDesignDocumentFormat = L"InDesign Document";
const std::wstring kQuarkDocumentFormat = L"Quark Document";
const std::wstring kInDesignDocumentObjectType = L"orvik.InDesignDocument";
const std::wstring kPriceTemplateObjectType = L"orvik.PriceTemplate.InDesign";
const std::wstring kProductTemplateObjectType = L"orvik.ProductTemplate.InDesign";
const std::wstring kPageTemplateObjectType = L"orvik.PageTemplate.InDesign";
const std::wstring kMasterDocumentObjectType = L"orvik.Master Document.InDesign";

namespace {

constexpr std::int32_t kTemplateMountType = 2;
constexpr int kPlannedPageAssetKind = 2;

// Cell edges are kept as whole points.
double wholeNumber(double value) { return std::trunc(value + 0.5); }

// Two measurements of one cell that differ by a fraction thus become equal, which the exact
// comparisons below rely on: 56.69 and 57.2 both give 57. The column ID is taken over as it is.
dtpPlanCell roundedCell(const dtpPlanCell& cell) {
    return dtpPlanCell{wholeNumber(cell.fLeft), wholeNumber(cell.fTop), wholeNumber(cell.fRight),
                       wholeNumber(cell.fBottom), cell.fColumnID};
}

constexpr const wchar_t* kMountTypeKey = L"MT";

// Every key but MT, whose presence follows T's.
template <class Position, class Walk>
void positionFields(Position& p, Walk& walk) {
    // Position is deduced as const from toXML() and as non-const from fromXML(), which lets the
    // same walk serve both. A key changed here changes for both, and elements stored with the old
    // key lose that value on reading.
    walk.objectRef(L"O", L"OT", p.fObject);
    walk.number(L"X", p.fX);
    walk.number(L"Y", p.fY);
    walk.text(dtpPlacedPosition::kPlannedPageKey, p.fPlannedPageID);
    walk.number(L"CL", p.fCell.fLeft);
    walk.number(L"CT", p.fCell.fTop);
    walk.number(L"CR", p.fCell.fRight);
    walk.number(L"CB", p.fCell.fBottom);
    walk.text(L"CID", p.fCell.fColumnID);
    walk.number(L"Xd", p.fOffsetX);
    walk.number(L"Yd", p.fOffsetY);
    walk.text(L"T", p.fMountSource);
    walk.text(dtpPlacedPosition::kSectionKey, p.fSectionID);
    walk.longInteger(dtpPlacedPosition::kSectionIndexKey, p.fSectionIndex);
    walk.objectRef(L"AMO", L"AMOT", p.fMountObject);
}

}  // namespace

dtpPlacedPosition::dtpPlacedPosition(const std::wstring& text) {
    dtpXMLElement element;
    element.parseStartTag(text);
    fromXML(element);
}

dtpPlacedPosition::dtpPlacedPosition(const dtpPlaceData& placeData, double offsetX, double offsetY)
    : fX(placeData.fPlaceX),
      fY(placeData.fPlaceY),
      fPlannedPageID(placeData.fAssetRef.fObjectID),
      fMountSource(placeData.fMountSource),
      fMountType(placeData.fMountSource.empty() ? 0 : placeData.fMountType),
      fSectionID(placeData.fSectionObjectID),
      fSectionIndex(static_cast<std::int64_t>(placeData.fSectionIndex)),
      fOffsetX(offsetX),
      fOffsetY(offsetY),
      fMountObject(placeData.fAutopageMountObject) {
    // Without a current item fObject stays empty, while the position, section and mount source are
    // still taken over.
    if (placeData.fCurrentItem < placeData.fPlaceItems.size())
        fObject = placeData.fPlaceItems[placeData.fCurrentItem].fObject;
    fCell = roundedCell(placeData.fPlacedColumn);
}

dtpPlacedPosition::dtpPlacedPosition(const ObjectPath& path, std::size_t index) {
    // An index past the path's end leaves a default record instead of failing.
    if (index >= path.fObjects.size()) return;
    fObject = path.fObjects[index];
    fPlannedPageID = path.fPlannedPageID;
    fCell = roundedCell(path.fCell);
    fMountSource = path.fMountSource;
    fMountType = path.fMountSource.empty() ? 0 : path.fMountType;
}

const std::wstring& dtpPlacedPosition::getName() {
    static const std::wstring name = L"TOVAPLACE";
    return name;
}

dtpXMLElement dtpPlacedPosition::toXML() const {
    dtpXMLElement element(getName());
    dtpXMLFieldWriter writer(element);
    positionFields(*this, writer);
    // MT goes with T even when 0: a record without it reads as a page template.
    if (!fMountSource.empty()) {
        // The integer setter leaves 0 out, so the text "0" is set by hand. With a mount source and
        // type 0 the element carries MT="0" and reads back as 0; without it, fromXML() would give
        // 2.
        element.setIntAttribute(kMountTypeKey, fMountType);
        if (fMountType == 0) element.setAttribute(kMountTypeKey, L"0");
    }
    return element;
}

std::wstring dtpPlacedPosition::toString() const { return toXML().toString(dtpXMLElement::kEmptyElement); }

// Starts from a default record, so nothing of the earlier content survives when a used record is
// read into again.
void dtpPlacedPosition::fromXML(const dtpXMLElement& element) {
    *this = dtpPlacedPosition();
    dtpXMLFieldReader reader(element);
    positionFields(*this, reader);
    if (!fMountSource.empty()) {
        // A record written without MT names a page template.
        fMountType = kTemplateMountType;
        if (element.hasAttribute(kMountTypeKey)) element.getIntAttribute(kMountTypeKey, fMountType);
    }
}

// Doubles are compared exactly, so a record whose X differs in the last digit is a different one;
// isSamePlacement() is the looser test.
bool dtpPlacedPosition::operator==(const dtpPlacedPosition& other) const {
    return fObject == other.fObject && fX == other.fX && fY == other.fY && fPlannedPageID == other.fPlannedPageID &&
           fCell == other.fCell && fMountSource == other.fMountSource && fMountType == other.fMountType &&
           fSectionID == other.fSectionID && fSectionIndex == other.fSectionIndex && fOffsetX == other.fOffsetX &&
           fOffsetY == other.fOffsetY && fMountObject == other.fMountObject;
}

// Position, offsets, mount source and the cell's right and bottom edges don't count, so a record
// still matches after its object was shifted or its cell grew from the same corner.
bool dtpPlacedPosition::isSamePlacement(const dtpPlacedPosition& other) const {
    return fObject == other.fObject && fPlannedPageID == other.fPlannedPageID && fCell.fLeft == other.fCell.fLeft &&
           fCell.fTop == other.fCell.fTop && fSectionID == other.fSectionID && fSectionIndex == other.fSectionIndex;
}

// Clearing first keeps earlier items from standing before this record's object. The offsets are
// not handed on, and the version IDs are added to those the place data already holds.
void dtpPlacedPosition::applyToRef(dtpPlaceData& placeData, const std::set<std::wstring>& versionIDs) const {
    placeData.clearPlaceItems();
    placeData.addObjectPlace(fObject);
    placeData.setPlacePosition(fX, fY);
    placeData.fAssetRef = createAssetObjectRef(fPlannedPageID, kPlannedPageAssetKind);
    placeData.fPlacedColumn = fCell;
    placeData.fMountSource = fMountSource;
    placeData.fMountType = fMountType;
    // Undoes the cast of the constructor that reads the place data, where the index is unsigned.
    placeData.setSection(fSectionID, static_cast<std::uint64_t>(fSectionIndex));
    placeData.fAutopageMountObject = fMountObject;
    for (const std::wstring& version : versionIDs) placeData.addVersionID(version);
}

// The path holds this one object, so only index 0 of it leads back to a filled record; position,
// section and offsets are not carried.
void dtpPlacedPosition::makeObjectPath(ObjectPath& path) const {
    path = ObjectPath({fObject}, fPlannedPageID, fCell, fMountSource, fMountType);
}
