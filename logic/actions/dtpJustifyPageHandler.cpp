#include "logic/actions/dtpJustifyPageHandler.h"

#include "logic/model/dtpPageItem.h"

const std::wstring& dtpJustifyPageHandler::getName()
{
    static const std::wstring name = L"justifyPage";
    return name;
}

std::wstring dtpJustifyPageHandler::perform(dtpDocument&, const std::wstring&) { return L"OK"; }

std::wstring dtpJustifyPageHandler::justifyPages(dtpDocument&, std::int32_t, std::int32_t) { return {}; }

dtpJustifyPageHandler::dtpJustifyPageHandler(dtpDocument& document, std::int32_t) : fDocument(document) {}

dtpJustifyPageHandler::~dtpJustifyPageHandler() = default;

bool dtpJustifyPageHandler::justifyTop() { return fColumnsValid; }
bool dtpJustifyPageHandler::justifyBottom() { return fColumnsValid; }
bool dtpJustifyPageHandler::distribute() { return fColumnsValid; }
