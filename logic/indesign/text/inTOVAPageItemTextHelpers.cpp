/*
 * Works on the text of one text frame in the layout: reads ranges and characters, inserts, pastes
 * and styles text, finds the item data that governs the frame, and duplicates linked frames as
 * one. The frame reference is the only state kept; the story and the multi-column frame are looked
 * up from it on each call, so retargeting the helper needs no cache to be cleared. A story's
 * length counts its closing return, which is why the last index is the length less one and a
 * length of 1 means no text. Lookups that fail end in a neutral result such as an empty string, 0
 * or null rather than an exception.
 */
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"

#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/Utilities.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/model/dtpPageItem.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"

#include <algorithm>
#include <cmath>

inTOVAPageItemTextHelper::inTOVAPageItemTextHelper(const host::UIDRef& frame) : fFrame(frame) {}

host::UIDRef inTOVAPageItemTextHelper::getStoryRef() const {
    // Callers test the result's database, not the frame's: a frame without one skips the lookup
    // and gives the null reference.
    return fFrame.GetDataBase() ? host::TextUtils::GetStoryOf(fFrame) : host::UIDRef::gNull;
}

bool inTOVAPageItemTextHelper::importText(const std::wstring& text, std::int32_t index) {
    const host::UIDRef story = getStoryRef();
    if (!story.GetDataBase()) {
        logSoftwareAssert(DTP_POS, "textModel");
        return false;
    }
    // The index goes to the host as given; unlike getCharacters, nothing here clamps it to the
    // story.
    return chkSuccess(host::TextCmds::InsertText(story, index, host::WideString(text).Units()), "InsertText %d\n");
}

std::unique_ptr<dtpPageItemTextHelper> inTOVAPageItemTextHelper::clone() {
    return std::make_unique<inTOVAPageItemTextHelper>(fFrame);
}

void inTOVAPageItemTextHelper::setPageItemIDData(const dtpPageItemIDData& item) { fFrame = toUIDRef(item); }

std::wstring inTOVAPageItemTextHelper::getCharacters(std::int32_t start, std::int32_t end) {
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    if (!model)
        return {};
    const std::int32_t length = model->TotalLength();
    start = std::clamp(start, 0, length);
    // The end is clamped against the start already clamped, so a reversed range becomes empty
    // instead of giving a negative length. With a length of 10, 8 to 50 reads two characters and 8
    // to 3 reads none.
    end = std::clamp(end, start, length);
    return host::WideString(model->GetText(start, end - start)).ToWString();
}

dtpTextRange inTOVAPageItemTextHelper::getTextRange() {
    dtpTextRange range;
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    if (!model)
        return range;
    // These values stand when there is no text frame: the whole story counts as the frame's part
    // and as shown.
    range.fFrameEnd = range.fShownEnd = range.fStoryLast = model->TotalLength() - 1;
    if (host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame()) {
        // Asked once: each answer walks the frame's columns.
        const std::int32_t start = frame->GetTextStart();
        // Holding the start to the last index also keeps the bounds of the clamp below in order,
        // which std::clamp requires.
        range.fFrameStart = std::min(start, range.fStoryLast);
        range.fShownEnd = std::clamp(start + frame->GetTextSpan(), range.fFrameStart, range.fStoryLast);
        // With a story length of 100, a start of 40 and a span of 30, the shown end is 70. If
        // other frames follow, the frame's part ends at 70 too; in the last frame it stays at 99.
        if (!frame->IsLastFrame())
            range.fFrameEnd = range.fShownEnd;
    }
    return range;
}

dtpTextRange inTOVAPageItemTextHelper::getTextExtent() {
    // A frame alone in its thread (or no frame) holds the whole story: only
    // a frame that others precede or follow needs its columns' composed text.
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    if (!model)
        return dtpPageItemTextHelper::getTextExtent();
    const host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    if (frame && (!frame->IsLastFrame() || frame->GetPreviousFrame().IsValid()))
        return dtpPageItemTextHelper::getTextExtent();
    dtpTextRange range;
    range.fFrameEnd = range.fStoryLast = model->TotalLength() - 1;
    // The first frame's text starts the story.
    if (frame)
        range.fFrameStart = std::min(0, range.fStoryLast);
    // The shown end is not measured on this path, only set to the start. Code that needs to know
    // how much text is visible must call getTextRange.
    range.fShownEnd = range.fFrameStart;
    return range;
}

