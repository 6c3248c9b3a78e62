#include "host/BossImpl.h"
#include "host/FactoryList.h"
#include "host/Stream.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace host {

// ---- geometry ----

PMMatrix PMMatrix::Rotation(PMReal degrees) {
    const PMReal r = degrees * M_PI / 180.0;
    const PMReal c = std::cos(r), s = std::sin(r);
    // y grows downwards, so a positive angle turns counter-clockwise on screen.
    return {c, -s, s, c, 0, 0};
}

PMRect PMMatrix::Transform(const PMRect& r) const {
    const PMPoint p[4] = {Transform(PMPoint{r.left, r.top}), Transform(PMPoint{r.right, r.top}),
                          Transform(PMPoint{r.right, r.bottom}), Transform(PMPoint{r.left, r.bottom})};
    PMRect out{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const auto& q : p) {
        out.left = std::min(out.left, q.x);
        out.right = std::max(out.right, q.x);
        out.top = std::min(out.top, q.y);
        out.bottom = std::max(out.bottom, q.y);
    }
    return out;
}

PMMatrix PMMatrix::Then(const PMMatrix& n) const {
    return {n.a * a + n.c * b,           n.b * a + n.d * b,           n.a * c + n.c * d,
            n.b * c + n.d * d,           n.a * tx + n.c * ty + n.tx,  n.b * tx + n.d * ty + n.ty};
}

PMMatrix PMMatrix::Inverse() const {
    const PMReal det = a * d - b * c;
    if (det == 0) return {};
    const PMReal ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// ---- faults ----

namespace {
struct Fault {
    ErrorCode code;
    int times;
};
std::map<std::string, Fault, std::less<>>& faults() {
    static std::map<std::string, Fault, std::less<>> table;
    return table;
}
}  // namespace

// Whether the table has entries, read by every interface query without
// reaching the table.
bool gFaultsActive = false;

ScopedFault::ScopedFault(std::string name, ErrorCode code, int times) : fName(std::move(name)) {
    faults()[fName] = {code, times};
    gFaultsActive = true;
}
ScopedFault::~ScopedFault() {
    faults().erase(fName);
    gFaultsActive = !faults().empty();
}

bool FaultsActive() { return gFaultsActive; }

ErrorCode FaultFor(std::string_view name) {
    auto& table = faults();
    if (table.empty()) return kSuccess;
    auto it = table.find(name);
    if (it == table.end() || it->second.times == 0) return kSuccess;
    if (it->second.times > 0) --it->second.times;
    return it->second.code;
}

// ---- boss table ----

struct BossTable::Impl {
    struct Definition {
        std::string name;
        ClassID parent;
        std::vector<InterfaceEntry> interfaces;
        std::vector<InterfaceEntry> addIns;
    };
    std::unordered_map<ClassID, Definition> classes;
    std::unordered_map<PMIID, std::string> interfaceNames;
    std::multimap<std::uint32_t, ClassID> services;
    // Resolved interface lists, cleared whenever a definition changes.
    mutable std::unordered_map<ClassID, std::vector<InterfaceEntry>> resolved;
    // Answers of isA (class in the high half, base in the low), asked for
    // every item of every walk over a page; cleared with the rest.
    mutable std::unordered_map<std::uint64_t, bool> kinds;
    // The latest answers of isA in a small flat table in front of `kinds`:
    // a walk over a page asks a few pairs over and over, and a hash map's
    // node is a cache miss away.
    struct RecentKind {
        std::uint64_t key = 0;
        bool known = false, answer = false;
    };
    mutable std::array<RecentKind, 64> recentKinds{};
    // The same for isDefined, asked for every object made.
    struct RecentClass {
        std::uint32_t cls = 0;
        bool known = false, defined = false;
    };
    mutable std::array<RecentClass, 64> recentClasses{};
    static std::size_t recentSlot(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 58);  // the top 6 bits
    }
    void changed() {
        resolved.clear();
        kinds.clear();
        recentKinds.fill({});
        recentClasses.fill({});
        ForgetClassLayouts();
    }
};

BossTable::BossTable() : fImpl(new Impl) {}

BossTable& BossTable::instance() {
    static BossTable* table = new BossTable;  // lives to exit: plug-in destructors may still ask
    return *table;
}

