/*
 * Hooks the plug-in into the host's start, end, document opening and link updates. The link
 * responder works in two passes over one shared map: the signal before an update saves each linked
 * object's data under its resource, and the signal after it puts the data back where the object
 * has lost it. The document responder stands alone and handles a single signal while a document
 * opens. Registration at the end binds each class to a boss and each boss to its signals.
 */
#include "logic/indesign/plugin/inTOVALogicLifecycle.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/graphics/Links.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpDBInterface.h"

#include <map>
#include <utility>

const host::ImplementationID inTOVALogicStartupShutdown::kImplementationID{0xA7A12};
const host::ImplementationID inTOVALogicDocResponder::kImplementationID{0xA7A17};
const host::ImplementationID inTOVALogicResponder::kImplementationID{0xA7A1C};
const host::ImplementationID inTOVALogicServiceProvider::kImplementationID{0xA7A1B};

void inTOVALogicStartupShutdown::Startup()
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "inTOVALogicStartupShutdown::Startup");
    dtpLog::getInstance().start();
    deleteWorkingFiles();
    // The query gives null when the session has no such interface, and the step is then left out.
    host::InterfacePtr<host::IServerSession> server(host::GetExecutionContextSession());
    if (server)
        server->SetServerActive(true);
}

void inTOVALogicStartupShutdown::Shutdown()
{
    logMessageInCategory(DTP_POS, kLogFinest, "trace", "inTOVALogicStartupShutdown::Shutdown");
    // The log is told first, so it already knows of the shutdown while the document cache closes
    // down.
    dtpLog::getInstance().setShuttingDown();
    dtpCachedDoc::shutdown();
}

// Does two things that hang on fRelinkAssetsOnOpen. When it is off, the document gets at most a
// platform warning; when it is on, its assets are relinked, provided the database is connected.
void inTOVALogicDocResponder::Respond(const host::SignalData& signal)
{
    if (signal.serviceID != host::kDuringOpenDocSignalResponderService)
        return;
    host::InterfacePtr<host::IDocumentSignalData> docData(signal.QueryDocumentSignalData());
    if (!docData) {
        logSoftwareAssert(DTP_POS, "docData");
        return;
    }
    const host::UIDRef document = docData->GetDocument();
    if (document == host::UIDRef::gNull) {
        logMessage(DTP_POS, kLogError, "Document is invalid for kDuringOpenDocSignalResponderService");
        return;
    }
    // The host document serves only to name the document in the messages; without it the name is
    // empty and the work goes on.
    host::InterfacePtr<host::IDocument> hostDocument(document);
    const std::wstring name = hostDocument ? PMStringToWString(hostDocument->GetName()) : std::wstring();
    const dtpTOVAAppDataHolder& appData = getTOVAAppDataHolder();
    host::InterfacePtr<host::IDocumentLog> documentLog(document);
    if (!documentLog) {
        logSoftwareAssert(DTP_POS, "documentLog");
        return;
    }
    // Walks back from the last entry and stops at the first one that can be read. With five
    // entries of which index 4 cannot be read, index 3 decides and 0 to 2 are not looked at. An
    // empty log gives no warning.
    for (int index = documentLog->GetCount() - 1; index >= 0; --index) {
        host::DocumentLogEntry entry;
        if (!documentLog->GetEntry(index, entry))
            continue;
        // Platform values 0 and 2 pass without a warning. With relinking on there is none here
        // either, because the code below then relinks or gives a warning of its own.
        if (entry.platform != 0 && entry.platform != 2 && !appData.fRelinkAssetsOnOpen)
            logMessage(DTP_POS, kLogWarning,
                       "Document \"%ls\" was last saved on a different platform. Image links may be missing",
                       name.c_str());
        break;
    }
    if (!appData.fRelinkAssetsOnOpen)
        return;
    if (!dtpDBInterface::instance().isConnected()) {
        logMessage(DTP_POS, kLogWarning,
                   "Not connected to database. Cannot relink assets for document \"%ls\". Image links may be missing.",
                   name.c_str());
        return;
    }
    logMessage(DTP_POS, kLogInfo, "Relinking assets for document: %ls\n", name.c_str());
    // The wrapper owns the helper it is given, and both end with this function; the host document
    // itself is only referred to.
    dtpDocument wrapped(std::make_unique<inTOVADocumentHelper>(document));
    inTOVALogicSeams::instance().relinkAssets(wrapped, true);
}

namespace {

using ResourceKey = std::pair<host::IDataBase*, host::UID>;

// Page item data saved before a link update, by the link's resource.
std::map<ResourceKey, dtpTOVAPageItemDataHolder>& savedItemData()
{
    // Made on first use and deliberately not deleted, so that no destructor runs over the saved
    // holders while the process is ending.
    static auto* saved = new std::map<ResourceKey, dtpTOVAPageItemDataHolder>();
    return *saved;
}

// Splits a link into its object and its resource, both as references into the link's own database.
// On false, an assertion has been logged and the two output references are unchanged.
bool linkParts(const host::UIDRef& link, host::UIDRef& object, host::UIDRef& resource)
{
    // A UID may outlast the object it named, so its existence is checked before an interface is
    // asked for.
    if (!link.GetDataBase() || !link.GetDataBase()->Exists(link.GetUID())) {
        logSoftwareAssert(DTP_POS, "theIFace");
        return false;
    }
    host::InterfacePtr<host::ILink> hostLink(link);
    if (!hostLink) {
        logSoftwareAssert(DTP_POS, "link");
        return false;
    }
    object = host::UIDRef(link.GetDataBase(), hostLink->GetObject());
    resource = host::UIDRef(link.GetDataBase(), hostLink->GetResource());
    logMessageInCategory(DTP_POS, kLogDebug, "inTOVALogicResponder", "getAssetItem object %d, resource %d\n",
                         static_cast<int>(object.GetUID().Get()), static_cast<int>(resource.GetUID().Get()));
    return true;
}

}  // namespace

