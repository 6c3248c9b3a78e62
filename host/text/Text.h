// The text model: stories (UTF-16 text ending with a carriage return, with
// paragraph and character attribute runs and anchored objects), styles and
// swatches, text frames whose columns form a story's frame list, and the
// composed lines (wax lines) of a deterministic fixed-metric composer.
// Reading goes through these interfaces; every change goes through the
// commands of TextCmds.h.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/text/TextIDs.h"

#include <map>
#include <string>
#include <vector>

namespace host {

// Characters with a meaning of their own in story text.
inline constexpr char16_t kTextChar_CR = 0x000D;
inline constexpr char16_t kTextChar_LF = 0x000A;  // ends a line, not the paragraph
inline constexpr char16_t kTextChar_Tab = 0x0009;
inline constexpr char16_t kTextChar_Space = 0x0020;
inline constexpr char16_t kTextChar_ZeroSpaceNoBreak = 0xFEFF;  // an XML element's marker
inline constexpr char16_t kTextChar_ObjectReplacementCharacter = 0xFFFC;  // an inline item
inline constexpr char16_t kTextChar_Table = 0x0016;  // table markers, U+0016 to U+0018
inline constexpr char16_t kTextChar_TableContinued = 0x0017;
inline constexpr char16_t kTextChar_TableEnd = 0x0018;
// The automatic page number: shows the number of the page its frame is
// drawn on (a master's frame, the page it lies under).
inline constexpr char16_t kTextChar_PageNumber = 0x0019;
// Separates a style's group from its name ("Group<U+E00B>Name").
inline constexpr char16_t kStyleGroupSeparator = 0xE00B;

// One attribute value: a number, a text or a list of numbers.
struct AttrValue {
    double number = 0;
    std::u16string text;
    std::vector<double> list;
    static AttrValue Number(double v) { return {v, {}, {}}; }
    static AttrValue Text(std::u16string t) { return {0, std::move(t), {}}; }
    static AttrValue List(std::vector<double> l) { return {0, {}, std::move(l)}; }
    friend bool operator==(const AttrValue&, const AttrValue&) = default;
};
// Attribute values by attribute class (TextAttr).
using AttrMap = std::map<std::uint32_t, AttrValue>;

// A run of text with one style and one set of overrides.
struct TextRun {
    std::int32_t start = 0, length = 0;
    UID style;
    AttrMap overrides;
};

// Composed text: one run of a line with the advance of each character.
struct WaxRun {
    std::int32_t textStart = 0, span = 0;
    PMReal x = 0;  // from the line's origin
    std::vector<PMReal> glyphWidths;
    bool lastOfLine = false;
    PMReal trailing = 0;  // of its trailing white space, when it ends the line
    // With trailing white space, or without it when the run ends the line.
    PMReal GetWidth(bool includeTrailing) const;
};
struct WaxLine {
    std::int32_t textStart = 0, span = 0;  // span includes trailing spaces and the break
    int frameIndex = 0;                    // the column, by its index in the frame list
    UID column;
    PMReal x = 0;         // origin: from the column's left edge, indents and alignment included
    PMReal top = 0;       // from the column's top edge
    PMReal height = 0;    // ascent + 0.2 x leading
    PMReal baseline = 0;  // from the column's top edge
    PMReal leading = 0;   // the line's largest
    PMReal widthWithTrailing = 0, widthWithout = 0;
    bool endsParagraph = false;
    std::vector<WaxRun> runs;
    UID table;  // a part of a table: the table, whose rows the line's span holds
};

// Whole story text. Indices count UTF-16 units; the story always ends with
// its carriage return, which no edit removes.
class ITextModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextModelIID;
    virtual std::int32_t TotalLength() const = 0;
    virtual char16_t GetChar(std::int32_t index) const = 0;  // 0 outside
    virtual std::u16string GetText(std::int32_t start, std::int32_t length) const = 0;
    virtual UID GetFrameListUID() const = 0;
    // The paragraph that holds an index: its start, and its length with its
    // carriage return through `length`.
    virtual std::int32_t GetParagraphStart(std::int32_t index, std::int32_t* length = nullptr) const = 0;

    // Attributes at an index, resolved: character overrides, character
    // style, paragraph overrides, paragraph style, then the defaults.
    virtual AttrValue GetAttribute(std::int32_t index, std::uint32_t attr) const = 0;
    // The paragraph style at an index; `runEnd` gets where its run ends.
    virtual UID GetParaStyleUID(std::int32_t index, std::int32_t* runEnd = nullptr) const = 0;
    virtual UID GetCharStyleUID(std::int32_t index) const = 0;  // kInvalidUID: none
    virtual AttrMap GetParaOverrides(std::int32_t index) const = 0;
    virtual AttrMap GetCharOverrides(std::int32_t index) const = 0;
    // The paragraph or character runs that meet [start, end), clipped to it.
    virtual std::vector<TextRun> GetParaRuns(std::int32_t start, std::int32_t end) const = 0;
    virtual std::vector<TextRun> GetCharRuns(std::int32_t start, std::int32_t end) const = 0;

