#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "logic/core/dtpXMLElementText.h"

// The attributes of an XML element: a map's operations over one sorted
// block. Elements hold a handful of attributes each, and a tree holds
// many elements, so one allocation per element instead of one per
// attribute is what makes reading and copying trees cheap. Keys are unique
// and iterate in ascending order of character codes, as with std::map.
// Keys and values read from a text lie in the text block of the tree, which
// the map holds; copies of the map share it, and so stay valid when the map
// they came from is moved or goes. A map read from a text also keeps its
// items in the block, shared by its copies, until it is first changed (or
// opened for change: a non-const begin, find or at), when it takes a copy
// of its own; const access never writes, so it is safe from several threads.
class dtpXMLElementAttributes {
public:
    using key_type = dtpXMLText;
    using mapped_type = dtpXMLText;
    using value_type = std::pair<dtpXMLText, dtpXMLText>;
    using size_type = std::size_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    dtpXMLElementAttributes() noexcept = default;
    // Like a map's: of equal keys the first one stays.
    dtpXMLElementAttributes(std::initializer_list<std::pair<std::wstring_view, std::wstring_view>> values)
    {
        for (const auto& [key, value] : values)
            try_emplace(key, value);
    }
    template <typename It>
    dtpXMLElementAttributes(It first, It last)
    {
        insert(first, last);
    }
    dtpXMLElementAttributes(const dtpXMLElementAttributes& other) : fBlock(other.fBlock)
    {
        if (other.borrowed()) {
            fItems = other.fItems;
            fSize = other.fSize;
            return;
        }
        if (!fBlock.get() && other.fSize != 0) {
            copyIntoBlock(other);
            return;
        }
        reserve(other.fSize);
        for (; fSize < other.fSize; ++fSize) {
            new (fItems + fSize) value_type();
            fItems[fSize].first.share(other.fItems[fSize].first);
            fItems[fSize].second.share(other.fItems[fSize].second);
        }
    }
    dtpXMLElementAttributes(dtpXMLElementAttributes&& other) noexcept { swap(other); }
    dtpXMLElementAttributes& operator=(const dtpXMLElementAttributes& other)
    {
        if (this != &other) {
            dtpXMLElementAttributes copy(other);
            swap(copy);
        }
        return *this;
    }
    dtpXMLElementAttributes& operator=(dtpXMLElementAttributes&& other) noexcept
    {
        if (this != &other) {
            dtpXMLElementAttributes gone(std::move(*this));
            swap(other);
        }
        return *this;
    }
    dtpXMLElementAttributes& operator=(std::initializer_list<std::pair<std::wstring_view, std::wstring_view>> values)
    {
        dtpXMLElementAttributes copy(values);
        swap(copy);
        return *this;
    }
    ~dtpXMLElementAttributes()
    {
        destroyItems();
        if (fCapacity)
            ::operator delete(fItems);
    }

    iterator begin()
    {
        ownItems();
        return fItems;
    }
    iterator end()
    {
        ownItems();
        return fItems + fSize;
    }
    const_iterator begin() const noexcept { return fItems; }
    const_iterator end() const noexcept { return fItems + fSize; }
    const_iterator cbegin() const noexcept { return fItems; }
    const_iterator cend() const noexcept { return fItems + fSize; }

    size_type size() const noexcept { return fSize; }
    bool empty() const noexcept { return fSize == 0; }
    void clear() noexcept
    {
        destroyItems();
        fBlock.reset();
    }
    void reserve(size_type n)
    {
        if (n > fCapacity)
            relocate(std::max(n, size_type(fSize)));
    }
    void swap(dtpXMLElementAttributes& other) noexcept
    {
        std::swap(fItems, other.fItems);
        std::swap(fSize, other.fSize);
        std::swap(fCapacity, other.fCapacity);
        fBlock.swap(other.fBlock);
    }

    iterator lower_bound(std::wstring_view key) { return begin() + lowerIndex(key); }
    const_iterator lower_bound(std::wstring_view key) const noexcept { return begin() + lowerIndex(key); }
    iterator find(std::wstring_view key) { return begin() + findIndex(key); }
    const_iterator find(std::wstring_view key) const noexcept { return begin() + findIndex(key); }
    size_type count(std::wstring_view key) const noexcept { return findIndex(key) != fSize ? 1 : 0; }
    bool contains(std::wstring_view key) const noexcept { return count(key) != 0; }

