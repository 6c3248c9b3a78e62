// Fitting a text frame's height to its story, overset states, and split
// parts linked behind a frame. Heights change only through the frame's
// bottom edge; the top never moves.
#include "host/Commands.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/plugin/inTOVAExtensionInterfaces.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/model/dtpPageItem.h"

#include <algorithm>
#include <cmath>

using TextFrameHeightsHelper = inTOVAPageItemTextHelper;

namespace {

// Finds the height a frame needs by changing it, recomposing the story and looking at what
// happened. adjust leads to adjustHeight, which checks that fitting is wanted and tells the
// extensions, and then to getHeightUsed, which measures the columns and searches for a height
// without overflow. The overset test also resizes a real frame and puts it back, so even asking
// for the state touches the layout. createSplitPart takes the other way out, linking a new frame
// to receive the text that does not fit. Text spans and overflow are meaningful only after a
// recompose, which is why most readings follow one.
const char* const kTextFrameHeightsCategory = "TOVAPageItemTextHelper";

// Composes the story before handing out its model, since a height change leaves earlier line data
// and spans out of date. Null when the story has no model.
host::InterfacePtr<host::ITextModel> recomposed(const host::UIDRef& story) {
    host::InterfacePtr<host::ITextModel> model(story);
    if (model)
        model->Recompose();
    return model;
}

}  // namespace

void TextFrameHeightsHelper::setFrameHeight(double height) {
    logMessageInCategory(DTP_POS, kLogDebug, kTextFrameHeightsCategory, "setFrameHeight %d - Height now %f\n",
                         static_cast<int>(fFrame.GetUID().Get()), height);
    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(fFrame);
    // Compares first, so that a frame already at this height gets no resize. With the top at 100,
    // a height of 50 puts the bottom at 150.
    if (std::fabs((bounds.bottom - bounds.top) - height) >= 1e-8)
        inTOVAPageItemHelper(fFrame).setBottom(bounds.top + height);
}

bool TextFrameHeightsHelper::getOverflow() const {
    host::InterfacePtr<host::ITextModel> model = recomposed(getStoryRef());
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return false;
    }
    // A missing model is reported above as no overflow, which getOversetState turns into state 2.
    return model->IsOverset();
}

double TextFrameHeightsHelper::getFrameHeight() const {
    if (!host::InterfacePtr<host::IGeometry>(fFrame)) {
        logSoftwareAssert(DTP_POS, "geom");
        return 0;
    }
    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(fFrame);
    return bounds.bottom - bounds.top;
}

double TextFrameHeightsHelper::getPageHeight(const host::UIDRef& item) {
    const host::UID page = item.GetDataBase() ? host::LayoutUtils::GetPageOf(item) : host::kInvalidUID;
    if (!page.IsValid())
        return 0;
    const host::PMRect bounds = host::Geometry::GetBoundsInPasteboard(host::UIDRef(item.GetDataBase(), page));
    return bounds.bottom - bounds.top;
}

// Counts the rows of the table parts whose anchor lies in this frame's own text. If one layout or
// table frame cannot be read, the whole count is 0 and not a partial sum.
std::int32_t TextFrameHeightsHelper::getTableRowCount() const {
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    host::InterfacePtr<host::ITableList> tables(getStoryRef());
    if (!frame || !tables)
        return 0;
    const std::int32_t start = frame->GetTextStart();
    const std::int32_t end = start + frame->GetTextSpan();
    std::int32_t rows = 0;
    for (host::UID table : tables->GetTables()) {
        host::InterfacePtr<host::ITableLayout> layout(fFrame.GetDataBase(), table);
        if (!layout)
            return 0;
        for (int part = 0; part < layout->GetPartCount(); ++part) {
            host::InterfacePtr<host::ITableFrame> tableFrame(fFrame.GetDataBase(), layout->GetNthFrame(part));
            if (!tableFrame)
                return 0;
            const std::int32_t anchor = tableFrame->GetTextIndex();
            // The end is exclusive: a frame that starts at 40 and spans 10 characters owns anchors
            // 40 to 49.
            if (anchor >= start && anchor < end)
                rows += tableFrame->GetRowCount();
        }
    }
    return rows;
}

