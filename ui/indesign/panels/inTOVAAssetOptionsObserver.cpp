// The asset options widget: a drop-down of size options and one number edit
// per entry, of which only the chosen entry's is shown. Every change is
// stored at once in the widget's options, which the next drag copies.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/panels/IinTOVAAssetOptions.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;

namespace {

// The size option each drop-down entry stores.
constexpr int32_t kEntryOptions[] = {0, 1, 5, 3, 4};
constexpr int kEntryCount = static_cast<int>(sizeof kEntryOptions / sizeof kEntryOptions[0]);

// Searches the table from the front, so option 5 gives entry 2. An option the table lacks, such as
// 2, falls back to the last entry, number 4.
int entryOfOption(int32_t option)
{
    for (int entry = 0; entry < kEntryCount; ++entry)
        if (kEntryOptions[entry] == option)
            return entry;
    return kEntryCount - 1;
}

// The order of the panel's children is a contract here: child 0 is the drop-down and child n + 1
// is the edit of entry n. Reordering the children in the panel breaks the index arithmetic in the
// methods below.
class inTOVAAssetOptionsObserver : public CObserver {
public:
    explicit inTOVAAssetOptionsObserver(Boss* boss) : CObserver(boss) {}

    // Observes the children first, then brings the widgets in line with the stored options. With
    // option 5 stored, entry 2 is selected, child 3 is the one edit shown, and that edit receives
    // the stored size value.
    void AutoAttach() override
    {
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        if (!panel) {
            logSoftwareAssert(DTP_POS, "pcd");
            return;
        }
        InterfacePtr<IinTOVAAssetOptions> options(this, IinTOVAAssetOptions::kDefaultIID);
        if (!options) {
            logSoftwareAssert(DTP_POS, "assetOptions");
            return;
        }
        // A missing child or subject ends the set-up here and leaves the widgets' state as it was;
        // children before the failing one stay attached.
        if (!forEachChild(*panel, true))
            return;
        InterfacePtr<IDropDownListController> list(panel->GetWidget(0), kDropDownListControllerIID);
        if (!list) {
            logSoftwareAssert(DTP_POS, "ddlc");
            return;
        }
        const int entry = entryOfOption(options->getSizeOption());
        list->Select(entry, true, false);
        showWidget(*panel, entry + 1);
        setWidgetValue(*panel, entry + 1, options->getSizeValue());
    }

    void AutoDetach() override
    {
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        if (panel)
            forEachChild(*panel, false);
    }

    // The sender's place in the panel decides what is stored: child 0 changes the option, a later
    // child the value. An index below 0 or past the end stores nothing.
    void Update(ClassID, ISubject* subject, PMIID, void*) override
    {
        if (!subject) {
            logSoftwareAssert(DTP_POS, "pSubject");
            return;
        }
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        InterfacePtr<IinTOVAAssetOptions> options(this, IinTOVAAssetOptions::kDefaultIID);
        if (!panel || !view || !options) {
            logSoftwareAssert(DTP_POS, !panel ? "pcd" : !view ? "view" : "assetOptions");
            return;
        }
        const int index = panel->GetIndex(view.get());
        if (index == 0) {
            InterfacePtr<IDropDownListController> list(view.get(), kDropDownListControllerIID);
            if (!list) {
                logSoftwareAssert(DTP_POS, "ddlc");
                return;
            }
            const int entry = list->GetSelected();
            // An entry of -1 gives index 0, which matches no edit, so showWidget hides them all;
            // the range check below then keeps the table from being read out of bounds and leaves
            // the stored option alone.
            showWidget(*panel, entry + 1);
            if (entry >= 0 && entry < kEntryCount)
                options->setSizeOption(kEntryOptions[entry]);
        } else if (index > 0 && index < panel->Length()) {
            InterfacePtr<ITextValue> value(view.get(), kTextValueIID);
            if (!value) {
                logSoftwareAssert(DTP_POS, "tv");
                return;
            }
            options->setSizeValue(value->GetTextAsValue());
        }
    }

private:
    // The drop-down's changes come as string list changes, the edits' as text.
    static PMIID protocolOf(int child) { return child == 0 ? kStringListControlDataIID : kTextControlDataIID; }

    // Uses the same protocol per child for attaching and detaching, so AutoDetach undoes what
    // AutoAttach did. Stops with false at the first child without a view or a subject.
    bool forEachChild(const IPanelControlData& panel, bool attach)
    {
        for (int i = 0; i < panel.Length(); ++i) {
            IControlView* child = panel.GetWidget(i);
            if (!child) {
                logSoftwareAssert(DTP_POS, "view");
                return false;
            }
            InterfacePtr<ISubject> subject(child, ISubject::kDefaultIID);
            if (!subject) {
                logSoftwareAssert(DTP_POS, "subject");
                return false;
            }
            if (attach)
                subject->AttachObserver(this, protocolOf(i));
            else
                subject->DetachObserver(this, protocolOf(i));
        }
        return true;
    }

    // Counting starts at 1 so that the drop-down itself stays visible; index 0 therefore hides the
    // edits altogether.
    static void showWidget(const IPanelControlData& panel, int index)
    {
        for (int i = 1; i < panel.Length(); ++i) {
            IControlView* child = panel.GetWidget(i);
            if (!child) {
                logSoftwareAssert(DTP_POS, "view");
                return;
            }
            child->Show(i == index);
        }
    }

    // An index outside the panel's children is ignored without a log entry, unlike a child that is
    // there but has no text value.
    static void setWidgetValue(const IPanelControlData& panel, int index, PMReal value)
    {
        if (index < 0 || index >= panel.Length())
            return;
        IControlView* child = panel.GetWidget(index);
        InterfacePtr<ITextValue> text(child, kTextValueIID);
        if (!child || !text) {
            logSoftwareAssert(DTP_POS, !child ? "view" : "tv");
            return;
        }
        text->SetTextFromValue(value, true, false);
    }
};

CREATE_PMINTERFACE(inTOVAAssetOptionsObserver, inTOVAUIImpl::kAssetOptionsObserver);

}  // namespace
