// The dialect's tag table, its values, and the reader: one pass over the
// text that yields its characters, runs, style names, definitions and
// hyperlinks, touching no database.
#include "host/text/TaggedTextPrivate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace host::tagged {

namespace {

// Reads the dialect in one pass into a ReadText, and holds the tag table and value conversions.
// MatchTags first notes where each tag closes; Run then walks the text, sending plain characters
// to Append and tags to Tag, which finds the table row and lets Apply change the formatting in
// force. Append and EndParagraph turn that formatting into runs, and Finish closes the last
// paragraph. A tag that cannot be applied is counted in `skipped` and reading goes on, so Read has
// no failure result.
const TagSpec kTags[] = {
    {u"ASCII-MAC", u"ASCII-MAC", TagKind::kHeader, 0, ValueKind::kNone},
    {u"UNICODE-MAC", u"UNICODE-MAC", TagKind::kHeader, 0, ValueKind::kNone},
    {u"pstyle", u"ParaStyle", TagKind::kParaStyle, 0, ValueKind::kText},
    {u"cstyle", u"CharStyle", TagKind::kCharStyle, 0, ValueKind::kText},
    {u"dps", u"ParaStyleDefinition", TagKind::kDefineParaStyle, 0, ValueKind::kText},
    {u"dcs", u"CharStyleDefinition", TagKind::kDefineCharStyle, 0, ValueKind::kText},
    {u"cs", u"CharSize", TagKind::kCharAttr, kTextAttrPointSize, ValueKind::kNumber},
    {u"cl", u"CharLeading", TagKind::kCharAttr, kTextAttrLeading, ValueKind::kLeading},
    {u"cf", u"CharFont", TagKind::kCharAttr, kTextAttrFont, ValueKind::kText},
    {u"ct", u"CharFontStyle", TagKind::kCharAttr, kTextAttrFontStyle, ValueKind::kText},
    {u"cc", u"CharColor", TagKind::kCharAttr, kTextAttrFillSwatch, ValueKind::kText},
    {u"pli", u"ParaLeftIndent", TagKind::kParaAttr, kTextAttrLeftIndent, ValueKind::kNumber},
    {u"pfli", u"ParaFirstLineIndent", TagKind::kParaAttr, kTextAttrFirstLineIndent, ValueKind::kNumber},
    {u"pri", u"ParaRightIndent", TagKind::kParaAttr, kTextAttrRightIndent, ValueKind::kNumber},
    {u"psb", u"ParaSpaceBefore", TagKind::kParaAttr, kTextAttrSpaceBefore, ValueKind::kNumber},
    {u"psa", u"ParaSpaceAfter", TagKind::kParaAttr, kTextAttrSpaceAfter, ValueKind::kNumber},
    {u"pta", u"ParaAlignment", TagKind::kParaAttr, kTextAttrAlignment, ValueKind::kAlignment},
    {u"ptr", u"ParaTabStops", TagKind::kParaAttr, kTextAttrTabStops, ValueKind::kTabs},
    {u"pbs", u"ParaStart", TagKind::kParaAttr, kTextAttrStart, ValueKind::kStart},
    {u"Hyperlink", u"Hyperlink", TagKind::kHyperlink, 0, ValueKind::kNone},
    {u"HyperlinkDestDefn", u"HyperlinkDestDefn", TagKind::kHyperlinkDestDefn, 0, ValueKind::kNone},
};

// Words of the enumerated values, by their numbers.
const std::u16string_view kAlignments[] = {u"left", u"center", u"right", u"justify"};
// A word's position is the number stored in the attribute: "frame" is 2. Reordering the words
// would change the meaning of stored values, and the parser and the formatter both count on four
// of them.
const std::u16string_view kStarts[] = {u"anywhere", u"column", u"frame", u"page"};

// One character outside the range empties the whole result, which parseNumber then refuses.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c > 0x7E) return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The whole text has to be a number: for "12pt" strtod stops after "12" and the end check fails.
// Infinities and NaN, which strtod accepts, fail isfinite.
bool parseNumber(const std::u16string& text, double& out) {
    const std::string s = narrow(text);
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Compares exactly, case included. `out` gets the word's index and is left alone when none fits.
bool parseWord(const std::u16string& text, const std::u16string_view* words, int count, double& out) {
    for (int k = 0; k < count; ++k)
        if (text == words[k]) {
            out = k;
            return true;
        }
    return false;
}

// The shortest decimal that reads back as the same double.
std::u16string formatNumber(double v) {
    // Room enough, as the longest shortest-form double takes 24 characters.
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, v);
    return std::u16string(buf, written.ptr);
}

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// Only for characters isHex accepts. Setting bit 0x20 folds upper case to lower: "B" becomes "b"
// and gives 1 + 10 = 11.
int hexValue(char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

// "<0x" with one to four hex digits and ">" at `i`: the code and the length.
bool readCode(std::u16string_view s, std::size_t i, char16_t& code, std::size_t& length) {
    // The caller has already seen "<" at `i`. Neither output is touched unless the code is
    // complete.
    if (i + 4 > s.size() || s[i + 1] != u'0' || s[i + 2] != u'x') return false;
    std::uint32_t v = 0;
    std::size_t k = i + 3;
    // Stops after four digits, so the value fits one 16-bit unit. In "<0x2022>" at 0, `k` runs
    // from 3 to 7, where the ">" stands, and the length is 8.
    for (; k < s.size() && k < i + 7 && isHex(s[k]); ++k) v = v * 16 + static_cast<std::uint32_t>(hexValue(s[k]));
    // No digit, or a fifth one, makes this no code, and the caller then treats the "<" as the
    // start of an ordinary tag.
    if (k == i + 3 || k >= s.size() || s[k] != u'>') return false;
    code = static_cast<char16_t>(v);
    length = k + 1 - i;
    return true;
}

// The index of the ">" that closes the tag opened at `i`; npos when none.
std::size_t tagEnd(std::u16string_view s, std::size_t i) {
    // Counts nested tags, beginning with the "<" at `i` itself, so it finds the partner and not
    // merely the next ">". An escaped character is stepped over and cannot open or close anything.
    int depth = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] == u'\\') {
            ++k;
        } else if (s[k] == u'<') {
            ++depth;
        } else if (s[k] == u'>' && --depth == 0) {
            return k;
        }
    }
    return std::u16string_view::npos;
}

