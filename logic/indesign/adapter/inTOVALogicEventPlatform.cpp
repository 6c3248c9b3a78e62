/*
 * Runs script files as handlers of logic events and answers the values those scripts read and set.
 * For each handler name, lookUp() makes the table's entry the current script and runCurrent() then
 * runs it, unless its filter holds the event. The current name is shared state: filter changes
 * made through setPlatformValue() go to that script. The table is built at the first lookup and
 * again whenever the process folder changes. getPlatformDocument() finds the host document that
 * belongs to an event.
 */
#include "logic/indesign/adapter/inTOVALogicEventPlatform.h"

#include "host/FolderTraverser.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/Observer.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpTemplateItem.h"
#include "logic/server/dtpPerformance.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

// The page item's host item; null when it has no host page item adapter.
const inTOVAPageItemHelper* hostAdapter(const dtpPageItem* item)
{
    return item ? dynamic_cast<const inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
}

// Declared ahead because the platform owns the observer, while the observer calls rebuild() and so
// needs the whole platform class first.
class dtpScriptFolderObserver;

class inTOVALogicEventPlatform final : public dtpLogicEventPlatform {
public:
    struct Script {
        host::IDFile fFile;
        // Names of the events the script is not run for; an event missing here reaches it.
        std::set<std::wstring> fFilter;
    };

    void setPlatformDocument(dtpTOVALogicEvent& hub, dtpDocument* document) override
    {
        // A null document, or one without the host's helper, stores the null reference, so the hub
        // does not keep an earlier document.
        auto* helper = document ? dynamic_cast<inTOVADocumentHelper*>(document->getDocumentHelper()) : nullptr;
        const host::UIDRef ref = helper ? helper->getDocumentUIDRef() : host::UIDRef::gNull;
        hub.setDocumentRef(dtpTOVALogicEvent::DocumentRef{ref.GetDataBase(), ref.GetUID().Get()});
    }

    void raisePlatformEvent(dtpTOVALogicEvent& hub) override
    {
        // Taken once, so every handler gets the same event name even if one of them changes the
        // hub's event kind.
        const std::wstring eventName = hub.getEventName(hub.fEventKind);
        // A copy: a handler may name other handlers while it runs.
        const std::vector<std::wstring> handlers = hub.getScriptEventHandlers();
        // The default handler stands in only when no handler is named at all; a named handler that
        // is not found does not bring it in.
        if (handlers.empty()) {
            if (lookUp(L"defaultHandler.jsx"))
                runCurrent(eventName);
            else
                logMessageInCategory(DTP_POS, kLogFinest, "dtpTOVALogicEvent", "defaultHandler not found");
            return;
        }
        // Handlers run in list order, and a name listed twice runs twice.
        for (const std::wstring& handler : handlers) {
            if (lookUp(handler))
                runCurrent(eventName);
            else
                logMessageInCategory(DTP_POS, kLogDebug, "dtpTOVALogicEvent", "%ls script handler not found",
                                     handler.c_str());
        }
    }

    // False means that no value was found here, and the caller's text is then unchanged.
    bool getPlatformValue(dtpTOVALogicEvent& hub, const std::wstring& name, std::wstring& value) override
    {
        if (name == L"showError") {
            value = fShowErrors ? L"1" : L"0";
            return true;
        }
        if (name == L"invokeDebug") {
            value = fInvokeDebug ? L"1" : L"0";
            return true;
        }
        if (name == L"pageItemID") {
            const inTOVAPageItemHelper* adapter = hostAdapter(hub.getPageItem());
            if (!adapter)
                return false;
            // The host UID as a decimal number.
            value = std::to_wstring(static_cast<unsigned long>(adapter->getUIDRef().GetUID().Get()));
            return true;
        }
        return false;
    }

