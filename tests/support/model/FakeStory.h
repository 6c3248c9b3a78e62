// A story for the text tags: wide text whose marked ranges carry a tag's
// name and keys between two U+FEFF markers, as in the stand-in host (marking
// [s, e) puts the markers at s and e + 1). Tagged text is the stand-in's
// dialect as far as the tags write it: "\" escapes, "<0xHHHH>" codes and a
// leading "<pstyle:NAME>"; other tags stay text. The text helper edits it,
// and the kit's factory hands out a tag iterator over it.
#pragma once

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/tags/dtpPageItemTextHelpers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class dtpPageItemText;
class dtpUpdateOptions;

namespace fakes {

class FakeDocumentModel;

struct StoryMark {
    std::int32_t fFirst = 0;  // index of the first marker
    std::int32_t fLast = 0;   // index of the second marker
    dtpXMLElement fTag;
};

class FakeStory {
public:
    explicit FakeStory(const std::wstring& text = L"") { insert(0, text); }

    std::int32_t size() const { return static_cast<std::int32_t>(fText.size()); }
    void insert(std::int32_t index, const std::wstring& text, const std::wstring* style = nullptr);
    // Reads the text as tagged text (only its character codes unless
    // tagged); answers how many characters went in.
    std::int32_t insertTagged(std::int32_t index, const std::wstring& text, bool tagged = true);
    std::int32_t insertCodes(std::int32_t index, const std::wstring& text);
    void erase(std::int32_t start, std::int32_t end);
    bool mark(const dtpXMLElement& tag, std::int32_t start, std::int32_t end);
    bool duplicate(std::int32_t start, std::int32_t end, std::int32_t destination);
    void applyStyle(const std::wstring& style, std::int32_t start, std::int32_t end);

    // Markers are skipped.
    std::wstring plain(std::int32_t start, std::int32_t end) const;
    std::wstring tagged(std::int32_t start, std::int32_t end) const;
    StoryMark* markAt(std::int32_t first);
    const StoryMark* markAt(std::int32_t first) const;
    std::wstring styleAt(std::int32_t index) const;

    // The text without markers.
    std::wstring shown() const { return plain(0, size()); }
    // The text with each mark as "[NAME:content]".
    std::wstring structure() const;
    // The marks of a name in text order.
    std::vector<const StoryMark*> marks(const std::wstring& name) const;

    std::wstring fText;
    std::vector<std::wstring> fStyles;  // the paragraph style of each character
    std::vector<StoryMark> fMarks;
    std::map<std::string, int> fCalls;  // edits by name
};

// The text helper of a frame that shows the whole story.
class FakeStoryTextHelper : public dtpPageItemTextHelper {
public:
    explicit FakeStoryTextHelper(FakeStory& story) : fStory(story) {}

