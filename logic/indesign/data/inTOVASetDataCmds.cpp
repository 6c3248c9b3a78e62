/*
 * Copies a record from a command's own data interface to the objects in its item list, then tells
 * observers. Do reports failure through the host's global error code, and DoNotify afterwards
 * works from the same list. The application and document commands pass over objects without the
 * interface and notify through the first item's subject. The page item and placed-position
 * commands share a base class whose storeRecord ends in storeOnAll, which refuses the whole list
 * instead and whose notice goes through the document. Whether the process folder changed is found
 * in Do and kept in the command until DoNotify.
 */
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"

#include "host/FactoryList.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/data/inTOVALogicPersistData.h"

using namespace inTOVASetDataCmds;

namespace {

// Do returns nothing, so a failure can reach the code that processes the command only as this
// global error code.
void fail()
{
    host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
}

bool hasItems(const host::UIDList& items, const char* message)
{
    if (!items.IsEmpty())
        return true;
    // The message is passed as an argument and not as the format, so a percent sign in it is
    // printed as it is.
    alertError(DTP_POS, "%s", message);
    return false;
}

// The command's own data interface; a software assertion when it is missing.
template <class Interface>
host::InterfacePtr<Interface> commandData(const host::IPMUnknown* command, const char* name)
{
    host::InterfacePtr<Interface> data(command);
    if (!data)
        logSoftwareAssert(DTP_POS, name);
    return data;
}

// The page item and placed-position commands: every item must carry the
// interface before any is changed.
template <class Interface, class Record>
bool storeOnAll(const host::IPMUnknown* command, const host::UIDList& items, const char* commandName,
                const char* itemName, const Record& (Interface::*get)() const,
                void (Interface::*set)(const Record&))
{
    if (!hasItems(items, "empty item list\n"))
        return false;
    host::InterfacePtr<Interface> data = commandData<Interface>(command, commandName);
    if (!data)
        return false;
    // This loop only looks. If the third of three items lacks the interface, the first two are
    // still untouched, and the loop that stores can use its pointers without testing them again.
    for (int i = 0; i < items.Length(); ++i) {
        if (!host::InterfacePtr<Interface>(items.GetRef(i))) {
            logSoftwareAssert(DTP_POS, itemName);
            return false;
        }
    }
    // The command's own record: the items are other objects, so it stays put while they take it.
    const Record& record = ((*data).*get)();
    // A record its giver gave up goes to the last item with its storage.
    Record* given = nullptr;
    // Decided at compile time: for an interface without releaseHolder, given stays null and each
    // item gets the record through set.
    if constexpr (requires { data->releaseHolder(); })
        given = data->releaseHolder();
    const int last = items.Length() - 1;
    for (int i = 0; i < items.Length(); ++i) {
        host::InterfacePtr<Interface> item(items.GetRef(i));
        if constexpr (requires { item->takeHolder(std::move(*given)); }) {
            // With three items and a given record, items 0 and 1 are set from record and item 2
            // takes the storage. The handover has to wait for the last item, because given may be
            // the very object that record refers to, and later items must not be set from a
            // moved-from record.
            if (given && i == last) {
                item->takeHolder(std::move(*given));
                continue;
            }
        }
        ((*item).*set)(record);
    }
    return true;
}

// Tells the observers of the items' document, through its workspace.
void notifyDocument(const host::UIDList& items, host::ClassID change, host::PMIID protocol, void* command)
{
    if (items.IsEmpty())
        return;
    host::InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(items.GetDataBase()));
    if (!document) {
        logSoftwareAssert(DTP_POS, "document");
        return;
    }
    // A workspace without a subject skips only this notice, and the broadcast below still goes
    // out. A missing document has already ended the function before both.
    host::InterfacePtr<host::ISubject> subject(document->GetDocWorkSpace());
    if (subject)
        subject->ModelChange(change, protocol, command);
    // Observers of the whole database (views, the link responder) hear of
    // every item change through the host's own notification.
    host::InterfacePtr<host::IDataBaseChangeUtils> utils(host::QueryUtils<host::IDataBaseChangeUtils>());
    if (utils)
        utils->BroadcastChange(items.GetDataBase(), host::kDataBaseChange, host::kDataBaseChangeProtocol, command);
}

}  // namespace

// These numbers appear again in registerSetDataCmds, and the two places have to be changed
// together.
const host::ImplementationID inTOVASetAppDataCmd::kImplementationID{0xA7A11};
const host::ImplementationID inTOVASetDocDataCmd::kImplementationID{0xA7A0F};
const host::ImplementationID inTOVASetPageItemDataCmd::kImplementationID{0xA7A03};
const host::ImplementationID inTOVALogicSetPlaceDataHolderCmd::kImplementationID{0xA7A1F};

inTOVASetAppDataCmd::inTOVASetAppDataCmd(host::Boss* boss) : Command(boss)
{
    SetName(host::PMString("0xa7a00kTOVALogicAppDataCmdKey"));
    SetUndoability(kAutoUndo);
}

