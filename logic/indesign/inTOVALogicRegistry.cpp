/*
 * Declares which host classes carry the plug-in's data interfaces and command facades, and defines
 * the boss classes of its four set-data commands. The tables and the interface names are
 * namespace-scope objects, so they take effect when the program's static objects are set up,
 * without a call. ensureRegistered registers nothing at run time: its list of IDs makes the linker
 * take in the units of the other implementations, which register themselves.
 */
#include "logic/indesign/inTOVALogicRegistry.h"

#include "host/HostIDs.h"
#include "host/Object.h"
#include "logic/indesign/IinTOVALogicDocCmd.h"
#include "logic/indesign/inTOVALogicAdornment.h"
#include "logic/indesign/inTOVALogicCmd.h"
#include "logic/indesign/inTOVALogicDeleteFileCmd.h"
#include "logic/indesign/inTOVALogicDocCmd.h"
#include "logic/indesign/inTOVALogicErrorStringService.h"
#include "logic/indesign/inTOVALogicLifecycle.h"
#include "logic/indesign/inTOVALogicPersistData.h"
#include "logic/indesign/inTOVALogicPlaceDataHolder.h"
#include "logic/indesign/inTOVAPlaceData.h"
#include "logic/indesign/inTOVASetDataCmds.h"
#include "logic/indesign/inTOVATaggedTextExport.h"
#include "logic/indesign/inTOVATextImportCmd.h"

using namespace inTOVASetDataCmds;

namespace {

// Each row names a host class, an interface and the implementation added to it. Page items and
// pages share one place data interface, hence its two rows. For page item and place data these
// rows use the Persist implementations, while the commands below carry the plain ones; application
// and document data use the same implementation in both tables.
const host::AddInRegistration sAddIns[] = {
    {host::kWorkspaceBoss, IinTOVALogicAppPersistData::kDefaultIID, inTOVALogicAppPersistData::kImplementationID},
    {host::kDocBoss, IinTOVALogicDocPersistData::kDefaultIID, inTOVALogicDocPersistData::kImplementationID},
    {host::kPageItemBoss, IinTOVAPageItemData::kDefaultIID, inTOVAPageItemDataPersist::kImplementationID},
    {host::kPageItemBoss, IinTOVALogicPlaceDataHolder::kDefaultIID,
     inTOVALogicPlaceDataHolderPersist::kImplementationID},
    {host::kPageBoss, IinTOVALogicPlaceDataHolder::kDefaultIID, inTOVALogicPlaceDataHolderPersist::kImplementationID},
    // The two command facades: on the utils object and on every document.
    {host::kUtilsBoss, IinTOVALogicCmd::kDefaultIID, inTOVALogicCmd::kImplementationID},
    {host::kDocBoss, IinTOVALogicDocCmd::kDefaultIID, inTOVALogicDocCmd::kImplementationID},
};

// Each command carries a second instance of its target's data interface.
const host::BossRegistration sCommands[] = {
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

// Exists for its constructor alone: creating sNames enters the readable interface names in the
// host's table.
struct Names {
    Names()
    {
        host::BossTable& table = host::BossTable::instance();
        table.nameInterface(IinTOVALogicAppPersistData::kDefaultIID, "IinTOVALogicAppPersistData");
        table.nameInterface(IinTOVALogicDocPersistData::kDefaultIID, "IinTOVALogicDocPersistData");
        table.nameInterface(IinTOVAPageItemData::kDefaultIID, "IinTOVAPageItemData");
        table.nameInterface(IinTOVALogicPlaceDataHolder::kDefaultIID, "IinTOVALogicPlaceDataHolder");
        // This interface gets a name here although neither table above attaches it to a class.
        table.nameInterface(IinTOVAPlaceData::kDefaultIID, "IinTOVAPlaceData");
        table.nameInterface(IinTOVALogicCmd::kDefaultIID, "IinTOVALogicCmd");
        table.nameInterface(IinTOVALogicDocCmd::kDefaultIID, "IinTOVALogicDocCmd");
    }
} sNames;

}  // namespace

// One ID per source unit is enough, because the linker takes a unit whole: the ID of
// inTOVASetAppDataCmd stands for its unit, and the other data commands are referred to by the
// table above. An implementation in a source of its own that no table here mentions needs an entry
// in this list. Calling this more than once does no harm, as it changes no state.
void inTOVALogicRegistry::ensureRegistered()
{
    // Referring to each unit's ID keeps its registration in the link; kept
    // as used, so that an optimising build does not drop the references.
    [[gnu::used]] static const host::ImplementationID ids[] = {
        inTOVALogicAppPersistData::kImplementationID, inTOVASetAppDataCmd::kImplementationID,
        inTOVALogicPlaceDataHolder::kImplementationID, inTOVAPlaceData::kImplementationID,
        inTOVATextImportCmd::kImplementationID, inTOVASetTTExportPrefsCmd::kImplementationID,
        inTOVALogicDeleteFileCmd::kImplementationID, inTOVALogicCmd::kImplementationID,
        inTOVALogicDocCmd::kImplementationID, inTOVALogicAdornment::kImplementationID,
        inTOVALogicErrorStringService::kImplementationID, inTOVALogicStartupShutdown::kImplementationID,
        inTOVALogicDocResponder::kImplementationID, inTOVALogicResponder::kImplementationID,
        inTOVALogicServiceProvider::kImplementationID,
    };
    (void)ids;
}
