/*
 * Maps the border and filter lists of photo mode to named data fields and registers the loader
 * that fills them. The list methods copy the ids in entry order, so a position in the answer is
 * also an index into m_borders or m_filters.
 */
#include "album/photoModeData.h"

#include <mutex>

#include "engine/core/field_asset.h"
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
    // Each photoModeScript constructor calls this, so the registration has to be repeatable. The
    // sprite and post-process loaders come along because the entries refer to such assets.
    std::call_once(once, [] {
        engine::RegisterSpriteLoader();
        engine::RegisterPostProcessLoaders();
        engine::RegisterFieldAssetLoader<photoModeData>("photoModeData");
    });
}
