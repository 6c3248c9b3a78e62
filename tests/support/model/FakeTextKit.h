// The kit's text frames: a story (FakeStory) shown by a chain of frames of
// the fake document, each an index range with a capacity, the story overset
// when its text passes the last frame; a text item whose tags are derived
// from the real ones and log what is asked of them; and a factory that makes
// such items over the chain's frames.
#pragma once

#include "logic/model/dtpPageItemText.h"
#include "logic/tags/dtpTagTableItem.h"
#include "logic/tags/dtpTextRef.h"
#include "logic/tags/dtpVersionedRef.h"
#include "tests/support/model/FakeModel.h"
#include "tests/support/model/FakeStory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fakes {

// The frames of one story: frame i shows the story's characters from the sum
// of the capacities before it, up to its own capacity.
struct FakeTextChain {
    FakeStory fStory;
    std::vector<std::uint32_t> fFrames;  // UIDs in story order
    std::vector<std::int32_t> fCapacities;
    // What a split part is made of: a frame added below the split, or none.
    bool fSplitRefused = false;
    bool fHeightToContent = false;
    std::int32_t fInsertPos = -1;  // -1: the story's end
    std::vector<double> fAdjusts;  // the limits adjust was given
    // Inserts fail from this text on (none when empty).
    std::wstring fFailInsert;

    std::int32_t index(std::uint32_t uid) const;
    std::int32_t frameStart(std::int32_t index) const;
    std::int32_t frameEnd(std::int32_t index) const;
    bool overset() const;
};

// What the logging tags were asked, in order: "process ID@start mode",
// "queries ID", "action ID".
struct TagLog {
    std::vector<std::wstring> fCalls;
    std::vector<std::wstring> calls(const std::wstring& prefix) const;
};

// The tag classes' behaviour, read from the tag's "X" key: "fail" (process
// answers false), "pending" (the placement is not complete), "empty" (no
// content placed), "grow" (process adds "+++" inside a marked tag), "eat"
// (process empties the story),
// "excluded" (the item makes no tag object and reports excluded content).
template <class Base>
class LoggingTag : public Base {
public:
    LoggingTag(const dtpXMLElement& element, TagLog& log) : Base(element, nullptr), fLog(log) {}
    LoggingTag(const dtpPlaceData& placeData, TagLog& log) : Base(placeData, nullptr), fLog(log) {}

    bool process(dtpTOVATextIterator* iterator, dtpTagTextItem* item, std::int32_t mode) override;
    void addDBQueryTo(dtpQueryHolder& queries, dtpTOVATextIterator* iterator, dtpTagTextItem* item,
                      bool insideRepeat) override;
    bool performAction(dtpTagTextItem* item, dtpRef* target, bool flag) override;
    bool isPlaceComplete() const override { return this->getAttributeRef(L"X") != L"pending"; }
    bool continuePlace(dtpTagTextItem*) override { return fContinue; }
    bool compareWithDB(dtpTOVATextIterator*, dtpTagTextItem*, dtpAttributeUpdateData&) override;

    TagLog& fLog;
    bool fContinue = true;
};

// A text item over a chain frame whose tags log.
class LoggingTextItem : public dtpPageItemText {
public:
    LoggingTextItem(FakeDocumentModel& model, FakeTextChain& chain, std::uint32_t uid, TagLog& log,
                    const dtpUpdateOptions* options = nullptr);

    std::unique_ptr<dtpRef> createTagObject(dtpTOVATextIterator& iterator, bool& excluded) override;
    std::unique_ptr<dtpRef> createPlaceItemRef(const dtpPlaceData& placeData) override;

    TagLog& fTagLog;
};

// The text helper of one frame of a chain.
class FakeChainTextHelper : public FakeStoryTextHelper {
public:
    FakeChainTextHelper(FakeDocumentModel& model, FakeTextChain& chain, std::uint32_t uid, TagLog& log)
        : FakeStoryTextHelper(chain.fStory), fModel(model), fChain(chain), fUID(uid), fLog(log) {}

