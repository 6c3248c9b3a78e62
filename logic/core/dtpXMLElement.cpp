#include "logic/core/dtpXMLElement.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "logic/core/dtpLog.h"

dtpXMLTextBlock* dtpXMLTextBlock::create(size_t chars)
{
    void* memory = ::operator new(sizeof(dtpXMLTextBlock) + chars * sizeof(wchar_t));
    return new (memory) dtpXMLTextBlock(chars);
}

wchar_t* dtpXMLTextBlock::extend(size_t chars)
{
    dtpXMLTextBlock* last = this;
    while (last->fNext)
        last = last->fNext;
    last->fNext = create(chars);
    return last->fNext->chars();
}

void dtpXMLTextBlock::destroy() noexcept
{
    dtpXMLTextBlock* block = this;
    while (block) {
        dtpXMLTextBlock* next = block->fNext;
        block->~dtpXMLTextBlock();
        ::operator delete(block);
        block = next;
    }
}

void dtpXMLText::own(std::wstring_view text)
{
    if (text.empty()) {
        fData = L"";
        fSize = 0;
        fOwned = false;
        return;
    }
    if (text.size() >= UINT32_MAX)
        throw std::length_error("XML text too long");
    auto* chars = new wchar_t[text.size() + 1];
    std::wmemcpy(chars, text.data(), text.size());
    chars[text.size()] = L'\0';
    fData = chars;
    fSize = static_cast<uint32_t>(text.size());
    fOwned = true;
}

dtpXMLText& dtpXMLText::assign(std::wstring_view text)
{
    // Made before the old characters go: text may lie in them.
    dtpXMLText copy;
    copy.own(text);
    drop();
    take(copy);
    return *this;
}

dtpXMLText& dtpXMLText::append(std::wstring_view text)
{
    if (text.empty())
        return *this;
    const size_t size = static_cast<size_t>(fSize) + text.size();
    if (size >= UINT32_MAX)
        throw std::length_error("XML text too long");
    // One allocation; text may lie in the old characters, which go last.
    auto* chars = new wchar_t[size + 1];
    std::wmemcpy(chars, fData, fSize);
    std::wmemcpy(chars + fSize, text.data(), text.size());
    chars[size] = L'\0';
    drop();
    fData = chars;
    fSize = static_cast<uint32_t>(size);
    fOwned = true;
    return *this;
}

std::wostream& operator<<(std::wostream& out, const dtpXMLText& text)
{
    return out << text.view();
}

// What the readers may do that callers may not: place texts in a block.
struct dtpXMLTextAccess {
    static dtpXMLText inBlock(const wchar_t* data, size_t size) noexcept { return dtpXMLText::inBlock(data, size); }
    static void store(dtpXMLElementAttributes& attributes, dtpXMLText&& key, dtpXMLText&& value)
    {
        attributes.store(std::move(key), std::move(value));
    }
    static dtpXMLTextBlock* block(const dtpXMLElementAttributes& attributes) { return attributes.fBlock.get(); }
    static void hold(dtpXMLElementAttributes& attributes, dtpXMLTextBlockRef&& ref)
    {
        attributes.fBlock = std::move(ref);
    }
    // Moves the items of from (sorted, texts of the same block) to an
    // empty map that borrows them from items, room in the block.
    static void moveItems(dtpXMLElementAttributes& to, dtpXMLElementAttributes& from, void* items)
    {
        // Items in the block are never destroyed: a text owning its
        // characters keeps the items in storage of the map's own.
        for (const auto& [key, value] : from) {
            if (key.owned() || value.owned()) {
                to.relocate(from.fSize);
                for (uint32_t i = 0; i < from.fSize; ++i) {
                    auto* item = new (to.fItems + i) dtpXMLElementAttributes::value_type();
                    item->first.take(from.fItems[i].first);
                    item->second.take(from.fItems[i].second);
                }
                to.fSize = from.fSize;
                from.destroyItems();
                return;
            }
        }
        to.fItems = static_cast<dtpXMLElementAttributes::value_type*>(items);
        for (uint32_t i = 0; i < from.fSize; ++i) {
            auto* item = new (to.fItems + i) dtpXMLElementAttributes::value_type();
            item->first.take(from.fItems[i].first);
            item->second.take(from.fItems[i].second);
        }
        to.fSize = from.fSize;
        to.fCapacity = 0;
        from.destroyItems();
    }
    // Makes an empty text the characters of a block (a move would copy).
    static void place(dtpXMLText& text, const wchar_t* data, size_t size) noexcept
    {
        text.fData = data;
        text.fSize = static_cast<uint32_t>(size);
    }
    static bool keyLess(std::wstring_view a, std::wstring_view b) noexcept
    {
        return dtpXMLElementAttributes::keyLess(a, b);
    }
    // Gives an empty map the n items made in the block at items, which it
    // borrows as it borrows moved ones.
    static void adoptItems(dtpXMLElementAttributes& to, void* items, size_t n)
    {
        to.fItems = static_cast<dtpXMLElementAttributes::value_type*>(items);
        to.fSize = static_cast<uint32_t>(n);
        to.fCapacity = 0;
    }
    static void releaseTree(dtpXMLElement& root) noexcept;
    static void setName(dtpXMLElement& e, dtpXMLText&& name, dtpXMLTextBlockRef&& ref)
    {
        e.fName.takeOver(name);
        e.fNameBlock = std::move(ref);
    }
};

