/*
 * Reads and inserts the text of an existing frame, and creates new text frames. The first helper
 * keeps only the frame's reference and looks up its story for each request. The second collects a
 * document, a layer and bounds, makes the frame in create and then hands out helpers for it. Its
 * document must be set before its layer, because setLayer searches the document at once.
 */
#include "logic/indesign/inTOVAPageItemTextHelpers.h"

#include "host/Database.h"
#include "host/Layout.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/inTOVADocumentHelper.h"
#include "logic/indesign/inTOVALogicUtils.h"
#include "logic/indesign/inTOVAPageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"

inTOVAPageItemTextHelper::inTOVAPageItemTextHelper(const host::UIDRef& frame) : fFrame(frame) {}

// A frame without a database gives the null reference, which the callers test for before they use
// the story.
host::UIDRef inTOVAPageItemTextHelper::getStoryRef() const {
    return fFrame.GetDataBase() ? host::TextUtils::GetStoryOf(fFrame) : host::UIDRef::gNull;
}

// The index counts from the start of the story, not of this frame, because the text goes into the
// story that linked frames share.
bool inTOVAPageItemTextHelper::importText(const std::wstring& text, std::int32_t index) {
    const host::UIDRef story = getStoryRef();
    if (!story.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "textModel");
        return false;
    }
    return chkSuccess(host::TextCmds::InsertText(story, index, host::WideString(text).Units()), "InsertText %d\n");
}

// The copy refers to the same frame and story; no text is duplicated.
std::unique_ptr<dtpPageItemTextHelper> inTOVAPageItemTextHelper::clone() {
    return std::make_unique<inTOVAPageItemTextHelper>(fFrame);
}

void inTOVAPageItemTextHelper::setPageItemIDData(const dtpPageItemIDData& item) { fFrame = item.toUIDRef(); }

// Out-of-range positions are cut to the story instead of failing. In a story of length 10, -3 to
// 50 reads all of it, and 8 to 5 gives an empty string.
std::wstring inTOVAPageItemTextHelper::getCharacters(std::int32_t start, std::int32_t end) {
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    if (!model)
        return {};
    const std::int32_t length = model->TotalLength();
    start = std::clamp(start, 0, length);
    // The start must be clamped first, as it is the lower bound here; this keeps the length passed
    // to GetText from being negative.
    end = std::clamp(end, start, length);
    return host::WideString(model->GetText(start, end - start)).ToWString();
}

// Positions are those of the story. With length 101, a frame starting at 40 and spanning 30 gives
// a start of 40 and a shown end of 70. The frame end is 70 too if other frames follow, but 100 if
// this is the last one.
dtpTextRange inTOVAPageItemTextHelper::getTextRange() {
    dtpTextRange range;
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    if (!model)
        return range;
    // These values stand when no text frame is found: the range then reaches to the story's last
    // position.
    range.fFrameEnd = range.fShownEnd = range.fStoryLast = model->TotalLength() - 1;
    if (host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame()) {
        // Limiting the start to the last position also keeps the lower bound of the next clamp
        // from exceeding its upper one.
        range.fFrameStart = std::min(frame->GetTextStart(), range.fStoryLast);
        range.fShownEnd = std::clamp(frame->GetTextStart() + frame->GetTextSpan(), range.fFrameStart, range.fStoryLast);
        // The last frame keeps the story's end as its own, so text that does not fit still belongs
        // to it.
        if (!frame->IsLastFrame())
            range.fFrameEnd = range.fShownEnd;
    }
    return range;
}

// The pointer is empty when the frame has no database or holds no multi-column text frame, so
// callers must test it.
host::InterfacePtr<host::IMultiColumnTextFrame> inTOVAPageItemTextHelper::getTextFrame() const {
    const host::UID multiColumn = fFrame.GetDataBase() ? host::TextUtils::GetMultiColumnOf(fFrame) : host::kInvalidUID;
    if (!multiColumn.IsValid())
        return {};
    return host::InterfacePtr<host::IMultiColumnTextFrame>(fFrame.GetDataBase(), multiColumn);
}

// The page item helper decides: the frame must exist and its layer must not be locked.
bool inTOVAPageItemTextHelper::canModify() { return inTOVAPageItemHelper(fFrame).canModify(); }

dtpPageItemIDData inTOVAPageItemTextHelper::getTextModel() {
    const host::UIDRef story = getStoryRef();
    return story.GetDataBase() ? dtpPageItemIDData(story) : dtpPageItemIDData();
}

dtpPageItemIDData inTOVAPageItemTextHelper::getFrameUIDRef() { return dtpPageItemIDData(fFrame); }

