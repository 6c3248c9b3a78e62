/*
 * Simulates linked text frames that hold table parts, so table layout code can run against numbers
 * worked out by hand. FakeTableStory owns the state: the story text, the parts by uid, and two
 * logs of edits and breaks. Each part is tied to the text by one anchor character, and positions,
 * frame ranges and part bounds are computed from the anchors on demand. The items, helpers and
 * iterators made by FakeTableFactory hold only a reference to that state plus a uid or frame
 * index, so an edit through one shows in the others. The story must therefore outlive them.
 */
#include "tests/support/model/FakeTableKit.h"

#include "logic/data/dtpTable.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/tags/dtpTableRef.h"

#include <algorithm>
#include <numeric>

namespace fakes {

namespace {

// This is the start of Unicode's private use area, so ordinary characters do not collide with
// anchors. The area ends at U+F8FF, which leaves room for uids up to 0x18FF.
constexpr wchar_t kFirstAnchor = 0xE000;

// The uid is encoded in the character itself, so uid 5 becomes U+E005 and a part can be found by
// searching the text, with no stored index to keep up to date.
wchar_t anchorChar(std::uint32_t uid) { return static_cast<wchar_t>(kFirstAnchor + uid); }

// A frame of the story: a real text item that knows whether it is the
// story's last frame and whether its pass is adjusting.
class StoryFrameItem : public dtpPageItemText {
public:
    // The frame index is used unchecked to pick the uid, so it must be below fFrames.size().
    StoryFrameItem(FakeTableStory& world, std::size_t frame, const dtpUpdateOptions* options)
        : dtpPageItemText(std::make_unique<FakePageItemHelper>(world.fModel, world.fFrames[frame]),
                          std::make_unique<FakeTableTextHelper>(world, frame), options),
          fWorld(world), fFrame(frame) {}
    bool isLastLinkedFrame() const override { return fFrame + 1 == fWorld.fFrames.size(); }
    // Read from the story on each call, so changing fAdjusting also affects items that already
    // exist.
    bool isAdjusting() const override { return fWorld.fAdjusting; }

    FakeTableStory& fWorld;
    std::size_t fFrame;
};

// Answers table questions for one part. It keeps the uid and not a pointer, because erasing a part
// or restoring a snapshot replaces entries of fParts and would leave a pointer dangling.
class PartHelper : public dtpPageItemTableHelper {
public:
    PartHelper(FakeTableStory& world, std::uint32_t uid) : fWorld(world), fUID(uid) {}

