/*
 * Prepares a tagged text string for insertion and merges it into a tagged text header. The
 * constructor finds the document and its workspace through the text model, then runs over the
 * string once, collecting the cleaned body, the paragraph styles it applies and the style it
 * starts with. getMergeInto then builds the result from that state, so it depends on the
 * constructor having got through; without a document or workspace the body stays empty. A tag is
 * handled as a head, up to and including the colon, and a value, up to and including the closing
 * bracket. The set of open tags decides which resets are written.
 */
#include "logic/indesign/text/inTOVATaggedStringMerge.h"

#include "host/Documents.h"
#include "host/text/Text.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/inTOVALogicUtils.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"

#include <map>
#include <vector>

namespace {

const char* const kTaggedStringMergeCategory = "TOVAPageItemTextHelper";
// Both spellings include the colon, because heads are cut just behind it and compared as a whole.
const std::wstring kParaStyleHeads[] = {L"<pstyle:", L"<ParaStyle:"};

// A style name from a tag value: character codes decoded, escapes dropped.
std::wstring styleName(const std::wstring& v, bool applied)
{
    std::wstring out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const wchar_t c = v[i];
        if (c == L'<') {
            const int code = inTOVAPageItemBaseTextHelper::fourDigitCharCode(v, i);
            if (code >= 0) {
                // An applied name needs the group separator written as an escaped colon, since a
                // bare one would end the tag head. The plain form, used to look up the style,
                // takes the decoded character as it is.
                if (applied && code == host::kStyleGroupSeparator)
                    out += L"\\:";
                else
                    out += static_cast<wchar_t>(code);
                // Together with the loop's own step this passes eight characters, the length of a
                // code such as <0x2014>.
                i += 7;
                continue;
            }
            out += c;
        } else if (c == L'\\') {
            if (i + 1 < v.size())
                out += v[++i];
            else
                logMessage(DTP_POS, kLogError, "Backslash without a following char\n");
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

TaggedStringMerge::TaggedStringMerge(const std::wstring& text, const host::UIDRef& textModel)
{
    host::InterfacePtr<host::ITextModel> model(textModel);
    fDocument = model ? queryDocument(model.get()) : host::InterfacePtr<host::IDocument>();
    if (!fDocument) {
        logSoftwareAssert(DTP_POS, "fDocument");
        // Leaving here or below skips the merge, so body, style list and style UIDs keep their
        // initial state.
        return;
    }
    workspaceRef = fDocument->GetDocWorkSpace();
    iWorkspace = host::InterfacePtr<host::IPMUnknown>(workspaceRef, host::PMIID(257));
    if (!iWorkspace) {
        logSoftwareAssert(DTP_POS, "iWorkspace");
        return;
    }
    merge(text);
}

TaggedStringMerge::~TaggedStringMerge() = default;

std::size_t TaggedStringMerge::headEnd(const std::wstring& t, std::size_t i)
{
    // Finds the first colon that is not escaped and returns the index behind it: 8 for
    // <pstyle:Body> read from 0. Without a colon the head takes up the rest of the text.
    bool escaped = false;
    for (std::size_t j = i + 1; j < t.size(); ++j) {
        if (escaped)
            escaped = false;
        else if (t[j] == L'\\')
            escaped = true;
        else if (t[j] == L':')
            return j + 1;
    }
    return t.size();
}

std::size_t TaggedStringMerge::readTagValue(const std::wstring& t, std::size_t from)
{
    // Starts at 1 because the tag's own opening bracket is already read. Brackets inside the
    // value, such as a character code in a style name, raise and lower the depth, so only the
    // matching one ends the tag. For <pstyle:Body> read from 8 the result is 13; an unclosed tag
    // runs to the end of the text.
    int depth = 1;
    bool escaped = false;
    for (std::size_t j = from; j < t.size(); ++j) {
        if (escaped) {
            escaped = false;
        } else if (t[j] == L'\\') {
            escaped = true;
        } else if (t[j] == L'<') {
            ++depth;
        } else if (t[j] == L'>') {
            if (depth == 1)
                return j + 1;
            --depth;
        }
    }
    return t.size();
}

bool TaggedStringMerge::isParaStyleTag(const std::wstring& head)
{
    return head == kParaStyleHeads[0] || head == kParaStyleHeads[1];
}

std::wstring TaggedStringMerge::getApplyStyleName(const std::wstring& value)
{
    return styleName(value, true);
}

std::wstring TaggedStringMerge::styleNameFromTaggedForm(const std::wstring& value)
{
    return styleName(value, false);
}

void TaggedStringMerge::checkTextForStyleTagFaults(std::wstring& text)
{
    // Flattens nested tags of the same name by closing the outer value before an inner one and
    // applying it again afterwards: <ct:Bold>a<ct:Italic>b<ct:>c<ct:> becomes
    // <ct:Bold>a<ct:><ct:Italic>b<ct:><ct:Bold>c<ct:>. The counts and the stacks of open values
    // move in step for each name.
    std::map<std::wstring, int> counts;
    std::map<std::wstring, std::vector<std::wstring>> stacks;
    bool escaped = false, changed = false, fault = false;
    std::wstring out;
    for (std::size_t i = 0; i < text.size() && !fault; ++i) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            out += c;
            // Toggling makes a double backslash a plain character, so a bracket after it still
            // opens a tag, while a bracket after a single one is copied as text.
            escaped = !escaped;
            continue;
        }
        if (c != L'<' || escaped) {
            out += c;
            escaped = false;
            continue;
        }
        const std::size_t valueStart = headEnd(text, i), valueEnd = readTagValue(text, valueStart);
        const std::wstring head = text.substr(i, valueStart - i), value = text.substr(valueStart, valueEnd - valueStart);
        const std::wstring name = head.size() >= 2 ? head.substr(1, head.size() - 2) : std::wstring();
        // Set to the last character of the tag, as the loop's step moves on from there.
        i = valueEnd - 1;
        auto count = counts.find(name);
        if (count == counts.end()) {
            // A reset with nothing open means the tags don't pair up; the whole rewrite is then
            // given up.
            if (value == L">") {
                fault = true;
                break;
            }
            counts[name] = 1;
            stacks[name].push_back(value);
            out += head + value;
        } else if (value == L">") {
            // Read before the count goes down: a count above 1 means an outer value is still
            // waiting to be restored.
            const bool reapply = count->second > 1;
            if (reapply)
                --count->second;
            else
                counts.erase(count);
            out += head + value;
            std::vector<std::wstring>& stack = stacks[name];
            if (stack.size() == 1)
                stacks.erase(name);
            else
                stack.pop_back();
            if (reapply)
                out += L"<" + name + L":" + stacks[name].back();  // the outer value again
        } else {
            out += L"<" + name + L":>";
            ++count->second;
            stacks[name].push_back(value);
            out += head + value;
            changed = true;
        }
    }
    // The rewrite is taken only if something was nested and every tag was closed. In all other
    // cases the caller's text stays as it was, and merge deals with tags left open.
    if (!changed || fault || !counts.empty()) {
        logMessageInCategory(DTP_POS, kLogDebug, kTaggedStringMergeCategory, "pImportText unchanged %ls\n", text.c_str());
        return;
    }
    text = out;
    logMessageInCategory(DTP_POS, kLogDebug, kTaggedStringMergeCategory, "import text adapted to %ls\n", text.c_str());
}

bool TaggedStringMerge::closeParaStyleTags()
{
    bool open = false;
    // The erase comes first in the expression so that it runs for both spellings, even when the
    // first one was already found.
    for (const std::wstring& head : kParaStyleHeads)
        open = openTags.erase(head) > 0 || open;
    return open;
}

bool TaggedStringMerge::nextTagIsParaStyle(const std::wstring& text, std::size_t position, bool skipFirstReturn)
{
    // merge calls this with the position on the return itself, so that return is passed over and
    // the search covers the next paragraph. A second return ends it, and the first tag found
    // decides, whatever its kind.
    bool skipped = !skipFirstReturn;
    for (std::size_t j = position; j < text.size(); ++j) {
        if (text[j] == L'\r') {
            if (skipped)
                return false;
            skipped = true;
        } else if (text[j] == L'<') {
            return isParaStyleTag(text.substr(j, headEnd(text, j) - j));
        }
    }
    return false;
}

void TaggedStringMerge::noteParaStyle(std::size_t index, const std::wstring& name, bool notAtEnd)
{
    // Two forms of the name are needed: the escaped one for the definitions getMergeInto writes,
    // the plain one to find the style's UID.
    appliedParaStyles.insert(getApplyStyleName(name));
    const host::UID style = inTOVAPageItemBaseTextHelper::getStyleUID(styleNameFromTaggedForm(name), workspaceRef);
    // Only a tag at the very start of the text sets the first style, which later makes
    // getMergeInto drop the header's own style tag. A tag with nothing after it doesn't count as
    // the last style.
    if (index == 0)
        firstParaStyleUID = style;
    else if (notAtEnd)
        lastParaStyleUID = style;
}

void TaggedStringMerge::merge(const std::wstring& input)
{
    // A working copy, since the check for nested tags may rewrite it.
    std::wstring t = input;
    checkTextForStyleTagFaults(t);
    bool escaped = false, deferredReset = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const wchar_t c = t[i];
        if (c == L'\r') {
            body += c;
            // A paragraph style ends with its paragraph, so its tag is no longer open in the next
            // one and a new style there needs no reset first.
            const bool paraStyleWasOpen = closeParaStyleTags();
            // A paragraph style reset is held until after the return, and left out if the next
            // tag, within the following paragraph, sets a style itself. <pstyle:A>x<pstyle:>
            // followed by a return and y gives <pstyle:A>x, the return, then <pstyle:>y.
            if (deferredReset && paraStyleWasOpen && !nextTagIsParaStyle(t, i, true))
                body += L"<pstyle:>";
            // Cleared at each return, so that after the loop it can only refer to the last
            // paragraph.
            lastParaStyleUID = host::kInvalidUID;
            deferredReset = false;
            continue;
        }
        if (c == L'\\') {
            // Held back until the next character shows what it escapes.
            if (escaped)
                body += L"\\\\";
            escaped = !escaped;
            continue;
        }
        // Plain text, including an escaped bracket, which gets back the backslash held for it.
        if (c != L'<' || escaped) {
            if (escaped)
                body += L'\\';
            escaped = false;
            body += c;
            continue;
        }
        std::size_t position = i;
        // On success, position has to be on the last character consumed, because the loop adds one
        // before reading on.
        if (handleHyperlink(i, t, position)) {
            i = position;
            continue;
        }
        const std::size_t valueStart = headEnd(t, i), valueEnd = readTagValue(t, valueStart);
        const std::wstring head = t.substr(i, valueStart - i), value = t.substr(valueStart, valueEnd - valueStart);
        // A size of 2 or more means there is a name in front of the closing bracket; a reset has
        // just the bracket.
        if (isParaStyleTag(head) && value.size() >= 2)
            noteParaStyle(i, value.substr(0, value.size() - 1), valueEnd < t.size());
        if (!openTags.count(head)) {
            // A reset of a tag that is not on is dropped.
            if (value.size() >= 2) {
                // The value still carries its closing bracket, which passes through the name
                // conversion unchanged and completes the tag.
                body += head + getApplyStyleName(value);
                openTags.insert(head);
            }
        } else if (value == L">") {
            if (isParaStyleTag(head)) {
                deferredReset = true;
            } else {
                openTags.erase(head);
                body += head + value;
            }
        } else {
            // The tag is already on, so it is reset before the new value: with <ct:Bold> open,
            // <ct:Italic> is written as <ct:><ct:Italic>. The head stays in the open set.
            body += head + L">" + head + value;
        }
        i = valueEnd - 1;
    }
    // Paragraph styles are taken out first so that they get no reset. The other tags still open
    // are closed, or their formatting would run on into the header text that follows the body.
    closeParaStyleTags();
    for (const std::wstring& head : openTags)
        body += head + L">";
}

