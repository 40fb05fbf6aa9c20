// Generic helpers for objects held by a reference that may be empty.
#pragma once

#include <memory>

namespace Helpers {

class Listener {
public:
    // Makes a default instance into the reference when it holds none.
    template <class T> static void Create(std::unique_ptr<T>& reference) {
        if (!reference) reference = std::make_unique<T>();
    }
    // Disposes the referenced object, when there is one, and clears the reference.
    template <class T> static void Dispose(std::unique_ptr<T>& reference) {
        if (!reference) return;
        if constexpr (requires(T & t) { t.Dispose(); }) reference->Dispose();
        reference.reset();
    }
};

}  // namespace Helpers
