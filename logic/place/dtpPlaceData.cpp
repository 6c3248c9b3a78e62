/*
 * Converts placement instructions to and from their XML element and manages the lists and cursors
 * used while items are placed. Reading and writing share one list of single values, while version
 * IDs and items are handled as child elements. Items, dropped objects and variants each have a
 * list with an index into it, and the methods that empty the item list also set its index back to
 * 0. Accessors that find nothing answer a shared empty value or null instead of failing.
 */
#include "logic/place/dtpPlaceData.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"
#include "logic/place/dtpPlaceDataBalance.h"

namespace {

const wchar_t* const kPlaceData = L"placedata";
const wchar_t* const kObjectPlace = L"objectplace";
const wchar_t* const kAttribPlace = L"attribplace";
const wchar_t* const kObjectRef = L"objectref";
const wchar_t* const kVersionID = L"versionid";

// Lives until the program ends, so the dropped object getters can return a reference even when
// there is no object.
const dtpPlaceData::DroppedObject& emptyDroppedObject() {
    static const dtpPlaceData::DroppedObject empty;
    return empty;
}

dtpXMLElement objectRefElement(const dtpTOVAObjectRef& object) {
    dtpXMLElement ref(kObjectRef);
    ref.setObjectRefAttributes(L"O", L"OT", object);
    return ref;
}

using namespace dtpXMLField;

// The placement instructions' single values; the version IDs and the items
// to place are children.
template <class PlaceData, class Walk>
void placeFields(PlaceData& p, Walk& walk) {
    // PlaceData is const when toXML passes a writer and mutable when readXML passes a reader. A
    // value added here is therefore written and read under the same name and needs no second entry
    // elsewhere.
    walk.flag(L"snaptocol", p.fSnapToColumn);
    walk.flag(L"placeingalley", p.fPlaceInGalley);
    walk.flag(L"usefreespace", p.fUseFreeSpace);
    walk.flag(L"overridedefaulttemplate", p.fOverrideDefaultTemplate);
    walk.flag(L"forceupdate", p.fForceUpdate);
    walk.number(L"multiplacegap", p.fMultiPlaceGap);
    walk.number(L"preMountGapAdjust", p.fPreMountGapAdjust);
    walk.number(L"assetsizevalue", p.fAssetSizeValue);
    walk.exactNumber(L"x", p.fPlaceX);
    walk.exactNumber(L"y", p.fPlaceY);
    walk.integer(L"deletebefore", p.fDeleteBefore);
    walk.integer(L"deleteafter", p.fDeleteAfter);
    walk.integer(L"assetsizeoption", p.fAssetSizeOption);
    walk.integer(L"continuationNotesSpreadNo", p.fContinuationNotesSpreadNo);
    walk.integer(L"continuationNotesPosition", p.fContinuationNotesPosition);
    walk.unsignedLong(L"sectionNth", p.fSectionIndex);
    walk.text(L"defaulttext", p.fDefaultText);
    walk.text(L"repeatseparator", p.fRepeatSeparator);
    walk.text(L"sectionObjectID", p.fSectionObjectID);
    walk.text(L"layer", p.fLayer);
    walk.text(L"mountSource", p.fMountSource, {}, kKeptWhenMissing);
    walk.integer(L"mountType", p.fMountType, 0, kKeptWhenMissing);
}

}  // namespace

bool dtpPlaceData::ColumnRect::operator==(const ColumnRect& other) const {
    return fLeft == other.fLeft && fTop == other.fTop && fRight == other.fRight && fBottom == other.fBottom &&
           fColumnID == other.fColumnID;
}

// Defaulted here rather than in the class, because fBalancePages holds BalancePage, which the
// class only declares; the balance header included above supplies its definition. The copy
// constructor takes every member, including the page column and balancing states that assignment
// leaves alone.
dtpPlaceData::dtpPlaceData() = default;
dtpPlaceData::dtpPlaceData(const dtpPlaceData& other) = default;
dtpPlaceData::~dtpPlaceData() = default;

// An element with another name is ignored, which leaves the record at its member defaults.
dtpPlaceData::dtpPlaceData(const dtpXMLElement& element) {
    readXML(element);
}

dtpPlaceData::dtpPlaceData(const std::wstring& text) {
    dtpXMLElement element;
    element.parse(text);
    readXML(element);
}

dtpPlaceData& dtpPlaceData::operator=(const dtpPlaceData& other) {
    if (this != &other)
        copyAssignable(other);
    return *this;
}

