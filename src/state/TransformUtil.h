// Small hierarchy helpers.
#pragma once

#include "engine/core/object.h"

class TransformUtil {
public:
    // True when b is a or one of a's ancestors; false when either is null.
    static bool IsInHierarchy(const engine::Transform* a, const engine::Transform* b) {
        if (!a || !b) return false;
        for (const engine::Transform* t = a; t; t = t->parent())
            if (t == b) return true;
        return false;
    }
};
