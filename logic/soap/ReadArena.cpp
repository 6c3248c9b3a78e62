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

constexpr std::size_t kAlign = alignof(std::max_align_t);

struct alignas(kAlign) Block {
    Block* next;
    std::size_t capacity;  // bytes after this header
};

// Blocks of ended arenas, kept for the next replies this thread reads: the
// allocator's path for blocks of this size is several times dearer than
// that of small objects. Plain data, so it stays usable while the thread
// ends; the closer frees what it holds then.
struct BlockCache {
    static constexpr std::size_t kKept = 4;
    Block* blocks[kKept];
    std::size_t count;
    bool closed;
};
thread_local BlockCache tBlocks;

struct BlockCacheCloser {
    ~BlockCacheCloser() {
        while (tBlocks.count) ::operator delete(tBlocks.blocks[--tBlocks.count]);
        tBlocks.closed = true;
    }
};
thread_local BlockCacheCloser tCloser;

// The smallest kept block of at least `capacity` bytes, or null.
Block* takeBlock(std::size_t capacity) {
    BlockCache& cache = tBlocks;
    std::size_t best = cache.count;
    for (std::size_t i = 0; i < cache.count; ++i)
        if (cache.blocks[i]->capacity >= capacity &&
            (best == cache.count || cache.blocks[i]->capacity < cache.blocks[best]->capacity))
            best = i;
    if (best == cache.count) return nullptr;
    Block* block = cache.blocks[best];
    cache.blocks[best] = cache.blocks[--cache.count];
    return block;
}

void giveBlock(Block* block) {
    BlockCache& cache = tBlocks;
    if (cache.closed || cache.count == BlockCache::kKept) {
        ::operator delete(block);
        return;
    }
    (void)&tCloser;  // registers the closer for this thread's end
    cache.blocks[cache.count++] = block;
}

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
            giveBlock(b);
            b = next;
        }
    }

    // Room for a value that needs no ending.
    void* raw(std::size_t size) { return allocate(roundUp(size)); }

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
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = 65536;

    // Each object comes after one of these, which chains the objects for the end.
    struct alignas(kAlign) Header {
        Header* previous;
        void (*destruct)(void*);
    };
    static std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

    void* allocate(std::size_t size) {
        if (size > left_) {
            // Blocks grow with the reply, so a large reply takes few of them.
            const std::size_t capacity = std::max(nextCapacity_, size);
            Block* block = takeBlock(capacity);
            if (!block) {
                block = static_cast<Block*>(::operator new(sizeof(Block) + capacity, std::nothrow));
                if (!block) return nullptr;
                block->capacity = capacity;
            }
            block->next = blocks_;
            blocks_ = block;
            free_ = reinterpret_cast<unsigned char*>(block + 1);
            left_ = block->capacity;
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

// The scope's arena, made and linked on first use; null when memory is short.
ReadArena* ReadArenaScope::arena() {
    if (!arena_) {
        // Linked before its first object, so the arena ends with the context's
        // other objects wherever the read stops.
        ReadArena* made = new (std::nothrow) ReadArena();
        struct soap_clist* link = made ? soap_link(s_, kReadArenaLinkType, -1, &deleteArena) : nullptr;
        if (!link) {
            delete made;
            return nullptr;
        }
        link->ptr = made;
        arena_ = made;
    }
    return arena_;
}

void* ReadArenaScope::make(struct soap* s, const TypeEntry& entry, bool& failed) {
    failed = false;
    ReadArenaScope* scope = tScope;
    if (!scope || scope->s_ != s || !entry.construct || !entry.destruct) return nullptr;
    ReadArena* arena = scope->arena();
    void* object = arena ? arena->make(entry, s) : nullptr;
    failed = object == nullptr;
    return object;
}

void* ReadArenaScope::allocate(struct soap* s, std::size_t size) {
    ReadArenaScope* scope = tScope;
    if (!scope || scope->s_ != s) return soap_malloc(s, size);
    ReadArena* arena = scope->arena();
    void* p = arena ? arena->raw(size) : nullptr;
    if (!p) s->error = SOAP_EOM;
    return p;
}

}  // namespace qsoap