std::int32_t inTOVAPageItemTextHelper::storyLast() {
    // As getTextRange sets it, without walking the frame's columns.
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    // Without a model this gives the default range's value, the same that getTextRange returns in
    // that case.
    return model ? model->TotalLength() - 1 : dtpTextRange().fStoryLast;
}

bool inTOVAPageItemTextHelper::mayHoldTags(std::int32_t start, std::int32_t end) {
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    // True only means that tags are possible, so a story that cannot be read must answer true;
    // false is the answer that lets a caller skip the search for tags.
    if (!model)
        return true;
    const std::int32_t length = model->TotalLength();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    // The tag iterator stops only at an element's marker or at a '<'.
    return model->GetText(start, end - start).find_first_of(u"<\uFEFF") != std::u16string::npos;
}

host::InterfacePtr<host::IMultiColumnTextFrame> inTOVAPageItemTextHelper::getTextFrame() const {
    // An invalid UID covers both a frame without a database and an item without text, so one test
    // below serves for both.
    const host::UID multiColumn = fFrame.GetDataBase() ? host::TextUtils::GetMultiColumnOf(fFrame) : host::kInvalidUID;
    if (!multiColumn.IsValid())
        return {};
    return host::InterfacePtr<host::IMultiColumnTextFrame>(fFrame.GetDataBase(), multiColumn);
}

bool inTOVAPageItemTextHelper::canModify() { return inTOVAPageItemHelper(fFrame).canModify(); }

dtpPageItemIDData inTOVAPageItemTextHelper::getTextModel() {
    const host::UIDRef story = getStoryRef();
    return story.GetDataBase() ? toPageItemID(story) : dtpPageItemIDData();
}

dtpPageItemIDData inTOVAPageItemTextHelper::getFrameUIDRef() { return toPageItemID(fFrame); }

std::int32_t inTOVAPageItemTextHelper::getInsertPos(double x, double y) {
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    // A missing frame or model and a point that hits no text all give 0, so a caller cannot tell
    // them from a hit on the first character.
    if (!frame || !model)
        return 0;
    const std::int32_t index = frame->HitTest(host::PMPoint{x, y});
    if (index < 0)
        return 0;
    // The closing return is the furthest position handed out, so inserted text lands before it:
    // with a length of 10, a hit at 10 becomes 9.
    return std::min(index, model->TotalLength() - 1);
}

void inTOVAPageItemTextHelper::copyInto(dtpPageItemTextHelper& other, std::int32_t a, std::int32_t b) {
    const host::UIDRef story = getStoryRef();
    host::InterfacePtr<host::ITextModel> model(story);
    auto* target = dynamic_cast<inTOVAPageItemTextHelper*>(&other);
    // The paste needs the other helper's story, so a helper of another class makes the call do
    // nothing. So does a source holding just its closing return.
    if (!model || !target || model->TotalLength() <= 1)
        return;
    const host::UIDRef targetStory = target->getStoryRef();
    host::InterfacePtr<host::ITextModelCmds> cmds = queryReported<host::ITextModelCmds>(targetStory, "textModelCmds");
    if (!cmds)
        return;
    // The two numbers are a point on the target's side, not a range of this story. Where the point
    // hits no text, the paste goes to the start of the target story.
    const std::int32_t at = target->getInsertPos(a, b);
    host::InterfacePtr<host::ICommand> paste(cmds->PasteCmd(at, story, 0, model->TotalLength() - 1));
    if (!paste) {
        logSoftwareAssert(DTP_POS, "pasteCmd");
        return;
    }
    processCommand(paste.get());
}

void inTOVAPageItemTextHelper::applyStyle(const std::wstring& paragraphStyle, std::int32_t start, std::int32_t end) {
    const host::UIDRef story = getStoryRef();
    host::InterfacePtr<host::IDocument> document = queryDocument(story.GetDataBase());
    host::InterfacePtr<host::ITextModelCmds> cmds = queryReported<host::ITextModelCmds>(story, "textModelCmds");
    // An empty or reversed range is left alone, so the length passed to the command below is at
    // least 1.
    if (!document || !cmds || end <= start)
        return;
    const host::UIDRef workspace = document->GetDocWorkSpace();
    host::UID style = getStyleUID(paragraphStyle, workspace);
    // An unknown style name is not an error: the text gets the document's default paragraph style
    // instead.
    if (!style.IsValid())
        style = inTOVACompatUtils::getDefaultParaStyleUID(document.get());
    // The command takes a start and a length, so a range from 5 to 12 is passed as 5 and 7.
    host::InterfacePtr<host::ICommand> cmd(cmds->ApplyStyleCmd(start, end - start, host::StyleKind::kParagraph, style, false));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "applyStyleCmd");
        return;
    }
    processCommand(cmd.get());
}

