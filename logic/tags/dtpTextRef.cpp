/*
 * Keeps a text tag in a story in step with the attribute value its keys name. A tag is built from
 * an element or from place data; process() then runs for it at the place where the iterator
 * stands, applies the item's action to the keys, looks the value up through getValueRecord() and
 * compares it with the placed value kept in the tag. What follows depends on the match state: a
 * resolved tag has its marked content changed, a tag still in text form is replaced by its value,
 * and a tag without a value gives way to its own tag text or takes surrounding text out with it.
 * Edits go through the item's text helper while the iterator is suspended or paused, since they
 * move the story positions it holds.
 */
#include "logic/tags/dtpTextRef.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/place/dtpDiagnosticInfo.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpRefKeys.h"
#include "logic/tags/dtpRefSupport.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <string_view>

using namespace dtpRefKeys;
using dtpRefSupport::narrow;
using dtpRefSupport::textHelper;

namespace {

// Inline assets are shown at their own size (option 5: a percentage of it).
constexpr double kInlineAssetSize = 100.0;
constexpr std::int32_t kInlineAssetSizeOption = 5;
// For an object of this type process() passes true as the last argument of performAction.
const std::wstring kAttributeObjectType = L"Attribute";

// Pairs a pseudo attribute ID with the term item of the "Price" attribute that takes its place in
// the tag.
struct PricePseudo {
    const wchar_t* fID;
    int fTermItem;
};
// The element constructor searches this table: a tag whose "A" is kPseudoPriceMinQuantity, for
// example, becomes attribute "Price" with term item 2.
constexpr std::array<PricePseudo, 4> kPricePseudos{{{dtpAttribID::kPseudoPriceValue, 1},
                                                    {dtpAttribID::kPseudoPriceMinQuantity, 2},
                                                    {dtpAttribID::kPseudoPriceMaxQuantity, 3},
                                                    {dtpAttribID::kPseudoPriceCurrency, 4}}};

// The IDs of the pseudo attributes a tag is compared with, made once.
const std::wstring& exportDataID()
{
    // Built at the first call and not at program start, so it doesn't depend on the order in which
    // other static objects are made. The reference stays good for the callers.
    static const std::wstring id = dtpAttribID::pseudoExportDataAttribID().fID;
    return id;
}

const std::wstring& keyletterID()
{
    static const std::wstring id = dtpAttribID::pseudoKeyletterAttribID().fID;
    return id;
}

const std::wstring& variantInfoID()
{
    static const std::wstring id = dtpAttribID::pseudoVariantInfoAttribID().fID;
    return id;
}

// Compares the ID alone; a transformation or term item in the attribute makes no difference.
bool isExportData(const dtpAttribID& attribute)
{
    return attribute.fID == exportDataID();
}

// The tag's attribute ID is its "A" as it stands: no need to read the rest
// of its attribute to know it.
bool holdsExportData(const dtpXMLElement& tag)
{
    return tag.getAttributeRef(L"A") == exportDataID();
}

// process() calls this at most once per run, next to the edit it counts. The early returns that
// only write new keys into a mark don't count.
void countTextUpdate()
{
    dtpUpdateCounts::instance().incrementCount(dtpUpdateCounts::kText);
}

// The values joined, else the default text.
// The default text is read where the tag keeps it, and copied only when used.
std::wstring valueText(const dtpAttributeValue& record, const std::wstring& separator, std::wstring_view fallback)
{
    // A record without values and one whose values join to nothing both end up with the default
    // text.
    std::wstring text = record.valuesToString(separator);
    if (text.empty())
        return std::wstring(fallback);
    return text;
}

}  // namespace

// The lower-case hex MD5 of the UTF-8 bytes, followed by the text itself: 10 characters give 32 +
// 10 = 42. Even an empty text gives 32 digits, so the result is empty only when the digest fails
// for an empty text. setPlacedValue() stores this form and process() compares with it, so both
// must change together.
std::wstring exportDataDigest(const std::wstring& text)
{
    const std::string bytes = dtpTOVAStringUtils::toUTF8(text);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::wstring hex;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) == 1) {
        for (unsigned int i = 0; i < length; ++i) {
            // Room for two digits and the terminating null. The format pads to two digits, so byte
            // 10 gives "0a" and the length stays fixed.
            wchar_t pair[3];
            std::swprintf(pair, 3, L"%02x", digest[i]);
            hex += pair;
        }
    }
    return hex + text;
}

