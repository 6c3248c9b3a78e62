// Numbers from the composed text for pagination and table fitting: the
// width a text wants on one line, the rectangles a range covers, a frame's
// column width, where the shown text ends, whether the story may change.
#include "host/Layout.h"
#include "host/text/Text.h"
#include "host/Units.h"
#include "logic/indesign/adapter/inTOVACompatUtils.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

#include <algorithm>

using TextMeasuresHelper = inTOVAPageItemBaseTextHelper;

namespace {

const char* const kWax = "wax";
// The indent measure of a paragraph without tab stops: 12.7 mm.
constexpr double kDefaultIndentStop = 12.7 * 72.0 / 25.4;

// Story indices are 64 bits wide here and 32 in the host. Clamping keeps an index that is too
// large at the end of the range: 3000000000 becomes 2147483647, where a plain cast would turn it
// negative.
std::int32_t textMeasuresNarrow(std::int64_t index)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, INT32_MIN, INT32_MAX));
}

// The end of the paragraph that holds the index.
std::int64_t paragraphEnd(const host::ITextModel& model, std::int64_t index)
{
    std::int32_t length = 0;
    const std::int32_t start = model.GetParagraphStart(textMeasuresNarrow(index), &length);
    return start + length;
}

// The rectangles of [start, last) on the lines from the first; a line's
// origin (its left end on the baseline) is where originOf puts it.
template <typename OriginOf>
std::vector<dtpBounds> rectsOnLines(const std::vector<host::WaxLine>& lines, std::size_t first,
                                    const OriginOf& originOf, std::int32_t start, std::int32_t last)
{
    std::vector<dtpBounds> rects;
    for (std::size_t k = first; k < lines.size(); ++k) {
        const host::WaxLine& line = lines[k];
        // The line's end is exclusive: one that starts at 10 with a span of 5 covers 10 to 14 and
        // is passed over for a start of 15.
        if (line.textStart + line.span <= start)
            continue;
        // The early exit relies on the lines, and the runs within each, being in story order.
        if (line.textStart >= last)
            break;
        const host::PMPoint origin = originOf(k);
        for (const host::WaxRun& run : line.runs) {
            if (run.textStart + run.span <= start)
                continue;
            if (run.textStart >= last)
                break;
            if (run.glyphWidths.empty())
                continue;
            // Widths ahead of the range move the left edge and widths inside it make the
            // rectangle. With glyph widths 5, 6 and 7 from index 10 and the range [11, 13), before
            // is 5 and inside is 13.
            double before = 0, inside = 0;
            for (std::size_t g = 0; g < run.glyphWidths.size(); ++g) {
                const std::int32_t index = run.textStart + static_cast<std::int32_t>(g);
                if (index < start)
                    before += run.glyphWidths[g];
                else if (index < last)
                    inside += run.glyphWidths[g];
            }
            const double left = origin.x + run.x + before, bottom = origin.y, top = bottom - line.height;
            const double right = left + inside;
            // A run that begins exactly where a rectangle of the same line ends extends it, so a
            // line set in several touching runs gives one rectangle. The comparison is exact; a
            // gap between runs starts a new rectangle.
            auto joined = std::find_if(rects.begin(), rects.end(), [&](const dtpBounds& r) {
                return r.fTop == top && r.fBottom == bottom && r.fRight == left;
            });
            if (joined != rects.end())
                joined->fRight = right;
            else
                rects.emplace_back(left, top, right, bottom);
        }
    }
    return rects;
}

}  // namespace

