// The UI plug-in's life beside the documents: start-up and shut-down (log,
// start-up command, command interceptor), the responder that watches
// documents open and close and checks layer versions and adornments when a
// layout opens, the document observer that hands finished item commands to
// the logic plug-in for adornment, and the interceptor that empties the
// icon cache when the interface preferences change.
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/models/dtpLayerVersionController.h"
#include "ui/models/dtpUIDBFacade.h"

#include <map>

namespace {

// Used both to register the interceptor on the start-up boss and to query it from there, so the
// two must stay the same.
constexpr host::PMIID kInterceptorIID = host::ICommandInterceptor::kDefaultIID;

host::InterfacePtr<host::ICommandProcessor> commandProcessor()
{
    return host::InterfacePtr<host::ICommandProcessor>(host::GetExecutionContextSession());
}

class inTOVAUIStartupShutdown final : public host::CPMUnknown<host::IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;

    void Startup() override
    {
        // The log starts first, so the asserts further down in start-up already have it running.
        dtpLog::getInstance().start();
        host::InterfacePtr<host::ICommand> command(
            host::CmdUtils::CreateCommand(host::ClassID(inTOVAUIClass::kStartupCmdBoss)));
        // A missing start-up command ends the method here, before the interceptor is installed.
        if (!command) {
            logSoftwareAssert(DTP_POS, "startup");
            return;
        }
        // The command is handed to the host's schedule instead of being processed on the spot, so
        // Startup does not wait for its result.
        host::CmdUtils::ScheduleCommand(command.get(), 0);
        withInterceptor("Startup", [](host::ICommandProcessor& processor, host::ICommandInterceptor& interceptor) {
            processor.InstallInterceptor(&interceptor);
        });
    }

    void Shutdown() override
    {
        withInterceptor("Shutdown", [](host::ICommandProcessor& processor, host::ICommandInterceptor& interceptor) {
            processor.DeinstallInterceptor(&interceptor);
        });
    }

private:
    // The interceptor on this object and the session's command processor.
    template <class Act>
    void withInterceptor(const char* function, Act act)
    {
        // The interceptor is another implementation on the same boss as this one, as
        // sStartupBosses lists them. That is how Shutdown gets hold of the interceptor that
        // Startup installed without keeping a pointer to it.
        host::InterfacePtr<host::ICommandInterceptor> interceptor(this, kInterceptorIID);
        if (!interceptor) {
            logSoftwareAssert(__FILE__, __LINE__, function, "cmdInterceptor");
            return;
        }
        host::InterfacePtr<host::ICommandProcessor> processor(commandProcessor());
        if (!processor) {
            logSoftwareAssert(__FILE__, __LINE__, function, "proc");
            return;
        }
        act(*processor, *interceptor);
    }
};

class inTOVAUICommandInterceptor final : public host::CPMUnknown<host::ICommandInterceptor> {
public:
    using CPMUnknown::CPMUnknown;

    // Never handles the command: it only notices the interface preferences.
    InterceptResult InterceptProcessCommand(host::ICommand* command) override
    {
        // The creator and the name must both match, and the name is compared letter for letter.
        // The null test stands first because the other two read from the command.
        if (command && command->GetCreatorID() == host::kUIPrefsCreatorID &&
            PMStringToWString(command->GetName()) == L"Set UserInterface Prefs")
            dtpUIDBFacade::instance().clearUIData();
        // Returned for the preferences command too, so the host still carries it out. The cached
        // data is therefore dropped before the new preferences take effect.
        return kCmdNotHandled;
    }
};

// Tells the host which signals the responder on the same boss wants to hear. It names several
// services, so the list is what counts and the single ID is the invalid one.
class inTOVAUIServiceProvider final : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    host::PMString GetName() const override
    {
        return host::PMString("inTOVAUI Responder Service", host::PMString::kDontTranslateDuringCall);
    }
    std::uint32_t GetServiceID() const override { return host::kInvalidService; }
    bool IsDefaultServiceProvider() const override { return false; }
    std::int32_t GetInstantiationPolicy() const override { return 0; }
    bool HasMultipleIDs() const override { return true; }
    std::vector<std::uint32_t> GetServiceIDs() const override
    {
        // These four must agree with the cases in Respond and with sResponderServices below. A new
        // signal needs an entry in all three places.
        return {host::kAfterNewDocSignalResponderService, host::kAfterOpenDocSignalResponderService,
                host::kBeforeCloseDocSignalResponderService, host::kLayoutWindowOpenedSignalResponderService};
    }
};