// Everything but the page column states and the balancing state that
// belongs to the target's own pass.
void dtpPlaceData::copyAssignable(const dtpPlaceData& other) {
    // Members are listed by hand, so a new one that assignment should carry over must be added
    // here; the defaulted copy constructor picks it up by itself.
    fSnapToColumn = other.fSnapToColumn;
    fPlaceInGalley = other.fPlaceInGalley;
    fUseFreeSpace = other.fUseFreeSpace;
    fOverrideDefaultTemplate = other.fOverrideDefaultTemplate;
    fMultiPlaceGap = other.fMultiPlaceGap;
    fPreMountGapAdjust = other.fPreMountGapAdjust;
    fForceUpdate = other.fForceUpdate;
    fFixedLocation = other.fFixedLocation;
    fLayerVersionState = other.fLayerVersionState;
    fDeferredPlace = other.fDeferredPlace;
    fDragCopyMode = other.fDragCopyMode;
    fContextID = other.fContextID;
    fVersion = other.fVersion;
    fVersionIDs = other.fVersionIDs;
    fLayer = other.fLayer;
    fWorkspaceID = other.fWorkspaceID;
    // List and index are copied together, so the target goes on at the same dropped object as the
    // source; the variants below work the same way.
    fDroppedObjects = other.fDroppedObjects;
    fDroppedObjectIndex = other.fDroppedObjectIndex;
    fVariants = other.fVariants;
    fVariantIndex = other.fVariantIndex;
    fCurrentVariant = other.fCurrentVariant;
    fPlaceX = other.fPlaceX;
    fPlaceY = other.fPlaceY;
    fMountSource = other.fMountSource;
    fMountType = other.fMountType;
    fContinuationNotesDocument = other.fContinuationNotesDocument;
    fContinuationNotesSpreadNo = other.fContinuationNotesSpreadNo;
    fContinuationNotesPosition = other.fContinuationNotesPosition;
    fAssetRef = other.fAssetRef;
    fPlacedColumn = other.fPlacedColumn;
    fDefaultText = other.fDefaultText;
    fDeleteBefore = other.fDeleteBefore;
    fDeleteAfter = other.fDeleteAfter;
    fRepeatSeparator = other.fRepeatSeparator;
    fConditionFlag = other.fConditionFlag;
    fWholeObjectTagKind = other.fWholeObjectTagKind;
    fRepeatOptions = other.fRepeatOptions;
    fAssetSizeOption = other.fAssetSizeOption;
    fAssetSizeValue = other.fAssetSizeValue;
    fSectionObjectID = other.fSectionObjectID;
    fSectionIndex = other.fSectionIndex;
    fAutopageMountObject = other.fAutopageMountObject;
    fPriceTemplate = other.fPriceTemplate;

    // The column models, gaps and flags come across, but fBalancePages and the page indices that
    // go with it stay the target's, so those still fit each other.
    fPreviousColumnModel = other.fPreviousColumnModel;
    fColumnModel = other.fColumnModel;
    fBalanceGap = other.fBalanceGap;
    fDocumentBalanceGap = other.fDocumentBalanceGap;
    fBalanceStartY = other.fBalanceStartY;
    fBalanceStartObject = other.fBalanceStartObject;
    fBalanceStartSection = other.fBalanceStartSection;
    fBalancing = other.fBalancing;
    fBalancePreparationFailed = other.fBalancePreparationFailed;

    // The index is only meaningful for the list copied with it.
    fCurrentItem = other.fCurrentItem;
    fPlaceItems = other.fPlaceItems;
    fLayerVersions = other.fLayerVersions;
}