dtpTextRef::dtpTextRef(dtpRef* refContext) : dtpVersionedRef(refContext)
{
    setName(kTextRef);
}

// Turns a price pseudo attribute into the real one as the tag is read, so that the later lookups
// see "Price" with a term item. Other tags are left as they came.
dtpTextRef::dtpTextRef(const dtpXMLElement& element, dtpRef* refContext) : dtpVersionedRef(element, refContext)
{
    // The ID alone tells a price pseudo attribute: the rest is read only then.
    const std::wstring_view id(getAttributeRef(L"A"));
    for (const PricePseudo& price : kPricePseudos)
        if (id == price.fID) {
            // Read whole from the tag before two of its parts are replaced, so that toXML writes
            // the remaining parts back as they were.
            dtpAttribID attribute(*this);
            attribute.fID = L"Price";
            attribute.fTermItem = price.fTermItem;
            attribute.toXML(*this);
            // The loop must end here: id is a view of the text kept in the tag, which toXML has
            // just written anew.
            break;
        }
}

// Takes object, attribute and separator from the current place item and the place data;
// getPlaceData() hands the same three back.
dtpTextRef::dtpTextRef(const dtpPlaceData& placeData, dtpRef* refContext) : dtpVersionedRef(placeData, refContext)
{
    setName(kTextRef);
    const dtpPlaceData::PlaceItem& place = placeData.getCurrentPlaceItem();
    setObjectRefAttributes(kObjectID, kObjectType, place.fObject);
    place.fAttribID.toXML(*this);
    setAttribute(kSeparator, placeData.fRepeatSeparator);
}

dtpTextRef::~dtpTextRef() = default;

// The tag's own separator comes first, then the start text of the "multisep" conversion entry. If
// neither gives one the answer is empty.
std::wstring dtpTextRef::resolveSeparator(const std::wstring& key) const
{
    std::wstring separator = dtpRef::resolveSeparator(getAttributeRef(key));
    if (separator.empty()) {
        // A missing entry must not hand out the entry selected before.
        static const std::wstring kMultiSeparator = L"multisep";
        const dtpConvDetail& detail = dtpConvInterface::instance().getConvDetail(kMultiSeparator);
        if (detail.name == kMultiSeparator)
            separator = detail.convStart;
    }
    return separator;
}

// Adds this tag's object, attribute and separator to what the base class has already put into the
// place data.
dtpPlaceData dtpTextRef::getPlaceData() const
{
    dtpPlaceData data = dtpVersionedRef::getPlaceData();
    data.addAttribPlace(getObjectRef(), getAttribID(), 1);
    data.fRepeatSeparator = getAttributeRef(kSeparator);
    return data;
}

// Built from the tag's attributes at each call, so a changed key shows at once. The cast picks the
// constructor that reads an element.
dtpAttribID dtpTextRef::getAttribID() const { return dtpAttribID(static_cast<const dtpXMLElement&>(*this)); }

bool dtpTextRef::setObjectRef(const dtpTOVAObjectRef& object)
{
    return storeObjectKeys(object, true);
}

dtpTOVAObjectRef dtpTextRef::getObjectRef() const { return objectKeys(); }

std::wstring dtpTextRef::getPlacedValue() const { return getAttributeRef(kPlacedValue); }

// The attribute to look up, without a transformation the server doesn't accept. The server is
// asked only when the attribute names one.
dtpAttribID dtpTextRef::getValidatedAttribID() const
{
    dtpAttribID attribute = getAttribID();
    if (!attribute.fTransformationID.isEmpty() &&
        !dtpAttributeGroupInterface::instance().isTransformValid(getEffectiveContextID(), getWorkspaceID(),
                                                                 attribute)) {
        logMessage(DTP_POS, kLogWarning, "Invalid transformation - removed %ls", attribute.toDebugString().c_str());
        // Cleared in the returned copy only; the tag keeps its transformation.
        attribute.fTransformationID.clear();
    }
    return attribute;
}