// Turns the host's signals into two kinds of work: attaching or detaching the observer of a
// document, and the checks made when a layout window opens. It keeps no state in its own fields;
// the attached observers sit in a map shared by all responder objects.
class inTOVAUIResponder final : public host::CPMUnknown<host::IResponder> {
public:
    using CPMUnknown::CPMUnknown;

    void Respond(const host::SignalData& signal) override
    {
        switch (signal.serviceID) {
        // New and opened documents are treated alike, since both need the observer from now on.
        case host::kAfterNewDocSignalResponderService:
        case host::kAfterOpenDocSignalResponderService:
            watchDocument(signal, true);
            break;
        case host::kBeforeCloseDocSignalResponderService:
            watchDocument(signal, false);
            break;
        case host::kLayoutWindowOpenedSignalResponderService:
            layoutOpened();
            break;
        default:
            break;
        }
    }

private:
    void watchDocument(const host::SignalData& signal, bool attach)
    {
        host::InterfacePtr<host::IDocumentSignalData> docData(signal.QueryDocumentSignalData());
        if (!docData) {
            logSoftwareAssert(DTP_POS, "docData");
            return;
        }
        const host::UIDRef document = docData->GetDocument();
        host::InterfacePtr<host::IPMUnknown> documentObject(document, host::PMIID(257));
        if (!document.GetDataBase() || !documentObject) {
            logSoftwareAssert(DTP_POS, "doc");
            return;
        }
        // A missing subject is not handled here because the two directions differ: attaching gives
        // up, while detaching still has to remove the map entry.
        host::InterfacePtr<host::ISubject> subject(document);
        // The observer that was attached is the one to detach, whichever
        // responder object hears the signal.
        auto& watching = watchedDocuments();
        // The key is the database's serial number, a plain value, so the map holds no pointer to a
        // database.
        const uint64_t key = document.GetDataBase()->GetSerial();
        if (!attach) {
            // Closing a document that was not being watched is no error, for instance when
            // attaching had failed earlier.
            const auto found = watching.find(key);
            if (found == watching.end())
                return;
            if (!subject) {
                logSoftwareAssert(DTP_POS, "subject");
            } else {
                subject->DetachObserver(found->second.get(), host::kDocumentCommandProtocol);
            }
            // Erasing the entry releases the observer, so it must come after DetachObserver, which
            // still uses it. It also happens when there was no subject, so the map does not keep
            // an entry for a closing document.
            watching.erase(found);
            return;
        }
        // The observer is the implementation on this responder's own boss, which is why
        // sStartupBosses lists both together.
        host::InterfacePtr<host::IObserver> observer(this, host::IObserver::kDefaultIID);
        if (!observer) {
            logSoftwareAssert(DTP_POS, "observer");
            return;
        }
        if (!subject) {
            logSoftwareAssert(DTP_POS, "subject");
            return;
        }
        // One attachment per database: if a second new or open signal comes for the same document,
        // the map could hold only one observer to detach later, so the repeat is ignored.
        if (watching.count(key))
            return;
        // Attaching comes before the move, because std::move hands the pointer over to the map and
        // leaves this variable without it.
        subject->AttachObserver(observer.get(), host::kDocumentCommandProtocol);
        watching.emplace(key, std::move(observer));
    }

    // The observers attached to open documents, by database, kept alive
    // until their document's before-close signal.
    static std::map<uint64_t, host::InterfacePtr<host::IObserver>>& watchedDocuments()
    {
        // The map is allocated and not deleted, so no destructor releases observers while the
        // process is ending. The static local makes it once, on first use.
        static auto* watching = new std::map<uint64_t, host::InterfacePtr<host::IObserver>>();
        return *watching;
    }

    // Runs the layer version check first, if the setting asks for it, and then brings the
    // adornments of the front document into line with the setting. The version check does not
    // depend on a front document being found.
    void layoutOpened()
    {
        const dtpTOVAAppDataHolder& appData = getTOVAAppDataHolder();
        if (appData.fAutoLayerVersionUpdate)
            dtpLayerVersionController::instance().checkForUpdates(true);
        host::InterfacePtr<host::ILayoutUIUtils> layoutUtils(host::QueryUtils<host::ILayoutUIUtils>());
        host::IDocument* document = layoutUtils ? layoutUtils->GetFrontDocument() : nullptr;
        if (!document) {
            logSoftwareAssert(DTP_POS, "doc");
            return;
        }
        host::InterfacePtr<IinTOVALogicDocCmd> command(document);
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        command->adornPageItems(getTOVAAppDataHolder().fShowAdornments);
    }
};

