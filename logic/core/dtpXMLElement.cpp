#include "logic/core/dtpXMLElement.h"

#include <charconv>
#include <cwctype>
#include <iterator>
#include <locale>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

const std::wstring kEmpty;

// Entities in the order the reader tries them.
struct Entity {
    std::wstring_view text;
    wchar_t ch;
};
constexpr Entity kEntities[] = {
    {L"&quot;", L'"'}, {L"&apos;", L'\''}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&amp;", L'&'},
    // The readers take typographic quotes and guillemets for quotes, so the
    // writer hides them; these are the only numeric forms read back.
    {L"&#8220;", L'\u201C'}, {L"&#8221;", L'\u201D'}, {L"&#171;", L'\u00AB'}, {L"&#187;", L'\u00BB'},
};

inline bool isNameChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

inline bool isSpace(wchar_t c)
{
    if (c < 0x80)
        return c == L' ' || (c >= L'\t' && c <= L'\r');
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// Quotes of the whole-text reader.
inline bool isQuote(wchar_t c)
{
    return c == L'"' || c == L'\u201C' || c == L'\u201D';
}

// The start-tag reader also takes guillemets.
inline bool isStartQuote(wchar_t c)
{
    return isQuote(c) || c == L'\u00AB' || c == L'\u00BB';
}

size_t nameEnd(std::wstring_view text, size_t from)
{
    while (from < text.size() && isNameChar(text[from]))
        ++from;
    return from;
}

// Names and most values are a few characters: a library copy costs more.
inline void appendShort(std::wstring& out, std::wstring_view text)
{
    if (text.size() > 8) {
        out.append(text);
        return;
    }
    for (wchar_t c : text)
        out += c;
}

// Copies the runs between special characters whole.
void appendEscaped(std::wstring& out, std::wstring_view value)
{
    size_t done = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        std::wstring_view entity;
        switch (value[i]) {
        case L'"': entity = L"&quot;"; break;
        case L'\u201C': entity = L"&#8220;"; break;
        case L'\u201D': entity = L"&#8221;"; break;
        case L'&': entity = L"&amp;"; break;
        case L'\'': entity = L"&apos;"; break;
        case L'<': entity = L"&lt;"; break;
        case L'>': entity = L"&gt;"; break;
        case L'\u00AB': entity = L"&#171;"; break;
        case L'\u00BB': entity = L"&#187;"; break;
        default: continue;
        }
        appendShort(out, value.substr(done, i - done));
        out.append(entity);
        done = i + 1;
    }
    appendShort(out, value.substr(done));
}

void appendUnescaped(std::wstring& out, std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t amp = text.find(L'&', i);
        if (amp == std::wstring_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, amp - i));
        i = amp + 1;
        wchar_t replacement = L'&';
        for (const Entity& e : kEntities) {
            if (text.substr(amp, e.text.size()) == e.text) {
                replacement = e.ch;
                i = amp + e.text.size();
                break;
            }
        }
        out += replacement;
    }
}

struct StartTag {
    size_t close;      // index of the closing '>', or the text's length
    bool selfClosing;  // '/' directly before that '>', outside a value
};

// Adds or replaces (the last of equal names wins) an attribute read from a
// text. Our writer puts them in key order, so most go at the end.
void storeAttribute(dtpXMLElement::AttributeMap& attributes, std::wstring_view key,
                    std::wstring&& value)
{
    auto hint = attributes.end();
    if (!attributes.empty() && !(std::prev(hint)->first < key)) {
        hint = attributes.lower_bound(key);
        if (hint != attributes.end() && hint->first == key) {
            hint->second = std::move(value);
            return;
        }
    }
    attributes.emplace_hint(hint, std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::move(value)));
}

