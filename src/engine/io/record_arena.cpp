/*
 * Cuts blocks from a linked list of malloc'd chunks that are freed together in the destructor.
 * Take() moves a cursor and calls NewChunk() when the current chunk is full; the arena deletes
 * itself in Settle() or in the last Release(), whichever brings the count to zero.
 */
#include "engine/io/record_arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace engine::nrbf {

namespace {
constexpr std::size_t kMinChunk = 1024;
// Below malloc's mmap threshold: a chunk mapped afresh would cost a page fault for every 4 KiB.
constexpr std::size_t kMaxChunk = 64u << 10;

}  // namespace

std::atomic<std::size_t> RecordArena::s_alive{0};

RecordArena* RecordArena::Create(std::size_t expected) { return new RecordArena(expected); }

RecordArena::RecordArena(std::size_t expected) : m_nextChunk(std::clamp(expected, kMinChunk, kMaxChunk)) {
    s_alive.fetch_add(1, std::memory_order_relaxed);
}

RecordArena::~RecordArena() {
    while (m_chunks) {
        Chunk* next = m_chunks->next;
        std::free(m_chunks);
        m_chunks = next;
    }
    s_alive.fetch_sub(1, std::memory_order_relaxed);
}

void* RecordArena::NewChunk(std::size_t bytes, std::size_t align) {
    // A block larger than a chunk gets one of its own.
    const std::size_t room = std::max(m_nextChunk, bytes + align + sizeof(Chunk));
    auto* chunk = static_cast<Chunk*>(std::malloc(room));
    if (!chunk) throw std::bad_alloc();
    // The rest of the previous chunk is given up; it stays linked only to be freed.
    chunk->next = m_chunks;
    m_chunks = chunk;
    m_nextChunk = std::min(2 * m_nextChunk, kMaxChunk);
    auto* base = reinterpret_cast<unsigned char*>(chunk);
    m_end = base + room;
    const auto at = (reinterpret_cast<std::uintptr_t>(base + sizeof(Chunk)) + (align - 1)) & ~std::uintptr_t(align - 1);
    return reinterpret_cast<void*>(at);
}

// With 3 blocks handed out and 1 already released, the count goes from kHold - 1 to 2. The reader
// must not touch the arena afterwards.
void RecordArena::Settle() noexcept {
    const std::int64_t change = m_handed - kHold;
    if (m_live.fetch_add(change, std::memory_order_acq_rel) + change == 0) delete this;
}

}  // namespace engine::nrbf
