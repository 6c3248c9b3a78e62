/*
 * Answers questions about the selection's target objects and changes them, without knowing how
 * they were selected. The derived suite supplies the objects through getTemplateTarget, which the
 * methods here call anew each time, so no state is held. Questions about frame IDs, places and
 * shape go to the logic command that inTOVAUIUtils supplies, and those about groups walk up the
 * page item hierarchy. Template data is read from the first target and stored on the whole target
 * by a host command.
 */
#include "ui/indesign/actions/inTOVAUISuiteCSB.h"

#include "host/Commands.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

namespace {

// Logs a missing command under the name of the calling method. The pointer may still be null, so
// callers test it before use.
host::InterfacePtr<IinTOVALogicDocCmd> frontCommand(const char* function)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    if (!command)
        logSoftwareAssert(__FILE__, __LINE__, function, "cmd");
    return command;
}

// Calls `visit` with every group above each target item (the items
// themselves not counted) until it answers false; false when it did, or
// when the type utilities are missing.
template <class Visit>
bool everyGroupAbove(const host::UIDList& target, const char* function, Visit visit)
{
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    if (!types) {
        logSoftwareAssert(__FILE__, __LINE__, function, "pageItemTypeUtils");
        return false;
    }
    host::IDataBase* db = target.GetDataBase();
    for (int32_t index = 0; index < target.Length(); ++index) {
        // The walk starts at the item but tests parents only. For an item in group A, itself
        // inside group B, `visit` gets A and then B; the walk ends at an invalid parent or at an
        // object without a hierarchy.
        host::InterfacePtr<host::IHierarchy> level(db, target[index]);
        while (level) {
            const host::UID parent = level->GetParentUID();
            if (parent == host::kInvalidUID)
                break;
            const host::UIDRef above(db, parent);
            if (types->IsGroup(above) && !visit(above))
                return false;
            level = host::InterfacePtr<host::IHierarchy>(above);
        }
    }
    return true;
}

}  // namespace

inTOVAUISuiteCSB::~inTOVAUISuiteCSB() = default;

bool inTOVAUISuiteCSB::canSetFrameIDTo(const std::wstring& frameID)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontCommand("canSetFrameIDTo"));
    if (!command)
        return false;
    const host::UIDList target = getTemplateTarget();
    // The first item that cannot take the ID decides. An empty target leaves the loop unentered
    // and gives true.
    for (int32_t index = 0; index < target.Length(); ++index)
        if (!command->canSetFrameID(target.GetRef(index), frameID))
            return false;
    return true;
}

bool inTOVAUISuiteCSB::isMarkedPlaceOf(const dtpTOVAObjectRef& object)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontCommand("isMarkedPlaceOf"));
    if (!command)
        return false;
    const host::UIDList target = getTemplateTarget();
    // The emptiness test comes first, so an empty target is never reported as a marked place.
    return !target.IsEmpty() && command->isMarkedPlaceOf(object, target);
}

bool inTOVAUISuiteCSB::hasTemplateTarget()
{
    return !getTemplateTarget().IsEmpty();
}

void inTOVAUISuiteCSB::markAsPlaceOf(const dtpTOVAObjectRef& object)
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontCommand("markAsPlaceOf"));
    if (command)
        command->markAsPlace(object, getTemplateTarget());
}

bool inTOVAUISuiteCSB::isRectangularBox()
{
    host::InterfacePtr<IinTOVALogicDocCmd> command(frontCommand("isRectangularBox"));
    if (!command)
        return false;
    const host::UIDList target = getTemplateTarget();
    for (int32_t index = 0; index < target.Length(); ++index)
        if (!command->isRectangularBox(target.GetRef(index)))
            return false;
    return true;
}

bool inTOVAUISuiteCSB::isInsideGroup()
{
    const host::UIDList target = getTemplateTarget();
    if (target.IsEmpty())
        return false;
    // The result is kept in this flag because everyGroupAbove also returns false when the type
    // utilities are missing, which must not count as being inside a group.
    bool inside = false;
    everyGroupAbove(target, "isInsideGroup", [&inside](const host::UIDRef&) {
        inside = true;
        // Stops the walk, as one group is enough.
        return false;
    });
    return inside;
}

// Empty content may be deleted unless a group around an item fills it
// from a source.
bool inTOVAUISuiteCSB::isDeleteNoContentEnabled()
{
    const host::UIDList target = getTemplateTarget();
    if (target.IsEmpty())
        return false;
    // An item with no group above it passes, because nothing is visited. A group whose data cannot
    // be read counts as a no, and so do missing type utilities.
    return everyGroupAbove(target, "isDeleteNoContentEnabled", [](const host::UIDRef& group) {
        host::InterfacePtr<IinTOVAPageItemData> data(group);
        if (!data) {
            logSoftwareAssert(__FILE__, __LINE__, "isDeleteNoContentEnabled", "data");
            return false;
        }
        return data->getHolder().fAttribID.fSourceRef.isEmpty();
    });
}

int32_t inTOVAUISuiteCSB::HandleIntegratorSuiteMessage(void*)
{
    alertError(DTP_POS, "inTOVAUISuiteCSB::HandleIntegratorSuiteMessage should never be called\n");
    return 0;
}

void* inTOVAUISuiteCSB::CreateObserverBroadcastData()
{
    // An empty record that nobody needs to free.
    static char empty = 0;
    // Static, so that the address stays valid after the return.
    return &empty;
}

void inTOVAUISuiteCSB::getTargetPageItemData(dtpTOVAPageItemDataHolder& data) const
{
    // With an empty target, or when the first object carries no item data, the caller's holder
    // keeps what it had.
    const host::UIDList target = getTemplateTarget();
    if (target.IsEmpty())
        return;
    host::InterfacePtr<IinTOVAPageItemData> itemData(target.GetRef(0));
    if (!itemData) {
        logSoftwareAssert(__FILE__, __LINE__, "getinTOVAPageItemData", "data");
        return;
    }
    data = itemData->getHolder();
}

host::ErrorCode inTOVAUISuiteCSB::applyTargetPageItemData(const dtpTOVAPageItemDataHolder& data) const
{
    host::InterfacePtr<host::ICommand> command(
        host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetPageItemDataCmdBoss));
    if (!command) {
        logSoftwareAssert(__FILE__, __LINE__, "applyinTOVAPageItemData", "setDataCmd");
        return host::kFailure;
    }
    // The command object carries the same data interface as the page items. The record to store is
    // put on the command, which has to happen, like setting the item list, before the command is
    // processed.
    host::InterfacePtr<IinTOVAPageItemData> commandData(command);
    if (!commandData) {
        logSoftwareAssert(__FILE__, __LINE__, "applyinTOVAPageItemData", "setData");
        return host::kFailure;
    }
    commandData->setHolder(data);
    command->SetItemList(getTemplateTarget());
    return host::CmdUtils::ProcessCommand(command.get());
}