// The first unescaped `c` of `s` outside nested tags; npos when none.
std::size_t findPlain(std::u16string_view s, char16_t c) {
    // In "x<a:1>:y" the colon at 3 lies inside a tag, so a search for ":" answers 6.
    int depth = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == u'\\') ++k;
        else if (s[k] == u'<') ++depth;
        else if (s[k] == u'>') --depth;
        else if (s[k] == c && depth == 0) return k;
    }
    return std::u16string_view::npos;
}

// A value's characters: escapes and codes resolved; in style names "\:"
// separates a group from the name.
std::u16string decode(std::u16string_view s, bool styleName) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        char16_t code = 0;
        std::size_t length = 0;
        // An escaped "<" is taken here and so cannot begin a code. A lone backslash at the very
        // end has nothing to escape and is kept as a character.
        if (s[k] == u'\\' && k + 1 < s.size()) {
            ++k;
            out.push_back(styleName && s[k] == u':' ? kStyleGroupSeparator : s[k]);
        } else if (s[k] == u'<' && readCode(s, k, code, length)) {
            out.push_back(code);
            // One less than the code's length, because the loop adds one itself.
            k += length - 1;
        } else {
            out.push_back(s[k]);
        }
    }
    return out;
}

// Both views point into the text being read and hold no copy. hasValue tells "<pstyle:>", which
// resets the style, from "<pstyle>", which is skipped.
struct Tag {
    std::u16string_view name, value;
    bool hasValue = false;
};
// Splits the inside of a tag into its name and value.
Tag splitTag(std::u16string_view inside) {
    // Only the first plain colon divides: "pstyle:Body" gives "pstyle" and "Body", and later
    // colons stay in the value.
    const std::size_t colon = findPlain(inside, u':');
    if (colon == std::u16string_view::npos) return {inside, {}, false};
    return {inside.substr(0, colon), inside.substr(colon + 1), true};
}