namespace {

const dtpXMLText kEmpty;

// Writes the names, keys and values of one reading into a text block. Holds
// of the block are taken from the block in batches and handed out here, so
// that an element read costs no atomic operation; what is left over goes
// back at the end.
class BlockWriter {
public:
    // At most bound characters are written in all: sized for that, in a
    // few blocks, so that a large text's block grows with what it holds.
    explicit BlockWriter(size_t bound) : fBound(bound) {}
    ~BlockWriter()
    {
        if (fHead)
            fHead->release(fCredit + 1);
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    dtpXMLText copy(std::wstring_view raw)
    {
        wchar_t* at = room(raw.size());
        // Most values are a few characters: no call for those.
        if (raw.size() <= 8) {
            for (size_t i = 0; i < raw.size(); ++i)
                at[i] = raw[i];
        } else {
            std::wmemcpy(at, raw.data(), raw.size());
        }
        return finish(at, raw.size());
    }
    // A name or key: the few a text uses recur on every element, so one
    // copy of each serves them all (the block never changes, so sharing is
    // safe). A small table that forgets on collision keeps this bounded.
    dtpXMLText name(std::wstring_view raw)
    {
        size_t slot;
        return name(raw, slot);
    }

    // The keys of the last start tag read for an element name, in order:
    // the next element of that name most likely has the same, so its keys
    // are compared with these before they are looked up.
    static constexpr size_t kShapeKeys = 8;
    struct Shape {
        const wchar_t* owner = nullptr;  // the name's characters in the block
        uint32_t ownerSize;
        Shape* next;                     // of the start tag read after the last one
        Shape* other;                    // of the one read after that before
        uint32_t count;
        bool ordered;                    // the keys strictly ascending
        const wchar_t* keyData[kShapeKeys];
        uint32_t keySize[kShapeKeys];
        // A short key with its '="' after it, and a bit pair for each of
        // those characters (none for a longer key): compared in one go.
        alignas(16) wchar_t keyPattern[kShapeKeys][8];
        uint32_t keyMask[kShapeKeys];
    };
    // The element name, stored as name() does, and the shape of its tags.
    dtpXMLText elementName(std::wstring_view raw, Shape*& shape)
    {
        size_t slot;
        dtpXMLText stored = name(raw, slot);
        Shape& known = slot < kNames ? fShapes[slot & (kShapes - 1)] : fSpareShape;
        if (known.owner != stored.data()) {
            known.owner = stored.data();
            known.ownerSize = static_cast<uint32_t>(stored.size());
            known.next = nullptr;
            known.other = nullptr;
            known.count = 0;
            known.ordered = true;
        }
        shape = &known;
        return stored;
    }
    // The value with its entities replaced.
    dtpXMLText unescaped(std::wstring_view raw);
    // A value copied, entities replaced, while its end is looked for; see
    // the definition.
    bool plainValue(const wchar_t* p, size_t& k, size_t n, const wchar_t*& data, size_t& size);

    // Room in the block for n attribute items.
    void* items(size_t n)
    {
        using Item = dtpXMLElementAttributes::value_type;
        constexpr size_t kAlign = alignof(Item);
        const size_t chars = (n * sizeof(Item) + kAlign) / sizeof(wchar_t) + 1;
        wchar_t* at = room(chars);
        auto address = reinterpret_cast<uintptr_t>(at);
        address = (address + kAlign - 1) & ~(kAlign - 1);
        auto* end = reinterpret_cast<wchar_t*>(address + n * sizeof(Item));
        fUsed += static_cast<size_t>(end - at);
        fPos = end;
        return reinterpret_cast<void*>(address);
    }

    // A hold of the block for an element or map that has texts in it.
    dtpXMLTextBlockRef hold()
    {
        if (!fHead)
            return {};
        if (fCredit == 0) {
            fHead->retain(kCredit);
            fCredit = kCredit;
        }
        --fCredit;
        return dtpXMLTextBlockRef::adopt(fHead);
    }
    dtpXMLTextBlock* block() const { return fHead; }

private:
    static constexpr size_t kFirst = 1 << 16;
    static constexpr size_t kNames = 256;
    static constexpr size_t kNameMax = 32;
    struct Name {
        const wchar_t* data = nullptr;
        size_t size = 0;
    };
    Name fNames[kNames];
    static constexpr size_t kShapes = 64;
    Shape fShapes[kShapes];
    Shape fSpareShape;

    // slot is kNames for a name too long for the table.
    dtpXMLText name(std::wstring_view raw, size_t& slot)
    {
        if (raw.size() > kNameMax) {
            slot = kNames;
            return copy(raw);
        }
        // A few characters pick the slot: a collision only costs a copy.
        const size_t size = raw.size();
        const size_t hash = size * 31 + static_cast<size_t>(raw[0]) * 7 + static_cast<size_t>(raw[size / 2]) * 131 +
                            static_cast<size_t>(raw[size - 1]) * 17;
        slot = (hash ^ (hash >> 8)) & (kNames - 1);
        Name& known = fNames[slot];
        if (known.size == raw.size()) {
            size_t i = 0;
            while (i < raw.size() && known.data[i] == raw[i])
                ++i;
            if (i == raw.size())
                return dtpXMLTextAccess::inBlock(known.data, known.size);
        }
        wchar_t* at = room(raw.size());
        std::wmemcpy(at, raw.data(), raw.size());
        known = {at, raw.size()};
        return finish(at, raw.size());
    }
    static constexpr size_t kCredit = 1 << 12;

    wchar_t* room(size_t n)
    {
        if (static_cast<size_t>(fEnd - fPos) > n)
            return fPos;
        const size_t left = fBound > fUsed ? fBound - fUsed : 0;
        const size_t size = std::max(n + 1, fHead ? std::min(2 * fLast, std::max(left, kFirst)) : std::min(left, kFirst));
        if (!fHead) {
            fHead = dtpXMLTextBlock::create(size);
            fPos = fHead->chars();
        } else {
            fPos = fHead->extend(size);
        }
        fLast = size;
        fEnd = fPos + size;
        return fPos;
    }
    dtpXMLText finish(wchar_t* at, size_t n)
    {
        at[n] = L'\0';
        fPos = at + n + 1;
        fUsed += n + 1;
        return dtpXMLTextAccess::inBlock(at, n);
    }

    size_t fBound;
    size_t fUsed = 0;
    size_t fLast = 0;
    size_t fCredit = 0;
    dtpXMLTextBlock* fHead = nullptr;
    wchar_t* fPos = nullptr;
    wchar_t* fEnd = nullptr;
};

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

__attribute__((noinline)) bool isWideNameChar(wchar_t c)
{
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

// Asked after every name: the ASCII test in place, the platform's beyond.
__attribute__((always_inline)) inline bool isNameChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    return isWideNameChar(c);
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

// The characters a value's scan stops at: its closing quote, or a bracket.
inline bool isValueStop(wchar_t c)
{
    constexpr uint64_t kLow = (uint64_t(1) << L'"') | (uint64_t(1) << L'<') | (uint64_t(1) << L'>');
    if (c >= 0 && c < 64)
        return (kLow >> c) & 1;
    return c == L'\u201C' || c == L'\u201D';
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

// The characters that values write as entities.
constexpr bool isEscaped(wchar_t c)
{
    // Below 64 by one bit test: '"', '&', '\'', '<' and '>'.
    constexpr uint64_t kLow = (uint64_t(1) << L'"') | (uint64_t(1) << L'&') | (uint64_t(1) << L'\'') |
                              (uint64_t(1) << L'<') | (uint64_t(1) << L'>');
    if (c >= 0 && c < 64)
        return (kLow >> c) & 1;
    return c == 0xAB || c == 0xBB || c == 0x201C || c == 0x201D;
}

// The entity an escaped character is written as.
constexpr std::wstring_view entityOf(wchar_t c)
{
    // Sized here: a wide literal's length would be counted at run time.
    using namespace std::string_view_literals;
    switch (c) {
    case L'"': return L"&quot;"sv;
    case L'\u201C': return L"&#8220;"sv;
    case L'\u201D': return L"&#8221;"sv;
    case L'&': return L"&amp;"sv;
    case L'\'': return L"&apos;"sv;
    case L'<': return L"&lt;"sv;
    case L'>': return L"&gt;"sv;
    case L'\u00AB': return L"&#171;"sv;
    default: return L"&#187;"sv;
    }
}

// The length of a value once escaped.
size_t escapedLength(std::wstring_view value)
{
    size_t length = value.size();
    for (wchar_t c : value) {
        if (isEscaped(c))
            length += entityOf(c).size() - 1;
    }
    return length;
}

// The entity at the start of text, if any.
inline const Entity* entityAt(std::wstring_view text)
{
    // No entity is a prefix of another, so the characters after '&' narrow
    // the candidates to those that can match.
    if (text.size() < 4)
        return nullptr;
    size_t first = 0;
    size_t last = 0;
    switch (text[1]) {
    case L'q': first = 0, last = 1; break;
    case L'a': first = text[2] == L'p' ? 1 : 4, last = first + 1; break;
    case L'l': first = 2, last = 3; break;
    case L'g': first = 3, last = 4; break;
    case L'#': first = text[2] == L'8' ? 5 : 7, last = first + 2; break;
    default: return nullptr;
    }
    for (size_t i = first; i < last; ++i) {
        const std::wstring_view e = kEntities[i].text;
        if (text.size() < e.size())
            continue;
        size_t k = 2;
        while (k < e.size() && text[k] == e[k])
            ++k;
        if (k == e.size())
            return &kEntities[i];
    }
    return nullptr;
}

void appendUnescaped(std::wstring& out, std::wstring_view text)
{
    size_t first = text.find(L'&');
    if (first == std::wstring_view::npos) {
        out.append(text);
        return;
    }
    // Room for exactly what is left once the entities are replaced.
    size_t length = text.size();
    for (size_t at = first; at != std::wstring_view::npos;) {
        const Entity* e = entityAt(text.substr(at));
        const size_t skip = e ? e->text.size() : 1;
        length -= skip - 1;
        at = text.find(L'&', at + skip);
    }
    out.reserve(out.size() + length);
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
        if (const Entity* e = entityAt(text.substr(amp))) {
            replacement = e->ch;
            i = amp + e->text.size();
        }
        out += replacement;
    }
}

dtpXMLText BlockWriter::unescaped(std::wstring_view raw)
{
    if (raw.size() <= kNameMax) {
        bool plain = true;
        for (wchar_t c : raw)
            plain &= c != L'&';
        if (plain)
            return copy(raw);
    }
    wchar_t* const start = room(raw.size());
    wchar_t* out = start;
    const wchar_t* p = raw.data();
    const wchar_t* const end = p + raw.size();
    // Values are short and entities close together: one pass, no calls.
    while (p != end) {
        const wchar_t c = *p;
        if (c != L'&') {
            *out++ = c;
            ++p;
            continue;
        }
        const Entity* e = entityAt(std::wstring_view(p, static_cast<size_t>(end - p)));
        *out++ = e ? e->ch : L'&';
        p += e ? e->text.size() : 1;
    }
    return finish(start, static_cast<size_t>(out - start));
}

struct StartTag {
    size_t close;      // index of the closing '>', or the text's length
    bool selfClosing;  // '/' directly before that '>', outside a value
    // Closed by a '>' outside any value, with no '<' before it.
    bool plain;
};

// Reads the attributes of a start tag from index j to its first '>' (which
// ends the tag even inside a value) into attributes, when given, their texts
// into writer's block; of equal names the last wins.
StartTag scanAttributes(std::wstring_view text, size_t j, dtpXMLElement::AttributeMap* attributes,
                        BlockWriter* writer = nullptr)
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
    bool sawOpen = false;
    for (; k < text.size(); ++k) {
        wchar_t c = text[k];
        if (c == L'>')
            break;
        sawOpen |= c == L'<';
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
                // Inside a value only quotes and the two brackets count.
                while (k + 1 < text.size() && !isValueStop(text[k + 1]))
                    ++k;
            } else {
                if (attributes) {
                    std::wstring_view key;
                    if (isJoined)
                        key = joined;
                    else if (keyStart != npos)
                        key = text.substr(keyStart, keyEnd - keyStart);
                    dtpXMLText storedKey = key.empty() ? dtpXMLText() : writer->name(key);
                    dtpXMLText value = writer->unescaped(text.substr(openQuote + 1, k - openQuote - 1));
                    dtpXMLTextAccess::store(*attributes, std::move(storedKey), std::move(value));
                    keyStart = keyEnd = npos;
                    isJoined = false;
                }
                openQuote = npos;
                valueMode = false;
            }
        }
    }
    bool selfClosing = k < text.size() && k > j && text[k - 1] == L'/' && openQuote == npos;
    return {k, selfClosing, k < text.size() && openQuote == npos && !sawOpen};
}

