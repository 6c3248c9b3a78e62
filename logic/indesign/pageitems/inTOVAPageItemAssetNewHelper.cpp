/*
 * Collects where and in which document a graphic frame should go, makes the frame once, and then
 * hands out helpers bound to it. The setters just store values; create() turns them into a
 * rectangle on a layer, while createInline() and makeInline() work from a text item's story and
 * both end in anchorInText(). All three share fCreated and fNewFrame, which are set together and
 * only after the host returned a usable reference, so one object yields at most one frame. Setting
 * a location commits the object to create(), because the inline routes refuse to run once
 * fLocationSet is true.
 */
#include "logic/indesign/pageitems/inTOVAPageItemAssetNewHelper.h"

#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemAssetHelper.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

namespace {

// The side a frame gets when it was given none.
constexpr double kDefaultSide = 18.0;
// Graphic frame, as the path utility makes it.
constexpr std::int32_t kGraphicFrameKind = 2;
constexpr std::int32_t kInnerSpace = 2;

// Yields the null reference for an item that has no page item helper or one of another type;
// makeInline() detects that by the missing database.
host::UIDRef hostRef(const dtpPageItem& item) {
    const auto* helper = dynamic_cast<const inTOVAPageItemHelper*>(item.getPageItemHelper());
    return helper ? helper->getUIDRef() : host::UIDRef::gNull;
}

// The parent may carry an invalid UID, as createInline() passes it: the rectangle is then made
// without a parent and gets its place when it is anchored. The null reference comes back when the
// path utility is unavailable.
host::UIDRef makeRectangle(const host::UIDRef& parent, const host::PMRect& rect, host::IDataBase* db) {
    host::InterfacePtr<host::IPathUtils> paths(host::QueryUtils<host::IPathUtils>());
    return paths ? paths->CreateRectangleSpline(parent, rect, kGraphicFrameKind, 1, kInnerSpace, db)
                 : host::UIDRef::gNull;
}

}  // namespace

// An empty or reversed rectangle is reported but still accepted, so the result is true in every
// case. Right and bottom are recomputed from left and top: left 50 with right 40 becomes right 68,
// while the left edge stays put.
bool inTOVAPageItemAssetNewHelper::setLocation(const dtpBounds& bounds) {
    fLeft = bounds.fLeft;
    fTop = bounds.fTop;
    fRight = bounds.fRight;
    fBottom = bounds.fBottom;
    if (fRight <= fLeft || fBottom <= fTop)
        alertError(DTP_POS, "inTOVAPageItemAssetNewHelper::setLocation size is 0");
    if (fRight - fLeft <= 0)
        fRight = fLeft + kDefaultSide;
    if (fBottom - fTop <= 0)
        fBottom = fTop + kDefaultSide;
    // No method clears this flag again, so from here on the object can no longer make an inline
    // frame.
    fLocationSet = true;
    return true;
}

dtpBounds inTOVAPageItemAssetNewHelper::getBounds() const { return dtpBounds(fLeft, fTop, fRight, fBottom); }

// Takes over rectangle and layer name from an existing item, without the minimum size that
// setLocation() enforces. The document is derived from the database of the item's text frame, so
// an item without a text helper leaves fDocument as it was and setDocument() has to supply it
// before create().
bool inTOVAPageItemAssetNewHelper::setFromPageItem(dtpPageItem& item, std::int32_t) {
    item.getBounds(fLeft, fTop, fRight, fBottom, true, false);
    fLayerName = item.getLayerName();
    if (dtpPageItemTextHelper* text = item.getPageItemTextHelper())
        fDocument = getDocumentUIDRef(toUIDRef(text->getFrameUIDRef()).GetDataBase());
    fLocationSet = true;
    return true;
}

// A document whose helper is of another type is logged and leaves the previously stored document
// in place.
bool inTOVAPageItemAssetNewHelper::setDocument(dtpDocument& document) {
    auto* helper = dynamic_cast<inTOVADocumentHelper*>(document.getDocumentHelper());
    if (!helper) {
        logSoftwareAssert(DTP_POS, "docHelper");
        return false;
    }
    fDocument = helper->getDocumentUIDRef();
    return true;
}

// Nothing is looked up here; the name and the permission to create the layer are handed on when
// create() runs, so this must be called before it.
bool inTOVAPageItemAssetNewHelper::setLayer(const std::wstring& layerName, bool mayCreate) {
    fLayerName = layerName;
    fCreateLayer = mayCreate;
    return true;
}

