// What a TOVAREF adds to the passes around placing and updating: its query,
// its object, its update record, and the questions enclosing tags ask.
#include "logic/core/dtpLog.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"
#include "logic/tags/dtpTextRef.h"

using namespace dtpRefKeys;
using dtpRefSupport::textHelper;

namespace {

// The character that anchors an inline item in a story.
constexpr wchar_t kInlineItem = L'\xFFFC';

bool isAttributeObject(const dtpTOVAObjectRef& object)
{
    return object.fObjectType == createAttributeObjectRef(dtpAttribID()).fObjectType;
}

}  // namespace

bool dtpTextRef::adoptFrameAttributeRef(dtpTagTextItem* item)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!helper)
        return false;
    // Read in place: only this tag's own attributes are set meanwhile.
    return helper->readFramePageItemData([this](const dtpTOVAPageItemDataHolder& data) {
        const dtpAttribID::AttributeRefID& reference = data.fAttribID.fAttributeRef;
        // The children pseudo ID's attribute reference, which is empty: the
        // tag takes the frame's reference only when the frame has one. Its
        // source reference would differ from every frame's and overwrite
        // each tag's object with the frame's.
        static const dtpAttribID::AttributeRefID kChildren = dtpAttribID::pseudoChildrenAttribID(L"").fAttributeRef;
        if (reference.compareAttributeRef(kChildren) != 0) {
            setAttribute(L"AR", reference.fID);
            setObjectRefAttributes(L"TO", L"TOT", reference.fTarget);
            setObjectRefAttributes(kObjectID, kObjectType, data.fObject);
        }
    });
}

void dtpTextRef::addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator*, dtpTagTextItem* item, bool)
{
    // The object before the item's actions: a tag inside a repeat area comes
    // without one, so its query lands under the children's selector.
    const dtpTOVAObjectRef object = getObjectRef();
    performAction(item, this, false);
    const bool adopted = adoptFrameAttributeRef(item);
    dtpAttribID attribute = getValidatedAttribID();
    if (adopted)
        attribute.setAttributeRef(L"");
    if (!item)
        return;
    const bool withoutObject = item->getUpdateState() != 0 && !isAttributeObject(object);
    queries.addAttrib(attribute, getEffectiveContextID(), getWorkspaceID(), withoutObject ? dtpTOVAObjectRef() : object,
                      getVersionObject(), dtpRefSupport::plannedPage(item));
}

void dtpTextRef::collectObjectRefs(dtpObjectRefSet& objects, dtpTOVATextIterator*, dtpTagTextItem*)
{
    if (fOutsideFrame)
        return;
    const dtpTOVAObjectRef object = getObjectRef();
    if (!object.isEmpty())
        objects.insert(object);
}

void dtpTextRef::getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& queries,
                               dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int64_t textIndex,
                               bool fromText)
{
    if (fOutsideFrame)
        return;
    dtpPageItemTextHelper* helper = textHelper(item);
    if (fromText && !(isPlainAttributeRef() && helper && iterator &&
                      iterator->getMatchState() == dtpTOVATextIterator::kHostElement))
        return;
    const dtpAttribID attribute = getValidatedAttribID();
    std::wstring current = getPlacedValue();
    if (fromText) {
        // Content offsets count from the tag's start, a tag inside a cell's
        // text too; the element carrying the whole text reads to its end.
        const std::int64_t contentStart = fContentStart + iterator->getOffset();
        const std::int64_t contentEnd = iterator->atOwnElement() ? helper->textEnd(helper->getTextExtent())
                                                                 : fContentEnd + iterator->getOffset();
        current = helper->getText(dtpRefSupport::narrow(contentStart), dtpRefSupport::narrow(contentEnd), true, this);
        // Images placed in text show no text of their value: writing back
        // what the document shows would empty the server's asset value.
        const bool mayShowImages =
            !getPlacedValue().empty() &&
            (current.empty() ||
             helper->getCharacters(dtpRefSupport::narrow(contentStart), dtpRefSupport::narrow(contentEnd))
                     .find(kInlineItem) != std::wstring::npos);
        if (mayShowImages && !getValueRecord(item).fAssets.empty())
            return;
    }
    std::wstring keyLetter;
    if (attribute.fID == dtpAttribID::pseudoKeyletterAttribID().fID)
        keyLetter = getValueRecord(item).valuesToString(L", ");
    const dtpContextID context = getEffectiveContextID();
    const dtpWorkspaceID workspace = getWorkspaceID();
    const std::wstring versionObject = getVersionObject();
    manipulator.addTextAttributeUpdate(context, workspace, getObjectRef(), attribute, textIndex,
                                       iterator ? iterator->getPosition() : textIndex, current,
                                       resolveSeparator(kSeparator), getDefaultText(), keyLetter);
    queries.addAttrib(attribute, context, workspace, getObjectRef(), versionObject, dtpRefSupport::plannedPage(item));
    if (!versionObject.empty()) {
        std::wstring& frameVersion = manipulator.getData().version;
        if (frameVersion.empty())
            frameVersion = versionObject;
        else if (frameVersion != versionObject)
            alertError(DTP_POS, "frame has > 1 version.");
    }
    // Inside another tag, that tag's walk has met the values inside already:
    // walked again, each was listed twice.
    if (!hasWalkingParent())
        dtpRef::getUpdateData(manipulator, queries, iterator, item, textIndex, fromText);
}

bool dtpTextRef::hasValue(dtpTagTextItem* item)
{
    if (getObjectRef().isEmpty())
        performAction(item, this, isAttributeObject(getObjectRefFromAttributes(kObjectID, kObjectType)));
    if (!getDefaultText().empty())
        return true;
    const dtpAttributeValue record = getValueRecord(item);
    return !record.fValues.empty() || !record.fAssets.empty();
}

bool dtpTextRef::isPlainAttributeRef() const
{
    const dtpAttribID attribute = getAttribID();
    return attribute.fTransformationID.isEmpty() && attribute.fPriceNumber == 0 &&
           attribute.fID != dtpAttribID::pseudoKeyletterAttribID().fID && getDeletedText().empty() &&
           attribute.fID != dtpAttribID::pseudoObjectIDAttribID().fID;
}

bool dtpTextRef::hasCompleteVersion() const { return !getValidatedAttribID().isEmpty(); }

std::vector<std::wstring> dtpTextRef::splitValue(const std::wstring& text) const
{
    if (text.empty())
        return {};
    const std::wstring separator = resolveSeparator(kSeparator);
    if (separator.empty())
        return {text};
    std::vector<std::wstring> pieces;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    if (from < text.size())
        pieces.push_back(text.substr(from));
    return pieces;
}

std::wstring dtpTextRef::getComparableAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                                     const std::wstring& versionObject,
                                                     const std::wstring& plannedPage, const std::wstring& separator,
                                                     const std::wstring& defaultText)
{
    std::wstring text =
        fetchAttributeValue(context, workspace, object, attribute, versionObject, plannedPage).valuesToString(separator);
    if (text.empty())
        text = defaultText;
    return attribute.fID == dtpAttribID::pseudoExportDataAttribID().fID ? exportDataDigest(text) : text;
}

