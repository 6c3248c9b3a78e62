#include "logic/indesign/inTOVALogicRegistry.h"

#include "host/HostIDs.h"
#include "host/Object.h"
#include "logic/indesign/inTOVALogicDeleteFileCmd.h"
#include "logic/indesign/inTOVALogicPersistData.h"
#include "logic/indesign/inTOVALogicPlaceDataHolder.h"
#include "logic/indesign/inTOVAPlaceData.h"
#include "logic/indesign/inTOVASetDataCmds.h"
#include "logic/indesign/inTOVATaggedTextExport.h"
#include "logic/indesign/inTOVATextImportCmd.h"

using namespace inTOVASetDataCmds;

namespace {

const host::AddInRegistration sAddIns[] = {
    {host::kWorkspaceBoss, IinTOVALogicAppPersistData::kDefaultIID, inTOVALogicAppPersistData::kImplementationID},
    {host::kDocBoss, IinTOVALogicDocPersistData::kDefaultIID, inTOVALogicDocPersistData::kImplementationID},
    {host::kPageItemBoss, IinTOVAPageItemData::kDefaultIID, inTOVAPageItemDataPersist::kImplementationID},
    {host::kPageItemBoss, IinTOVALogicPlaceDataHolder::kDefaultIID,
     inTOVALogicPlaceDataHolderPersist::kImplementationID},
    {host::kPageBoss, IinTOVALogicPlaceDataHolder::kDefaultIID, inTOVALogicPlaceDataHolderPersist::kImplementationID},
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

struct Names {
    Names()
    {
        host::BossTable& table = host::BossTable::instance();
        table.nameInterface(IinTOVALogicAppPersistData::kDefaultIID, "IinTOVALogicAppPersistData");
        table.nameInterface(IinTOVALogicDocPersistData::kDefaultIID, "IinTOVALogicDocPersistData");
        table.nameInterface(IinTOVAPageItemData::kDefaultIID, "IinTOVAPageItemData");
        table.nameInterface(IinTOVALogicPlaceDataHolder::kDefaultIID, "IinTOVALogicPlaceDataHolder");
        table.nameInterface(IinTOVAPlaceData::kDefaultIID, "IinTOVAPlaceData");
    }
} sNames;

}  // namespace

void inTOVALogicRegistry::ensureRegistered()
{
    // Referring to each unit's ID keeps its registration in the link.
    static const host::ImplementationID ids[] = {
        inTOVALogicAppPersistData::kImplementationID, inTOVASetAppDataCmd::kImplementationID,
        inTOVALogicPlaceDataHolder::kImplementationID, inTOVAPlaceData::kImplementationID,
        inTOVATextImportCmd::kImplementationID, inTOVASetTTExportPrefsCmd::kImplementationID,
        inTOVALogicDeleteFileCmd::kImplementationID,
    };
    (void)ids;
}
