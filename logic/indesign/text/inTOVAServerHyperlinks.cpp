// The server's hyperlink markup ("<ORVIKHyperlink target=... style=...>
// text</ORVIKHyperlink>") becomes the tagged-text hyperlink tags, and its
// URL a destination definition that follows the text.
#include "host/Documents.h"
#include "host/text/TaggedText.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/indesign/text/inTOVATaggedStringMerge.h"

#include <functional>

namespace {

// The compare in handleHyperlink spells out this string's length as 15, so a change here needs a
// change there.
const wchar_t* const kStart = L"<ORVIKHyperlink";
const wchar_t* const kEnd = L"</ORVIKHyperlink>";
// Has to stay the length of kEnd, since the position handed back to the caller is worked out from
// it.
constexpr std::size_t kEndLength = 17;
// Limits the whole destination name, including the hyphen and key at its end.
constexpr std::size_t kMaxDestinationName = 292;

// Backslashes before the characters the tagged-text reader would take as
// markup: "\", "<" and ">" too, so a target cannot close the tag it stands
// in and add tags of its own.
std::wstring escapeURL(const std::wstring& url)
{
    // For example, a/b?c=1 becomes a\/b\?c\=1.
    std::wstring out;
    for (wchar_t c : url) {
        if (std::wstring_view(L"%&/:=?_\\<>").find(c) != std::wstring_view::npos)
            out += L'\\';
        out += c;
    }
    return out;
}

// Calls `text` for each run outside tags and `tag` for each "<...>".
void splitTags(const std::wstring& s, const std::function<void(const std::wstring&)>& text,
               const std::function<void(const std::wstring&)>& tag)
{
    // Pieces arrive in their order in s, and an empty string calls neither function. A "<" that is
    // never closed makes the rest of the string one tag, so the loop still ends.
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == L'<') {
            const std::size_t close = s.find(L'>', i);
            const std::size_t end = close == std::wstring::npos ? s.size() : close + 1;
            tag(s.substr(i, end - i));
            i = end;
        } else {
            const std::size_t next = s.find(L'<', i);
            const std::size_t end = next == std::wstring::npos ? s.size() : next;
            text(s.substr(i, end - i));
            i = end;
        }
    }
}

// The ">" that ends the start tag at index, outside quoted values.
std::size_t startTagEnd(const std::wstring& text, std::size_t index, std::size_t limit)
{
    // Holds the quote character that is open, or 0. The other kind of quote inside it is plain
    // text. The style attribute can itself contain tags, so the first ">" need not end the start
    // tag.
    wchar_t quote = 0;
    for (std::size_t j = index; j < limit; ++j) {
        const wchar_t c = text[j];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == L'"' || c == L'\'')
            quote = c;
        else if (c == L'>')
            return j;
    }
    return std::wstring::npos;
}

}  // namespace

std::wstring TaggedStringMerge::getHyperLinkURL(const std::wstring& escapedURL, std::int32_t key) const
{
    const std::wstring k = std::to_wstring(key);
    std::wstring url = escapedURL;
    // With a four-digit key, a URL of more than 287 characters is cut to 287, and 287 + 1 + 4
    // gives exactly 292. The key is never cut, so names that share a long beginning still differ.
    if (url.size() + 1 + k.size() > kMaxDestinationName) {
        logMessage(DTP_POS, kLogInfo, "URL Exceeds 292 characters truncating %ls\n", url.c_str());
        url.resize(kMaxDestinationName - 1 - k.size());
    }
    return url + L"-" + k;
}

// Returns false, with nothing written, when no hyperlink starts at index or the document has no
// hyperlink table. Malformed markup returns true but leaves position and the output as they were.
// The index must not exceed the text's size.
bool TaggedStringMerge::handleHyperlink(std::size_t index, const std::wstring& text, std::size_t& position)
{
    if (text.compare(index, 15, kStart) != 0)
        return false;
    const std::size_t endTag = text.find(kEnd, index);
    // The search stops at the end tag, so a start tag with an unclosed quote counts as badly
    // formed.
    const std::size_t startEnd = endTag == std::wstring::npos ? endTag : startTagEnd(text, index, endTag);
    if (startEnd == std::wstring::npos) {
        logMessage(DTP_POS, kLogError, "Hyperlink tag badly formed [%ls] - ignored\n", text.c_str());
        return true;
    }
    dtpXMLElement markup;
    markup.parseStartTag(text.substr(index, startEnd + 1 - index));
    const std::wstring target = markup.getAttributeRef(L"target"), style = markup.getAttributeRef(L"style");
    const std::wstring content = text.substr(startEnd + 1, endTag - startEnd - 1);
    const std::wstring url = escapeURL(target);

    host::InterfacePtr<host::IHyperlinkTable> table(fDocument);
    if (!table) {
        logSoftwareAssert(DTP_POS, "hyperlinkTable");
        return false;
    }
    // With a key base of 10, the first link gets 11 and the next 12. The count rises only once the
    // table is found.
    const std::int32_t key = table->GetKeyBase() + hyperlinkCount + 1;
    ++hyperlinkCount;
    const std::wstring keyText = std::to_wstring(key), destination = getHyperLinkURL(url, key);

    std::wstring linkText;
    // The link's text without its tags; it gives both the name and the length written below.
    splitTags(content, [&](const std::wstring& s) { linkText += s; }, [](const std::wstring&) {});
    std::wstring linkStyle, styleText;
    splitTags(style, [&](const std::wstring& s) { styleText += s; },
              [&](const std::wstring& tag) {
                  // The prefix takes 14 characters and the closing bracket one, so only a size
                  // above 15 leaves a name. That name moves to linkStyle, and an empty reference
                  // takes its place.
                  if (tag.compare(0, 14, L"<CharStyleRef:") == 0 && tag.size() > 15) {
                      linkStyle = tag.substr(14, tag.size() - 15);
                      styleText += L"<CharStyleRef:>";
                  } else {
                      styleText += tag;
                  }
              });

    if (!linkStyle.empty())
        body += L"<cstyle:" + linkStyle + L">";
    body += L"<Hyperlink:=<HyperlinkName:" + linkText + L"-" + keyText + L">";
    body += L"<HyperlinkDest:" + destination + L">";
    body += L"<HyperlinkDestKey:" + keyText + L">";
    body += L"<HyperlinkLength:" + std::to_wstring(linkText.size()) + L">";
    body += styleText + L">";
    if (linkStyle.empty()) {
        body += content;
    } else {
        // The link's style comes back after each character style inside it.
        splitTags(content, [&](const std::wstring& s) { body += s; },
                  [&](const std::wstring& tag) {
                      if (tag.compare(0, 8, L"<cstyle:") == 0 && tag.size() > 9)
                          body += L"<cstyle:>";
                      body += tag;
                      if (tag == L"<cstyle:>")
                          body += L"<cstyle:" + linkStyle + L">";
                  });
        body += L"<cstyle:>";
    }
    // Name and key repeat those in the body, which tie the link to its definition. The URL here is
    // escaped but uncut, as only the name has a limit.
    hyperlinkDefinitions += L"<HyperlinkDestDefn:=<HyperlinkDestName:" + destination + L"><HyperlinkDestKey:" +
                            keyText + L"><HyperlinkDestUrl:" + url + L"><Hidden:1>>";
    // The last character of the end tag, not the one after it.
    position = endTag + kEndLength - 1;
    return true;
}