// The tab stops and the flag are read at the start, the three indents at the last character of the
// range. Normally the result is the left indent less the first line's; with the flag set and the
// left indent not below the right one, the first tab stop takes the left indent's place. With a
// left indent of 20, a first line indent of -10 and a stop at 36, that is 30 without the flag and
// 46 with it.
double TextMeasuresHelper::getParaIndents(const host::UIDRef& textModel, std::int64_t start, std::int64_t end)
{
    host::InterfacePtr<host::ITextModel> model(textModel);
    if (!model) {
        logSoftwareAssert(DTP_POS, "composeScanner");
        return 0;
    }
    const std::int32_t at = textMeasuresNarrow(std::max<std::int64_t>(start, 0));
    const bool flag = model->GetAttribute(at, host::kTextAttrIndentFlag).number != 0;
    std::vector<double> stops;
    const host::AttrMap overrides = model->GetParaOverrides(at);
    if (auto it = overrides.find(host::kTextAttrTabStops); it != overrides.end())
        stops = it->second.list;
    logMessageInCategory(DTP_POS, kLogDebug, kWax, "for range %d - %d\n", textMeasuresNarrow(start), textMeasuresNarrow(end));
    double a = 0, b = 0, c = 0;
    // An empty range has no last character to ask, so its indents stay 0.
    if (end > start) {
        const std::int32_t last = textMeasuresNarrow(end - 1);
        a = model->GetAttribute(last, host::kTextAttrRightIndent).number;
        b = model->GetAttribute(last, host::kTextAttrLeftIndent).number;
        c = model->GetAttribute(last, host::kTextAttrFirstLineIndent).number;
    }
    if (!flag || b < a)
        return b - c;
    // Stops set on the paragraph itself win; the style is asked only when there are none.
    if (stops.empty()) {
        host::InterfacePtr<host::IStyleInfo> style(textModel.GetDataBase(), model->GetParaStyleUID(at));
        if (!style) {
            logSoftwareAssert(DTP_POS, "paraStyleSuite");
            return 0;
        }
        if (auto it = style->GetAttributes().find(host::kTextAttrTabStops); it != style->GetAttributes().end())
            stops = it->second.list;
    }
    // The first stop in the list is the one used. Without stops the default counts, 12.7 mm being
    // 36 points.
    return (stops.empty() ? kDefaultIndentStop : stops.front()) - c;
}

// Adds up the composed runs of each paragraph as if its lines stood side by side and returns the
// widest sum, paragraph indents included. Each column with text starts its own walk over the
// lines, and the maximum joins them.
double TextMeasuresHelper::getUsedWidth()
{
    const host::UIDRef story = storyRef();
    host::InterfacePtr<host::ITextModel> model(story);
    if (!model) {
        logSoftwareAssert(DTP_POS, "model");
        return 0;
    }
    const dtpTextRange range = getTextRange();
    // fStoryLast names the last character, so one more makes the exclusive end that the line loop
    // compares with.
    const std::int64_t start = range.fFrameStart, end = static_cast<std::int64_t>(range.fStoryLast) + 1;
    host::InterfacePtr<host::IFrameList> frames(story.GetDataBase(), model->GetFrameListUID());
    if (!frames) {
        logSoftwareAssert(DTP_POS, "textParcelList");
        return 0;
    }
    if (frames->GetFrameCount() == 0)
        return 0;
    // Damaged text is composed anew before its lines are read; otherwise the widths would belong
    // to the text as it was before the change.
    if (model->GetFirstDamagedIndex() >= 0)
        model->Recompose();
    logMessageInCategory(DTP_POS, kLogDebug, kWax, "called for text %ls\n", getText(start, range.fStoryLast, false).c_str());
    const std::vector<host::WaxLine>& lines = model->GetWaxLines();
    double result = 0;
    for (host::UID uid : frames->GetFrames()) {
        host::InterfacePtr<host::ITextFrameColumn> column(story.GetDataBase(), uid);
        if (!column || column->GetTextSpan() == 0)
            continue;
        const std::int32_t parcelStart = column->GetTextStart();
        double width = getParaIndents(story, parcelStart, paragraphEnd(*model, parcelStart));
        const int first = model->FindWaxLine(parcelStart);
        if (first < 0) {
            logSoftwareAssert(DTP_POS, "waxLine");
            break;
        }
        // The width grows to what the whole paragraph would take on one line.
        bool paragraphStarts = false;
        // The walk runs to the end of the range, not of the column, so a paragraph that flows into
        // the next column is still summed whole. The next column's walk may begin inside that
        // paragraph and find less, which the maximum ignores.
        for (std::size_t k = static_cast<std::size_t>(first); k < lines.size() && lines[k].textStart < end; ++k) {
            const host::WaxLine& line = lines[k];
            // The indents of a new paragraph are read only once a further line exists, and they
            // replace the sum of the paragraph before.
            if (paragraphStarts)
                width = getParaIndents(story, line.textStart, paragraphEnd(*model, line.textStart));
            paragraphStarts = false;
            for (const host::WaxRun& run : line.runs)
                width += run.GetWidth(false);
            // The last run of a line counts with its GetWidth(true) instead: runs of 10 and 20
            // whose last one gives 18 there add 28, not 30.
            if (!line.runs.empty())
                width += line.runs.back().GetWidth(true) - line.runs.back().GetWidth(false);
            // An empty line has no last character; 0 matches neither break, so the paragraph goes
            // on.
            const char16_t lastChar = line.span > 0 ? model->GetChar(line.textStart + line.span - 1) : 0;
            if (lastChar == host::kTextChar_CR || lastChar == host::kTextChar_LF) {
                result = std::max(result, width);
                paragraphStarts = true;
            }
        }
        // Takes in a last paragraph that ends without a break character.
        result = std::max(result, width);
    }
    return result;
}

