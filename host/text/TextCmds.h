// The commands that change text, styles, swatches and text frames, their
// data, the story's command factory (ITextModelCmds) and short forms that
// create, fill and process one command each (answering its error code).
#pragma once

#include "host/LayoutCmds.h"
#include "host/text/Text.h"

namespace host {

enum class BreakKind : std::int32_t {
    kLine = 0,     // LF: a new line in the paragraph
    kColumn = 1,   // a new paragraph in the next column
    kFrame = 2,    // a new paragraph in the next frame
    kPage = 3,     // a new paragraph on the next page
    kParagraph = 4,
};

// What a new frame holds.
enum FrameContent : std::int32_t { kFrameUnassigned = 0, kFrameGraphic = 1, kFrameText = 2 };

// The data of every text command; each command reads what it needs.
struct TextCmdSpec {
    UIDRef story;  // the story changed
    std::int32_t start = 0, length = 0;
    std::u16string text;
    UID style;                          // a style, a swatch
    AttrMap attributes;                 // overrides or style attributes to set
    std::vector<std::uint32_t> clear;   // overrides or style attributes to remove
    bool clearOverrides = false;        // applying a style drops the overrides
    UIDRef source;                      // a paste's source story and its range
    std::int32_t sourceStart = 0;       // (with length)
    PMString name;
    std::vector<PMReal> color;          // CMYK of a swatch
    PMReal tint = 100;
    std::int32_t value = 0;             // locks
    // New frames: parent (null: none, for inline items), bounds in the
    // coordinate space (0 pasteboard, 1 parent, 2 the frame's inner space),
    // content and columns.
    IDataBase* db = nullptr;
    UIDRef parent;
    PMRect bounds;
    std::int32_t space = 0;
    std::int32_t content = kFrameText;
    TextColumnSettings columns;
};
using ITextCmdData = IValueData<TextCmdSpec, kTextCmdDataIID.value>;
// A text range [start, end) (the insert-break and inline commands).
struct TextRangeSpec {
    std::int32_t start = 0, end = 0;
};
using IRangeData = IValueData<TextRangeSpec, kRangeDataIID.value>;

// The story's command factory: each answers a new command (with a
// reference for the caller) ready to process.
class ITextModelCmds : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextModelCmdsIID;
    virtual ICommand* InsertCmd(std::int32_t index, const std::u16string& text) = 0;
    virtual ICommand* DeleteCmd(std::int32_t start, std::int32_t length) = 0;
    virtual ICommand* PasteCmd(std::int32_t at, const UIDRef& source, std::int32_t start, std::int32_t length) = 0;
    virtual ICommand* ApplyStyleCmd(std::int32_t start, std::int32_t length, StyleKind kind, UID style,
                                    bool clearOverrides) = 0;
    virtual ICommand* ApplyOverridesCmd(std::int32_t start, std::int32_t length, StyleKind kind, const AttrMap& set,
                                        const std::vector<std::uint32_t>& clear = {}) = 0;
    virtual ICommand* InsertBreakCmd(std::int32_t index, BreakKind kind) = 0;
};

namespace TextCmds {
ErrorCode InsertText(const UIDRef& story, std::int32_t index, const std::u16string& text);
ErrorCode DeleteText(const UIDRef& story, std::int32_t start, std::int32_t length);
// Copies [start, start + length) of `source` to `at` of `story`, with its
// attributes, XML elements and inline items.
ErrorCode PasteText(const UIDRef& story, std::int32_t at, const UIDRef& source, std::int32_t start, std::int32_t length);
ErrorCode ApplyStyle(const UIDRef& story, std::int32_t start, std::int32_t length, StyleKind kind, UID style,
                     bool clearOverrides = false);
ErrorCode SetOverrides(const UIDRef& story, std::int32_t start, std::int32_t length, StyleKind kind, const AttrMap& set,
                       const std::vector<std::uint32_t>& clear = {});
ErrorCode InsertBreak(const UIDRef& story, std::int32_t index, BreakKind kind);
// Deletes a story that no frame shows.
ErrorCode DeleteStory(const UIDRef& story);
ErrorCode CreateStyle(IDataBase* db, StyleKind kind, const PMString& name, const AttrMap& attributes, UID* out = nullptr);
ErrorCode EditStyle(const UIDRef& style, const AttrMap& set, const std::vector<std::uint32_t>& clear = {},
                    const PMString& rename = PMString());
ErrorCode CreateSwatch(IDataBase* db, const PMString& name, const std::vector<PMReal>& cmyk, UID* out = nullptr);
ErrorCode ApplySwatch(const UIDList& items, UID swatch, PMReal tint = 100);
// A new frame (with an empty story when it holds text); see TextCmdSpec.
ErrorCode NewFrame(const TextCmdSpec& spec, UID* out = nullptr);
// Threads `to` (the first frame of its thread) after `from`; its text joins
// the end of `from`'s story.
ErrorCode LinkFrames(const UIDRef& from, const UIDRef& to);
// Ends the thread after `from`: the frames after it get a new empty story
// and the text stays with `from` (overset when it does not fit).
ErrorCode UnlinkFrames(const UIDRef& from);
ErrorCode SetTextColumns(const UIDRef& frame, const TextColumnSettings& columns);
// Locks of a story or frame (IItemLockData::Lock mask).
ErrorCode SetLocks(const UIDRef& storyOrFrame, std::int32_t locks);
// Anchors a frame at the U+FFFC at `index`.
ErrorCode ChangeInlineGraphic(const UIDRef& story, std::int32_t index, const UIDRef& frame);
// Inserts U+FFFC and anchors the frame there, as one step.
ErrorCode InsertInline(const UIDRef& story, std::int32_t index, const UIDRef& frame);
}  // namespace TextCmds

}  // namespace host
