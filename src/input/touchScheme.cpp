#include "input/touchScheme.h"

#include "engine/core/log.h"

engine::Touch touchScheme::GetTouch() {
    engine::Log::Info("fingerId = -1");
    engine::Touch t;
    t.fingerId = -1;
    return t;
}

engine::Touch touchScheme::GetTouch(int) {
    engine::Log::Info("default(Touch).fingerId = -1");
    engine::Touch t;
    t.fingerId = -1;
    return t;
}
