#include "state/stickerData.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/assets.h"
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

void stickerData::RegisterLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterSpriteLoader();
        engine::Assets::RegisterLoader<stickerData>([](const std::string& path) -> std::shared_ptr<stickerData> {
            std::ifstream in(engine::Assets::Resolve(path), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            engine::Json j = engine::Json::parse(text.str(), nullptr, false);
            if (!in || j.is_discarded() || !j.is_object()) {
                engine::Log::Error("stickerData : " + path + " : cannot be read as a JSON object");
                return nullptr;
            }
            auto data = std::make_shared<stickerData>();
            engine::FieldContext ctx;
            ctx.file = path;
            engine::Fields f(engine::Fields::Mode::Read, j, ctx);
            data->fields(f);
            for (const auto& e : ctx.errors) engine::Log::Warning("stickerData : " + e);
            return data;
        });
    });
}