#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
// The lanes of the eight characters in v (packed to sixteen bits) that end
// a value or need a look: a quote, a bracket or '&'. The six come in pairs
// one bit apart: '"' and '&' (0x22, 0x26), '<' and '>' (0x3C, 0x3E), the
// typographic quotes (0x201C, 0x201D); one bit set and one compare finds
// each pair. Packing saturates, so a character beyond sixteen bits becomes
// 0x7FFF or -0x8000 and is never taken for one of them.
inline __m128i valueStopHits(__m128i v)
{
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(4)), _mm_set1_epi16(0x26)),
                                     _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(2)), _mm_set1_epi16(0x3E))),
                        _mm_cmpeq_epi16(_mm_or_si128(v, _mm_set1_epi16(1)), _mm_set1_epi16(0x201D)));
}
#endif

// The value starting at p[k] up to its closing '"', copied into the block
// with its entities replaced in the same pass that looks for its end, four
// characters at a time where the machine allows: values are read once,
// whatever their length. True with k at that quote; false when a bracket or
// a typographic quote comes first or the text ends, with nothing kept and k
// as it was, for the careful path.
bool BlockWriter::plainValue(const wchar_t* p, size_t& k, size_t n, const wchar_t*& data, size_t& size)
{
    // Eight characters a step: most values end in the first, so the loop
    // seldom guesses its way out wrong.
    constexpr size_t kStep = 8;
    size_t limit = 64;
    wchar_t* at = room(limit + kStep);
    size_t out = 0;
    size_t i = k;
    for (;;) {
        if (out + kStep > limit) {
            // A long value: more room, in a new block if this one is full.
            wchar_t* more = room(2 * limit + kStep);
            if (more != at) {
                std::wmemcpy(more, at, out);
                at = more;
            }
            limit *= 2;
        }
        size_t stop = 0;
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
        if (i + kStep <= n) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + out), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + out + 4), high);
            // Two bits a character once the halves are packed.
            const unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(valueStopHits(_mm_packs_epi32(low, high))));
            if (mask == 0) {
                i += kStep;
                out += kStep;
                continue;
            }
            stop = static_cast<size_t>(__builtin_ctz(mask) / 2);
        } else
#endif
        {
            if (i == n)
                return false;
            const wchar_t c = p[i];
            if (c != L'"' && c != L'<' && c != L'>' && c != L'&' && c != L'\u201C' && c != L'\u201D') {
                at[out++] = c;
                ++i;
                continue;
            }
        }
        i += stop;
        out += stop;
        const wchar_t c = p[i];
        if (c == L'"') {
            finish(at, out);
            data = at;
            size = out;
            k = i;
            return true;
        }
        if (c != L'&')
            return false;
        // Entities hold no quote or bracket: matched against the rest of
        // the text, they match as against the rest of the value.
        const Entity* e = entityAt(std::wstring_view(p + i, n - i));
        at[out++] = e ? e->ch : L'&';
        i += e ? e->text.size() : 1;
    }
}

// The attributes of a start tag as the plain reader finds them: items in
// the block, made in room taken before the tag's values for as many as the
// last tag of its name had, so that in the usual case they are made once,
// where the element keeps them.
struct PlainItems {
    using Item = dtpXMLElementAttributes::value_type;
    Item* items = nullptr;
    size_t size = 0;
    size_t room = 0;

    void reset(BlockWriter& writer, size_t expected)
    {
        size = 0;
        room = expected;
        items = expected ? static_cast<Item*>(writer.items(expected)) : nullptr;
    }
    void add(BlockWriter& writer, const wchar_t* key, size_t keySize, const wchar_t* value, size_t valueSize)
    {
        if (size == room) {
            // More than the last tag of the name had: room again, between
            // the values, and the items so far moved there.
            const size_t more = std::max<size_t>(4, 2 * room);
            auto* moved = static_cast<Item*>(writer.items(more));
            for (size_t i = 0; i < size; ++i)
                make(moved + i, items[i].first.data(), items[i].first.size(), items[i].second.data(),
                     items[i].second.size());
            items = moved;
            room = more;
        }
        make(items + size, key, keySize, value, valueSize);
        ++size;
    }
    static void make(Item* at, const wchar_t* key, size_t keySize, const wchar_t* value, size_t valueSize)
    {
        Item* item = new (at) Item();
        dtpXMLTextAccess::place(item->first, key, keySize);
        dtpXMLTextAccess::place(item->second, value, valueSize);
    }
};

// Whether the size characters at p and q are the same. Names are short: no
// library call, four characters at a time where the machine allows.
inline bool sameChars(const wchar_t* p, const wchar_t* q, size_t size)
{
    size_t i = 0;
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
    for (; i + 4 <= size; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) != 0xFFFF)
            return false;
    }
#endif
    for (; i < size; ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
}

// Whether key, then '="', stands at k.
inline bool keyAt(const wchar_t* p, size_t k, size_t n, const wchar_t* key, size_t size)
{
    if (k + size + 2 > n)
        return false;
    // Keys are a character or a few: a plain loop.
    for (size_t i = 0; i < size; ++i) {
        if (p[k + i] != key[i])
            return false;
    }
    return p[k + size] == L'=' && p[k + size + 1] == L'"';
}

// Whether the shape's key at index, then '="', stands at k: a short key in
// one comparison of eight characters.
inline bool shapeKeyAt(const BlockWriter::Shape& shape, size_t index, const wchar_t* p, size_t k, size_t n)
{
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
    const uint32_t mask = shape.keyMask[index];
    if (mask != 0 && k + 8 <= n) {
        const auto* pattern = reinterpret_cast<const __m128i*>(shape.keyPattern[index]);
        const __m128i low = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)),
                                            _mm_load_si128(pattern));
        const __m128i high = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 4)),
                                             _mm_load_si128(pattern + 1));
        const auto same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi32(low, high)));
        return (same & mask) == mask;
    }
#endif
    return keyAt(p, k, n, shape.keyData[index], shape.keySize[index]);
}

// The start tags our writers make, read in one tight pass: ASCII keys, each
// directly followed by '="', values closed by '"', single spaces or other
// ASCII blanks between, and '>' or "/>" at the end. Gives the attributes in
// the order of the text into items (ordered: known to be strictly ascending)
// and the tag as scanAttributes gives it; false for anything else, which
// that reader then takes. The keys are first compared with the shape of the
// element's name, which is brought up to date.
bool scanPlainTag(std::wstring_view text, size_t j, BlockWriter& writer, BlockWriter::Shape& shape,
                  PlainItems& items, bool& ordered, StartTag& tag)
{
    // 1 for blanks, 2 for letters and digits.
    static constexpr auto kKinds = [] {
        std::array<uint8_t, 128> kinds{};
        for (int c = L'\t'; c <= L'\r'; ++c)
            kinds[c] = 1;
        kinds[' '] = 1;
        for (int c = 'a'; c <= 'z'; ++c)
            kinds[c] = 2;
        for (int c = 'A'; c <= 'Z'; ++c)
            kinds[c] = 2;
        for (int c = '0'; c <= '9'; ++c)
            kinds[c] = 2;
        return kinds;
    }();
    const wchar_t* const p = text.data();
    const size_t n = text.size();
    size_t k = j;
    // Every key so far the shape's, at its place.
    bool matched = true;
    size_t held = 0;
    while (k < n) {
        const wchar_t c = p[k];
        if (c == L'>') {
            tag = {k, k > j && p[k - 1] == L'/', true};
            const size_t count = std::min(held, BlockWriter::kShapeKeys);
            if (!matched || count != shape.count) {
                shape.count = static_cast<uint32_t>(count);
                shape.ordered = true;
                for (size_t i = 1; i < count && shape.ordered; ++i) {
                    shape.ordered = dtpXMLTextAccess::keyLess({shape.keyData[i - 1], shape.keySize[i - 1]},
                                                              {shape.keyData[i], shape.keySize[i]});
                }
            }
            ordered = matched && shape.ordered;
            return true;
        }
        if (static_cast<uint32_t>(c) >= 128)
            return false;
        const uint8_t kind = kKinds[static_cast<size_t>(c)];
        if (kind == 1) {
            ++k;
            continue;
        }
        if (c == L'/') {
            if (k + 1 < n && p[k + 1] == L'>') {
                ++k;
                continue;
            }
            return false;
        }
        if (kind != 2)
            return false;
        const size_t index = held;
        const wchar_t* key;
        size_t keySize;
        if (index < shape.count && shapeKeyAt(shape, index, p, k, n)) {
            key = shape.keyData[index];
            keySize = shape.keySize[index];
            k += keySize;
        } else {
            const size_t keyStart = k;
            while (k < n && static_cast<uint32_t>(p[k]) < 128 && kKinds[static_cast<size_t>(p[k])] == 2)
                ++k;
            if (k + 1 >= n || p[k] != L'=' || p[k + 1] != L'"')
                return false;
            const dtpXMLText stored = writer.name(std::wstring_view(p + keyStart, k - keyStart));
            key = stored.data();
            keySize = stored.size();
            matched = false;
            if (index < BlockWriter::kShapeKeys) {
                shape.keyData[index] = key;
                shape.keySize[index] = static_cast<uint32_t>(keySize);
                wchar_t* pattern = shape.keyPattern[index];
                const bool shortKey = keySize + 2 <= 8;
                for (size_t i = 0; i < 8; ++i)
                    pattern[i] = i < keySize ? key[i] : i == keySize ? L'=' : i == keySize + 1 ? L'"' : L'\0';
                shape.keyMask[index] = shortKey ? (1u << (2 * (keySize + 2))) - 1 : 0;
                // Known again once the tag is whole.
                shape.ordered = false;
            }
        }
        k += 2;
        const wchar_t* valueData;
        size_t valueSize;
        if (!writer.plainValue(p, k, n, valueData, valueSize))
            return false;
        items.add(writer, key, keySize, valueData, valueSize);
        ++held;
        // Past the quote, and past the blank that written tags put after it.
        k += k + 1 < n && p[k + 1] == L' ' ? 2 : 1;
    }
    return false;
}

