// A picture that differs per language: the current language's sprite goes on the object's UI image,
// or on its sprite renderer when it has no image; optionally the object shows only for the listed
// languages.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/sprite.h"
#include "state/languageData.h"

class locArtScript : public engine::Component {
    ENGINE_COMPONENT(locArtScript)
public:
    struct languageItem {
        languageData::languageId m_language = languageData::languageId::en_US;
        std::shared_ptr<engine::Sprite> m_art;
        void fields(engine::Fields& f) {
            f("m_language", m_language);
            f("m_art", m_art);
        }
    };
    std::vector<languageItem> m_items;
    bool m_hideIfNoMatch = false;

    void Set();

    void Start() override { Set(); }
    void fields(engine::Fields& f) override;
};
