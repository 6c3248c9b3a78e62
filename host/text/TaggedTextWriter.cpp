// The writer: a story range as tagged text. Definitions of the styles and
// destinations used come first, one a line; then each paragraph as its
// style tag, its overrides (and resets of the previous paragraph's), its
// character runs opened by their tags and reset at their end, and CR LF.
#include "host/Database.h"
#include "host/text/TaggedTextPrivate.h"

#include <algorithm>
#include <map>
#include <set>

namespace host::tagged {

namespace {

class Writer {
public:
    Writer(const ITextModel& story, bool shortNames, bool ascii)
        : fStory(story), fDB(host::GetDataBase(&story)), fShort(shortNames), fASCII(ascii) {}

    std::string Run(std::int32_t start, std::int32_t end) {
        const std::u16string text = fStory.GetText(start, end - start);
        const auto paraRuns = fStory.GetParaRuns(start, end);
        const auto charRuns = fStory.GetCharRuns(start, end);
        std::size_t pi = 0, ci = 0;
        const AttrMap* previous = nullptr;
        std::int32_t pos = start;
        while (pos < end) {
            while (pi + 1 < paraRuns.size() && paraRuns[pi].start + paraRuns[pi].length <= pos) ++pi;
            const TextRun& para = paraRuns[pi];
            StyleTag(TagKind::kParaStyle, para.style);
            for (const TagSpec* t : AttributeTags()) {
                if (t->kind != TagKind::kParaAttr) continue;
                auto it = para.overrides.find(t->attr);
                if (it != para.overrides.end()) AttrTag(*t, &it->second, fBody);
                else if (previous && previous->count(t->attr)) AttrTag(*t, nullptr, fBody);
            }
            previous = &para.overrides;
            const std::size_t cr = text.find(kTextChar_CR, static_cast<std::size_t>(pos - start));
            const std::int32_t paraEnd = cr == std::u16string::npos ? end : start + static_cast<std::int32_t>(cr);
            // An empty paragraph's end has no character before it to take its
            // formatting from, so it carries its own run's tags.
            const std::int32_t charsEnd = paraEnd == pos && paraEnd < end ? paraEnd + 1 : paraEnd;
            for (std::int32_t p = pos; p < charsEnd;) {
                while (ci + 1 < charRuns.size() && charRuns[ci].start + charRuns[ci].length <= p) ++ci;
                const std::int32_t runEnd = std::min(charRuns[ci].start + charRuns[ci].length, charsEnd);
                CharRun(charRuns, ci, text, start, p, runEnd, end);
                p = runEnd;
            }
            if (charsEnd == paraEnd && paraEnd < end) {
                CountLinkChar(text, static_cast<std::size_t>(paraEnd - start));
                fBody += u"\r\n";
            }
            pos = paraEnd + 1;
        }
        std::u16string out = fASCII ? kHeaderASCII : kHeaderUnicode;
        out += u"\r\n";
        out += fHead;
        out += fBody;
        return Encode(out);
    }

private:
    std::u16string_view Name(const TagSpec& t) const { return fShort ? t.shortName : t.longName; }
    std::u16string_view Name(TagKind kind) const {
        for (const TagSpec* t : {FindTag(u"pstyle"), FindTag(u"cstyle"), FindTag(u"dps"), FindTag(u"dcs")})
            if (t->kind == kind) return Name(*t);
        return {};
    }

    // A character of text or of a value: escaped, and coded when 7-bit
    // output cannot hold it.
    void Char(char16_t c, std::u16string& out, bool styleName = false, bool definition = false) {
        if (styleName && c == kStyleGroupSeparator) {
            out += u"\\:";
            return;
        }
        if (c == u'\\' || c == u'<' || c == u'>' || (definition && c == u'=')) out.push_back(u'\\');
        if (fASCII && c != kTextChar_Tab && (c < 0x20 || c > 0x7E)) {
            static const char* digits = "0123456789ABCDEF";
            out += u"<0x";
            for (int shift = 12; shift >= 0; shift -= 4) out.push_back(static_cast<char16_t>(digits[(c >> shift) & 0xF]));
            out.push_back(u'>');
            return;
        }
        out.push_back(c);
    }
    void Chars(std::u16string_view s, std::u16string& out, bool styleName = false, bool definition = false) {
        for (char16_t c : s) Char(c, out, styleName, definition);
    }