const dtpTOVAPageItemDataHolder* inTOVAPageItemTextHelper::pageItemRecord() const {
    host::IDataBase* db = fFrame.GetDataBase();
    if (!db)
        return nullptr;
    // A default-made record stands for no data. An item whose record equals it is treated as
    // having none, and the search moves on to its groups.
    static const dtpTOVAPageItemDataHolder kNoData;
    // The pointer returned outlives the helper made on this line, so the record must live in
    // storage that the helper does not own.
    const dtpTOVAPageItemDataHolder& own = inTOVAPageItemHelper(fFrame).getTOVAPageItemData();
    if (own != kNoData)
        return &own;
    host::InterfacePtr<host::IHierarchy> hierarchy(fFrame);
    // The climb goes on past parents that are no groups and groups without data, up to the top of
    // the hierarchy. For a frame in an empty group A inside a group B with data, the result is B's
    // record.
    for (host::UID parent = hierarchy ? hierarchy->GetParentUID() : host::kInvalidUID; parent.IsValid();) {
        const host::UIDRef ref(db, parent);
        inTOVAPageItemHelper helper(ref);
        if (helper.isGroupItem(true)) {
            const dtpTOVAPageItemDataHolder& group = helper.getTOVAPageItemData();
            if (group != kNoData)
                return &group;
        }
        host::InterfacePtr<host::IHierarchy> up(ref);
        parent = up ? up->GetParentUID() : host::kInvalidUID;
    }
    return nullptr;
}

bool inTOVAPageItemTextHelper::getPageItemData(dtpTOVAPageItemDataHolder& out) const {
    const dtpTOVAPageItemDataHolder* record = pageItemRecord();
    if (!record)
        return false;
    // The record is copied only on success; on false the caller's holder keeps what it had.
    out = *record;
    return true;
}

bool inTOVAPageItemTextHelper::getFramePageItemData(dtpTOVAPageItemDataHolder& data) { return getPageItemData(data); }

bool inTOVAPageItemTextHelper::readFramePageItemData(
    const std::function<void(const dtpTOVAPageItemDataHolder&)>& use) {
    const dtpTOVAPageItemDataHolder* record = pageItemRecord();
    if (!record)
        return false;
    // The callback sees the stored record itself, without a copy. It must not keep the reference
    // or set a record while still reading it.
    use(*record);
    return true;
}

std::vector<dtpPageItemIDData> inTOVAPageItemTextHelper::getParts() {
    std::vector<dtpPageItemIDData> parts;
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame)
        return parts;
    host::IDataBase* db = fFrame.GetDataBase();
    host::InterfacePtr<host::IFrameList> frames = queryReported<host::IFrameList>(host::UIDRef(db, frame->GetFrameListUID()), "frameList");
    if (!frames)
        return parts;
    std::vector<host::UID> seen;
    for (host::UID column : frames->GetFrames()) {
        const host::UIDRef spline = getOwningSplineItem(host::UIDRef(db, column));
        // Several columns can belong to one spline, so a spline already seen is skipped. Columns
        // a1, a2 and b1 give the parts A and B, in the order of first appearance.
        if (spline.IsNull() || std::find(seen.begin(), seen.end(), spline.GetUID()) != seen.end())
            continue;
        seen.push_back(spline.GetUID());
        parts.push_back(toPageItemID(spline));
    }
    return parts;
}

bool inTOVAPageItemTextHelper::isSetHeightToContent() {
    if (!inTOVAPageItemHelper(fFrame).isRectangularBox())
        return false;
    host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(fFrame, "itemData");
    if (!data || !data->getFlag())
        return false;
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    host::InterfacePtr<host::ITextModel> model(getStoryRef());
    // Only the last frame of a thread qualifies, since text that does not fit an earlier one runs
    // on into the next. A story with nothing but its closing return gives no height to fit.
    return frame && model && frame->IsLastFrame() && model->TotalLength() > 1;
}

void inTOVAPageItemTextHelper::setIgnoreTextWrap() {
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) {
        logSoftwareAssert(DTP_POS, "thisTextFrame");
        return;
    }
    // Changing one field in a copy of the current settings keeps the frame's other column
    // settings, such as its insets, when the whole set is written back.
    host::TextColumnSettings settings = frame->GetColumnSettings();
    settings.ignoreWrap = true;
    chkSuccess(host::TextCmds::SetTextColumns(fFrame, settings), "setIgnoreTextWrap %d\n");
}

