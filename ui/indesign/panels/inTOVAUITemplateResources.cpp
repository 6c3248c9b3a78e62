/*
 * Fills in widget specs from an ID, a frame and a text or entry list, and supplies the string keys
 * for drop-downs with fixed entries. The functions share no state and return a new value on each
 * call, so a caller can move the results into a panel's or dialog's child list.
 */
#include "ui/indesign/panels/inTOVAUITemplateResources.h"

#include "host/ui/UIIDs.h"

using namespace host;

namespace inTOVAUITemplateResources {

WidgetSpec label(uint32_t id, PMRect frame, std::string text)
{
    return {kStaticTextWidgetBoss, WidgetID(id), frame, std::move(text)};
}

WidgetSpec edit(uint32_t id, PMRect frame)
{
    return {kEditBoxWidgetBoss, WidgetID(id), frame};
}

WidgetSpec number(uint32_t id, PMRect frame)
{
    return {kNumberEditBoxWidgetBoss, WidgetID(id), frame};
}

WidgetSpec checkBox(uint32_t id, PMRect frame, std::string text)
{
    return {kCheckBoxWidgetBoss, WidgetID(id), frame, std::move(text)};
}

WidgetSpec dropDown(uint32_t id, PMRect frame, std::vector<std::string> entries)
{
    // The text, flags and -1 are written out only because the entries come after them in the spec.
    return {kDropDownListWidgetBoss, WidgetID(id), frame, "", true, true, -1, std::move(entries)};
}

WidgetSpec button(uint32_t id, PMRect frame, std::string text)
{
    return {kButtonWidgetBoss, WidgetID(id), frame, std::move(text)};
}

// Takes no ID: the fixed kOKButtonWidgetID is used, so one parent should hold just one of these.
WidgetSpec okButton(PMRect frame)
{
    return {kButtonWidgetBoss, kOKButtonWidgetID, frame, "OK"};
}

WidgetSpec cancelButton(PMRect frame)
{
    return {kButtonWidgetBoss, kCancelButtonWidgetID, frame, "Cancel"};
}

std::vector<std::string> splitEntries()
{
    return {"0xa7b00kinTOVATPSplitNoneKey", "0xa7b00kinTOVATPSplitOnceKey", "0xa7b00kinTOVATPSplitAlwaysKey"};
}

std::vector<std::string> assetOptionEntries()
{
    return {"0xa7b00kinTOVATPAssetScaleKey", "0xa7b00kinTOVATPAssetScaleToFrameKey",
            "0xa7b00kinTOVATPAssetFitWidthKey", "0xa7b00kinTOVATPAssetFitHeightKey"};
}

// Row by row through a 3 by 3 grid, so the index is 3 * row + column: centre is 3 * 1 + 1 = 4.
// Reordering would change the meaning of stored values.
std::vector<std::string> alignmentEntries()
{
    return {"0xa7b00kinTOVATPAlignTopLeftKey",    "0xa7b00kinTOVATPAlignTopKey",    "0xa7b00kinTOVATPAlignTopRightKey",
            "0xa7b00kinTOVATPAlignLeftKey",       "0xa7b00kinTOVATPAlignCentreKey", "0xa7b00kinTOVATPAlignRightKey",
            "0xa7b00kinTOVATPAlignBottomLeftKey", "0xa7b00kinTOVATPAlignBottomKey", "0xa7b00kinTOVATPAlignBottomRightKey"};
}

std::vector<std::string> referenceTypeEntries()
{
    return {"0xa7b00kinTOVATPRefNoneKey",           "0xa7b00kinTOVATPRefAssetKey",
            "0xa7b00kinTOVATPRefProductKey",        "0xa7b00kinTOVATPRefClassificationKey",
            "0xa7b00kinTOVATPRefEntityKey",         "0xa7b00kinTOVATPRefTemplateSectionKey"};
}

}  // namespace inTOVAUITemplateResources