void dtpPlaceData::readXML(const dtpXMLElement& element) {
    if (element.fName != kPlaceData)
        return;

    dtpXMLFieldReader reader(element);
    placeFields(*this, reader);
    element.getObjectRefAttributes(L"autopageMountObject", L"autopageMountObjectType", fAutopageMountObject);

    // The first kind of place element decides which kind is read. After an objectplace,
    // attribplace children are passed over without a message, and the reverse. For example
    // objectplace, attribplace, objectplace gives two whole objects. Version IDs are read in
    // either state.
    enum class State { none, objects, attributes } state = State::none;
    for (const dtpXMLElement& child : element.fChildren) {
        if (child.fName == kObjectPlace && state != State::attributes) {
            // The single child is the object reference. With none or several the entry is logged
            // and dropped, yet it still sets the state below, so it can decide the kind for the
            // rest.
            if (child.fChildren.size() == 1)
                addObjectPlace(dtpTOVAObjectRef(child.fChildren.front()));
            else
                logMessage(DTP_POS, kLogWarning, "objectplace has wrong child element count %d\n",
                           static_cast<int>(child.fChildren.size()));
            state = State::objects;
        } else if (child.fName == kAttribPlace && state != State::objects) {
            if (child.fChildren.size() == 1) {
                int32_t textType = 0;
                child.getIntAttribute(L"texttype", textType);
                addAttribPlace(dtpTOVAObjectRef(child.fChildren.front()), dtpAttribID(child), textType);
            } else {
                logMessage(DTP_POS, kLogWarning, "attribplace has wrong child element count %d\n",
                           static_cast<int>(child.fChildren.size()));
            }
            state = State::attributes;
        } else if (child.fName == kVersionID) {
            // All but the last version; the attribute holds the last, as
            // older readers expect.
            const std::wstring& id = child.getAttributeRef(L"V");
            if (!id.empty())
                fVersionIDs.push_back(id);
        }
    }
    // Read after the children so that it ends up last in the list, the place toXML took it from.
    const std::wstring& last = element.getAttributeRef(kVersionID);
    if (!last.empty())
        fVersionIDs.push_back(last);
    fCurrentItem = 0;
}

dtpXMLElement dtpPlaceData::toXML() const {
    dtpXMLElement element(kPlaceData);
    dtpXMLFieldWriter writer(element);
    placeFields(*this, writer);

    // The last ID becomes the attribute and the earlier ones become children in order. A list of
    // A, B, C is written as attribute C with children A and B, and readXML restores A, B, C.
    if (!fVersionIDs.empty()) {
        element.setAttribute(kVersionID, fVersionIDs.back());
        for (size_t i = 0; i + 1 < fVersionIDs.size(); ++i) {
            dtpXMLElement version(kVersionID);
            version.setAttribute(L"V", fVersionIDs[i]);
            element.addChild(version);
        }
    }

    for (const PlaceItem& item : fPlaceItems) {
        // The text type alone tells the two forms apart: 0 means a whole object, and its attribute
        // IDs are not written. fAttribRef is not written in either form.
        if (item.fTextType != 0) {
            dtpXMLElement attrib(kAttribPlace);
            item.fAttribID.toXML(attrib);
            attrib.setIntAttribute(L"texttype", item.fTextType);
            attrib.addChild(objectRefElement(item.fObject));
            element.addChild(attrib);
        } else {
            dtpXMLElement object(kObjectPlace);
            object.addChild(objectRefElement(item.fObject));
            element.addChild(object);
        }
    }
    return element;
}

void dtpPlaceData::setPlaceOptions(bool snapToColumn, bool placeInGalley, bool useFreeSpace, double multiPlaceGap) {
    fSnapToColumn = snapToColumn;
    fPlaceInGalley = placeInGalley;
    fUseFreeSpace = useFreeSpace;
    fMultiPlaceGap = multiPlaceGap;
}

void dtpPlaceData::setPlacePosition(double x, double y) {
    fPlaceX = x;
    fPlaceY = y;
}

void dtpPlaceData::setSection(const std::wstring& sectionObjectID, uint64_t sectionIndex) {
    fSectionObjectID = sectionObjectID;
    fSectionIndex = sectionIndex;
}

// Only the pointer is stored, so the document must outlive its use through this record.
void dtpPlaceData::setContinuationNotes(dtpDocument* document, int32_t spreadNo, int32_t position) {
    fContinuationNotesDocument = document;
    fContinuationNotesSpreadNo = spreadNo;
    fContinuationNotesPosition = position;
}

// Empties the items and versions and marks the layer versions as not tested, so they must be
// filled in after this call. The place position, dropped objects and variants stay.
void dtpPlaceData::resetForContext(const dtpContextID& context) {
    fPlaceItems.clear();
    fVersionIDs.clear();
    fCurrentItem = 0;
    fLayerVersionState = 0;
    // Built from the ID alone; nothing else is taken over from the argument.
    fContextID = dtpContextID(context.fID);
}

// Drops the items as well as the old version IDs, so call it before adding items. fContextID is
// left as it is.
void dtpPlaceData::setVersion(const dtpVersionDetail& version) {
    fPlaceItems.clear();
    fVersionIDs.clear();
    fCurrentItem = 0;
    fLayerVersionState = 0;
    fVersion = version;
    // The check keeps empty texts out of fVersionIDs; without an ID the list stays empty.
    if (!version.fVersionID.empty())
        fVersionIDs.push_back(version.fVersionID);
}

