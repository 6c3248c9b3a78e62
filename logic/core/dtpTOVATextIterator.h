#pragma once

#include <cstdint>
#include <vector>
#include <string>

#include "logic/core/dtpXMLElement.h"

// Walks a text and finds its outermost TOVA tags one by one, however deeply
// tags nest inside them. After a match the iterator, being an element, holds
// the tag's name and attributes, with the content positions relative to the
// tag's '<'. The host's story iterator derives from it and shares the
// matching rule.
class dtpTOVATextIterator : public dtpXMLElement {
public:
    enum : int32_t { kNothing = 0, kHostElement = 1, kTag = 2 };

    // A tag begun and not yet complete.
    struct OpenTag {
        std::wstring fEndText;     // "</" and the name; empty while the name is read
        int64_t fTagStart = 0;     // index of the tag's '<' in fBuffer
        bool fEndPending = false;  // the next '>' completes the element
        bool fStartClosed = false; // the start tag's '>' has been read
        bool fInValue = false;     // between the quotes of a value in the start tag
    };

    explicit dtpTOVATextIterator(const std::wstring& text);
    ~dtpTOVATextIterator() override;

    // Finds the next outermost tag; returns the new state.
    virtual int32_t next();
    // After a match, the index of the tag's '<' in the text.
    virtual int64_t getOffset() const;
    virtual int64_t getPosition() const;
    virtual void setStart(int64_t start);
    virtual int64_t getRangeStart() const;
    virtual int64_t getRangeEnd() const;
    virtual void moveTo(int64_t index);
    // Must not exceed the text's length.
    virtual void setLimit(int64_t limit);
    virtual void restart(int64_t index);
    virtual void suspend();
    virtual void resume(int64_t index);
    // After the caller replaced the matched tag by a text count characters
    // longer: keeps getOffset on the tag's start.
    virtual void shiftPositions(int64_t count, int64_t index);
    virtual bool currentInFrame() const;
    virtual void advance(int64_t count);
    virtual int32_t getMatchState() const;
    // After a match: whether the element is the one that carries the walked
    // text as a whole (a table cell's own). Its content positions are then
    // text indices; those of every other tag count from the tag's start.
    virtual bool atOwnElement() const;
    // Where the outermost tag that encloses the walk's first index starts,
    // when the walk began inside one that starts before it (a frame whose
    // text a tag of the frame before runs on into): a walk looking for what
    // encloses a range goes back there. -1 otherwise, and after a restart.
    virtual int64_t enclosingTagStart() const;
    // Where the table starts whose later part the walk's first index lies
    // in: a frame's walk leaves the table to its table items and begins
    // after it. -1 otherwise, and after a restart.
    virtual int64_t enclosingTableStart() const;
    // The tags whose text encloses the index (each starts before it), the
    // outermost first: what a tag met there stands inside.
    virtual std::vector<dtpXMLElement> enclosingTags(int64_t index) const;

    int64_t fStart = 0;  // after a match, the length of the tag text
    std::wstring fText;
    int64_t fLimit = 0;
    int64_t fPosition = 0;
    // A stack; a vector, since a deque allocates as it is made, and an
    // iterator is made per text frame walked.
    std::vector<OpenTag> fOpenTags;
    int32_t fState = kNothing;
    // What the current walk read; after a match, only what lies before the tag.
    std::wstring fBuffer;

protected:
    // Resets the state of a new walk; a walk that ended inside a tag leaves
    // nothing for the next one.
    void beginWalk();
    // Called after each character appended to fBuffer; true when it completed
    // an outermost tag, which is then read into the element.
    bool aSubStrMatch(wchar_t c);
};