// Reads the attributes of a start tag from index j to its first '>' (which
// ends the tag even inside a value) into attributes, when given.
StartTag scanAttributes(std::wstring_view text, size_t j, dtpXMLElement::AttributeMap* attributes)
{
    constexpr size_t npos = std::wstring_view::npos;
    bool valueMode = false;
    size_t openQuote = npos;
    // The pending name is one run of the text; runs split by spaces join
    // into one name, which then needs a string of its own.
    size_t keyStart = npos;
    size_t keyEnd = npos;
    std::wstring joined;
    bool isJoined = false;
    size_t k = j;
    for (; k < text.size(); ++k) {
        wchar_t c = text[k];
        if (c == L'>')
            break;
        if (!valueMode) {
            if (isNameChar(c)) {
                const size_t stop = nameEnd(text, k);
                if (attributes) {
                    if (keyStart == npos) {
                        keyStart = k;
                        keyEnd = stop;
                    } else {
                        if (!isJoined)
                            joined.assign(text.substr(keyStart, keyEnd - keyStart));
                        isJoined = true;
                        joined.append(text.substr(k, stop - k));
                    }
                }
                k = stop - 1;
            } else if (!isSpace(c)) {
                valueMode = true;
            }
        } else if (isQuote(c)) {
            if (openQuote == npos) {
                openQuote = k;
            } else {
                if (attributes) {
                    std::wstring value;
                    appendUnescaped(value, text.substr(openQuote + 1, k - openQuote - 1));
                    std::wstring_view key;
                    if (isJoined)
                        key = joined;
                    else if (keyStart != npos)
                        key = text.substr(keyStart, keyEnd - keyStart);
                    storeAttribute(*attributes, key, std::move(value));
                    keyStart = keyEnd = npos;
                    isJoined = false;
                }
                openQuote = npos;
                valueMode = false;
            }
        }
    }
    bool selfClosing = k < text.size() && k > j && text[k - 1] == L'/' && openQuote == npos;
    return {k, selfClosing};
}

// Whether name stands at position at (which leaves room for it). Names are
// short and mostly differ early, so no library call.
inline bool namesAt(std::wstring_view text, size_t at, std::wstring_view name)
{
    for (size_t i = 0; i < name.size(); ++i) {
        if (text[at + i] != name[i])
            return false;
    }
    return true;
}

// Index of the '<' of the end tag that closes an element named name whose
// content starts at from. Elements of the same name inside it are skipped
// with their own end tags; when the nesting does not balance, the first end
// tag of that name is taken.
size_t findEndTag(std::wstring_view text, size_t from, std::wstring_view name)
{
    const size_t n = text.size();
    if (!name.empty()) {
        size_t depth = 0;
        size_t p = from;
        while ((p = text.find(L'<', p)) != std::wstring_view::npos) {
            if (p + 1 < n && text[p + 1] == L'/') {
                size_t after = p + 2 + name.size();
                if (after < n && text[after] == L'>' && namesAt(text, p + 2, name)) {
                    if (depth == 0)
                        return p;
                    --depth;
                    p = after + 1;
                } else {
                    p += 2;
                }
                continue;
            }
            size_t after = p + 1 + name.size();
            if (after <= n && namesAt(text, p + 1, name) &&
                (after == n || !isNameChar(text[after]))) {
                StartTag tag = scanAttributes(text, after, nullptr);
                if (!tag.selfClosing)
                    ++depth;
                p = tag.close;
                continue;
            }
            ++p;
        }
    }
    std::wstring endTag = L"</";
    endTag.append(name);
    endTag += L'>';
    return text.find(endTag, from);
}

} // namespace

dtpXMLElement::~dtpXMLElement() = default;

bool dtpXMLElement::isNameCharacter(wchar_t c)
{
    return isNameChar(c);
}

bool dtpXMLElement::isStartTagQuote(wchar_t c)
{
    return isStartQuote(c);
}

void dtpXMLElement::setName(const std::wstring& name, bool clearAttributes)
{
    fName = name;
    if (clearAttributes)
        fAttributes.clear();
}

bool dtpXMLElement::hasAttribute(std::wstring_view name) const
{
    return fAttributes.find(name) != fAttributes.end();
}

void dtpXMLElement::getAttribute(std::wstring_view name, std::wstring& out) const
{
    out = getAttributeRef(name);
}

const std::wstring& dtpXMLElement::getAttributeRef(std::wstring_view name) const
{
    auto it = fAttributes.find(name);
    return it == fAttributes.end() ? kEmpty : it->second;
}

void dtpXMLElement::setAttribute(const std::wstring& name, const std::wstring& value)
{
    if (value.empty())
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, value);
}

void dtpXMLElement::removeAttribute(std::wstring_view name)
{
    auto it = fAttributes.find(name);
    if (it != fAttributes.end())
        fAttributes.erase(it);
}

