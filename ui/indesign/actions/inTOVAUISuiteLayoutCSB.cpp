// The selection suite for page items selected with the selection tool: a
// text frame stands for every frame of its story; frames, groups and active
// items are told apart for the template panel and the frame palette.
#include "host/Commands.h"
#include "host/Database.h"
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextIDs.h"
#include "host/text/Utilities.h"
#include "host/ui/Selection.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/actions/inTOVAUISuiteCSB.h"

#include <algorithm>
#include <functional>

namespace {

// Logs the missing utilities under the caller's name and still returns the null pointer, so
// callers have to test it.
host::InterfacePtr<host::IPageItemTypeUtils> typeUtils(const char* function)
{
    host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
    if (!types)
        logSoftwareAssert(__FILE__, __LINE__, function, "pageItemTypeUtils");
    return types;
}

// False for a reference without a database. That lets the result of parentOf, which may be null,
// be passed in without a test.
bool isClass(const host::UIDRef& object, host::ClassID cls)
{
    return object.GetDataBase() && object.GetDataBase()->GetClass(object.GetUID()) == cls;
}

// The item's parent, null without database or hierarchy.
host::UIDRef parentOf(const host::UIDRef& item)
{
    host::InterfacePtr<host::IHierarchy> hierarchy(item);
    return hierarchy ? host::UIDRef(item.GetDataBase(), hierarchy->GetParentUID()) : host::UIDRef::gNull;
}

// A state of a multi-state object, or the object itself.
bool isMultiStateParent(const host::UIDRef& parent)
{
    // Two shapes count: the multi-state object as direct parent, or an appearance item whose own
    // parent is a multi-state object. An appearance item below anything else does not.
    return isClass(parent, host::kMultiStateObjectBoss) ||
           (isClass(parent, host::kAppearanceItemBoss) && isClass(parentOf(parent), host::kMultiStateObjectBoss));
}

// An item the user interacts with: a button or a multi-state object.
bool isActiveItem(const host::UIDRef& item)
{
    return isClass(item, host::kButtonBoss) || isClass(item, host::kMultiStateObjectBoss);
}

// The page item that holds a text column (the parent of its parent).
host::UIDRef holderOfColumn(const host::UIDRef& column, bool& ok)
{
    // `ok` is only ever set to false here, so the caller must start it at true. Two levels are
    // climbed: from the column to the object that groups the columns, and from there to the page
    // item.
    host::InterfacePtr<host::IHierarchy> columnHier(column);
    if (!columnHier) {
        ok = false;
        return host::UIDRef::gNull;
    }
    return parentOf(host::UIDRef(column.GetDataBase(), columnHier->GetParentUID()));
}

}  // namespace

// Nearly all answers build on getTemplateTarget, which turns the selected items into the objects
// that carry template data. The four canApply methods sort that target into text, asset, group and
// active items, and each demands that the whole target be of its kind. A mixed selection, such as
// a text frame and a picture frame, therefore gets no from all four.
class inTOVAUISuiteLayoutCSB final : public inTOVAUISuiteCSB {
public:
    using inTOVAUISuiteCSB::inTOVAUISuiteCSB;

    bool canApplyinTOVATemplateTextFrameData() override
    {
        return everyItem([this](const host::UIDRef& item) { return isTextFrame(item); });
    }

    bool canApplyinTOVATemplateAssetFrameData() override
    {
        return everyItem([this](const host::UIDRef& item) {
            // Having graphic frame data is not enough, as text frames, buttons and multi-state
            // objects are handled as kinds of their own and have to be ruled out.
            host::InterfacePtr<host::IPMUnknown> graphic(item, host::kGraphicFrameDataIID);
            return graphic && !isTextFrame(item) && !isClass(item, host::kButtonBoss) &&
                   !isClass(item, host::kMultiStateObjectBoss);
        });
    }

