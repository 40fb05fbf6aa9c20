// The sticker set (data/stickers/stickerData.json, written by tools/make-sticker-art): one record per
// sticker. A sticker's index is its place in the list; the main save's unlocked flags use it, so the
// order never changes. A JSON data asset held by the game-state service as m_stickerData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/math/vector.h"

namespace engine {
class Sprite;
}

class stickerData {
public:
    struct sticker {
        std::string id;
        std::shared_ptr<engine::Sprite> sprite;
        int32_t page = 0;          // the sticker's page in photo mode and the collection
        engine::Vector2 position;  // its place on the collection page
        void fields(engine::Fields& f);
    };

    std::vector<sticker> stickers;
    void fields(engine::Fields& f) { f("stickers", stickers); }

    // The record at that index, null outside the list.
    const sticker* at(int32_t index) const;
    std::vector<std::string> ids() const;

    // Registers the asset loader (a missing or damaged file is an error and no asset; a bad field
    // keeps its default with a warning).
    static void RegisterLoader();
};
