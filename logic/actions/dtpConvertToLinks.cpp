/*
 * Turns document content into linked content as an XML action asks, and answers with an XML
 * element of counts or a plain message. perform checks the request and picks the route. With a
 * pageItemID, convertFrame replaces a text range of that one item with a tag, or clears an asset;
 * without one, convertToTemplate fetches an object's details and offers them to the page items the
 * document walk yields. Both routes mark the document before the first item changes.
 */
#include "logic/actions/dtpConvertToLinks.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemAsset.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/tags/dtpPageItemTextHelpers.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/tags/dtpTextRef.h"

#include <algorithm>

namespace {

const dtpPageItemIteratorOptions kWalkOptions(true, true, true, true, true, false, true, false, false, false);

// The action's attributes read as placement instructions.
dtpPlaceData readPlaceData(const dtpXMLElement& action)
{
    dtpXMLElement copy(action);
    copy.setName(L"placedata");
    return dtpPlaceData(copy);
}

// Must hold before the current place item is read; with no place items even index 0 fails.
bool hasCurrentItem(const dtpPlaceData& placeData) { return placeData.fCurrentItem < placeData.fPlaceItems.size(); }

// "DL" 1: the document holds linked content now.
void markDocument(dtpDocument& document)
{
    dtpTOVADocDataHolder data = document.getTOVADocData();
    // A document already marked is not written again.
    if (data.fTemplateType == 1)
        return;
    data.fTemplateType = 1;
    document.setTOVADocData(data);
}

// Compares the length of the joined values, separators included: "ab" and "cd" join to "ab, cd",
// length 6, and go before a single "abcde", length 5.
bool longerValueFirst(const dtpAttributeValue& a, const dtpAttributeValue& b)
{
    return a.valuesToString(L", ").size() > b.valuesToString(L", ").size();
}

// A zero count leaves its attribute out, so a reader of the reply takes a missing one as 0: (1, 0,
// 0) gives numCreatedLinks alone.
std::wstring replyText(std::int32_t created, std::int32_t noContent, std::int32_t unreferenced)
{
    dtpXMLElement reply(dtpConvertToTOVALinksHandler::getName());
    if (created != 0)
        reply.setIntAttribute(L"numCreatedLinks", created);
    if (noContent != 0)
        reply.setIntAttribute(L"numFramesNoContent", noContent);
    if (unreferenced != 0)
        reply.setIntAttribute(L"numUnreferencedChars", unreferenced);
    return reply.toString(3);
}

// One frame: checked first, changed only when every check passed.
std::wstring convertFrame(dtpDocument& document, const dtpXMLElement& element)
{
    std::wstring id;
    element.getAttribute(L"pageItemID", id);
    std::unique_ptr<dtpPageItem> item = createPageItemFromIDString(document, id);
    if (!item)
        return L"Page item not found";
    dtpPageItemTextHelper* text = item->getPageItemTextHelper();
    const dtpPlaceData placeData = readPlaceData(element);
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Only an item with a text helper needs a place item and a range; for others the offsets stay
    // 0 and go unused.
    if (text) {
        if (!hasCurrentItem(placeData))
            return L"no data in placedata?";
        const dtpTextRange range = text->getTextRange();
        if (element.hasAttribute(L"end")) {
            element.getLongAttribute(L"start", start);
            element.getLongAttribute(L"end", end);
            // fStoryLast is the index of the last character, hence the + 1. With fStoryLast 9 the
            // length is 10: start 10 with end 10 passes as an empty range at the story's end,
            // while end 11 is refused.
            const std::int64_t length = static_cast<std::int64_t>(range.fStoryLast) + 1;
            if (start < 0 || start > end || end > length)
                return L"Invalid text range " + std::to_wstring(start) + L" - " + std::to_wstring(end) +
                       L" in a story of " + std::to_wstring(length) + L" characters";
        } else {
            // Without an "end" attribute the frame's own part of the story is replaced, and a
            // "start" given alone is ignored.
            start = range.fFrameStart;
            end = range.fFrameEnd;
        }
    }
    markDocument(document);
    if (element.hasAttribute(L"pageItemData")) {
        dtpTOVAPageItemDataHolder data;
        data.fromString(element.getAttributeRef(L"pageItemData"));
        item->setTOVAPageItemData(data);
    }
    if (text) {
        std::unique_ptr<dtpRef> tag;
        if (placeData.getCurrentTextType() == 3)
            tag = std::make_unique<dtpTableRef>(placeData, nullptr);
        else
            tag = std::make_unique<dtpTextRef>(placeData, nullptr);
        // Deleting comes first because both calls use the same start. For 5 to 9 the old text goes
        // and the tag lands at 5; inserted first, the tag would sit in the range about to be
        // deleted. Explicit offsets were checked as 64-bit values, so one too large is refused
        // above before these casts could wrap it.
        text->deleteText(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));
        text->insertTaggedText(tag->getTagText(), static_cast<std::int32_t>(start), true);
    } else if (auto* asset = dynamic_cast<dtpPageItemAsset*>(item.get())) {
        if (dtpPageItemAssetHelper* helper = asset->getAssetHelper())
            helper->clear();
    }
    return replyText(1, 0, 0);
}

}  // namespace

const std::wstring& dtpConvertToTOVALinksHandler::getName()
{
    // This one name is both the element perform accepts and the root of the XML reply.
    static const std::wstring name = L"convertToTOVALinks";
    return name;
}

