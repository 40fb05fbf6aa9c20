#include "engine/core/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Either setting also stops malloc from moving its thresholds as it goes, which left a
    // repeated read paying its page faults or not depending on what was freed before it.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace engine