std::vector<dtpBounds> TextMeasuresHelper::getSpaceUsage(std::int32_t start, std::int32_t end)
{
    logMessageInCategory(DTP_POS, kLogDebug, "TOVAPageItemTextHelper", "--- want area of text from %d to %d\n", start, end);
    host::InterfacePtr<host::ITextModel> model(storyRef());
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return {};
    }
    // [start, last): `end` and fShownEnd each name the index after their
    // text, so adjacent ranges share no glyph; fStoryLast (and a cell's
    // fFrameEnd) name a last index instead.
    const std::int32_t last = std::min(end, getTextRange().fShownEnd);
    // A helper that composes its own lines supplies them with one origin each; otherwise the
    // story's lines are used and their matrices place them.
    std::vector<host::WaxLine> ownLines;
    std::vector<host::PMPoint> ownOrigins;
    if (getOwnLines(ownLines, ownOrigins))
        return rectsOnLines(ownLines, 0, [&](std::size_t k) { return ownOrigins[k]; }, start, last);
    const std::vector<host::WaxLine>& lines = model->GetWaxLines();
    const int first = model->FindWaxLine(start);
    // When no line is found, starting at lines.size() leaves the loop nothing to do and gives no
    // rectangles.
    return rectsOnLines(
        lines, first < 0 ? lines.size() : static_cast<std::size_t>(first),
        [&](std::size_t k) { return model->GetWaxLineMatrix(static_cast<int>(k)).Transform(host::PMPoint{0, 0}); },
        start, last);
}

// The base helper has no lines of its own; false sends getSpaceUsage to the story's lines.
bool TextMeasuresHelper::getOwnLines(std::vector<host::WaxLine>&, std::vector<host::PMPoint>&) { return false; }

// Gives the width of one column: a fixed column width first, then the frame's box shared out among
// its columns, else the whole box. A box of 300 with three columns and a gutter of 12 gives (300 -
// 24) / 3 = 92.
double TextMeasuresHelper::getFrameWidth()
{
    const host::UIDRef frame = toUIDRef(getFrameUIDRef());
    if (!frame.GetDataBase())
        return 0.0;
    host::InterfacePtr<host::IGeometry> geometry(frame);
    host::InterfacePtr<host::IMultiColumnTextFrame> columns(frame.GetDataBase(), host::TextUtils::GetMultiColumnOf(frame));
    if (columns) {
        const host::TextColumnSettings& settings = columns->GetColumnSettings();
        if (settings.fixedWidth > 0)
            return settings.fixedWidth;
        if (settings.count >= 2) {
            if (!geometry) {
                logSoftwareAssert(DTP_POS, "geom");
                return 0.0;
            }
            const host::PMRect box = geometry->GetBoundingBox();
            return (box.Width() - (settings.count - 1) * settings.gutter) / settings.count;
        }
    }
    if (!geometry) {
        logSoftwareAssert(DTP_POS, "geom");
        return 0.0;
    }
    return geometry->GetBoundingBox().Width();
}

