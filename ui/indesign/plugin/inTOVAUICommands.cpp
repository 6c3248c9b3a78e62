// The UI plug-in's own host commands: the start-up command that opens the
// start-up dialog once the host runs, the place command that hands a
// deferred drop to the logic plug-in, and the command that redraws the XML
// structure view after layer version updates. Each targets the
// application, not a document.
#include "ui/indesign/plugin/inTOVAUICommands.h"

#include "host/Commands.h"
#include "host/HostIDs.h"
#include "host/FactoryList.h"
#include "host/Session.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

namespace {

// The logic plug-in's place data implementation, carried by the place command.
constexpr host::ImplementationID kCommandsLogicPlaceDataImpl{0xa7a05};

// A command of the application: named by its key, refused in low memory,
// with nothing to notify.
class inTOVAUIAppCommand : public host::Command {
public:
    inTOVAUIAppCommand(host::Boss* boss, const char* nameKey) : Command(boss)
    {
        SetName(host::PMString(nameKey, host::PMString::kTranslateDuringCall));
    }
    bool LowMemIsOK() const override { return false; }
    void SetUpTarget() override
    {
        host::IDataBase* db = host::GetDataBase(host::GetExecutionContextSession());
        if (!db && host::Session::Get())
            db = host::Session::Get()->GetWorkspaceDataBase();
        SetTarget(db);
    }
    void DoNotify() override {}
};

class inTOVAUIStartupCmd final : public inTOVAUIAppCommand {
public:
    explicit inTOVAUIStartupCmd(host::Boss* boss) : inTOVAUIAppCommand(boss, "0xa7b00kinTOVAUIStartupKey") {}
    // Opens the start-up dialog without waiting for it.
    void Do() override { inTOVAUIUtils::showDialogImpl(kStartupDialog, false, nullptr, nullptr); }
};

class inTOVAUIPlaceCmd final : public inTOVAUIAppCommand {
public:
    explicit inTOVAUIPlaceCmd(host::Boss* boss) : inTOVAUIAppCommand(boss, "0xa7b00kinTOVAUIPlaceKey") {}
    // Places into whichever document is in front now; a failed placement
    // is the logic plug-in's to report, so the command counts as done.
    void Do() override
    {
        host::InterfacePtr<IinTOVAPlaceData> placeData(this);
        if (!placeData) {
            logSoftwareAssert(DTP_POS, "inTOVAPlaceData");
            return;
        }
        host::InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
            return;
        }
        command->dragDropPlace(placeData->getPlaceData());
    }
};

class inTOVAUIToggleXMLViewCmd final : public inTOVAUIAppCommand {
public:
    explicit inTOVAUIToggleXMLViewCmd(host::Boss* boss) : inTOVAUIAppCommand(boss, "0xa7b00kinTOVAUIStartupKey") {}
    // Hiding and showing a shown view rebuilds it from the changed XML.
    void Do() override
    {
        if (!inTOVAUIUtils::structureViewShown())
            return;
        inTOVAUIUtils::toggleStructureView();
        inTOVAUIUtils::toggleStructureView();
    }
};

CREATE_PMINTERFACE(inTOVAUIStartupCmd, inTOVAUIImpl::kStartupCmd);
CREATE_PMINTERFACE(inTOVAUIPlaceCmd, inTOVAUIImpl::kPlaceCmd);
CREATE_PMINTERFACE(inTOVAUIToggleXMLViewCmd, inTOVAUIImpl::kToggleXMLViewCmd);

const host::BossRegistration sCommandBosses[] = {
    {host::ClassID(inTOVAUIClass::kStartupCmdBoss), "kinTOVAUIStartupCmdBoss", host::ClassID(),
     {{host::kCommandIID, host::ImplementationID(inTOVAUIImpl::kStartupCmd)}}},
    {host::ClassID(inTOVAUIClass::kPlaceCmdBoss), "kinTOVAUIPlaceCmdBoss", host::ClassID(),
     {{host::kCommandIID, host::ImplementationID(inTOVAUIImpl::kPlaceCmd)},
      {IinTOVAPlaceData::kDefaultIID, kCommandsLogicPlaceDataImpl}}},
    {host::ClassID(inTOVAUIClass::kToggleXMLViewCmdBoss), "kinTOVAUIToggleXMLViewCmdBoss", host::ClassID(),
     {{host::kCommandIID, host::ImplementationID(inTOVAUIImpl::kToggleXMLViewCmd)}}},
};

}  // namespace
