#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// The characters of one parsed tree: every name, key and value read from a
// text, each followed by a terminator, in one block (and a few more when the
// first runs out) that the tree's elements share. One allocation a tree
// instead of one a string is what makes reading, copying and freeing a tree
// cheap. Never written after the reader is done, so reading it from several
// threads is safe; the count of holders is atomic.
class dtpXMLTextBlock {
public:
    // A block of room for chars characters, held once.
    static dtpXMLTextBlock* create(size_t chars);
    void retain(size_t n = 1) noexcept { fRefs.fetch_add(n, std::memory_order_relaxed); }
    void release(size_t n = 1) noexcept
    {
        if (fRefs.fetch_sub(n, std::memory_order_acq_rel) == n)
            destroy();
    }
    wchar_t* chars() noexcept { return reinterpret_cast<wchar_t*>(this + 1); }
    size_t capacity() const noexcept { return fCapacity; }
    // Chains a further block of room for chars, freed with this one; its
    // characters.
    wchar_t* extend(size_t chars);

private:
    explicit dtpXMLTextBlock(size_t capacity) : fCapacity(capacity) {}
    void destroy() noexcept;

    std::atomic<size_t> fRefs{1};
    size_t fCapacity;
    dtpXMLTextBlock* fNext = nullptr;
};

// One holder of a block.
class dtpXMLTextBlockRef {
public:
    dtpXMLTextBlockRef() noexcept = default;
    // Takes over a hold the caller already counted.
    static dtpXMLTextBlockRef adopt(dtpXMLTextBlock* block) noexcept
    {
        dtpXMLTextBlockRef ref;
        ref.fBlock = block;
        return ref;
    }
    dtpXMLTextBlockRef(const dtpXMLTextBlockRef& other) noexcept : fBlock(other.fBlock)
    {
        if (fBlock)
            fBlock->retain();
    }
    dtpXMLTextBlockRef(dtpXMLTextBlockRef&& other) noexcept : fBlock(other.fBlock) { other.fBlock = nullptr; }
    dtpXMLTextBlockRef& operator=(const dtpXMLTextBlockRef& other) noexcept
    {
        if (fBlock != other.fBlock) {
            dtpXMLTextBlockRef copy(other);
            swap(copy);
        }
        return *this;
    }
    dtpXMLTextBlockRef& operator=(dtpXMLTextBlockRef&& other) noexcept
    {
        if (this != &other) {
            reset();
            fBlock = other.fBlock;
            other.fBlock = nullptr;
        }
        return *this;
    }
    ~dtpXMLTextBlockRef() { reset(); }
    void reset() noexcept
    {
        if (fBlock)
            fBlock->release();
        fBlock = nullptr;
    }
    void swap(dtpXMLTextBlockRef& other) noexcept { std::swap(fBlock, other.fBlock); }
    dtpXMLTextBlock* get() const noexcept { return fBlock; }
    // Gives up the hold without counting it off: the caller releases it.
    dtpXMLTextBlock* detach() noexcept
    {
        dtpXMLTextBlock* block = fBlock;
        fBlock = nullptr;
        return block;
    }

private:
    dtpXMLTextBlock* fBlock = nullptr;
};

// A name, key or value of an XML element: a wide text that either owns its
// characters or lies in the block of the tree it was read from, which its
// element keeps alive. Reads like a std::wstring (and converts to one and to
// a view); every copy or move a caller makes owns its characters, so a
// value taken out of an element never depends on the element. Elements and
// attribute maps copy among themselves without copying characters.
class dtpXMLText {
public:
    using traits_type = std::char_traits<wchar_t>;
    using value_type = wchar_t;
    using size_type = std::size_t;
    using const_iterator = const wchar_t*;
    using iterator = const_iterator;
    static constexpr size_type npos = std::wstring_view::npos;

    constexpr dtpXMLText() noexcept = default;
    dtpXMLText(std::wstring_view text) { own(text); }
    dtpXMLText(const std::wstring& text) { own(text); }
    dtpXMLText(const wchar_t* text) { own(std::wstring_view(text)); }
    dtpXMLText(const dtpXMLText& other) { own(other.view()); }
    dtpXMLText(dtpXMLText&& other)
    {
        if (other.fOwned)
            take(other);
        else
            own(other.view());
    }
    ~dtpXMLText() { drop(); }

