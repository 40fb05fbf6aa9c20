// Data assets that are one JSON object read through their class's fields (the sticker set, photo
// mode's borders and filters): a missing or damaged file is an error and no asset, a bad field keeps
// its default with a warning naming the file.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"

namespace engine {

// T has fields(Fields&); `what` names the kind in messages ("stickerData").
template <class T> std::shared_ptr<T> LoadFieldAsset(const std::string& path, std::string_view what) {
    std::ifstream in(Assets::Resolve(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Json j = Json::parse(text.str(), nullptr, false);
    if (!in || j.is_discarded() || !j.is_object()) {
        Log::Error(std::string(what) + " : " + path + " : cannot be read as a JSON object");
        return nullptr;
    }
    auto data = std::make_shared<T>();
    FieldContext ctx;
    ctx.file = path;
    Fields f(Fields::Mode::Read, j, ctx);
    data->fields(f);
    for (const auto& e : ctx.errors) Log::Warning(std::string(what) + " : " + e);
    return data;
}

// Registers LoadFieldAsset as the loader of T.
template <class T> void RegisterFieldAssetLoader(std::string_view what) {
    std::string name(what);
    Assets::RegisterLoader<T>([name](const std::string& path) { return LoadFieldAsset<T>(path, name); });
}

}  // namespace engine
