// A whiteboard on a wall: a tap draws on the clean board or wipes the drawn one, switching the item
// between its two variants of this stage's drawing set with a short animation per wall.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "grid/attachmentBaseScript.h"

class whiteboardScript : public attachmentBaseScript {
    ENGINE_COMPONENT(whiteboardScript)
public:
    using SpriteRef = std::shared_ptr<engine::Sprite>;
    enum class animMode : int32_t { none = 0, draw = 1, erase = 2 };
    // One stage's boards: the clean and drawn variants and their frames (plain arrays: left wall).
    struct drawings {
        int32_t stage = 0;
        int32_t variantBase = 0, variantDraw = 1;
        std::vector<SpriteRef> draw, drawFlipped, erase, eraseFlipped;
        void fields(engine::Fields& f);
    };
    static constexpr float c_frameTime = 0.15f;

    bool canPlacedInteract() override;
    void ChangePlaced(bool _value) override;
    bool PlacedInteract(bool _instant) override;

    void Init();
    void SetFrame();

    void Update() override;
    void fields(engine::Fields& f) override;

    std::vector<drawings> m_drawings;
    int32_t m_animIndex = -1;
    animMode m_anim = animMode::none;
    float m_animTimer = 0;
    int32_t m_animFrame = 0;
    bool m_init = false;
    std::string m_audioDraw, m_audioErase;

private:
    const std::vector<SpriteRef>* Frames() const;
    bool m_warned = false;
};

ENGINE_ENUM(whiteboardScript::animMode, none, draw, erase)
