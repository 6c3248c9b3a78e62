// The type-ahead search dialog's observer: each change of the search text
// or of a kind box searches the server again and rebuilds the result tree;
// the show-paths box opens the path area and lists every path to the
// selected match. Registered for the dialog's boss by its implementation ID.
#pragma once

#include "host/ui/Dialogs.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <cstdint>

class dtpTypeAheadMatch;
class dtpTypeAheadParams;

namespace inTOVATypeahead {
// The dialog's widgets.
enum : uint32_t {
    kSearchTextWidget = 0xa7be0,
    kResultTreeWidget = 0xa7b2a,
    kProductBox = 0xa7b34,
    kAssetBox = 0xa7b35,
    kClassificationBox = 0xa7b36,
    kEntityBox = 0xa7b37,
    kPublishingBox = 0xa7b38,
    kAttributeGroupBox = 0xa7b2f,
    kAttributeBox = 0xa7b30,
    kReferenceBox = 0xa7b32,
    kTableTypeBox = 0xa7b33,
    kCommercialBox = 0xa7b31,
    kShowPathsBox = 0xa7b3d,
    kPathTreeWidget = 0xa7b3c,
    kPathPanel = 0xa7b3e,
    kGrowingPanel = 0xa7b3f,
    kSplitter = 0xa7b40,
};
constexpr int32_t kDialogRsrc = 251;
// The result tree: its rows (resource and widget type) and their widgets.
constexpr int32_t kResultRowRsrc = 4820;
// The root and its rows; the adaptor's own node type, which only the
// generic node carries, is the dialog trees' common one.
constexpr int32_t kResultTreeType = 4820;
constexpr int32_t kResultNodeType = 3160;
enum : uint32_t {
    kResultIconWidget = 0xa7b2c,
    kResultTextWidget = 0xa7b2d,
};
}  // namespace inTOVATypeahead

class inTOVAUITypeaheadSearchDialogObserver : public host::CDialogObserver {
public:
    explicit inTOVAUITypeaheadSearchDialogObserver(host::Boss* boss);
    ~inTOVAUITypeaheadSearchDialogObserver() override;

    void Update(host::ClassID theChange, host::ISubject* subject, host::PMIID protocol, void* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;

    // Long enough a text (1 character, 3 below an object, or as the
    // configuration says), a result limit and some kind to search.
    static bool isSearchRunnable(const dtpTypeAheadParams& parameters);
    // Opens (grows the dialog once) or closes the path area.
    void adjustDialogToShowPaths(bool show);

private:
    void activateAll();
    void runSearch();
    void refreshPaths(bool show);
    // The one match the user points at; empty when none. Empties the choice.
    dtpTypeAheadMatch selectedMatch();
    void updateOKButton();
    static void rebuild(inTOVATreeViewWidget& tree);

    inTOVATextWidget fSearchText;
    inTOVATreeViewWidget fResultTree;
    inTOVACheckBoxWidget fKindBoxes[10];
    inTOVACheckBoxWidget fShowPaths;
    inTOVATreeViewWidget fPathTree;
    inTOVAWidget fPathPanel;
};
