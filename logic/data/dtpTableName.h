#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A name a table cell carries: a text style, a colour, a rule's line style,
// processing flags. A table has tens of thousands of cells naming the same
// few styles, so each text is held once, never changed, and shared by every
// cell and copy that names it through an atomic count: a cell keeps a
// pointer instead of a string, and copying a table allocates nothing for its
// names. Reading from several threads is safe. Behaves as a string that is
// read; assigning a text replaces the name.
class dtpTableName {
public:
    dtpTableName() noexcept = default;
    explicit dtpTableName(std::wstring_view text) : fShared(share(text)) {}
    dtpTableName(const dtpTableName& other) noexcept : fShared(other.fShared) { retain(fShared); }
    dtpTableName(dtpTableName&& other) noexcept : fShared(other.fShared) { other.fShared = nullptr; }
    dtpTableName& operator=(const dtpTableName& other) noexcept
    {
        retain(other.fShared);
        release(fShared);
        fShared = other.fShared;
        return *this;
    }
    dtpTableName& operator=(dtpTableName&& other) noexcept
    {
        if (this != &other) {
            release(fShared);
            fShared = other.fShared;
            other.fShared = nullptr;
        }
        return *this;
    }
    dtpTableName& operator=(std::wstring_view text)
    {
        Shared* made = share(text);
        release(fShared);
        fShared = made;
        return *this;
    }
    ~dtpTableName()
    {
        // Most names of a cell are empty: no call for them.
        if (fShared)
            release(fShared);
    }

    const std::wstring& str() const noexcept { return fShared ? fShared->fText : emptyText(); }
    operator const std::wstring&() const noexcept { return str(); }
    operator std::wstring_view() const noexcept { return str(); }
    // The empty name is held by no one: asking is free.
    bool empty() const noexcept { return fShared == nullptr; }
    size_t size() const noexcept { return fShared ? fShared->fText.size() : 0; }
    const wchar_t* c_str() const noexcept { return str().c_str(); }

    friend bool operator==(const dtpTableName& a, const dtpTableName& b) noexcept
    {
        return a.fShared == b.fShared || a.str() == b.str();
    }
    friend bool operator==(const dtpTableName& a, std::wstring_view b) noexcept { return a.str() == b; }
    friend std::strong_ordering operator<=>(const dtpTableName& a, const dtpTableName& b) noexcept
    {
        return a.str() <=> b.str();
    }
    friend std::strong_ordering operator<=>(const dtpTableName& a, std::wstring_view b) noexcept
    {
        return std::wstring_view(a.str()) <=> b;
    }
    friend std::wstring operator+(const dtpTableName& a, const dtpTableName& b) { return a.str() + b.str(); }
    friend std::wstring operator+(std::wstring a, const dtpTableName& b) { return std::move(a += b.str()); }

private:
    struct Shared {
        std::atomic<uint32_t> fRefs;
        const std::wstring fText;
    };
    // Counts of a few names held back, for the stock below.
    struct Tally {
        static constexpr size_t kSlots = 4;
        Shared* fShared[kSlots] = {};
        uint32_t fCount[kSlots] = {};
        size_t fNext = 0;
        // The slot of shared, taken over from the oldest when it has none.
        size_t slot(Shared* shared) noexcept
        {
            for (size_t i = 0; i < kSlots; ++i) {
                if (fShared[i] == shared)
                    return i;
            }
            const size_t i = fNext;
            fNext = (i + 1) % kSlots;
            release(fShared[i], fCount[i]);
            fShared[i] = shared;
            fCount[i] = 0;
            return i;
        }
        ~Tally()
        {
            for (size_t i = 0; i < kSlots; ++i)
                release(fShared[i], fCount[i]);
        }
    };

public:
    // Copies of names made by the thousand, as a table read gives its cells
    // the names of the cells before: an atomic step costs as much as the
    // rest of a cell, so the counts are taken a batch at a time; what is
    // left goes back when the stock goes. For one thread.
    class Stock {
    public:
        Stock() = default;
        Stock(const Stock&) = delete;
        Stock& operator=(const Stock&) = delete;
        // target = name, counted from the stock.
        void assign(dtpTableName& target, const dtpTableName& name) noexcept
        {
            Shared* shared = name.fShared;
            if (target.fShared == shared)
                return;
            if (shared) {
                const size_t i = fTally.slot(shared);
                if (fTally.fCount[i] == 0) {
                    shared->fRefs.fetch_add(kBatch, std::memory_order_relaxed);
                    fTally.fCount[i] = kBatch;
                }
                --fTally.fCount[i];
            }
            if (target.fShared)
                release(target.fShared);
            target.fShared = shared;
        }

    private:
        static constexpr uint32_t kBatch = 1024;
        Tally fTally;
    };

private:
    // A holder of text, counted once for the caller; null for an empty text.
    static Shared* share(std::wstring_view text);
    static void retain(Shared* shared) noexcept
    {
        if (shared)
            shared->fRefs.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(Shared* shared, uint32_t count = 1) noexcept
    {
        if (shared && count && shared->fRefs.fetch_sub(count, std::memory_order_acq_rel) == count)
            delete shared;
    }
    static const std::wstring& emptyText() noexcept;
    // The texts this thread named last (see the source).
    struct Recent;
    static Recent& recent() noexcept;

    Shared* fShared = nullptr;
};