    // Gives null once the part has been erased or rolled away. The callers below turn that into a
    // neutral answer such as 0, false or -1.
    FakeTablePart* part() {
        auto found = fWorld.fParts.find(fUID);
        return found == fWorld.fParts.end() ? nullptr : &found->second;
    }
    // The walk covers row 0 only, one plain item per column, and ends with null after the last
    // column. With three columns, nextItem gives items for columns 1 and 2 and then null.
    std::unique_ptr<dtpPageItem> firstItem() override {
        fColumn = 0;
        return cell();
    }
    std::unique_ptr<dtpPageItem> nextItem() override {
        ++fColumn;
        return cell();
    }
    std::unique_ptr<dtpPageItem> cell() {
        FakeTablePart* p = part();
        return p && fColumn < static_cast<std::int32_t>(p->fColumns.size()) ? std::make_unique<dtpPageItem>()
                                                                            : nullptr;
    }
    std::int32_t getIteratorRow() override { return 0; }
    std::int32_t getIteratorColumn() override { return fColumn; }
    std::int32_t getIteratorNthCell() override { return fColumn; }
    std::unique_ptr<dtpPageItem> getItemAt(std::int32_t, std::int32_t) override { return nullptr; }
    std::unique_ptr<dtpPageItem> getItemForTableLocation(double, double) override { return nullptr; }
    dtpXMLElement getXMLElement() override { return part() ? part()->fTag : dtpXMLElement(); }
    void setXMLElement(const dtpXMLElement& tag) override {
        if (FakeTablePart* p = part())
            p->fTag = tag;
    }
    dtpVersionedRef* getVersionedRef() override { return nullptr; }
    std::unique_ptr<dtpTOVATextIterator> createTOVATextIterator() override { return nullptr; }
    // Without its part the helper falls back to frame 0.
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override {
        FakeTablePart* p = part();
        return std::make_unique<FakeTableTextHelper>(fWorld, p ? p->fFrame : 0);
    }
    void resize(double, std::int32_t, std::int32_t, std::int32_t, bool) override {}
    void appendRows(const dtpTable& table, std::int32_t first, std::int32_t end) override {
        if (FakeTablePart* p = part())
            for (std::int32_t r = first; r < end; ++r)
                p->fRows.push_back(fWorld.rowHeight(table, static_cast<std::size_t>(r)));
    }
    // Counts the stored rows, including the zero-height extra row that insertPart may have added.
    std::int32_t getNumRows() override { return part() ? static_cast<std::int32_t>(part()->fRows.size()) : 0; }
    double getRowHeight(std::int32_t row) override { return getPartRowHeight(row); }
    void setHeader(std::int32_t, std::int32_t) override {}
    void setFooter(std::int32_t, std::int32_t) override {}
    void setKeepNext(std::int32_t) override {}
    bool canModify() override { return true; }
    bool isFilledToEndOfLastFrame(double) override { return fWorld.fFilledToEnd; }
    // Negative when the rows run past the frame. In a frame from 0 to 100, three rows of 20
    // stacked from the top leave 40, and six rows give -20.
    double getDistanceToFrameEnd(bool) override {
        FakeTablePart* p = part();
        return p ? fWorld.frameBottom(p->fFrame) - fWorld.partBottom(fUID) : 0.0;
    }
    void finishTableUpdate() override {}
    double adjustToBottom(double) override { return 0.0; }
    std::int32_t getOversetState() override { return 2; }
    void splitTable(double, std::unique_ptr<dtpPageItem>&, bool, bool&) override {}
    void setILFlag(bool) override {}
    bool getILFlag() override { return false; }

    std::int32_t getNumCols() override { return part() ? static_cast<std::int32_t>(part()->fColumns.size()) : 0; }
    double getColWidth(std::int32_t column) override {
        FakeTablePart* p = part();
        return p && column >= 0 && column < static_cast<std::int32_t>(p->fColumns.size()) ? p->fColumns[column] : 0.0;
    }
    bool isLastFrame() override { return part() && part()->fFrame + 1 == fWorld.fFrames.size(); }
    std::int32_t getPartRowCount() override { return getNumRows(); }
    double getPartRowHeight(std::int32_t row) override {
        FakeTablePart* p = part();
        return p && row >= 0 && row < static_cast<std::int32_t>(p->fRows.size()) ? p->fRows[row] : 0.0;
    }
    // Removes the whole part along with its anchor. The call is logged first, so it appears in
    // fCalls even if the part was already gone.
    void deleteToTableEnd() override {
        fWorld.fCalls.push_back("deleteToTableEnd");
        fWorld.erasePart(fUID);
    }
    // The range is half open: with rows 20, 30, 0, deleting 1 to 3 leaves just 20. An empty or
    // out-of-bounds range changes nothing but is still logged.
    void deleteRows(std::int32_t first, std::int32_t end) override {
        fWorld.fCalls.push_back("deleteRows " + std::to_string(first) + "-" + std::to_string(end));
        if (FakeTablePart* p = part())
            if (first >= 0 && end <= static_cast<std::int32_t>(p->fRows.size()) && first < end)
                p->fRows.erase(p->fRows.begin() + first, p->fRows.begin() + end);
    }
    // A part covers exactly its one anchor character. When the anchor is gone, start is -1 and the
    // result is false.
    bool getPositionRange(std::int32_t& start, std::int32_t& end) override {
        start = fWorld.anchorOf(fUID);
        end = start + 1;
        return start >= 0;
    }
    std::int32_t getPartPageIndex() override { return part() ? static_cast<std::int32_t>(part()->fFrame) : -1; }
    // The limit is a position on the page, not a height. If the part is gone its bottom counts as
    // 0, so the limit itself comes back.
    double getRemainingSpace(double limit, std::int32_t, bool) override { return limit - fWorld.partBottom(fUID); }
    // The bottom comes from the given frame if it can report bounds, otherwise from the part's own
    // frame. The height does not depend on the part: it is fLargestHeight when that is positive,
    // else the height of frame 0, which matches the others because the constructor makes them all
    // equally high.
    bool getLimits(dtpPageItem* frame, double& bottom, double& height) override {
        FakeTablePart* p = part();
        bottom = p ? fWorld.frameBottom(p->fFrame) : 0.0;
        double left = 0, top = 0, right = 0, frameBottom = 0;
        if (frame && frame->getBounds(left, top, right, frameBottom, false, false))
            bottom = frameBottom;
        height = fWorld.fLargestHeight > 0 ? fWorld.fLargestHeight
                                           : fWorld.frameBottom(0) - fWorld.frameTop(0);
        return p != nullptr;
    }
    std::unique_ptr<dtpPageItem> getOwner() override {
        FakeTablePart* p = part();
        return p ? std::unique_ptr<dtpPageItem>(fWorld.textItem(p->fFrame).release()) : nullptr;
    }

