// The selection suites of the text tool: a text selection or caret in a
// story (its template target is the story's page items) and a selection of
// table cells (its target is the table model).
#include "host/Commands.h"
#include "host/Database.h"
#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextIDs.h"
#include "host/text/XML.h"
#include "host/ui/Selection.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/actions/inTOVAUISuiteCSB.h"

#include <algorithm>

namespace {

// Both macros expand inside this helper, so the logged file and line are the same for each caller;
// the function name and the name of the missing piece are what tell one report from another.
void report(const char* function, const char* what)
{
    logSoftwareAssert(__FILE__, __LINE__, function, what);
}

// The column of the story that shows the index; kInvalidUID when none does.
host::UID columnAt(host::IDataBase* db, const host::IFrameList& frames, int32_t index)
{
    // The end of a column counts as inside it, so a caret behind its last character still finds a
    // column. With one column starting at 0 with span 10 and the next starting at 10, index 10
    // fits both and the one listed first is returned. A column without the text column interface
    // is passed over.
    for (host::UID column : frames.GetFrames()) {
        host::InterfacePtr<host::ITextFrameColumn> shown(db, column);
        if (shown && index >= shown->GetTextStart() && index <= shown->GetTextStart() + shown->GetTextSpan())
            return column;
    }
    return host::kInvalidUID;
}

// Whether the table model is tagged with an element whose name holds
// "TOVATABLE"; `emptyIsNoTable` answers false for no table without a log.
bool isTOVATable(const host::UIDRef& table, bool emptyIsNoTable)
{
    // Must come before the reference check below, which would report a null table as a failure.
    // The text suite passes true, because a text selection may well have no table; the table suite
    // passes false.
    if (emptyIsNoTable && table == host::UIDRef::gNull)
        return false;
    host::InterfacePtr<host::IXMLReferenceData> reference(table);
    if (!table.GetDataBase() || !reference) {
        report("isOrvikTable", "xmlRefData");
        return false;
    }
    const host::XMLReference element = reference->GetReference();
    // An untagged table is an ordinary answer, so it gives false without a report; a valid
    // reference whose element cannot be opened is reported.
    if (!element.IsValid())
        return false;
    host::InterfacePtr<host::IIDXMLElement> tagged(element.fDataBase, element.fUID);
    if (!tagged) {
        report("isOrvikTable", "xmlElement");
        return false;
    }
    // A substring test that respects case: a tag such as TOVATABLE_2 matches, TovaTable does not.
    return tagged->GetTagString().ToUTF8().find("TOVATABLE") != std::string::npos;
}

// Answers of the suites that have no text: false, nothing written.
class inTOVAUISuiteNoTextBase : public inTOVAUISuiteCSB {
public:
    using inTOVAUISuiteCSB::inTOVAUISuiteCSB;
    bool canApplyinTOVATemplateAssetFrameData() override { return false; }
    bool canApplyinTOVATemplateGroupFrameData() override { return false; }
    bool canApplyinTOVATemplateActiveItemData() override { return false; }
    void getinTOVAPageItemData(dtpTOVAPageItemDataHolder& data) override { getTargetPageItemData(data); }
    host::ErrorCode applyinTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override
    {
        return applyTargetPageItemData(data);
    }
    bool canEditSelection() override
    {
        host::InterfacePtr<host::ITextEditingPermission> permission(this);
        return permission && permission->CanEdit();
    }

protected:
    // The page item data of the text tag on the range names an object.
    static bool tagNamesObject(const host::UIDRef& item, int64_t start, int64_t end)
    {
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        return logic && !logic->getTextRangeTagData(item, static_cast<int32_t>(start), static_cast<int32_t>(end))
                             .fObject.isEmpty();
    }
};

}  // namespace

