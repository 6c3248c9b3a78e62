// A story for the table tag: linked text frames of fixed height, one per
// page, over one fake story text. Table parts stand in the story as one
// U+0016 each and are rows of fixed height stacked from their frame's top
// (plus a lead-in for the first part of a frame that has text before it);
// text widths follow a fixed rule (5 points a character); a command
// sequence's marks snapshot the parts and the text, so a roll-back restores
// them exactly. Parts, widths and fills come out by hand.
#pragma once

#include "logic/tags/dtpTagTableItem.h"
#include "tests/support/model/FakeModel.h"
#include "tests/support/model/FakeStory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class dtpPageItemText;
class dtpTable;

namespace fakes {

struct FakeTablePart {
    std::uint32_t fUID = 0;
    std::size_t fFrame = 0;       // index of the story frame that holds it
    std::vector<double> fRows;    // row heights, the extra empty row included
    std::vector<double> fColumns; // column widths as the table had them
    dtpXMLElement fTag;
    double fTop = 0.0;
};

class FakeTableStory {
public:
    // frames linked frames of the height, width 283.4646 (100 mm), one per page.
    FakeTableStory(FakeDocumentModel& model, std::size_t frames, double height, const std::wstring& text);

    // The text item of a frame (owned by the caller); its helper edits the story.
    std::unique_ptr<dtpPageItemText> textItem(std::size_t frame, const dtpUpdateOptions* options = nullptr);
    // The parts in story order.
    std::vector<const FakeTablePart*> parts() const;
    // Rows per part, the extra empty row left out.
    std::vector<std::size_t> rowsPerPart() const;
    std::int32_t anchorOf(std::uint32_t part) const;
    std::size_t frameOf(std::int32_t index) const;
    dtpTextRange rangeOf(std::size_t frame) const;
    double frameTop(std::size_t frame) const;
    double frameBottom(std::size_t frame) const;

    // Editing through the helpers. A part's anchor is its own character
    // (U+E000 + n), so text edits move it and a snapshot restores it.
    std::uint32_t insertPart(std::size_t frame, const dtpTable& table, const dtpXMLElement& tag, std::int32_t index,
                             std::int32_t endRow);
    void erasePart(std::uint32_t uid);
    // Drops the parts whose anchor is gone.
    void prune();
    double rowHeight(const dtpTable& table, std::size_t row) const;
    double partTop(std::uint32_t uid) const;
    double partBottom(std::uint32_t uid) const;

    struct Snapshot {
        std::wstring fText;
        std::vector<StoryMark> fMarks;
        std::map<std::uint32_t, FakeTablePart> fParts;
    };
    Snapshot snapshot() const { return {fStory.fText, fStory.fMarks, fParts}; }
    void restore(const Snapshot& snapshot);

    FakeDocumentModel& fModel;
    FakeStory fStory;
    std::vector<std::uint32_t> fFrames;
    std::map<std::uint32_t, FakeTablePart> fParts;
    double fRowHeight = 20.0;    // for table rows without a height
    double fLeadIn = 0.0;        // text above the first part in its frame
    double fFrameWidth = 283.4646;
    double fLargestHeight = 0.0; // the largest part a frame can hold; 0: the frame height
    bool fFilledToEnd = false;   // what parts answer isFilledToEndOfLastFrame
    bool fAdjusting = false;     // what text items answer isAdjusting
    std::vector<std::int32_t> fBreaks;  // addBreakChar indices
    std::vector<std::string> fCalls;    // table edits by name
};

// The text helper of one frame of the story.
class FakeTableTextHelper : public FakeStoryTextHelper {
public:
    FakeTableTextHelper(FakeTableStory& world, std::size_t frame)
        : FakeStoryTextHelper(world.fStory), fWorld(world), fFrame(frame) {}

    std::unique_ptr<dtpPageItemTextHelper> clone() override;
    dtpTextRange getTextRange() override;
    std::vector<dtpPageItemIDData> getParts() override;
    double getUsedWidth() override;
    double getFrameWidth() override { return fWorld.fFrameWidth; }
    // Millimetres (1), pixels (2, one point each) and inches (4).
    void convertTableUnit(std::int32_t& unit, double& value) override;
    void addBreakChar(std::int64_t index) override;
    std::unique_ptr<dtpPageItem> insertTableFragment(dtpPageItem& owner, const dtpTable& table, dtpTableRef& tag,
                                                     std::int32_t index, std::int32_t endRow, bool flag,
                                                     std::int32_t strokeOrder) override;
    std::int64_t deleteTable() override;
    std::int64_t deleteTables(const std::vector<dtpPageItem*>& tables) override;
    void replaceTable(const std::wstring& text) override;
    // Parts whose anchor goes are deleted with it.
    void deleteText(std::int32_t start, std::int32_t end) override;

    FakeTableStory& fWorld;
    std::size_t fFrame;
};

// Makes the story's text items and parts for the kit's frames, worker
// frames that measure by the fixed rule, sequences with marks, and a
// document whose pages have one column the frame's height.
class FakeTableFactory : public FakeFactory {
public:
    explicit FakeTableFactory(FakeTableStory& world) : FakeFactory(world.fModel), fWorld(world) {}

    std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind) override;
    std::unique_ptr<dtpPageItemIterator> createChildItemIterator(const dtpPageItemIteratorOptions& options,
                                                                dtpPageItem& item) override;
    std::unique_ptr<dtpDocument> getDocument(dtpPageItem& item) override;
    std::unique_ptr<dtpPageItem> createPageItemTextNew() override;
    std::unique_ptr<dtpPageItem> createPageItemAssetNew() override;
    std::unique_ptr<dtpTOVACommandSequence> createCommandSequence(const char* nameKey, bool abortable) override;

    FakeTableStory& fWorld;
    int fWorkersMade = 0;
    int fWorkersDestroyed = 0;
    bool fWorkersFail = false;
    // Size of an asset mounted at 100 percent, by asset name.
    std::map<std::wstring, std::pair<double, double>> fAssetSizes;
    std::vector<std::string> fSequenceCalls;
    // The bottom of each page's column; the frame's bottom where none is given.
    std::map<std::int32_t, double> fColumnBottoms;
};

}  // namespace fakes