std::int32_t TextFrameHeightsHelper::getOversetState() { return getOversetState(true); }

// The deep state: 0 only when growing cannot help, so a frame just fitted to
// its story (2) keeps its new height.
std::int32_t TextFrameHeightsHelper::isOverset() { return getOversetState(true); }

// Returns 2 when the story fits and 1 when it overflows. The deep form tests an overflow further:
// it keeps 1 only if more room would take in more content, and gives 0 if not or if a needed
// object is missing.
std::int32_t TextFrameHeightsHelper::getOversetState(bool deep) {
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame) {
        logSoftwareAssert(DTP_POS, "thisTextFrame");
        return 0;
    }
    const bool overflow = getOverflow();
    if (!deep || !overflow)
        return overflow ? 1 : 2;

    // Would the story's last frame, grown by twice its spread's height, take more?
    host::IDataBase* db = fFrame.GetDataBase();
    host::InterfacePtr<host::IMultiColumnTextFrame> last = frame;
    // Room must be added at the end of the chain, since that is where the text runs out; a single
    // frame is its own last frame.
    while (!last->IsLastFrame()) {
        last = host::InterfacePtr<host::IMultiColumnTextFrame>(db, last->GetNextFrame());
        if (!last) {
            logSoftwareAssert(DTP_POS, "nextMCF");
            return 0;
        }
    }
    TextFrameHeightsHelper lastHelper(host::UIDRef(db, last->GetSplineUID()));
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(lastHelper.fFrame, "itemHier");
    if (!hierarchy)
        return 0;
    const host::UIDRef spread(db, hierarchy->GetSpreadUID());
    if (!spread.GetUID().IsValid()) {
        logSoftwareAssert(DTP_POS, "spread");
        return 0;
    }
    if (!host::InterfacePtr<host::IGeometry>(spread)) {
        logSoftwareAssert(DTP_POS, "spreadGeom");
        return 0;
    }
    const host::PMRect spreadBounds = host::Geometry::GetBoundsInPasteboard(spread);
    const double height = lastHelper.getFrameHeight();
    const std::int32_t chars = last->GetTextSpan();
    const std::int32_t rows = lastHelper.getTableRowCount();
    // A trial height: a frame of 200 on a spread 800 high becomes 1800. The recompose that follows
    // must come before the new counts are read.
    lastHelper.setFrameHeight(height + 2 * (spreadBounds.bottom - spreadBounds.top));
    recomposed(getStoryRef());
    const std::int32_t grownChars = last->GetTextSpan();
    const std::int32_t grownRows = lastHelper.getTableRowCount();
    // Undo the trial and compose again, so that the caller finds the frame and its text as they
    // were.
    lastHelper.setFrameHeight(height);
    recomposed(getStoryRef());
    // Rows are compared along with characters, so a table that gains rows in the frame counts even
    // when the character span stays the same.
    return chars < grownChars || rows < grownRows ? 1 : 0;
}

void TextFrameHeightsHelper::adjust(double limit) { adjustHeight(limit); }

bool TextFrameHeightsHelper::adjustHeight(double bottomLimit) {
    // Returns false for a frame that is not set to follow its content, leaving it untouched.
    if (!isSetHeightToContent())
        return false;
    host::InterfacePtr<IinTOVAPageItemData> data = queryReported<IinTOVAPageItemData>(fFrame, "itemData");
    if (!data)
        return false;
    // The flags as bits: the record's fit flag, the data's flag, the fit flag again.
    const std::int32_t fit = data->getHolder().fFitHeight ? 1 : 0;
    // The fit flag sets bits 1 and 4 and the data's flag sets bit 2: both on give 7, fit alone 5,
    // the data's flag alone 2.
    inTOVAExtensions::beforeFit(fFrame, fit | (data->getFlag() ? 2 : 0) | (fit << 2));
    return getHeightUsed(bottomLimit);
}