void TextMeasuresHelper::convertTableUnit(TableMeasure& measure)
{
    // Indexed by the measure's kind. Kind 3 is points, the target unit, and like kind 0 has an
    // empty slot that the check below keeps from being asked for.
    static const host::ClassID kUnits[] = {host::ClassID(), host::kCentimetresBoss, host::kMillimetresBoss,
                                           host::ClassID(), host::kInchesBoss};
    // Only kinds 1, 2 and 4 go on, which also keeps the index inside the array. A value of 0
    // returns with its kind unchanged, so a caller cannot take kind 3 for granted.
    if (measure.value == 0 || measure.kind <= 0 || measure.kind == 3 || measure.kind > 4)
        return;
    host::InterfacePtr<host::IMeasurementSystem> units(inTOVACompatUtils::getExecutionContextSession());
    if (!units) {
        logSoftwareAssert(DTP_POS, "ms");
        return;
    }
    host::InterfacePtr<host::IUnitOfMeasure> unit(units->QueryUnit(kUnits[measure.kind]));
    if (!unit)
        return;
    // Value and kind change together, so a second call finds kind 3 and does nothing.
    measure.value = unit->UnitsToPoints(measure.value);
    measure.kind = 3;
}

void TextMeasuresHelper::convertTableUnit(std::int32_t& unit, double& value)
{
    TableMeasure measure{unit, value};
    convertTableUnit(measure);
    unit = measure.kind;
    value = measure.value;
}

// Returns the index after the shown text, start plus span: text from 100 with a span of 20 gives
// 120. The helper's own frame decides when there is one, else the last column in the story's frame
// list.
std::int64_t TextMeasuresHelper::getLastShownTextIndex()
{
    const host::UIDRef frame = toUIDRef(getFrameUIDRef());
    if (frame.GetDataBase()) {
        host::InterfacePtr<host::IMultiColumnTextFrame> text(frame.GetDataBase(), host::TextUtils::GetMultiColumnOf(frame));
        if (!text) {
            logSoftwareAssert(DTP_POS, "textFrame");
            return 0;
        }
        return text->GetTextStart() + text->GetTextSpan();
    }
    const host::UIDRef story = storyRef();
    host::InterfacePtr<host::ITextModel> model(story);
    if (!model) {
        logSoftwareAssert(DTP_POS, "textModel");
        return 0;
    }
    host::InterfacePtr<host::IFrameList> frames(story.GetDataBase(), model->GetFrameListUID());
    if (!frames) {
        logSoftwareAssert(DTP_POS, "frameList");
        return 0;
    }
    // An empty frame list asks with kInvalidUID, since count - 1 would be -1.
    host::InterfacePtr<host::ITextFrameColumn> lastFrame(
        story.GetDataBase(), frames->GetFrameCount() > 0 ? frames->GetNthFrameUID(frames->GetFrameCount() - 1) : host::kInvalidUID);
    if (!lastFrame) {
        logSoftwareAssert(DTP_POS, "lastFrame");
        return 0;
    }
    return lastFrame->GetTextStart() + lastFrame->GetTextSpan();
}

// Only the story's insert lock forbids a change. A missing database or missing lock data also
// counts as not modifiable.
bool TextMeasuresHelper::canModify()
{
    const host::UIDRef story = storyRef();
    if (!story.GetDataBase())
        return false;
    host::InterfacePtr<host::IItemLockData> locks(story);
    if (!locks) {
        logSoftwareAssert(DTP_POS, "itemLockData");
        return false;
    }
    return !locks->IsLocked(host::IItemLockData::kInsertLock);
}
