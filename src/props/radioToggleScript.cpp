/*
 * Turns taps into starts and stops of the stage's music and keeps the item's art in step.
 * PlacedInteract drives the toggle through m_active; lost validity and DestroyItem stop the music
 * too, while Stop is the music player's call back into this class. SetArt picks the art for the
 * current pose and variant, and Update animates by advancing the frame and calling SetArt again.
 * The item and stage refs are filled by init and checked at each use.
 */
#include "props/radioToggleScript.h"

#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(radioToggleScript)

using pose = itemScript::itemState;

void radioToggleScript::art::fields(engine::Fields& f) {
    f("m_variant", m_variant);
    f("m_state", m_state);
    f("m_sprite", m_sprite);
    f("m_anim", m_anim);
}

void radioToggleScript::AtDepthZero() {
    const engine::Transform* p = transform().parent();
    // Cancels the parent's depth: under a parent at z = 3 the local z becomes -3, which is world z
    // 0 as long as the parent is neither scaled nor tilted.
    transform().set_localPosition({0, 0, p ? -p->position().z : 0.0f});
}

void radioToggleScript::init() {
    m_init = true;
    AtDepthZero();
    m_itemScript = item();
    m_gameScript = stageServices::Find();
    // The variant number is cast straight to a player id. It is read here and not at each start,
    // so a later change of variant keeps the player chosen now.
    if (m_playerIdByVariant)
        if (itemScript* it = m_itemScript.get())
            m_playerId = static_cast<stageServices::musicPlayerId>(it->GetVariant());
}

void radioToggleScript::ChangeValidity(bool _value) {
    if (!m_playWhenValidOnly) return;
    m_valid = _value;
    // Becoming valid does not start the music; just the loss of validity acts, and then only on a
    // playing radio.
    if (!m_active || _value) return;
    if (stageServices* game = m_gameScript.get()) game->MusicPlayerStop();
    m_active = false;
    SetArtOff();
}

void radioToggleScript::ChangePlaced(bool _value) {
    if (!m_active) return;
    // The offset depends on the parent's depth, so it is worked out again when the item is placed
    // or lifted.
    AtDepthZero();
    if (stageServices* game = m_gameScript.get()) game->MusicPlayerPlace(_value);
}

void radioToggleScript::ChangeState(itemScript::itemState _state) {
    if (m_rotateAudio) {
        // A pose without a case below turns the object back to 0 degrees.
        float angle = 0;
        switch (_state) {
            case pose::normal: angle = 135; break;
            case pose::flipped: angle = -135; break;
            case pose::reverse: angle = -45; break;
            case pose::reverseFlipped: angle = 45; break;
            default: break;
        }
        transform().set_localEulerAngles({0, angle, 0});
    }
    // Stored even while the radio is off, so that the next start finds the art for the right pose.
    m_state = _state;
    if (m_active) SetArt();
}

bool radioToggleScript::PlacedInteract(bool _instant) {
    (void)_instant;
    if (m_playWhenValidOnly && !m_valid) {
        if (!m_init) init();
        return false;
    }
    if (m_active) {
        if (stageServices* game = m_gameScript.get()) game->MusicPlayerStop();
        m_active = false;
        SetArtOff();
        return true;
    }
    if (!m_init) init();
    if (stageServices* game = m_gameScript.get()) game->MusicPlayerStart(this, static_cast<int>(m_playerId));
    m_active = true;
    stageServices::SpecialEvent(stageServices::specialEvents::tapeDeck);
    stageServices::AwardSticker(stageServices::stickers::sticker_music);
    SetArt();
    return true;
}

void radioToggleScript::DestroyItem() {
    if (!m_active) return;
    if (stageServices* game = m_gameScript.get()) game->MusicPlayerStop();
    // The art is left alone here, since the item goes too.
    m_active = false;
}

void radioToggleScript::Stop(engine::Object* _go) {
    (void)_go;
    ++m_stopCount;
    // The caller is the music player itself, so it is not told to stop again; only the radio's own
    // state and art are reset.
    m_active = false;
    SetArtOff();
}

const radioToggleScript::art* radioToggleScript::FindArt() const {
    const itemScript* it = m_itemScript.get();
    const std::string variant = it ? it->GetVariantNameSimple() : "";
    // List order decides: an entry for any variant hides a later one with the same pose and a
    // named variant.
    for (const art& a : m_activeArt)
        if (a.m_state == m_state && (a.m_variant.empty() || a.m_variant == variant)) return &a;
    return nullptr;
}

void radioToggleScript::SetArt() {
    const art* a = FindArt();
    itemScript* it = m_itemScript.get();
    if (!a || !it) return;
    // A still takes precedence when an entry has both a sprite and frames.
    if (a->m_sprite) {
        it->SetArt(a->m_sprite);
        m_animating = false;
        return;
    }
    if (a->m_anim.empty()) {
        // Broken data: the radio plays with the art it has.
        if (!m_artWarned)
            engine::Log::Warning(gameObject().name + " : playing art has neither a sprite nor frames", this);
        m_artWarned = true;
        m_animating = false;
        return;
    }
    // Wraps the count that Update raised past the end, for example 4 with 4 frames, and also
    // covers a change to an entry with fewer frames.
    if (m_animFrame < 0 || m_animFrame >= static_cast<int32_t>(a->m_anim.size())) m_animFrame = 0;
    it->SetArt(a->m_anim[static_cast<size_t>(m_animFrame)]);
    m_animating = true;
}

void radioToggleScript::SetArtOff() {
    if (!m_init) return;
    m_animating = false;
    itemScript* it = m_itemScript.get();
    if (!it) return;
    // One entry for the pose is enough here, whatever its variant; a pose without playing art
    // leaves the item untouched.
    for (const art& a : m_activeArt)
        if (a.m_state == m_state) {
            it->SetArt();
            return;
        }
}

void radioToggleScript::Update() {
    if (!m_animating) return;
    m_animTimer += engine::Time::deltaTime;
    if (m_animTimer <= c_frameTime) return;
    // Subtracting keeps the remainder: at 0.13 s, 0.03 s carries over to the next frame. One call
    // advances one frame at most.
    m_animTimer -= c_frameTime;
    ++m_animFrame;
    SetArt();
}

void radioToggleScript::fields(engine::Fields& f) {
    f("m_playerId", m_playerId);
    f("m_playerIdByVariant", m_playerIdByVariant);
    f("m_playWhenValidOnly", m_playWhenValidOnly);
    f("m_activeArt", m_activeArt);
    f("m_rotateAudio", m_rotateAudio);
    f("m_audio", m_audio);
}
