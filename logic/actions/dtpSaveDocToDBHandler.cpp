#include "logic/actions/dtpSaveDocToDBHandler.h"

#include "logic/model/dtpDocumentHelper.h"

dtpSaveDocToDBHandler::dtpSaveDocToDBHandler(dtpDocument& document, std::int32_t dataChoice,
                                             const dtpTOVAObjectRef& parent, const dtpContextID& context, bool adopt,
                                             std::int32_t checkMode, bool validateStructurePoint)
    : fDocument(&document), fDataChoice(dataChoice), fParentRef(&parent), fContextID(&context),
      fDocumentHelper(document.getDocumentHelper()), fAdopt(adopt), fCheckMode(checkMode),
      fValidateStructurePoint(validateStructurePoint)
{
}

dtpSaveDocToDBHandler::~dtpSaveDocToDBHandler() = default;

bool dtpSaveDocToDBHandler::performSave(const std::wstring&, const std::vector<dtpPagePlanState>&, std::wstring*)
{
    return fDataChoice == 0;
}

std::wstring dtpSaveDocToDBHandler::getPageSaveInfo(std::int32_t) { return L"<VSDI/>"; }

bool dtpSaveDocToDBAction::saveToDatabase(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& target,
                                          const dtpContextID& context, std::vector<dtpPagePlanState>& pagePlanStates,
                                          const std::wstring& beforePageID, bool adopt)
{
    dtpSaveDocToDBHandler handler(document, choice, target, context, adopt, 0, false);
    return handler.performSave(beforePageID, pagePlanStates);
}

dtpSaveDocToDBAction& dtpSaveDocToDBAction::instance()
{
    static dtpSaveDocToDBAction action;
    return action;
}
