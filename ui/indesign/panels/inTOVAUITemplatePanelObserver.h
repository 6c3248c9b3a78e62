// The template panel: the placement options of the text tag at the text
// cursor as rows, written back into the tag at once; outside a tag the rows
// edit the attribute tree's own placement record. Also the rows that choose
// the attribute and the reference source, and the panel's control view.
#pragma once

#include "ui/indesign/widgets/inTOVAUIWidgetSelectionObserver.h"
#include "host/ui/Widgets.h"
#include "logic/core/Observer.h"
#include "ui/indesign/trees/inTOVAAttribTreeWidget.h"
#include "ui/indesign/panels/inTOVAUITemplateRows.h"

#include <cstdint>
#include <vector>

namespace TOVACTemplate {

// Which attributes a tag places.
class AttributeTreeRow : public WidgetRow {
public:
    explicit AttributeTreeRow(uint32_t treeID);
    void attach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;
    inTOVAAttribTreeWidget& tree() { return fTree; }

private:
    inTOVAAttribTreeWidget fTree;
};

// Through which reference the current item's value is reached.
class ReferenceSourceRow : public WidgetRow {
public:
    static constexpr const wchar_t* kTemplateSection = dtpAttribID::kPseudoTemplateSectionReference;
    ReferenceSourceRow(uint32_t typeID, uint32_t referenceID);
    void attach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void detach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool setViewState(int32_t state) override;
    bool update(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed) override;
    void store(dtpPlaceData& data, host::IControlView* changed, IinTOVAUISuite* suite) override;
    bool adaptToState(const dtpPlaceData& data, inTOVAAttribTreeWidget* tree, host::IControlView* changed);
    void fillReferenceList(int32_t type, const std::wstring& id);
    std::wstring currentSourceRefText() const;

private:
    inTOVADropDownListWidget fType;
    inTOVADropDownListWithIDWidget fReference;
};

}  // namespace TOVACTemplate

class inTOVAUITemplatePanelObserver : public inTOVAUIWidgetSelectionObserver, public Observer {
public:
    explicit inTOVAUITemplatePanelObserver(host::Boss* boss);
    ~inTOVAUITemplatePanelObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void HandleSelectionUpdate(host::ClassID change, host::ISubject* subject, host::PMIID protocol,
                               void* changedBy) override;
    void update(Subject* subject) override;

    const std::vector<TOVACTemplate::WidgetRow*>& rows() const { return fRows; }
    int32_t ignoredNotifications() const { return fIgnore; }

private:
    bool checkTemplateType();
    void layoutRows(const dtpPlaceData& data);
    void fitPanel(host::PMReal height);
    void setTreeBottom(host::PMReal bottom);
    void searchAttribute();

    TOVACTemplate::AttributeTreeRow fAttributeTree;
    TOVACTemplate::SeparatorRow fSeparator;
    TOVACTemplate::ContextRow fContext;
    TOVACTemplate::ReferenceSourceRow fReferenceSource;
    TOVACTemplate::PlaceDataNumberEntryRow fDeleteBefore;
    TOVACTemplate::PlaceDataNumberEntryRow fDeleteAfter;
    TOVACTemplate::FailTextRow fDefaultText;
    TOVACTemplate::PriceNumberEntryRow fPriceNumber;
    TOVACTemplate::TransformationRow fTransformation;
    TOVACTemplate::TextEntryRow fRepeatSeparator;
    TOVACTemplate::CondCheckBoxRow fCondition;
    TOVACTemplate::ROStyleRow fFirstLineStyle;
    TOVACTemplate::ROStyleRow fOddLineStyle;
    TOVACTemplate::ROStyleRow fEvenLineStyle;
    TOVACTemplate::ROStyleRow fLastOddLineStyle;
    TOVACTemplate::ROStyleRow fLastEvenLineStyle;
    TOVACTemplate::RODataFilterRow fNodeFilter;
    std::vector<TOVACTemplate::WidgetRow*> fRows;
    inTOVAButtonWidget fSearch;
    inTOVATextWidget fTemplateType;
    bool fAttached = false;
    int32_t fIgnore = 0;
    // The caret put back into a rewritten tag: the notices still ignored
    // show it; any other selection or a widget change is the user's.
    host::UIDRef fIgnoredCaretStory;
    int64_t fIgnoredCaret = -1;
    bool isRewriteNotice(host::ISubject* subject) const;
};

// Keeps the panel at its least size and lets the observer lay out again.
class inTOVATemplatePanelControlView : public host::PalettePanelView {
public:
    using PalettePanelView::PalettePanelView;
    void Resize(host::PMPoint dimensions, bool invalidate = true) override;
    host::PMPoint ConstrainDimensions(host::PMPoint wanted) const override;
};
