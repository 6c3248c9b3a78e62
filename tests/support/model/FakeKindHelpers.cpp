// Fakes of the kinds' helpers. Each logs its calls under its prefix and
// answers a neutral value, or what the fake document holds where the model
// reads it (story text and frames, group members).

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "tests/support/model/FakeModel.h"

namespace fakes {
namespace {

// Needs an fModel member in scope. The log stores the joined name, such as "asset.clear", and a
// true answer from it means that name is set to fail, so the method leaves early with the neutral
// value. Code placed after the macro runs just for calls that are not set to fail.
#define FAKE(prefix, name, neutral)                       \
    if (fModel.fLog.call(prefix "." #name))              \
        return neutral;
// The empty third argument turns the early exit into a plain "return;", which is what void methods
// need.
#define FAKE_VOID(prefix, name) FAKE(prefix, name, )

// Bound to a frame by UID, not by pointer, so it looks the frame up again on each use and copes
// with a frame that is not there.
class FakeAssetHelper : public dtpPageItemAssetHelper {
public:
    FakeAssetHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}
    // Rebinds the helper to the frame that carries this identity. An identity the model does not
    // know leaves the old binding in place.
    void setPageItemIDData(const dtpPageItemIDData& item) override {
        FAKE_VOID("asset", setPageItemIDData)
        if (const FakeFrame* frame = fModel.find(item))
            fUID = frame->fUID;
    }
    bool clear() override {
        FAKE("asset", clear, false)
        return true;
    }
    bool mountAssets(const std::vector<dtpAssetDetail>&, const dtpTOVAPageItemDataHolder&, dtpPageItemHelper*, bool,
                     bool) override {
        FAKE("asset", mountAssets, false)
        return true;
    }
    // Reports one default-constructed box, so callers that loop over content locations get exactly
    // one round.
    std::vector<dtpBounds> getContentLocations() override {
        FAKE("asset", getContentLocations, {})
        return {dtpBounds()};
    }
    // Looks at the frame's own lock only; locked layers are checked by
    // FakePageItemHelper::canModify. A missing frame counts as not modifiable.
    bool canModify() override {
        FAKE("asset", canModify, false)
        const FakeFrame* frame = fModel.find(fUID);
        return frame && !frame->fLocked;
    }
    dtpAssetDetailSet getBasicAssetDetails(bool) override {
        FAKE("asset", getBasicAssetDetails, {})
        return {};
    }
    // Writes straight into the frame, without the equality check and the "store.pageData" log
    // entry of FakePageItemHelper::setTOVAPageItemData.
    bool setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override {
        FAKE("asset", setTOVAPageItemData, false)
        if (FakeFrame* frame = fModel.find(fUID))
            frame->fData = data;
        // True even when no frame was found; false comes only from a call set to fail.
        return true;
    }
    std::vector<dtpMountedItemRecord> getAssetExtraData() override {
        FAKE("asset", getAssetExtraData, {})
        return {};
    }
    void setILFlag(bool) override { FAKE_VOID("asset", setILFlag) }
    bool getILFlag() override {
        FAKE("asset", getILFlag, false)
        return false;
    }
    void resetAssetPath(const std::vector<dtpAssetDetail>&) override { FAKE_VOID("asset", resetAssetPath) }
    std::vector<std::wstring> getAssetFilenames() override {
        FAKE("asset", getAssetFilenames, {})
        return {};
    }
    // Answers whether a resize would be allowed, which a position lock prevents. The frame's
    // bounds stay as they are.
    bool sizeFrameToContent() override {
        FAKE("asset", sizeFrameToContent, false)
        const FakeFrame* frame = fModel.find(fUID);
        return frame && !frame->fPositionLocked;
    }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
};

// What a creation helper was told, and the frame it made.
struct Creation {
    explicit Creation(FakeDocumentModel& model) : fModel(model) {}
    // Turns the remembered settings into a frame on page 0, on "Layer 1" when no layer was named.
    // Bounds and layer are read here once, so the setters have to run before it; a later setter
    // does not reach the frame already made.
    bool createFrame(Kind kind) {
        FakeFrame& frame = fModel.add(kind, 0, fLayer.empty() ? L"Layer 1" : fLayer);
        frame.fBounds = fBounds;
        // Remembers the UID rather than the reference, so the getters that run later do not depend
        // on where the frame is stored. A second call overwrites it, and the getters then hand out
        // the newer frame.
        fCreated = frame.fUID;
        return true;
    }
    // Null until createFrame has run. Each later call builds another helper on the same frame.
    std::unique_ptr<dtpPageItemHelper> newPageItemHelper() {
        return fCreated ? std::make_unique<FakePageItemHelper>(fModel, fCreated) : nullptr;
    }

    FakeDocumentModel& fModel;
    dtpBounds fBounds;
    std::wstring fLayer;
    // 0 stands for "nothing created yet", which is what the getters test.
    std::uint32_t fCreated = 0;
};

// Order of use: setters, then one of the create methods, then the getters. The private base
// supplies fModel, which the logging macro needs.
class FakeAssetNewHelper : public dtpPageItemAssetNewHelper, private Creation {
public:
    explicit FakeAssetNewHelper(FakeDocumentModel& model) : Creation(model) {}
    bool setLocation(const dtpBounds& bounds) override {
        FAKE("assetNew", setLocation, false)
        fBounds = bounds;
        return true;
    }
    // Takes over the layer of the given item and nothing else; the bounds still have to come from
    // setLocation.
    bool setFromPageItem(dtpPageItem& item, std::int32_t) override {
        FAKE("assetNew", setFromPageItem, false)
        fLayer = item.getLayerName();
        return true;
    }
    // Accepts any document without keeping it, because the frame goes into fModel in any case.
    bool setDocument(dtpDocument&) override {
        FAKE("assetNew", setDocument, false)
        return true;
    }
    bool create() override {
        FAKE("assetNew", create, false)
        return createFrame(Kind::kGraphic);
    }
    // Ends in create(), so a successful call logs "assetNew.createInline" and then
    // "assetNew.create", and making create fail makes this fail too. The new frame gets no parent,
    // so iterators treat it as a top-level frame.
    bool createInline(dtpPageItem&, std::int32_t, double, double) override {
        FAKE("assetNew", createInline, false)
        return create();
    }
    // Works like createInline: it adds a new graphic frame through create() and leaves the item
    // that was passed in untouched.
    bool makeInline(dtpPageItem&, std::int32_t, dtpPageItem&) override {
        FAKE("assetNew", makeInline, false)
        return create();
    }
    bool setLayer(const std::wstring& layerName, bool) override {
        FAKE("assetNew", setLayer, false)
        fLayer = layerName;
        return true;
    }
    std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() override {
        FAKE("assetNew", getNewPageItemHelper, nullptr)
        return newPageItemHelper();
    }
    // Null before a create method has succeeded. The helper shares the new frame with the one from
    // getNewPageItemHelper, so both see the same data.
    std::unique_ptr<dtpPageItemAssetHelper> getNewAssetHelper() override {
        FAKE("assetNew", getNewAssetHelper, nullptr)
        return fCreated ? makeAssetHelper(fModel, fCreated) : nullptr;
    }
};

// Gives access to the members of a container frame. FakePageItem uses it for groups, while
// makePageItem also passes it to the real group, button and multi-state classes.
class FakeGroupHelper : public dtpPageItemGroupHelper {
public:
    FakeGroupHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}
    // Moves the helper to another container; iterators made earlier keep the members they
    // collected when they were built.
    void setPageItemIDData(const dtpPageItemIDData& item) override {
        FAKE_VOID("group", setPageItemIDData)
        if (const FakeFrame* frame = fModel.find(item))
            fUID = frame->fUID;
    }
    // Walks the frames whose parent is fUID, with the same switches as
    // FakePageItem::createItemIterator. The -1 means no page filter, and the last argument makes
    // FakeIterator start at the container instead of the top level.
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override {
        static const dtpPageItemIteratorOptions kMembers(1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        FAKE("group", createItemIterator, nullptr)
        return std::make_unique<FakeIterator>(fModel, kMembers, -1, fUID);
    }
    void setILFlag(bool) override { FAKE_VOID("group", setILFlag) }
    bool getILFlag() override {
        FAKE("group", getILFlag, false)
        return false;
    }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
};

// The URL lives in the model's frame, so it is visible through other helpers of the same button.
// The UID stays the one given at construction.
class FakeButtonHelper : public dtpPageItemButtonHelper {
public:
    FakeButtonHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}
    // Logged only: unlike the asset, group and text helpers, this one does not move to the new
    // identity.
    void setPageItemIDData(const dtpPageItemIDData&) override { FAKE_VOID("button", setPageItemIDData) }
    // An empty result can mean no URL, no frame, or a call set to fail; the log shows whether the
    // call took place.
    std::wstring getButtonURLText() override {
        FAKE("button", getButtonURLText, L"")
        const FakeFrame* frame = fModel.find(fUID);
        return frame ? frame->fButtonURL : std::wstring();
    }
    // False when the frame is missing, so a caller can tell a lost URL from a stored one.
    bool setButtonURLText(const std::wstring& url) override {
        FAKE("button", setButtonURLText, false)
        FakeFrame* frame = fModel.find(fUID);
        if (!frame)
            return false;
        frame->fButtonURL = url;
        return true;
    }
    // Appends the UID and state to a list in the model instead of changing the frame, so tests can
    // check the order of switches, repeats included. It does not look the frame up first.
    bool setShowState(bool show, dtpPageItem*) override {
        FAKE("button", setShowState, false)
        fModel.fShowStates.emplace_back(fUID, show);
        return true;
    }
    void markPlaced(const dtpPlacedPosition&) override { FAKE_VOID("button", markPlaced) }
    // Answers with the identity of the area passed in, so no new frame appears in the model and
    // the button is the area itself.
    dtpPageItemIDData create(dtpPageItem& area) override {
        FAKE("button", create, dtpPageItemIDData())
        return area.getPageItemIDData();
    }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
};

// Whether a detail state exists is kept in the helper, not in the model. A second helper for the
// same frame therefore starts without one.
class FakeMultiStateHelper : public dtpPageItemMultiStateHelper {
public:
    FakeMultiStateHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}
    void setPageItemIDData(const dtpPageItemIDData&) override { FAKE_VOID("multiState", setPageItemIDData) }
    bool hasDetailState() override {
        FAKE("multiState", hasDetailState, false)
        return fDetail;
    }
    // Sets the flag without reading the source helper, so the answer does not depend on what that
    // one holds.
    bool addDetailViewFrom(dtpPageItemMultiStateHelper&) override {
        FAKE("multiState", addDetailViewFrom, false)
        fDetail = true;
        return true;
    }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
    bool fDetail = false;
};

// The text helper of one frame of a story: the story is the model's text;
// the frame shows the share of it that falls to its place among the story's
// frames (the text split evenly).
class FakeTextHelper : public dtpPageItemTextHelper {
public:
    FakeTextHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}