void BossTable::define(ClassID cls, const char* name, ClassID parent, std::initializer_list<InterfaceEntry> interfaces) {
    auto& def = fImpl->classes[cls];
    // Two definitions of one class number are a build mistake; say so loudly.
    if (!def.name.empty() && def.name != name)
        std::fprintf(stderr, "boss class 0x%x defined twice: %s and %s\n", static_cast<unsigned>(cls.value),
                     def.name.c_str(), name);
    def.name = name;
    def.parent = parent;
    def.interfaces.assign(interfaces.begin(), interfaces.end());
    fImpl->changed();
}

void BossTable::addIn(ClassID cls, PMIID iid, ImplementationID impl) {
    auto& addIns = fImpl->classes[cls].addIns;
    std::erase_if(addIns, [iid](const InterfaceEntry& e) { return e.iid == iid; });
    addIns.push_back({iid, impl});
    fImpl->changed();
}

void BossTable::removeAddIn(ClassID cls, PMIID iid) {
    auto it = fImpl->classes.find(cls);
    if (it == fImpl->classes.end()) return;
    std::erase_if(it->second.addIns, [iid](const InterfaceEntry& e) { return e.iid == iid; });
    fImpl->changed();
}

bool BossTable::isDefined(ClassID cls) const {
    Impl::RecentClass& recent = fImpl->recentClasses[(cls.value * 0x9E3779B1u) >> 26];  // the top 6 bits
    if (recent.known && recent.cls == cls.value) return recent.defined;
    auto it = fImpl->classes.find(cls);
    const bool defined = it != fImpl->classes.end() && !it->second.name.empty();
    recent = {cls.value, true, defined};
    return defined;
}

bool BossTable::isA(ClassID cls, ClassID base) const {
    if (cls == base) return cls.isValid();
    const std::uint64_t key = static_cast<std::uint64_t>(cls.value) << 32 | base.value;
    Impl::RecentKind& recent = fImpl->recentKinds[Impl::recentSlot(key)];
    if (recent.known && recent.key == key) return recent.answer;
    bool found = false;
    if (auto known = fImpl->kinds.find(key); known != fImpl->kinds.end()) {
        found = known->second;
    } else {
        ClassID c = cls;
        for (int depth = 0; !found && c.isValid() && depth < 64; ++depth, c = parent(c)) found = c == base;
        fImpl->kinds[key] = found;
    }
    recent = {key, true, found};
    return found;
}

ClassID BossTable::parent(ClassID cls) const {
    auto it = fImpl->classes.find(cls);
    return it == fImpl->classes.end() ? ClassID() : it->second.parent;
}

std::string BossTable::className(ClassID cls) const {
    auto it = fImpl->classes.find(cls);
    if (it != fImpl->classes.end() && !it->second.name.empty()) return it->second.name;
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(cls.value));
    return buf;
}

const std::vector<InterfaceEntry>& BossTable::interfaces(ClassID cls) const {
    auto cached = fImpl->resolved.find(cls);
    if (cached != fImpl->resolved.end()) return cached->second;
    std::vector<ClassID> chain;
    for (ClassID c = cls; c.isValid() && chain.size() < 64; c = parent(c)) chain.push_back(c);
    std::vector<InterfaceEntry> out;
    auto put = [&out](const InterfaceEntry& e) {
        auto it = std::find_if(out.begin(), out.end(), [&e](const InterfaceEntry& o) { return o.iid == e.iid; });
        if (it != out.end())
            it->impl = e.impl;
        else
            out.push_back(e);
    };
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        auto it = fImpl->classes.find(*c);
        if (it == fImpl->classes.end()) continue;
        for (const auto& e : it->second.interfaces) put(e);
        for (const auto& e : it->second.addIns) put(e);
    }
    return fImpl->resolved[cls] = std::move(out);
}

namespace {
// Where the slots start after an object.
constexpr std::size_t slotsOffset() {
    return (sizeof(Boss) + alignof(Boss::Slot) - 1) / alignof(Boss::Slot) * alignof(Boss::Slot);
}
}  // namespace

