#include "logic/soap/detail/ReadArena.h"

#include "logic/soap/detail/Registry.h"

#include <stdsoap2.h>

#include <algorithm>
#include <new>

namespace qsoap {

namespace {

// The context's link to its arena; the runtime ends it through deleteArena,
// so the id only has to differ from the registered types'.
constexpr int kReadArenaLinkType = -1000;

thread_local ReadArenaScope* tScope = nullptr;

}  // namespace

class ReadArena {
public:
    ReadArena() = default;
    ReadArena(const ReadArena&) = delete;
    ReadArena& operator=(const ReadArena&) = delete;

    // Ends the objects last made first, as the runtime's own list would.
    ~ReadArena() {
        for (Header* h = last_; h;) {
            Header* previous = h->previous;
            h->destruct(h + 1);
            h = previous;
        }
        for (Block* b = blocks_; b;) {
            Block* next = b->next;
            ::operator delete(b);
            b = next;
        }
    }

    void* make(const TypeEntry& entry, struct soap* s) {
        const std::size_t size = roundUp(sizeof(Header) + entry.size);
        Header* h = static_cast<Header*>(allocate(size));
        if (!h) return nullptr;
        void* object = entry.construct(h + 1, s);
        if (!object) return nullptr;  // its room stays unused until the arena ends
        h->previous = last_;
        h->destruct = entry.destruct;
        last_ = h;
        return object;
    }

private:
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = 65536;

    // Each object comes after one of these, which chains the objects for the end.
    struct alignas(kAlign) Header {
        Header* previous;
        void (*destruct)(void*);
    };
    struct alignas(kAlign) Block {
        Block* next;
    };

    static std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

    void* allocate(std::size_t size) {
        if (size > left_) {
            // Blocks grow with the reply, so a large reply takes few of them.
            const std::size_t capacity = std::max(nextCapacity_, size);
            void* raw = ::operator new(sizeof(Block) + capacity, std::nothrow);
            if (!raw) return nullptr;
            Block* block = static_cast<Block*>(raw);
            block->next = blocks_;
            blocks_ = block;
            free_ = reinterpret_cast<unsigned char*>(block + 1);
            left_ = capacity;
            nextCapacity_ = std::min(nextCapacity_ * 2, kLargestBlock);
        }
        void* p = free_;
        free_ += size;
        left_ -= size;
        return p;
    }

    Header* last_ = nullptr;
    Block* blocks_ = nullptr;
    unsigned char* free_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextCapacity_ = kFirstBlock;
};

namespace {

int deleteArena(struct soap*, struct soap_clist* link) {
    delete static_cast<ReadArena*>(link->ptr);
    return SOAP_OK;
}

}  // namespace

ReadArenaScope::ReadArenaScope(struct soap* s) : s_(s), outer_(tScope) { tScope = this; }

ReadArenaScope::~ReadArenaScope() { tScope = outer_; }

void* ReadArenaScope::make(struct soap* s, const TypeEntry& entry, bool& failed) {
    failed = false;
    ReadArenaScope* scope = tScope;
    if (!scope || scope->s_ != s || !entry.construct || !entry.destruct) return nullptr;
    if (!scope->arena_) {
        // Linked before its first object, so the arena ends with the context's
        // other objects wherever the read stops.
        ReadArena* arena = new (std::nothrow) ReadArena();
        struct soap_clist* link = arena ? soap_link(s, kReadArenaLinkType, -1, &deleteArena) : nullptr;
        if (!link) {
            delete arena;
            failed = true;
            return nullptr;
        }
        link->ptr = arena;
        scope->arena_ = arena;
    }
    void* object = scope->arena_->make(entry, s);
    failed = object == nullptr;
    return object;
}

}  // namespace qsoap
