/*
 * Finds states of a multi-state object by the data their items carry, and copies a detail view
 * from one object to another. A search makes one state after another active in the document and
 * looks at the children then present, so it can change the object's active state.
 * addDetailViewFrom() relies on the state found staying active while it reads the source. It then
 * activates the new state in the target and gives it the source's data, by which later searches
 * recognise it.
 */
#include "logic/indesign/pageitems/inTOVAPageItemMultiStateHelper.h"

#include "host/Commands.h"
#include "host/Interactive.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/place/dtpPlacedPosition.h"

namespace {

// The frame type of a multi-state object's detail view.
constexpr std::int32_t kDetailView = 15;

// Answers true without running a command when the state is already active, so repeated calls leave
// the document alone.
bool makeActive(const host::UIDRef& object, std::int32_t state) {
    host::InterfacePtr<host::IAppearanceList> states(object);
    if (states && states->GetActiveStateID() == state)
        return true;
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::IIntData> data =
        createCommandData<host::IIntData>(host::kSetActiveStateCmdBoss, "setActiveStateCmd", "stateData", command);
    if (!data)
        return false;
    data->Set(state);
    command->SetItemList(host::UIDList(object));
    return processCommand(command.get());
}

}  // namespace

void inTOVAPageItemMultiStateHelper::setPageItemIDData(const dtpPageItemIDData& item) { fObject = toUIDRef(item); }

// Returns the ID of the first state with a child that passes the test, and leaves that state
// active. With state IDs 5 and 8 and a match in the second, the answer is 8, not the position 1.
// Without a match the last state tried stays active. The value -1 stands both for no match and for
// a failed step, such as a child without plug-in data.
template <class Test>
std::int32_t inTOVAPageItemMultiStateHelper::findState(const char* dataName, Test test) {
    host::InterfacePtr<host::IAppearanceList> states = queryReported<host::IAppearanceList>(fObject, "appearanceList");
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(fObject, "hier");
    if (!states || !hierarchy)
        return -1;
    for (int i = 0; i < states->GetStateCount(); ++i) {
        const std::int32_t state = states->GetNthStateID(i);
        if (!makeActive(fObject, state))
            return -1;
        // Asked for again after each switch, so that the children are those present with this
        // state active.
        for (host::UID child : hierarchy->GetChildren()) {
            const host::UIDRef item(fObject.GetDataBase(), child);
            host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(item, dataName);
            if (!data)
                return -1;
            if (test(item, data->getHolder()))
                return state;
        }
    }
    return -1;
}

std::int32_t inTOVAPageItemMultiStateHelper::getDetailState() {
    return findState("itemData", [](const host::UIDRef&, const dtpTOVAPageItemDataHolder& data) {
        return data.fFrameType == kDetailView;
    });
}

// Without the show flag, the first state holding an item that is not a detail view wins, and the
// record is not looked at.
std::int32_t inTOVAPageItemMultiStateHelper::getState(bool show, const dtpPlacedPosition& record) {
    return findState("itemDataPtr", [&](const host::UIDRef& item, const dtpTOVAPageItemDataHolder& data) {
        if (!show)
            return data.fFrameType != kDetailView;
        // A show button aims at the detail view of its own object.
        return data.fFrameType == kDetailView &&
               inTOVAPageItemHelper(item).getPlaceDataHolder().isSameObject(record.fObject);
    });
}

// Not a plain query: it runs the same search and so can change the active state.
bool inTOVAPageItemMultiStateHelper::hasDetailState() { return getDetailState() != -1; }

