#include "logic/actions/dtpTemplateReapply.h"

#include "logic/model/dtpPageItem.h"

dtpReapplyPubTemplateHandler& dtpReapplyPubTemplateHandler::instance()
{
    static dtpReapplyPubTemplateHandler handler;
    return handler;
}

const std::wstring& dtpReapplyPubTemplateHandler::getName()
{
    static const std::wstring name = L"reapplyPublicationTemplate";
    return name;
}

std::wstring dtpReapplyPubTemplateHandler::perform(dtpDocument&) { return L"OK"; }