    FakeTableStory& fWorld;
    std::uint32_t fUID;
    std::int32_t fColumn = 0;
};

// A table part: its bounds are its rows stacked at its top.
class PartItem : public dtpPageItem, public dtpTagTableItem {
public:
    PartItem(FakeTableStory& world, std::uint32_t uid)
        : dtpPageItem(std::make_unique<FakePageItemHelper>(world.fModel, uid)), fHelper(world, uid), fWorld(world),
          fUID(uid) {}

    // Computed from the current rows and anchors on each call, so the bounds follow edits made
    // through other items. An erased part has no bounds.
    bool getBounds(double& left, double& top, double& right, double& bottom, bool, bool) const override {
        auto found = fWorld.fParts.find(fUID);
        if (found == fWorld.fParts.end())
            return false;
        left = 0.0;
        right = fWorld.fFrameWidth;
        top = fWorld.partTop(fUID);
        bottom = fWorld.partBottom(fUID);
        return true;
    }
    // The helper is a member of this item, so the pointer is valid only as long as the item is.
    // The cast is needed because a const method has to hand out a helper that can edit.
    dtpPageItemTableHelper* getTableHelper() const override { return const_cast<PartHelper*>(&fHelper); }
    // Returns the height of the added rows alone, not of the whole part: adding rows 3 to 5 (end
    // excluded) at 20 each gives 40. The sum is taken from the table, so it is the same even when
    // the part no longer exists.
    double appendRowData(dtpPageItem*, const dtpTable& table, dtpTableRef&, std::int32_t first, std::int32_t end,
                         double, bool) override {
        fHelper.appendRows(table, first, end);
        double height = 0.0;
        for (std::int32_t r = first; r < end; ++r)
            height += fWorld.rowHeight(table, static_cast<std::size_t>(r));
        return height;
    }
    double getDistanceToFrameEnd(bool flag) override { return fHelper.getDistanceToFrameEnd(flag); }
    bool isFilledToEndOfLastFrame(double height) override { return fHelper.isFilledToEndOfLastFrame(height); }

    PartHelper fHelper;
    FakeTableStory& fWorld;
    std::uint32_t fUID;
};

// Text helper of a worker frame, with a story of its own so that measuring text leaves the shared
// story alone. The base receives a reference to fOwn before that member is constructed, so the
// base constructor must do no more than keep it.
class WorkerTextHelper : public FakeStoryTextHelper {
public:
    WorkerTextHelper() : FakeStoryTextHelper(fOwn) {}
    // The fixed rule: 5 points a character of the longest line.
    double getUsedWidth() override { return 5.0 * static_cast<double>(fOwn.shown().size()); }

    FakeStory fOwn;
};

// A frame still to be made; a text frame measures with the fixed rule.
class NewFrame : public dtpPageItem, public dtpTagNewFrame {
public:
    NewFrame(FakeTableFactory& factory, bool text) : fFactory(factory), fText(text) {}
    ~NewFrame() override = default;

