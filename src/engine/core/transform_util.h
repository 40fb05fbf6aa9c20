// Small hierarchy helpers.
#pragma once

#include "engine/core/object.h"

namespace engine {

class TransformUtil {
public:
    // True when b is a or one of a's ancestors; false when either is null.
    static bool IsInHierarchy(const Transform* a, const Transform* b) {
        if (!a || !b) return false;
        for (const Transform* t = a; t; t = t->parent())
            if (t == b) return true;
        return false;
    }
};

}  // namespace engine