    bool canApplyinTOVATemplateGroupFrameData() override
    {
        // Still empty when the lambda captures it by reference; everyTypedItem fills it before the
        // first item is tested.
        host::InterfacePtr<host::IPageItemTypeUtils> types;
        return everyTypedItem("canApplyinTOVATemplateGroupFrameData", types, [&types](const host::UIDRef& item) {
            // A group that is a state of a multi-state object is left to
            // canApplyinTOVATemplateActiveItemData, which accepts it with the opposite parent
            // test.
            return types->IsGroup(item) && !isMultiStateParent(parentOf(item));
        });
    }

    bool canApplyinTOVATemplateActiveItemData() override
    {
        host::InterfacePtr<host::IPageItemTypeUtils> types;
        return everyTypedItem("canApplyinTOVATemplateActiveItemData", types, [&types](const host::UIDRef& item) {
            return isActiveItem(item) || (types->IsGroup(item) && isMultiStateParent(parentOf(item)));
        });
    }

    void getinTOVAPageItemData(dtpTOVAPageItemDataHolder& data) override { getTargetPageItemData(data); }

    // Stores the data, then tints the items by its state: full for 1 and
    // 3, half for 2 and 4.
    host::ErrorCode applyinTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override
    {
        // The tint follows only when the data was stored, so that the colour does not show a state
        // the items do not have.
        const host::ErrorCode stored = applyTargetPageItemData(data);
        if (stored != host::kSuccess)
            return stored;
        const int32_t state = data.fNoteState;
        const host::UIDList target = getTemplateTarget();
        // A state outside 1 to 4 has no tint of its own; the data is stored and the items keep
        // their colour.
        if (state < 1 || state > 4 || target.IsEmpty())
            return host::kSuccess;
        host::InterfacePtr<host::ISwatchCmds> swatches(host::QueryUtils<host::ISwatchCmds>());
        // State 3 gives 100 and state 4 gives 50, for example. The tint covers the whole target,
        // hence every frame of a selected story.
        host::InterfacePtr<host::ICommand> tint(
            swatches ? swatches->CreateTintCmd(target, state == 1 || state == 3 ? 100 : 50, 1, 1) : nullptr);
        // The data is already stored at this point. The failure code still goes to the caller, and
        // the suite on the selection manager stops its loop on it.
        if (!tint) {
            logSoftwareAssert(DTP_POS, "cmd");
            return host::kFailure;
        }
        return host::CmdUtils::ProcessCommand(tint.get());
    }

    bool isTextSelectionInFrame() override { return false; }
    // Page items have no text range. The arguments stay as the caller set them, so what another
    // suite wrote to them is not lost.
    void getTextSelection(bool, host::UIDRef&, int64_t&, int64_t&) override {}
    bool canTagSelectedText() override { return false; }
    void getTemplateTextSelection(host::UIDRef&, int64_t&, int64_t&) override {}
    bool hasSelectedStory() override { return false; }
    void setSelectedText(int64_t, int64_t) override {}
    bool isObjectSelected() override { return canApplyinTOVATemplateAssetFrameData(); }

    void getSelectedItem(bool, host::UIDRef& item, int64_t&, int64_t&) override
    {
        // For a text frame this is the first frame of its story, which need not be the one the
        // user selected. With an empty target `item` is left alone, and doSelectionAction
        // recognises by its missing database that there is nothing to act on.
        const host::UIDList target = getTemplateTarget();
        if (!target.IsEmpty())
            item = target.GetRef(0);
    }

    bool canEditSelection() override
    {
        // The target includes the story's other frames, so a locked frame that is not selected
        // itself also makes the answer no.
        return everyItem([this](const host::UIDRef& item) { return getCanEdit(item); });
    }

    bool isOrvikTable() const override { return false; }