// Listens on the documents that the responder attached it to. It picks out finished item commands
// and passes their items to the logic plug-in; it changes nothing itself.
class inTOVAUIObserver final : public host::CObserver {
public:
    explicit inTOVAUIObserver(host::Boss* boss) : CObserver(boss, host::IObserver::kDefaultIID) {}

    // Items made (2) or changed (3) by the host's item command gain or lose
    // the plug-in's adornment.
    void Update(host::ClassID change, host::ISubject*, host::PMIID, void* changedBy) override
    {
        // This test has to come before the cast below: the untyped pointer is taken for a command
        // only when the message says that a command was processed.
        if (change != host::kCommandProcessedMessage || !changedBy)
            return;
        auto* command = static_cast<host::ICommand*>(changedBy);
        if (host::GetClass(command) != host::kItemsModeCmdBoss)
            return;
        host::InterfacePtr<host::IItemsModeCmdData> data(command);
        if (!data) {
            logSoftwareAssert(DTP_POS, "cmdData");
            return;
        }
        // Any other mode ends here, so a command with mode 1, for example, leaves the adornments
        // as they are.
        const int32_t mode = data->GetMode();
        if (mode != 2 && mode != 3)
            return;
        const host::UIDList items = command->GetItemList();
        // If the logic plug-in's interface cannot be found, the items are left alone without a log
        // entry. Otherwise the current setting decides whether they are adorned or cleared.
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        if (logic)
            logic->adornPageItems(items, getTOVAAppDataHolder().fShowAdornments);
    }
};

CREATE_PMINTERFACE(inTOVAUIStartupShutdown, inTOVAUIImpl::kStartupShutdown);
CREATE_PMINTERFACE(inTOVAUICommandInterceptor, inTOVAUIImpl::kCommandInterceptor);
CREATE_PMINTERFACE(inTOVAUIServiceProvider, inTOVAUIImpl::kServiceProvider);
CREATE_PMINTERFACE(inTOVAUIResponder, inTOVAUIImpl::kResponder);
CREATE_PMINTERFACE(inTOVAUIObserver, inTOVAUIImpl::kObserver);

// The grouping matters, not only the entries. Start-up finds the interceptor, and the responder
// finds the observer, by querying their own object, so each pair has to stay on one boss.
const host::BossRegistration sStartupBosses[] = {
    {host::ClassID(inTOVAUIClass::kStartupShutdownBoss), "kinTOVAUIStartupShutdownBoss", host::ClassID(),
     {{host::kStartupShutdownIID, host::ImplementationID(inTOVAUIImpl::kStartupShutdown)},
      {kInterceptorIID, host::ImplementationID(inTOVAUIImpl::kCommandInterceptor)}}},
    {host::ClassID(inTOVAUIClass::kResponderServiceBoss), "kinTOVAUIResponderServiceBoss", host::ClassID(),
     {{host::IK2ServiceProvider::kDefaultIID, host::ImplementationID(inTOVAUIImpl::kServiceProvider)},
      {host::kResponderIID, host::ImplementationID(inTOVAUIImpl::kResponder)},
      {host::IObserver::kDefaultIID, host::ImplementationID(inTOVAUIImpl::kObserver)}}},
};
const host::ServiceRegistration sStartupService(host::kStartupShutdownService,
                                                host::ClassID(inTOVAUIClass::kStartupShutdownBoss));
// One boss is registered under four services. Respond tells them apart by the service ID carried
// in the signal.
const host::ServiceRegistration sResponderServices[] = {
    {host::kAfterNewDocSignalResponderService, host::ClassID(inTOVAUIClass::kResponderServiceBoss)},
    {host::kAfterOpenDocSignalResponderService, host::ClassID(inTOVAUIClass::kResponderServiceBoss)},
    {host::kBeforeCloseDocSignalResponderService, host::ClassID(inTOVAUIClass::kResponderServiceBoss)},
    {host::kLayoutWindowOpenedSignalResponderService, host::ClassID(inTOVAUIClass::kResponderServiceBoss)},
};

}  // namespace
