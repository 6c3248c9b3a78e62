/*
 * Reads and changes the behaviours attached to a button and its nested items, marks the button as
 * placed, and makes an appearance item out of an existing frame. Reading and writing the URL go
 * through the same gathered list and take its first entry with behaviour data, so a write changes
 * what the next read returns. Changes to behaviours run as host commands: the command's data is
 * filled in, then its item list, and only then is it processed. create works on the area passed to
 * it and leaves the stored button alone.
 */
#include "logic/indesign/pageitems/inTOVAPageItemButtonHelper.h"

#include "host/Commands.h"
#include "host/Interactive.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemMultiStateHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemMultiState.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"

namespace {

// The behaviour data of the first behaviour that has it.
host::InterfacePtr<host::IBehaviorData> firstBehavior(host::IDataBase* db, const std::vector<host::UID>& behaviors,
                                                      host::UID* uid) {
    // The UID is written on a hit only. On a miss it keeps the caller's value, so callers test the
    // returned pointer before they use it.
    for (host::UID behavior : behaviors)
        if (host::InterfacePtr<host::IBehaviorData> data(db, behavior); data) {
            *uid = behavior;
            return data;
        }
    return {};
}

}  // namespace

void inTOVAPageItemButtonHelper::setPageItemIDData(const dtpPageItemIDData& item) { fButton = toUIDRef(item); }

std::vector<host::UID> inTOVAPageItemButtonHelper::getBehaviorUIDs() const {
    std::vector<host::UID> behaviors;
    if (!queryReported<host::IHierarchy>(fButton, "hier"))
        return behaviors;
    // The button goes in front without a test, while descendants join only if they have a
    // behaviour list. The button's own behaviours therefore come first, and firstBehavior prefers
    // them to those of nested items.
    std::vector<host::UID> carriers{fButton.GetUID()};
    for (host::UID uid : host::LayoutUtils::Descendants(fButton))
        if (host::InterfacePtr<host::IBehaviorList>(fButton.GetDataBase(), uid))
            carriers.push_back(uid);
    for (host::UID carrier : carriers) {
        host::InterfacePtr<host::IBehaviorList> list =
            queryReported<host::IBehaviorList>(host::UIDRef(fButton.GetDataBase(), carrier), "behaviorList");
        if (!list)
            break;
        behaviors.insert(behaviors.end(), list->GetBehaviors().begin(), list->GetBehaviors().end());
    }
    return behaviors;
}

std::wstring inTOVAPageItemButtonHelper::getButtonURLText() {
    host::UID uid;
    host::InterfacePtr<host::IBehaviorData> behavior = firstBehavior(fButton.GetDataBase(), getBehaviorUIDs(), &uid);
    // An empty string stands both for a button without behaviour data and for a behaviour whose
    // URL is empty.
    return behavior ? behavior->Get().url.GetWString() : std::wstring();
}

bool inTOVAPageItemButtonHelper::setButtonURLText(const std::wstring& url) {
    host::UID uid;
    host::InterfacePtr<host::IBehaviorData> behavior = firstBehavior(fButton.GetDataBase(), getBehaviorUIDs(), &uid);
    if (!behavior)
        return false;
    const host::PMString text{host::WideString(url)};
    // Comparing first means an unchanged URL makes no command. The false returned here is the same
    // as for a failed change, so a caller can't tell the two apart.
    if (behavior->Get().url == text)
        return false;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IBehaviorData> data =
        createCommandData<host::IBehaviorData>(host::kSetBehaviorCmdBoss, "cmd", "cmdBehaviorData", command);
    if (!data)
        return false;
    // The command takes a whole behaviour, so the present one is copied and just its URL replaced.
    // Starting from a fresh one would lose the other settings.
    host::Behavior changed = behavior->Get();
    changed.url = text;
    data->Set(changed);
    // The command acts on the behaviour found above, which may belong to a nested item, and not on
    // the button.
    command->SetItemList(host::UIDList(fButton.GetDataBase(), {uid}));
    return processCommand(command.get());
}