    void setDocument(dtpDocument&) override {}
    void setLayer(const std::wstring&, bool) override {}
    void setLocation(double, double, double, double) override { fPlaced = true; }
    void setFromPageItem(dtpPageItem&) override { fPlaced = true; }
    // A frame must first be placed through setLocation or setFromPageItem. The helper is made
    // once, so a second create succeeds without raising fWorkersMade, and asset frames get no
    // helper and are not counted there.
    bool create() override {
        if (fFactory.fWorkersFail || !fPlaced)
            return false;
        if (fText && !fHelper) {
            fHelper = std::make_unique<WorkerTextHelper>();
            ++fFactory.fWorkersMade;
        }
        return true;
    }
    dtpPageItemTextHelper* getNewTextHelper() override { return fHelper.get(); }
    // Only counts the call; the helper is freed with the item. Asset frames count here too, so one
    // text and one asset frame, both created and destroyed, give 1 made and 2 destroyed.
    void destroy() override { ++fFactory.fWorkersDestroyed; }

    FakeTableFactory& fFactory;
    bool fText;
    bool fPlaced = false;
    std::unique_ptr<WorkerTextHelper> fHelper;
};

// Walks a list of uids fixed at construction, so edits during the walk do not change its length.
// fNext is one-based: 0 means before the first part, so next must be called before getPageItem
// gives an item.
class PartIterator : public dtpPageItemIterator {
public:
    PartIterator(FakeTableStory& world, std::vector<std::uint32_t> parts) : fWorld(world), fParts(std::move(parts)) {}
    bool next() override { return ++fNext <= fParts.size(); }
    std::unique_ptr<dtpPageItem> getPageItem() override {
        return fNext >= 1 && fNext <= fParts.size() ? std::make_unique<PartItem>(fWorld, fParts[fNext - 1]) : nullptr;
    }
    std::int32_t getPageIndex() const override { return 0; }
    std::int32_t getTextIndex() const override { return 0; }

    FakeTableStory& fWorld;
    std::vector<std::uint32_t> fParts;
    std::size_t fNext = 0;
};

// Adds one column to the page data the base fills in. Page index and frame index are
// interchangeable here, because the story's constructor puts frame k on page k.
class ColumnDocumentHelper : public FakeDocumentHelper {
public:
    ColumnDocumentHelper(FakeTableFactory& factory) : FakeDocumentHelper(factory.fModel), fFactory(factory) {}
    bool getAllColumnData(dtpPagePlaceData& data, std::int32_t pageIndex) override {
        if (!FakeDocumentHelper::getAllColumnData(data, pageIndex))
            return false;
        // A negative page index becomes a huge number in this cast, so the bounds check below
        // rejects it as well.
        const auto frame = static_cast<std::size_t>(pageIndex);
        if (frame >= fFactory.fWorld.fFrames.size())
            return false;
        dtpPagePlaceData::ColumnData column;
        column.fRight = fFactory.fWorld.fFrameWidth;
        column.fTop = fFactory.fWorld.frameTop(frame);
        auto bottom = fFactory.fColumnBottoms.find(pageIndex);
        column.fBottom = bottom != fFactory.fColumnBottoms.end() ? bottom->second : fFactory.fWorld.frameBottom(frame);
        data.fColumns.push_back(column);
        // Indices start at 0, so page 0 is a right page and page 1 a left one.
        data.fLeftPage = pageIndex % 2 == 1;
        return true;
    }
    FakeTableFactory& fFactory;
};

// Implements marks as full copies of the story's text and parts. Each step is logged in
// fSequenceCalls, for example open, mark, rollback, end.
class Sequence : public dtpTOVACommandSequence {
public:
    Sequence(FakeTableFactory& factory) : fFactory(factory) { fFactory.fSequenceCalls.push_back("open"); }
    void end() override { fFactory.fSequenceCalls.push_back("end"); }
    // The mark is the index of its snapshot, starting at 0. Snapshots are kept after a roll-back,
    // so the same mark can be used again.
    std::int32_t setMark() override {
        fMarks.push_back(fFactory.fWorld.snapshot());
        fFactory.fSequenceCalls.push_back("mark");
        return static_cast<std::int32_t>(fMarks.size() - 1);
    }
    // An unknown mark is ignored and not logged. That includes -1, which becomes the largest
    // unsigned value.
    void rollBackToMark(std::uint32_t mark) override {
        if (mark >= fMarks.size())
            return;
        // The logs fCalls and fBreaks are not part of a snapshot, so edits that were rolled back
        // can still be seen there.
        fFactory.fWorld.restore(fMarks[mark]);
        fFactory.fSequenceCalls.push_back("rollback");
    }