bool inTOVAPageItemMultiStateHelper::addDetailViewFrom(dtpPageItemMultiStateHelper& other) {
    auto* source = dynamic_cast<inTOVAPageItemMultiStateHelper*>(&other);
    if (!source) {
        logSoftwareAssert(DTP_POS, "inMSOHelper");
        return false;
    }
    const std::int32_t detail = source->getDetailState();
    if (detail == -1)
        return false;
    host::IDataBase* sourceDB = source->fObject.GetDataBase();
    // The search above left this state active, so makeActive() normally returns at once; the
    // children read next depend on it.
    if (!queryReported<host::IAppearanceList>(source->fObject, "sourceAppearanceList") ||
        !makeActive(source->fObject, detail))
        return false;
    host::InterfacePtr<host::IHierarchy> sourceHier = queryReported<host::IHierarchy>(source->fObject, "sourceHier");
    if (!sourceHier)
        return false;
    // With the detail state active, the object must have exactly one child, the state item; the
    // items to copy lie one level below it.
    if (sourceHier->GetChildCount() != 1) {
        logSoftwareAssert(DTP_POS, "sourceHier->GetChildCount() == 1");
        return false;
    }
    const host::UIDRef sourceState(sourceDB, sourceHier->GetChildUID(0));
    host::InterfacePtr<host::IHierarchy> stateHier = queryReported<host::IHierarchy>(sourceState, "stateHierarchy");
    if (!stateHier)
        return false;
    const host::UIDList items(sourceDB, stateHier->GetChildren());

    host::InterfacePtr<host::IAppearanceList> states = queryReported<host::IAppearanceList>(fObject, "thisAppearanceList");
    host::InterfacePtr<host::IAppearanceItemFacade> facade =
        queryUtilsReported<host::IAppearanceItemFacade>("appearanceItemFacade");
    if (!states || !facade)
        return false;
    const host::PMString sourceName = facade->GetStateName(source->fObject, detail);
    // The number is the target's state count before the addition: a source state named Detail,
    // added to an object with 2 states, becomes Detail2.
    host::PMString name(sourceName.GetUTF8String() + std::to_string(states->GetStateCount()),
                        host::PMString::kDontTranslateDuringCall);
    std::int32_t added = -1;
    // The ID is filled in by the facade, so activation has to wait for its success. Without the
    // activation, the child read below could belong to another state.
    if (!chkSuccess(facade->AddStateFromItems(fObject, items, name, &added), "Adding a state failed (%d)\n") ||
        !makeActive(fObject, added))
        return false;

    host::InterfacePtr<host::IHierarchy> myHier = queryReported<host::IHierarchy>(fObject, "myHier");
    if (!myHier)
        return false;
    if (myHier->GetChildCount() != 1) {
        logSoftwareAssert(DTP_POS, "myHier->GetChildCount() == 1");
        return false;
    }
    host::InterfacePtr<IinTOVAPageItemData> detailData = queryReported<IinTOVAPageItemData>(sourceState, "itemDataPtr");
    if (!detailData)
        return false;
    // A failure here is reported but does not stop the copy. The message is fetched before the
    // global error code is reset, and the reset keeps this failure from affecting later host
    // commands.
    if (host::InterfacePtr<host::IArrangeUtils> arrange(host::QueryUtils<host::IArrangeUtils>()); arrange) {
        const host::ErrorCode code = arrange->BringToFront(host::UIDList(fObject));
        if (code != host::kSuccess) {
            const std::string text = host::ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
            host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
            alertError(DTP_POS, "Bring to front failed (%d : %s)\n", static_cast<int>(code), text.c_str());
        }
    }
    // Passes on the source's data, including frame type 15, which findState() tests; without it
    // hasDetailState() would not recognise the new state.
    inTOVAPageItemHelper(host::UIDRef(fObject.GetDataBase(), myHier->GetChildUID(0)))
        .setTOVAPageItemData(detailData->getHolder());
    logMessageInCategory(DTP_POS, kLogDebug, "tablet", "Created state with name %s, active state name is %s (list has %d states)",
                         name.GetUTF8String().c_str(), states->GetStateName(states->GetActiveStateID()).GetUTF8String().c_str(),
                         states->GetStateCount());
    return true;
}