    std::unique_ptr<dtpPageItemTextHelper> clone() override;
    void setPageItemIDData(const dtpPageItemIDData&) override {}
    void resetPageItemTableModelIDData(const dtpPageItemIDData&) override {}
    bool insertTaggedText(const std::wstring& text, std::int32_t index, bool) override;
    bool replaceTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    void deleteText(std::int32_t start, std::int32_t end) override;
    std::int32_t getInsertPos(double, double) override { return fStory.size(); }
    void copyInto(dtpPageItemTextHelper&, std::int32_t, std::int32_t) override {}
    void copyRangeInto(dtpPageItemTextHelper&, std::int32_t, std::int32_t, std::int32_t) override {}
    void adjust(double) override {}
    std::int32_t isOverset() override { return 0; }
    std::int32_t getOversetState() override { return 0; }
    std::unique_ptr<dtpPageItem> createSplitPart(double, double, dtpPageItem**, bool, bool& ok) override;
    std::unique_ptr<dtpPageItemIterator> createItemIterator() override;
    std::wstring getText(std::int32_t start, std::int32_t end, bool tagged, dtpRef*) override;
    std::wstring getCharacters(std::int32_t start, std::int32_t end) override;
    dtpTextRange getTextRange() override;
    void updateTagging(dtpRef& tag, std::int32_t index) override;
    void setTableCellData(const dtpTable&, std::int32_t, std::int32_t) override {}
    void updateTableCell(const dtpTable::Cell&, const dtpTableRef&, const dtpTable&, dtpPageItemTableHelper*,
                         const dtpUpdateOptions&) override {}
    double getUsedWidth() override { return 0.0; }
    std::vector<dtpBounds> getSpaceUsage(std::int32_t, std::int32_t) override { return {}; }
    std::vector<dtpPageItemIDData> getParts() override { return {}; }
    bool canModify() override { return true; }
    bool isSetHeightToContent() override { return false; }
    std::wstring convertPlacedValue(const std::wstring& placed, const std::wstring&) override { return placed; }
    void removeControlCharacters(std::wstring&) override {}
    std::vector<dtpTextRun> getTextRuns(std::int32_t start, std::int32_t end) override { return {{start, end}}; }
    std::vector<dtpMountedItemRecord> getMountedItemRecords() override;
    void setILFlag(bool) override {}
    bool getILFlag() override { return false; }
    std::unique_ptr<dtpPageItem> duplicate() override;
    dtpPageItemIDData getTextModel() override;
    dtpPageItemIDData getFrameUIDRef() override;
    std::unique_ptr<dtpPageItem> insertTableFragment(dtpPageItem& owner, const dtpTable& table, dtpTableRef& tag,
                                                     std::int32_t index, std::int32_t endRow, bool flag,
                                                     std::int32_t strokeOrder) override;

    bool insertText(const std::wstring& text, std::int32_t index, bool plain) override;
    bool insertMarkedText(const std::wstring& text, const dtpXMLElement& tag, std::int32_t index) override;
    bool replaceWithTaggedText(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                              std::int32_t end) override;
    bool replaceResolvedAttrib(const std::wstring& text, std::int32_t start, std::int32_t end) override;
    void applyStyle(const std::wstring& paragraphStyle, std::int32_t start, std::int32_t end) override;
    void appendFormattedText(std::wstring& out, const std::wstring& text, std::int32_t index) override;
    void removeLeadingStyleTag(std::wstring& text, bool remove) override;
    bool markRange(const dtpXMLElement& tag, std::int32_t start, std::int32_t end) override;
    bool duplicateText(std::int32_t start, std::int32_t end, std::int32_t destination) override;
    bool insertIndexExport(const std::wstring& text, const dtpXMLElement& tag, std::int32_t start,
                           std::int32_t end) override;

    FakeStory& fStory;
};

// The tag iterator over a fake story, with the host iterator's rules: a
// limit stays the same distance from the story's end, and resume moves the
// positions by what the story grew while the iterator was suspended.
class FakeStoryIterator : public dtpTOVATextIterator {
public:
    explicit FakeStoryIterator(FakeStory& story);

    std::int32_t next() override;
    void moveTo(std::int64_t index) override;
    void setLimit(std::int64_t limit) override;
    void restart(std::int64_t index) override;
    void suspend() override;
    void resume(std::int64_t index) override;
    void shiftPositions(std::int64_t count, std::int64_t index) override;
    bool currentInFrame() const override { return getOffset() >= 0; }

    FakeStory& fStory;
    bool fLimitSet = false;
    std::int64_t fLimitOffset = 0;
    std::int64_t fKnownLength = 0;
    std::int64_t fSaved = 0;
    bool fSuspended = false;
};

// A text item over the story: the frame's fake page item helper, the story's
// text helper and the options (not owned).
std::unique_ptr<dtpPageItemText> makeStoryTextItem(FakeDocumentModel& model, std::uint32_t uid, FakeStory& story,
                                                   const dtpUpdateOptions* options = nullptr);

}  // namespace fakes
