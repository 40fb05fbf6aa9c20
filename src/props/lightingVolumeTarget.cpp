/*
 * Walks the components in their stored order; when several implement this interface, the first
 * wins.
 */
#include "props/lightingVolumeTarget.h"

lightingVolumeTarget* lightingVolumeTarget::Of(const engine::Object& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<lightingVolumeTarget*>(c.get())) return t;
    return nullptr;
}
