// The place data's item setters for drags and its comparison of two records.
#include "logic/place/dtpPlaceData.h"

#include <tuple>

// Appends only: fCurrentItem stays where it is, so setItemNumber(), setTransformationID() and
// setReferenceSource() go on changing the item it points at, not the one just added. An item added
// twice is kept twice.
void dtpPlaceData::addAttributeItem(const dtpTOVAObjectRef& object, const dtpAttribID& attribute, int32_t textType,
                                    const dtpAttribID& attributeRef)
{
    PlaceItem item;
    item.fObject = object;
    item.fAttribID = attribute;
    item.fAttribRef = attributeRef;
    item.fTextType = textType;
    fPlaceItems.push_back(std::move(item));
}

void dtpPlaceData::addObjectItem(const std::wstring& objectID, const std::wstring& objectType,
                                 const dtpContextID& context)
{
    fDroppedObjects.push_back({objectID, objectType, context});
}

// Acts on the current item alone; with an empty list or an index past its end the number is
// dropped without a message.
void dtpPlaceData::setItemNumber(int32_t nth)
{
    if (fCurrentItem < fPlaceItems.size())
        fPlaceItems[fCurrentItem].fAttribID.fPriceNumber = nth;
}

void dtpPlaceData::setTransformationID(const dtpTransformation::ID& transformation)
{
    if (fCurrentItem < fPlaceItems.size())
        fPlaceItems[fCurrentItem].fAttribID.fTransformationID = transformation;
}

void dtpPlaceData::setReferenceSource(const std::wstring& source)
{
    // No current item means there is nothing to set the source on.
    if (fCurrentItem >= fPlaceItems.size())
        return;
    dtpAttribID& attribute = fPlaceItems[fCurrentItem].fAttribID;
    // This one source goes through setAttributeRef(); another text replaces the whole fSourceRef,
    // with an empty second part.
    if (source == dtpAttribID::kPseudoTemplateSectionReference)
        attribute.setAttributeRef(source);
    else
        attribute.fSourceRef = dtpAttribID::SourceRefID(source, std::wstring());
}

namespace {

// Compares index by index, so the same items in another order count as different. The size test
// has to come first, since the loop indexes b by a's size.
bool sameItems(const std::vector<dtpPlaceData::PlaceItem>& a, const std::vector<dtpPlaceData::PlaceItem>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fObject != b[i].fObject || a[i].fAttribID != b[i].fAttribID || a[i].fTextType != b[i].fTextType)
            return false;
    return true;
}

// The members that say what is placed and how, as one comparable tuple;
// doubles compare as doubles, so a NaN never equals.
auto instructions(const dtpPlaceData& d)
{
    // std::tie holds references, not copies, so the tuple must not outlive d. A member that is to
    // count in equals() has to be added here.
    return std::tie(d.fSnapToColumn, d.fPlaceInGalley, d.fUseFreeSpace, d.fOverrideDefaultTemplate, d.fReplace,
                    d.fFixedLocation, d.fDeferredPlace, d.fMultiPlaceGap, d.fPreMountGapAdjust, d.fPlaceX, d.fPlaceY,
                    d.fMountSource, d.fVersionIDs, d.fAssetRef, d.fPlacedColumn, d.fDefaultText, d.fDeleteBefore,
                    d.fDeleteAfter, d.fRepeatSeparator, d.fConditionFlag, d.fWholeObjectTagKind, d.fRepeatOptions,
                    d.fAssetSizeOption, d.fAssetSizeValue, d.fSectionObjectID, d.fSectionIndex,
                    d.fAutopageMountObject, d.fCurrentItem, d.fPreviousColumnModel, d.fColumnModel,
                    d.fStartOffsetX, d.fStartOffsetY, d.fBalanceGap, d.fBalanceStartObject,
                    d.fBalanceStartMountSource, d.fStartOffsetPending, d.fBalancing);
}

}  // namespace

// The tests run from left to right and stop at the first difference, which leaves the walk over
// the items for last.
bool dtpPlaceData::equals(const dtpPlaceData& a, const dtpPlaceData& b)
{
    return instructions(a) == instructions(b) && a.fContextID.compare(b.fContextID) == 0 &&
           a.fWorkspaceID.compare(b.fWorkspaceID) == 0 && sameItems(a.fPlaceItems, b.fPlaceItems);
}
