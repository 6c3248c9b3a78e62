#include "logic/actions/dtpRelinkAssets.h"

dtpRelinkAssetHandler::dtpRelinkAssetHandler() = default;

dtpRelinkAssetHandler& dtpRelinkAssetHandler::instance()
{
    static dtpRelinkAssetHandler handler;
    return handler;
}

const std::wstring& dtpRelinkAssetHandler::getName()
{
    static const std::wstring name = L"relinkAssets";
    return name;
}

void dtpRelinkAssetHandler::addProblemObject(const dtpTOVAObjectRef&) {}
void dtpRelinkAssetHandler::markDone(const dtpTOVAObjectRef&) {}
std::wstring dtpRelinkAssetHandler::perform(dtpDocument&, bool) { return L"<relinkAssets/>"; }