double inTOVAPageItemTextHelper::getLeftRightInsets() const { return insets(true); }

double inTOVAPageItemTextHelper::getTopBottomInsets() const { return insets(false); }

double inTOVAPageItemTextHelper::insets(bool horizontal) const {
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) {
        logSoftwareAssert(DTP_POS, "textFrame");
        // This 0 is logged as a failure, so a result of 0 alone does not prove that the frame has
        // no insets.
        return 0;
    }
    const host::PMRect& insets = frame->GetColumnSettings().insets;
    return horizontal ? insets.left + insets.right : insets.top + insets.bottom;
}

bool inTOVAPageItemTextHelper::isRightToLeft() const {
    host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(fFrame, "itemData");
    return data && data->getHolder().fRightToLeft;
}

std::unique_ptr<dtpPageItem> inTOVAPageItemTextHelper::duplicate() {
    const std::vector<dtpPageItemIDData> parts = getParts();
    logMessageInCategory(DTP_POS, kLogDebug, "TOVAPageItemTextHelper", "Frame has %d linked parts.",
                         static_cast<int>(parts.size()));
    inTOVAPageItemHelper self(fFrame);
    // An item without a text frame has an empty part list and takes this plain path too, as does a
    // frame that stands alone.
    if (parts.size() < 2)
        return self.duplicate();
    const host::UIDRef first = toUIDRef(parts.front());
    const host::UIDRef second = toUIDRef(parts[1]);
    const host::UIDRef last = toUIDRef(parts.back());
    // Both ends of the link are checked before it is cut, so the fallback leaves the thread
    // untouched and copies just this frame.
    if (first.IsNull() || second.IsNull() || last.IsNull() || !host::TextUtils::GetMultiColumnOf(first).IsValid() ||
        !host::TextUtils::GetMultiColumnOf(second).IsValid()) {
        logMessage(DTP_POS, kLogError, "Could not get UIDs of linked text frames.");
        return self.duplicate();
    }
    // Copied alone, the first frame takes only the text it shows.
    alterFrameLink(first.GetDataBase(), first.GetUID(), second.GetUID(), false);
    std::unique_ptr<dtpPageItem> copy = inTOVAPageItemHelper(first).duplicate();
    // The link is restored before the copy is tested; returning first on a failed copy would leave
    // the user's thread cut in two.
    alterFrameLink(first.GetDataBase(), first.GetUID(), second.GetUID(), true);
    if (!copy)
        return nullptr;
    const inTOVAPageItemHelper firstHelper(first), lastHelper(last);
    const std::int32_t firstPage = firstHelper.getPageIndex();
    const std::int32_t lastPage = lastHelper.getPageIndex();
    // When the first and last parts share a page, the copy is returned as duplicated, with the
    // first frame's place and height.
    if (firstPage != lastPage) {
        const host::UIDRef document = getDocumentUIDRef(first.GetDataBase());
        if (document.IsNull()) {
            logMessage(DTP_POS, kLogError, "Item may not be on correct page. firstItemPageID=%d, lastItemPageID=%d",
                       firstPage, lastPage);
            return copy;
        }
        inTOVADocumentHelper(document).moveItems(lastPage, dtpPageItemSet{copy.get()}, 0, 0);
        double height = 0;
        // Only heights are added up, not the gaps between parts. Parts of 100, 80 and 60 with the
        // copy's top at 50 put its bottom at 290.
        for (const dtpPageItemIDData& part : parts) {
            const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(toUIDRef(part));
            height += bounds.bottom - bounds.top;
        }
        double left = 0, top = 0, right = 0, bottom = 0;
        if (copy->getPageItemHelper()->getBounds(left, top, right, bottom))
            copy->getPageItemHelper()->setBottom(top + height);
        double lastLeft = 0, lastTop = 0;
        // The copy's bounds are read again because the page move and the new height may have
        // changed them. Right and bottom are mere scratch here; the move uses left and top.
        if (lastHelper.getBounds(lastLeft, lastTop, right, bottom) &&
            copy->getPageItemHelper()->getBounds(left, top, right, bottom) &&
            (std::fabs(left - lastLeft) > 0.0001 || std::fabs(top - lastTop) > 0.0001))
            copy->move(lastLeft - left, lastTop - top);
    }
    return copy;
}
