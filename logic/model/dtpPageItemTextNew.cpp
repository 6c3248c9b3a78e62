/*
 * Passes placement requests on to a creation helper until create() succeeds, then takes the new
 * frame's page item helper and text helper from it, so that the inherited text item methods work
 * on that frame.
 */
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

void dtpPageItemTextNew::setFromPageItem(dtpPageItem& item) {
    if (fCreationHelper)
        fCreationHelper->setFromPageItem(item);
}

void dtpPageItemTextNew::setLayer(const std::wstring& layerName, bool mayCreate) {
    if (fCreationHelper)
        fCreationHelper->setLayer(layerName, mayCreate);
}

void dtpPageItemTextNew::setDocument(dtpDocument& document) {
    if (fCreationHelper)
        fCreationHelper->setDocument(document);
}

// The size is right minus left, so 20 and 120 give 100; the bottom edge is not used.
void dtpPageItemTextNew::setLocation(double left, double top, double right, double) {
    setLocation(left, top, right - left);
}

bool dtpPageItemTextNew::create() {
    // fCreated answers for all three cases: true after an earlier success, false without a helper
    // or when the helper fails.
    if (fCreated || !fCreationHelper || !fCreationHelper->create())
        return fCreated;
    fCreated = true;
    setPageItemHelper(fCreationHelper->getNewPageItemHelper());
    adoptTextHelper(fCreationHelper->getNewTextHelper());
    return true;
}
