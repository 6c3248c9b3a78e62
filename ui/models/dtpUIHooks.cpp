#include "ui/models/dtpUIHooks.h"

#include "logic/core/dtpTOVAObjectRef.h"

dtpUIHooks::~dtpUIHooks() = default;

void dtpUIHooks::chooseContextVersion() {}

bool dtpUIHooks::openDocument(const dtpObjectDetail&)
{
    return false;
}

void dtpUIHooks::gotoObjectInStructureTree(const std::vector<dtpObjectDetail>&) {}

void dtpUIHooks::gotoObjectInPublicationView(const std::vector<dtpObjectDetail>&) {}

void dtpUIHooks::getSelectedStructureObject(dtpTOVAObjectRef&, std::wstring&) {}

dtpTOVAObjectRef dtpUIHooks::getSelectedPublicationObject()
{
    return dtpTOVAObjectRef();
}

bool dtpUIHooks::getFrontDocumentData(dtpTOVADocDataHolder&)
{
    return false;
}

dtpUIHooks& dtpUIHooks::current()
{
    static dtpUIHooks neutral;
    dtpUIHooks* hooks = installed();
    return hooks ? *hooks : neutral;
}

void indtpUIDTPAdaptor::chooseContextVersion()
{
    dtpUIHooks::current().chooseContextVersion();
}

bool indtpUIDTPAdaptor::openDocument(const dtpObjectDetail& object)
{
    return dtpUIHooks::current().openDocument(object);
}

void inTOVATreeViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path)
{
    dtpUIHooks::current().gotoObjectInStructureTree(path);
}

void inTOVATreeViewUtils::getSelectedObject(dtpTOVAObjectRef& object, std::wstring& userType)
{
    dtpUIHooks::current().getSelectedStructureObject(object, userType);
}

void inTOVAPublicationViewUtils::gotoObject(const std::vector<dtpObjectDetail>& path)
{
    dtpUIHooks::current().gotoObjectInPublicationView(path);
}

dtpTOVAObjectRef inTOVAPublicationViewUtils::getSelectedObjectLink()
{
    return dtpUIHooks::current().getSelectedPublicationObject();
}

bool getFrontDocDataHolder(dtpTOVADocDataHolder& data)
{
    return dtpUIHooks::current().getFrontDocumentData(data);
}