std::shared_ptr<const ClassLayout> ClassLayout::Make(ClassID cls) {
    auto layout = std::make_shared<ClassLayout>();
    for (const auto& e : BossTable::instance().interfaces(cls)) {
        const ImplementationEntry* impl = FactoryList::instance().find(e.impl);
        if (!impl || !impl->create) continue;  // its plug-in is not loaded
        layout->slots.push_back({e.iid, e.impl, impl->create, impl->persistent});
    }
    // The implementations that can be placed follow the slots, each at its
    // alignment; one aligned beyond what the allocator gives is made alone.
    std::size_t end = slotsOffset() + layout->slots.size() * sizeof(Boss::Slot);
    for (auto& slot : layout->slots) {
        const ImplementationPlacement& p = FactoryList::instance().find(slot.impl)->placement;
        if (!p.place || p.align == 0 || p.align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) continue;
        end = (end + p.align - 1) / p.align * p.align;
        slot.place = p.place;
        slot.offset = static_cast<std::uint32_t>(end);
        end += p.size;
    }
    layout->blockSize = end;
    std::size_t size = 4;
    while (size < 4 * layout->slots.size()) size *= 2;
    layout->index.assign(size, {0, 0});
    for (std::size_t s = 0; s < layout->slots.size(); ++s)
        for (std::size_t i = Hash(layout->slots[s].iid.value) & (size - 1);; i = (i + 1) & (size - 1))
            if (layout->index[i].second == 0) {
                layout->index[i] = {layout->slots[s].iid.value, static_cast<std::uint32_t>(s + 1)};
                break;
            }
    return layout;
}

namespace {
std::unordered_map<ClassID, std::shared_ptr<const ClassLayout>>& classLayouts() {
    static auto* layouts = new std::unordered_map<ClassID, std::shared_ptr<const ClassLayout>>;
    return *layouts;
}
// The latest layouts asked for, in a small flat table in front of the map
// (whose entries stay where they are until it is cleared): every object
// made asks, and a hash map's node is a cache miss away.
struct RecentLayout {
    std::uint32_t cls = 0;
    const std::shared_ptr<const ClassLayout>* layout = nullptr;
};
std::array<RecentLayout, 64> sRecentLayouts{};
}  // namespace

const std::shared_ptr<const ClassLayout>& LayoutOf(ClassID cls) {
    RecentLayout& recent = sRecentLayouts[(cls.value * 0x9E3779B1u) >> 26];  // the top 6 bits
    if (recent.layout && recent.cls == cls.value) return *recent.layout;
    auto& layouts = classLayouts();
    auto it = layouts.find(cls);
    if (it == layouts.end()) it = layouts.emplace(cls, ClassLayout::Make(cls)).first;
    recent = {cls.value, &it->second};
    return it->second;
}

void ForgetClassLayouts() {
    sRecentLayouts.fill({});
    classLayouts().clear();
}

void BossTable::nameInterface(PMIID iid, const char* name) { fImpl->interfaceNames[iid] = name; }

std::string BossTable::interfaceName(PMIID iid) const {
    auto it = fImpl->interfaceNames.find(iid);
    if (it != fImpl->interfaceNames.end()) return it->second;
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(iid.value));
    return buf;
}

void BossTable::addService(std::uint32_t serviceID, ClassID cls) {
    auto range = fImpl->services.equal_range(serviceID);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == cls) return;
    fImpl->services.emplace(serviceID, cls);
}

