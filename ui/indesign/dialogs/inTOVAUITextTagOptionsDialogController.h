// The text tag options dialog: the options of a new condition or repeat tag
// around the selected text, as text tag option rows; OK creates the tag.
// The opener's flag byte says repeat (1) or condition.
#pragma once

#include "host/ui/Dialogs.h"
#include "logic/place/dtpPlaceData.h"
#include "ui/indesign/panels/inTOVAUITemplateRows.h"

#include <vector>

class inTOVAUITextTagOptionsDialogController : public host::CDialogController {
public:
    explicit inTOVAUITextTagOptionsDialogController(host::Boss* boss);
    ~inTOVAUITextTagOptionsDialogController() override;
    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;

    const std::vector<TOVACTemplate::WidgetRow*>& rows() const { return fRows; }
    dtpPlaceData& placeData() { return fPlaceData; }

private:
    TOVACTemplate::PlaceDataNumberEntryRow fDeleteBefore;
    TOVACTemplate::PlaceDataNumberEntryRow fDeleteAfter;
    TOVACTemplate::FailTextRow fDefaultText;
    TOVACTemplate::TextEntryRow fRepeatSeparator;
    TOVACTemplate::CondCheckBoxRow fCondition;
    TOVACTemplate::ROStyleRow fFirstLineStyle;
    TOVACTemplate::ROStyleRow fOddLineStyle;
    TOVACTemplate::ROStyleRow fEvenLineStyle;
    TOVACTemplate::ROStyleRow fLastOddLineStyle;
    TOVACTemplate::ROStyleRow fLastEvenLineStyle;
    TOVACTemplate::RODataFilterRow fNodeFilter;
    std::vector<TOVACTemplate::WidgetRow*> fRows;
    dtpPlaceData fPlaceData;
};