// Calls `f` for each tag of a value made of tags ("<a:1><b:2>").
template <class F>
void forEachTag(std::u16string_view s, F&& f) {
    // Characters between the tags are passed over in silence, and a tag that never closes ends the
    // walk. Jumping to `end` keeps nested tags from being reported on their own; they stay within
    // the value of the outer one.
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == u'\\') {
            ++k;
            continue;
        }
        if (s[k] != u'<') continue;
        const std::size_t end = tagEnd(s, k);
        if (end == std::u16string_view::npos) return;
        f(splitTag(s.substr(k + 1, end - k - 1)));
        k = end;
    }
}

// Fills one ReadText in one Run; its state is not reset for a second text.
class Reader {
public:
    explicit Reader(ReadText& out) : fOut(out) {}

    void Run(std::u16string_view in) {
        // Gets the same view as the loop below, byte order mark included, so the recorded
        // positions agree with `i`.
        MatchTags(in);
        std::size_t i = 0;
        if (!in.empty() && in[0] == kTextChar_ZeroSpaceNoBreak) ++i;  // a byte order mark
        for (std::u16string_view header : {std::u16string_view(kHeaderASCII), std::u16string_view(kHeaderUnicode)})
            if (in.substr(i, header.size()) == header) {
                // Only a header at the very start is taken here. One met later goes through Tag,
                // where it has no effect and does not swallow a line end.
                i += header.size();
                fSkipLineEnd = true;
                break;
            }
        while (i < in.size()) {
            const char16_t c = in[i];
            if (c == u'\\') {
                // The escaped unit goes to Append whatever it is, so "\<" yields a plain "<". A
                // backslash that ends the text stands for itself.
                if (i + 1 < in.size()) ++i;
                Append(in[i++]);
            } else if (c == u'<') {
                i = Tag(in, i);
            } else if (c == kTextChar_CR || c == kTextChar_LF) {
                // CR and LF together count as one line end and are stored as CR. A lone LF is
                // stored as LF, which does not end a paragraph in Append.
                const bool pair = c == kTextChar_CR && i + 1 < in.size() && in[i + 1] == kTextChar_LF;
                i += pair ? 2 : 1;
                // Swallows a single line end after a header or definition. A second one is text
                // and makes an empty paragraph.
                if (fSkipLineEnd) fSkipLineEnd = false;
                else Append(c);
            } else {
                Append(c);
                ++i;
            }
        }
        Finish();
    }

private:
    // Where each "<" of the text closes, found in one pass: a scan from each
    // "<" would cost the square of the length in a text of unclosed ones.
    void MatchTags(std::u16string_view in) {
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < in.size(); ++k) {
            if (in[k] == u'\\') {
                ++k;
            } else if (in[k] == u'<') {
                // The stack holds indices into fEnds, not positions, so a ">" can fill in its
                // partner's entry. For "<a<b>" the entries become (0, npos) and (2, 4): the outer
                // "<" has no end and will be read as text.
                open.push_back(fEnds.size());
                fEnds.push_back({k, std::u16string_view::npos});
            } else if (in[k] == u'>' && !open.empty()) {
                fEnds[open.back()].second = k;
                open.pop_back();
            }
        }
    }
    // Tags are met in text order, so a cursor finds each one (a search
    // from the start for each tag missed the caches in long texts).
    std::size_t EndOf(std::u16string_view in, std::size_t i) {
        while (fEndAt < fEnds.size() && fEnds[fEndAt].first < i) ++fEndAt;
        // The cursor only moves forward, so `i` must not go down from one call to the next. The
        // scan is a fallback for a position MatchTags has not recorded.
        return fEndAt < fEnds.size() && fEnds[fEndAt].first == i ? fEnds[fEndAt].second : tagEnd(in, i);
    }

    // The single way into the text: it keeps text, character runs, link count and paragraphs in
    // step, so nothing else may add characters.
    void Append(char16_t c) {
        // A marker leaves no trace: it does not use up a link's length, nor does it end the wait
        // for a line end to skip.
        if (IsHostMarker(c)) return;
        fSkipLineEnd = false;
        // A high surrogate in a link counts once the unit after it shows
        // that it has no pair (a pair counts at its second unit).
        if (fLoneHighPending && (c < 0xDC00 || c > 0xDFFF) && --fLinkLeft == 0) CharChanged().link = -1;
        fLoneHighPending = false;
        std::u16string& text = fOut.text;
        auto& runs = fOut.charRuns;
        const bool paragraphEnd = c == kTextChar_CR;
        // A paragraph end takes the formatting of the character before it
        // (outside a hyperlink that ends there).
        if (paragraphEnd && static_cast<std::int32_t>(text.size()) > fParaStart && fLinkLeft == 0) {
            // The paragraph has at least one character at this point, so there is a last run to
            // look at.
            if (runs.back().link < 0) {
                ++runs.back().length;
            } else {
                // The copy is made before push_back, which may move the runs elsewhere. It keeps
                // the formatting but drops the link, so the hyperlink does not reach over the
                // paragraph end.
                ReadRun plain = runs.back();
                plain.link = -1;
                plain.length = 1;
                runs.push_back(std::move(plain));
                // The new run has the previous character's formatting, which may differ from fChar
                // after a tag, so the next character has to compare again.
                fRunMatches = false;
            }
        } else if (fRunMatches) {
            // The common case: as long as no tag comes in between, a character costs no comparison
            // of attribute maps.
            ++runs.back().length;
        } else if (!runs.empty() && runs.back().SameAttrs(fChar)) {
            // Formatting that was changed and put back before another character arrived continues
            // the old run instead of starting an equal one.
            ++runs.back().length;
            fRunMatches = true;
        } else {
            runs.push_back(fChar);
            runs.back().length = 1;
            fRunMatches = true;
        }
        text.push_back(c);
        // Link lengths count characters, not units. With length 2 over an emoji and "a", the high
        // surrogate only sets the flag, the low one takes fLinkLeft to 1, and "a" takes it to 0,
        // which ends the link.
        if (fLinkLeft > 0 && c >= 0xD800 && c <= 0xDBFF) fLoneHighPending = true;
        else if (fLinkLeft > 0 && --fLinkLeft == 0) CharChanged().link = -1;
        // Comes after push_back, so the carriage return belongs to the paragraph it ends.
        if (paragraphEnd) EndParagraph(static_cast<std::int32_t>(text.size()));
    }

    // The character formatting, about to change.
    ReadRun& CharChanged() {
        // Any write to fChar must go through here. Otherwise fRunMatches stays true and the next
        // character joins a run with the old formatting.
        fRunMatches = false;
        return fChar;
    }

    void EndParagraph(std::int32_t end) {
        // Nothing has come since the last paragraph end. A text that ends in a carriage return
        // thus gets no empty run from Finish.
        if (end <= fParaStart) return;
        // Formatting is taken when the paragraph ends, so a paragraph tag in its middle applies to
        // all of it.
        ReadRun run = fPara;
        run.length = end - fParaStart;
        auto& runs = fOut.paraRuns;
        // Neighbouring paragraphs with equal formatting share a run: "ab" and "cd", each with its
        // carriage return, make one of length 6.
        if (!runs.empty() && runs.back().SameAttrs(run)) runs.back().length += run.length;
        else runs.push_back(std::move(run));
        fParaStart = end;
    }

    void Finish() {
        const auto n = static_cast<std::int32_t>(fOut.text.size());
        fOut.lastPara = fPara;
        // The story's final carriage return follows the rule in Append: it takes the formatting of
        // the character before it in the same paragraph, and that of the last tags when the
        // paragraph is empty.
        fOut.lastChar = n > fParaStart ? fOut.charRuns.back() : fChar;
        fOut.lastChar.link = -1;
        // The story supplies the lengths for its own ending, so these carry formatting only.
        fOut.lastChar.length = fOut.lastPara.length = 0;
        EndParagraph(n);
    }

    std::int32_t StyleIndex(std::vector<std::u16string>& names, std::unordered_map<std::u16string, std::int32_t>& index,
                            std::u16string name) {
        if (auto it = index.find(name); it != index.end()) return it->second;  // no node made for a name known
        const auto at = static_cast<std::int32_t>(names.size());
        // The map takes its copy before the name is moved into the list; the other way round it
        // would store an emptied string.
        index.emplace(name, at);
        names.push_back(std::move(name));
        return at;
    }

    // The tag at `i`; answers where reading goes on.
    std::size_t Tag(std::u16string_view in, std::size_t i) {
        char16_t code = 0;
        std::size_t length = 0;
        // Codes are tried first, since otherwise "<0x41>" would be looked up as an unknown tag. A
        // coded carriage return goes to Append and ends a paragraph like a plain one, but is not
        // swallowed after a header.
        if (readCode(in, i, code, length)) {
            Append(code);
            return i + length;
        }
        const std::size_t end = EndOf(in, i);
        if (end == std::u16string_view::npos) {  // no tag: the "<" is text
            // Only the "<" is used up. Reading resumes right behind it, so complete tags further
            // on are still found.
            Append(u'<');
            return i + 1;
        }
        const auto tag = splitTag(in.substr(i + 1, end - i - 1));
        const TagSpec* spec = FindTag(tag.name);
        // Apply runs only for a known tag with a value, or a header. However many faults a tag
        // has, it counts once here.
        if (!spec || (!tag.hasValue && spec->kind != TagKind::kHeader) || !Apply(*spec, tag.value)) ++fOut.skipped;
        return end + 1;
    }

    bool Apply(const TagSpec& spec, std::u16string_view value) {
        switch (spec.kind) {
            case TagKind::kHeader:
                return true;
            case TagKind::kParaStyle:
                // An empty value goes back to no style. The overrides stay in force, as a style
                // tag does not clear them.
                fPara.style = value.empty() ? -1 : StyleIndex(fOut.paraStyles, fParaIndex, decode(value, true));
                return true;
            case TagKind::kCharStyle:
                CharChanged().style = value.empty() ? -1 : StyleIndex(fOut.charStyles, fCharIndex, decode(value, true));
                return true;
            case TagKind::kDefineParaStyle:
            case TagKind::kDefineCharStyle:
                return Define(spec.kind == TagKind::kDefineParaStyle ? StyleKind::kParagraph : StyleKind::kCharacter, value);
            case TagKind::kParaAttr:
            case TagKind::kCharAttr:
                // CharChanged is called only for character attributes, so a paragraph tag does not
                // make the next character compare runs.
                return SetAttr(spec, value, spec.kind == TagKind::kParaAttr ? fPara.overrides : CharChanged().overrides);
            case TagKind::kHyperlink:
                return Hyperlink(value);
            case TagKind::kHyperlinkDestDefn:
                return Destination(value);
        }
        return false;
    }

    bool SetAttr(const TagSpec& spec, std::u16string_view value, AttrMap& into) {
        // An empty value removes the override, so the style's own value shows again. A value that
        // fails to parse leaves the map as it was.
        if (value.empty()) {
            into.erase(spec.attr);
            return true;
        }
        AttrValue v;
        if (!ParseValue(spec.value, decode(value, false), v)) return false;
        into[spec.attr] = std::move(v);
        return true;
    }

    // "NAME" or "NAME=<tags>": a style to make when the document lacks it.
    bool Define(StyleKind kind, std::u16string_view value) {
        const std::size_t eq = findPlain(value, u'=');
        // Split first and decoded after, so an escaped "=" can be part of the name. Without "=",
        // `eq` is npos and the whole value is the name.
        std::u16string name = decode(value.substr(0, eq), true);
        if (name.empty()) return false;
        const bool para = kind == StyleKind::kParagraph;
        // Registers the name even if the text never uses it, so the style will still be made in
        // the document.
        ReadStyle style{kind, StyleIndex(para ? fOut.paraStyles : fOut.charStyles, para ? fParaIndex : fCharIndex, std::move(name)),
                        {}};
        if (eq != std::u16string_view::npos)
            forEachTag(value.substr(eq + 1), [&](const struct Tag& t) {
                const TagSpec* spec = FindTag(t.name);
                // A paragraph style may hold both kinds of attribute, a character style only
                // character ones.
                const bool fits = spec && (spec->kind == TagKind::kCharAttr ||
                                           (spec->kind == TagKind::kParaAttr && kind == StyleKind::kParagraph));
                // A bad attribute is counted by itself and left out; the definition is kept with
                // the rest.
                if (!fits || !t.hasValue || !SetAttr(*spec, t.value, style.attributes)) ++fOut.skipped;
            });
        fOut.definitions.push_back(std::move(style));
        fSkipLineEnd = true;
        return true;
    }

    static bool readKey(const struct Tag& t, std::int32_t& key) {
        double v = 0;
        // The range is checked before the cast, which would be undefined for a larger number.
        // Refusing negatives also reserves -1 for a link without a key. A fraction is cut off: 2.7
        // gives 2.
        if (!parseNumber(decode(t.value, false), v) || v < 0 || v > 0x7fffffff) return false;
        key = static_cast<std::int32_t>(v);
        return true;
    }

    // "=<HyperlinkName:..><HyperlinkDest:..><HyperlinkDestKey:K><HyperlinkLength:L>...":
    // the next L characters link to the destination of key K.
    bool Hyperlink(std::u16string_view value) {
        ReadLink link;
        std::int32_t length = 0;
        // Cleared by a bad key or length and never set again: readKey stands left of the `&&`, so
        // it is still called after an earlier failure.
        bool ok = true;
        forEachTag(value, [&](const struct Tag& t) {
            if (t.name == u"HyperlinkName") link.name = decode(t.value, false);
            else if (t.name == u"HyperlinkDest") link.destName = decode(t.value, false);
            else if (t.name == u"HyperlinkDestKey") ok = readKey(t, link.destKey) && ok;
            else if (t.name == u"HyperlinkLength") ok = readKey(t, length) && ok;
            // Properties of the link's look (its character style reference
            // and the like) are the text's business here.
        });
        // A link without a length has 0 here and is refused. Nothing in the reader has changed
        // yet, so the text after it stays unlinked.
        if (!ok || length <= 0) return false;
        fOut.links.push_back(std::move(link));
        CharChanged().link = static_cast<std::int32_t>(fOut.links.size() - 1);
        // A link that starts while another is open replaces it: the rest of the old count is
        // dropped.
        fLinkLeft = length;
        fLoneHighPending = false;
        return true;
    }

    bool Destination(std::u16string_view value) {
        ReadDest dest;
        bool ok = true, keyed = false;
        forEachTag(value, [&](const struct Tag& t) {
            if (t.name == u"HyperlinkDestName") dest.name = decode(t.value, false);
            else if (t.name == u"HyperlinkDestUrl") dest.url = decode(t.value, false);
            else if (t.name == u"HyperlinkDestKey") ok = (keyed = readKey(t, dest.key)) && ok;
            else if (t.name == u"Hidden") dest.hidden = t.value == u"1";
        });
        // Links find a destination through its key alone, so one without a key is refused; a
        // missing name or URL is let through empty.
        if (!ok || !keyed) return false;
        fOut.dests.push_back(std::move(dest));
        fSkipLineEnd = true;
        return true;
    }

    ReadText& fOut;
    std::vector<std::pair<std::size_t, std::size_t>> fEnds;  // "<" and its ">" (npos: none), by position
    std::size_t fEndAt = 0;  // the first of fEnds not before the tag in hand
    // The formatting in force for the next character and the current paragraph. Their lengths stay
    // 0; only the copies put into the runs get one.
    ReadRun fPara, fChar;
    std::unordered_map<std::u16string, std::int32_t> fParaIndex, fCharIndex;  // names to their index
    // Offset in the output text of the first unit after the last paragraph end.
    std::int32_t fParaStart = 0;
    // Characters the open hyperlink still has to cover; 0 when none is open.
    std::int32_t fLinkLeft = 0;
    bool fLoneHighPending = false;  // the last unit, in a link, was a high surrogate
    bool fRunMatches = false;  // the last character run has fChar's formatting
    bool fSkipLineEnd = false;  // after a header or a definition
};

}  // namespace

