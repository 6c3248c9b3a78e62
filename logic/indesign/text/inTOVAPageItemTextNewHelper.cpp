// A text frame still to be made: where, on which layer and in which
// document; made once, then it hands out the new frame's helpers.
#include "host/Layout.h"
#include "host/text/Text.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"

namespace {
// What an empty side grows to.
constexpr double kMinimumSide = 18.0;
}  // namespace

void inTOVAPageItemTextNewHelper::setBounds(const host::PMRect& bounds) {
    // Passing through setLocation means an empty or reversed rectangle is corrected here as well.
    setLocation(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

bool inTOVAPageItemTextNewHelper::setLocation(double left, double top, double right, double bottom) {
    if (right <= left || bottom <= top) {
        alertError(DTP_POS, "inTOVAPageItemTextNewHelper::setLocation size is 0");
        // Each side is corrected on its own, keeping left and top fixed: left 100 and right 90
        // give a right of 118, while a valid height stays. The result is true even then, so only
        // the alert tells of the change.
        if (right <= left)
            right = left + kMinimumSide;
        if (bottom <= top)
            bottom = top + kMinimumSide;
    }
    fBounds = host::PMRect{left, top, right, bottom};
    fLocationSet = true;
    return true;
}

void inTOVAPageItemTextNewHelper::setLocation(double x, double y, double size) {
    setLocation(x, y, x + size, y + size);
}

void inTOVAPageItemTextNewHelper::setFromPageItem(dtpPageItem& item) {
    double left = 0, top = 0, right = 0, bottom = 0;
    // An item without bounds changes nothing, so a location set earlier still holds.
    if (!item.getBounds(left, top, right, bottom, false, false))
        return;
    fBounds = host::PMRect{left, top, right, bottom};
    // The layer name is replaced but the permission to create a layer is not. To use another
    // layer, call setLayer after this method.
    fLayerName = item.getLayerName();
    // With another kind of item helper, the document set before stays in force.
    if (auto* helper = dynamic_cast<inTOVAPageItemHelper*>(item.getPageItemHelper()))
        fDocument = getDocumentUIDRef(helper->getUIDRef().GetDataBase());
    fLocationSet = true;
}

void inTOVAPageItemTextNewHelper::setLayer(const std::wstring& layerName, bool mayCreate) {
    fLayerName = layerName;
    fCreateLayer = mayCreate;
}

void inTOVAPageItemTextNewHelper::setDocument(dtpDocument& document) {
    auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
    if (!helper) {
        logSoftwareAssert(DTP_POS, "docHelper");
        return;
    }
    fDocument = helper->getDocumentUIDRef();
}

bool inTOVAPageItemTextNewHelper::create() {
    // A second call returns true without making another frame. Before that, a missing location,
    // document or layer name gives false, and the call can be repeated once it is set.
    if (fCreated || !fLocationSet || fDocument.IsNull() || fLayerName.empty())
        return fCreated;
    host::UIDRef parent;
    // The layer lookup gets a copy, so fBounds keeps the rectangle the caller set.
    host::PMRect bounds = fBounds;
    if (!getNewItemParent(fDocument, fLayerName, fCreateLayer, parent, bounds))
        return false;
    fFrame = host::SDKLayoutHelper().CreateTextFrame(parent, bounds);
    fCreated = !fFrame.IsNull();
    return fCreated;
}

bool inTOVAPageItemTextNewHelper::createFrom(dtpPageItem* item) {
    auto* helper = item ? dynamic_cast<inTOVAPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    // Neither a location nor a layer name is needed on this path, as both come from the item. If a
    // frame was already made, the answer is true and the item is ignored.
    if (!helper || fCreated)
        return fCreated;
    const host::UIDRef source = helper->getUIDRef();
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(source, "hier");
    if (!hierarchy)
        return false;
    const host::UIDRef layerRef(source.GetDataBase(), hierarchy->GetLayerUID());
    host::InterfacePtr<host::ISpreadLayer> spreadLayer = queryReported<host::ISpreadLayer>(layerRef, "spreadLayer");
    if (!spreadLayer)
        return false;
    host::InterfacePtr<host::IDocumentLayer> layer(source.GetDataBase(), spreadLayer->GetDocLayerUID());
    // The lock belongs to the document layer, which is reached through the spread layer.
    if (layer && layer->IsLocked())
        return false;
    host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(source);
    // The new frame's parent is the spread layer, so its rectangle must be in that layer's inner
    // coordinates; pasteboard values would misplace it wherever the two differ. fBounds is not
    // updated here, so getBounds does not describe this frame.
    host::Geometry::TransformPasteboardRectToInner(layerRef, bounds);
    fFrame = host::SDKLayoutHelper().CreateTextFrame(layerRef, bounds);
    fCreated = !fFrame.IsNull();
    if (fCreated)
        fDocument = getDocumentUIDRef(source.GetDataBase());
    return fCreated;
}

std::unique_ptr<dtpPageItemHelper> inTOVAPageItemTextNewHelper::getNewPageItemHelper() {
    // Each call makes a fresh helper on the same frame, owned by the caller; before a frame exists
    // the result is null.
    return fCreated ? std::make_unique<inTOVAPageItemHelper>(fFrame) : nullptr;
}

std::unique_ptr<dtpPageItemTextHelper> inTOVAPageItemTextNewHelper::getNewTextHelper() {
    return fCreated ? std::make_unique<inTOVAPageItemTextHelper>(fFrame) : nullptr;
}
