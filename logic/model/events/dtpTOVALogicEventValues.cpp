// The named values that observers and event handler scripts read and change
// while the logic event hub announces an event.
#include "logic/model/events/dtpTOVALogicEvent.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpRestPath.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpMountedTable.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpVersionInterface.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include <unistd.h>

namespace {

using ValuesLock = std::lock_guard<std::recursive_mutex>;

// This prefix is cut off before the rest is used as an attribute ID, whereas the REST prefix stays
// on and the full name is passed as the path.
const std::wstring kAttributePrefix = L"attribute:";
const std::wstring kRestPrefix = L"/restapi/";
// fMountSource counts as a template ID only with this mount type, so reading and setting
// "templateID" both depend on it.
constexpr std::int32_t kTemplateMountType = 2;
constexpr std::int32_t kRetrievalMode = 1;

// A prefix name matches when at least one character follows the prefix.
bool hasPrefix(const std::wstring& name, const std::wstring& prefix) {
    // "attribute:" alone has 10 characters and fails the size test, so the substr calls behind
    // this check cannot yield an empty attribute name.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// Gives -1 when the item or its helper is missing, which pageIDValue takes as a sign to keep
// looking.
std::int32_t pageIndexOf(const dtpPageItem* item) {
    const dtpPageItemHelper* helper = item ? item->getPageItemHelper() : nullptr;
    return helper ? helper->getPageIndex() : -1;
}

// The version the placement's values are read in.
dtpVersionDetail effectiveVersion(const dtpPlaceData& placeData) {
    // A version already set on the placement wins. Otherwise the first listed version ID is looked
    // up, and with no IDs the result is a default version detail.
    if (!placeData.fVersion.fVersionID.empty()) return placeData.fVersion;
    if (placeData.fVersionIDs.empty()) return dtpVersionDetail();
    return dtpVersionInterface::instance().getVersionDetail(placeData.fVersionIDs.front());
}

std::wstring joinedValues(const dtpAttributeValue& value) { return value.valuesToString(L", "); }

}  // namespace

void dtpTOVALogicEvent::setMountItems(MountItems* mountItems) {
    ValuesLock lock(mutex());
    // Keeps the pointer, not a copy, so the list must outlive its use here or be replaced by null.
    fMountItems = mountItems;
}

void dtpTOVALogicEvent::addValueHandler(ValueHandler* handler) {
    if (!handler) {
        alertError(DTP_POS, "Adding null Value Handler");
        return;
    }
    ValuesLock lock(mutex());
    // Refusing duplicates lets a single removeValueHandler call take a handler out completely.
    if (std::find(fValueHandlers.begin(), fValueHandlers.end(), handler) != fValueHandlers.end()) {
        alertError(DTP_POS, "Adding Value Handler that already exists");
        return;
    }
    fValueHandlers.push_back(handler);
}

void dtpTOVALogicEvent::removeValueHandler(ValueHandler* handler) {
    if (!handler) {
        alertError(DTP_POS, "Removing null Value Handler");
        return;
    }
    ValuesLock lock(mutex());
    auto it = std::find(fValueHandlers.begin(), fValueHandlers.end(), handler);
    if (it == fValueHandlers.end()) {
        alertError(DTP_POS, "Removing Value Handler - not found");
        return;
    }
    // Erasing shifts the later entries, so this must not be called from inside a handler's
    // getValue or setValue, where the list is being walked. The recursive mutex does not stop the
    // same thread from doing so.
    fValueHandlers.erase(it);
}

bool dtpTOVALogicEvent::hasCurrentPlaceItem() const {
    // The current index may equal the list's size, for instance 0 with an empty list; that counts
    // as having no current item.
    return fPlaceData && fPlaceData->fCurrentItem < fPlaceData->fPlaceItems.size();
}

// Tries the event's own page index, then the page item, then the mount items. With fPageIndex 4
// the answer is "4" whatever the items say; if no source knows a page it is "-1", not an empty
// text.
std::wstring dtpTOVALogicEvent::pageIDValue() const {
    std::int32_t index = fPageIndex;
    if (index < 0 && fPageItem) index = pageIndexOf(fPageItem);
    if (index < 0 && fMountItems) {
        for (const dtpTemplateItem* item : *fMountItems) {
            if (!item || !item->fPageItem) continue;
            index = pageIndexOf(item->fPageItem.get());
            // The first item that sits on a page decides; later items are not compared with it.
            if (index >= 0) break;
        }
    }
    return std::to_wstring(index);
}

std::wstring dtpTOVALogicEvent::restValue(const std::wstring& path) const {
    std::string safePath;
    std::wstring refusal;
    // The normalised path is what goes to the retrieval interface, not the text as the script
    // wrote it. A refusal comes back as text starting with "Error: ", so a script can tell it from
    // an empty reply.
    if (!dtpRestPath::normalise(path, safePath, refusal)) {
        logMessage(DTP_POS, kLogError, "REST path %ls refused: %ls", path.c_str(), refusal.c_str());
        return L"Error: " + refusal;
    }
    std::vector<char> body;
    dtpObjectRetrievalInterface::instance().executeRestAPIGet(safePath, 0, body);
    return dtpTOVAStringUtils::fromUTF8(std::string(body.begin(), body.end()));
}

// Requires hasCurrentPlaceItem(). answered starts as true and is cleared only at the end, so a
// known name may return an empty value and still count as answered.
std::wstring dtpTOVALogicEvent::placeItemValue(const std::wstring& name, bool& answered) const {
    answered = true;
    const dtpPlaceData& placeData = *fPlaceData;
    const dtpTOVAObjectRef& object = placeData.fPlaceItems[placeData.fCurrentItem].fObject;
    if (name == L"objectID") return object.fObjectID;
    if (name == L"objectBaseType") return object.fObjectType;
    if (name == L"version") return effectiveVersion(placeData).fVersionID;
    if (name == L"objectType") {
        dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::instance();
        // The user type is fetched once and then served from the service's cache. The second check
        // below is needed because the fetch may leave the cache without an entry, and the value is
        // then empty.
        if (!service.hasPrefetchedObjectUserType(object.fObjectID)) {
            dtpObjectDetailRequest request(effectiveVersion(placeData), object);
            service.addUserTypeToCache(service.getSingleObjectDetail(request, kRetrievalMode));
        }
        if (!service.hasPrefetchedObjectUserType(object.fObjectID)) return std::wstring();
        return service.getPrefetchedObjectUserType(object.fObjectID);
    }
    if (name == L"mountX") return dtpTOVAStringUtils::fromDouble(placeData.fPlaceX);
    if (name == L"mountY") return dtpTOVAStringUtils::fromDouble(placeData.fPlaceY);
    if (hasPrefix(name, kAttributePrefix)) {
        const dtpVersionDetail version = effectiveVersion(placeData);
        const dtpAttribID attribute(name.substr(kAttributePrefix.size()));
        return joinedValues(dtpObjectRetrievalInterface::instance().getAttributeValue(
            version.fContextID, version.fWorkspaceID, object, attribute, version.fVersionID, std::wstring()));
    }
    if (name == L"templateID")
        return placeData.fMountType == kTemplateMountType ? placeData.fMountSource : std::wstring();
    answered = false;
    return std::wstring();
}

// Reads the attribute from the object one step above the end of the first path, not from the plan
// object itself. With a path of A, B, C the size is 3, so index 1 selects B. Further paths are
// ignored.
std::wstring dtpTOVALogicEvent::planObjectAttribute(const std::wstring& attributeText) const {
    dtpObjectRetrievalInterface& service = dtpObjectRetrievalInterface::instance();
    dtpObjectDetailRequest request(fPlanObject.fWorkspaceID, fPlanObject.fContextID, fPlanObject.fObjectRef,
                                   fPlanObject.fContextID, std::wstring(), std::wstring());
    const auto paths = service.getPathsToObject(request);
    // A path needs two entries; with one, the unsigned size minus 2 would wrap round to a huge
    // index.
    if (paths.empty() || paths.front().size() < 2) return std::wstring();
    const dtpObjectDetail& parent = paths.front()[paths.front().size() - 2];
    return joinedValues(service.getAttributeValue(fPlanObject.fContextID, fPlanObject.fWorkspaceID,
                                                  parent.fObjectRef, dtpAttribID(attributeText), std::wstring(),
                                                  std::wstring()));
}

// Requires fObjectWriteDetail. An entry counts only if it has exactly one value; a match with none
// or several is passed over and the search goes on, ending in an empty text.
std::wstring dtpTOVALogicEvent::writeDetailAttribute(const std::wstring& attributeText) const {
    const dtpAttribID attribute(attributeText);
    for (const dtpObjectWriteDetail::Attrib& value : fObjectWriteDetail->fAttributes)
        if (value.fAttribID.compareAttribID(attribute) == 0 && value.fValues.size() == 1) return value.fValues.front();
    return std::wstring();
}

// The order decides who wins: registered handlers, built-in names, the platform, REST paths, and
// last the payload. In the payload, a current place item comes before the plan object, and that
// before the write detail.
std::wstring dtpTOVALogicEvent::getValue(const std::wstring& name) {
    ValuesLock lock(mutex());

    for (ValueHandler* handler : fValueHandlers) {
        auto [found, value] = handler->getValue(name);
        // An empty value with found true still ends the search.
        if (found) return value;
    }
    if (name == L"event") return fEventKind == kNoEvent ? std::wstring() : getEventName(fEventKind);
    if (name == L"handler") return fScriptEventHandlers.empty() ? std::wstring() : fScriptEventHandlers.front();
    if (name == L"pageID") return pageIDValue();
    if (name == L"paragraphStyleName") return fParagraphStyleName;
    if (name == L"pickupItemState") return fPickupItemState ? L"1" : L"0";
    // The name is compared first so that reading other values does not make a pending table
    // record. Without a table the name falls through to the later stages.
    if (name == L"tablePluginXML" && fMountedTable) return fMountedTable->toXML();
    if (name == L"tablePluginData" && fMountedTable) return fMountedTable->fTable.fMountPluginData;
    if (name == L"rowNumber") return std::to_wstring(fRowNumber);
    if (name == L"processID") return std::to_wstring(static_cast<long long>(::getpid()));

    std::wstring platformValue;
    dtpLogicEventPlatform* platform = dtpLogicEventPlatform::installed();
    // Asked after the built-in names, so the platform cannot replace those, but it can answer
    // names the payload would otherwise handle.
    if (platform && platform->getPlatformValue(*this, name, platformValue)) return platformValue;

    if (hasPrefix(name, kRestPrefix)) return restValue(name);

    if (hasCurrentPlaceItem()) {
        bool answered = false;
        std::wstring value = placeItemValue(name, answered);
        if (answered) return value;
        // A name the place item does not know ends here as empty; the plan object and the write
        // detail are not consulted.
        return std::wstring();
    }
    if (!fPlanObject.fObjectRef.isEmpty()) {
        if (hasPrefix(name, kAttributePrefix)) return planObjectAttribute(name.substr(kAttributePrefix.size()));
        return std::wstring();
    }
    if (fObjectWriteDetail && hasPrefix(name, kAttributePrefix))
        return writeDetailAttribute(name.substr(kAttributePrefix.size()));
    return std::wstring();
}

// Requires fObjectWriteDetail. A name that is neither "objSetAttrVal" nor an attribute changes
// nothing and still returns true.
bool dtpTOVALogicEvent::setWriteDetailValue(const std::wstring& name, const std::wstring& value) {
    // The value is an XML element describing one write to an object: O and OT give the object
    // reference, A the attribute ID and V its single value.
    if (name == L"objSetAttrVal") {
        dtpXMLElement element;
        element.parse(value);
        dtpObjectWriteDetail::AdditionalWrites write;
        element.getObjectRefAttributes(L"O", L"OT", write.fObjectRef);
        dtpObjectWriteDetail::Attrib attribute;
        attribute.fAttribID = dtpAttribID(element.getAttributeRef(L"A"));
        attribute.fValues.push_back(element.getAttributeRef(L"V"));
        write.fAttributes.push_back(std::move(attribute));
        // Appended without a search for an earlier match, so two calls for the same attribute
        // leave two entries, in call order.
        fObjectWriteDetail->fAdditionalWrites.push_back(std::move(write));
        return true;
    }
    if (hasPrefix(name, kAttributePrefix)) {
        const dtpAttribID attribute(name.substr(kAttributePrefix.size()));
        bool matched = false;
        // Runs through the whole list without stopping, so several entries with the same attribute
        // ID end up with the same value.
        for (dtpObjectWriteDetail::Attrib& written : fObjectWriteDetail->fAttributes) {
            if (written.fAttribID.compareAttribID(attribute) != 0) continue;
            // Replaces the complete value list: entries a and b set to c become just c, which
            // writeDetailAttribute can then read as a single value.
            written.fValues = {value};
            matched = true;
        }
        if (!matched) {
            dtpObjectWriteDetail::Attrib added;
            added.fAttribID = attribute;
            added.fValues.push_back(value);
            fObjectWriteDetail->fAttributes.push_back(std::move(added));
        }
    }
    return true;
}

// Goes through the same stages as getValue, without the REST paths and the plan object. The first
// stage that accepts or refuses the name ends the call.
bool dtpTOVALogicEvent::setValue(const std::wstring& name, const std::wstring& value) {
    ValuesLock lock(mutex());

    for (ValueHandler* handler : fValueHandlers) {
        std::int32_t result = handler->setValue(name, value);
        if (result == ValueHandler::kAccepted) return true;
        if (result == ValueHandler::kRefused) return false;
    }
    if (name == L"event") return false;
    if (name == L"handler") {
        // Replaces the list, so handlers set earlier through setScriptEventHandlers are gone
        // afterwards.
        fScriptEventHandlers = {value};
        return true;
    }
    if (name == L"pickupItemState") {
        // Only the exact text "1" means true; "true" or "01" sets it to false.
        fPickupItemState = value == L"1";
        return true;
    }
    if (name == L"retriggerEvent") {
        fRetriggerEvent = value == L"1";
        return true;
    }
    if (name == L"tablePluginXML" && fMountedTable) {
        try {
            // A standard exception thrown while reading the XML is logged and goes no further. The
            // result is true either way, so it does not tell the caller that the table was
            // changed.
            fMountedTable->fromXML(value);
        } catch (const std::exception& e) {
            logMessage(DTP_POS, kLogError, "Exception setValue(\"tableXML\", value); %s\n", e.what());
        }
        return true;
    }
    dtpLogicEventPlatform* platform = dtpLogicEventPlatform::installed();
    // False from the platform means not handled, not refused, and the name goes on to the payload.
    if (platform && platform->setPlatformValue(*this, name, value)) return true;

    // Needs only the placement, not a current item, so the mount position can be set even when the
    // item list is empty. This block returns in every case, which keeps the write detail out of
    // reach while a placement is set.
    if (fPlaceData) {
        if (name == L"objectID" || name == L"objectType") return false;
        if (name == L"mountX") fPlaceData->fPlaceX = dtpTOVAStringUtils::toDouble(value);
        if (name == L"mountY") fPlaceData->fPlaceY = dtpTOVAStringUtils::toDouble(value);
        if (name == L"templateID") {
            // Source and type change together; if the type stayed different, reading "templateID"
            // back would give an empty text.
            fPlaceData->fMountSource = value;
            fPlaceData->fMountType = kTemplateMountType;
        }
        return true;
    }
    if (fObjectWriteDetail) return setWriteDetailValue(name, value);
    return true;
}