// Both names of a row lead to the same entry. The map is built on first use and never freed, and
// its keys are views of the table's literals, so the pointers handed out stay valid.
const TagSpec* FindTag(std::u16string_view name) {
    static const auto* byName = [] {
        auto* m = new std::unordered_map<std::u16string_view, const TagSpec*>;
        for (const auto& t : kTags) {
            (*m)[t.shortName] = &t;
            (*m)[t.longName] = &t;
        }
        return m;
    }();
    auto it = byName->find(name);
    return it == byName->end() ? nullptr : it->second;
}

// Follows the order of the table, so moving its rows changes the order of tags in exported text.
const std::vector<const TagSpec*>& AttributeTags() {
    static const auto* tags = [] {
        auto* v = new std::vector<const TagSpec*>;
        for (const auto& t : kTags)
            if (t.kind == TagKind::kParaAttr || t.kind == TagKind::kCharAttr) v->push_back(&t);
        return v;
    }();
    return *tags;
}

// `out` is assigned only when the text is valid.
bool ParseValue(ValueKind kind, const std::u16string& text, AttrValue& out) {
    double v = 0;
    switch (kind) {
        case ValueKind::kNumber:
            if (!parseNumber(text, v)) return false;
            out = AttrValue::Number(v);
            return true;
        case ValueKind::kLeading:
            // -1 is the stored form of "auto". Negative numbers are refused, so a typed "-1"
            // cannot turn into it.
            if (text == u"auto") v = -1;
            else if (!parseNumber(text, v) || v < 0) return false;
            out = AttrValue::Number(v);
            return true;
        case ValueKind::kText:
            out = AttrValue::Text(text);
            return true;
        case ValueKind::kAlignment:
            if (!parseWord(text, kAlignments, 4, v)) return false;
            out = AttrValue::Number(v);
            return true;
        case ValueKind::kStart:
            if (!parseWord(text, kStarts, 4, v)) return false;
            out = AttrValue::Number(v);
            return true;
        case ValueKind::kTabs: {
            std::vector<double> stops;
            if (text != u"none") {
                std::size_t from = 0;
                // "36,72" gives two stops. The `<=` lets an empty last piece be seen: for "36,"
                // the second round starts at 3, the text's size, and parseNumber refuses the empty
                // piece. Empty text fails the same way, so no stops must be written as "none".
                while (from <= text.size()) {
                    std::size_t comma = text.find(u',', from);
                    if (comma == std::u16string::npos) comma = text.size();
                    if (!parseNumber(text.substr(from, comma - from), v)) return false;
                    stops.push_back(v);
                    from = comma + 1;
                }
            }
            out = AttrValue::List(std::move(stops));
            return true;
        }
        case ValueKind::kNone:
            break;
    }
    return false;
}