    bool setPlatformValue(dtpTOVALogicEvent&, const std::wstring& name, const std::wstring& value) override
    {
        if (name == L"showError") {
            // Any text but "0" switches it on, "false" and the empty text included.
            fShowErrors = value != L"0";
            return true;
        }
        if (name == L"invokeDebug") {
            fInvokeDebug = value != L"0";
            return true;
        }
        if (name == L"setEventFilter" || name == L"clearEventFilter") {
            // The filter belongs to the script looked up last, which is the one running when a
            // handler makes this call. After a failed lookup there is none and the call answers
            // false.
            Script* script = current();
            if (!script)
                return false;
            if (name == L"setEventFilter")
                script->fFilter.insert(value);
            else
                script->fFilter.erase(value);
            return true;
        }
        return false;
    }

    // Builds the table from the script folder: its files ending in "jsx" or
    // "jsxbin", one level deep, each with the default filter.
    void rebuild()
    {
        // Filter changes made by scripts are lost here, and each script starts again with the
        // default filter. The current name goes too, as its entry no longer exists.
        fScripts.clear();
        fCurrent.clear();
        host::IDFile folder(dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kScripts)));
        // The process folder's scripts come first; the host's own scripts folder is tried only
        // when that folder does not exist, not when it is merely empty.
        if (!host::FileUtils::IsDirectory(folder)) {
            host::IDFile hostFolder;
            if (host::ScriptUtils::GetScriptsFolder(hostFolder) == host::kSuccess)
                folder = host::FileUtils::AppendPath(hostFolder, "TOVAEventHandlers");
        }
        // With neither folder the table stays empty, and each lookup fails until the next rebuild.
        if (!host::FileUtils::IsDirectory(folder))
            return;
        std::unique_ptr<host::MFolderTraverser> traverser;
        host::newFolderTraverser(traverser, folder);
        host::IDFile entry;
        while (traverser && traverser->Next(&entry)) {
            if (host::FileUtils::IsDirectory(entry))
                continue;
            const std::string extension = entry.GetExtension();
            if (extension != "jsx" && extension != "jsxbin")
                continue;
            // The key is the file name with its extension, so a handler must be named "a.jsx", not
            // "a".
            Script& script = fScripts[dtpTOVAStringUtils::fromUTF8(entry.GetFileName())];
            script.fFile = entry;
            script.fFilter = defaultFilter();
        }
    }

private:
    // These three events reach a script only after it has removed them with "clearEventFilter".
    static std::set<std::wstring> defaultFilter()
    {
        const dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
        return {hub.getEventName(dtpTOVALogicEvent::kNotifyItemPickup),
                hub.getEventName(dtpTOVALogicEvent::kPerformTableMountPlugin),
                hub.getEventName(dtpTOVALogicEvent::kAfterSetRowData)};
    }

    // The pointer holds only until the next rebuild(), which clears the table.
    Script* current()
    {
        const auto found = fScripts.find(fCurrent);
        return found == fScripts.end() ? nullptr : &found->second;
    }

    bool lookUp(const std::wstring& name);

    void runCurrent(const std::wstring& eventName)
    {
        Script* script = current();
        // The file is tested again because the table follows changes of the process folder, not
        // files deleted from the script folder.
        if (!script || script->fFilter.count(eventName) || !host::FileUtils::DoesFileExist(script->fFile))
            return;
        // A copy, because a script may change the process folder while it runs; rebuild() would
        // then clear the entry that script points to, and the last log line still needs the file.
        const host::IDFile file = script->fFile;
        // Lives to the end of the function, so it spans the script's run.
        dtpPerformance::Item timing(dtpPerformance::kScriptCall, eventName);
        logMessageInCategory(DTP_POS, kLogDebug, "dtpTOVALogicEvent", "calling script file %s event %ls\n",
                             file.GetPath().c_str(), eventName.c_str());
        host::IScriptRunner* runner = host::ScriptUtils::QueryScriptRunner(file);
        if (!runner) {
            logSoftwareAssert(DTP_POS, "scriptRunner");
            return;
        }
        host::RunScriptParams params(runner);
        // Both switches are read at each run, so a change made by one handler applies from the
        // next run on. They are shared by all scripts and outlast a rebuild.
        params.SetShowErrorAlert(fShowErrors);
        params.SetInvokeDebugger(fInvokeDebug);
        runner->RunFile(file, params);
        logMessageInCategory(DTP_POS, kLogDebug, "dtpTOVALogicEvent", "done script file %s\n",
                             file.GetPath().c_str());
    }

    std::map<std::wstring, Script> fScripts;
    std::wstring fCurrent;  // the latest lookup's name; empty: none
    bool fShowErrors = true;
    bool fInvokeDebug = false;
    // Null until the first lookup, which also makes it the sign that the table has not been built
    // yet.
    std::unique_ptr<dtpScriptFolderObserver> fObserver;
};

