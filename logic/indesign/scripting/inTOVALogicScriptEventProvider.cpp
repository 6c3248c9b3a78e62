// The script-event object (app.tovaScriptEvent): what an event handler
// script reads and changes of the event being raised.
#include "host/FactoryList.h"
#include "host/script/ScriptData.h"
#include "host/script/ScriptProvider.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicEventPlatform.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"
#include "logic/indesign/scripting/inTOVAScriptUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/text/inTOVATablePageItemHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpModularPlaceHandler.h"
#include "logic/server/dtpPerformance.h"

#include <memory>
#include <set>

using namespace inTOVAScript;
using namespace inTOVAScriptProviders;

namespace {

// Gives an event handler script access to the event being raised: its document and page items, its
// named values, and the items mounted for it. The state lives in the dtpTOVALogicEvent instance,
// which the handlers fetch on each call, while the provider stores nothing of its own.
// AccessProperty serves the two read-only properties, and HandleMethod times the four methods and
// adjusts their result code. ItemList collects script objects for the page item reply. Associating
// an item hands its wrapper over to a mount item and may then adjust the whole mount list, whereas
// destroying one only lends the wrapper for the search.
const char* const kScriptEventCategory = "dtpTOVALogicEvent";

// Script objects of page items, in the order they are added.
class ItemList {
public:
    // Only host page items that hold no table.
    void addPageItem(const dtpPageItem* item)
    {
        // A null item, another kind of helper and a table are all skipped silently; only a missing
        // script object raises an alert.
        auto* adapter = item ? dynamic_cast<const inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
        if (!adapter || dynamic_cast<const inTOVATablePageItemHelper*>(adapter))
            return;
        add(adapter->getUIDRef(), "No IScript for page item");
    }
    // An object without a script is reported and left out, and the list goes on with the others,
    // so the reply can be shorter than the number of items added.
    void add(const host::UIDRef& object, const char* missing)
    {
        host::IScript* script = host::ScriptUtils::QueryScript(object);
        if (!script) {
            alertError(DTP_POS, "%s", missing);
            return;
        }
        host::ScriptData value;
        // SetObject comes before Release, while the reference from QueryScript still holds the
        // object.
        value.SetObject(script);
        script->Release();
        fList.push_back(value);
    }
    host::ScriptData value() const
    {
        host::ScriptData list;
        list.SetList(fList);
        return list;
    }

private:
    host::ScriptList fList;
};

class inTOVALogicScriptEventProvider : public host::PrefsScriptProvider {
public:
    explicit inTOVALogicScriptEventProvider(host::Boss* boss) : host::PrefsScriptProvider(boss)
    {
        DefinePreference(kScriptEventObject, kScriptEventProperty, host::kPreferenceObjectClass);
    }

    host::ErrorCode AccessProperty(host::ScriptID property, host::IScriptRequestData* data,
                                   host::IScript* parent) override
    {
        if (property == property::kActiveDocument)
            return activeDocument(data, parent);
        if (property == property::kAllPageItems)
            return allPageItems(data, parent);
        return host::PrefsScriptProvider::AccessProperty(property, data, parent);
    }

    host::ErrorCode HandleMethod(host::ScriptID method, host::IScriptRequestData* data, host::IScript* parent) override
    {
        // This test and the switch below must list the same methods. The switch sends whatever has
        // no case of its own to destroy, so a method added here alone would destroy items.
        if (method != method::kGetValue && method != method::kSetValue && method != method::kAssociate && method != method::kDestroy)
            return host::PrefsScriptProvider::HandleMethod(method, data, parent);
        host::ErrorCode result = kNoResult;
        {
            // The inner block ends the timing before the result is adjusted, so the measurement
            // covers just the handler.
            dtpPerformance::Item timing(dtpPerformance::kScriptAction, getScriptMethodName(data, method));
            if (!data || !parent)
                return kNoResult;
            switch (method) {
            case method::kGetValue: result = getValue(data, parent); break;
            case method::kSetValue: result = setValue(data); break;
            case method::kAssociate: result = associate(data); break;
            default: result = destroy(data); break;
            }
        }
        // A handler result of 1 leaves as kFailed; other codes pass through unchanged.
        return result == 1 ? kFailed : result;
    }

private:
    static host::ErrorCode activeDocument(host::IScriptRequestData* data, host::IScript* parent)
    {
        // Read-only: a put is refused, as is a request with no target or more than one.
        if (!data || !parent || data->GetTargetCount() != 1 || data->IsPropertyPut())
            return kFailed;
        logMessageInCategory(DTP_POS, kLogDebug, kScriptEventCategory, "enter activeDocument\n");
        const host::UIDRef document = getPlatformDocument(dtpTOVALogicEvent::instance());
        // Without a document no reply is appended, yet the read still succeeds.
        if (document != host::UIDRef::gNull)
            host::ScriptUtils::AppendObjectReply(data, parent, property::kActiveDocument, document);
        logMessageInCategory(DTP_POS, kLogDebug, kScriptEventCategory, "done activeDocument\n");
        return kSuccess;
    }