void inTOVASetAppDataCmd::Do()
{
    if (!hasItems(fItemList, "empty item list"))
        return fail();
    host::InterfacePtr<IinTOVALogicAppPersistData> data =
        commandData<IinTOVALogicAppPersistData>(this, "cmdinTOVALogicAppPersistData");
    if (!data)
        return fail();
    const dtpTOVAAppDataHolder& next = data->getHolder();
    for (int i = 0; i < fItemList.Length(); ++i) {
        host::InterfacePtr<IinTOVALogicAppPersistData> stored(fItemList.GetRef(i));
        if (!stored)
            continue;
        // An object that already holds an equal record is left alone and cannot set the folder
        // flag.
        if (stored->getHolder() == next)
            continue;
        // This has to run before setHolder, which replaces the old record it compares with. The
        // folders are compared as host files and not as texts, and one object with a different
        // folder sets the flag for the whole command.
        if (!(host::IDFile(dtpTOVAStringUtils::toUTF8(getProcessFolder(stored->getHolder()))) ==
              host::IDFile(dtpTOVAStringUtils::toUTF8(getProcessFolder(next)))))
            fProcessFolderChanged = true;
        stored->setHolder(next);
    }
}

void inTOVASetAppDataCmd::DoNotify()
{
    if (fItemList.IsEmpty())
        return;
    host::InterfacePtr<host::ISubject> subject(fItemList.GetRef(0));
    if (subject)
        subject->Change(kAppDataChange, IinTOVALogicAppPersistData::kDefaultIID, this);
    // Sent once however many objects changed folder, and also when the first item has no subject.
    if (fProcessFolderChanged)
        dtpProcessFolderChange::instance().notify();
}

inTOVASetDocDataCmd::inTOVASetDocDataCmd(host::Boss* boss) : Command(boss)
{
    SetName(host::PMString("0xa7a00kinTOVALogicDocDataCmd"));
    SetUndoability(kRegularUndo);
}

void inTOVASetDocDataCmd::Do()
{
    if (!hasItems(fItemList, "empty item list"))
        return fail();
    host::InterfacePtr<IinTOVALogicDocPersistData> data =
        commandData<IinTOVALogicDocPersistData>(this, "cmdinTOVALogicDocPersistData");
    if (!data)
        return fail();
    // An item without the interface is passed over without failing the command, and the others
    // still get the record.
    for (int i = 0; i < fItemList.Length(); ++i)
        if (host::InterfacePtr<IinTOVALogicDocPersistData> stored{fItemList.GetRef(i)})
            stored->setHolder(data->getHolder());
}

void inTOVASetDocDataCmd::DoNotify()
{
    if (fItemList.IsEmpty())
        return;
    host::InterfacePtr<IinTOVALogicDocPersistData> stored(fItemList.GetRef(0));
    host::InterfacePtr<host::ISubject> subject(stored);
    if (subject)
        subject->Change(kDocDataChange, IinTOVALogicDocPersistData::kDefaultIID, this);
}

// The change class and protocol are kept for DoNotify, which runs after Do. A derived command
// supplies these, its name key and storeRecord, and needs no notification code of its own.
inTOVASetItemRecordCmd::inTOVASetItemRecordCmd(host::Boss* boss, const char* nameKey, host::ClassID change,
                                               host::PMIID protocol)
    : Command(boss), fChange(change), fProtocol(protocol)
{
    SetName(host::PMString(nameKey));
}

void inTOVASetItemRecordCmd::Do()
{
    if (!storeRecord())
        fail();
}

void inTOVASetItemRecordCmd::DoNotify()
{
    notifyDocument(fItemList, fChange, fProtocol, this);
}

inTOVASetPageItemDataCmd::inTOVASetPageItemDataCmd(host::Boss* boss)
    : inTOVASetItemRecordCmd(boss, "0xa7a00kinTOVALogicStringKeyPageItemPersistCmd", kPageItemDataChange,
                             IinTOVAPageItemData::kDefaultIID)
{
}

bool inTOVASetPageItemDataCmd::storeRecord()
{
    // The two texts serve only the assertion log: the first names the interface missing on the
    // command, the second the one missing on an item.
    return storeOnAll<IinTOVAPageItemData, dtpTOVAPageItemDataHolder>(
        this, fItemList, "cmdinTOVAPageItemData", "inTOVAPageItemData", &IinTOVAPageItemData::getHolder,
        &IinTOVAPageItemData::setHolder);
}

inTOVALogicSetPlaceDataHolderCmd::inTOVALogicSetPlaceDataHolderCmd(host::Boss* boss)
    : inTOVASetItemRecordCmd(boss, "0xa7a00kTOVALogicPlaceDataHolderCmdKey", kPlaceDataHolderChange,
                             IinTOVALogicPlaceDataHolder::kDefaultIID)
{
}

bool inTOVALogicSetPlaceDataHolderCmd::storeRecord()
{
    return storeOnAll<IinTOVALogicPlaceDataHolder, dtpPlacedPosition>(
        this, fItemList, "cmdData", "persistData", &IinTOVALogicPlaceDataHolder::getPlaceData,
        &IinTOVALogicPlaceDataHolder::setPlaceData);
}

void inTOVALogicRegistry::registerSetDataCmds()
{
    CREATE_PMINTERFACE(inTOVASetAppDataCmd, 0xA7A11);
    CREATE_PMINTERFACE(inTOVASetDocDataCmd, 0xA7A0F);
    CREATE_PMINTERFACE(inTOVASetPageItemDataCmd, 0xA7A03);
    CREATE_PMINTERFACE(inTOVALogicSetPlaceDataHolderCmd, 0xA7A1F);
}