    FakeTableFactory& fFactory;
    std::vector<FakeTableStory::Snapshot> fMarks;
};

}  // namespace

// Builds one page, one spread and one text frame per index, all sharing story number 1. At least
// one frame is needed, since rangeOf writes the first entry unconditionally. Setting fFrameWidth
// later reaches the parts, columns and getFrameWidth, but not the bounds stored here.
FakeTableStory::FakeTableStory(FakeDocumentModel& model, std::size_t frames, double height, const std::wstring& text)
    : fModel(model), fStory(text)
{
    fModel.fPages = static_cast<std::int32_t>(frames);
    fModel.fSpreads = static_cast<std::int32_t>(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        FakeFrame& frame = fModel.add(Kind::kText, static_cast<std::int32_t>(k));
        frame.fSpread = static_cast<std::int32_t>(k);
        frame.fStory = 1;
        frame.fBounds = {0.0, 0.0, fFrameWidth, height};
        fFrames.push_back(frame.fUID);
    }
}

std::unique_ptr<dtpPageItemText> FakeTableStory::textItem(std::size_t frame, const dtpUpdateOptions* options)
{
    return std::make_unique<StoryFrameItem>(*this, frame, options);
}

// Leaves out parts whose anchor is gone from the text. The pointers lead into fParts and die when
// their part is erased or a snapshot is restored, so callers stop using a pointer after erasing
// its part.
std::vector<const FakeTablePart*> FakeTableStory::parts() const
{
    std::vector<const FakeTablePart*> out;
    for (const auto& [uid, part] : fParts)
        if (anchorOf(uid) >= 0)
            out.push_back(&part);
    std::sort(out.begin(), out.end(),
              [&](const FakeTablePart* a, const FakeTablePart* b) { return anchorOf(a->fUID) < anchorOf(b->fUID); });
    return out;
}

// The ER attribute set by insertPart tells whether the extra row is present. Rows 20, 20, 20, 0
// with ER "1" count as 3.
std::vector<std::size_t> FakeTableStory::rowsPerPart() const
{
    std::vector<std::size_t> rows;
    for (const FakeTablePart* part : parts()) {
        dtpXMLElement tag = part->fTag;
        rows.push_back(part->fRows.size() - (tag.getAttributeRef(L"ER") == L"1" ? 1 : 0));
    }
    return rows;
}

// Searches the whole text each time, so the answer is current after any edit. -1 means the part
// has no place in the story.
std::int32_t FakeTableStory::anchorOf(std::uint32_t part) const
{
    const std::size_t at = fStory.fText.find(anchorChar(part));
    return at == std::wstring::npos ? -1 : static_cast<std::int32_t>(at);
}

// Ranges are derived from the anchors. With three frames, a story size of 10 and one part in frame
// 1 at index 4, the starts are 0, 4 and 10, giving the ranges 0 to 4, 4 to 10 and 10 to 11, ends
// excluded.
dtpTextRange FakeTableStory::rangeOf(std::size_t frame) const
{
    // A frame starts at its first part; frames without parts start where the
    // one before ends.
    std::vector<std::int32_t> starts(fFrames.size(), -1);
    starts[0] = 0;
    for (const FakeTablePart* part : parts())
        if (part->fFrame > 0 && starts[part->fFrame] < 0)
            starts[part->fFrame] = anchorOf(part->fUID);
    // Taking the larger of a start and the one before it keeps starts from running backwards, so
    // no range has a negative length.
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] = starts[k] < 0 ? fStory.size() : std::max(starts[k], starts[k - 1]);
    dtpTextRange range;
    range.fFrameStart = starts[frame];
    // The last frame ends one past the story size, so the position just after the last character
    // still belongs to a frame. fShownEnd is cut back to the size.
    range.fFrameEnd = frame + 1 < starts.size() ? starts[frame + 1] : fStory.size() + 1;
    range.fStoryLast = fStory.size();
    range.fShownEnd = std::min(range.fFrameEnd, fStory.size());
    return range;
}