    // Takes the items from the first source that exists: the event's template items, else its
    // single page item, else what is mounted for the current place item's object. A template list
    // that exists but is empty still wins and gives an empty reply.
    static host::ErrorCode allPageItems(host::IScriptRequestData* data, host::IScript* parent)
    {
        if (!data || !parent || data->GetTargetCount() != 1 || data->IsPropertyPut())
            return kFailed;
        logMessageInCategory(DTP_POS, kLogDebug, kScriptEventCategory, "enter allPageItems\n");
        dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
        ItemList items;
        const dtpPlaceData* placeData = hub.getPlaceData();
        if (const dtpTOVALogicEvent::MountItems* templateItems = hub.getPageItemList()) {
            for (const dtpTemplateItem* item : *templateItems) {
                if (!item || !item->fPageItem)
                    continue;
                // What the item covers, then what scripts associated with
                // it, in the order they did.
                std::set<dtpPageItem*> covered;
                // The set removes duplicates but is ordered by pointer, so the covered items come
                // in no meaningful order.
                item->collectPageItems(covered);
                std::set<const dtpPageItem*> associated;
                for (const std::unique_ptr<dtpPageItem>& attached : item->fAttachedItems)
                    associated.insert(attached.get());
                // Covered items that are also attached are held back for the second loop, which
                // keeps them from being listed twice and gives them their order of association.
                // With A, B and C covered and C, then A attached, the reply is B, C, A.
                for (const dtpPageItem* pageItem : covered)
                    if (!associated.count(pageItem))
                        items.addPageItem(pageItem);
                for (const std::unique_ptr<dtpPageItem>& attached : item->fAttachedItems)
                    items.addPageItem(attached.get());
            }
        } else if (const dtpPageItem* pageItem = hub.getPageItem()) {
            // Unlike addPageItem, this branch does report a table, through the frame that holds
            // it.
            const auto* adapter = dynamic_cast<const inTOVAPageItemHelper*>(pageItem->getPageItemHelper());
            if (const auto* table = dynamic_cast<const inTOVATablePageItemHelper*>(adapter))
                items.add(toUIDRef(table->getFrameUIDRef()), "No IScript for table");
            else if (adapter)
                items.add(adapter->getUIDRef(), "No IScript for page item");
        } else if (placeData && placeData->fCurrentItem < placeData->fPlaceItems.size()) {
            // The branch condition keeps fCurrentItem below the number of place items: with two of
            // them, 0 and 1 get here and 2 does not.
            const host::UIDRef document = getPlatformDocument(hub);
            const dtpTOVAObjectRef& object = placeData->getCurrentPlaceItem().fObject;
            if (document != host::UIDRef::gNull && !object.isEmpty()) {
                inTOVADocumentHelper helper(document);
                // The wrappers live only as long as this loop. That is enough, since the list
                // keeps script objects and not the wrappers.
                for (const std::unique_ptr<dtpPageItem>& mounted : helper.collectMountedItems(object))
                    items.addPageItem(mounted.get());
            }
        }
        writeReply(data, parent, property::kAllPageItems, items.value());
        logMessageInCategory(DTP_POS, kLogDebug, kScriptEventCategory, "done allPageItems\n");
        return kSuccess;
    }

    static host::ErrorCode getValue(host::IScriptRequestData* data, host::IScript* parent)
    {
        host::ErrorCode error = kSuccess;
        std::wstring name;
        if (!Arguments(data, error).text(param::kName, name))
            return error;
        logMessageInCategory(DTP_POS, kLogDebug, kScriptEventCategory, "enter getValue(%ls)\n", name.c_str());
        replyString(data, parent, method::kGetValue, dtpTOVALogicEvent::instance().getValue(name));
        logMessageInCategory(DTP_POS, kLogDebug, kScriptEventCategory, "done getValue(%ls)\n", name.c_str());
        return kSuccess;
    }

    static host::ErrorCode setValue(host::IScriptRequestData* data)
    {
        host::ErrorCode error = kSuccess;
        std::wstring name, value;
        if (!Arguments(data, error).text(param::kName, name).text(param::kValue, value))
            return error;
        // The event decides whether a value may be set. A refusal is logged and returned as
        // kNoResult, and success sends no reply.
        if (dtpTOVALogicEvent::instance().setValue(name, value))
            return kSuccess;
        logMessage(DTP_POS, kLogError, "Unable to set value %ls to %ls", name.c_str(), value.c_str());
        return kNoResult;
    }

