/*
 * Carries an edit of frame data over to the selected template frames. The edit comes as two
 * states, before and after, and only what differs between them is written into each frame's own
 * stored data, so frames that differ elsewhere keep their differences. applyChanges gathers the
 * frames from the selection as it stands at the time of the call, merges the edit into a copy of
 * each frame's data and sends that copy through one set-data command per frame. All the commands
 * run inside a single sequence, and the first failure ends the run.
 */
#include "ui/indesign/actions/inTOVAUIFrameDataApply.h"

#include "host/Commands.h"
#include "host/Session.h"
#include "host/Strings.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "ui/indesign/actions/inTOVAUISuiteCSB.h"

using namespace host;
using Holder = dtpTOVAPageItemDataHolder;

namespace inTOVAUIFrameDataApply {

namespace {

// Copies one field if the edit changed it. With a gap of 2 before and 3 after, an item holding 5
// gets 3; with 2 in both states it keeps its 5. The member pointer is to a const T, so the write
// needs the cast.
template <class T>
void take(const T Holder::*field, const Holder& before, const Holder& after, Holder& item)
{
    if (!(before.*field == after.*field))
        const_cast<T&>(item.*field) = after.*field;
}

// The template targets of every concrete selection, in the selection's order.
UIDList templateTargets()
{
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    UIDList targets;
    if (!selection)
        return targets;
    for (IPMUnknown* concrete : selection->QueryConcreteSelections()) {
        InterfacePtr<IinTOVAUISuite> suite(concrete);
        // Only this suite implementation can name a template target; for any other, or for a
        // missing suite, the cast gives null and the selection is skipped.
        if (const auto* csb = dynamic_cast<const inTOVAUISuiteCSB*>(suite.get())) {
            const UIDList some = csb->getTemplateTarget();
            // A UIDList belongs to one database, so the list adopts the first one it meets and
            // items of another are passed over. Repeated items are dropped too, so no frame gets
            // two commands.
            if (!targets.GetDataBase())
                targets = UIDList(some.GetDataBase());
            for (int32_t n = 0; n < some.Length(); ++n)
                if (targets.GetDataBase() == some.GetDataBase() && !targets.Contains(some[n]))
                    targets.Append(some[n]);
        }
        // The query hands out a reference with each concrete selection, given back here. A
        // continue or return added above would have to release it as well.
        concrete->Release();
    }
    return targets;
}

}  // namespace

// A field missing from this list would be lost without notice when edited, so a new holder field
// needs its line here.
void mergeChanges(const Holder& before, const Holder& after, Holder& item)
{
    take(&Holder::fVersions, before, after, item);
    take(&Holder::fObject, before, after, item);
    take(&Holder::fAttribID, before, after, item);
    take(&Holder::fRefObject, before, after, item);
    take(&Holder::fRefValue, before, after, item);
    take(&Holder::fParentObject, before, after, item);
    take(&Holder::fDeleteWhenEmpty, before, after, item);
    take(&Holder::fFitHeight, before, after, item);
    take(&Holder::fMultipleAssetsAcross, before, after, item);
    take(&Holder::fMaxDistance, before, after, item);
    take(&Holder::fGap, before, after, item);
    take(&Holder::fSectionInstanceID, before, after, item);
    take(&Holder::fGroupAlignment, before, after, item);
    take(&Holder::fFrameType, before, after, item);
    take(&Holder::fFrameOrder, before, after, item);
    take(&Holder::fNoteState, before, after, item);
    take(&Holder::fNoteID, before, after, item);
    take(&Holder::fFrameID, before, after, item);
    take(&Holder::fAssetAlignment, before, after, item);
    take(&Holder::fAlignBottom, before, after, item);
    take(&Holder::fRightToLeft, before, after, item);
    take(&Holder::fContextID, before, after, item);
    take(&Holder::fMountContextID, before, after, item);
    take(&Holder::fWorkspaceID, before, after, item);
    take(&Holder::fOverrideWorkspaceID, before, after, item);
    take(&Holder::fCellOrigins, before, after, item);
    take(&Holder::fMountVersion, before, after, item);
    take(&Holder::fKeepWithNext, before, after, item);
    if (before.getIL() != after.getIL())
        item.setIL(after.getIL());
    // The split counts go together; CSBO first so that CSF lands exactly.
    if (before.getCS() != after.getCS() || before.getCSF() != after.getCSF() || before.getCSBO() != after.getCSBO()) {
        // A change in one of the three writes all three from the after state, so the item never
        // ends up with a mix of its own and the edited values.
        item.setCS(static_cast<unsigned>(after.getCS()));
        item.setCSBO(after.getCSBO());
        item.setCSF(after.getCSF());
    }
    // The option with both of its kept values.
    if (before.getAssetSizeOption() != after.getAssetSizeOption() || before.getAssetScale() != after.getAssetScale() ||
        before.getAssetMaxScale() != after.getAssetMaxScale()) {
        const double scale = after.getAssetScale();
        const double maxScale = after.getAssetMaxScale();
        // Each call passes an option along with its value, so the option actually chosen has to
        // come last; null there means no new value.
        item.setAssetSize(Holder::kScalePercent, &scale);
        item.setAssetSize(Holder::kScaleToFrame, &maxScale);
        item.setAssetSize(after.getAssetSizeOption(), nullptr);
    }
}

ErrorCode applyChanges(const Holder& before, const Holder& after)
{
    const UIDList targets = templateTargets();
    // Nothing selected counts as success, and no empty sequence is opened.
    if (targets.IsEmpty())
        return kSuccess;
    ScopedSequence sequence(PMString("0xa7b00kinTOVATPApplyFrameDataKey"));
    for (int32_t n = 0; n < targets.Length(); ++n) {
        const UIDRef ref = targets.GetRef(n);
        InterfacePtr<IinTOVAPageItemData> stored(ref);
        if (!stored) {
            logSoftwareAssert(DTP_POS, "data");
            return kFailure;
        }
        // Read afresh for each frame, as the merge must start from that frame's own values.
        Holder item = stored->getHolder();
        mergeChanges(before, after, item);
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(inTOVASetDataCmds::kSetPageItemDataCmdBoss));
        InterfacePtr<IinTOVAPageItemData> commandData(command);
        if (!command || !commandData) {
            logSoftwareAssert(DTP_POS, "setDataCmd");
            return kFailure;
        }
        commandData->setHolder(item);
        command->SetItemList(UIDList(ref));
        const ErrorCode code = CmdUtils::ProcessCommand(command.get());
        if (code != kSuccess)
            return code;
    }
    return sequence.End();
}

}  // namespace inTOVAUIFrameDataApply