void TaggedStringMerge::removeBookmarks(std::wstring& text)
{
    for (std::size_t from = 0;;) {
        const std::size_t start = text.find(L"<BmDfn:", from);
        if (start == std::wstring::npos)
            return;
        // Counts brackets because a bookmark definition may hold further tags. One that is never
        // closed is left in place and ends the search.
        int depth = 1;
        std::size_t end = std::wstring::npos;
        for (std::size_t j = start + 1; j < text.size(); ++j) {
            if (text[j] == L'<') {
                ++depth;
            } else if (text[j] == L'>' && --depth == 0) {
                end = j + 1;
                break;
            }
        }
        if (end == std::wstring::npos)
            return;
        logMessageInCategory(DTP_POS, kLogDebug, kTaggedStringMergeCategory, "deleting bookmark %ls\n",
                             text.substr(start, end - start).c_str());
        text.erase(start, end - start);
        from = start > 0 ? start - 1 : 0;
    }
}

void TaggedStringMerge::removeStyleDefinitions(std::wstring& header) const
{
    // Relies on lineEnd, which getMergeInto sets beforehand. With a two-character line end,
    // <dps:A> at 0 has its line end at 7, so 9 characters go, and the search resumes at the same
    // place because the rest has moved up. If no line end is known or found, everything from the
    // definition on is cut.
    for (std::size_t at = header.find(L"<dps:"); at != std::wstring::npos; at = header.find(L"<dps:", at)) {
        const std::size_t end = lineEnd.empty() ? std::wstring::npos : header.find(lineEnd, at);
        header.erase(at, end == std::wstring::npos ? std::wstring::npos : end + lineEnd.size() - at);
    }
}

