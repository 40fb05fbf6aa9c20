#pragma once
// Memory for the shared records of one read. A file's records hold each array
// and string through a shared pointer of its own, tens of thousands for an
// album: their control blocks (and the objects made in them) are cut from a
// few large chunks instead of one malloc and one free each. The chunks go back
// when the last block cut from them is released, on whatever thread.
//
// The arena outlives every record of its read: one record kept from an old
// album keeps that album's chunks (about 1.5 MB for a full album; the
// arrays' and strings' own buffers are not in it).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine::nrbf {

class RecordArena {
public:
    // An arena held by its reader; the first chunk takes about `expected` bytes.
    static RecordArena* Create(std::size_t expected);
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    void* Take(std::size_t bytes, std::size_t align) {
        auto at = (reinterpret_cast<std::uintptr_t>(m_cur) + (align - 1)) & ~std::uintptr_t(align - 1);
        if (at + bytes > reinterpret_cast<std::uintptr_t>(m_end)) [[unlikely]]
            at = reinterpret_cast<std::uintptr_t>(NewChunk(bytes, align));
        m_cur = reinterpret_cast<unsigned char*>(at + bytes);
        ++m_handed;  // the reader's thread alone takes blocks: counted plainly, settled once
        return reinterpret_cast<void*>(at);
    }
    // One block taken comes back; the last one frees the arena.
    void Release() noexcept {
        if (m_live.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    // The reader lets go: from here on the blocks handed out alone keep the arena.
    void Settle() noexcept;

    // Arenas not yet freed in this process (for the tests).
    static std::size_t Alive() { return s_alive.load(std::memory_order_relaxed); }

private:
    struct Chunk {
        Chunk* next;
    };
    explicit RecordArena(std::size_t expected);
    ~RecordArena();
    void* NewChunk(std::size_t bytes, std::size_t align);

    // While the reader holds it the count carries a large hold, so that blocks
    // released during the read (a record replaced, a read that fails) never
    // bring it to zero before the blocks handed out are added in.
    static constexpr std::int64_t kHold = std::int64_t(1) << 40;
    std::atomic<std::int64_t> m_live{kHold};
    std::int64_t m_handed = 0;
    unsigned char* m_cur = nullptr;
    unsigned char* m_end = nullptr;
    Chunk* m_chunks = nullptr;
    std::size_t m_nextChunk;
    static std::atomic<std::size_t> s_alive;
};

template <class T> struct ArenaAllocator {
    using value_type = T;
    RecordArena* arena;
    explicit ArenaAllocator(RecordArena* a) noexcept : arena(a) {}
    template <class U> ArenaAllocator(const ArenaAllocator<U>& o) noexcept : arena(o.arena) {}
    T* allocate(std::size_t n) { return static_cast<T*>(arena->Take(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept { arena->Release(); }
    template <class U> bool operator==(const ArenaAllocator<U>& o) const noexcept { return arena == o.arena; }
};

}  // namespace engine::nrbf