// The first frame whose end lies beyond the index wins, which skips empty frames. An index past
// the end gives the last frame.
std::size_t FakeTableStory::frameOf(std::int32_t index) const
{
    for (std::size_t k = 0; k < fFrames.size(); ++k)
        if (index < rangeOf(k).fFrameEnd)
            return k;
    return fFrames.size() - 1;
}

double FakeTableStory::frameTop(std::size_t frame) const
{
    const FakeFrame* f = fModel.find(fFrames[frame]);
    return f ? f->fBounds.fTop : 0.0;
}

double FakeTableStory::frameBottom(std::size_t frame) const
{
    const FakeFrame* f = fModel.find(fFrames[frame]);
    return f ? f->fBounds.fBottom : 0.0;
}

// A row beyond the table, or one whose height is zero or negative, gets fRowHeight. The size is
// used as it stands, without unit conversion.
double FakeTableStory::rowHeight(const dtpTable& table, std::size_t row) const
{
    return row < table.fRows.size() && table.fRows[row].fHeight.fSize > 0 ? table.fRows[row].fHeight.fSize
                                                                         : fRowHeight;
}

// Adds up the rows of the parts before this one in the same frame. With the frame top at 0, a
// lead-in of 12 and a first part of two 20 point rows, the second part starts at 52.
double FakeTableStory::partTop(std::uint32_t uid) const
{
    auto found = fParts.find(uid);
    if (found == fParts.end())
        return 0.0;
    const std::size_t frame = found->second.fFrame;
    double top = frameTop(frame);
    bool first = true;
    for (const FakeTablePart* part : parts()) {
        if (part->fFrame != frame)
            continue;
        // Only frame 0 can meet this condition, because its range starts at 0 whatever comes
        // before the part. A later frame's range starts no earlier than its first part.
        if (first && anchorOf(part->fUID) > rangeOf(frame).fFrameStart)
            top += fLeadIn;
        first = false;
        if (part->fUID == uid)
            break;
        top += std::accumulate(part->fRows.begin(), part->fRows.end(), 0.0);
    }
    return top;
}

double FakeTableStory::partBottom(std::uint32_t uid) const
{
    auto found = fParts.find(uid);
    if (found == fParts.end())
        return 0.0;
    return partTop(uid) + std::accumulate(found->second.fRows.begin(), found->second.fRows.end(), 0.0);
}

// Creates the part, its model record and its anchor together. The uid comes from the model, which
// is how the factory later finds the part from its identity.
std::uint32_t FakeTableStory::insertPart(std::size_t frame, const dtpTable& table, const dtpXMLElement& tag,
                                         std::int32_t index, std::int32_t endRow)
{
    FakeFrame& record = fModel.add(Kind::kTable, static_cast<std::int32_t>(frame));
    record.fParent = fFrames[frame];
    FakeTablePart part;
    part.fUID = record.fUID;
    part.fFrame = frame;
    // A part that stops before the table's end gets one extra row of height 0. For a table of 5
    // rows and endRow 3, the rows are 20, 20, 20, 0 at the default height and ER is "1".
    const bool extraRow = endRow < static_cast<std::int32_t>(table.fRows.size());
    for (std::int32_t r = 0; r < endRow; ++r)
        part.fRows.push_back(rowHeight(table, static_cast<std::size_t>(r)));
    if (extraRow)
        part.fRows.push_back(0.0);
    for (const dtpTable::Column& column : table.fColumns)
        part.fColumns.push_back(column.fWidth.fSize);
    part.fTag = tag;
    // The part keeps the tag's attributes but not its child elements.
    part.fTag.fChildren.clear();
    part.fTag.setAttribute(L"ER", extraRow ? L"1" : L"");
    fParts[part.fUID] = part;
    fStory.insert(index, std::wstring(1, anchorChar(part.fUID)));
    fCalls.push_back("insertTableFragment " + std::to_string(index) + " rows " + std::to_string(endRow));
    return part.fUID;
}