    // Returns the model's own string, so an edit through one frame is seen by the other frames of
    // the story. The index operator creates an empty text for a number that has none, which means
    // the reference is valid even for a frame without a story.
    std::wstring& story() { return fModel.fStories[storyNumber()]; }
    // 0 means "no story"; addStory hands out numbers from 1. A missing frame also falls back to 0.
    std::int32_t storyNumber() {
        const FakeFrame* frame = fModel.find(fUID);
        return frame ? frame->fStory : 0;
    }
    // Forces an index into 0 to the story's length, with the length itself allowed as the position
    // after the last character. In a story of 5 characters, -1 becomes 0 and 9 becomes 5. The
    // string calls below rely on it, since they throw for a position past the end.
    std::int32_t clamp(std::int32_t index) {
        const auto size = static_cast<std::int32_t>(story().size());
        return index < 0 ? 0 : (index > size ? size : index);
    }

    // The copy is bound to the same frame and edits the same story; the text itself is not copied.
    std::unique_ptr<dtpPageItemTextHelper> clone() override {
        FAKE("text", clone, nullptr)
        return std::make_unique<FakeTextHelper>(fModel, fUID);
    }
    void setPageItemIDData(const dtpPageItemIDData& item) override {
        FAKE_VOID("text", setPageItemIDData)
        if (const FakeFrame* frame = fModel.find(item))
            fUID = frame->fUID;
    }
    void resetPageItemTableModelIDData(const dtpPageItemIDData&) override {
        FAKE_VOID("text", resetPageItemTableModelIDData)
    }
    // An index past the end appends and a negative one inserts at the front. The tagged text goes
    // in as it is, without being parsed.
    bool insertTaggedText(const std::wstring& text, std::int32_t index, bool) override {
        FAKE("text", insertTaggedText, false)
        story().insert(static_cast<std::size_t>(clamp(index)), text);
        return true;
    }
    // Both ends are clamped before they are compared. In a story of 5 characters, 8 to 9 becomes 5
    // to 5 and the text is appended, while 4 to 2 stays reversed and is refused without a change.
    bool replaceTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end) override {
        FAKE("text", replaceTaggedText, false)
        start = clamp(start), end = clamp(end);
        if (end < start)
            return false;
        story().replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
        return true;
    }
    // The end is exclusive. An empty or reversed range leaves the story alone.
    void deleteText(std::int32_t start, std::int32_t end) override {
        FAKE_VOID("text", deleteText)
        start = clamp(start), end = clamp(end);
        if (start < end)
            story().erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    }
    // Ignores the point and answers the end of this frame's share. Because it goes through
    // getTextRange, that name is logged as well, and making it fail changes the answer here.
    std::int32_t getInsertPos(double, double) override {
        FAKE("text", getInsertPos, 0)
        return getTextRange().fFrameEnd;
    }
    void copyInto(dtpPageItemTextHelper&, std::int32_t, std::int32_t) override { FAKE_VOID("text", copyInto) }
    // The characters are taken out as a separate string before the insert, so copying within one
    // story works too. The log gets "text.getCharacters" here and whatever the target logs for its
    // insert.
    void copyRangeInto(dtpPageItemTextHelper& target, std::int32_t from, std::int32_t to,
                       std::int32_t index) override {
        FAKE_VOID("text", copyRangeInto)
        target.insertTaggedText(getCharacters(from, to), index, false);
    }
    void adjust(double) override { FAKE_VOID("text", adjust) }
    std::int32_t isOverset() override {
        FAKE("text", isOverset, 0)
        return 0;
    }
    std::int32_t getOversetState() override {
        FAKE("text", getOversetState, 0)
        return 0;
    }
    std::unique_ptr<dtpPageItem> createSplitPart(double, double, dtpPageItem**, bool, bool& ok) override {
        // Set before the macro so that both ways out leave the caller's flag defined.
        ok = false;
        FAKE("text", createSplitPart, nullptr)
        return nullptr;
    }
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override {
        FAKE("text", createItemIterator, nullptr)
        return nullptr;
    }
    // Leaves the options aside and returns the plain characters, so it also logs
    // "text.getCharacters".
    std::wstring getText(std::int32_t start, std::int32_t end, bool, dtpRef*) override {
        FAKE("text", getText, L"")
        return getCharacters(start, end);
    }
    // The end is exclusive, and an empty or reversed range gives an empty string. Other methods of
    // this class call it, so its count in the log can exceed the number of direct calls.
    std::wstring getCharacters(std::int32_t start, std::int32_t end) override {
        FAKE("text", getCharacters, L"")
        start = clamp(start), end = clamp(end);
        return start < end ? story().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))
                           : std::wstring();
    }
    // Splits the story by the frame's place in it. With 10 characters and 3 frames the shares are
    // 0-3, 3-6 and 6-10: multiplying before dividing makes one share end where the next starts and
    // the last one end at the story's end.
    dtpTextRange getTextRange() override {
        FAKE("text", getTextRange, dtpTextRange())
        const std::vector<std::uint32_t> frames = fModel.storyFrames(storyNumber());
        const auto size = static_cast<std::int32_t>(story().size());
        // A frame without a story gets an empty list here. Counting it as one frame avoids
        // dividing by zero and gives it the whole text.
        const auto count = static_cast<std::int32_t>(frames.empty() ? 1 : frames.size());
        // Stays 0 when this frame is not in the list, for example after it was deleted, so it then
        // reports the first share.
        std::int32_t place = 0;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == fUID)
                place = static_cast<std::int32_t>(i);
        dtpTextRange range;
        range.fFrameStart = size * place / count;
        range.fFrameEnd = size * (place + 1) / count;
        range.fStoryLast = size;
        // Equal to the frame's end, in line with isOverset answering 0: the frame shows its whole
        // share.
        range.fShownEnd = range.fFrameEnd;
        return range;
    }
    void updateTagging(dtpRef&, std::int32_t) override { FAKE_VOID("text", updateTagging) }
    void setTableCellData(const dtpTable&, std::int32_t, std::int32_t) override { FAKE_VOID("text", setTableCellData) }
    void updateTableCell(const dtpTable::Cell&, const dtpTableRef&, const dtpTable&, dtpPageItemTableHelper*,
                         const dtpUpdateOptions&) override {
        FAKE_VOID("text", updateTableCell)
    }
    double getUsedWidth() override {
        FAKE("text", getUsedWidth, 0.0)
        return 0.0;
    }
    std::vector<dtpBounds> getSpaceUsage(std::int32_t, std::int32_t) override {
        FAKE("text", getSpaceUsage, {})
        return {};
    }
    // Identities of the story's remaining frames in story order. Deleted frames are already left
    // out by storyFrames.
    std::vector<dtpPageItemIDData> getParts() override {
        FAKE("text", getParts, {})
        std::vector<dtpPageItemIDData> parts;
        for (std::uint32_t uid : fModel.storyFrames(storyNumber()))
            parts.push_back(fModel.identity(uid));
        return parts;
    }
    bool canModify() override {
        FAKE("text", canModify, false)
        const FakeFrame* frame = fModel.find(fUID);
        return frame && !frame->fLocked;
    }
    bool isSetHeightToContent() override {
        FAKE("text", isSetHeightToContent, false)
        return false;
    }
    // The neutral value is the input itself, so a call set to fail and a normal one give the same
    // result.
    std::wstring convertPlacedValue(const std::wstring& placed, const std::wstring&) override {
        FAKE("text", convertPlacedValue, placed)
        return placed;
    }
    void removeControlCharacters(std::wstring&) override { FAKE_VOID("text", removeControlCharacters) }
    // One run over the clamped range, whatever the text contains. The two ends are not put in
    // order.
    std::vector<dtpTextRun> getTextRuns(std::int32_t start, std::int32_t end) override {
        FAKE("text", getTextRuns, {})
        return {{clamp(start), clamp(end)}};
    }
    std::vector<dtpMountedItemRecord> getMountedItemRecords() override {
        FAKE("text", getMountedItemRecords, {})
        return {};
    }
    void setILFlag(bool) override { FAKE_VOID("text", setILFlag) }
    bool getILFlag() override {
        FAKE("text", getILFlag, false)
        return false;
    }
    std::unique_ptr<dtpPageItem> duplicate() override {
        FAKE("text", duplicate, nullptr)
        return nullptr;
    }
    // The model has no separate text object, so the frame's identity stands for the story. Two
    // frames of one story therefore give different answers.
    dtpPageItemIDData getTextModel() override {
        FAKE("text", getTextModel, dtpPageItemIDData())
        return fModel.identity(fUID);
    }
    dtpPageItemIDData getFrameUIDRef() override {
        FAKE("text", getFrameUIDRef, dtpPageItemIDData())
        return fModel.identity(fUID);
    }
    // Does not pass through the log, so it can be neither counted nor made to fail.
    std::unique_ptr<dtpPageItem> insertTableFragment(dtpPageItem&, const dtpTable&, dtpTableRef&, std::int32_t,
                                                     std::int32_t, bool, std::int32_t) override {
        return nullptr;
    }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
};

