#pragma once
// How the process keeps memory it frees.

namespace engine {

// Freed memory stays with the process for its next allocations (up to 64 MiB of it at the top of
// the heap), and blocks below 16 MiB come from the heap rather than a mapping of their own. A read
// of an album or a level frees megabytes at once and the next one asks for them again: given back
// to the system, every 4 KiB of them cost a page fault again (some microseconds each here). Call
// once, first thing in main; a benchmark that measures such reads calls it too.
void KeepFreedMemory();

}  // namespace engine