    std::unique_ptr<dtpPageItemTextHelper> clone() override;
    bool insertTaggedText(const std::wstring& text, std::int32_t index, bool flag) override;
    std::int32_t getInsertPos(double, double) override;
    void copyRangeInto(dtpPageItemTextHelper& target, std::int32_t from, std::int32_t to,
                       std::int32_t index) override;
    void adjust(double limit) override;
    std::int32_t isOverset() override { return fChain.overset() ? 1 : 0; }
    std::int32_t getOversetState() override { return isOverset(); }
    std::unique_ptr<dtpPageItem> createSplitPart(double splitPosition, double bottom, dtpPageItem** part,
                                                 bool testOnly, bool& ok) override;
    dtpTextRange getTextRange() override;
    std::vector<dtpBounds> getSpaceUsage(std::int32_t start, std::int32_t end) override;
    std::vector<dtpPageItemIDData> getParts() override;
    bool isSetHeightToContent() override { return fChain.fHeightToContent; }

    FakeDocumentModel& fModel;
    FakeTextChain& fChain;
    std::uint32_t fUID;
    TagLog& fLog;
};

// The tag iterator of a chain frame: an element is in the frame when it
// starts before the frame's end.
class FakeChainIterator : public FakeStoryIterator {
public:
    FakeChainIterator(FakeTextChain& chain, std::uint32_t uid) : FakeStoryIterator(chain.fStory), fChain(chain), fUID(uid) {}
    bool currentInFrame() const override;

    FakeTextChain& fChain;
    std::uint32_t fUID;
};

// A table part among a text frame's inline items: its table tag is kept
// by the factory per frame; everything else answers neutral values.
class TextKitTablePart : public dtpPageItem, public dtpTagTableItem {
public:
    TextKitTablePart(FakeDocumentModel& model, std::uint32_t uid, dtpXMLElement& tag);
    ~TextKitTablePart() override;

    dtpPageItemTableHelper* getTableHelper() const override { return fTableHelper.get(); }
    double appendRowData(dtpPageItem*, const dtpTable&, dtpTableRef&, std::int32_t, std::int32_t, double,
                         bool) override {
        return 0.0;
    }
    double getDistanceToFrameEnd(bool) override { return 0.0; }
    bool isFilledToEndOfLastFrame(double) override { return true; }

    std::unique_ptr<dtpPageItemTableHelper> fTableHelper;
};

// The kit's factory that makes logging text items over the chains' frames
// and table parts over table frames.
class FakeTextFactory : public FakeFactory {
public:
    explicit FakeTextFactory(FakeDocumentModel& model) : FakeFactory(model) {}

    std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) override;
    std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                dtpPageItem& item) override;
    // The model's item over a frame of the document: a chain's text item, a
    // table part, else the kit's page item.
    std::unique_ptr<dtpPageItem> makeItem(std::uint32_t uid);
    // A table frame anchored in the text frame, with its TOVATABLE tag.
    FakeFrame& addTable(std::uint32_t textFrame, const dtpXMLElement& tag, const dtpBounds& bounds);
    std::unique_ptr<dtpTOVATextIterator> createTextIterator(dtpPageItemTextHelper& helper) override;
    std::unique_ptr<dtpPageItem> createPageItemTextNew() override;

    std::vector<FakeTextChain*> fChains;
    TagLog fTagLog;
    std::map<std::uint32_t, dtpXMLElement> fTableTags;
};

// A document with text chains.
struct FakeTextKit {
    FakeTextKit() : fFactory(fModel), fDocument(std::make_unique<FakeDocumentHelper>(fModel)) {}

    // A story over frames of the capacities, one per page, each 100 points
    // high from a top of 100.
    FakeTextChain& addChain(const std::wstring& text, const std::vector<std::int32_t>& capacities);
    std::unique_ptr<LoggingTextItem> item(FakeTextChain& chain, std::size_t frame,
                                          const dtpUpdateOptions* options = nullptr);

    FakeDocumentModel fModel;
    FakeTextFactory fFactory;
    dtpDocument fDocument;
    std::vector<std::unique_ptr<FakeTextChain>> fChains;
};

}  // namespace fakes