// Works on the text target and, where a table is asked for, on the table target of the same
// selection. storyFrames is the common way in for getTextSelection and getTemplateTarget: it leads
// from the target to the story and on to its frame list. From a column, two steps up the hierarchy
// give the page item that both of them hand out.
class inTOVAUISuiteTextCSB final : public inTOVAUISuiteNoTextBase {
public:
    using inTOVAUISuiteNoTextBase::inTOVAUISuiteNoTextBase;

    bool canApplyinTOVATemplateTextFrameData() override { return !getTemplateTarget().IsEmpty(); }

    bool isTextSelectionInFrame() override
    {
        host::InterfacePtr<host::ITextTarget> text(this);
        host::InterfacePtr<host::ITextModel> model(text ? text->GetStoryRef() : host::UIDRef::gNull);
        if (!model)
            return false;
        host::IDataBase* db = text->GetStoryRef().GetDataBase();
        host::InterfacePtr<host::IFrameList> frames(db, model->GetFrameListUID());
        if (!frames)
            return false;
        // A position that no column shows, such as one in overset text, gives kInvalidUID and so
        // counts as not in a frame. Unlike getTextSelection, this method reports nothing.
        const host::UID column = columnAt(db, *frames, text->GetStart());
        host::InterfacePtr<host::IHierarchy> columnHier(db, column);
        return column != host::kInvalidUID && columnHier && columnHier->GetParentUID() != host::kInvalidUID;
    }

    // Writes the three results together at the end of a successful path. On a failure the caller's
    // values stay as they were, so a caller has to initialise them and test them afterwards, as
    // canTagSelectedText does.
    void getTextSelection(bool tableWanted, host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        if (tableWanted) {
            host::InterfacePtr<host::ITableTarget> table(this);
            if (!table) {
                report("getTextSelection", "tableTarget");
                return;
            }
            // A selected table is answered with its model and the range -1 to -1, which marks that
            // no text range applies. With a null model the code goes on to the text selection
            // instead of failing.
            if (table->GetModel() != host::UIDRef::gNull) {
                item = table->GetModel();
                start = -1;
                end = -1;
                return;
            }
        }
        host::InterfacePtr<host::ITextTarget> text;
        host::InterfacePtr<host::IFrameList> frames;
        if (!storyFrames("getTextSelection", text, frames))
            return;
        host::IDataBase* db = text->GetStoryRef().GetDataBase();
        // The start position alone picks the column, so a selection that runs through several
        // frames resolves to the frame it begins in.
        const host::UID column = columnAt(db, *frames, text->GetStart());
        if (column == host::kInvalidUID) {
            report("getTextSelection", "textFrame");
            return;
        }
        host::InterfacePtr<host::IHierarchy> columnHier(db, column);
        if (!columnHier) {
            report("getTextSelection", "textHier");
            return;
        }
        host::InterfacePtr<host::IHierarchy> parentHier(db, columnHier->GetParentUID());
        if (!parentHier) {
            report("getTextSelection", "parentHier");
            return;
        }
        // The column's parent is an intermediate level, and the parent of that is the page item.
        // Stopping one level lower would give a different item from getTemplateTarget, which
        // climbs the same two levels.
        item = host::UIDRef(db, parentHier->GetParentUID());
        start = text->GetStart();
        end = text->GetEnd();
    }

    bool canTagSelectedText() override
    {
        host::UIDRef item;
        int64_t start = 0, end = 0;
        getTextSelection(false, item, start, end);
        if (!item.GetDataBase() && item.GetUID() == host::kInvalidUID)
            return false;
        // A caret has start equal to end and nothing to tag: 5 to 5 answers false, 5 to 9 goes on
        // to the logic plug-in.
        if (start >= end)
            return false;
        host::InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
        return logic &&
               logic->isTaggableTextRange(item, static_cast<int32_t>(start), static_cast<int32_t>(end));
    }

    void getTemplateTextSelection(host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        // A table with the TOVATABLE tag wins over the text range; an untagged table or no table
        // at all gives the text range.
        getTextSelection(isOrvikTable(), item, start, end);
    }