    host::UIDList getTemplateTarget() const override
    {
        // The selected items come from the layout target on the same selection object; without it
        // there is no target.
        host::InterfacePtr<host::ILayoutTarget> layoutTarget(this);
        if (!layoutTarget)
            return host::UIDList();
        const host::UIDList selected = layoutTarget->GetUIDList();
        host::InterfacePtr<host::IPageItemTypeUtils> types(typeUtils("getTemplateTarget"));
        if (!types || selected.IsEmpty())
            return host::UIDList();
        host::IDataBase* db = selected.GetDataBase();
        // A list belongs to one database and holds bare UIDs, so it is created with the database
        // of the selection.
        host::UIDList target(db);
        for (int32_t index = 0; index < selected.Length(); ++index) {
            const host::UIDRef item = selected.GetRef(index);
            if (!isTextFrame(item)) {
                // Whatever isTextFrame turns down stands for itself.
                target.Append(item.GetUID());
                continue;
            }
            // If the frames of one story cannot be determined, the whole target is dropped, so
            // that callers do not work on just a part of the selection. In a story with frames A,
            // B and C, selecting B yields A, B and C, and selecting C as well adds nothing.
            if (!appendStoryFrames(item, target))
                return host::UIDList();
        }
        return target;
    }

private:
    // True for a non-empty target whose every item passes.
    bool everyItem(const std::function<bool(const host::UIDRef&)>& test) const
    {
        const host::UIDList target = getTemplateTarget();
        // Needed because the loop alone would accept an empty target, and the panel would then be
        // told that nothing is, say, a text frame.
        if (target.IsEmpty())
            return false;
        for (int32_t index = 0; index < target.Length(); ++index)
            if (!test(target.GetRef(index)))
                return false;
        return true;
    }

    bool everyTypedItem(const char* function, host::InterfacePtr<host::IPageItemTypeUtils>& types,
                        const std::function<bool(const host::UIDRef&)>& test) const
    {
        if (getTemplateTarget().IsEmpty())
            return false;
        types = typeUtils(function);
        // The order matters: `types` must be set before everyItem runs, since the tests use it
        // without checking it.
        return types && everyItem(test);
    }

    // Every frame of the text frame's story, each once, in story order.
    bool appendStoryFrames(const host::UIDRef& item, host::UIDList& target) const
    {
        // Shared exit for the failures below: it logs under the name of the calling method, and
        // the text passed in tells which step failed.
        auto fail = [](const char* what) {
            logSoftwareAssert(__FILE__, __LINE__, "getTemplateTarget", what);
            return false;
        };
        host::InterfacePtr<host::IHierarchy> hierarchy(item);
        if (!item.GetDataBase() || !hierarchy)
            return fail("itemHier");
        host::InterfacePtr<host::IMultiColumnTextFrame> multiColumn;
        // Takes the first child that is a multi-column frame. Unlike isTextFrame, it does not look
        // at the number of columns.
        for (int child = 0; child < hierarchy->GetChildCount() && !multiColumn; ++child) {
            const host::UID childUID = hierarchy->GetChildUID(child);
            if (childUID == host::kInvalidUID)
                return fail("multiHier");
            multiColumn = host::InterfacePtr<host::IMultiColumnTextFrame>(item.GetDataBase(), childUID);
        }
        if (!multiColumn)
            return fail("textFrame");
        // From the one selected frame the way leads through its story to the text model, and from
        // the model to the list of all the story's frames.
        host::InterfacePtr<host::ITextModel> model(multiColumn->GetStoryRef());
        if (!model)
            return fail("model");
        host::InterfacePtr<host::IFrameList> frames(item.GetDataBase(), model->GetFrameListUID());
        if (!frames)
            return fail("frameList");
        // The list's entries are columns, not page items, so several entries can lead to the same
        // holder. A frame with two columns followed by one with a single column gives three
        // entries but two targets; the Contains test below drops the repeat.
        for (int index = 0; index < frames->GetFrameCount(); ++index) {
            const host::UID frame = frames->GetNthFrameUID(index);
            if (frame == host::kInvalidUID)
                return fail("textFrame2");
            bool ok = true;
            const host::UIDRef holder = holderOfColumn(host::UIDRef(item.GetDataBase(), frame), ok);
            if (!ok)
                return fail("textHier");
            if (!target.Contains(holder.GetUID()))
                target.Append(holder.GetUID());
        }
        return true;
    }

