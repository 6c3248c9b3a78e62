// The template panel's menu: insert a condition or repeat tag, show or hide
// template adornments, set the document's template type.
#include "host/FactoryList.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/Strings.h"
#include "host/ui/Actions.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplatePanel.h"
#include "ui/indesign/panels/inTOVAUITemplateSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpUIDBFacade.h"

using namespace host;
namespace support = inTOVAUITemplateSupport;

void inTOVAUITemplatePanel::toggleShowAdornments()
{
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    data.fShowAdornments = !data.fShowAdornments;
    // The flag is saved before the documents are visited, so the menu's check mark, which reads
    // the same holder, follows it even when there is no session.
    setTOVAAppDataHolder(data);
    Session* session = Session::Get();
    if (!session)
        return;
    for (IDataBase* db : session->GetDocuments()) {
        InterfacePtr<IDocument> document(LayoutUtils::GetDocument(db), kDocumentIID);
        if (!document) {
            logSoftwareAssert(DTP_POS, "doc");
            return;
        }
        InterfacePtr<IinTOVALogicDocCmd> command(document);
        if (!command) {
            logSoftwareAssert(DTP_POS, "docTOVACmd");
            return;
        }
        command->adornPageItems(data.fShowAdornments);
    }
}

// Leaves the document alone when it yields no data or already has this type. Going from 0 to 4
// asks nothing, while going from 4 to 1 asks first, and a cancel keeps 4.
void inTOVAUITemplatePanel::setTemplateType(int32_t type)
{
    dtpTOVADocDataHolder data;
    if (!support::frontDocumentData(data) || data.fTemplateType == type)
        return;
    if (data.fTemplateType != 0 && !askOkCancel(DTP_POS, "0xa7b00kChangeTemplateTypeKey"))
        return;
    data.fTemplateType = type;
    // The data must be stored before the notice goes out, since the template panel's observer
    // reads the type again from the front document when told.
    inTOVAUIUtils::setTOVADocData(data);
    DbTemplateTypeChange.notify();
}

namespace {

enum : uint32_t {
    kInsertCondition = 0xa7b2a,
    kInsertRepeat = 0xa7b2b,
    kShowAdornments = 0xa7b49,
    kPublicationTemplate = 0xa7b6e,
    kPageTemplate = 0xa7b6f,
    kProductTemplate = 0xa7b70,
    kPriceTemplate = 0xa7b71,
};

// Maps a menu action to the template type it stands for. The result 0 means the action sets no
// type; both callers rely on that, so a new type command must be given a non-zero value here.
int32_t templateTypeOf(uint32_t action)
{
    switch (action) {
    case kPublicationTemplate:
        return 6;
    case kPageTemplate:
        return 4;
    case kProductTemplate:
        return 1;
    case kPriceTemplate:
        return 7;
    default:
        return 0;
    }
}

// Runs the menu commands and reports their states. Both methods recognise the type commands
// through templateTypeOf, so a command added there is handled in both places.
class inTOVAUITemplatePanelActionComponent : public CActionComponent {
public:
    explicit inTOVAUITemplatePanelActionComponent(Boss* boss) : CActionComponent(boss) {}

    void DoAction(IActiveContext*, ActionID action, PMPoint, IPMUnknown*) override
    {
        InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
        switch (action.value) {
        case kInsertCondition:
        case kInsertRepeat: {
            const bool repeat = action.value == kInsertRepeat;
            // Both insert commands open the same dialog; the title and the last argument are what
            // tell a repeat from a condition.
            inTOVAUIUtils::showDialogWithDataAndFlag(
                inTOVAUITemplateIDs::kTextTagOptionsDialogRsrc, true,
                PMString(repeat ? "0xa7b00kinTOVATPInsertRepeatKey" : "0xa7b00kinTOVATPInsertCondKey"), repeat);
            break;
        }
        case kShowAdornments:
            inTOVAUITemplatePanel::toggleShowAdornments();
            break;
        default:
            // An action unknown to templateTypeOf gives 0 and is ignored.
            if (const int32_t type = templateTypeOf(action.value))
                inTOVAUITemplatePanel::setTemplateType(type);
            break;
        }
    }

    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override
    {
        if (!list)
            return;
        dtpTOVADocDataHolder data;
        const bool present = support::frontDocumentData(data);
        // Two levels are kept apart: present means the front document yielded data, valid means it
        // is also a template. Inserting tags and showing adornments need valid, while the type
        // commands need just present.
        const bool valid = present && support::isTemplateType(data.fTemplateType);
        InterfacePtr<IinTOVAUISuite> suite = support::queryActiveSuite();
        for (int n = 0; n < list->Length(); ++n) {
            const uint32_t action = list->GetNthAction(n).value;
            // Each action starts out disabled, and the branches below enable it when their
            // condition holds.
            int16_t state = kDisabled_Unselected;
            if (action == kInsertCondition || action == kInsertRepeat) {
                if (valid && suite && suite->canTagSelectedText())
                    state = kEnabledAction;
            } else if (action == kShowAdornments) {
                if (valid)
                    state = getTOVAAppDataHolder().fShowAdornments ? kEnabledAction | kSelectedAction : kEnabledAction;
            } else if (const int32_t type = templateTypeOf(action)) {
                // Enabled for a document that is no template yet, as this is how it becomes one.
                // With type 4 stored, kPageTemplate is checked and the other three type commands
                // are enabled without a check.
                if (present)
                    state = data.fTemplateType == type ? kEnabledAction | kSelectedAction : kEnabledAction;
            } else {
                // Skips the write below, so the state of an action not handled here stays as the
                // caller set it.
                continue;
            }
            list->SetNthActionState(n, state);
        }
    }
};

CREATE_PMINTERFACE(inTOVAUITemplatePanelActionComponent, inTOVAUIImpl::kTemplatePanelActionComponent);

}  // namespace

int32_t& inTOVAUITemplatePanel::lastTemplateTypeShown()
{
    // One variable serves every caller, and the returned reference lets the panel observer both
    // compare with it and overwrite it.
    static int32_t type = 0;
    return type;
}
