// Entry object of quillon-logic.
#include "host/PlugIn.h"
#include "logic/actions/dtpJustifyPageAutopage.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/indesign/adapter/inTOVAActionPlatform.h"
#include "logic/indesign/document/inTOVACachedDocHelper.h"
#include "logic/indesign/document/inTOVADocumentFiles.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/adapter/inTOVALogicEventPlatform.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVAPlatformServices.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpVersionMappingService.h"

namespace {

class inTOVALogicPlugIn final : public host::IPlugIn {
public:
    const char* name() const override { return "quillon-logic"; }
    const char* buildStamp() const override { return QUILLON_BUILD_STAMP; }
};

}  // namespace

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn() {
    static inTOVALogicPlugIn plugIn;
    // What the plug-in registers, before anything that creates its objects.
    inTOVALogicRegistry::ensureRegistered();
    // From here on the host-independent code reaches this host; the model
    // makes its page items, sequences, progress bars and cached documents here.
    static const bool installed =
        (inTOVAPlatformServices::install(), installHostPageFactory(), installInTOVACachedDocHelper(),
         inTOVADocumentFiles::install(), installPlacementEngine(), dtpObjectRetrievalService::process(),
         dtpVersionMappingService::service(), true);
    (void)installed;
    static const bool eventScripts = (installLogicEventPlatform(), true);
    (void)eventScripts;
    static const bool actions = (inTOVAActionPlatform::install(), true);
    (void)actions;
    installFlatPlanCellPlaceData();
    // The document save and the pagination's page justification are the
    // XML actions' own.
    static const bool saveAndJustify = (dtpDocumentSaveAction::install(&dtpSaveDocToDBAction::instance()),
                                        dtpAutopageJustification::install(&dtpJustifyPageAutopage::instance()), true);
    (void)saveAndJustify;
    return &plugIn;
}
