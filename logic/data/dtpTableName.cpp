#include "logic/data/dtpTableName.h"

#include <functional>

// The texts this thread named last, by hash: a table read or converted cell
// by cell names the same few styles again and again, and finds them here
// instead of allocating a copy for each cell. Bounded, and private to the
// thread, so no lock is taken.
struct dtpTableName::Recent {
    static constexpr size_t kSlots = 64;
    Shared* fSlots[kSlots] = {};
    ~Recent()
    {
        for (Shared* slot : fSlots)
            release(slot);
    }
};

dtpTableName::Recent& dtpTableName::recent() noexcept
{
    thread_local Recent names;
    return names;
}

const std::wstring& dtpTableName::emptyText() noexcept
{
    static const std::wstring kEmpty;
    return kEmpty;
}

dtpTableName::Shared* dtpTableName::share(std::wstring_view text)
{
    if (text.empty())
        return nullptr;
    Shared*& slot = recent().fSlots[std::hash<std::wstring_view>{}(text) % Recent::kSlots];
    if (slot && slot->fText == text) {
        retain(slot);
        return slot;
    }
    // One hold for the slot, one for the caller.
    Shared* made = new Shared{{2}, std::wstring(text)};
    release(slot);
    slot = made;
    return made;
}
