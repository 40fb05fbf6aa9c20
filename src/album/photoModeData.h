// Photo mode's borders and filters (data/photo/photoModeData.json, written by tools/make-photo-art):
// entry 0 of each list stands for none, and photo mode counts index 0 as nothing changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"

namespace engine {
class PostProcessProfile;
class Sprite;
}  // namespace engine

class photoModeData {
public:
    struct photoModeBorder {
        std::string stringID;
        // The frame's template path ("templates/photo/border_1.json"); empty for no frame.
        std::string templatePath;
        std::shared_ptr<engine::Sprite> icon;
        void fields(engine::Fields& f);
    };
    struct photoModeFilter {
        std::string stringID;
        std::shared_ptr<engine::PostProcessProfile> profile;
        std::shared_ptr<engine::Sprite> icon;
        bool hideGradient = false;
        float meshStrength = 0;  // grey of the pixel mesh at full intensity; 0: no mesh
        void fields(engine::Fields& f);
    };

    std::vector<photoModeBorder> m_borders;
    std::vector<photoModeFilter> m_filters;
    void fields(engine::Fields& f);

    std::vector<std::string> borderList() const;
    std::vector<std::string> filterList() const;

    static constexpr const char* c_path = "photo/photoModeData.json";
    // Registers the asset loader (a damaged file is an error and no asset; a bad field keeps its
    // default with a warning).
    static void RegisterLoader();
};