bool inTOVAPageItemButtonHelper::setShowState(bool show, dtpPageItem* multiState) {
    auto* object = dynamic_cast<dtpPageItemMultiState*>(multiState);
    if (!object) {
        logSoftwareAssert(DTP_POS, "mso != 0");
        return false;
    }
    if (!object->getPageItemMultiStateHelper()) {
        logSoftwareAssert(DTP_POS, "mso->getPageItemMultiStateHelper() != 0");
        return false;
    }
    auto* states = dynamic_cast<inTOVAPageItemMultiStateHelper*>(object->getPageItemMultiStateHelper());
    if (!states) {
        logSoftwareAssert(DTP_POS, "msoHelper != 0");
        return false;
    }
    // Both edits are collected in one sequence and nothing runs before the processCommand at the
    // end. An early return on the way there leaves the document as it was.
    host::InterfacePtr<host::ICommand> sequence;
    host::InterfacePtr<host::ICommandList> list =
        createCommandData<host::ICommandList>(host::kCommandSequenceCmdBoss, "cmd", "cmdCollection", sequence);
    if (!list)
        return false;

    host::InterfacePtr<host::ICommand> edit;
    host::InterfacePtr<host::IBehaviorData> target =
        createCommandData<host::IBehaviorData>(host::kNewBehaviorCmdBoss, "behaviorCmd", "behaviorEditCmdData", edit);
    if (!target)
        return false;
    host::Behavior behavior;
    behavior.targetObject = states->getUIDRef().GetUID();
    // The state depends on the show flag and on the button's own place record, not on the record
    // of the multi-state object. A button without a place element passes a default record.
    behavior.targetState = states->getState(show, inTOVAPageItemHelper(fButton).getPlaceDataHolder());
    target->Set(behavior);
    edit->SetItemList(host::UIDList(fButton));
    list->AppendCommand(edit.get());

    host::InterfacePtr<host::ICommand> adopt;
    host::InterfacePtr<host::IEventData> event =
        createCommandData<host::IEventData>(host::kAdoptBehaviorCmdBoss, "adoptCmd", "cmdEventData", adopt);
    if (!event)
        return false;
    // The second command gets the mouse-up event and the button, but not the UID of the new
    // behaviour. It is appended after the command that makes that behaviour, and this order must
    // stay.
    event->Set(host::kMouseUpEvent);
    host::InterfacePtr<host::IUIDData> button = queryReported<host::IUIDData>(adopt.get(), "cmdUIDData");
    if (!button)
        return false;
    button->Set(fButton);
    list->AppendCommand(adopt.get());
    return processCommand(sequence.get());
}

void inTOVAPageItemButtonHelper::markPlaced(const dtpPlacedPosition& record) {
    std::unique_ptr<dtpPageItem> item = createPageItem(fButton);
    if (!item)
        return;
    dtpPlaceData placeData;
    placeData.setPlacePosition(record.fX, record.fY);
    record.applyToRef(placeData, {});
    inTOVADocumentHelper document(getDocumentUIDRef(fButton.GetDataBase()));
    // The document helper is lent a plain pointer. The item remains owned by this method and must
    // live until the call returns.
    document.markPlacedItemsDefault(placeData, {item.get()}, {});
}

dtpPageItemIDData inTOVAPageItemButtonHelper::create(dtpPageItem& area) {
    auto* helper = dynamic_cast<inTOVAPageItemHelper*>(area.getPageItemHelper());
    if (!helper) {
        logSoftwareAssert(DTP_POS, "pArea->getPageItemHelper()");
        return {};
    }
    host::InterfacePtr<host::IAppearanceItemFacade> facade =
        queryUtilsReported<host::IAppearanceItemFacade>("appearanceItemFacade");
    if (!facade)
        return {};
    host::UIDList created(helper->getUIDRef().GetDataBase());
    const host::ErrorCode code = facade->CreateAppearanceItem(host::kAppearanceItemBoss, helper->getUIDRef(), created);
    if (code != host::kSuccess) {
        logMessage(DTP_POS, kLogError, "ErrorCode from CreateAppearanceItem: %d", static_cast<int>(code));
        // The failure has been logged and is dealt with here, so the global error code is cleared
        // and does not carry over into later host calls.
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    }
    // Exactly one created item counts. A list of none or of two gives an empty ID, since there
    // would be no single button to name.
    return created.Length() == 1 ? toPageItemID(created.GetRef(0)) : dtpPageItemIDData();
}