    // The page item object of the request, wrapped in the model; null when
    // it names no page item the model can wrap.
    static std::unique_ptr<dtpPageItem> requestPageItem(host::IScriptRequestData* data, host::ErrorCode& error,
                                                        host::UID& uid)
    {
        // A null result alone does not mean an error: error stays kSuccess when the object was
        // read but could not be wrapped, so callers check both. uid is filled even then, which
        // lets destroy name the item in its log.
        host::IScript* object = nullptr;
        if (!Arguments(data, error).object(param::kPageItem, object))
            return nullptr;
        const host::UIDRef ref = object->GetObjectRef();
        // ref is a copy, so it remains usable after the object is released.
        object->Release();
        uid = ref.GetUID();
        return ref.GetDataBase() ? createPageItem(ref) : nullptr;
    }

    static host::ErrorCode associate(host::IScriptRequestData* data)
    {
        host::ErrorCode error = kSuccess;
        // Starts outside the valid range, so an index that was never written cannot select the
        // first item.
        std::int32_t index = -1;
        if (!Arguments(data, error).integer(param::kMountItemIndex, index))
            return error;
        host::UID uid;
        std::unique_ptr<dtpPageItem> pageItem = requestPageItem(data, error, uid);
        if (error != kSuccess)
            return error;
        dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
        dtpTOVALogicEvent::MountItems* items = hub.getMountItems();
        // The sign is tested before the cast, because -1 as an unsigned size would be a huge
        // number. With three mount items, 0 to 2 are accepted.
        dtpTemplateItem* target = items && index >= 0 && static_cast<std::size_t>(index) < items->size()
                                      ? (*items)[static_cast<std::size_t>(index)]
                                      : nullptr;
        if (!target || !target->fPageItem || !pageItem) {
            // A logged size of -1 means there is no mount list at all, while 0 means an empty one.
            logMessage(DTP_POS, kLogError, "Failed to associate index %d, list size %d", static_cast<int>(index),
                       items ? static_cast<int>(items->size()) : -1);
            return kNoResult;
        }
        // The wrapper is moved away here and must not be used afterwards. A false return still
        // counts as success and merely skips the adjustment. The item has been handed over by now,
        // so the later exits return kSuccess too.
        if (!target->associateItem(std::move(pageItem)))
            return kSuccess;
        auto* adapter = dynamic_cast<inTOVAPageItemHelper*>(target->fPageItem->getPageItemHelper());
        const std::int32_t pageIndex = adapter ? adapter->getPageIndex() : -1;
        if (pageIndex < 0) {
            logMessage(DTP_POS, kLogWarning, "page item has invalid page index");
            return kSuccess;
        }
        double top = 0, left = 0, right = 0, bottom = 0;
        inTOVADocumentHelper helper(getPlatformDocument(hub));
        if (!helper.getPageDimensions(top, left, right, bottom, pageIndex))
            return kSuccess;
        // Declared before the handler, which holds its address, so that it is destroyed after it.
        dtpPlaceData scratch;
        dtpModularPlaceHandler handler(nullptr, nullptr, &scratch);
        // The whole mount list is adjusted, not just the target, and the page's bottom is the only
        // dimension used.
        handler.adjust(*items, true, bottom);
        return kSuccess;
    }

    // Offers the item to each mount item in turn and stops at the first that destroys it. The
    // wrapper was made for this request, so its address is not one the mount items hold.
    static host::ErrorCode destroy(host::IScriptRequestData* data)
    {
        host::ErrorCode error = kSuccess;
        host::UID uid;
        std::unique_ptr<dtpPageItem> pageItem = requestPageItem(data, error, uid);
        if (error != kSuccess)
            return error;
        dtpTOVALogicEvent::MountItems* items = dtpTOVALogicEvent::instance().getMountItems();
        if (items && pageItem)
            for (dtpTemplateItem* item : *items)
                if (item && item->destroyItem(pageItem.get()))
                    return kSuccess;
        // Reached when there is no mount list, when the object could not be wrapped, or when no
        // mount item took it.
        logMessage(DTP_POS, kLogError, "Item not destroyed, %d, %d", static_cast<int>(uid.Get()),
                   items ? static_cast<int>(items->size()) : -1);
        return kNoResult;
    }
};

}  // namespace

void inTOVALogicRegistry::registerScriptEventProvider()
{
    // The number repeats kScriptEventProviderImpl in inTOVAScriptProviders.h; the two must stay
    // equal.
    CREATE_PMINTERFACE(inTOVALogicScriptEventProvider, 0xa7a19);
}