// A table whose cells are the frames whose parent is the table, in order.
class FakeTableHelper : public dtpPageItemTableHelper {
public:
    FakeTableHelper(FakeDocumentModel& model, std::uint32_t uid) : fModel(model), fUID(uid) {}

    // Collects direct children in the order they were added, leaving out deleted ones. The list is
    // rebuilt on each call, so rows move up when a cell is deleted during a walk.
    std::vector<std::uint32_t> cells() {
        std::vector<std::uint32_t> uids;
        for (const FakeFrame& frame : fModel.fFrames)
            if (frame.fParent == fUID && !frame.fDeleted)
                uids.push_back(frame.fUID);
        return uids;
    }
    // Null past the last cell, which ends a firstItem/nextItem loop. It builds a FakePageItem
    // directly, so an installed maker and the model's fModelKinds switch have no effect on cells.
    std::unique_ptr<dtpPageItem> cellAt(std::size_t index) {
        const std::vector<std::uint32_t> uids = cells();
        return index < uids.size() ? std::make_unique<FakePageItem>(fModel, uids[index]) : nullptr;
    }

    // Resets the cursor that nextItem and the iterator getters share. Without this call a new
    // helper's nextItem starts at the second cell, because the cursor begins at 0 and is raised
    // before use.
    std::unique_ptr<dtpPageItem> firstItem() override {
        FAKE("table", firstItem, nullptr)
        fCell = 0;
        return cellAt(fCell);
    }
    // The cursor moves even when there is no further cell, so after the walk getIteratorRow gives
    // a number past the last row.
    std::unique_ptr<dtpPageItem> nextItem() override {
        FAKE("table", nextItem, nullptr)
        return cellAt(++fCell);
    }
    // Row and cursor are the same number because the table has one column: the cell at index 2 is
    // row 2, column 0.
    std::int32_t getIteratorRow() override {
        FAKE("table", getIteratorRow, -1)
        return static_cast<std::int32_t>(fCell);
    }
    std::int32_t getIteratorColumn() override {
        FAKE("table", getIteratorColumn, -1)
        return 0;
    }
    std::int32_t getIteratorNthCell() override {
        FAKE("table", getIteratorNthCell, -1)
        return 0;
    }
    // Reads a cell without moving the cursor. Only cell index 0 exists in a row, and the sign is
    // checked before the cast, which would turn a negative row into a huge index.
    std::unique_ptr<dtpPageItem> getItemAt(std::int32_t row, std::int32_t cellIndex) override {
        FAKE("table", getItemAt, nullptr)
        return cellIndex == 0 && row >= 0 ? cellAt(static_cast<std::size_t>(row)) : nullptr;
    }
    std::unique_ptr<dtpPageItem> getItemForTableLocation(double, double) override {
        FAKE("table", getItemForTableLocation, nullptr)
        return nullptr;
    }
    // The element is held by this helper, so it is lost with it and other helpers of the same
    // table do not see it.
    dtpXMLElement getXMLElement() override {
        FAKE("table", getXMLElement, dtpXMLElement())
        return fElement;
    }
    void setXMLElement(const dtpXMLElement& tag) override {
        FAKE_VOID("table", setXMLElement)
        fElement = tag;
    }
    dtpVersionedRef* getVersionedRef() override {
        FAKE("table", getVersionedRef, nullptr)
        return nullptr;
    }
    // Runs over the text of the story the table frame itself belongs to, not over the texts of its
    // cells; a missing frame gives empty text.
    std::unique_ptr<dtpTOVATextIterator> createTOVATextIterator() override {
        FAKE("table", createTOVATextIterator, nullptr)
        const FakeFrame* frame = fModel.find(fUID);
        return std::make_unique<dtpTOVATextIterator>(frame ? fModel.fStories[frame->fStory] : std::wstring());
    }
    // Bound to the table's own UID, so it edits the story of the table frame.
    std::unique_ptr<dtpPageItemTextHelper> createTextHelper() override {
        FAKE("table", createTextHelper, nullptr)
        return makeTextHelper(fModel, fUID);
    }
    void resize(double, std::int32_t, std::int32_t, std::int32_t, bool) override { FAKE_VOID("table", resize) }
    void appendRows(const dtpTable&, std::int32_t, std::int32_t) override { FAKE_VOID("table", appendRows) }
    // Counts cells, which equals rows in a one-column table. appendRows adds no frames, so it does
    // not change this number.
    std::int32_t getNumRows() override {
        FAKE("table", getNumRows, 0)
        return static_cast<std::int32_t>(cells().size());
    }
    double getRowHeight(std::int32_t) override {
        FAKE("table", getRowHeight, 0.0)
        return 12.0;
    }
    void setHeader(std::int32_t, std::int32_t) override { FAKE_VOID("table", setHeader) }
    void setFooter(std::int32_t, std::int32_t) override { FAKE_VOID("table", setFooter) }
    void setKeepNext(std::int32_t) override { FAKE_VOID("table", setKeepNext) }
    bool canModify() override {
        FAKE("table", canModify, false)
        const FakeFrame* frame = fModel.find(fUID);
        return frame && !frame->fLocked;
    }
    bool isFilledToEndOfLastFrame(double) override {
        FAKE("table", isFilledToEndOfLastFrame, false)
        return false;
    }
    double getDistanceToFrameEnd(bool) override {
        FAKE("table", getDistanceToFrameEnd, 0.0)
        return 0.0;
    }
    void finishTableUpdate() override { FAKE_VOID("table", finishTableUpdate) }
    double adjustToBottom(double) override {
        FAKE("table", adjustToBottom, 0.0)
        return 0.0;
    }
    // Gives the same number whether or not the call is set to fail.
    std::int32_t getOversetState() override {
        FAKE("table", getOversetState, 2)
        return 2;
    }
    // Leaves both output arguments as the caller passed them in.
    void splitTable(double, std::unique_ptr<dtpPageItem>&, bool, bool&) override { FAKE_VOID("table", splitTable) }
    void setILFlag(bool) override { FAKE_VOID("table", setILFlag) }
    bool getILFlag() override {
        FAKE("table", getILFlag, false)
        return false;
    }
    std::unique_ptr<dtpPageItem> getOwner() override { return nullptr; }

