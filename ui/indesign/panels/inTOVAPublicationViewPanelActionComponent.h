// The publication view panel's menu actions: mounting, unmounting and
// remounting the selected planned page and its cells, documents from plans,
// the variants of a plan, page pickup and the view's display mode. Every
// document change goes to the logic plug-in; this decides what is asked,
// with which data and what the user is asked first. No state between calls.
#pragma once

#include "host/ui/Actions.h"

#include <cstdint>
#include <string>

class IinTOVALogicDocCmd;
class IinTOVAPlannedPageData;
class dtpObjectDetail;
class dtpPagePlan;

namespace inTOVAPublicationViewAction {
enum : uint32_t {
    kMountPlannedPage = 0xa7b26,
    kUnmountPlannedPage = 0xa7b27,
    kRemountPlannedPage = 0xa7b28,
    kRemountCells = 0xa7b29,
    kOpenTargetDocument = 0xa7b35,
    kMountOnCurrentPage = 0xa7b3c,
    kUnmountCells = 0xa7b3d,
    kDisplayMode0 = 0xa7b3e,  // to kDisplayMode0 + 5
    kMountCells = 0xa7b44,
    kScrollToPlan = 0xa7b45,
    kRebuildTree = 0xa7b4a,
    kPagePickup = 0xa7b4b,
    kCreateDocFromPlan = 0xa7b4c,
    kMountAnotherVariant = 0xa7b62,
    kRemoveCopiedVariantContent = 0xa7b63,
    kRemoveCommonSiblingVariantContent = 0xa7b64,
    kCopyVariantContent = 0xa7b65,
    kCopySiblingVariantContent = 0xa7b66,
    kImportNotes = 0xa7b68,
    kSaveTemplateAsDocument = 0xa7b6b,
};
// Dialogs the actions open.
constexpr int32_t kVariantDialogRsrc = 4800;
constexpr int32_t kSourceTargetVariantDialogRsrc = 4802;
constexpr int32_t kVersionMappingDialogRsrc = 4500;
// Widgets of the panel the actions reach.
constexpr uint32_t kPagesAreaWidgetID = 0xa7bee;
constexpr uint32_t kVariantDropDownWidgetID = 0xa7bfa;
}  // namespace inTOVAPublicationViewAction

class inTOVAPublicationViewPanelActionComponent : public host::CActionComponent {
public:
    explicit inTOVAPublicationViewPanelActionComponent(host::Boss* boss) : CActionComponent(boss) {}

    void UpdateActionStates(host::IActiveContext* ac, host::IActionStateList* list, host::PMPoint mousePoint,
                            host::IPMUnknown* widget) override;
    void DoAction(host::IActiveContext* ac, host::ActionID actionID, host::PMPoint mousePoint,
                  host::IPMUnknown* widget) override;

    void doMountPlannedPage(host::IActiveContext* ac, bool onCurrentPage);
    void doUnmountPlannedPage(host::IActiveContext* ac);
    void doRemountPlannedPage(host::IActiveContext* ac);
    // Kind 0 unmounts, 1 mounts, 2 remounts the selected cells.
    void doSelectedCellAction(host::IActiveContext* ac, int32_t kind);
    void doCreateDocFromPlan(host::IActiveContext* ac);
    void doPagePickup(host::IActiveContext* ac);
    void doMountAnotherVariant(host::IActiveContext* ac);
    void doRemoveCopiedVariantContent(host::IActiveContext* ac);
    void doRemoveCommonSiblingVariantContent(host::IActiveContext* ac);
    void doCopyVariantContent(host::IActiveContext* ac);
    void doCopySiblingVariantContent(host::IActiveContext* ac);

    // The index of the page the layout view shows, its name into `name`;
    // -1 without a document or a layout view.
    static int32_t getCurrentPage(host::IActiveContext* ac, std::wstring* name = nullptr);
    // The key of the first of the plan's variants whose name the variant
    // drop-down's text holds; empty when hidden or nothing matches.
    static std::wstring getSelectedVariant(const dtpPagePlan& plan);
    // The planned page view's data (a reference taken), or null.
    static IinTOVAPlannedPageData* getPlannedPageData();
    // The variant dialog, then the checked variants mounted.
    static void mountChosenVariants(dtpObjectDetail& plannedPage, IinTOVALogicDocCmd* command);

private:
    // Variant content actions: dialog mode k, dialog R with title key T.
    void doVariantContent(int32_t kind);
};
