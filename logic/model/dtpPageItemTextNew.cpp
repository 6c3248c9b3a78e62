#include "logic/model/dtpPageItemTextNew.h"

#include "logic/model/dtpPageItemHelper.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

dtpPageItemTextNew::dtpPageItemTextNew(std::unique_ptr<dtpPageItemTextNewHelper> creationHelper)
    : fCreationHelper(std::move(creationHelper)) {}

dtpPageItemTextNew::~dtpPageItemTextNew() { fCreationHelper.reset(); }

bool dtpPageItemTextNew::setLocation(double x, double y, double size) {
    if (!fCreationHelper)
        return false;
    fCreationHelper->setLocation(x, y, size);
    return true;
}

bool dtpPageItemTextNew::setFromPageItem(dtpPageItem& item) {
    if (!fCreationHelper)
        return false;
    fCreationHelper->setFromPageItem(item);
    return true;
}

bool dtpPageItemTextNew::setLayer(const std::wstring& layerName, bool mayCreate) {
    if (!fCreationHelper)
        return false;
    fCreationHelper->setLayer(layerName, mayCreate);
    return true;
}

bool dtpPageItemTextNew::setDocument(dtpDocument& document) {
    if (!fCreationHelper)
        return false;
    fCreationHelper->setDocument(document);
    return true;
}

bool dtpPageItemTextNew::create() {
    if (fCreated || !fCreationHelper || !fCreationHelper->create())
        return fCreated;
    fCreated = true;
    setPageItemHelper(fCreationHelper->getNewPageItemHelper());
    adoptTextHelper(fCreationHelper->getNewTextHelper());
    return true;
}