    FakeDocumentModel& fModel;
    std::uint32_t fUID;
    std::size_t fCell = 0;
    dtpXMLElement fElement;
};

class FakeTextNewHelper : public dtpPageItemTextNewHelper, private Creation {
public:
    explicit FakeTextNewHelper(FakeDocumentModel& model) : Creation(model) {}
    // Makes a square with its corner at the point. A size of zero or less is replaced by 18, so
    // (10, 20, 0) gives left 10, top 20, right 28, bottom 38.
    void setLocation(double x, double y, double size) override {
        FAKE_VOID("textNew", setLocation)
        if (size <= 0)
            size = 18.0;
        fBounds = dtpBounds(x, y, x + size, y + size);
    }
    void setFromPageItem(dtpPageItem& item) override {
        FAKE_VOID("textNew", setFromPageItem)
        fLayer = item.getLayerName();
    }
    void setLayer(const std::wstring& layerName, bool) override {
        FAKE_VOID("textNew", setLayer)
        fLayer = layerName;
    }
    void setDocument(dtpDocument&) override { FAKE_VOID("textNew", setDocument) }
    // Adds one text frame that belongs to no story. The location and layer must already be set,
    // because createFrame copies them at this moment.
    bool create() override {
        FAKE("textNew", create, false)
        return createFrame(Kind::kText);
    }
    std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() override {
        FAKE("textNew", getNewPageItemHelper, nullptr)
        return newPageItemHelper();
    }
    // Null until create has succeeded. The new frame has story number 0, so its text is the entry
    // that all frames without a story share.
    std::unique_ptr<dtpPageItemTextHelper> getNewTextHelper() override {
        FAKE("textNew", getNewTextHelper, nullptr)
        return fCreated ? makeTextHelper(fModel, fCreated) : nullptr;
    }
};

}  // namespace