// Returns whether the frame ended at another height than it began with, so false can also mean
// that it already fitted.
bool TextFrameHeightsHelper::getHeightUsed(double bottomLimit) {
    const double h0 = getFrameHeight();
    std::int32_t state = getOversetState(true);
    // An overflowing frame is first opened down to the limit, never shortened to it, and then
    // judged again. If it still overflows with state 1, it keeps this height and the measuring
    // below is skipped.
    if (state == 1) {
        const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(fFrame);
        if (bounds.bottom < bottomLimit - 1e-8)
            inTOVAPageItemHelper(fFrame).setBottom(bottomLimit);
        state = getOversetState(true);
    }
    // More height would not help, so the growth from the step above is taken back.
    if (state == 0) {
        setFrameHeight(h0);
        return false;
    }
    if (state == 2) {
        host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
        if (!frame)
            return false;
        const double insets = getTopBottomInsets();
        const double h = getFrameHeight();
        setFrameHeight(getPageHeight(fFrame) + h);  // the whole story composes into it
        double depth = 0;
        double firstLineHeight = 0;
        const std::vector<host::UID> columns = frame->GetColumns();
        if (columns.size() == 1) {
            estimateParcelDepth(columns.front(), depth, nullptr, true);
        } else if (!columns.empty()) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                estimateParcelDepth(columns[i], depth, i == 0 ? &firstLineHeight : nullptr, true);
            // The columns share one height, so their depths are averaged: 300, 200 and 100 give
            // 200. An uneven split can make this too small, which the overflow check below
            // catches.
            depth /= static_cast<double>(columns.size());
        } else {
            logSoftwareAssert(DTP_POS, "colParcel");
        }
        // Leave the measuring height before comparing, because the new height is set only if it
        // differs from h by more than 0.001.
        setFrameHeight(h);

        double newHeight = insets + depth;
        if (newHeight > 0 && std::fabs(newHeight - h) > 0.001) {
            setFrameHeight(newHeight);
            if (getOverflow()) {
                // Grow by 1, 2, 4 ... until it fits, then close in by halves.
                const double maxHeight = getPageHeight(fFrame);
                double increment = 1.0;
                double lastFit = 0;
                const bool multiColumn = columns.size() > 1;
                // Example for one column at 100 that needs 104.5: steps of 1, 2 and 4 try 101, 103
                // and 107, which fits. Then -2 gives 105, which fits, and -1 gives 104, which does
                // not. The next step would be 0.5, so the search ends and 105 is kept.
                while (std::fabs(increment) >= 1.0) {
                    bool fits = false;
                    while (newHeight <= maxHeight) {
                        // With several columns the first step is one line's height, taken once.
                        // From 100 with a 14 point line it tries 114 and sets the increment to 28;
                        // a fit turns that into -14, an overflow into 56.
                        if (multiColumn && firstLineHeight > 0) {
                            const double next = std::min(newHeight + firstLineHeight, maxHeight);
                            setFrameHeight(next);
                            increment = 2 * (next - newHeight);
                            firstLineHeight = 0;
                            newHeight = next;
                        } else {
                            newHeight += increment;
                            setFrameHeight(newHeight);
                        }
                        logMessageInCategory(DTP_POS, kLogDebug, "setHeightToUsed",
                                             "setFrameHeight=%f. Current Adjustment=%f", newHeight, increment);
                        if (!getOverflow()) {
                            fits = true;
                            break;
                        }
                        // After a step down that went too far, turn back up by half. While going
                        // up, double until something has fitted and halve from then on.
                        if (increment <= 0)
                            increment = -increment / 2;
                        else
                            increment = lastFit <= 0 ? increment * 2 : increment / 2;
                        if (std::fabs(increment) < 1.0)
                            break;
                    }
                    if (!fits)
                        break;
                    lastFit = newHeight;
                    // A fit makes the next step go downwards by half the size, to look for a
                    // smaller height that still fits.
                    increment = increment <= 0 ? increment / 2 : -increment / 2;
                }
                // The last height tried may have been too small, so go back to the last one that
                // fitted. When none did, the frame stays at the last height tried.
                if (lastFit > 0)
                    setFrameHeight(lastFit);
            }
        }
    }
    return std::fabs(h0 - getFrameHeight()) > 0.001;
}