std::vector<ClassID> BossTable::services(std::uint32_t serviceID) const {
    std::vector<ClassID> out;
    auto range = fImpl->services.equal_range(serviceID);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

// ---- bosses ----

namespace {
// Blocks of objects that went, kept for the next object of the same size:
// every command is an object made and released at once, and a block from
// here costs less than a call to the allocator, small or large. A few
// blocks of a few sizes per thread. Not under the address sanitizer, whose
// delay before a block serves again is what finds a use after release.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleBlocks = false;
#else
constexpr bool kRecycleBlocks = true;
#endif

class BlockCache {
public:
    // `gone` is set when the cache goes.
    explicit BlockCache(bool* gone) : fGone(gone) {}
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache();
    void* take(std::size_t size) {
        Bucket& bucket = fBuckets[bucketOf(size)];
        if (bucket.count == 0 || bucket.size != size) return nullptr;
        return bucket.blocks[--bucket.count];
    }
    // False when there is no room for it. A size met again displaces the
    // one that shared its place, whose blocks go back to the allocator.
    bool put(void* block, std::size_t size) {
        Bucket& bucket = fBuckets[bucketOf(size)];
        if (bucket.size != size)
            while (bucket.count > 0) ::operator delete(bucket.blocks[--bucket.count]);
        if (bucket.count == kDepth) return false;
        bucket.size = size;
        bucket.blocks[bucket.count++] = block;
        return true;
    }

private:
    static constexpr std::size_t kBuckets = 64;
    static constexpr std::uint32_t kDepth = 4;
    struct Bucket {
        std::size_t size = 0;
        std::uint32_t count = 0;
        void* blocks[kDepth];
    };
    static std::size_t bucketOf(std::size_t size) {
        return (static_cast<std::uint32_t>(size >> 3) * 0x9E3779B1u) >> 26;  // the top 6 bits
    }
    Bucket fBuckets[kBuckets];
    bool* fGone;
};

// Set when the thread's cache is gone: blocks released after it, by
// destructors that run later at exit, go straight back to the allocator.
thread_local bool tBlockCacheGone = false;
thread_local bool tEditCacheGone = false;

BlockCache::~BlockCache() {
    for (auto& bucket : fBuckets)
        for (std::uint32_t i = 0; i < bucket.count; ++i) ::operator delete(bucket.blocks[i]);
    *fGone = true;
}

BlockCache* blockCache() {
    if (tBlockCacheGone) return nullptr;
    thread_local BlockCache cache(&tBlockCacheGone);
    return &cache;
}

// Journal edits have a cache of their own: one is made and released by
// nearly every command, between the command's own making and release.
BlockCache* editCache() {
    if (tEditCacheGone) return nullptr;
    thread_local BlockCache cache(&tEditCacheGone);
    return &cache;
}
}  // namespace

void* Journal::TakeEditBlock(std::size_t size) {
    if (kRecycleBlocks)
        if (BlockCache* cache = editCache())
            if (void* p = cache->take(size)) return p;
    return ::operator new(size);
}

void Journal::PutEditBlock(void* block, std::size_t size) noexcept {
    if (kRecycleBlocks)
        if (BlockCache* cache = editCache(); cache && cache->put(block, size)) return;
    ::operator delete(block);
}

void* Boss::operator new(std::size_t size, BlockSize block) {
    const std::size_t n = std::max(size, block.n);
    if (kRecycleBlocks)
        if (BlockCache* cache = blockCache())
            if (void* p = cache->take(n)) return p;
    return ::operator new(n);
}
// Called when a constructor throws. The block came from ::operator new (directly
// or through the cache, which holds only such blocks), so ::operator delete is
// its match; GCC pairs it by name with Boss::operator new and warns
// (-Wmismatched-new-delete), a false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void Boss::operator delete(void* p, BlockSize) { ::operator delete(p); }
#pragma GCC diagnostic pop

void Boss::operator delete(Boss* boss, std::destroying_delete_t) {
    const std::size_t n = std::max(sizeof(Boss), boss->fLayout->blockSize);
    boss->~Boss();
    if (kRecycleBlocks)
        if (BlockCache* cache = blockCache(); cache && cache->put(boss, n)) return;
    ::operator delete(boss);
}

Boss* Boss::Make(ClassID cls, IDataBase* db, UID uid) {
    const auto& layout = LayoutOf(cls);
    return new (BlockSize{layout->blockSize}) Boss(cls, db, uid, layout);
}

Boss::Boss(ClassID cls, IDataBase* db, UID uid, const std::shared_ptr<const ClassLayout>& layout)
    : fIndex(layout->index.data()),
      fIndexMask(static_cast<std::uint32_t>(layout->index.size() - 1)),
      fClass(cls),
      fDataBase(db),
      fUID(uid),
      fLayout(layout) {
    fSlots.fData = reinterpret_cast<Slot*>(reinterpret_cast<unsigned char*>(this) + slotsOffset());
    // An implementation may query the object while it is made: the slots
    // made so far answer.
    unsigned char* const block = reinterpret_cast<unsigned char*>(this);
    for (const auto& def : fLayout->slots) {
        IPMUnknown* object = def.place ? def.place(block + def.offset, this) : def.create(this);
        new (&fSlots.fData[fSlots.fSize]) Slot{def.iid, def.impl, object, def.persistent, def.place != nullptr};
        ++fSlots.fSize;
        if (fHidden.empty()) fQuick = fSlots.fSize;
    }
}

Boss::~Boss() {
    // Implementations may still query the object while it goes (a window's
    // observer detaching): the count must not reach zero again, and a
    // query must not answer an implementation already deleted.
    fRefs = 1 << 30;
    fQuick = 0;
    while (!fSlots.empty()) {
        const Slot& slot = fSlots.back();
        IPMUnknown* object = slot.object;
        const bool placed = slot.placed;
        --fSlots.fSize;
        if (placed)
            object->~IPMUnknown();
        else
            delete object;
    }
}

IPMUnknown* Boss::QueryRest(PMIID iid, int found) const {
    if (found >= 0 && static_cast<std::uint32_t>(found) < fSlots.fSize) {
        if (!fHidden.empty() && std::find(fHidden.begin(), fHidden.end(), iid) != fHidden.end()) return nullptr;
        if (FaultsActive() && FaultFor(BossTable::instance().interfaceName(iid)) != kSuccess) return nullptr;
        ++fRefs;
        return fSlots[static_cast<std::size_t>(found)].object;
    }
    // Interface 257 asks for the object itself: any of its interfaces.
    if (iid == PMIID(257) && !fSlots.empty()) {
        ++fRefs;
        return fSlots.front().object;
    }
    return nullptr;
}

void Boss::Release() const {
    if (--fRefs <= 0) delete const_cast<Boss*>(this);
}

void Boss::SetHidden(PMIID iid, bool hidden) {
    std::erase(fHidden, iid);
    if (hidden) fHidden.push_back(iid);
    fQuick = fHidden.empty() ? fSlots.fSize : 0;
}

void Boss::WriteState(IPMStream& out) const {
    ClassID cls = fClass;
    out.XferID(cls);
    std::uint32_t count = 0;
    for (const auto& slot : fSlots) count += slot.persistent ? 1 : 0;
    count += static_cast<std::uint32_t>(fOrphans.size());
    out.XferInt32(count);
    // Into memory each part goes in place and its length is filled in after;
    // other streams get each part's length first.
    auto* memory = out.IsMemory() ? static_cast<MemoryStream*>(&out) : nullptr;
    if (memory && memory->IsReading()) memory = nullptr;
    for (const auto& slot : fSlots) {
        if (!slot.persistent) continue;
        ImplementationID impl = slot.impl;
        out.XferID(impl);
        if (memory) {
            const std::size_t at = memory->size();
            std::uint32_t size = 0;
            out.XferInt32(size);
            slot.object->ReadWrite(out, slot.impl);
            memory->FillLength(at);
            continue;
        }
        MemoryStream part;
        slot.object->ReadWrite(part, slot.impl);
        std::uint32_t size = static_cast<std::uint32_t>(part.size());
        out.XferInt32(size);
        out.XferBytes(const_cast<std::uint8_t*>(part.data()), size);
    }
    for (const auto& [id, bytes] : fOrphans) {
        ImplementationID impl = id;
        out.XferID(impl);
        std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
        out.XferInt32(size);
        out.XferBytes(const_cast<std::uint8_t*>(bytes.data()), size);
    }
}

bool Boss::ReadState(IPMStream& in) {
    ModelChanges::Note();
    ClassID cls;
    in.XferID(cls);
    std::uint32_t count = 0;
    in.XferCount(count, 8);  // each part: its implementation and its length
    if (!in.IsGood() || cls != fClass) return false;
    fOrphans.clear();
    // From memory each part is read where it lies, as a stream of its own.
    auto* memory = in.IsMemory() ? static_cast<MemoryStream*>(&in) : nullptr;
    const std::uint8_t* base = memory && memory->IsReading() ? memory->data() : nullptr;
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < count && in.IsGood(); ++i) {
        ImplementationID impl;
        std::uint32_t size = 0;
        in.XferID(impl);
        if (!in.XferCount(size, 1)) return false;
        auto slot = std::find_if(fSlots.begin(), fSlots.end(),
                                 [impl](const Slot& s) { return s.impl == impl && s.persistent; });
        if (slot != fSlots.end() && base) {
            MemoryStream part(base + memory->Position(), size);
            memory->Seek(static_cast<std::int64_t>(memory->Position() + size));
            slot->object->ReadWrite(part, impl);
            if (!part.IsGood()) return false;
            continue;
        }
        bytes.assign(size, 0);
        in.XferBytes(bytes.data(), size);
        if (!in.IsGood()) return false;
        if (slot == fSlots.end()) {
            fOrphans.emplace_back(impl, std::move(bytes));
            bytes = {};
            continue;
        }
        MemoryStream part(bytes.data(), bytes.size());
        slot->object->ReadWrite(part, impl);
        if (!part.IsGood()) return false;
    }
    return in.IsGood();
}

