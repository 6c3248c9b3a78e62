// The frame palette: its class and its panel resource. Rows start at any
// place; the observer stacks the shown ones.
#include "host/Subject.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/panels/inTOVAUITemplateResources.h"

using namespace host;
using namespace inTOVAUITemplateResources;

namespace {

// Binds the palette's observer to the class under the default observer interface. framePalette()
// names the same class ID, which is how the panel comes to have this observer.
const BossRegistration sFramePaletteClass{
    ClassID(inTOVAUIClass::kTemplateFramePaletteBoss), "kinTOVAUITemplateFramePaletteBoss", kPanelBoss,
    {{IObserver::kDefaultIID, ImplementationID(inTOVAUIImpl::kTemplateFramePaletteObserver)}}};

// The widget IDs are the link to the row classes, which find their controls by the same numbers:
// AssetOptionRow uses 0xa7b38 and 0xa7b37, for example. An ID changed here must be changed there.
// Drop-downs without entries are filled by their rows at run time. For the others the position
// counts: assetOptionEntries() has to follow the four rows of kAssetOptions, and the index from
// splitEntries() is stored as the split count, so its first entry stands for 0.
WidgetSpec framePalette()
{
    // at() takes the row number and the left and right edges, so controls with the same number
    // share a line: in row 0 the label spans 5 to 60, the drop-down 60 to 170 and the number 175
    // to 215.
    RowColumn rows(25);
    std::vector<WidgetSpec> widgets = {
        label(0xa7b2a, rows.at(0, 5, 60)),
        dropDown(0xa7b2b, rows.at(0, 60, 170)),
        number(0xa7b2c, rows.at(0, 175, 215)),
        label(0xa7be0, {220, 5, 295, 20}, ""),
        label(0xa7b2d, rows.at(1, 5, 60)),
        edit(0xa7b2e, rows.at(1, 60, 215)),
        checkBox(0xa7b33, rows.at(2, 5, 215), "0xa7b00kinTOVATPDeleteNoContentKey"),
        checkBox(0xa7b34, rows.at(3, 5, 215), "0xa7b00kinTOVATPKeepWithNextKey"),
        checkBox(0xa7b36, rows.at(4, 5, 215), "0xa7b00kinTOVATPFitHeightKey"),
        checkBox(0xa7b47, rows.at(5, 5, 215), "0xa7b00kinTOVATPAlignMountBottomKey"),
        checkBox(0xa7b48, rows.at(6, 5, 215), "0xa7b00kinTOVATPRightToLeftKey"),
        label(0xa7b3f, rows.at(7, 5, 100)),
        dropDown(0xa7b35, rows.at(7, 100, 215), splitEntries()),
        label(0xa7be8, rows.at(8, 5, 100)),
        dropDown(0xa7be3, rows.at(8, 100, 215), splitEntries()),
        label(0xa7be6, rows.at(9, 5, 100)),
        dropDown(0xa7be7, rows.at(9, 100, 215)),
        label(0xa7b49, rows.at(10, 5, 100)),
        dropDown(0xa7be5, rows.at(10, 100, 215)),
        label(0xa7b37, rows.at(11, 5, 100)),
        dropDown(0xa7b38, rows.at(11, 100, 215), assetOptionEntries()),
        label(0xa7b39, rows.at(12, 5, 100)),
        number(0xa7b3a, rows.at(12, 100, 180)),
        label(0xa7b3b, rows.at(12, 185, 215), "%"),
        checkBox(0xa7b3c, rows.at(13, 5, 215), "0xa7b00kinTOVATPFitFrameToAssetKey"),
        label(0xa7b3d, rows.at(14, 5, 100)),
        dropDown(0xa7b3e, rows.at(14, 100, 215), alignmentEntries()),
        label(0xa7b2f, rows.at(15, 5, 100)),
        dropDown(0xa7b30, rows.at(15, 100, 215)),
        label(0xa7b40, rows.at(16, 5, 100)),
        dropDown(0xa7b41, rows.at(16, 100, 215)),
        checkBox(0xa7b42, rows.at(17, 5, 215), "0xa7b00kinTOVATPTileAcrossKey"),
        label(0xa7b43, rows.at(18, 5, 100)),
        number(0xa7b44, rows.at(18, 100, 215)),
        label(0xa7b45, rows.at(19, 5, 100)),
        number(0xa7b46, rows.at(19, 100, 215)),
        label(0xa7b31, rows.at(20, 5, 100)),
        dropDown(0xa7b32, rows.at(20, 100, 215), alignmentEntries()),
    };
    return {ClassID(inTOVAUIClass::kTemplateFramePaletteBoss), WidgetID(inTOVAUITemplateIDs::kFramePalettePanelID),
            {0, 0, 300, 200}, "0xa7b00kinTOVATPFramePaletteKey", true, true, 0, {}, {}, std::move(widgets)};
}

// framePalette() runs while the program's static objects are being set up, so it must not rely on
// dynamically initialized objects of other source files.
const ViewResourceRegistration sFramePalette(0xa7b00, inTOVAUITemplateIDs::kFramePaletteRsrc, framePalette());
// The resource pair must equal the one registered just above, and the widget ID the one in the
// panel's spec.
const PanelRegistration sFramePalettePanel(WidgetID(inTOVAUITemplateIDs::kFramePalettePanelID),
                                           {0xa7b00, inTOVAUITemplateIDs::kFramePaletteRsrc},
                                           "Main:Window:TOVA:Frame palette");

}  // namespace