// Adds to `depth` and does not reset it, which lets the caller sum over columns. The frame must
// already be at its measuring height, as the story is recomposed here and the lines are read from
// that.
void TextFrameHeightsHelper::estimateParcelDepth(host::UID column, double& depth, double* firstLineHeight, bool checkFirstLine) const {
    host::IDataBase* db = fFrame.GetDataBase();
    host::InterfacePtr<host::ITextFrameColumn> parcel = queryReported<host::ITextFrameColumn>(host::UIDRef(db, column), "parcelList");
    host::InterfacePtr<host::ITextModel> model = recomposed(getStoryRef());
    if (!parcel || !model) {
        logSoftwareAssert(DTP_POS, "textParcelList");
        return;
    }
    const host::PMRect frameBounds = inTOVAPageItemHelper::getPasteboardBounds(fFrame);
    const std::int32_t first = parcel->GetTextStart();
    const std::int32_t span = parcel->GetTextSpan();
    // An empty column has no lines to measure, and the caller's firstLineHeight stays as it was.
    if (span >= 1) {
        const int firstLine = model->FindWaxLine(first);
        const int lastLine = model->FindWaxLine(first + span - 1);
        if (firstLine < 0 || lastLine < 0) {
            logSoftwareAssert(DTP_POS, firstLine < 0 ? "firstLine" : "lastLine");
            return;
        }
        const host::WaxLine& a = model->GetWaxLines()[static_cast<std::size_t>(firstLine)];
        const host::WaxLine& b = model->GetWaxLines()[static_cast<std::size_t>(lastLine)];
        // The first baseline on the pasteboard, to tell a line that starts at the frame's top.
        host::PMPoint baseline{0, 0};
        baseline = model->GetWaxLineMatrix(firstLine).Transform(baseline);
        // When the first baseline is not below the frame's top, or no check is asked for, measure
        // from the top of the first line: baselines 112 and 196 with a height of 14 give 196 - 98
        // = 98. Otherwise the last baseline, 196, is added whole.
        if (!checkFirstLine || !(baseline.y > frameBounds.top + 1e-8))
            depth += b.baseline - (a.baseline - a.height);
        else
            depth += b.baseline;
        if (firstLineHeight)
            *firstLineHeight = a.height;
    }
    // A paragraph pushed on to the next frame or page leaves this column full.
    if (first + span < model->TotalLength()) {
        const std::int32_t at = first + span;
        // Looks at the first character after the column. If its value is 0, the character before
        // it decides; only a value above 1 adds the frame's height.
        std::int32_t start = static_cast<std::int32_t>(model->GetAttribute(at, host::kTextAttrStart).number);
        if (start == 0 && at > 0)
            start = static_cast<std::int32_t>(model->GetAttribute(at - 1, host::kTextAttrStart).number);
        if (start > 1)
            depth += frameBounds.bottom - frameBounds.top;
    }
}

bool TextFrameHeightsHelper::alterFrameLink(host::IDataBase* db, host::UID from, host::UID to, bool link) {
    host::InterfacePtr<host::ICommand> cmd(host::CmdUtils::CreateCommand(link ? host::kTextLinkCmdBoss : host::kTextUnlinkCmdBoss));
    if (!cmd) {
        logSoftwareAssert(DTP_POS, "textLinkCmd");
        return false;
    }
    // The order of the pair matters: text runs from the first frame to the second.
    cmd->SetItemList(host::UIDList(db, {from, to}));
    return processCommand(cmd.get());
}

