/*
 * An empty name returns null before any path is built or loaded.
 */
#include "state/fontAsset.h"

#include "engine/core/assets.h"

std::shared_ptr<fontAsset> FindFont(const std::string& name) {
    if (name.empty()) return nullptr;
    return engine::Assets::Load<fontAsset>("fonts/" + name + ".json");
}