void dtpXMLElement::addChild(const dtpXMLElement& child)
{
    fChildren.push_back(child);
}

namespace {

// The wide streams below take their digits, signs and grouping from the
// global locale; in the classic one, plain decimal text needs none of them.
bool classicLocale()
{
    return std::locale() == std::locale::classic();
}

// Reads text that is only [-]digits (for double also .digits) exactly as the
// stream would; false for anything else, which then goes to the stream.
template <typename T>
bool readPlainNumber(std::wstring_view text, T& value)
{
    size_t i = 0;
    const bool negative = text[0] == L'-';
    if (negative) {
        if (std::is_unsigned_v<T>)
            return false;
        i = 1;
    }
    const size_t digitsStart = i;
    uint64_t whole = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
        whole = whole * 10 + static_cast<uint64_t>(text[i++] - L'0');
    const size_t digits = i - digitsStart;
    if (digits == 0)
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (i == text.size() && digits <= 15) {
            // Exact below 2^53, as the stream's conversion is.
            value = negative ? -static_cast<T>(whole) : static_cast<T>(whole);
            return true;
        }
        if (i + 1 >= text.size() || text[i] != L'.' || text.size() > 40)
            return false;
        for (size_t k = i + 1; k < text.size(); ++k) {
            if (text[k] < L'0' || text[k] > L'9')
                return false;
        }
        char narrow[48];
        for (size_t k = 0; k < text.size(); ++k)
            narrow[k] = static_cast<char>(text[k]);
        return std::from_chars(narrow, narrow + text.size(), value).ec == std::errc();
    } else {
        // Short enough that no value overflows the type.
        constexpr size_t kMaxDigits = sizeof(T) == 4 ? 9 : 18;
        if (i != text.size() || digits > kMaxDigits)
            return false;
        const auto magnitude = static_cast<T>(whole);
        value = negative ? static_cast<T>(0 - magnitude) : magnitude;
        return true;
    }
}

// Formatted extraction as a default wide stream does it; 0 on failure.
template <typename T>
T readNumber(const std::wstring& text)
{
    if (text.empty())
        return T{};
    T value{};
    if (readPlainNumber(text, value) && classicLocale())
        return value;
    std::wistringstream in(text);
    value = T{};
    if (!(in >> value))
        return T{};
    return value;
}

template <typename T>
std::wstring writeNumber(T value)
{
    if constexpr (std::is_integral_v<T>) {
        if (classicLocale()) {
            wchar_t digits[24];
            wchar_t* end = digits + 24;
            wchar_t* p = end;
            using Unsigned = std::make_unsigned_t<T>;
            auto magnitude = static_cast<Unsigned>(value);
            bool negative = false;
            if constexpr (std::is_signed_v<T>) {
                negative = value < 0;
                if (negative)
                    magnitude = Unsigned(0) - magnitude;
            }
            do {
                *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            if (negative)
                *--p = L'-';
            return std::wstring(p, end);
        }
    }
    std::wostringstream out;
    out << value;
    return out.str();
}

} // namespace

void dtpXMLElement::getBoolAttribute(std::wstring_view name, bool& out) const
{
    // Read as a number, so "true" is false; only 1 is true.
    out = readNumber<int64_t>(getAttributeRef(name)) == 1;
}

void dtpXMLElement::setBoolAttribute(const std::wstring& name, bool value, bool keepFalse)
{
    if (!value && !keepFalse)
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, value ? L"1" : L"0");
}

void dtpXMLElement::getIntAttribute(std::wstring_view name, int32_t& out) const
{
    out = readNumber<int32_t>(getAttributeRef(name));
}

void dtpXMLElement::setIntAttribute(const std::wstring& name, int32_t value)
{
    if (value == 0)
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, writeNumber(value));
}

void dtpXMLElement::getLongAttribute(std::wstring_view name, int64_t& out) const
{
    out = readNumber<int64_t>(getAttributeRef(name));
}

void dtpXMLElement::setLongAttribute(const std::wstring& name, int64_t value)
{
    if (value == 0)
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, writeNumber(value));
}

void dtpXMLElement::getULongAttribute(std::wstring_view name, uint64_t& out) const
{
    out = readNumber<uint64_t>(getAttributeRef(name));
}