std::unique_ptr<dtpPageItem> TextFrameHeightsHelper::createSplitPart(double top, double bottom, dtpPageItem**, bool testOnly,
                                                     bool& hasContent) {
    // Set before anything can fail, so a null result with hasContent still true does not say that
    // the part was empty. Only a part that was made, linked and found without text sets it to
    // false.
    hasContent = true;
    inTOVAExtensions::splitPartMade(fFrame, top);
    host::InterfacePtr<host::IMultiColumnTextFrame> frame = getTextFrame();
    if (!frame || !host::InterfacePtr<host::ITextModel>(getStoryRef()))
        return nullptr;
    host::IDataBase* db = fFrame.GetDataBase();
    host::InterfacePtr<host::IHierarchy> hierarchy = queryReported<host::IHierarchy>(fFrame, "multiHier");
    if (!hierarchy)
        return nullptr;
    const host::PMRect bounds = inTOVAPageItemHelper::getPasteboardBounds(fFrame);
    host::TextCmdSpec spec;
    spec.db = db;
    spec.parent = host::UIDRef(db, hierarchy->GetParentUID());
    spec.bounds = host::PMRect{bounds.left, top, bounds.right, bottom};
    // The bounds were built in pasteboard coordinates, but the new frame is placed in its
    // parent's, so they are converted first.
    host::Geometry::TransformPasteboardRectToInner(spec.parent, spec.bounds);
    spec.space = 1;
    spec.content = host::kFrameText;
    spec.columns = frame->GetColumnSettings();
    host::UID created;
    if (!chkSuccess(host::TextCmds::NewFrame(spec, &created), "createSplitPart NewFrame %d\n"))
        return nullptr;
    const host::UIDRef newFrame(db, created);
    std::unique_ptr<dtpPageItem> item = createPageItem(newFrame);
    if (!item || !item->getPageItemTextHelper()) {
        logSoftwareAssert(DTP_POS, "pith");
        // The host frame already exists at this point and would stay in the document if it were
        // not destroyed here.
        inTOVAPageItemHelper(newFrame).destroy();
        return nullptr;
    }
    // Link before recomposing: only then can the overflow run into the new frame, and the span
    // read below depends on it.
    alterFrameLink(db, fFrame.GetUID(), created, true);
    host::InterfacePtr<host::ITextModel> model = recomposed(getStoryRef());

    // Behind the old frame, one step at a time.
    host::InterfacePtr<host::IHierarchy> layer(db, hierarchy->GetParentUID());
    if (!layer) {
        logSoftwareAssert(DTP_POS, "layerHier");
    } else {
        // With the old frame at index 2 and the new one at 5, the new one moves to 4, 3 and 2,
        // which pushes the old one to 3 and ends the loop.
        while (layer->GetChildIndex(created) > layer->GetChildIndex(fFrame.GetUID())) {
            const int before = layer->GetChildIndex(created);
            if (host::LayoutCmds::Arrange(host::UIDList(newFrame), host::Arrangement::kSendBackward) != host::kSuccess) {
                // A failed reorder does not fail the split: the host's error state is cleared and
                // the frame stays at the depth it has reached.
                host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
                logSoftwareAssert(DTP_POS, "sendBackwardCmd");
                break;
            }
            // Stops when a step did not lower the index; otherwise the loop could run for ever.
            if (layer->GetChildIndex(created) >= before)
                break;
        }
    }

    host::InterfacePtr<host::IMultiColumnTextFrame> added(db, host::TextUtils::GetMultiColumnOf(newFrame));
    const bool empty = !added || added->GetTextSpan() == 0;
    const dtpTextRange range = getTextRange();
    logMessageInCategory(DTP_POS, kLogDebug, kTextFrameHeightsCategory, "createSplitPart - GetIsEmpty()=%s. frameStart=%d, frameEnd=%d\n",
                         empty ? "true" : "false", range.fFrameStart, range.fFrameEnd);
    hasContent = !empty;
    // A test run removes the part even if text flowed into it, and the answer is then in
    // hasContent alone. Otherwise the caller receives ownership of the item.
    if (empty || testOnly) {
        item->getPageItemHelper()->destroy();
        logMessageInCategory(DTP_POS, kLogDebug, kTextFrameHeightsCategory, "createSplitPart - no content so ignored\n");
        return nullptr;
    }
    return item;
}