// Handles both link signals with one loop, as the steps up to the key are the same; `before` then
// decides between saving and restoring.
void inTOVALogicResponder::Respond(const host::SignalData& signal)
{
    const bool before = signal.serviceID == host::kBeforeUpdateLinkSignalResponderService;
    if (!before && signal.serviceID != host::kAfterUpdateLinkSignalResponderService)
        return;
    // Each update starts with an empty map, so data saved for an earlier one cannot be restored
    // now. After the second signal the entries stay until the next update begins.
    if (before)
        savedItemData().clear();
    if (!signal.command) {
        logSoftwareAssert(DTP_POS, "command");
        return;
    }
    const host::UIDList& links = signal.command->GetItemList();
    for (int32_t index = 0; index < links.Length(); ++index) {
        const host::UIDRef link = links.GetRef(index);
        host::UIDRef object, resource;
        // A link that cannot be resolved is passed over; the remaining links are still handled.
        if (!linkParts(link, object, resource))
            continue;
        host::InterfacePtr<IinTOVAPageItemData> itemData(object);
        if (!itemData) {
            logSoftwareAssert(DTP_POS, "itemData");
            return;
        }
        // A UID is unique only within its database, so the database is part of the key. Both
        // passes must build the key in the same way. Links that share a resource share one entry,
        // which holds the data saved last.
        const ResourceKey key{resource.GetDataBase(), resource.GetUID()};
        const int uid = static_cast<int>(link.GetUID().Get());
        if (before) {
            savedItemData()[key] = itemData->getHolder();
            logMessageInCategory(DTP_POS, kLogDebug, "inTOVALogicResponder",
                                 "kBeforeUpdateLinkSignalResponderService %d\n", uid);
            continue;
        }
        // Looked up with find, since operator[] would add an empty holder for a resource that was
        // never saved.
        const auto saved = savedItemData().find(key);
        // Restores only when the object's data equals a fresh, default holder, so data that
        // survived the update or was set during it is not overwritten. An object without a saved
        // entry stays as it is.
        if (itemData->getHolder() == dtpTOVAPageItemDataHolder() && saved != savedItemData().end())
            inTOVAPageItemHelper(object).setTOVAPageItemData(saved->second);
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVALogicResponder", "kAfterUpdateLinkSignalResponderService %d\n",
                             uid);
    }
}

host::PMString inTOVALogicServiceProvider::GetName() const
{
    return host::PMString("inTOVALogic Service Provider", host::PMString::kDontTranslateDuringCall);
}

// The IDs are taken from here because HasMultipleIDs is true and GetServiceID answers only
// kInvalidService. They must match the link signals registered below.
std::vector<std::uint32_t> inTOVALogicServiceProvider::GetServiceIDs() const
{
    return {host::kBeforeUpdateLinkSignalResponderService, host::kAfterUpdateLinkSignalResponderService};
}

void inTOVALogicRegistry::registerLifecycle()
{
    // These numbers repeat the kImplementationID constants at the top and must stay equal to them,
    // since the bosses below refer to the constants.
    CREATE_PMINTERFACE(inTOVALogicStartupShutdown, 0xA7A12);
    CREATE_PMINTERFACE(inTOVALogicDocResponder, 0xA7A17);
    CREATE_PMINTERFACE(inTOVALogicResponder, 0xA7A1C);
    CREATE_PMINTERFACE(inTOVALogicServiceProvider, 0xA7A1B);

    // Boss IDs and implementation IDs are counted separately: 0xa7a12 is the link responder's boss
    // and also the start-up class's implementation. The link responder's boss is the one that
    // carries a service provider as well, as it answers two signals.
    [[maybe_unused]] static const host::BossRegistration sBosses[] = {
        {inTOVALogicStartupShutdown::kServiceBoss, "kinTOVALogicStartupShutdownBoss", host::ClassID(),
         {{host::kStartupShutdownIID, inTOVALogicStartupShutdown::kImplementationID}}},
        {inTOVALogicDocResponder::kServiceBoss, "kinTOVALogicDocResponderBoss", host::ClassID(),
         {{host::kResponderIID, inTOVALogicDocResponder::kImplementationID}}},
        {inTOVALogicResponder::kServiceBoss, "kinTOVALogicResponderBoss", host::ClassID(),
         {{host::kResponderIID, inTOVALogicResponder::kImplementationID},
          {host::IK2ServiceProvider::kDefaultIID, inTOVALogicServiceProvider::kImplementationID}}},
    };
    // The link responder's boss is entered once for each of its signals, so one Respond receives
    // both and tells them apart by serviceID.
    [[maybe_unused]] static const host::ServiceRegistration sServices[] = {
        {host::kStartupShutdownService, inTOVALogicStartupShutdown::kServiceBoss},
        {host::kDuringOpenDocSignalResponderService, inTOVALogicDocResponder::kServiceBoss},
        {host::kBeforeUpdateLinkSignalResponderService, inTOVALogicResponder::kServiceBoss},
        {host::kAfterUpdateLinkSignalResponderService, inTOVALogicResponder::kServiceBoss},
    };
}