    // Anchored objects: inline items (their U+FFFC) and XML elements (their
    // two markers), by text index.
    virtual std::vector<UID> GetOwnedItems(std::int32_t start, std::int32_t length) const = 0;
    // The index of an object's anchor (an element's start or end marker);
    // -1 when the story holds none.
    virtual std::int32_t GetAnchorIndex(UID object, bool endMarker = false) const = 0;
    // Elements marked in [start, end), in marker order.
    virtual std::vector<UID> GetElementsIn(std::int32_t start, std::int32_t end) const = 0;

    // Composition, on demand: the first index whose lines are not composed
    // (-1 when all is), composing every line, and the lines.
    virtual std::int32_t GetFirstDamagedIndex() const = 0;
    virtual void Recompose() const = 0;
    virtual const std::vector<WaxLine>& GetWaxLines() const = 0;
    // The line that holds an index; -1 for overset text.
    virtual int FindWaxLine(std::int32_t index) const = 0;
    // The first index no frame shows (TotalLength when all fit).
    virtual std::int32_t GetComposedEnd() const = 0;
    bool IsOverset() const { return GetComposedEnd() < TotalLength(); }
    // Line to pasteboard: x along the baseline from the line's origin.
    virtual PMMatrix GetWaxLineMatrix(int line) const = 0;
};

// Walks a story's characters from a position; a surrogate pair reads as
// one character. Holds the story while it lives.
class TextIterator {
public:
    TextIterator() = default;
    TextIterator(const ITextModel* model, std::int32_t position);
    bool IsNull() const { return !fModel; }
    std::int32_t Position() const { return fPosition; }
    bool IsEnd() const;
    // The character at the position (pairs joined); 0 at the end.
    char32_t operator*() const;
    TextIterator& operator++();                  // by one character
    TextIterator& operator+=(std::int32_t units);  // by UTF-16 units, not past the end
    void MoveTo(std::int32_t position);

private:
    InterfacePtr<ITextModel> fModel;
    std::int32_t fPosition = 0;
};

// The columns that show a story, in reading order.
class IFrameList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kFrameListIID;
    virtual UID GetStoryUID() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual UID GetNthFrameUID(int index) const = 0;  // a column (kFrameItemBoss)
    virtual int GetFrameIndex(UID column) const = 0;  // -1 when absent
    virtual const std::vector<UID>& GetFrames() const = 0;
    // Changed only by commands.
    virtual void SetStoryUID(UID story) = 0;
    virtual void SetFrames(const std::vector<UID>& columns) = 0;
};

// One column of a text frame.
class ITextFrameColumn : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextFrameColumnIID;
    virtual UID GetMultiColumnUID() const = 0;
    virtual UIDRef GetFrameListRef() const = 0;
    virtual UIDRef GetStoryRef() const = 0;
    // The first index and the count of characters it shows (composing first).
    virtual std::int32_t GetTextStart() const = 0;
    virtual std::int32_t GetTextSpan() const = 0;
    // The story's first damaged index when it lies at or before this
    // column's end; -1 when the column is composed.
    virtual std::int32_t GetFirstDamagedIndex() const = 0;
    // The column's area in the frame's (spline's) inner coordinates.
    virtual PMRect GetColumnRect() const = 0;
};

struct TextColumnSettings {
    std::int32_t count = 1;
    PMReal gutter = 12;
    PMReal fixedWidth = 0;     // > 0: every column this wide
    PMRect insets{0, 0, 0, 0}; // left, top, right, bottom
    bool ignoreWrap = false;
    friend bool operator==(const TextColumnSettings&, const TextColumnSettings&) = default;
};

// The text frame inside a frame (spline) that holds text: its column
// settings and its columns, which take their places in the story's frame
// list.
class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kMultiColumnTextFrameIID;
    static constexpr std::int32_t kTextFrameKind = 2;
    // What the frame type tests read: kTextFrameKind for every text frame.
    virtual std::int32_t GetTextFrameKind() const = 0;
    virtual const TextColumnSettings& GetColumnSettings() const = 0;
    virtual std::vector<UID> GetColumns() const = 0;
    virtual UID GetFrameListUID() const = 0;
    virtual UIDRef GetStoryRef() const = 0;
    virtual UID GetSplineUID() const = 0;
    // Composed text of all its columns.
    virtual std::int32_t GetTextStart() const = 0;
    virtual std::int32_t GetTextSpan() const = 0;
    // Threading: the text frames before and after in the story.
    virtual UID GetPreviousFrame() const = 0;
    virtual UID GetNextFrame() const = 0;
    virtual bool IsLastFrame() const = 0;
    // The text index at a pasteboard point: the nearest line of the nearest
    // column, the nearest character boundary on it; -1 when it shows no text.
    virtual std::int32_t HitTest(const PMPoint& pasteboard) const = 0;
    // Changed only by commands.
    virtual void SetColumnSettings(const TextColumnSettings& settings) = 0;
    virtual void SetFrameListUID(UID frameList) = 0;
};