bool inTOVAPageItemAssetNewHelper::create() {
    // Needs location, document and layer name. Returning fCreated makes a repeated call report
    // true without making a second frame, while a call with missing input reports false.
    if (!fLocationSet || fCreated || !fDocument.GetDataBase() || fLayerName.empty())
        return fCreated;
    host::UIDRef parent;
    host::PMRect rect{fLeft, fTop, fRight, fBottom};
    // Must come before the rectangle is made, because it resolves document and layer to the parent
    // that the rectangle is created under.
    if (!getNewItemParent(fDocument, fLayerName, fCreateLayer, parent, rect))
        return false;
    const host::UIDRef frame = makeRectangle(parent, rect, fDocument.GetDataBase());
    if (frame.GetDataBase()) {
        fNewFrame = frame;
        fCreated = true;
    }
    return fCreated;
}

host::UIDRef inTOVAPageItemAssetNewHelper::storyOf(dtpPageItem& textItem) {
    dtpPageItemTextHelper* text = textItem.getPageItemTextHelper();
    const host::UIDRef story = text ? toUIDRef(text->getTextModel()) : host::UIDRef::gNull;
    if (!story.GetDataBase())
        logSoftwareAssert(DTP_POS, "textModel");
    return story;
}

bool inTOVAPageItemAssetNewHelper::createInline(dtpPageItem& textItem, std::int32_t textIndex, double width,
                                                double height) {
    // The same guard as in create(), with the location test reversed: an object that already has
    // its frame answers true, one that was given a location answers false.
    if (fLocationSet || fCreated || !textItem.getPageItemTextHelper())
        return fCreated;
    const host::UIDRef story = storyOf(textItem);
    if (!story.GetDataBase())
        return false;
    // The rectangle starts at 0, 0, since its position will follow from the text; it is made in
    // the story's own database so that the anchor can refer to it by UID.
    const host::UIDRef frame = makeRectangle(host::UIDRef(story.GetDataBase(), host::kInvalidUID),
                                             host::PMRect{0, 0, width, height}, story.GetDataBase());
    const host::UIDRef anchored = anchorInText(story, textIndex, frame);
    if (anchored.GetDataBase()) {
        fNewFrame = anchored;
        fCreated = true;
    }
    return fCreated;
}

// Anchors a copy and leaves the source frame where it is. The order is style, copy, anchor; a
// style that can't be found or applied doesn't stop the other two steps.
bool inTOVAPageItemAssetNewHelper::makeInline(dtpPageItem& textItem, std::int32_t textIndex, dtpPageItem& frame) {
    const host::UIDRef source = hostRef(frame);
    if (fLocationSet || fCreated || !textItem.getPageItemTextHelper() || !source.GetDataBase())
        return fCreated;
    const host::UIDRef story = storyOf(textItem);
    if (!story.GetDataBase())
        return false;
    // Done while textIndex still refers to the text as the caller saw it, before anchorInText()
    // inserts a character at that position.
    applyStyleToDest(story, getSrcParaStyle(source), textIndex);

    host::InterfacePtr<host::IDataExchangeHandler> handler(static_cast<host::IDataExchangeHandler*>(
        host::CreateObject(host::kDataExchangeHandlerBoss, host::kDataExchangeHandlerIID)));
    if (!handler) {
        logSoftwareAssert(DTP_POS, "dataExchangeHandler");
        return false;
    }
    host::InterfacePtr<host::ICommand> command;
    host::InterfacePtr<host::ICopyItemsCmdData> data =
        createCommandData<host::ICopyItemsCmdData>(host::ClassID(3844), "copyCmd", "copyCmdData", command);
    if (!data)
        return false;
    host::CopyItemsSpec spec;
    spec.targetParent = fDocument;
    data->Set(spec);
    command->SetItemList(host::UIDList(source));
    // An empty item list after a successful command counts as failure too; fCreated is still false
    // at this point.
    if (!processCommand(command.get()) || command->GetItemList().IsEmpty())
        return fCreated;
    // The list held the source when the command was set up, so it may be read as the copy only
    // after the command has been processed.
    const host::UIDRef anchored = anchorInText(story, textIndex, command->GetItemList().GetRef(0));
    if (anchored.GetDataBase()) {
        fNewFrame = anchored;
        fCreated = true;
    }
    return fCreated;
}

