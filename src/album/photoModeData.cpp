#include "album/photoModeData.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/postprocess.h"
#include "engine/render/sprite.h"

void photoModeData::photoModeBorder::fields(engine::Fields& f) {
    f("stringID", stringID);
    f("template", templatePath);
    f("icon", icon);
}

void photoModeData::photoModeFilter::fields(engine::Fields& f) {
    f("stringID", stringID);
    f("profile", profile);
    f("icon", icon);
    f("hideGradient", hideGradient);
    f("meshStrength", meshStrength);
}

void photoModeData::fields(engine::Fields& f) {
    f("m_borders", m_borders);
    f("m_filters", m_filters);
}

std::vector<std::string> photoModeData::borderList() const {
    std::vector<std::string> out;
    for (const photoModeBorder& b : m_borders) out.push_back(b.stringID);
    return out;
}

std::vector<std::string> photoModeData::filterList() const {
    std::vector<std::string> out;
    for (const photoModeFilter& b : m_filters) out.push_back(b.stringID);
    return out;
}

void photoModeData::RegisterLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterSpriteLoader();
        engine::RegisterPostProcessLoaders();
        engine::Assets::RegisterLoader<photoModeData>([](const std::string& path) -> std::shared_ptr<photoModeData> {
            std::ifstream in(engine::Assets::Resolve(path), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            engine::Json j = engine::Json::parse(text.str(), nullptr, false);
            if (!in || j.is_discarded() || !j.is_object()) {
                engine::Log::Error("photoModeData : " + path + " : cannot be read as a JSON object");
                return nullptr;
            }
            auto data = std::make_shared<photoModeData>();
            engine::FieldContext ctx;
            ctx.file = path;
            engine::Fields f(engine::Fields::Mode::Read, j, ctx);
            data->fields(f);
            for (const auto& e : ctx.errors) engine::Log::Warning("photoModeData : " + e);
            return data;
        });
    });
}