std::wstring TaggedStringMerge::getMergeInto(const std::wstring& header)
{
#define log(format, text) logMessageInCategory(DTP_POS, kLogDebug, kTaggedStringMergeCategory, format, (text).c_str())
    log("getMergeInto pHeader is %ls\n", header);
    // Learns the line end from the header itself: the first run of characters below 0x1E, taken
    // whole. After <ASCII-WIN> with a carriage return and line feed, k is 11, e is 13 and both
    // characters are kept. A header without such characters gives an empty line end.
    std::size_t k = 0;
    while (k < header.size() && header[k] >= 0x1E)
        ++k;
    std::size_t e = k;
    while (e < header.size() && header[e] < 0x1E)
        ++e;
    lineEnd = header.substr(k, e - k);

    std::wstring h = header;
    removeStyleDefinitions(h);
    removeBookmarks(h);
    const std::size_t found = h.find(L"<pstyle:");
    // Splits the header at its first paragraph style tag. What comes before is kept as it is, and
    // the new definitions go between the two halves, ahead of the first use of a style.
    const std::size_t p = found == std::wstring::npos ? h.size() : found;
    const std::size_t q =
        found == std::wstring::npos ? std::wstring::npos : inTOVAPageItemBaseTextHelper::findUnescaped(h, L'>', p);

    std::wstring out = h.substr(0, p);
    // Takes the place of the definitions removed above, so the result lists just the styles the
    // inserted text applies.
    for (const std::wstring& name : appliedParaStyles)
        out += L"<dps:" + name + L">" + lineEnd;
    // The text doesn't start with a style of its own, so the header's style tag stays and the body
    // goes right behind the bracket of the last >x. With the body Hi, <pstyle:Body>x becomes
    // <pstyle:Body>Hix.
    if (!firstParaStyleUID.IsValid()) {
        const std::size_t r = h.rfind(L">x");
        // The marker has to lie in the half from the style tag on, since the half before it is
        // already in the output.
        if (r != std::wstring::npos && r >= p) {
            log("getMergeInto header.substr1 %ls\n", h.substr(p, r + 1 - p));
            log("getMergeInto additionText %ls\n", body);
            log("getMergeInto header.substr2 %ls\n", h.substr(r + 1));
            out += h.substr(p, r + 1 - p) + body + h.substr(r + 1);
            log("getMergeInto inserting %ls\n", out);
        } else {
            log("getMergeInto header is %ls\n", h);
            alertError(DTP_POS, "Couldn't find the marker");
            // Without a marker there is no place for the body, so it is left out; the flag records
            // this next to the alert.
            markerMissing = true;
            if (q != std::wstring::npos)
                out += h.substr(q + 1);
        }
    } else {
        // The text brings its own first style, so the header's style tag is replaced by the body
        // and only what follows that tag is added.
        out += body;
        if (q != std::wstring::npos) {
            log("getMergeInto pstyleEnd is %ls\n", h.substr(q + 1));
            out += h.substr(q + 1);
        }
    }
    // Definitions go behind everything else, after the rest of the header.
    if (!hyperlinkDefinitions.empty()) {
        log("Adding hyperlink definitions %ls\n", hyperlinkDefinitions);
        out += hyperlinkDefinitions;
    }
    log("getMergeInto result %ls\n", out);
#undef log
    return out;
}