// Whether name stands at position at (which leaves room for it).
inline bool namesAt(std::wstring_view text, size_t at, std::wstring_view name)
{
    return sameChars(text.data() + at, name.data(), name.size());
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

// The end tags of a whole text, found in one pass: the answers of
// findEndTag for every start tag that parse asks about, without scanning
// the rest of the text once per element. findEndTag, run for one name,
// meets the start and end tags of that name and passes over the rest of
// each start tag; this pass keeps that state per name and pairs each end
// tag with the open start tag that findEndTag would balance it with.
class EndTagIndex {
public:
    explicit EndTagIndex(std::wstring_view text) : fText(text) { pairTags(); }

    // findEndTag(text.substr(0, windowEnd), from, name) for the start tag at
    // start whose content begins at from.
    size_t find(size_t start, size_t from, size_t windowEnd, std::wstring_view name)
    {
        // parse asks in text order.
        while (fCursor < fPairs.size() && fPairs[fCursor].start < start)
            ++fCursor;
        if (fCursor < fPairs.size() && fPairs[fCursor].start == start) {
            size_t end = fPairs[fCursor].end;
            if (end != npos && end + name.size() + 3 <= windowEnd)
                return end;
        }
        // Unbalanced: the first end tag of the name in the window.
        if (!fEndTagsBuilt)
            collectEndTags();
        auto it = fEndTags.find(name);
        if (it == fEndTags.end())
            return npos;
        auto at = std::lower_bound(it->second.begin(), it->second.end(), from);
        if (at == it->second.end() || *at + name.size() + 3 > windowEnd)
            return npos;
        return *at;
    }

private:
    static constexpr size_t npos = std::wstring_view::npos;

    struct Pair {
        size_t start;  // the '<' of a start tag
        size_t end;    // the '<' of its end tag, or npos
    };
    struct NameState {
        std::wstring_view name;
        size_t visibleFrom = 0;   // tags before it lie inside a start tag of this name
        std::vector<size_t> open; // indices into fPairs
    };

    // Few names in most texts: a short list, with a map beside it for many.
    NameState& state(std::wstring_view name)
    {
        if (fStates.size() <= kListed) {
            for (NameState& s : fStates) {
                if (s.name.size() == name.size() && s.name == name)
                    return s;
            }
        } else {
            auto it = fIndex.find(name);
            if (it != fIndex.end())
                return fStates[it->second];
        }
        fStates.push_back(NameState{name, 0, {}});
        if (fStates.size() > kListed) {
            if (fIndex.empty()) {
                for (size_t i = 0; i < fStates.size(); ++i)
                    fIndex.emplace(fStates[i].name, i);
            } else {
                fIndex.emplace(name, fStates.size() - 1);
            }
        }
        return fStates.back();
    }

    void pairTags()
    {
        std::wstring_view text = fText;
        const size_t n = text.size();
        for (size_t q = text.find(L'<'); q != npos; q = text.find(L'<', q + 1)) {
            if (q + 1 < n && text[q + 1] == L'/') {
                const size_t stop = nameEnd(text, q + 2);
                if (stop == q + 2 || stop >= n || text[stop] != L'>')
                    continue;
                NameState& s = state(text.substr(q + 2, stop - q - 2));
                if (q >= s.visibleFrom && !s.open.empty()) {
                    fPairs[s.open.back()].end = q;
                    s.open.pop_back();
                }
                continue;
            }
            const size_t stop = nameEnd(text, q + 1);
            if (stop == q + 1)
                continue;
            NameState& s = state(text.substr(q + 1, stop - q - 1));
            if (q < s.visibleFrom)
                continue;
            StartTag tag = scanAttributes(text, stop, nullptr);
            s.visibleFrom = tag.close + 1;
            if (!tag.selfClosing) {
                s.open.push_back(fPairs.size());
                fPairs.push_back({q, npos});
            }
        }
    }

    void collectEndTags()
    {
        fEndTagsBuilt = true;
        std::wstring_view text = fText;
        for (size_t q = text.find(L"</"); q != npos; q = text.find(L"</", q + 1)) {
            const size_t stop = nameEnd(text, q + 2);
            if (stop > q + 2 && stop < text.size() && text[stop] == L'>')
                fEndTags[text.substr(q + 2, stop - q - 2)].push_back(q);
        }
    }

    static constexpr size_t kListed = 8;

    std::wstring_view fText;
    std::vector<Pair> fPairs;
    size_t fCursor = 0;
    std::vector<NameState> fStates;
    std::unordered_map<std::wstring_view, size_t> fIndex;
    std::unordered_map<std::wstring_view, std::vector<size_t>> fEndTags;
    bool fEndTagsBuilt = false;
};

} // namespace

void dtpXMLElement::shareFrom(const dtpXMLElement& other)
{
    fAttributes = other.fAttributes;
    fName.share(other.fName);
    fNameBlock = other.fNameBlock;
    fContentStart = other.fContentStart;
    fContentEnd = other.fContentEnd;
}

dtpXMLElement::dtpXMLElement(dtpXMLElement&& other) noexcept
    : fAttributes(std::move(other.fAttributes)), fChildren(std::move(other.fChildren)),
      fContentStart(other.fContentStart), fContentEnd(other.fContentEnd), fNameBlock(std::move(other.fNameBlock))
{
    fName.take(other.fName);
}

dtpXMLElement& dtpXMLElement::operator=(dtpXMLElement&& other) noexcept
{
    if (this != &other) {
        // What this held goes after the new parts are in: other may lie in it.
        dtpXMLElement gone(std::move(*this));
        fAttributes = std::move(other.fAttributes);
        fChildren = std::move(other.fChildren);
        fName.take(other.fName);
        fNameBlock = std::move(other.fNameBlock);
        fContentStart = other.fContentStart;
        fContentEnd = other.fContentEnd;
    }
    return *this;
}

dtpXMLElement::dtpXMLElement(const dtpXMLElement& other)
    : fAttributes(other.fAttributes), fContentStart(other.fContentStart), fContentEnd(other.fContentEnd),
      fNameBlock(other.fNameBlock)
{
    fName.share(other.fName);
    // Level by level: each copied element gets its children (without theirs)
    // in one go, then those with children of their own are visited.
    std::vector<std::pair<const dtpXMLElement*, dtpXMLElement*>> pending;
    if (!other.fChildren.empty())
        pending.emplace_back(&other, this);
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        to->fChildren.reserve(from->fChildren.size());
        for (const dtpXMLElement& child : from->fChildren)
            to->fChildren.emplace_back().shareFrom(child);
        for (size_t i = 0; i < from->fChildren.size(); ++i) {
            if (!from->fChildren[i].fChildren.empty())
                pending.emplace_back(&from->fChildren[i], &to->fChildren[i]);
        }
    }
}