// Takes out the anchor and the entry in fParts but leaves the model record, so the uid still
// resolves if a roll-back brings the part back.
void FakeTableStory::erasePart(std::uint32_t uid)
{
    const std::int32_t at = anchorOf(uid);
    if (at >= 0)
        fStory.erase(at, at + 1);
    fParts.erase(uid);
}

// Continues from the iterator that erase returns, since the erased one can no longer be advanced.
void FakeTableStory::prune()
{
    for (auto it = fParts.begin(); it != fParts.end();)
        it = anchorOf(it->first) < 0 ? fParts.erase(it) : std::next(it);
}

// Text and parts must go back together: an anchor without its part, or a part without its anchor,
// would break the lookups by uid.
void FakeTableStory::restore(const Snapshot& snapshot)
{
    fStory.fText = snapshot.fText;
    fStory.fMarks = snapshot.fMarks;
    fParts = snapshot.fParts;
}

// The copy works on the same story and frame, so its edits show in the original.
std::unique_ptr<dtpPageItemTextHelper> FakeTableTextHelper::clone()
{
    return std::make_unique<FakeTableTextHelper>(fWorld, fFrame);
}

dtpTextRange FakeTableTextHelper::getTextRange() { return fWorld.rangeOf(fFrame); }

// Returns the identities of all the story's linked frames, not of the table parts.
std::vector<dtpPageItemIDData> FakeTableTextHelper::getParts()
{
    std::vector<dtpPageItemIDData> frames;
    for (std::uint32_t uid : fWorld.fFrames)
        frames.push_back(fWorld.fModel.identity(uid));
    return frames;
}

double FakeTableTextHelper::getUsedWidth() { return 5.0 * static_cast<double>(fWorld.fStory.shown().size()); }

// Converts to points and marks the result as unit 3: 25.4 mm or 1 inch becomes 72, and 100 mm
// gives 283.4646, the default frame width. A zero value or any other unit leaves both arguments as
// they were.
void FakeTableTextHelper::convertTableUnit(std::int32_t& unit, double& value)
{
    if (value == 0.0)
        return;
    switch (unit) {
    case 1: value = value * 72.0 / 25.4; break;
    case 2: break;
    case 4: value *= 72.0; break;
    default: return;
    }
    unit = 3;
}

void FakeTableTextHelper::addBreakChar(std::int64_t index)
{
    fWorld.fBreaks.push_back(static_cast<std::int32_t>(index));
}

// The owner decides the frame, not the frame this helper belongs to. An owner that is not one of
// the story's frames, or an endRow of 0 or less, gives null and inserts nothing.
std::unique_ptr<dtpPageItem> FakeTableTextHelper::insertTableFragment(dtpPageItem& owner, const dtpTable& table,
                                                                      dtpTableRef& tag, std::int32_t index,
                                                                      std::int32_t endRow, bool, std::int32_t)
{
    const auto frame = std::find(fWorld.fFrames.begin(), fWorld.fFrames.end(),
                                 fWorld.fModel.find(owner.getPageItemIDData()) ? fWorld.fModel.find(owner.getPageItemIDData())->fUID : 0);
    if (frame == fWorld.fFrames.end() || endRow <= 0)
        return nullptr;
    const std::uint32_t uid = fWorld.insertPart(static_cast<std::size_t>(frame - fWorld.fFrames.begin()), table, tag,
                                                index, endRow);
    return std::make_unique<PartItem>(fWorld, uid);
}

// Removes only the first part anchored in this frame and returns where it stood, or 0 if there was
// none. It must return right after the erase, because the part pointer is then dead.
std::int64_t FakeTableTextHelper::deleteTable()
{
    const dtpTextRange range = getTextRange();
    for (const FakeTablePart* part : fWorld.parts()) {
        const std::int32_t at = fWorld.anchorOf(part->fUID);
        if (at >= range.fFrameStart && at < range.fFrameEnd) {
            fWorld.erasePart(part->fUID);
            return at;
        }
    }
    return 0;
}