// Adds to the versions already there, keeps the items and does not look for duplicates. The layer
// version result goes back to "not tested" even when the ID is empty.
void dtpPlaceData::addVersionID(const std::wstring& versionID) {
    fLayerVersionState = 0;
    if (!versionID.empty())
        fVersionIDs.push_back(versionID);
}

// Leaves fTextType at 0, which is what marks the item as a whole object for toXML.
void dtpPlaceData::addObjectPlace(const dtpTOVAObjectRef& object) {
    PlaceItem item;
    item.fObject = object;
    fPlaceItems.push_back(std::move(item));
}

// textType should not be 0, since toXML recognizes an attribute item by it. fAttribRef stays
// empty.
void dtpPlaceData::addAttribPlace(const dtpTOVAObjectRef& object, const dtpAttribID& attribute, int32_t textType) {
    PlaceItem item;
    item.fObject = object;
    item.fAttribID = attribute;
    item.fTextType = textType;
    fPlaceItems.push_back(std::move(item));
}

void dtpPlaceData::clearPlaceItems() {
    fPlaceItems.clear();
    // Without this, items added next would be skipped up to the old index.
    fCurrentItem = 0;
}

// The reference points into fPlaceItems, so adding or clearing items makes it invalid. Past the
// end the answer has text type 0, the same as a whole object, so the text type cannot show that
// everything is placed.
const dtpPlaceData::PlaceItem& dtpPlaceData::getCurrentPlaceItem() const {
    static const PlaceItem empty;
    return fCurrentItem < fPlaceItems.size() ? fPlaceItems[fCurrentItem] : empty;
}

int32_t dtpPlaceData::getCurrentTextType() const {
    return getCurrentPlaceItem().fTextType;
}

const dtpAttribID& dtpPlaceData::getCurrentAttribID() const {
    return getCurrentPlaceItem().fAttribID;
}

const dtpAttribID& dtpPlaceData::getCurrentSecondAttribID() const {
    return getCurrentPlaceItem().fAttribRef;
}

// Only type 1 changes, to 8, so a second call does nothing. The list is indexed directly because
// the getter is const and may answer the shared empty item, which must not be altered.
void dtpPlaceData::convertCurrentTextType() {
    if (fCurrentItem < fPlaceItems.size() && fPlaceItems[fCurrentItem].fTextType == 1)
        fPlaceItems[fCurrentItem].fTextType = 8;
}

// Y grows downwards. A position past the bottom is set just inside the page: with bottom 800, Y
// 790 and distance 20 the sum 810 becomes 799.999. Landing exactly on 800 is kept.
void dtpPlaceData::advancePlacePosition(const dtpPagePlaceData& column, double distance) {
    fPlaceY += distance;
    if (fPlaceY > column.fPageBottom)
        fPlaceY = column.fPageBottom - 0.001;
}

// Stops on the top edge itself, without an inset: with top 50, Y 60 and distance 20 the result 40
// becomes 50.
void dtpPlaceData::retreatPlacePosition(const dtpPagePlaceData& column, double distance) {
    fPlaceY -= distance;
    if (fPlaceY < column.fPageTop)
        fPlaceY = column.fPageTop;
}

// Restarts the walk, so call it before getNextDroppedObject, which otherwise goes on from wherever
// the index stands. An empty list leaves the index alone.
const dtpPlaceData::DroppedObject& dtpPlaceData::getFirstDroppedObject() {
    if (fDroppedObjects.empty())
        return emptyDroppedObject();
    fDroppedObjectIndex = 0;
    return fDroppedObjects.front();
}

const dtpPlaceData::DroppedObject& dtpPlaceData::getNextDroppedObject() {
    // Past the last object the cursor stays where it is.
    if (fDroppedObjectIndex + 1 >= fDroppedObjects.size())
        return emptyDroppedObject();
    // With three objects and the index at 0, successive calls return the second and the third,
    // then the empty object each time.
    return fDroppedObjects[++fDroppedObjectIndex];
}

// Sets the index back to 0 even when there are no variants. The pointer is into fVariants and
// becomes invalid when that list changes. fCurrentVariant is not touched, so a caller that needs
// it must set it.
const dtpPlaceData::Variant* dtpPlaceData::firstVariant() {
    fVariantIndex = 0;
    return fVariants.empty() ? nullptr : &fVariants.front();
}

const dtpPlaceData::Variant* dtpPlaceData::nextVariant() {
    // One is added to the index rather than taken from the size, because the size is unsigned and
    // 0 - 1 would wrap to a huge number for an empty list.
    if (fVariantIndex + 1 >= fVariants.size())
        return nullptr;
    return &fVariants[++fVariantIndex];
}