dtpXMLElement& dtpXMLElement::operator=(const dtpXMLElement& other)
{
    if (this != &other) {
        dtpXMLElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

// Holds of one block given up together: a tree's elements mostly hold the
// same block, and one count for all of them saves an atomic step each.
class HoldBatch {
public:
    HoldBatch() = default;
    HoldBatch(const HoldBatch&) = delete;
    HoldBatch& operator=(const HoldBatch&) = delete;
    ~HoldBatch() { flush(); }
    void take(dtpXMLTextBlockRef& ref) noexcept
    {
        dtpXMLTextBlock* block = ref.get();
        if (!block)
            return;
        if (block != fBlock) {
            flush();
            fBlock = block;
        }
        ref.detach();
        ++fCount;
    }
    void flush() noexcept
    {
        if (fBlock)
            fBlock->release(fCount);
        fBlock = nullptr;
        fCount = 0;
    }

private:
    dtpXMLTextBlock* fBlock = nullptr;
    size_t fCount = 0;
};

} // namespace

// Takes the children of root apart for its destructor, without recursion.
__attribute__((noinline)) void dtpXMLTextAccess::releaseTree(dtpXMLElement& root) noexcept
{
    // The holds of all descendants go in batches once they are gone (their
    // destructors never read the characters). Subtrees are taken apart from
    // the bottom up, so that no destructor recurses.
    HoldBatch holds;
    bool deep = false;
    for (dtpXMLElement& child : root.fChildren) {
        holds.take(child.fNameBlock);
        holds.take(child.fAttributes.fBlock);
        deep |= !child.fChildren.empty();
    }
    if (deep) {
        struct Level {
            std::vector<dtpXMLElement>* children;
            dtpXMLElement* next;
            dtpXMLElement* end;
        };
        std::vector<Level> levels;
        for (dtpXMLElement& child : root.fChildren) {
            std::vector<dtpXMLElement>& children = child.fChildren;
            if (!children.empty())
                levels.push_back({&children, children.data(), children.data() + children.size()});
            while (!levels.empty()) {
                Level& level = levels.back();
                if (level.next == level.end) {
                    // Its elements hold no children any more.
                    level.children->clear();
                    levels.pop_back();
                    continue;
                }
                dtpXMLElement& e = *level.next++;
                holds.take(e.fNameBlock);
                holds.take(e.fAttributes.fBlock);
                if (!e.fChildren.empty())
                    levels.push_back({&e.fChildren, e.fChildren.data(), e.fChildren.data() + e.fChildren.size()});
            }
        }
    }
    root.fChildren.clear();
    holds.flush();
}

dtpXMLElement::~dtpXMLElement()
{
    // Most elements of a tree are leaves: their destructor stays small.
    if (!fChildren.empty())
        dtpXMLTextAccess::releaseTree(*this);
}

bool dtpXMLElement::isNameCharacter(wchar_t c)
{
    return isNameChar(c);
}

bool dtpXMLElement::isStartTagQuote(wchar_t c)
{
    return isStartQuote(c);
}

void dtpXMLElement::setName(std::wstring_view name, bool clearAttributes)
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

const dtpXMLText& dtpXMLElement::getAttributeRef(std::wstring_view name) const
{
    auto it = fAttributes.find(name);
    return it == fAttributes.end() ? kEmpty : it->second;
}

void dtpXMLElement::setAttribute(std::wstring_view name, std::wstring_view value)
{
    if (value.empty())
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, value);
}

void dtpXMLElement::assignAttributes(std::wstring_view chars, const TextSpan* spans, size_t pairs)
{
    fAttributes.clear();
    size_t need = 0;
    size_t kept = 0;
    for (size_t i = 0; i < pairs; ++i) {
        if (spans[2 * i + 1].size == 0)
            continue;
        // Each text followed by a terminator, as the reader lays them out.
        need += spans[2 * i].size + spans[2 * i + 1].size + 2;
        ++kept;
    }
    if (kept == 0)
        return;
    // One block for the texts and one array for the items, instead of two
    // texts and a growing array an attribute.
    fAttributes.fBlock = dtpXMLTextBlockRef::adopt(dtpXMLTextBlock::create(need));
    fAttributes.reserve(kept);
    wchar_t* out = fAttributes.fBlock.get()->chars();
    auto place = [&](const TextSpan& span) {
        const std::wstring_view text = chars.substr(span.offset, span.size);
        wchar_t* at = out;
        std::wmemcpy(out, text.data(), text.size());
        out += text.size();
        *out++ = L'\0';
        return dtpXMLText::inBlock(at, text.size());
    };
    for (size_t i = 0; i < pairs; ++i) {
        const TextSpan& name = spans[2 * i];
        const TextSpan& value = spans[2 * i + 1];
        if (value.size == 0) {
            removeAttribute(chars.substr(name.offset, name.size));
            continue;
        }
        dtpXMLText key = place(name);
        fAttributes.store(std::move(key), place(value));
    }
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
T readNumber(std::wstring_view text)
{
    if (text.empty())
        return T{};
    T value{};
    if (readPlainNumber(text, value) && classicLocale())
        return value;
    std::wistringstream in{std::wstring(text)};
    value = T{};
    if (!(in >> value))
        return T{};
    return value;
}

template <typename T>
void appendNumberText(std::wstring& out, T value)
{
    using Wide = std::conditional_t<std::is_integral_v<T>, T, int64_t>;
    bool digitsOnly = std::is_integral_v<T>;
    if constexpr (std::is_floating_point_v<T>) {
        // A whole number below a million is written by the stream as its
        // digits alone; zero keeps the stream for the sign of -0.
        digitsOnly = value != 0 && value > -1e6 && value < 1e6 && value == static_cast<T>(static_cast<int64_t>(value));
    }
    if (digitsOnly && classicLocale()) {
        const auto whole = static_cast<Wide>(value);
        wchar_t digits[24];
        wchar_t* end = digits + 24;
        wchar_t* p = end;
        using Unsigned = std::make_unsigned_t<Wide>;
        auto magnitude = static_cast<Unsigned>(whole);
        bool negative = false;
        if constexpr (std::is_signed_v<Wide>) {
            negative = whole < 0;
            if (negative)
                magnitude = Unsigned(0) - magnitude;
        }
        do {
            *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            *--p = L'-';
        out.append(p, end);
        return;
    }
    if constexpr (std::is_floating_point_v<T>) {
        // The stream's default form is "%.6g" in the C locale, which
        // to_chars writes without a stream's locale set-up.
        if (std::isfinite(value) && classicLocale()) {
            char text[32];
            const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
            if (written.ec == std::errc()) {
                out.append(text, written.ptr);
                return;
            }
        }
    }
    std::wostringstream stream;
    stream << value;
    out += stream.str();
}

// The text of value in a buffer kept per thread: the attribute copies it
// at once, so a string of its own per number would only be thrown away.
template <typename T>
std::wstring_view writeNumber(T value)
{
    thread_local std::wstring out;
    out.clear();
    appendNumberText(out, value);
    return out;
}

} // namespace

void dtpXMLElement::getBoolAttribute(std::wstring_view name, bool& out) const
{
    out = boolFromText(getAttributeRef(name));
}

void dtpXMLElement::setBoolAttribute(std::wstring_view name, bool value, bool keepFalse)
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

void dtpXMLElement::setIntAttribute(std::wstring_view name, int32_t value)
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

void dtpXMLElement::setLongAttribute(std::wstring_view name, int64_t value)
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

void dtpXMLElement::setULongAttribute(std::wstring_view name, uint64_t value)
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

void dtpXMLElement::setDoubleAttribute(std::wstring_view name, double value)
{
    if (value == 0.0)
        removeAttribute(name);
    else
        fAttributes.insert_or_assign(name, writeNumber(value));
}

void dtpXMLElement::getOptionAttribute(std::wstring_view name, std::wstring& out) const
{
    out = currentOption(getAttributeRef(name));
}

std::wstring_view dtpXMLElement::currentOption(std::wstring_view text)
{
    if (text == L"Limit to Section Object Types")
        return L"Sections Only - Sort by Section Name";
    return text;
}

void dtpXMLElement::appendNumber(std::wstring& out, int32_t value)
{
    appendNumberText(out, value);
}

void dtpXMLElement::appendNumber(std::wstring& out, int64_t value)
{
    appendNumberText(out, value);
}

void dtpXMLElement::appendNumber(std::wstring& out, double value)
{
    appendNumberText(out, value);
}

int32_t dtpXMLElement::intFromText(std::wstring_view text)
{
    return readNumber<int32_t>(text);
}

bool dtpXMLElement::plainIntFromText(std::wstring_view text, int32_t& value)
{
    return !text.empty() && readPlainNumber(text, value);
}

int64_t dtpXMLElement::longFromText(std::wstring_view text)
{
    return readNumber<int64_t>(text);
}

double dtpXMLElement::doubleFromText(std::wstring_view text)
{
    return readNumber<double>(text);
}

bool dtpXMLElement::boolFromText(std::wstring_view text)
{
    // Read as a number, so "true" is false; only 1 is true.
    return readNumber<int64_t>(text) == 1;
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

namespace {

// The longest entity a value character is written as.
constexpr size_t kLongestEntity = 7;

#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
// The bytes of the four characters in v that are written as entities.
// Pairs one bit apart share a compare: '"' and '&', '<' and '>', the
// guillemets (0xAB, 0xBB) and the typographic quotes; '\'' stands alone.
inline int escapeHits(__m128i v)
{
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(_mm_or_si128(v, _mm_set1_epi32(4)), _mm_set1_epi32(0x26)),
                                  _mm_cmpeq_epi32(v, _mm_set1_epi32(0x27))),
                     _mm_or_si128(_mm_cmpeq_epi32(_mm_or_si128(v, _mm_set1_epi32(2)), _mm_set1_epi32(0x3E)),
                                  _mm_cmpeq_epi32(_mm_or_si128(v, _mm_set1_epi32(0x10)), _mm_set1_epi32(0xBB)))),
        _mm_cmpeq_epi32(_mm_or_si128(v, _mm_set1_epi32(1)), _mm_set1_epi32(0x201D)));
    return _mm_movemask_epi8(hit);
}
#endif

