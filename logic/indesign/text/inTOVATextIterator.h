// The tag iterator over a story of a host document: walks the characters of
// a text helper's range with the host's text iterator and stops at each tag,
// either an element marked in the text whose name begins with "TOVA" or a
// literal tag typed into the text. While the caller edits the story it
// releases the host iterator (suspend) and makes a new one after (resume).
#pragma once

#include "host/Object.h"
#include "host/text/Text.h"
#include "logic/core/dtpTOVATextIterator.h"

#include <cstdint>
#include <optional>
#include <vector>

class dtpPageItemTextHelper;
namespace host {
class ITextModel;
struct XMLReference;
}  // namespace host

class inTOVATextIterator : public dtpTOVATextIterator {
public:
    // The helper is not owned and must outlive the iterator; none finds nothing.
    explicit inTOVATextIterator(dtpPageItemTextHelper* helper);
    ~inTOVATextIterator() override;

    int32_t next() override;
    int64_t getOffset() const override;
    int64_t getPosition() const override;
    void setStart(int64_t start) override;
    int64_t getRangeStart() const override;
    int64_t getRangeEnd() const override;
    void moveTo(int64_t index) override;
    void setLimit(int64_t index) override;
    void restart(int64_t index) override;
    void suspend() override;
    // -1: where suspend left off, moved by the change of the story's length.
    void resume(int64_t index) override;
    void shiftPositions(int64_t count, int64_t index) override;
    bool currentInFrame() const override;
    void advance(int64_t count) override;
    bool atOwnElement() const override { return fAtOwnElement; }
    int64_t enclosingTagStart() const override { return fEnclosingStart; }
    int64_t enclosingTableStart() const override { return fEnclosingTableStart; }
    std::vector<dtpXMLElement> enclosingTags(int64_t index) const override;

    void createIterator(int64_t index);
    void deleteIterator();

private:
    bool getXMLAtLocation(const host::ITextModel* model, int32_t position);
    host::XMLReference queryElemAtLocation(const host::ITextModel* model, int32_t position) const;
    int32_t hostPosition() const;
    const void* iteratorAddress() const;  // for the log

    dtpPageItemTextHelper* fTextHelper;
    int64_t fRangeEnd = 0;
    int64_t fLastIndex = 0;
    int32_t fPastLast = 0;  // 1 over a table cell: its range's ends count its last character in
    int32_t fLimitOffset = 0;
    int32_t fSavedPosition = 0;
    bool fPendingCellElement = false;
    bool fAtOwnElement = false;  // the last match was the helper's own element
    bool fLimitSet = false;
    int64_t fEnclosingStart = -1;       // see enclosingTagStart
    int64_t fEnclosingTableStart = -1;  // see enclosingTableStart
    int64_t fTextSinceMark = -1;
    int64_t fFirstMark = -1;
    // In place: a suspend and resume around every edit makes a new one.
    std::optional<host::TextIterator> fIterator;
    bool fElementSwitch = true;  // element markers are looked at
    // The story index of each character of the match buffer: a character
    // beyond U+FFFF takes two indices, so a tag's length in the story is
    // not its length in the buffer.
    std::vector<int32_t> fBufferIndices;
};