void dtpTextRef::setAttribID(const dtpAttribID& attribute) { attribute.toXML(*this); }
void dtpTextRef::setCATAttribute(const std::wstring& text) { setAttribute(L"CAT", text); }
void dtpTextRef::setCAOAttribute(const std::wstring& text) { setAttribute(L"CAO", text); }

// Stores what process() later compares a new value with. Export data is stored with its digest in
// front, so a comparison with the bare text would find a change at every run.
void dtpTextRef::setPlacedValue(const std::wstring& text)
{
    // Plain text goes in as it is, without a copy made for the choice.
    if (holdsExportData(*this))
        setAttribute(kPlacedValue, exportDataDigest(text));
    else
        setAttribute(kPlacedValue, text);
}

// Without an object or an attribute the answer is an empty record and no service is asked. For
// export data the version object and the planned page play no part.
dtpAttributeValue dtpTextRef::fetchAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                                  const std::wstring& versionObject, const std::wstring& plannedPage)
{
    if (object.isEmpty() || attribute.isEmpty())
        return dtpAttributeValue();
    dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::instance();
    if (isExportData(attribute))
        return dtpAttributeValue(attribute, service.exportAsset(object, context, workspace));
    return service.getAttributeValue(context, workspace, object, attribute, versionObject, plannedPage);
}

// Chooses the source of the value: the document for a key letter, the plan of the page for variant
// information, the retrieval service for the rest. Works without an item too, except that a key
// letter then has no value.
dtpAttributeValue dtpTextRef::getValueRecord(dtpTagTextItem* item) const
{
    // An item that asks for empty values gets an empty record before anything is looked up.
    if (item && item->isEmptyValue())
        return dtpAttributeValue();
    const dtpAttribID attribute = getValidatedAttribID();
    const dtpTOVAObjectRef object = getObjectRef();
    const dtpContextID context = getEffectiveContextID();
    const std::wstring versionObject = getVersionObject();

    // Handled before the server lookups because the text stands in frames of the item's document.
    // An empty text leaves the record empty, the same as no frame found.
    if (attribute.fID == keyletterID()) {
        dtpAttributeValue record;
        if (object.isEmpty() || context.isEmpty() || !item)
            return record;
        const std::wstring text = item->getKeyLetterText(object, context, versionObject);
        if (!text.empty())
            record = dtpAttributeValue(attribute, text);
        return record;
    }

    const std::wstring plannedPage = dtpRefSupport::plannedPage(item);
    if (attribute.fID == variantInfoID()) {
        // The planned page is itself read as an object, in the default workspace and not in the
        // tag's own.
        dtpObjectDetailRequest request(dtpDBInterface::getDefaultWorkspaceID(), context,
                                       createPlannedPageObjectRef(plannedPage), context, L"", L"");
        const dtpObjectDetail page = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 0);
        // The first price variant named like the version object wins, in plan order: if the first
        // plan has A and B and the second has B, version B gets the info from the first. A failed
        // request and an unmatched name both give an empty record.
        if (dtpDBInterface::isStatusOK(page))
            for (const dtpPlanVariant& plan : page.fPagePlan.fPlanVariants)
                for (const dtpPlanVariant& price : plan.fPriceVariants)
                    if (price.fName == versionObject)
                        return dtpAttributeValue(attribute, price.fInfo);
        return dtpAttributeValue();
    }
    return fetchAttributeValue(context, getWorkspaceID(), object, attribute, versionObject, plannedPage);
}