// Served by the tagged-text and table helpers still to come.
void inTOVAPageItemTextHelper::resetPageItemTableModelIDData(const dtpPageItemIDData&) {}
std::int32_t inTOVAPageItemTextHelper::getInsertPos(double, double) { return 0; }
void inTOVAPageItemTextHelper::copyInto(dtpPageItemTextHelper&, std::int32_t, std::int32_t) {}
void inTOVAPageItemTextHelper::adjust(double) {}
std::int32_t inTOVAPageItemTextHelper::isOverset() { return 0; }
std::int32_t inTOVAPageItemTextHelper::getOversetState() { return 0; }
std::unique_ptr<dtpPageItem> inTOVAPageItemTextHelper::createSplitPart(double, double, dtpPageItem**, bool, bool&) { return nullptr; }
std::unique_ptr<class dtpPageItemIterator> inTOVAPageItemTextHelper::createItemIterator() { return nullptr; }
void inTOVAPageItemTextHelper::updateTagging(dtpRef&, std::int32_t) {}
void inTOVAPageItemTextHelper::setTableCellData(const dtpTable&, std::int32_t, std::int32_t) {}
void inTOVAPageItemTextHelper::updateTableCell(const dtpTable&, std::int32_t, std::int32_t) {}
std::vector<dtpPageItemIDData> inTOVAPageItemTextHelper::getParts() { return {}; }
bool inTOVAPageItemTextHelper::isSetHeightToContent() { return false; }
std::vector<dtpMountedItemRecord> inTOVAPageItemTextHelper::getMountedItemRecords() { return {}; }
void inTOVAPageItemTextHelper::setILFlag(bool) {}
bool inTOVAPageItemTextHelper::getILFlag() { return false; }
std::unique_ptr<dtpPageItem> inTOVAPageItemTextHelper::duplicate() { return nullptr; }


// Makes a square with its top-left corner at the given point. A size of zero or less becomes 18,
// so the point 10, 20 with size 0 gives the corners 10, 20 and 28, 38.
void inTOVAPageItemTextNewHelper::setLocation(double x, double y, double size) {
    if (size <= 0)
        size = 18;
    fBounds = host::PMRect{x, y, x + size, y + size};
}

// Takes over bounds and document from the item, each only if available; otherwise the earlier
// value stays. The layer is not taken over and has to be set separately.
void inTOVAPageItemTextNewHelper::setFromPageItem(dtpPageItem& item) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (item.getBounds(left, top, right, bottom, false, false))
        fBounds = host::PMRect{left, top, right, bottom};
    if (auto* helper = dynamic_cast<inTOVAPageItemHelper*>(item.getPageItemHelper()))
        fDocument = getDocumentUIDRef(helper->getUIDRef().GetDataBase());
}

// Looks the layer up in the current document straight away. A document set afterwards does not
// renew the layer, so setLayer must then be called again.
void inTOVAPageItemTextNewHelper::setLayer(const std::wstring& layerName, bool mayCreate) {
    fLayer = getLayerUID(fDocument.GetDataBase(), fDocument.GetUID(), layerName, mayCreate);
}

void inTOVAPageItemTextNewHelper::setDocument(dtpDocument& document) {
    auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
    // A document with another kind of helper leaves the null reference here.
    fDocument = helper ? helper->getDocumentUIDRef() : host::UIDRef::gNull;
}

// Needs the document, layer and bounds set beforehand. The frame is made once: after a success,
// further calls return true without adding another.
bool inTOVAPageItemTextNewHelper::create() {
    if (fFrame.GetDataBase())
        return true;
    host::InterfacePtr<host::IDocumentLayer> layer(fDocument.GetDataBase(), fLayer);
    if (!layer) {
        logSoftwareAssert(DTP_POS, "layer");
        return false;
    }
    host::UIDRef parent;
    // A copy is passed on, so fBounds keeps what was set, whatever the call does to its argument.
    host::PMRect bounds = fBounds;
    if (!getPageItemCreateData(parent, bounds, layer.get(), fDocument))
        return false;
    fFrame = host::SDKLayoutHelper().CreateTextFrame(parent, bounds);
    // After a failure the reference has no database, so create can be tried again and the getters
    // below still answer null.
    if (!fFrame.GetDataBase()) {
        alertError(DTP_POS, "CreateTextFrame failed\n");
        return false;
    }
    return true;
}

// Null until create has succeeded. Each call builds a new helper, owned by the caller, for the
// same frame.
std::unique_ptr<dtpPageItemHelper> inTOVAPageItemTextNewHelper::getNewPageItemHelper() {
    return fFrame.GetDataBase() ? std::make_unique<inTOVAPageItemHelper>(fFrame) : nullptr;
}

// Follows the same rule as getNewPageItemHelper; the two helpers are independent objects on one
// frame.
std::unique_ptr<dtpPageItemTextHelper> inTOVAPageItemTextNewHelper::getNewTextHelper() {
    return fFrame.GetDataBase() ? std::make_unique<inTOVAPageItemTextHelper>(fFrame) : nullptr;
}