// Returns the lowest position a removed part had, or 0 if none had one. Erasing an earlier anchor
// moves later ones back by one, but never in front of it: anchors at 4 and 9 are read as 4 and
// then 8, and the result is 4. Items that are not parts are skipped, though the logged count
// includes them.
std::int64_t FakeTableTextHelper::deleteTables(const std::vector<dtpPageItem*>& tables)
{
    std::int32_t first = -1;
    for (dtpPageItem* table : tables)
        if (auto* part = dynamic_cast<PartItem*>(table)) {
            const std::int32_t at = fWorld.anchorOf(part->fUID);
            if (at >= 0)
                first = first < 0 ? at : std::min(first, at);
            fWorld.erasePart(part->fUID);
        }
    fWorld.fCalls.push_back("deleteTables " + std::to_string(tables.size()));
    return first < 0 ? 0 : first;
}

// Puts the text exactly where the first part of this frame stood, so the position is read before
// the anchor is erased. Without a part in the frame, nothing is inserted or logged.
void FakeTableTextHelper::replaceTable(const std::wstring& text)
{
    const dtpTextRange range = getTextRange();
    for (const FakeTablePart* part : fWorld.parts()) {
        const std::int32_t at = fWorld.anchorOf(part->fUID);
        if (at >= range.fFrameStart && at < range.fFrameEnd) {
            fWorld.erasePart(part->fUID);
            fWorld.fStory.insert(at, text);
            fWorld.fCalls.push_back("replaceTable");
            return;
        }
    }
}

void FakeTableTextHelper::deleteText(std::int32_t start, std::int32_t end)
{
    // The text has to go first, since prune recognises a deleted part by its missing anchor.
    FakeStoryTextHelper::deleteText(start, end);
    fWorld.prune();
}

// Tries story frames, then live parts, then the base factory. A part that was erased still has a
// model record but no entry in fParts, so it falls through to the base.
std::unique_ptr<dtpPageItem> FakeTableFactory::createPageItemFromIDData(const dtpPageItemIDData& item,
                                                                        std::int32_t kind)
{
    const FakeFrame* frame = fModel.find(item);
    if (frame) {
        const auto at = std::find(fWorld.fFrames.begin(), fWorld.fFrames.end(), frame->fUID);
        if (at != fWorld.fFrames.end())
            return std::unique_ptr<dtpPageItem>(fWorld.textItem(static_cast<std::size_t>(at - fWorld.fFrames.begin())).release());
        if (fWorld.fParts.count(frame->fUID))
            return std::make_unique<PartItem>(fWorld, frame->fUID);
    }
    return FakeFactory::createPageItemFromIDData(item, kind);
}

// Lists the parts of the given frame in story order. An item the model does not know gives null,
// while a known item that is not a story frame gives an iterator with nothing in it.
std::unique_ptr<dtpPageItemIterator> FakeTableFactory::createChildItemIterator(const dtpPageItemIteratorOptions&,
                                                                              dtpPageItem& item)
{
    const FakeFrame* frame = fModel.find(item.getPageItemIDData());
    if (!frame)
        return nullptr;
    std::vector<std::uint32_t> children;
    for (const FakeTablePart* part : fWorld.parts())
        if (fWorld.fFrames[part->fFrame] == frame->fUID)
            children.push_back(part->fUID);
    return std::make_unique<PartIterator>(fWorld, children);
}

std::unique_ptr<dtpDocument> FakeTableFactory::getDocument(dtpPageItem&)
{
    return std::make_unique<dtpDocument>(std::make_unique<ColumnDocumentHelper>(*this));
}

std::unique_ptr<dtpPageItem> FakeTableFactory::createPageItemTextNew() { return std::make_unique<NewFrame>(*this, true); }

std::unique_ptr<dtpPageItem> FakeTableFactory::createPageItemAssetNew()
{
    return std::make_unique<NewFrame>(*this, false);
}

std::unique_ptr<dtpTOVACommandSequence> FakeTableFactory::createCommandSequence(const char*, bool)
{
    return std::make_unique<Sequence>(*this);
}

}  // namespace fakes
