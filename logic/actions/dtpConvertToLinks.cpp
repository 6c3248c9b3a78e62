#include "logic/actions/dtpConvertToLinks.h"

const std::wstring& dtpConvertToTOVALinksHandler::getName()
{
    static const std::wstring name = L"convertToTOVALinks";
    return name;
}

std::wstring dtpConvertToTOVALinksHandler::perform(dtpDocument&, const std::wstring&) { return {}; }

std::wstring dtpConvertToTOVALinksHandler::convertToTemplate(dtpDocument&, const std::wstring&,
                                                             const dtpTOVAObjectRef&, const dtpVersionDetail&)
{
    return L"<convertToTOVALinks/>";
}

std::wstring dtpConvertToTOVALinksHandler::cleanValue(const std::wstring& text) { return text; }