IPMUnknown* QueryBossInterface(const Boss* boss, PMIID iid) { return boss ? boss->Query(iid) : nullptr; }
void AddRefBoss(const Boss* boss) { boss->AddRef(); }
void ReleaseBoss(const Boss* boss) { boss->Release(); }

std::atomic<std::uint64_t> gModelGeneration{1};
std::atomic<std::uint64_t> gShapeGeneration{1};
std::atomic<std::uint64_t> gPageNumberGeneration{1};

void PreDirtyBoss(const Boss* boss) {
    ModelChanges::Note();
    Journal::WillChange(boss);
    if (!boss || !boss->fDataBase || !boss->fInDataBase || Journal::IsRestoring()) return;
    Journal::Note(boss->fDataBase, boss->fUID);
    boss->fDataBase->SetModified(true);
    ModelChanges::Note();  // again: journaling may have read the model
}

void PreDirtyImplementation(const Boss* boss, const IPMUnknown* implementation) {
    PreDirtyImplementation(boss, implementation, Journal::EditMaker{});
}

void PreDirtyImplementation(const Boss* boss, const IPMUnknown* implementation, std::shared_ptr<Journal::Edit> edit) {
    if (!edit) {
        PreDirtyImplementation(boss, implementation);
        return;
    }
    PreDirtyImplementation(
        boss, implementation,
        Journal::EditMaker{[](const void* context) { return *static_cast<const std::shared_ptr<Journal::Edit>*>(context); },
                           &edit});
}