    void AttrTag(const TagSpec& t, const AttrValue* value, std::u16string& out) {
        out.push_back(u'<');
        out += Name(t);
        out.push_back(u':');
        if (value) Chars(FormatValue(t.value, *value), out);
        out.push_back(u'>');
    }

    const std::u16string& StyleName(UID style) {
        auto it = fNames.find(style);
        if (it != fNames.end()) return it->second;
        InterfacePtr<IStyleInfo> info(UIDRef(fDB, style), kStyleInfoIID);
        return fNames[style] = info ? info->GetName().GetWideString().Units() : std::u16string();
    }

    // The style's tag; its definition goes to the head on first use.
    void StyleTag(TagKind kind, UID style) {
        fBody.push_back(u'<');
        fBody += Name(kind);
        fBody.push_back(u':');
        if (!style.IsValid()) {
            fBody.push_back(u'>');
            return;
        }
        Chars(StyleName(style), fBody, true);
        fBody.push_back(u'>');
        if (!fDefined.insert(style).second) return;
        const bool para = kind == TagKind::kParaStyle;
        fHead.push_back(u'<');
        fHead += Name(para ? TagKind::kDefineParaStyle : TagKind::kDefineCharStyle);
        fHead.push_back(u':');
        Chars(StyleName(style), fHead, true, true);
        InterfacePtr<IStyleInfo> info(UIDRef(fDB, style), kStyleInfoIID);
        bool first = true;
        for (const TagSpec* t : AttributeTags()) {
            if (!info || (!para && t->kind != TagKind::kCharAttr)) continue;
            auto it = info->GetAttributes().find(t->attr);
            if (it == info->GetAttributes().end()) continue;
            if (first) fHead.push_back(u'=');
            first = false;
            AttrTag(*t, &it->second, fHead);
        }
        fHead += u">\r\n";
    }

    static UID LinkOf(const TextRun& run) {
        auto it = run.overrides.find(kTextAttrHyperlink);
        return it == run.overrides.end() ? kInvalidUID : TaggedText::HyperlinkOf(it->second.number);
    }
    // Whether text[i] is a character a hyperlink's length counts: markers
    // are not written, and a surrogate pair counts once, at its second unit
    // (a high surrogate without its pair counts by itself, as the reader
    // counts it).
    static bool Counts(const std::u16string& text, std::size_t i) {
        const char16_t c = text[i];
        if (IsHostMarker(c)) return false;
        if (c < 0xD800 || c > 0xDBFF) return true;
        std::size_t next = i + 1;
        while (next < text.size() && IsHostMarker(text[next])) ++next;
        return next == text.size() || text[next] < 0xDC00 || text[next] > 0xDFFF;
    }
    void CountLinkChar(const std::u16string& text, std::size_t i) {
        if (fLinkLeft > 0 && Counts(text, i)) --fLinkLeft;
    }