// The first character from p on, before end, that is written as an entity;
// end when there is none. Four characters at a time where the machine allows.
inline const wchar_t* escapeStop(const wchar_t* p, const wchar_t* end)
{
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
    while (end - p >= 4) {
        const int mask = escapeHits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask)) / 4;
        p += 4;
    }
#endif
    while (p != end && !isEscaped(*p))
        ++p;
    return p;
}

// Writes into a string through a pointer. Room is made once per tag for the
// longest form the tag can take, so every character after that is a plain
// store. A single tag is written into the string itself, which gets its
// final length when the sink goes. A tree goes through a small buffer that
// is appended to the string whenever it fills: a string made long enough up
// front would be filled with zeros first, one more pass over a text that can
// be tens of megabytes.
class TextSink {
public:
    enum Mode { kInPlace, kBuffered };

    // In place, expected is room made at once; buffered, the string's
    // expected growth, reserved.
    TextSink(std::wstring& out, size_t expected, Mode mode = kInPlace)
        : fOut(out), fBuffered(mode == kBuffered)
    {
        if (fBuffered) {
            fOut.reserve(fOut.size() + expected);
            useBuffer();
        } else {
            useString(fOut.size(), expected);
        }
    }
    ~TextSink() { settle(); }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void room(size_t n)
    {
        if (static_cast<size_t>(fEnd - fPos) < n)
            grow(n);
    }
    // Makes the string hold about n more characters without moving: by then
    // the buffered text goes to it. At least half as much again, so that
    // under-estimates still grow the string geometrically.
    void expect(size_t n)
    {
        if (!fBuffered)
            return;
        // Between tags a long tag's in-place writing is over: back to the
        // buffer, so that the string may move.
        if (!fInBuffer) {
            settle();
            useBuffer();
        }
        const size_t needed = fOut.size() + static_cast<size_t>(fPos - fBuffer) + n;
        if (needed > fOut.capacity())
            fOut.reserve(std::max(needed, fOut.capacity() + fOut.capacity() / 2));
    }
    void put(wchar_t c) { *fPos++ = c; }
    void put(std::wstring_view text)
    {
        // Names are a few characters: a library copy costs more.
        if (text.size() > 8) {
            std::wmemcpy(fPos, text.data(), text.size());
            fPos += text.size();
            return;
        }
        for (wchar_t c : text)
            *fPos++ = c;
    }
    void putEscaped(std::wstring_view value)
    {
        const wchar_t* from = value.data();
        const wchar_t* const end = from + value.size();
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
        // Four characters stored as they are looked at, one pass instead
        // of a scan and a copy; what is stored past a stop is written over
        // next, and never past the room made.
        while (end - from >= 4 && fEnd - fPos >= 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(fPos), v);
            const int mask = escapeHits(v);
            if (mask == 0) {
                from += 4;
                fPos += 4;
                continue;
            }
            const size_t stop = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)) / 4);
            fPos += stop;
            from += stop;
            put(entityOf(*from++));
        }
#endif
        // Copied in runs between the characters that need an entity.
        while (from != end) {
            const wchar_t* stop = escapeStop(from, end);
            put(std::wstring_view(from, static_cast<size_t>(stop - from)));
            if (stop == end)
                break;
            put(entityOf(*stop));
            from = stop + 1;
        }
    }

private:
    static constexpr size_t kBufferSize = 4096;

    // Gives the string what was written so far and its length.
    void settle()
    {
        if (fInBuffer)
            fOut.append(fBuffer, static_cast<size_t>(fPos - fBuffer));
        else
            fOut.resize(static_cast<size_t>(fPos - fOut.data()));
    }

    void useBuffer()
    {
        fInBuffer = true;
        fPos = fBuffer;
        fEnd = fBuffer + kBufferSize;
    }

    // Writing goes on in the string from used, with room for n more.
    void useString(size_t used, size_t n)
    {
        fInBuffer = false;
        fOut.resize(used + n);
        fPos = fOut.data() + used;
        fEnd = fOut.data() + fOut.size();
    }

    void grow(size_t n)
    {
        if (fBuffered) {
            settle();
            // A tag longer than the buffer is written in place.
            if (n <= kBufferSize)
                useBuffer();
            else
                useString(fOut.size(), n);
            return;
        }
        const size_t used = static_cast<size_t>(fPos - fOut.data());
        useString(used, std::max(fOut.size() * 2, used + n) - used);
    }

    std::wstring& fOut;
    const bool fBuffered;
    bool fInBuffer;
    wchar_t fBuffer[kBufferSize];
    wchar_t* fPos;
    wchar_t* fEnd;
};

// The most a start tag and end tag of e can take, every value character
// written as the longest entity.
size_t tagRoom(const dtpXMLElement& e)
{
    size_t room = 2 * e.fName.size() + 8;
    for (const auto& [key, value] : e.fAttributes)
        room += key.size() + kLongestEntity * value.size() + 4;
    return room;
}

// The usual length of the tags of e: entities are rare, so a sixteenth
// spare instead of a scan of every value. It also asks the cache for the
// characters the write is about to read: they lie apart from the element,
// and in the tree's sizing walk their fetches overlap, where the write
// would wait for each in turn.
size_t tagLength(const dtpXMLElement& e)
{
    size_t length = 2 * e.fName.size() + 8;
    __builtin_prefetch(e.fName.data());
    for (const auto& [key, value] : e.fAttributes) {
        __builtin_prefetch(key.data());
        __builtin_prefetch(value.data());
        length += key.size() + value.size() + value.size() / 16 + 4;
    }
    return length;
}

// The usual length of the whole-tree text of e.
size_t writtenLength(const dtpXMLElement& e)
{
    size_t length = tagLength(e);
    std::vector<const dtpXMLElement*> pending{&e};
    while (!pending.empty()) {
        const dtpXMLElement* next = pending.back();
        pending.pop_back();
        for (const dtpXMLElement& child : next->fChildren) {
            length += tagLength(child);
            if (!child.fChildren.empty())
                pending.push_back(&child);
        }
    }
    return length;
}

// The start tag (with "/>" for an empty element) and, when wanted, the end
// tag, for which writeTag has already made room.
void writeStartTag(TextSink& sink, const dtpXMLElement& e, bool empty)
{
    sink.put(L'<');
    sink.put(e.fName);
    sink.put(L' ');
    for (const auto& [key, value] : e.fAttributes) {
        sink.put(key);
        sink.put(L'=');
        sink.put(L'"');
        sink.putEscaped(value);
        sink.put(L'"');
        sink.put(L' ');
    }
    if (empty)
        sink.put(L'/');
    sink.put(L'>');
}

void writeEndTag(TextSink& sink, const dtpXMLElement& e)
{
    sink.put(L'<');
    sink.put(L'/');
    sink.put(e.fName);
    sink.put(L'>');
}

// Where a tree walk stands: the element and its next child.
struct WalkStep {
    const dtpXMLElement* element;
    size_t next;
};