    bool hasSelectedStory() override
    {
        host::InterfacePtr<host::ITextTarget> text(this);
        host::InterfacePtr<host::ITextModel> model(text ? text->GetStoryRef() : host::UIDRef::gNull);
        return static_cast<bool>(model);
    }

    // The range bounded to the story's start, never ending before it starts.
    void setSelectedText(int64_t start, int64_t end) override
    {
        host::InterfacePtr<host::ITextTarget> text(this);
        if (!text) {
            report("setSelectedText", "textTarget");
            return;
        }
        host::InterfacePtr<host::ITextModel> model(text->GetStoryRef());
        if (!model) {
            report("setSelectedText", "textModel");
            return;
        }
        // The start is bounded first because the end is then measured against it: -3 to -1 becomes
        // 0 to 0. In the other order the end would stay at -1 and lie before the start. A reversed
        // range such as 4 to 2 becomes a caret at 4.
        start = std::max<int64_t>(start, 0);
        end = std::max(end, start);
        host::InterfacePtr<host::ISelectionUtils> utils(host::QueryUtils<host::ISelectionUtils>());
        // The change goes through the active selection's own suite; without an active selection or
        // that suite nothing happens and nothing is logged.
        host::InterfacePtr<host::ITextSelectionSuite> suite(utils ? utils->GetActiveSelection() : nullptr);
        if (suite)
            suite->SetTextSelection(text->GetStoryRef(), static_cast<int32_t>(start), static_cast<int32_t>(end),
                                    host::ScrollChoice::kScrollIntoView);
    }

    bool isObjectSelected() override
    {
        host::UIDRef item;
        int64_t start = 0, end = 0;
        getTextSelection(false, item, start, end);
        return tagNamesObject(item, start, end);
    }

    void getSelectedItem(bool tableWanted, host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        getTextSelection(tableWanted, item, start, end);
    }

    bool isOrvikTable() const override
    {
        host::InterfacePtr<host::ITableTarget> table(this);
        if (!table) {
            report("isOrvikTable", "tableTarget");
            return false;
        }
        return isTOVATable(table->GetModel(), true);
    }

    // The page item of each frame of the story, once per frame; a missing
    // frame ends the list where it is.
    host::UIDList getTemplateTarget() const override
    {
        host::InterfacePtr<host::ITextTarget> text;
        host::InterfacePtr<host::IFrameList> frames;
        if (!storyFrames("getTemplateTarget", text, frames))
            return host::UIDList();
        host::IDataBase* db = text->GetStoryRef().GetDataBase();
        host::UIDList target(db);
        for (host::UID column : frames->GetFrames()) {
            if (column == host::kInvalidUID || !db->Exists(column)) {
                report("getTemplateTarget", "textFrame");
                break;
            }
            host::InterfacePtr<host::IHierarchy> columnHier(db, column);
            // A column without a hierarchy is turned into kInvalidUID, so the one check on
            // multiHier covers both levels.
            host::InterfacePtr<host::IHierarchy> multiHier(db, columnHier ? columnHier->GetParentUID()
                                                                        : host::kInvalidUID);
            if (!multiHier) {
                report("getTemplateTarget", "textHier");
                break;
            }
            target.Append(multiHier->GetParentUID());
        }
        return target;
    }

    // The selection's text target and its story's frame list; each missing
    // piece is reported for the function and answers false.
    bool storyFrames(const char* function, host::InterfacePtr<host::ITextTarget>& text,
                     host::InterfacePtr<host::IFrameList>& frames) const
    {
        // The two results are filled one after the other. On false, text may already be set while
        // frames is not, so callers must go by the answer and not by the pointers.
        text = host::InterfacePtr<host::ITextTarget>(this);
        if (!text) {
            report(function, "textTarget");
            return false;
        }
        host::InterfacePtr<host::ITextModel> model(text->GetStoryRef());
        if (!model) {
            report(function, "textModel");
            return false;
        }
        frames = host::InterfacePtr<host::IFrameList>(text->GetStoryRef().GetDataBase(), model->GetFrameListUID());
        if (!frames) {
            report(function, "frameList");
            return false;
        }
        return true;
    }
};