// Works in two steps, because an inline frame hangs on a character: first a placeholder is
// inserted, then that character is bound to the frame. On success the reference passed in is
// returned unchanged.
host::UIDRef inTOVAPageItemAssetNewHelper::anchorInText(const host::UIDRef& story, std::int32_t index,
                                                        const host::UIDRef& frame) {
    if (!frame.GetDataBase() || !frame.GetUID().IsValid())
        return host::UIDRef::gNull;
    host::InterfacePtr<host::ITextModelCmds> commands = queryReported<host::ITextModelCmds>(story, "textModelCmds");
    if (!commands)
        return host::UIDRef::gNull;
    host::InterfacePtr<host::ICommand> insert(commands->InsertCmd(index, std::u16string(1, u'\uFFFC')));
    if (!insert) {
        logSoftwareAssert(DTP_POS, "insertTextCmd");
        return host::UIDRef::gNull;
    }
    if (!processCommand(insert.get()))
        return host::UIDRef::gNull;
    host::InterfacePtr<host::ICommand> change = createCommandReported(host::kChangeInlineGraphicCmdBoss, "changeILGCmd");
    if (!change)
        return host::UIDRef::gNull;
    host::InterfacePtr<host::IRangeData> range = queryReported<host::IRangeData>(change.get(), "rangeData");
    host::InterfacePtr<host::IUIDData> uid = queryReported<host::IUIDData>(change.get(), "ilgUIDData");
    if (!range || !uid)
        return host::UIDRef::gNull;
    // Covers exactly the inserted placeholder: for index 5 the range runs from 5 to 6. The
    // insertion must therefore have been processed before this command is.
    range->Set(host::TextRangeSpec{index, index + 1});
    uid->Set(frame);
    change->SetItemList(host::UIDList(story));
    return processCommand(change.get()) ? frame : host::UIDRef::gNull;
}

std::wstring inTOVAPageItemAssetNewHelper::getSrcParaStyle(const host::UIDRef& frame) {
    host::IDataBase* db = frame.GetDataBase();
    host::InterfacePtr<host::IInlineData> inlineData;
    // Climbs from the frame through its parents until one carries the inline data, which knows the
    // story and the text index. The frame itself isn't tested, its direct parent is the first
    // candidate. A frame that isn't anchored runs out of valid parents and ends in the logged case
    // below.
    for (host::UID at = frame.GetUID(); at.IsValid() && !inlineData;) {
        host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(host::UIDRef(db, at), "itemHier");
        if (!hierarchy)
            return {};
        at = hierarchy->GetParentUID();
        inlineData = host::InterfacePtr<host::IInlineData>(db, at);
    }
    if (!inlineData) {
        logSoftwareAssert(DTP_POS, "inlineData");
        return {};
    }
    if (!queryDocument(db)) {
        logSoftwareAssert(DTP_POS, "doc");
        return {};
    }
    host::InterfacePtr<host::ITextTarget> target(
        static_cast<host::ITextTarget*>(host::CreateObject(host::kTextTargetBoss, host::kTextTargetIID)));
    if (!target) {
        logSoftwareAssert(DTP_POS, "mtTarget");
        return {};
    }
    const host::UIDRef story = inlineData->GetStoryRef();
    if (!queryReported<host::ITextModel>(story, "itemModel"))
        return {};
    const std::int32_t index = inlineData->GetTextIndex();
    // The style suite is queried from this target and answers for its focus, so the focus on the
    // anchor character has to be set first.
    target->SetTextFocus(story, index, index + 1);
    host::InterfacePtr<host::IParaStyleSuite> suite = queryReported<host::IParaStyleSuite>(target.get(), "paraStyleSuite");
    if (!suite)
        return {};
    host::InterfacePtr<host::IStyleInfo> info =
        queryReported<host::IStyleInfo>(host::UIDRef(db, suite->GetParaStyleUID()), "paraStyleInfo");
    return info ? info->GetName().GetWString() : std::wstring();
}

void inTOVAPageItemAssetNewHelper::applyStyleToDest(const host::UIDRef& story, const std::wstring& styleName,
                                                    std::int32_t index) {
    host::InterfacePtr<host::IDocument> document = queryDocument(story.GetDataBase());
    if (!document) {
        logSoftwareAssert(DTP_POS, "destDoc");
        return;
    }
    // Looked up by name in the destination document, because a style UID from the source has
    // meaning only in its own database. If the name isn't found, the text keeps its current style.
    const host::UID style = inTOVACompatUtils::getParaStyleUID(document.get(), host::PMString(host::WideString(styleName)));
    if (!style.IsValid())
        return;
    host::InterfacePtr<host::ITextModelCmds> commands = queryReported<host::ITextModelCmds>(story, "textModelCmds");
    if (!commands)
        return;
    host::InterfacePtr<host::ICommand> apply(commands->ApplyStyleCmd(index, 1, host::StyleKind::kParagraph, style, true));
    if (apply)
        processCommand(apply.get());
}

// Each call makes a new helper on the same frame and passes ownership to the caller; before a
// successful creation the result is null.
std::unique_ptr<dtpPageItemHelper> inTOVAPageItemAssetNewHelper::getNewPageItemHelper() {
    return fCreated ? std::make_unique<inTOVAPageItemHelper>(fNewFrame) : nullptr;
}

std::unique_ptr<dtpPageItemAssetHelper> inTOVAPageItemAssetNewHelper::getNewAssetHelper() {
    return fCreated ? std::make_unique<inTOVAPageItemAssetHelper>(fNewFrame) : nullptr;
}
