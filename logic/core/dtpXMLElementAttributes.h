#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// The attributes of an XML element: a map's operations over one sorted
// block. Elements hold a handful of attributes each, and a tree holds
// many elements, so one allocation per element instead of one per
// attribute is what makes reading and copying trees cheap. Keys are unique
// and iterate in ascending order of character codes, as with std::map.
class dtpXMLElementAttributes {
public:
    using key_type = std::wstring;
    using mapped_type = std::wstring;
    using value_type = std::pair<std::wstring, std::wstring>;
    using size_type = std::size_t;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    dtpXMLElementAttributes() = default;
    // Like a map's: of equal keys the first one stays.
    dtpXMLElementAttributes(std::initializer_list<value_type> values) { insert(values.begin(), values.end()); }
    template <typename It>
    dtpXMLElementAttributes(It first, It last)
    {
        insert(first, last);
    }
    dtpXMLElementAttributes& operator=(std::initializer_list<value_type> values)
    {
        clear();
        insert(values.begin(), values.end());
        return *this;
    }

    iterator begin() noexcept { return fItems.begin(); }
    iterator end() noexcept { return fItems.end(); }
    const_iterator begin() const noexcept { return fItems.begin(); }
    const_iterator end() const noexcept { return fItems.end(); }
    const_iterator cbegin() const noexcept { return fItems.cbegin(); }
    const_iterator cend() const noexcept { return fItems.cend(); }

    size_type size() const noexcept { return fItems.size(); }
    bool empty() const noexcept { return fItems.empty(); }
    void clear() noexcept { fItems.clear(); }
    void reserve(size_type n) { fItems.reserve(n); }
    void swap(dtpXMLElementAttributes& other) noexcept { fItems.swap(other.fItems); }

    iterator lower_bound(std::wstring_view key) { return begin() + lowerIndex(key); }
    const_iterator lower_bound(std::wstring_view key) const { return begin() + lowerIndex(key); }
    iterator find(std::wstring_view key) { return begin() + findIndex(key); }
    const_iterator find(std::wstring_view key) const { return begin() + findIndex(key); }
    size_type count(std::wstring_view key) const { return findIndex(key) != fItems.size() ? 1 : 0; }
    bool contains(std::wstring_view key) const { return count(key) != 0; }

    mapped_type& at(std::wstring_view key)
    {
        return const_cast<mapped_type&>(static_cast<const dtpXMLElementAttributes&>(*this).at(key));
    }
    const mapped_type& at(std::wstring_view key) const
    {
        const size_type i = findIndex(key);
        if (i == fItems.size())
            throw std::out_of_range("no such attribute");
        return fItems[i].second;
    }
    mapped_type& operator[](const key_type& key) { return try_emplace(key).first->second; }
    mapped_type& operator[](key_type&& key) { return try_emplace(std::move(key)).first->second; }

    template <typename K, typename... Args>
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args)
    {
        // Texts and writers give keys in order: most go to the end.
        const size_type at = fItems.empty() || keyLess(fItems.back().first, key)
                                 ? fItems.size()
                                 : lowerIndex(key);
        if (at != fItems.size() && keyEqual(fItems[at].first, key))
            return {begin() + at, false};
        auto it = fItems.emplace(begin() + at, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                 std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    template <typename K, typename V>
    std::pair<iterator, bool> emplace(K&& key, V&& value)
    {
        return try_emplace(std::forward<K>(key), std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(const value_type& value) { return try_emplace(value.first, value.second); }
    std::pair<iterator, bool> insert(value_type&& value)
    {
        return try_emplace(std::move(value.first), std::move(value.second));
    }
    template <typename It>
    void insert(It first, It last)
    {
        for (; first != last; ++first)
            try_emplace(first->first, first->second);
    }
    template <typename K, typename V>
    std::pair<iterator, bool> insert_or_assign(K&& key, V&& value)
    {
        auto result = try_emplace(std::forward<K>(key));
        result.first->second = std::forward<V>(value);
        return result;
    }

    iterator erase(const_iterator position) { return fItems.erase(position); }
    iterator erase(iterator position) { return fItems.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return fItems.erase(first, last); }
    size_type erase(std::wstring_view key)
    {
        const size_type at = findIndex(key);
        if (at == fItems.size())
            return 0;
        fItems.erase(fItems.begin() + at);
        return 1;
    }

    friend bool operator==(const dtpXMLElementAttributes& a, const dtpXMLElementAttributes& b)
    {
        return a.fItems == b.fItems;
    }

private:
    // Keys are a few characters: compared here rather than by a library call.
    static bool keyLess(std::wstring_view a, std::wstring_view b) noexcept
    {
        const size_type n = std::min(a.size(), b.size());
        for (size_type i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return std::char_traits<wchar_t>::lt(a[i], b[i]);
        }
        return a.size() < b.size();
    }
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

    size_type lowerIndex(std::wstring_view key) const
    {
        if (fItems.size() <= kLinear) {
            size_type i = 0;
            while (i < fItems.size() && keyLess(fItems[i].first, key))
                ++i;
            return i;
        }
        auto it = std::lower_bound(fItems.begin(), fItems.end(), key,
                                   [](const value_type& item, std::wstring_view k) { return keyLess(item.first, k); });
        return static_cast<size_type>(it - fItems.begin());
    }
    size_type findIndex(std::wstring_view key) const
    {
        const size_type at = lowerIndex(key);
        return at != fItems.size() && keyEqual(fItems[at].first, key) ? at : fItems.size();
    }

    std::vector<value_type> fItems;
};
