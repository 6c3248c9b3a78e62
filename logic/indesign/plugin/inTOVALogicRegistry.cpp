/*
 * Tells the host about everything the plug-in brings with it. A guarded entry function runs the
 * registration of each unit in a fixed order, and one step of its own attaches the data interfaces
 * to host classes, defines the commands that set such data, and names the interfaces. The tables
 * refer to implementations by ID alone, so the classes themselves stay in their own units.
 */
#include "logic/indesign/plugin/inTOVALogicRegistry.h"

#include "host/HostIDs.h"
#include "host/Object.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/pageitems/inTOVALogicAdornment.h"
#include "logic/indesign/commands/inTOVALogicCmd.h"
#include "logic/indesign/commands/inTOVALogicDeleteFileCmd.h"
#include "logic/indesign/commands/inTOVALogicDocCmd.h"
#include "logic/indesign/plugin/inTOVALogicErrorStringService.h"
#include "logic/indesign/plugin/inTOVALogicLifecycle.h"
#include "logic/indesign/data/inTOVALogicPersistData.h"
#include "logic/indesign/data/inTOVALogicPlaceDataHolder.h"
#include "logic/indesign/data/inTOVAPlaceData.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/text/inTOVATaggedTextExport.h"
#include "logic/indesign/text/inTOVATextImportCmd.h"

using namespace inTOVASetDataCmds;

namespace {

// The plug-in's interfaces on the host's classes, its set-data commands and
// the names of its interfaces.
void registerClasses()
{
    // The tables are static inside the function and so are built when it runs. They read
    // kImplementationID constants defined in other units, and the order in which units initialise
    // their globals is not fixed. A caller fills the command's own data instance and names the
    // target in the item list, as loadPreferences does; the page item and place data commands use
    // a different implementation for it than their targets do.
    [[maybe_unused]] static const host::AddInRegistration sAddIns[] = {
        {host::kWorkspaceBoss, IinTOVALogicAppPersistData::kDefaultIID, inTOVALogicAppPersistData::kImplementationID},
        {host::kDocBoss, IinTOVALogicDocPersistData::kDefaultIID, inTOVALogicDocPersistData::kImplementationID},
        {host::kPageItemBoss, IinTOVAPageItemData::kDefaultIID, inTOVAPageItemDataPersist::kImplementationID},
        {host::kPageItemBoss, IinTOVALogicPlaceDataHolder::kDefaultIID,
         inTOVALogicPlaceDataHolderPersist::kImplementationID},
        {host::kPageBoss, IinTOVALogicPlaceDataHolder::kDefaultIID,
         inTOVALogicPlaceDataHolderPersist::kImplementationID},
        // The two command facades: on the utils object and on every document.
        {host::kUtilsBoss, IinTOVALogicCmd::kDefaultIID, inTOVALogicCmd::kImplementationID},
        {host::kDocBoss, IinTOVALogicDocCmd::kDefaultIID, inTOVALogicDocCmd::kImplementationID},
    };

    // Each command carries a second instance of its target's data interface.
    [[maybe_unused]] static const host::BossRegistration sCommands[] = {
        {kSetAppDataCmdBoss, "kinTOVASetAppDataCmdBoss", host::ClassID(),
         {{host::kCommandIID, inTOVASetAppDataCmd::kImplementationID},
          {IinTOVALogicAppPersistData::kDefaultIID, inTOVALogicAppPersistData::kImplementationID}}},
        {kSetDocDataCmdBoss, "kinTOVASetDocDataCmdBoss", host::ClassID(),
         {{host::kCommandIID, inTOVASetDocDataCmd::kImplementationID},
          {IinTOVALogicDocPersistData::kDefaultIID, inTOVALogicDocPersistData::kImplementationID}}},
        {kSetPageItemDataCmdBoss, "kinTOVASetPageItemDataCmdBoss", host::ClassID(),
         {{host::kCommandIID, inTOVASetPageItemDataCmd::kImplementationID},
          {IinTOVAPageItemData::kDefaultIID, inTOVAPageItemData::kImplementationID}}},
        {kSetPlaceDataHolderCmdBoss, "kinTOVALogicSetPlaceDataHolderCmdBoss", host::ClassID(),
         {{host::kCommandIID, inTOVALogicSetPlaceDataHolderCmd::kImplementationID},
          {IinTOVALogicPlaceDataHolder::kDefaultIID, inTOVALogicPlaceDataHolder::kImplementationID}}},
    };

    // The names go into one table for the process. IinTOVAPlaceData is named as well, although
    // neither table above attaches it to a class.
    host::BossTable& table = host::BossTable::instance();
    table.nameInterface(IinTOVALogicAppPersistData::kDefaultIID, "IinTOVALogicAppPersistData");
    table.nameInterface(IinTOVALogicDocPersistData::kDefaultIID, "IinTOVALogicDocPersistData");
    table.nameInterface(IinTOVAPageItemData::kDefaultIID, "IinTOVAPageItemData");
    table.nameInterface(IinTOVALogicPlaceDataHolder::kDefaultIID, "IinTOVALogicPlaceDataHolder");
    table.nameInterface(IinTOVAPlaceData::kDefaultIID, "IinTOVAPlaceData");
    table.nameInterface(IinTOVALogicCmd::kDefaultIID, "IinTOVALogicCmd");
    table.nameInterface(IinTOVALogicDocCmd::kDefaultIID, "IinTOVALogicDocCmd");
}

}  // namespace

// The steps run as the initialiser of a static, so the language runs them once, also when several
// threads arrive together, and later calls return at once. No step may call ensureRegistered
// itself, as entering the initialiser again is undefined behaviour.
void inTOVALogicRegistry::ensureRegistered()
{
    static const bool registered = [] {
        // A new unit needs a declaration in the header and a line here; without the line nothing
        // registers its classes.
        registerAdornment();
        registerLogicCmd();
        registerCmdScriptProvider();
        registerDeleteFileCmd();
        registerLogicDocCmd();
        registerDocScriptProvider();
        registerErrorStringService();
        registerLifecycle();
        registerPageItemDataHolderScriptProvider();
        registerPageScriptProviders();
        registerPersistData();
        registerPlaceDataHolder();
        // The one step that is defined in this file and not declared in the header.
        registerClasses();
        registerScriptEventProvider();
        registerPlaceData();
        registerScriptResources();
        registerSetDataCmds();
        registerTaggedTextExport();
        registerTextImportCmd();
        return true;
    }();
    (void)registered;
}