// Every element of the tree one after another, or one a line after depth
// tabs (and one more a level) when indented.
void writeTree(TextSink& sink, const dtpXMLElement& root, bool indented, unsigned depth)
{
    auto open = [&](const dtpXMLElement& e, unsigned indent) {
        const bool leaf = e.fChildren.empty();
        sink.room(tagRoom(e) + (indented ? indent + 1 : 0));
        for (unsigned i = 0; indented && i < indent; ++i)
            sink.put(L'\t');
        writeStartTag(sink, e, leaf);
        if (indented)
            sink.put(L'\n');
        return !leaf;
    };
    if (!open(root, depth))
        return;
    // The text's length is measured a batch of the root's children at a
    // time, just before they are written: one walk ahead over the whole of a
    // large tree misses the cache on every element, and so would the write
    // after it. The first batch stands for the rest, so a tree of like
    // children gets its string in one allocation.
    constexpr size_t kBatch = 64;
    const std::vector<dtpXMLElement>& top = root.fChildren;
    std::vector<WalkStep> path{{&root, 0}};
    while (!path.empty()) {
        WalkStep& step = path.back();
        if (path.size() == 1 && step.next % kBatch == 0 && step.next < top.size()) {
            const size_t end = std::min(step.next + kBatch, top.size());
            size_t length = 0;
            for (size_t i = step.next; i < end; ++i)
                length += writtenLength(top[i]);
            sink.expect(length / (end - step.next) * (top.size() - step.next) + root.fName.size() + 3);
        }
        const unsigned indent = depth + static_cast<unsigned>(path.size()) - 1;
        if (step.next == step.element->fChildren.size()) {
            sink.room(step.element->fName.size() + 4 + (indented ? indent + 1 : 0));
            for (unsigned i = 0; indented && i < indent; ++i)
                sink.put(L'\t');
            writeEndTag(sink, *step.element);
            if (indented)
                sink.put(L'\n');
            path.pop_back();
            continue;
        }
        const dtpXMLElement& child = step.element->fChildren[step.next++];
        if (open(child, indent + 1))
            path.push_back({&child, 0});
    }
}

} // namespace

void dtpXMLElement::write(std::wstring& out, int mode) const
{
    if (mode < kEmptyElement || mode > kStartAndEndTag)
        return;
    if (mode == kWholeTree) {
        writeTree(out);
        return;
    }
    // A single tag gets its exact length: its values are short to scan.
    size_t length = 0;
    if (mode != kEndTag) {
        length += fName.size() + 4;
        for (const auto& [key, value] : fAttributes)
            length += key.size() + 4 + escapedLength(value);
    }
    if (mode == kEndTag || mode == kStartAndEndTag)
        length += fName.size() + 3;
    TextSink sink(out, length);
    if (mode != kEndTag)
        writeStartTag(sink, *this, mode == kEmptyElement);
    if (mode == kEndTag || mode == kStartAndEndTag)
        writeEndTag(sink, *this);
}

std::wstring dtpXMLElement::toString(int mode) const
{
    std::wstring out;
    write(out, mode);
    return out;
}

void dtpXMLElement::writeTree(std::wstring& out) const
{
    // No walk ahead for the length: on a large tree it costs more than
    // letting the string grow.
    TextSink sink(out, tagLength(*this), TextSink::kBuffered);
    ::writeTree(sink, *this, false, 0);
}

void dtpXMLElement::writeIndented(std::wstring& out, unsigned depth) const
{
    TextSink sink(out, tagLength(*this), TextSink::kBuffered);
    ::writeTree(sink, *this, true, depth);
}

std::wstring dtpXMLElement::toIndentedString(unsigned depth) const
{
    std::wstring out;
    writeIndented(out, depth);
    return out;
}

std::wstring dtpXMLElement::escape(std::wstring_view text)
{
    std::wstring out;
    appendEscaped(out, text);
    return out;
}

void dtpXMLElement::appendEscaped(std::wstring& out, std::wstring_view text)
{
    // Most values hold nothing to escape: one search and one copy, instead
    // of counting the escaped length and writing through a sink.
    const wchar_t* stop = escapeStop(text.data(), text.data() + text.size());
    const size_t plain = static_cast<size_t>(stop - text.data());
    if (plain == text.size()) {
        out.append(text);
        return;
    }
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    TextSink sink(out, escapedLength(text));
    sink.putEscaped(text);
}

bool dtpXMLElement::holdsEscaped(std::wstring_view text)
{
    return escapeStop(text.data(), text.data() + text.size()) != text.data() + text.size();
}

namespace {

// A range of the text whose elements become an element's children.
struct ContentRange {
    size_t from = 0;
    size_t to = 0;
};

// The element stage on e, over the window [base, windowEnd) of text from
// index; positions are stored relative to base. Answers whether e has
// content to read into children, and where.
bool readElement(dtpXMLElement& e, std::wstring_view text, size_t base, size_t windowEnd, size_t& index,
                 std::unique_ptr<EndTagIndex>& ends, ContentRange& content, BlockWriter& writer)
{
    std::wstring_view window = text.substr(0, windowEnd);
    const size_t lt = window.find(L'<', index);
    if (lt == std::wstring_view::npos) {
        index = windowEnd;
        return false;
    }
    const size_t nameStop = nameEnd(window, lt + 1);
    std::wstring_view name = window.substr(lt + 1, nameStop - lt - 1);
    if (name.empty()) {
        // A declaration, comment or stray end tag: nothing of it belongs to
        // the element (a child with no name is dropped by the caller).
        index = scanAttributes(window, nameStop, nullptr).close + 1;
        return false;
    }
    // A second top-level element extends the name of the first.
    if (e.fName.empty()) {
        // The name first: the block it makes is the one held.
        dtpXMLText stored = writer.name(name);
        dtpXMLTextAccess::setName(e, std::move(stored), writer.hold());
    } else {
        e.fName.append(name);
    }
    StartTag tag = scanAttributes(window, nameStop, &e.fAttributes, &writer);
    if (!e.fAttributes.empty() && dtpXMLTextAccess::block(e.fAttributes) != writer.block())
        dtpXMLTextAccess::hold(e.fAttributes, writer.hold());
    // A start tag without its '>' runs to the end of the window.
    index = tag.close < windowEnd ? tag.close + 1 : windowEnd;
    e.fContentStart = e.fContentEnd = static_cast<int64_t>(index - base);
    if (tag.selfClosing || index >= windowEnd)
        return false;
    if (!ends)
        ends = std::make_unique<EndTagIndex>(text);
    const size_t endTag = ends->find(lt, index, windowEnd, name);
    if (endTag == std::wstring_view::npos)
        return false;
    e.fContentEnd = static_cast<int64_t>(endTag - base);
    content = {index, endTag};
    index = endTag + name.size() + 3;
    return content.to > content.from;
}

// Content holds children only when a '<' has a '>' after it; reading starts
// at that '<'.
size_t firstChild(std::wstring_view text, const ContentRange& content)
{
    std::wstring_view window = text.substr(0, content.to);
    const size_t first = window.find(L'<', content.from);
    if (first == std::wstring_view::npos || window.find(L'>', first) == std::wstring_view::npos)
        return std::wstring_view::npos;
    return first;
}

// Reads the elements of content into parent's children, and theirs, level by
// level without recursion. False when the nesting passes maxDepth.
bool readChildren(dtpXMLElement& parent, std::wstring_view text, const ContentRange& content,
                  std::unique_ptr<EndTagIndex>& ends, size_t maxDepth, BlockWriter& writer)
{
    struct Level {
        dtpXMLElement* element;
        ContentRange content;
        size_t index;
    };
    const size_t first = firstChild(text, content);
    if (first == std::wstring_view::npos)
        return true;
    std::vector<Level> levels{{&parent, content, first}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.index >= level.content.to) {
            levels.pop_back();
            continue;
        }
        dtpXMLElement* element = level.element;
        // Read in place; a child with no name is dropped.
        dtpXMLElement& child = element->fChildren.emplace_back();
        ContentRange inner;
        const bool hasContent =
            readElement(child, text, level.content.from, level.content.to, level.index, ends, inner, writer);
        if (child.fName.empty()) {
            element->fChildren.pop_back();
            continue;
        }
        if (!hasContent)
            continue;
        const size_t innerFirst = firstChild(text, inner);
        if (innerFirst == std::wstring_view::npos)
            continue;
        if (levels.size() >= maxDepth)
            return false;
        levels.push_back({&child, inner, innerFirst});
    }
    return true;
}

// The next '<' from index on, npos when there is none. Between the tags of
// a written text lie a few characters (a line break and tabs, a cell's
// text): looked for in place, four at a time, before the library's search
// takes over a long run.
// Kept out of line: inlined into the reader's large loop, the compiler
// spills the vector through the stack on every step.
__attribute__((noinline)) size_t nextTagStart(std::wstring_view text, size_t index)
{
    const size_t n = text.size();
    const size_t near = std::min(n, index + 32);
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
    const __m128i lessThan = _mm_set1_epi32(L'<');
    for (; index + 4 <= near; index += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + index));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi32(v, lessThan));
        if (mask != 0)
            return index + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)) / 4);
    }