// A table cell selection offers no text range: the text queries answer false, and the text getters
// and setSelectedText do nothing, leaving the caller's values as passed. What it does offer is the
// tag check and the table model as template target.
class inTOVAUISuiteTableCSB final : public inTOVAUISuiteNoTextBase {
public:
    using inTOVAUISuiteNoTextBase::inTOVAUISuiteNoTextBase;

    bool canApplyinTOVATemplateTextFrameData() override { return false; }
    bool isTextSelectionInFrame() override { return false; }
    void getTextSelection(bool, host::UIDRef&, int64_t&, int64_t&) override {}
    bool canTagSelectedText() override { return false; }
    void getTemplateTextSelection(host::UIDRef&, int64_t&, int64_t&) override {}
    bool hasSelectedStory() override { return false; }
    void setSelectedText(int64_t, int64_t) override {}

    bool isObjectSelected() override
    {
        host::UIDRef item;
        int64_t start = 0, end = 0;
        getTemplateTextSelection(item, start, end);
        return tagNamesObject(item, start, end);
    }

    void getSelectedItem(bool, host::UIDRef& item, int64_t& start, int64_t& end) override
    {
        const bool tagged = isOrvikTable();
        getTextSelection(tagged, item, start, end);
    }

    bool isOrvikTable() const override
    {
        host::InterfacePtr<host::ITableTarget> table(this);
        if (!table) {
            report("isOrvikTable", "tableTarget");
            return false;
        }
        return isTOVATable(table->GetModel(), false);
    }

    host::UIDList getTemplateTarget() const override
    {
        host::InterfacePtr<host::ITableTarget> table(this);
        if (!table) {
            report("getTemplateTarget", "tableTarget");
            return host::UIDList();
        }
        const host::UIDRef model = table->GetModel();
        host::InterfacePtr<host::ITableModel> tableModel(model);
        // The reference must name a database as well as a table model; if either is missing the
        // list is empty, which tells callers that there is no target.
        if (!model.GetDataBase() || !tableModel) {
            report("getTemplateTarget", "tableModel");
            return host::UIDList();
        }
        return host::UIDList(model);
    }
};

// Ties the class to the implementation ID under which the registration list at the end attaches it
// to a selection boss; the ID here and the one there must agree.
CREATE_PMINTERFACE(inTOVAUISuiteTextCSB, inTOVAUIImpl::kSuiteTextCSB);
CREATE_PMINTERFACE(inTOVAUISuiteTableCSB, inTOVAUIImpl::kSuiteTableCSB);
using inTOVAUISuiteTextExt = host::SelectionExt<inTOVAUISuiteTextCSB>;
CREATE_PMINTERFACE(inTOVAUISuiteTextExt, inTOVAUIImpl::kSuiteTextExt);

namespace {
// The two selection bosses answer the same suite interface ID with different classes, so code that
// queries the suite gets the behaviour that fits the kind of selection. The extension entry is
// made for the text boss alone.
const host::AddInRegistration sTextSuites[] = {
    {host::kTextSelectionBoss, IinTOVAUISuite::kDefaultIID, host::ImplementationID(inTOVAUIImpl::kSuiteTextCSB)},
    {host::kTextSelectionBoss, host::kSelectionExtensionIID, host::ImplementationID(inTOVAUIImpl::kSuiteTextExt)},
    {host::kTableSelectionBoss, IinTOVAUISuite::kDefaultIID, host::ImplementationID(inTOVAUIImpl::kSuiteTableCSB)},
};
}  // namespace