    dtpXMLText& operator=(const dtpXMLText& other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    dtpXMLText& operator=(dtpXMLText&& other)
    {
        if (this == &other)
            return *this;
        if (other.fOwned) {
            drop();
            take(other);
        } else {
            assign(other.view());
        }
        return *this;
    }
    dtpXMLText& operator=(std::wstring_view text) { return assign(text); }
    dtpXMLText& operator=(const std::wstring& text) { return assign(text); }
    dtpXMLText& operator=(const wchar_t* text) { return assign(std::wstring_view(text)); }

    dtpXMLText& assign(std::wstring_view text);
    dtpXMLText& append(std::wstring_view text);
    dtpXMLText& operator+=(std::wstring_view text) { return append(text); }
    dtpXMLText& operator+=(const std::wstring& text) { return append(text); }
    dtpXMLText& operator+=(const wchar_t* text) { return append(std::wstring_view(text)); }
    dtpXMLText& operator+=(wchar_t c) { return append(std::wstring_view(&c, 1)); }
    void push_back(wchar_t c) { append(std::wstring_view(&c, 1)); }
    void clear() noexcept
    {
        drop();
        fData = L"";
        fSize = 0;
        fOwned = false;
    }
    void swap(dtpXMLText& other) noexcept
    {
        std::swap(fData, other.fData);
        std::swap(fSize, other.fSize);
        std::swap(fOwned, other.fOwned);
    }

    const wchar_t* data() const noexcept { return fData; }
    const wchar_t* c_str() const noexcept { return fData; }
    size_type size() const noexcept { return fSize; }
    size_type length() const noexcept { return fSize; }
    bool empty() const noexcept { return fSize == 0; }
    const_iterator begin() const noexcept { return fData; }
    const_iterator end() const noexcept { return fData + fSize; }
    const_iterator cbegin() const noexcept { return fData; }
    const_iterator cend() const noexcept { return fData + fSize; }
    wchar_t operator[](size_type i) const noexcept { return fData[i]; }
    wchar_t at(size_type i) const { return view().at(i); }
    wchar_t front() const noexcept { return fData[0]; }
    wchar_t back() const noexcept { return fData[fSize - 1]; }

    std::wstring_view view() const noexcept { return {fData, fSize}; }
    std::wstring str() const { return std::wstring(fData, fSize); }
    operator std::wstring_view() const noexcept { return view(); }
    operator std::wstring() const { return str(); }

    std::wstring substr(size_type pos = 0, size_type count = npos) const
    {
        return std::wstring(view().substr(pos, count));
    }
    size_type find(std::wstring_view s, size_type pos = 0) const noexcept { return view().find(s, pos); }
    size_type find(wchar_t c, size_type pos = 0) const noexcept { return view().find(c, pos); }
    size_type find(const wchar_t* s, size_type pos = 0) const { return view().find(s, pos); }
    size_type rfind(std::wstring_view s, size_type pos = npos) const noexcept { return view().rfind(s, pos); }
    size_type rfind(wchar_t c, size_type pos = npos) const noexcept { return view().rfind(c, pos); }
    size_type rfind(const wchar_t* s, size_type pos = npos) const { return view().rfind(s, pos); }
    size_type find_first_of(std::wstring_view s, size_type pos = 0) const noexcept
    {
        return view().find_first_of(s, pos);
    }
    size_type find_first_of(wchar_t c, size_type pos = 0) const noexcept { return view().find_first_of(c, pos); }
    size_type find_first_of(const wchar_t* s, size_type pos = 0) const { return view().find_first_of(s, pos); }
    size_type find_last_of(std::wstring_view s, size_type pos = npos) const noexcept
    {
        return view().find_last_of(s, pos);
    }
    size_type find_last_of(wchar_t c, size_type pos = npos) const noexcept { return view().find_last_of(c, pos); }
    size_type find_last_of(const wchar_t* s, size_type pos = npos) const { return view().find_last_of(s, pos); }
    size_type find_first_not_of(std::wstring_view s, size_type pos = 0) const noexcept
    {
        return view().find_first_not_of(s, pos);
    }
    size_type find_first_not_of(const wchar_t* s, size_type pos = 0) const
    {
        return view().find_first_not_of(s, pos);
    }
    size_type find_last_not_of(std::wstring_view s, size_type pos = npos) const noexcept
    {
        return view().find_last_not_of(s, pos);
    }
    size_type find_last_not_of(const wchar_t* s, size_type pos = npos) const
    {
        return view().find_last_not_of(s, pos);
    }
    int compare(std::wstring_view s) const noexcept { return view().compare(s); }
    bool starts_with(std::wstring_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(wchar_t c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::wstring_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(wchar_t c) const noexcept { return view().ends_with(c); }

    friend bool operator==(const dtpXMLText& a, const dtpXMLText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const dtpXMLText& a, const std::wstring& b) noexcept { return a.view() == b; }
    friend bool operator==(const dtpXMLText& a, std::wstring_view b) noexcept { return a.view() == b; }
    friend bool operator==(const dtpXMLText& a, const wchar_t* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const dtpXMLText& a, const dtpXMLText& b) noexcept { return a.view() <=> b.view(); }
    friend auto operator<=>(const dtpXMLText& a, const std::wstring& b) noexcept
    {
        return a.view() <=> std::wstring_view(b);
    }
    friend auto operator<=>(const dtpXMLText& a, std::wstring_view b) noexcept { return a.view() <=> b; }
    friend auto operator<=>(const dtpXMLText& a, const wchar_t* b) noexcept
    {
        return a.view() <=> std::wstring_view(b);
    }

    friend std::wstring operator+(const dtpXMLText& a, const dtpXMLText& b) { return join(a, b); }
    friend std::wstring operator+(const dtpXMLText& a, const std::wstring& b) { return join(a, b); }
    friend std::wstring operator+(const std::wstring& a, const dtpXMLText& b) { return join(a, b); }
    friend std::wstring operator+(std::wstring&& a, const dtpXMLText& b) { return std::move(a.append(b.view())); }
    friend std::wstring operator+(const dtpXMLText& a, const wchar_t* b) { return join(a, b); }
    friend std::wstring operator+(const wchar_t* a, const dtpXMLText& b) { return join(a, b); }
    friend std::wstring operator+(const dtpXMLText& a, wchar_t b) { return join(a, std::wstring_view(&b, 1)); }
    friend std::wstring operator+(wchar_t a, const dtpXMLText& b) { return join(std::wstring_view(&a, 1), b); }

private:
    friend class dtpXMLElement;
    friend class dtpXMLElementAttributes;
    friend struct dtpXMLTextAccess;

    static std::wstring join(std::wstring_view a, std::wstring_view b)
    {
        std::wstring out;
        out.reserve(a.size() + b.size());
        out.append(a);
        out.append(b);
        return out;
    }

    // A text in a block: the caller keeps the block alive.
    struct InBlock {};
    dtpXMLText(const wchar_t* data, size_t size, InBlock) noexcept : fData(data), fSize(static_cast<uint32_t>(size))
    {
    }
    static dtpXMLText inBlock(const wchar_t* data, size_t size) noexcept { return dtpXMLText(data, size, InBlock()); }
    // The same characters as other: shared when other lies in a block that
    // the caller holds, else a copy.
    void share(const dtpXMLText& other)
    {
        if (other.fOwned) {
            assign(other.view());
        } else {
            drop();
            fData = other.fData;
            fSize = other.fSize;
            fOwned = false;
        }
    }
    // Takes what other holds, wherever it lies, and leaves it empty.
    void take(dtpXMLText& other) noexcept
    {
        fData = other.fData;
        fSize = other.fSize;
        fOwned = other.fOwned;
        other.fData = L"";
        other.fSize = 0;
        other.fOwned = false;
    }
    void takeOver(dtpXMLText& other) noexcept
    {
        if (this != &other) {
            drop();
            take(other);
        }
    }
    void own(std::wstring_view text);
    bool owned() const noexcept { return fOwned; }
    void drop() noexcept
    {
        if (fOwned)
            delete[] const_cast<wchar_t*>(fData);
    }

    const wchar_t* fData = L"";
    uint32_t fSize = 0;
    bool fOwned = false;
};

std::wostream& operator<<(std::wostream& out, const dtpXMLText& text);

template <>
struct std::hash<dtpXMLText> {
    size_t operator()(const dtpXMLText& text) const noexcept { return std::hash<std::wstring_view>()(text.view()); }
};