// The factories keep the concrete classes private to this file. Callers own the result, and the
// model must outlive it because the helper holds a reference.
std::unique_ptr<dtpPageItemAssetHelper> makeAssetHelper(FakeDocumentModel& model, std::uint32_t uid) {
    return std::make_unique<FakeAssetHelper>(model, uid);
}
// Takes no UID because the frame does not exist yet; create assigns it.
std::unique_ptr<dtpPageItemAssetNewHelper> makeAssetNewHelper(FakeDocumentModel& model) {
    return std::make_unique<FakeAssetNewHelper>(model);
}
std::unique_ptr<dtpPageItemGroupHelper> makeGroupHelper(FakeDocumentModel& model, std::uint32_t uid) {
    return std::make_unique<FakeGroupHelper>(model, uid);
}
std::unique_ptr<dtpPageItemButtonHelper> makeButtonHelper(FakeDocumentModel& model, std::uint32_t uid) {
    return std::make_unique<FakeButtonHelper>(model, uid);
}
std::unique_ptr<dtpPageItemMultiStateHelper> makeMultiStateHelper(FakeDocumentModel& model, std::uint32_t uid) {
    return std::make_unique<FakeMultiStateHelper>(model, uid);
}
std::unique_ptr<dtpPageItemTextHelper> makeTextHelper(FakeDocumentModel& model, std::uint32_t uid) {
    return std::make_unique<FakeTextHelper>(model, uid);
}
// Each call starts with a fresh cursor, so two helpers can walk the same table independently.
std::unique_ptr<dtpPageItemTableHelper> makeTableHelper(FakeDocumentModel& model, std::uint32_t uid) {
    return std::make_unique<FakeTableHelper>(model, uid);
}
std::unique_ptr<dtpPageItemTextNewHelper> makeTextNewHelper(FakeDocumentModel& model) {
    return std::make_unique<FakeTextNewHelper>(model);
}

}  // namespace fakes