    bool isTextFrame(const host::UIDRef& item) const
    {
        // Queried without typeUtils, so missing utilities simply mean that the item is no text
        // frame, with no log entry from here.
        host::InterfacePtr<host::IPageItemTypeUtils> types(host::QueryUtils<host::IPageItemTypeUtils>());
        if (!types || !types->IsTextFrame(item))
            return false;
        host::InterfacePtr<host::IHierarchy> hierarchy(item);
        if (!item.GetDataBase() || !hierarchy) {
            logSoftwareAssert(__FILE__, __LINE__, "isTextFrame", "itemHier");
            return false;
        }
        // The type utilities' yes is not enough: a multi-column child must be found too, since
        // appendStoryFrames depends on one.
        for (int child = 0; child < hierarchy->GetChildCount(); ++child) {
            const host::UID childUID = hierarchy->GetChildUID(child);
            if (childUID == host::kInvalidUID) {
                logSoftwareAssert(__FILE__, __LINE__, "isTextFrame", "multiHier");
                return false;
            }
            host::InterfacePtr<host::IMultiColumnTextFrame> multiColumn(item.GetDataBase(), childUID);
            // As the first child, a multi-column frame is accepted whatever its number of columns;
            // further down it must have at least two. With something else first and a two-column
            // child second the answer is yes, with a one-column child second it is no.
            if (multiColumn && (child == 0 || multiColumn->GetColumns().size() >= 2))
                return true;
            // Logged for the first child alone, and the search goes on, because a later child may
            // still qualify.
            if (!multiColumn && child == 0)
                logMessage(DTP_POS, kLogWarning, "IsTextFrame, but doesn't have the correct child type");
        }
        return false;
    }

    // Locked items (and groups whose every locked-able descendant is
    // locked, or that hold none) cannot be edited.
    static bool getCanEdit(const host::UIDRef& item)
    {
        host::InterfacePtr<host::IItemLockData> lock(item);
        // An item with lock data of its own is judged by that alone; its children are not
        // examined.
        if (lock)
            return !lock->IsLocked(1);
        host::InterfacePtr<host::IHierarchy> hierarchy(item);
        if (!hierarchy) {
            logSoftwareAssert(__FILE__, __LINE__, "getCanEdit", "hier");
            return false;
        }
        // Tells a group without lockable descendants from one whose descendants are all free.
        // Without it, the first kind would count as editable.
        bool anyLockable = false;
        bool allEditable = true;
        // A std::function, because the lambda has to call itself by name to go down the levels.
        std::function<void(const host::IHierarchy&)> walk = [&](const host::IHierarchy& level) {
            for (host::UID child : level.GetChildren()) {
                const host::UIDRef ref(item.GetDataBase(), child);
                host::InterfacePtr<host::IItemLockData> childLock(ref);
                if (childLock) {
                    anyLockable = true;
                    // Once one descendant is locked this stays false. Of three lockable items with
                    // one locked, the group as a whole is not editable.
                    allEditable = allEditable && !childLock->IsLocked(1);
                }
                // The descent goes on below lockable children too, so nested groups are examined
                // down to their innermost items.
                host::InterfacePtr<host::IHierarchy> below(ref);
                if (below)
                    walk(*below);
            }
        };
        walk(*hierarchy);
        return anyLockable && allEditable;
    }
};

CREATE_PMINTERFACE(inTOVAUISuiteLayoutCSB, inTOVAUIImpl::kSuiteLayoutCSB);
using inTOVAUISuiteLayoutExt = host::SelectionExt<inTOVAUISuiteLayoutCSB>;
// The second implementation wraps the suite class in the host's selection extension and needs an
// ID of its own.
CREATE_PMINTERFACE(inTOVAUISuiteLayoutExt, inTOVAUIImpl::kSuiteLayoutExt);

namespace {
// Both entries go on the layout selection. The first, under the suite's interface ID, is what the
// suite on the selection manager asks for; the second lets the host reach the extension's hooks.
const host::AddInRegistration sLayoutSuites[] = {
    {host::kLayoutSelectionBoss, IinTOVAUISuite::kDefaultIID, host::ImplementationID(inTOVAUIImpl::kSuiteLayoutCSB)},
    {host::kLayoutSelectionBoss, host::kSelectionExtensionIID, host::ImplementationID(inTOVAUIImpl::kSuiteLayoutExt)},
};
}  // namespace
