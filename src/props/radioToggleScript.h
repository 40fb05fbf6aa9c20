// A tape deck or radio: a tap makes it the stage's one music player (the stage controller stops the
// one before), its art animates at ten frames a second while it plays, and a second tap stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "grid/attachmentBaseScript.h"
#include "stage/stageServices.h"


class radioToggleScript : public attachmentBaseScript {
    ENGINE_COMPONENT(radioToggleScript)
public:
    using SpriteRef = std::shared_ptr<engine::Sprite>;
    // The item's art while playing, for one pose and variant (empty: any): a still or frames.
    struct art {
        std::string m_variant;
        itemScript::itemState m_state = itemScript::itemState::normal;
        SpriteRef m_sprite;
        std::vector<SpriteRef> m_anim;
        void fields(engine::Fields& f);
    };
    static constexpr float c_frameTime = 0.1f;

    // ---- plug-in overrides ----
    bool canPlacedInteract() override { return true; }
    void ChangeValidity(bool _value) override;
    void ChangePlaced(bool _value) override;
    void ChangeState(itemScript::itemState _state) override;
    bool PlacedInteract(bool _instant) override;
    // A playing radio that goes with its item (a room reload) stops the stage's music first.
    void DestroyItem() override;

    // Called by the stage's music player when it stops this radio or starts another one.
    void Stop(engine::Object* _go = nullptr);
    void init();
    void SetArt();
    void SetArtOff();
    // How often the music player stopped this radio.
    int32_t stopCount() const { return m_stopCount; }

    void Update() override;
    void fields(engine::Fields& f) override;

    stageServices::musicPlayerId m_playerId = stageServices::musicPlayerId::player0;
    bool m_playerIdByVariant = false;
    bool m_playWhenValidOnly = false;
    std::vector<art> m_activeArt;
    bool m_rotateAudio = true;
    std::string m_audio = "CassettePlayer";
    bool m_active = false;
    bool m_valid = false;
    itemScript::itemState m_state = itemScript::itemState::normal;
    bool m_animating = false;
    float m_animTimer = 0;
    int32_t m_animFrame = 0;
    bool m_init = false;
    engine::Ref<itemScript> m_itemScript;
    engine::Ref<stageServices> m_gameScript;

private:
    const art* FindArt() const;
    void AtDepthZero();
    int32_t m_stopCount = 0;
    bool m_artWarned = false;
};