#endif
    for (; index < near; ++index) {
        if (text[index] == L'<')
            return index;
    }
    return index < n ? text.find(L'<', index) : std::wstring_view::npos;
}

// Reads a text whose tags all balance in one pass: every '<' opens a start
// tag that closes with '>' outside its values, or an end tag "</name>" that
// closes the innermost open element, and nothing but spaces and text follows
// the top element. That is every text our writers make, and for these texts
// it gives exactly what the general reader gives. Children are gathered on
// one stack and each element gets its own in one exact allocation. Answers
// false on anything else (and on deep nesting, whose limit the general
// reader decides), leaving root for that reader.
bool readBalanced(dtpXMLElement& root, std::wstring_view text, size_t maxDepth,
                  dtpXMLElement::ChildReader* reader)
{
    constexpr size_t npos = std::wstring_view::npos;
    struct Open {
        size_t element;  // index in pending, npos for root
        size_t firstChild;
        size_t base;     // where the parent's content starts
        size_t content;  // where its own content starts
        std::wstring_view name;
    };
    // Elements read whose parent is still open, up to used; those beyond
    // were moved to their parent and are taken again, empty as they are.
    std::vector<dtpXMLElement> pending;
    size_t used = 0;
    std::vector<Open> open;
    dtpXMLElement::AttributeMap attributes;
    PlainItems plain;
    BlockWriter::Shape* last = nullptr;
    // After pending: it settles the block's holds before they go. Texts
    // take less than the text, attribute items about half as much again.
    BlockWriter writer(text.size() + text.size() / 2 + 16);

    // Reads the start tag at lt into e; false when it is not a plain one.
    auto readStart = [&](dtpXMLElement& e, size_t lt, size_t base, StartTag& tag, std::wstring_view& name) {
        // Mostly one of the two names that followed the last tag of the
        // same name (the last element of a list is followed by another name
        // than the others).
        auto fits = [&](const BlockWriter::Shape* shape) {
            const size_t stop = lt + 1 + shape->ownerSize;
            return stop < text.size() && !isNameChar(text[stop]) &&
                   namesAt(text, lt + 1, {shape->owner, shape->ownerSize});
        };
        BlockWriter::Shape* shape = nullptr;
        if (last && last->next && fits(last->next)) {
            shape = last->next;
        } else if (last && last->other && fits(last->other)) {
            shape = last->other;
            last->other = last->next;
            last->next = shape;
        } else {
            const size_t stop = nameEnd(text, lt + 1);
            if (stop == lt + 1)
                return false;
            writer.elementName(text.substr(lt + 1, stop - lt - 1), shape);
            if (last && last->next != shape) {
                last->other = last->next;
                last->next = shape;
            }
        }
        last = shape;
        const size_t stop = lt + 1 + shape->ownerSize;
        name = std::wstring_view(text.data() + lt + 1, shape->ownerSize);
        // Each shape's name lies in the block: the name of every tag of it.
        dtpXMLText stored;
        dtpXMLTextAccess::place(stored, shape->owner, shape->ownerSize);
        dtpXMLTextAccess::setName(e, std::move(stored), writer.hold());
        plain.reset(writer, shape->count);
        bool ordered = false;
        if (scanPlainTag(text, stop, writer, *shape, plain, ordered, tag)) {
            const PlainItems::Item* items = plain.items;
            if (!ordered) {
                ordered = true;
                for (size_t i = 1; i < plain.size && ordered; ++i)
                    ordered = dtpXMLTextAccess::keyLess(items[i - 1].first, items[i].first);
            }
            if (ordered) {
                // In key order and unique: the element takes the items where
                // they were made.
                if (plain.size != 0) {
                    dtpXMLTextAccess::adoptItems(e.fAttributes, plain.items, plain.size);
                    dtpXMLTextAccess::hold(e.fAttributes, writer.hold());
                }
                e.fContentStart = e.fContentEnd = static_cast<int64_t>(tag.close + 1 - base);
                return true;
            }
            // Sorted, the last of equal keys winning, as the map stores them.
            attributes.clear();
            for (size_t i = 0; i < plain.size; ++i) {
                const PlainItems::Item& item = items[i];
                dtpXMLTextAccess::store(attributes, dtpXMLTextAccess::inBlock(item.first.data(), item.first.size()),
                                        dtpXMLTextAccess::inBlock(item.second.data(), item.second.size()));
            }
        } else {
            attributes.clear();
            tag = scanAttributes(text, stop, &attributes, &writer);
            if (!tag.plain)
                return false;
        }
        if (!attributes.empty()) {
            dtpXMLTextAccess::moveItems(e.fAttributes, attributes, writer.items(attributes.size()));
            dtpXMLTextAccess::hold(e.fAttributes, writer.hold());
        }
        e.fContentStart = e.fContentEnd = static_cast<int64_t>(tag.close + 1 - base);
        return true;
    };

    // The reader takes a child of the top element as soon as it is whole.
    auto handOver = [&] {
        reader->child(root, pending[used - 1]);
        // Whatever the reader left of it goes; an empty element stays.
        dtpXMLElement gone(std::move(pending[--used]));
    };

    StartTag tag{};
    std::wstring_view name;
    if (!readStart(root, 0, 0, tag, name))
        return false;
    size_t index = tag.close + 1;
    // Counted here, as pending's length: a vector's size is a division.
    size_t depth = 0;
    size_t made = 0;
    if (!tag.selfClosing) {
        open.push_back({npos, 0, 0, index, name});
        ++depth;
    }
    while (depth != 0) {
        // Written texts put the next tag right after a '>': no search.
        const size_t lt = index < text.size() && text[index] == L'<' ? index : nextTagStart(text, index);
        if (lt == npos)
            return false;
        if (lt + 1 < text.size() && text[lt + 1] == L'/') {
            // The open element's name (all name characters), then '>'.
            const Open closed = open.back();
            const size_t stop = lt + 2 + closed.name.size();
            if (stop >= text.size() || text[stop] != L'>' || !namesAt(text, lt + 2, closed.name))
                return false;
            open.pop_back();
            --depth;
            dtpXMLElement& e = closed.element == npos ? root : pending[closed.element];
            e.fContentEnd = static_cast<int64_t>(lt - closed.base);
            if (closed.firstChild < used) {
                e.fChildren.assign(std::make_move_iterator(pending.begin() + static_cast<ptrdiff_t>(closed.firstChild)),
                                   std::make_move_iterator(pending.begin() + static_cast<ptrdiff_t>(used)));
                used = closed.firstChild;
            }
            index = stop + 1;
            // A whole child of the top element, the last one gathered.
            if (reader && depth == 1)
                handOver();
            continue;
        }
        if (depth + 1 >= maxDepth)
            return false;
        const size_t base = open.back().content;
        if (used == made) {
            pending.emplace_back();
            ++made;
        }
        dtpXMLElement& child = pending[used++];
        if (!readStart(child, lt, base, tag, name))
            return false;
        index = tag.close + 1;
        if (!tag.selfClosing) {
            open.push_back({used - 1, used, base, index, name});
            ++depth;
        } else if (reader && depth == 1) {
            handOver();
        }
    }
    return text.find(L'<', index) == npos;
}

} // namespace

void dtpXMLElement::parse(const std::wstring& text)
{
    read(text, nullptr);
}

void dtpXMLElement::parse(const std::wstring& text, ChildReader& reader)
{
    read(text, &reader);
    // What the general reader gathered goes to the reader now.
    for (dtpXMLElement& child : fChildren)
        reader.child(*this, child);
    fChildren.clear();
}

void dtpXMLElement::read(const std::wstring& text, ChildReader* reader)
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
    if (readBalanced(*this, view, kMaxDepth, reader))
        return;
    if (reader)
        reader->restart();
    fAttributes.clear();
    fChildren.clear();
    fName.clear();
    fContentStart = 0;
    fContentEnd = 0;
    // Built on the first element that has to look for its end tag.
    std::unique_ptr<EndTagIndex> ends;
    BlockWriter writer(end + 1);
    size_t index = 0;
    while (index < end) {
        ContentRange content;
        if (!readElement(*this, view, 0, end, index, ends, content, writer))
            continue;
        if (!readChildren(*this, view, content, ends, kMaxDepth, writer)) {
            fAttributes.clear();
            fChildren.clear();
            fName.clear();
            fContentStart = 0;
            fContentEnd = 0;
            logMessage(DTP_POS, kLogError, "XML text nested deeper than %zu levels not read\n", kMaxDepth);
            return;
        }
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
    // The content ends at the element's own end tag, the whole name and its
    // '>'; a lone start tag (also one whose values happen to hold its name)
    // has none and gives -1.
    std::wstring endTag = L"</" + fName + L">";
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