std::u16string FormatValue(ValueKind kind, const AttrValue& value) {
    auto word = [&](const std::u16string_view* words) {
        const int k = static_cast<int>(value.number);
        // A number outside 0 to 3 has no word and is written as digits, which keeps the index
        // within the array.
        return k >= 0 && k < 4 ? std::u16string(words[k]) : formatNumber(value.number);
    };
    switch (kind) {
        case ValueKind::kNumber:
            return formatNumber(value.number);
        case ValueKind::kLeading:
            return value.number < 0 ? u"auto" : formatNumber(value.number);
        case ValueKind::kText:
            return value.text;
        case ValueKind::kAlignment:
            return word(kAlignments);
        case ValueKind::kStart:
            return word(kStarts);
        case ValueKind::kTabs: {
            // Writes the word ParseValue turns back into an empty list; an empty value in a tag
            // would remove the override instead.
            if (value.list.empty()) return u"none";
            std::u16string out;
            for (double stop : value.list) {
                if (!out.empty()) out.push_back(u',');
                out += formatNumber(stop);
            }
            return out;
        }
        case ValueKind::kNone:
            break;
    }
    return {};
}

ReadText Read(std::u16string_view text) {
    ReadText out;
    // Enough for the whole result, since no input unit yields more than one output unit.
    out.text.reserve(text.size());
    Reader(out).Run(text);
    return out;
}

}  // namespace host::tagged