std::wstring dtpConvertToTOVALinksHandler::perform(dtpDocument& document, const std::wstring& action)
{
    dtpXMLElement element;
    element.parse(action);
    std::wstring reply;
    // Starts true so that a refusing branch need only set its message; the branches that can
    // succeed change it.
    bool failed = true;
    if (element.fName != getName()) {
        reply = L"Wrong element passed: " + action;
    } else if (!document.getDocumentHelper()) {
        reply = L"Document not found";
    } else if (element.hasAttribute(L"pageItemID")) {
        reply = convertFrame(document, element);
        // Success is told by the first character: replyText gives XML starting with "<", the
        // refusals start with a letter. A new message in convertFrame must not begin with "<".
        failed = reply.compare(0, 1, L"<") != 0;
    } else {
        const dtpPlaceData placeData = readPlaceData(element);
        dtpVersionDetail version;
        // front() needs a non-empty list; without a version ID the default version stays and the
        // fVersionID test below refuses the request.
        if (!placeData.fVersionIDs.empty())
            version = dtpVersionInterface::instance().getVersionDetail(placeData.fVersionIDs.front());
        // This test has to come first, since the next condition reads the current place item. The
        // reference declared there stays in scope for the later branches and points into
        // placeData.
        if (!hasCurrentItem(placeData)) {
            reply = L"objectplace data missing: \n" + action;
        } else if (const dtpTOVAObjectRef& object = placeData.getCurrentPlaceItem().fObject;
                   object.fObjectID.empty() || object.fObjectType.empty()) {
            reply = L"Object Ref missing: \n" + action;
        } else if (version.fVersionID.empty()) {
            reply = L"Invalid Version specified: \n" + action;
        } else {
            // Marked only once the checks passed: a refused request leaves
            // the document's template type ("DL") as it was.
            markDocument(document);
            std::wstring colour;
            element.getAttribute(L"bgColour", colour);
            reply = convertToTemplate(document, colour, object, version);
            failed = false;
        }
    }
    if (failed)
        alertError(DTP_POS, "Error - %ls\n", reply.c_str());
    return reply;
}

std::wstring dtpConvertToTOVALinksHandler::convertToTemplate(dtpDocument& document,
                                                             const std::wstring& backgroundColour,
                                                             const dtpTOVAObjectRef& object,
                                                             const dtpVersionDetail& version)
{
    dtpObjectDetailRequest request(version.fWorkspaceID, version.fContextID, object, version.fContextID,
                                   version.fVersionID, L"");
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fGetAllAttr = true;
    selector.fGetAllAsset = true;
    selector.fAssetForm = 5;
    selector.fTableForm = 2;
    dtpObjectDetail detail = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 0);
    // perform counts this route as done whatever it returns, so a failed fetch is alerted here and
    // answered with an element without counts.
    if (!dtpDBInterface::isStatusOK(detail)) {
        alertError(DTP_POS, "Error - failed to get object details: %ls\n", detail.fStatus.c_str());
        return replyText(0, 0, 0);
    }
    // Cleaning runs before the sort, so the lengths compared are those of the text without its
    // markup.
    for (dtpAttributeValue& value : detail.fAttributeValues)
        for (std::wstring& text : value.fValues)
            text = cleanValue(text);
    // The object's ID and name join the list as pseudo attributes, uncleaned, and before the sort
    // so that they take their place by length.
    detail.fAttributeValues.emplace_back(dtpAttribID::pseudoObjectIDAttribID(), detail.fObjectRef.fObjectID);
    detail.fAttributeValues.emplace_back(dtpAttribID::pseudoObjectNameAttribID(), detail.fName,
                                         detail.fNameParaStyleName);
    // Longer texts are matched before the shorter ones they contain.
    std::stable_sort(detail.fAttributeValues.begin(), detail.fAttributeValues.end(), longerValueFirst);

    // Running totals: each convertToTemplate call gets the same three counters, and the reply
    // reports them for the whole walk.
    std::int32_t created = 0, noContent = 0, unreferenced = 0;
    std::unique_ptr<dtpPageItemIterator> iterator = createDocumentItemIterator(kWalkOptions, document);
    while (iterator && iterator->next())
        if (std::unique_ptr<dtpPageItem> item = iterator->getPageItem())
            item->convertToTemplate(detail, backgroundColour, created, noContent, unreferenced);
    return replyText(created, noContent, unreferenced);
}

// Strips tags in one pass from left to right and turns the lt/ and gt/ tags into the characters
// they stand for: "<b>5 <lt/> 6</b>" becomes "5 < 6".
std::wstring dtpConvertToTOVALinksHandler::cleanValue(const std::wstring& text)
{
    std::wstring out = text;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = out.find(L'<', at);
        if (open == std::wstring::npos)
            break;
        const std::size_t close = out.find(L'>', open);
        // A "<" with no ">" after it is kept, along with the rest of the text.
        if (close == std::wstring::npos)
            break;
        const std::wstring inside = out.substr(open + 1, close - open - 1);
        if (inside == L"lt/" || inside == L"gt/") {
            out.replace(open, close - open + 1, inside == L"lt/" ? L"<" : L">");
            // Steps past the restored character. Searching from it again would take "< 6</b>" in
            // the example for one tag and leave just "5 ".
            at = open + 1;
        } else {
            out.erase(open, close - open + 1);
            // The text after the tag has moved up to this position, so the search resumes here and
            // adjacent tags such as "<b><i>" both go.
            at = open;
        }
    }
    return out;
}
