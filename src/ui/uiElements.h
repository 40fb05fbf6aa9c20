// Small elements of the menus and the stage: one hidden until the game has been cleared, an
// anchor placing an element for the screen's aspect, a hover-tinted world-space menu element and
// the world-space room-change arrow.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/pointer.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zoneTypes.h"

class gameScript;

class uiUnlockCheckScript : public engine::Component {
    ENGINE_COMPONENT(uiUnlockCheckScript)
public:
    void Awake() override;
};

class uiAnchorScript : public engine::Component {
    ENGINE_COMPONENT(uiAnchorScript)
public:
    // Positions authored for a 16:9 view of orthographic size 2.7, scaled to this one.
    static engine::Vector3 Anchored(engine::Vector3 _position, float _width, float _height, float _orthographicSize);
    void Start() override;
};

class uiElementMenuScript : public engine::Component,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::IPointerDownHandler {
    ENGINE_COMPONENT(uiElementMenuScript)
public:
    engine::Ref<engine::SpriteRenderer> m_sprite;
    float m_fadeTarget = 0, m_fade = 0;
    engine::Color m_fadeColor{1, 1, 1, 0.25f};
    bool m_fadeApply = false;
    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnPointerEnter(engine::PointerEventData&) override { m_fadeTarget = 1; }
    void OnPointerExit(engine::PointerEventData&) override { m_fadeTarget = 0; }
    void OnPointerDown(engine::PointerEventData&) override;
};

class uiElementScript : public engine::Component,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerDownHandler {
    ENGINE_COMPONENT(uiElementScript)
public:
    using zoneType = zoneTypes::zoneType;
    using Frames = std::vector<std::shared_ptr<engine::Sprite>>;
    engine::Ref<gameScript> m_game;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_sprites;  // [0] the room icon, [1] the arrow
    Frames m_bedroomIcon, m_KitchenIcon, m_livingroomIcon, m_DiningroomIcon, m_bathroomIcon, m_officeIcon;
    std::shared_ptr<engine::Sprite> m_dotIcon;
    int m_direction = 1;
    float m_fadeTarget = 0, m_fade = 0;
    engine::Color m_fadeColor{0.5f, 0.5f, 0.5f, 1};
    bool m_fadeApply = false, m_pulse = false, m_pulseArrow = false;
    float m_pulsePhase = 0;
    bool m_changeZone = false;
    float m_changeLerp = 0;
    zoneType m_changeStartZone = zoneType::kitchen, m_changeEndZone = zoneType::kitchen;

    void SetPulse(bool _icon, bool _arrow);
    void SetInvalid(bool _icon, bool _arrow);
    void SetColor(engine::Color _color);
    void SetInitial(zoneType _type);
    void ChangeZone(zoneType _type);
    const Frames& IconsOf(zoneType _type) const;
    // The morph's picture at a progress: frame of the start room, the dot, or a frame of the end room.
    std::shared_ptr<engine::Sprite> MorphFrame(float _lerp) const;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnPointerEnter(engine::PointerEventData&) override { m_fadeTarget = 1; }
    void OnPointerExit(engine::PointerEventData&) override { m_fadeTarget = 0; }
    void OnPointerDown(engine::PointerEventData&) override;

private:
    bool m_recolour = true;
    bool m_warned = false;
    std::shared_ptr<engine::Sprite> frame(const Frames& icons, int index);
};