// Answers false when item, iterator or text helper is missing or when nested content could not be
// processed. A tag without a value, or one that needed no change, still answers true. fHasValue
// tells a condition around the tag whether it has a value.
bool dtpTextRef::process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t)
{
    dtpPageItemTextHelper* helper = textHelper(item);
    if (!item || !iterator || !helper)
        return false;
    if (fOutsideFrame) {
        // The frame that shows it updates it; a condition around it still
        // asks whether it has a value, as its update would answer: a placed
        // value kept as it is has one.
        fHasValue = item->isDontUpdateValue() ? iterator->getMatchState() == dtpTOVATextIterator::kHostElement
                                               : !item->isEmptyValue() && hasValue(item);
        return true;
    }
    const std::int32_t state = iterator->getMatchState();
    // Comes before any value is read, because it can change the keys the value is looked up with.
    // A change alone is reason enough to write the tag again.
    const bool actionChanged = performAction(item, this, getObjectRef().fObjectType == kAttributeObjectType);
    const std::int64_t start = iterator->getOffset();
    // Not constant: processing nested content can change its length, and end is then read again
    // from the iterator.
    std::int64_t end = iterator->getPosition();
    dtpDiagnosticInfo diagnostic(L"Process TOVAREF");
    adoptFrameAttributeRef(item);
    const std::wstring separator = resolveSeparator(kSeparator);

    // An earlier run took this tag's surroundings out and left an empty mark. Without a value
    // there is still nothing to restore, so at most the keys are written; with one, control goes
    // on to restoreDeletedText() below.
    if (state == dtpTOVATextIterator::kHostElement && !getDeletedText().empty()) {
        const std::wstring text = valueText(getValueRecord(item), separator, getDefaultText());
        if (text.empty()) {
            if (actionChanged) {
                // The kept tag text takes the tag's new keys.
                std::wstring deleted = getDeletedText();
                const std::size_t from = deleted.find(L"\\<" + kTextRef);
                // The search starts at the opening found before, so the end of an earlier tag
                // isn't taken. Without an opening both positions are npos, and the one test below
                // covers both failures.
                const std::size_t to = from == std::wstring::npos ? from : deleted.find(L"/\\>", from);
                if (to == std::wstring::npos) {
                    logMessage(DTP_POS, kLogError, "Failed to find tag in deleted text!!! %ls\n", deleted.c_str());
                } else {
                    // A copy without its deleted text: otherwise the stored text would hold itself
                    // once more and grow with every change.
                    dtpTextRef current(static_cast<const dtpXMLElement&>(*this), nullptr);
                    current.removeAttribute(kDeletedText);
                    // The 3 covers the closing characters: with from 4 and to 20, 19 characters
                    // from index 4 to 22 are replaced.
                    deleted.replace(from, to + 3 - from, escapeAngleBrackets(current.getTagText()));
                    setTextDeleted(deleted);
                }
                dtpRefSupport::Pause pause(*iterator);
                helper->updateTagging(*this, narrow(start));
            }
            return true;
        }
    }
    if (state == dtpTOVATextIterator::kHostElement) {
        // True means the tag has been dealt with there, so start and end are not used any further.
        if (restoreDeletedText(start, iterator, item, true))
            return true;
        // Plain content has no tags to visit: the iterator is left where it is.
        if (fContentEnd > fContentStart &&
            helper->mayHoldTags(narrow(start + fContentStart), narrow(start + fContentEnd))) {
            iterator->suspend();
            // The content bounds count from the tag's start: with start 100 and content 1 to 9,
            // places 101 to 109 are processed. The iterator is resumed before a failure is passed
            // on.
            const bool ok = processRange(start + fContentStart, start + fContentEnd, item);
            iterator->resume(-1);
            if (!ok)
                return false;
            end = iterator->getPosition();
        }
        // Naming no attribute, it has no value of its own: the text it marks
        // is its content's, which the empty-value rules would replace by its
        // tag's text. Only its keys are written.
        if (getAttribID().fID.empty()) {
            if (actionChanged) {
                dtpRefSupport::Pause pause(*iterator);
                helper->updateTagging(*this, narrow(start));
            }
            return true;
        }
    }

    if (state == dtpTOVATextIterator::kTag && getAttribID().fID.empty() && fContentEnd > fContentStart) {
        // A mark naming no attribute, kept as text by a failed condition:
        // it marks its content again, whose values are processed.
        const std::int64_t contentStart = start + fContentStart;
        const std::int64_t contentEnd = start + fContentEnd;
        iterator->suspend();
        bool ok = false;
        {
            // Content still in its template's form is placed whole.
            dtpRefSupport::WholeText whole(*item);
            ok = processRange(contentStart, contentEnd, item);
        }
        iterator->resume(-1);
        if (!ok)
            return false;
        // The end tag keeps its length while the content may grow or shrink, so its place is
        // measured back from the new position. With contentEnd 120, end 131 and a position now at
        // 136, the end tag starts at 136 - 11 = 125.
        const std::int64_t endTag = iterator->getPosition() - (end - contentEnd);
        dtpRefSupport::Pause pause(*iterator);
        // Works from back to front: the end tag goes first, then the content is marked, then the
        // opening goes. Deleting the opening earlier would shift the content and make contentStart
        // and endTag wrong.
        helper->deleteText(narrow(endTag), narrow(endTag + static_cast<std::int64_t>(toString(kEndTag).size())));
        helper->markRange(*this, narrow(contentStart), narrow(endTag));
        helper->deleteText(narrow(start), narrow(contentStart));
        return true;
    }

    const bool exportData = holdsExportData(*this);
    dtpAttributeValue record;
    std::wstring text;
    bool valueChanged = false;
    // An item that keeps its values has nothing fetched or compared: the placed value stays and
    // valueChanged stays false.
    if (!item->isDontUpdateValue()) {
        record = getValueRecord(item);
        text = item->isEmptyValue() ? std::wstring() : valueText(record, separator, getDefaultText());
        fHasValue = !text.empty();
        // Compared where the tag keeps it: neither text is copied.
        const dtpXMLText& placed = getAttributeRef(kPlacedValue);
        // Must come before setPlacedValue(): placed refers to the text inside the tag, which that
        // call overwrites.
        valueChanged = exportData ? placed != exportDataDigest(text) : placed != text;
        setPlacedValue(text);
    } else {
        // With values kept, a resolved tag counts as having one and a tag still in text form
        // doesn't.
        fHasValue = state == dtpTOVATextIterator::kHostElement;
    }
    const bool forced = item->isForcedUpdate();
    logMessageInCategory(DTP_POS, kLogDebug, "dtpTextRef::process", "  TextIndex %d, Attr value %ls\n",
                         static_cast<int>(end), text.c_str());
    const bool needsUpdate = actionChanged || forced || valueChanged;

    // Four cases, tried in order: the iterator matched nothing, so the tag text is inserted; text
    // around the tag is to go with it; a resolved tag falls back to its tag text; a tag in text
    // form is written again. The last two act only when needsUpdate is set, else the story stays
    // as it is.
    if (!fHasValue && !item->isDontUpdateValue()) {
        // The tag's own text goes in as tagged text: escaped, so that it
        // arrives as it is ("\n" in "RS" included).
        std::int64_t first = 0;
        std::int64_t last = 0;
        if (state != dtpTOVATextIterator::kHostElement && iterator->getMatchState() == dtpTOVATextIterator::kNothing) {
            dtpRefSupport::Pause pause(*iterator);
            helper->insertText(escapeAngleBrackets(getTagText()), narrow(end), false);
            countTextUpdate();
        } else if (!item->isEmptyValue() && computeDeleteRange(iterator, first, last)) {
            // Collects what is about to be deleted with the tag text in its middle. With first 90,
            // start 100, end 130 and last 135 that is 90 to 100, the tag, then 130 to 135.
            std::wstring deleted = helper->getText(narrow(first), narrow(start), true, this);
            helper->appendFormattedText(deleted, escapeAngleBrackets(getTagText()), narrow(start));
            std::wstring after = helper->getText(narrow(end), narrow(last), true, this);
            helper->removeLeadingStyleTag(after, true);
            // Set before the mark is inserted below, since the mark is made from this tag: a later
            // run finds the deleted text in it and can restore it.
            setTextDeleted(deleted + after);
            iterator->suspend();
            diagnostic.addMessage(L"handle no value %d-%d, %ls", static_cast<int>(first), static_cast<int>(last),
                                  getTagText().c_str());
            helper->adjustRangeForDelete(narrow(first), narrow(last));
            diagnostic.addMessage(L"adjusted for delete");
            helper->deleteText(narrow(first), narrow(last));
            diagnostic.addMessage(L"deleted");
            // The empty mark keeps the tag's place in the story, now at the start of the deleted
            // range.
            helper->insertMarkedText(L"", *this, narrow(first));
            diagnostic.addMessage(L"added empty reference tag");
            // Text behind the tag went too, 5 places with end 130 and last 135, and the iterator's
            // positions have to follow. If nothing behind it was deleted, a plain resume is
            // enough.
            if (last > end)
                iterator->shiftPositions(last - end, -1);
            else
                iterator->resume(-1);
            countTextUpdate();
        } else if (state == dtpTOVATextIterator::kHostElement && needsUpdate) {
            dtpRefSupport::Pause pause(*iterator);
            helper->replaceResolvedAttrib(escapeAngleBrackets(getTagText()), narrow(start), narrow(end));
            countTextUpdate();
        } else if (state != dtpTOVATextIterator::kHostElement && needsUpdate) {
            dtpRefSupport::Pause pause(*iterator);
            helper->replaceWithTaggedText(escapeAngleBrackets(getTagText()), narrow(start), narrow(end));
            countTextUpdate();
        }
        return true;
    }

    // Assets take the place of the text, which until here served to tell whether there is a value
    // and whether it changed. A record with assets but no joined or default text has already left
    // through the branch above.
    const bool hasAssets = !record.fAssets.empty();
    if (hasAssets)
        text.clear();
    // Stays suspended over all the edits below; no path returns before the resume at the end.
    iterator->suspend();
    if (state == dtpTOVATextIterator::kHostElement) {
        if (needsUpdate) {
            // A changed value is always written. When only the keys changed or the update is
            // forced, an item set to changed values only, or to keep its values, gets new keys on
            // the mark and its content stays.
            if (valueChanged || !(item->isChangedValuesOnly() || item->isDontUpdateValue())) {
                if (exportData) {
                    helper->insertIndexExport(text, *this, narrow(start), narrow(end));
                } else if (!hasAssets) {
                    // Applied while start and end still enclose the old content; the new text may
                    // have another length.
                    if (!record.fParaStyleName.empty())
                        helper->applyStyle(record.fParaStyleName, narrow(start), narrow(end));
                    helper->modifyResolvedAttrib(text, *this, narrow(start), narrow(end));
                } else {
                    // The old content goes as a whole and an empty mark takes its place, into
                    // which the assets are put below.
                    helper->deleteText(narrow(start), narrow(end));
                    helper->insertMarkedText(text, *this, narrow(start));
                }
            } else {
                helper->updateTagging(*this, narrow(start));
            }
            countTextUpdate();
        }
    } else {
        // Set on the one place behind the tag before any edit, while end is still right.
        if (!record.fParaStyleName.empty())
            helper->applyStyle(record.fParaStyleName, narrow(end), narrow(end) + 1);
        if (exportData) {
            helper->insertIndexExport(text, *this, narrow(start), narrow(end));
        } else if (text.rfind(L"<p", 0) == 0 || text.rfind(L"<P", 0) == 0) {
            diagnostic.addMessage(L"ref resolves, delete then insert %d-%d, %ls", static_cast<int>(start),
                                  static_cast<int>(end), text.c_str());
            // A value that opens with a paragraph tag, in either case, goes in at start after the
            // tag text is gone.
            helper->deleteText(narrow(start), narrow(end));
            helper->insertMarkedText(text, *this, narrow(start));
        } else {
            diagnostic.addMessage(L"ref resolves, insert then delete %ls, %d-%d", text.c_str(),
                                  static_cast<int>(start), static_cast<int>(end));
            // Other values go in behind the tag text, which is deleted afterwards. With a tag from
            // 100 to 130 the value is inserted at 130 and moves to 100, so start is right for the
            // assets in both orders.
            helper->insertMarkedText(text, *this, narrow(end));
            helper->deleteText(narrow(start), narrow(end));
        }
        countTextUpdate();
    }
    // A resolved tag that needed no update is passed over, because its content was left standing.
    if (hasAssets && (needsUpdate || state != dtpTOVATextIterator::kHostElement)) {
        // The n-th asset goes n places after the tag's start, in the text the value left.
        std::int64_t n = 0;
        // The counter is raised before use: with start 100 the first asset goes to 101 and the
        // second to 102.
        for (const dtpAssetDetail& asset : record.fAssets)
            item->placeInlineAsset(narrow(start + ++n), getEffectiveContextID(), getWorkspaceID(), getVersionObject(),
                                   kInlineAssetSize, asset, kInlineAssetSizeOption);
    }
    iterator->resume(-1);
    return true;
}