// An inline item: the object that a U+FFFC anchors; its only child in the
// hierarchy is the anchored frame.
class IInlineData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kInlineDataIID;
    virtual UIDRef GetStoryRef() const = 0;
    virtual std::int32_t GetTextIndex() const = 0;  // -1 when no longer anchored
    virtual void SetStoryUID(UID story) = 0;
};
// The same, as the owned item of a story: inline items have no owner
// object other than their story, so the owner reference is null.
class IOwnedItem : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kOwnedItemIID;
    virtual UIDRef GetOwnerRef() const = 0;
    virtual UIDRef GetStoryRef() const = 0;
    virtual std::int32_t GetTextIndex() const = 0;
};

// Locks of a story or a frame.
class IItemLockData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kItemLockDataIID;
    enum Lock { kInsertLock = 1, kAttributeLock = 2 };
    // Whether any of the locks asked for (a Lock mask) is set.
    virtual bool IsLocked(std::int32_t locks) const = 0;
    virtual std::int32_t GetLocks() const = 0;
    virtual void SetLocks(std::int32_t locks) = 0;  // by the lock command only
};

enum class StyleKind : std::int32_t { kParagraph = 0, kCharacter = 1 };
class IStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStyleInfoIID;
    // The full name, with its group before U+E00B when it has one.
    virtual PMString GetName() const = 0;
    virtual StyleKind GetKind() const = 0;
    virtual const AttrMap& GetAttributes() const = 0;
    virtual void Set(const PMString& name, StyleKind kind, const AttrMap& attributes) = 0;
};

// A colour by name.
class ISwatch : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kSwatchIID;
    virtual PMString GetName() const = 0;
    virtual const std::vector<PMReal>& GetColor() const = 0;  // CMYK, 0..100
    virtual void Set(const PMString& name, const std::vector<PMReal>& cmyk) = 0;
};

// The fill of a page item.
class IFillData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kFillDataIID;
    virtual UID GetSwatchUID() const = 0;
    virtual PMReal GetTint() const = 0;  // 100: full colour
    virtual void Set(UID swatch, PMReal tint) = 0;
};

// Styles and swatches of a document, on its workspace. Every document has
// the default paragraph style "[Basic Paragraph]" (12 pt, automatic
// leading) and the swatches "None", "Paper" and "Black".
class IStyleTable : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kStyleTableIID;
    virtual const std::vector<UID>& GetStyles(StyleKind kind) const = 0;
    virtual UID FindStyle(StyleKind kind, const PMString& name) const = 0;  // kInvalidUID: none
    // Styles of the kind, in list order, whose name, last group (after the
    // group separator U+E00B) or group path with ':' for the separator may
    // be `name`: every such style is among them. `plain` tells whether every
    // listed style exists and has a name without NUL or lone surrogate.
    virtual std::vector<UID> FindStylesByPath(StyleKind kind, const PMString& name, bool* plain) const = 0;
    virtual UID GetDefaultParaStyleUID() const = 0;
    virtual const std::vector<UID>& GetSwatches() const = 0;
    virtual UID FindSwatch(const PMString& name) const = 0;
    // Changed only by commands.
    virtual void AddStyle(StyleKind kind, UID style) = 0;
    virtual void AddSwatch(UID swatch) = 0;
    virtual void SetDefaultParaStyleUID(UID style) = 0;
};

// The attributes everything falls back on.
const AttrMap& DefaultTextAttributes();
inline constexpr const char* kDefaultParaStyleName = "[Basic Paragraph]";

// Where a text target points: the paragraph style there, as the style
// suites answer it.
class ITextTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kTextTargetIID;
    virtual void SetTextFocus(const UIDRef& story, std::int32_t start, std::int32_t end) = 0;
    virtual UIDRef GetStoryRef() const = 0;
    virtual std::int32_t GetStart() const = 0;
    virtual std::int32_t GetEnd() const = 0;
};
class IParaStyleSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kParaStyleSuiteIID;
    virtual UID GetParaStyleUID() const = 0;  // at the target's start
};

// Recomposes every story of a document (on the document).
class IGlobalRecompose : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = kGlobalRecomposeIID;
    virtual bool AnyStoryDamaged() const = 0;
    virtual void RecomposeAllStories() = 0;
};

namespace TextUtils {
// The story of a text frame (spline), of its multi-column item or of a column.
UIDRef GetStoryOf(const UIDRef& frameOrColumn);
// The multi-column item of a frame; kInvalidUID when it holds no text.
UID GetMultiColumnOf(const UIDRef& spline);
// Every story of a document.
std::vector<UID> AllStories(IDataBase* db);
// What an automatic page number shows on a page: a document page's number
// as its section gives it, a master page's prefix ("A"); empty for no page.
std::u16string PageNumberText(IDataBase* db, UID page);
// The style of a name (kind), kInvalidUID when none.
UID FindStyle(IDataBase* db, StyleKind kind, const PMString& name);
UID FindSwatch(IDataBase* db, const PMString& name);
InterfacePtr<IStyleTable> QueryStyleTable(IDataBase* db);
// The application's own styles (its defaults for new documents), on the
// session's workspace; they start as a new document's do.
InterfacePtr<IStyleTable> QueryWorkspaceStyleTable();
}  // namespace TextUtils

}  // namespace host