void PreDirtyImplementation(const Boss* boss, const IPMUnknown* implementation, const Journal::EditMaker& maker) {
    ModelChanges::Note();
    Journal::WillChange(boss);
    if (!boss || !boss->fDataBase || !boss->fInDataBase || Journal::IsRestoring()) return;
    // The slot's state is kept by its implementation ID, so it must be the
    // first slot of that ID (the one a restore reads into); otherwise, or
    // for an object not among the slots, the whole object is kept.
    std::size_t slot = boss->fSlots.size();
    for (std::size_t i = 0; i < boss->fSlots.size(); ++i)
        if (boss->fSlots[i].object == implementation) {
            slot = i;
            break;
        }
    bool alone = slot < boss->fSlots.size();
    for (std::size_t i = 0; alone && i < slot; ++i)
        if (boss->fSlots[i].impl == boss->fSlots[slot].impl) alone = false;
    if (alone && maker.make)
        Journal::NoteImplementationEdit(boss, slot, maker);
    else if (alone)
        Journal::NoteImplementation(boss, slot);
    else
        Journal::Note(boss->fDataBase, boss->fUID);
    boss->fDataBase->SetModified(true);
    ModelChanges::Note();  // again: journaling may have read the model
}

ClassID GetClass(const Boss* boss) { return boss ? boss->fClass : ClassID(); }
IDataBase* GetDataBase(const Boss* boss) { return boss && boss->fInDataBase ? boss->fDataBase : nullptr; }
UID GetUID(const Boss* boss) { return boss && boss->fInDataBase ? boss->fUID : kInvalidUID; }

UIDRef GetUIDRef(const IPMUnknown* iface) {
    if (!iface) return UIDRef::gNull;
    const Boss* boss = iface->GetBoss();
    return {GetDataBase(boss), GetUID(boss)};
}
IDataBase* GetDataBase(const IPMUnknown* iface) { return iface ? GetDataBase(iface->GetBoss()) : nullptr; }
UID GetUID(const IPMUnknown* iface) { return iface ? GetUID(iface->GetBoss()) : kInvalidUID; }
ClassID GetClass(const IPMUnknown* iface) { return iface ? GetClass(iface->GetBoss()) : ClassID(); }

IPMUnknown* CreateObject(ClassID cls, PMIID iid) {
    if (!BossTable::instance().isDefined(cls)) return nullptr;
    if (FaultsActive() && FaultFor(BossTable::instance().className(cls)) != kSuccess) return nullptr;
    Boss* boss = Boss::Make(cls, nullptr, kInvalidUID);
    IPMUnknown* iface = boss->Query(iid);
    if (!iface) delete boss;
    return iface;
}

// ---- references ----

const UIDRef UIDRef::gNull{};

bool UIDRef::ExistsInDB() const { return fDataBase && fDataBase->Exists(fUID); }

int UIDList::Location(UID uid) const {
    auto it = std::find(fUIDs.begin(), fUIDs.end(), uid);
    return it == fUIDs.end() ? -1 : static_cast<int>(it - fUIDs.begin());
}

}  // namespace host