    mapped_type& at(std::wstring_view key)
    {
        ownItems();
        return const_cast<mapped_type&>(static_cast<const dtpXMLElementAttributes&>(*this).at(key));
    }
    const mapped_type& at(std::wstring_view key) const
    {
        const size_type i = findIndex(key);
        if (i == fSize)
            throw std::out_of_range("no such attribute");
        return fItems[i].second;
    }
    mapped_type& operator[](std::wstring_view key) { return try_emplace(key).first->second; }

    template <typename... Args>
    std::pair<iterator, bool> try_emplace(std::wstring_view key, Args&&... args)
    {
        // Texts and writers give keys in order: most go to the end.
        const size_type at = fSize == 0 || keyLess(fItems[fSize - 1].first, key) ? fSize : lowerIndex(key);
        if (at != fSize && keyEqual(fItems[at].first, key))
            return {begin() + at, false};
        // Borrowed items are taken with room for the new one: taking them
        // at their size would move them again at once.
        if (borrowed())
            relocate(2 * fSize);
        value_type& item = openAt(at);
        item.first = key;
        if constexpr (sizeof...(Args) > 0)
            item.second = dtpXMLText(std::forward<Args>(args)...);
        return {begin() + at, true};
    }
    template <typename V>
    std::pair<iterator, bool> emplace(std::wstring_view key, V&& value)
    {
        return try_emplace(key, std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(const value_type& value) { return try_emplace(value.first, value.second); }
    template <typename K, typename V>
    std::pair<iterator, bool> insert(const std::pair<K, V>& value)
    {
        return try_emplace(value.first, value.second);
    }
    template <typename It>
    void insert(It first, It last)
    {
        for (; first != last; ++first)
            try_emplace(first->first, first->second);
    }
    template <typename V>
    std::pair<iterator, bool> insert_or_assign(std::wstring_view key, V&& value)
    {
        auto result = try_emplace(key);
        result.first->second = std::forward<V>(value);
        return result;
    }

    iterator erase(const_iterator position)
    {
        const size_type at = static_cast<size_type>(position - fItems);
        ownItems();
        for (size_type i = at; i + 1 < fSize; ++i) {
            fItems[i].first.takeOver(fItems[i + 1].first);
            fItems[i].second.takeOver(fItems[i + 1].second);
        }
        fItems[--fSize].~value_type();
        return begin() + at;
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type at = static_cast<size_type>(first - fItems);
        ownItems();
        for (size_type n = static_cast<size_type>(last - first); n > 0; --n)
            erase(begin() + at);
        return begin() + at;
    }
    size_type erase(std::wstring_view key)
    {
        const size_type at = findIndex(key);
        if (at == fSize)
            return 0;
        erase(begin() + at);
        return 1;
    }

    friend bool operator==(const dtpXMLElementAttributes& a, const dtpXMLElementAttributes& b) noexcept
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    friend class dtpXMLElement;
    friend struct dtpXMLTextAccess;

    // Keys are a few characters: compared here rather than by a library call.
    // Below, equal to or above. A lookup uses it whole: less-than and then
    // equality would compare the key found twice.
    static int keyOrder(std::wstring_view a, std::wstring_view b) noexcept
    {
        const size_type n = std::min(a.size(), b.size());
        for (size_type i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return std::char_traits<wchar_t>::lt(a[i], b[i]) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    static bool keyLess(std::wstring_view a, std::wstring_view b) noexcept { return keyOrder(a, b) < 0; }
    static bool keyEqual(std::wstring_view a, std::wstring_view b) noexcept
    {
        if (a.size() != b.size())
            return false;
        for (size_type i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    // Most elements have a few attributes: a straight walk beats halving.
    static constexpr size_type kLinear = 8;

    size_type lowerIndex(std::wstring_view key) const noexcept
    {
        if (fSize <= kLinear) {
            size_type i = 0;
            while (i < fSize && keyLess(fItems[i].first, key))
                ++i;
            return i;
        }
        auto it = std::lower_bound(begin(), end(), key,
                                   [](const value_type& item, std::wstring_view k) { return keyLess(item.first, k); });
        return static_cast<size_type>(it - begin());
    }
    size_type findIndex(std::wstring_view key) const noexcept
    {
        if (fSize <= kLinear) {
            for (size_type i = 0; i < fSize; ++i) {
                const int order = keyOrder(fItems[i].first, key);
                if (order >= 0)
                    return order == 0 ? i : fSize;
            }
            return fSize;
        }
        size_type low = 0;
        size_type high = fSize;
        while (low < high) {
            const size_type middle = low + (high - low) / 2;
            const int order = keyOrder(fItems[middle].first, key);
            if (order == 0)
                return middle;
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return fSize;
    }

    // An empty item at position at, the ones from there on moved up.
    value_type& openAt(size_type at)
    {
        // Written elements mostly get three to four attributes: room for
        // four at first saves them a second move.
        if (fSize == fCapacity)
            relocate(fCapacity == 0 ? 4 : 2 * fCapacity);
        new (fItems + fSize) value_type();
        for (size_type i = fSize; i > at; --i) {
            fItems[i].first.take(fItems[i - 1].first);
            fItems[i].second.take(fItems[i - 1].second);
        }
        ++fSize;
        return fItems[at];
    }

    // Items in the block: shared, never written.
    bool borrowed() const noexcept { return fCapacity == 0 && fSize != 0; }
    void ownItems()
    {
        if (borrowed())
            relocate(fSize);
    }

    // Texts lying in the block move with their pointers; borrowed items are
    // shared, not taken.
    void relocate(size_type capacity)
    {
        auto* items = static_cast<value_type*>(::operator new(capacity * sizeof(value_type)));
        const bool wasBorrowed = borrowed();
        for (size_type i = 0; i < fSize; ++i) {
            new (items + i) value_type();
            if (wasBorrowed) {
                items[i].first.share(fItems[i].first);
                items[i].second.share(fItems[i].second);
            } else {
                items[i].first.take(fItems[i].first);
                items[i].second.take(fItems[i].second);
                fItems[i].~value_type();
            }
        }
        if (fCapacity)
            ::operator delete(fItems);
        fItems = items;
        fCapacity = static_cast<uint32_t>(capacity);
    }

    void destroyItems() noexcept
    {
        if (fCapacity) {
            for (size_type i = 0; i < fSize; ++i)
                fItems[i].~value_type();
        } else {
            fItems = nullptr;
        }
        fSize = 0;
    }

    // A map built by setters has its items and every text in places of
    // their own. Its copy (addChild makes one of each child) lies as a read
    // map does: items and texts in one block, borrowed, so that copying,
    // writing and freeing the tree touch one place per map instead of one
    // per text.
    void copyIntoBlock(const dtpXMLElementAttributes& other)
    {
        static_assert(sizeof(value_type) % sizeof(wchar_t) == 0 && alignof(value_type) <= alignof(dtpXMLTextBlock) &&
                      sizeof(dtpXMLTextBlock) % alignof(value_type) == 0);
        constexpr size_type kItemChars = sizeof(value_type) / sizeof(wchar_t);
        size_type chars = other.fSize * kItemChars;
        for (size_type i = 0; i < other.fSize; ++i)
            chars += other.fItems[i].first.size() + other.fItems[i].second.size() + 2;
        fBlock = dtpXMLTextBlockRef::adopt(dtpXMLTextBlock::create(chars));
        auto* items = reinterpret_cast<value_type*>(fBlock.get()->chars());
        wchar_t* out = fBlock.get()->chars() + other.fSize * kItemChars;
        auto place = [&out](dtpXMLText& to, const dtpXMLText& from) {
            std::char_traits<wchar_t>::copy(out, from.data(), from.size());
            to.fData = out;
            to.fSize = static_cast<uint32_t>(from.size());
            out += from.size();
            *out++ = L'\0';
        };
        for (size_type i = 0; i < other.fSize; ++i) {
            value_type* item = new (items + i) value_type();
            place(item->first, other.fItems[i].first);
            place(item->second, other.fItems[i].second);
        }
        fItems = items;
        fSize = other.fSize;
    }

    // A text read into the block, added or replacing (the last of equal
    // keys wins); the caller has made the map hold the block.
    void store(dtpXMLText&& key, dtpXMLText&& value)
    {
        // Read in order into room made before: the usual case.
        if (fSize < fCapacity && (fSize == 0 || keyLess(fItems[fSize - 1].first, key))) {
            value_type* item = new (fItems + fSize) value_type();
            item->first.take(key);
            item->second.take(value);
            ++fSize;
            return;
        }
        ownItems();
        const size_type at = fSize == 0 || keyLess(fItems[fSize - 1].first, key) ? fSize : lowerIndex(key);
        if (at != fSize && keyEqual(fItems[at].first, key)) {
            fItems[at].second.takeOver(value);
            return;
        }
        value_type& item = openAt(at);
        item.first.take(key);
        item.second.take(value);
    }

    value_type* fItems = nullptr;
    uint32_t fSize = 0;
    uint32_t fCapacity = 0;
    dtpXMLTextBlockRef fBlock;
};
