#include "state/fontAsset.h"

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

namespace {

std::shared_ptr<fontAsset> loadFont(const std::string& rel) {
    try {
        const auto bytes = engine::files::ReadAll(engine::Assets::Resolve(rel), 1u << 16);
        const auto json = engine::Json::parse(bytes.begin(), bytes.end());
        auto font = std::make_shared<fontAsset>();
        const size_t slash = rel.find_last_of('/');
        font->name = rel.substr(slash + 1, rel.size() - slash - 1 - 5);
        font->font = json.at("font").get<std::string>();
        font->pixelHeight = json.at("pixelHeight").get<int>();
        font->outline = json.value("outline", false);
        if (font->font != "unifont") throw std::runtime_error("unknown glyph source \"" + font->font + "\"");
        if (font->pixelHeight <= 0 || font->pixelHeight % 16 != 0)
            throw std::runtime_error("pixelHeight must be a positive multiple of 16");
        return font;
    } catch (const std::exception& e) {
        engine::Log::Error("LoadFont : " + rel + " : " + e.what());
        return nullptr;
    }
}

const bool s_registered = [] {
    engine::Assets::RegisterLoader<fontAsset>(loadFont);
    return true;
}();

}  // namespace

std::shared_ptr<const fontAsset> fontAsset::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    (void)s_registered;
    return engine::Assets::Load<fontAsset>("fonts/" + name + ".json");
}