    // A hyperlink that starts at `p`: its tag, with the characters it holds
    // from there within the range, and its destination's definition.
    void LinkTag(const std::vector<TextRun>& runs, std::size_t ci, const std::u16string& text, std::int32_t start,
                 std::int32_t p, std::int32_t end, UID link) {
        InterfacePtr<IHyperlink> h(UIDRef(fDB, link), kHyperlinkIID);
        if (!h) return;
        std::int32_t length = 0;
        for (std::size_t k = ci; k < runs.size() && LinkOf(runs[k]) == link; ++k)
            for (std::int32_t q = std::max(p, runs[k].start); q < std::min(runs[k].start + runs[k].length, end); ++q)
                length += Counts(text, static_cast<std::size_t>(q - start)) ? 1 : 0;
        // A link over nothing the text shows has no length to be read with.
        if (length == 0) return;
        InterfacePtr<IHyperlinkDestination> dest(UIDRef(fDB, h->GetDestinationUID()), kHyperlinkDestinationIID);
        const std::u16string key = dest ? FormatValue(ValueKind::kNumber, AttrValue::Number(dest->GetKey())) : u"";
        fBody += u"<Hyperlink:=<HyperlinkName:";
        Chars(h->GetName().Units(), fBody);
        fBody += u"><HyperlinkDest:";
        if (dest) Chars(dest->GetName().Units(), fBody);
        // A link without a destination names no key: any key might be one
        // the text it goes into defines.
        if (dest) fBody += u"><HyperlinkDestKey:" + key;
        fBody += u"><HyperlinkLength:" + FormatValue(ValueKind::kNumber, AttrValue::Number(length)) + u">>";
        fLink = link;
        fLinkLeft = length;
        if (!dest || !fDefined.insert(h->GetDestinationUID()).second) return;
        fHead += u"<HyperlinkDestDefn:=<HyperlinkDestName:";
        Chars(dest->GetName().Units(), fHead);
        fHead += u"><HyperlinkDestKey:" + key + u"><HyperlinkDestUrl:";
        Chars(dest->GetURL().Units(), fHead);
        fHead += dest->IsHidden() ? u"><Hidden:1>>\r\n" : u"><Hidden:0>>\r\n";
    }

    void CharRun(const std::vector<TextRun>& runs, std::size_t ci, const std::u16string& text, std::int32_t start,
                 std::int32_t p, std::int32_t runEnd, std::int32_t end) {
        const TextRun& run = runs[ci];
        const UID link = LinkOf(run);
        if (link.IsValid() && !(link == fLink && fLinkLeft > 0)) LinkTag(runs, ci, text, start, p, end, link);
        if (run.style.IsValid()) StyleTag(TagKind::kCharStyle, run.style);
        for (const TagSpec* t : AttributeTags())
            if (t->kind == TagKind::kCharAttr)
                if (auto it = run.overrides.find(t->attr); it != run.overrides.end()) AttrTag(*t, &it->second, fBody);
        for (std::int32_t q = p; q < runEnd; ++q) {
            const char16_t c = text[static_cast<std::size_t>(q - start)];
            if (IsHostMarker(c)) continue;
            CountLinkChar(text, static_cast<std::size_t>(q - start));
            if (c == kTextChar_CR) fBody += u"\r\n";  // an empty paragraph's end
            else Char(c, fBody);
        }
        if (run.style.IsValid()) {
            fBody.push_back(u'<');
            fBody += Name(TagKind::kCharStyle);
            fBody += u":>";
        }
        for (const TagSpec* t : AttributeTags())
            if (t->kind == TagKind::kCharAttr && run.overrides.count(t->attr)) AttrTag(*t, nullptr, fBody);
    }

    std::string Encode(const std::u16string& out) const {
        std::string bytes;
        if (fASCII) {
            bytes.assign(out.begin(), out.end());  // every unit is 7-bit here
            return bytes;
        }
        bytes.resize(out.size() * 2);
        for (std::size_t k = 0; k < out.size(); ++k) {
            bytes[2 * k] = static_cast<char>(out[k] & 0xFF);
            bytes[2 * k + 1] = static_cast<char>(out[k] >> 8);
        }
        return bytes;
    }

    const ITextModel& fStory;
    IDataBase* fDB;
    bool fShort, fASCII;
    std::u16string fHead, fBody;
    std::map<UID, std::u16string> fNames;
    std::set<UID> fDefined;  // styles and destinations written to the head
    UID fLink;
    std::int32_t fLinkLeft = 0;
};

}  // namespace

std::string Write(const ITextModel& story, std::int32_t start, std::int32_t end, bool shortNames, bool ascii) {
    start = std::clamp(start, 0, story.TotalLength());
    end = std::clamp(end, start, story.TotalLength());
    return Writer(story, shortNames, ascii).Run(start, end);
}

}  // namespace host::tagged