void dtpXMLElement::setULongAttribute(const std::wstring& name, uint64_t value)
{
    if (value == 0)
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, writeNumber(value));
}

void dtpXMLElement::getDoubleAttribute(std::wstring_view name, double& out) const
{
    out = readNumber<double>(getAttributeRef(name));
}

void dtpXMLElement::setDoubleAttribute(const std::wstring& name, double value)
{
    if (value == 0.0)
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, writeNumber(value));
}

void dtpXMLElement::getOptionAttribute(std::wstring_view name, std::wstring& out) const
{
    getAttribute(name, out);
    if (out == L"Limit to Section Object Types")
        out = L"Sections Only - Sort by Section Name";
}

std::wstring dtpXMLElement::escape(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::wstring dtpXMLElement::unescape(std::wstring_view text, size_t first, size_t end)
{
    std::wstring out;
    if (first >= end || first >= text.size())
        return out;
    std::wstring_view range = text.substr(first, end - first);
    out.reserve(range.size());
    appendUnescaped(out, range);
    return out;
}

void dtpXMLElement::write(std::wstring& out, int mode) const
{
    switch (mode) {
    case kEmptyElement:
    case kStartTag:
        out += L'<';
        appendShort(out, fName);
        out += L' ';
        for (const auto& [key, value] : fAttributes) {
            appendShort(out, key);
            out += L'=';
            out += L'"';
            appendEscaped(out, value);
            out += L'"';
            out += L' ';
        }
        if (mode == kEmptyElement)
            out.append(L"/>", 2);
        else
            out += L'>';
        break;
    case kEndTag:
        out += L'<';
        out += L'/';
        appendShort(out, fName);
        out += L'>';
        break;
    case kWholeTree:
        if (fChildren.empty()) {
            write(out, kEmptyElement);
        } else {
            write(out, kStartTag);
            for (const dtpXMLElement& child : fChildren)
                child.write(out, kWholeTree);
            write(out, kEndTag);
        }
        break;
    case kStartAndEndTag:
        write(out, kStartTag);
        write(out, kEndTag);
        break;
    default:
        break;
    }
}

namespace {

// The length of the whole-tree text before escaping, so that a large tree is
// written into one allocation.
size_t unescapedLength(const dtpXMLElement& e, bool withChildren)
{
    size_t length = 2 * e.fName.size() + 8;
    for (const auto& [key, value] : e.fAttributes)
        length += key.size() + value.size() + 4;
    if (withChildren) {
        for (const dtpXMLElement& child : e.fChildren)
            length += unescapedLength(child, true);
    }
    return length;
}

} // namespace

std::wstring dtpXMLElement::toString(int mode) const
{
    std::wstring out;
    if (mode != kEndTag)
        out.reserve(unescapedLength(*this, mode == kWholeTree));
    write(out, mode);
    return out;
}

void dtpXMLElement::writeIndented(std::wstring& out, unsigned depth) const
{
    out.append(depth, L'\t');
    if (fChildren.empty()) {
        write(out, kEmptyElement);
    } else {
        write(out, kStartTag);
        out += L'\n';
        for (const dtpXMLElement& child : fChildren)
            child.writeIndented(out, depth + 1);
        out.append(depth, L'\t');
        write(out, kEndTag);
    }
    out += L'\n';
}

std::wstring dtpXMLElement::toIndentedString(unsigned depth) const
{
    std::wstring out;
    out.reserve(unescapedLength(*this, true));
    writeIndented(out, depth);
    return out;
}

void dtpXMLElement::parse(const std::wstring& text)
{
    fAttributes.clear();
    fChildren.clear();
    fName.clear();
    fContentStart = 0;
    fContentEnd = 0;

    size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    if (end < 3 || text[0] != L'<' || text[end - 1] != L'>')
        return;
    std::wstring_view view(text.data(), end);
    size_t index = 0;
    while (index < end)
        parseElement(view, index, true);
}

void dtpXMLElement::parseElement(std::wstring_view text, size_t& index, bool topLevel)
{
    const size_t n = text.size();
    size_t lt = text.find(L'<', index);
    if (lt == std::wstring_view::npos) {
        index = n;
        return;
    }
    size_t nameStop = nameEnd(text, lt + 1);
    std::wstring_view name = text.substr(lt + 1, nameStop - lt - 1);
    if (name.empty()) {
        // A declaration, comment or stray end tag: nothing of it belongs to
        // the element (a child with no name is dropped by the caller).
        StartTag tag = scanAttributes(text, nameStop, nullptr);
        index = tag.close + 1;
        if (!topLevel)
            fContentStart = fContentEnd = static_cast<int64_t>(index);
        return;
    }
    // A second top-level element extends the name of the first.
    fName.append(name);
    StartTag tag = scanAttributes(text, nameStop, &fAttributes);
    index = tag.close + 1;
    fContentStart = fContentEnd = static_cast<int64_t>(index);
    if (tag.selfClosing || index >= n)
        return;
    size_t endTag = findEndTag(text, index, name);
    if (endTag == std::wstring_view::npos)
        return;
    fContentEnd = static_cast<int64_t>(endTag);
    if (endTag > index)
        parseContent(text.substr(index, endTag - index));
    index = endTag + name.size() + 3;
}

void dtpXMLElement::parseContent(std::wstring_view content)
{
    size_t first = content.find(L'<');
    size_t last = content.rfind(L'>');
    if (first == std::wstring_view::npos || last == std::wstring_view::npos || last < first)
        return;
    size_t index = first;
    while (index < content.size()) {
        // Read in place; a child with no name is dropped.
        dtpXMLElement& child = fChildren.emplace_back();
        child.parseElement(content, index, false);
        if (child.fName.empty())
            fChildren.pop_back();
    }
}

void dtpXMLElement::parseStartTag(const std::wstring& text)
{
    fAttributes.clear();
    fName.clear();
    fContentStart = 0;
    fContentEnd = 0;
    const size_t n = text.size();
    if (n < 3 || text[0] != L'<' || text[n - 1] != L'>')
        return;

    std::wstring_view view(text);
    size_t k = nameEnd(view, 1);
    fName.assign(view.substr(1, k - 1));

    std::wstring pending;
    bool namePending = false;
    size_t openQuote = std::wstring_view::npos;
    while (k < n && text[k] != L'>') {
        wchar_t c = text[k];
        if (!namePending) {
            if (isNameChar(c)) {
                size_t stop = nameEnd(view, k);
                pending.assign(view.substr(k, stop - k));
                namePending = true;
                k = stop;
                continue;
            }
        } else if (isStartQuote(c)) {
            if (openQuote == std::wstring_view::npos) {
                openQuote = k;
            } else {
                std::wstring value;
                appendUnescaped(value, view.substr(openQuote + 1, k - openQuote - 1));
                fAttributes.insert_or_assign(pending, std::move(value));
                openQuote = std::wstring_view::npos;
                namePending = false;
            }
        }
        ++k;
    }
    fContentStart = static_cast<int64_t>(k + 1);
    if (fName.empty()) {
        fContentEnd = static_cast<int64_t>(n) - 2;
        return;
    }
    // The content ends at the element's own end tag; a lone start tag (also
    // one whose values happen to hold its name) has none and gives -1.
    std::wstring endTag = L"</" + fName;
    size_t end = text.rfind(endTag);
    fContentEnd = end == std::wstring::npos ? -1 : static_cast<int64_t>(end);
}

std::wstring extractNextElementText(const std::wstring& text, size_t& position)
{
    std::wstring_view view(text);
    size_t a = view.find(L'<', position);
    if (a == std::wstring_view::npos)
        return {};
    size_t d = view.find(L'>', a + 1);
    if (d == std::wstring_view::npos)
        return {};
    size_t nameStop = nameEnd(view, a + 1);
    std::wstring_view name = view.substr(a + 1, nameStop - a - 1);
    size_t nextLt = view.find(L'<', a + 1);
    if ((nextLt == std::wstring_view::npos || nextLt > d) &&
        scanAttributes(view, nameStop, nullptr).selfClosing) {
        position = a;
        return std::wstring(view.substr(a, d - a + 1));
    }
    size_t e = findEndTag(view, d + 1, name);
    if (e == std::wstring_view::npos)
        return {};
    position = a;
    return std::wstring(view.substr(a, e + name.size() + 3 - a));
}
