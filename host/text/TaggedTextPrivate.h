// The tagged-text dialect's private view, shared by its reader, writer and
// providers: the tag table and what reading a text yields before anything
// is made in a database. Not for plug-in code.
#pragma once

#include "host/text/TaggedText.h"
#include "host/text/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace host::tagged {

enum class TagKind : std::uint8_t {
    kHeader,          // "<ASCII-MAC>", "<UNICODE-MAC>": no effect
    kParaStyle,
    kCharStyle,
    kDefineParaStyle,
    kDefineCharStyle,
    kParaAttr,
    kCharAttr,
    kHyperlink,
    kHyperlinkDestDefn,
};
enum class ValueKind : std::uint8_t { kNone, kNumber, kLeading, kText, kAlignment, kTabs, kStart };

struct TagSpec {
    std::u16string_view shortName, longName;
    TagKind kind;
    std::uint32_t attr;  // attribute tags
    ValueKind value;
};
// The tag of a name, short or long; null for a tag the dialect lacks.
const TagSpec* FindTag(std::u16string_view name);
// The attribute tags, in the order the writer writes them.
const std::vector<const TagSpec*>& AttributeTags();

// A value's text and back; false for a value the tag cannot hold.
bool ParseValue(ValueKind kind, const std::u16string& text, AttrValue& out);
std::u16string FormatValue(ValueKind kind, const AttrValue& value);

inline constexpr char16_t kHeaderASCII[] = u"<ASCII-MAC>";
inline constexpr char16_t kHeaderUnicode[] = u"<UNICODE-MAC>";

// Never read or written: element markers, inline anchors, table marks.
inline bool IsHostMarker(char16_t c) {
    return c == kTextChar_ZeroSpaceNoBreak || c == kTextChar_ObjectReplacementCharacter ||
           (c >= kTextChar_Table && c <= kTextChar_TableEnd);
}

// A run as read: styles by index into the read text's name lists (-1: none,
// the default paragraph style for paragraphs), a hyperlink by index (-1: none).
struct ReadRun {
    std::int32_t length = 0;
    std::int32_t style = -1;
    AttrMap overrides;
    std::int32_t link = -1;
    bool SameAttrs(const ReadRun& o) const { return style == o.style && link == o.link && overrides == o.overrides; }
};
struct ReadStyle {
    StyleKind kind = StyleKind::kParagraph;
    std::int32_t name = 0;  // its index into the text's names of its kind
    AttrMap attributes;
};
struct ReadLink {
    std::u16string name, destName;
    std::int32_t destKey = -1;  // -1: the text names no key, the link no destination
};
struct ReadDest {
    std::u16string name, url;
    std::int32_t key = 0;
    bool hidden = false;
};
struct ReadText {
    std::u16string text;
    std::vector<ReadRun> paraRuns, charRuns;  // each covers the text
    ReadRun lastPara;  // for the story's own last paragraph
    ReadRun lastChar;  // for the story's final carriage return
    std::vector<std::u16string> paraStyles, charStyles;  // every name a tag or a definition names, once
    std::vector<ReadStyle> definitions;
    std::vector<ReadLink> links;
    std::vector<ReadDest> dests;
    std::int32_t skipped = 0;  // tags skipped (unknown ones, bad values)
};
ReadText Read(std::u16string_view text);

// Makes the story of a read text in a document database, with the styles it
// names and its hyperlinks; inside a command. Null with the global error
// code set when `db` is no document.
UIDRef MakeStory(IDataBase* db, const ReadText& read);

// Writes [start, end) of a story.
std::string Write(const ITextModel& story, std::int32_t start, std::int32_t end, bool shortNames, bool ascii);

}  // namespace host::tagged