// Rebuilds the script table whenever the process folder changes.
class dtpScriptFolderObserver final : public Observer {
public:
    // Registers with the same subject that the destructor leaves; the platform must outlive the
    // observer.
    explicit dtpScriptFolderObserver(inTOVALogicEventPlatform& platform) : fPlatform(platform)
    {
        observe(&dtpProcessFolderChange::instance());
    }
    ~dtpScriptFolderObserver() override { stopObserving(&dtpProcessFolderChange::instance()); }
    void update(Subject* subject) override
    {
        if (subject == &dtpProcessFolderChange::instance())
            fPlatform.rebuild();
    }

private:
    inTOVALogicEventPlatform& fPlatform;
};

bool inTOVALogicEventPlatform::lookUp(const std::wstring& name)
{
    // The observer is registered before the first build, so that later folder changes reach the
    // table.
    if (!fObserver) {
        fObserver = std::make_unique<dtpScriptFolderObserver>(*this);
        rebuild();
    }
    // Cleared before the test, so after a failed lookup no earlier script is left to be run or to
    // have its filter changed.
    fCurrent.clear();
    if (name.empty() || !fScripts.count(name))
        return false;
    fCurrent = name;
    return true;
}

inTOVALogicEventPlatform& platform()
{
    // Created once and not deleted: destroying it at exit would make its observer leave a subject
    // that may already be gone.
    static inTOVALogicEventPlatform* instance = new inTOVALogicEventPlatform();
    return *instance;
}

}  // namespace

// Tries the document stored in the hub, then the mounted items in order, then the hub's single
// page item; the first that gives a document wins.
host::UIDRef getPlatformDocument(const dtpTOVALogicEvent& hub)
{
    const dtpTOVALogicEvent::DocumentRef& stored = hub.getDocumentRef();
    // Turns the untyped pointer and plain number that setPlatformDocument() stored back into a
    // host reference.
    if (!stored.isNull())
        return host::UIDRef(static_cast<host::IDataBase*>(const_cast<void*>(stored.fDataBase)), host::UID(stored.fUID));
    if (const dtpTOVALogicEvent::MountItems* items = hub.getPageItemList())
        for (const dtpTemplateItem* item : *items) {
            const inTOVAPageItemHelper* adapter = item ? hostAdapter(item->fPageItem.get()) : nullptr;
            // Items without a page item or a host adapter are passed over, as are those whose
            // database gives no document.
            if (!adapter)
                continue;
            const host::UIDRef document = getDocumentUIDRef(adapter->getUIDRef().GetDataBase());
            if (document != host::UIDRef::gNull)
                return document;
        }
    if (const inTOVAPageItemHelper* adapter = hostAdapter(hub.getPageItem()))
        return getDocumentUIDRef(adapter->getUIDRef().GetDataBase());
    return host::UIDRef::gNull;
}

void installLogicEventPlatform()
{
    // Installing reads no folder yet; the scripts are read at the first lookup.
    dtpLogicEventPlatform::install(&platform());
}
