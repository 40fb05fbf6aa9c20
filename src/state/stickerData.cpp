/*
 * Describes the sticker record's fields for loading, and gives access to the list by index or as
 * ids in the same order, so a position in ids() is also valid for at().
 */
#include "state/stickerData.h"

#include <mutex>

#include "engine/core/field_asset.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

void stickerData::sticker::fields(engine::Fields& f) {
    f("id", id);
    f("sprite", sprite);
    f("page", page);
    f("position", position);
}

const stickerData::sticker* stickerData::at(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < stickers.size() ? &stickers[static_cast<size_t>(index)] : nullptr;
}

std::vector<std::string> stickerData::ids() const {
    std::vector<std::string> out;
    for (const sticker& s : stickers) out.push_back(s.id);
    return out;
}

// Safe to call repeatedly: call_once registers the loaders a single time, even with several
// threads.
void stickerData::RegisterLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterSpriteLoader();
        engine::RegisterFieldAssetLoader<stickerData>("stickerData");
    });
}
