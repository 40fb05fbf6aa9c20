/*
 * Runs a button drawn from sprite frames through three states: appear, hold and disappear. Active
 * chooses the look or withdraws the button and queues the sound; Update plays what is queued, then
 * steps one frame once enough time has gathered. Disappearing walks the appear frames backwards
 * from m_frame, so a change of mind midway continues from the frame on screen. In hold the same
 * counter runs through the idle frames instead, and it has to be converted when the state changes.
 */
#include "album/uiAlbumAdvanceScript.h"

#include "album/albumManagerScript.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/uiSmallStarSpawner.h"

ENGINE_REGISTER_COMPONENT(uiAlbumAdvanceScript)

void uiAlbumAdvanceScript::fields(engine::Fields& f) {
    f("m_animAppear", m_animAppear);
    f("m_animIdle", m_animIdle);
    f("m_starAppear", m_starAppear);
    f("m_starIdle", m_starIdle);
    f("m_darkStarAppear", m_darkStarAppear);
    f("m_darkStarIdle", m_darkStarIdle);
    f("m_starSpawner", m_starSpawner);
    f("m_manager", m_manager);
}

void uiAlbumAdvanceScript::Awake() {
    m_renderer = GetComponent<engine::ui::Image>();
    m_ui = GetComponent<engine::ui::Selectable>();
}

const std::vector<std::shared_ptr<engine::Sprite>>& uiAlbumAdvanceScript::appear() const {
    return m_type == type::darkstar ? m_darkStarAppear : m_type == type::star ? m_starAppear : m_animAppear;
}

const std::vector<std::shared_ptr<engine::Sprite>>& uiAlbumAdvanceScript::idle() const {
    return m_type == type::darkstar ? m_darkStarIdle : m_type == type::star ? m_starIdle : m_animIdle;
}

bool uiAlbumAdvanceScript::pressable() const {
    const auto* ui = m_ui.get();
    return shown() && ui && ui->interactable();
}

// Estimates how long a withdrawal takes from the present frame. Disappearing runs 1.25 times as
// fast, so a frame lasts 0.075 / 1.25 = 0.06 seconds; from hold with 8 appear frames that gives 7
// * 0.06 = 0.42.
float uiAlbumAdvanceScript::delay() const {
    if (!shown()) return 0;
    if (m_state == uiState::hold) return float(int(appear().size()) - 1) * 0.06f;
    return float(m_frame) * 0.06f;
}

void uiAlbumAdvanceScript::ShowFrame(const std::vector<std::shared_ptr<engine::Sprite>>& _set, int _frame) {
    // An index outside the set keeps the present picture, which also covers an empty set.
    if (_frame < 0 || _frame >= int(_set.size())) return;
    if (auto* image = m_renderer.get()) image->set_sprite(_set[size_t(_frame)]);
}

void uiAlbumAdvanceScript::SetInteractable(bool _on) {
    if (auto* ui = m_ui.get()) ui->set_interactable(_on);
}

void uiAlbumAdvanceScript::Spawn(bool _on) {
    if (auto* spawner = m_starSpawner.get()) spawner->set_spawn(_on);
}

void uiAlbumAdvanceScript::Active(type _value, bool _silent) {
    if (_value != type::none) {
        m_type = _value;
        if (auto* spawner = m_starSpawner.get()) spawner->set_darkstar(_value == type::darkstar);
        if (!shown()) {
            gameObject().SetActive(true);
            SetInteractable(false);
            m_frame = 0;
            m_frameTime = 0;
            ShowFrame(appear(), 0);
            m_state = uiState::appear;
            m_soundQueued = true;
        } else if (m_state == uiState::disappear) {
            // Caught while shrinking, the button grows again from the frame it had reached, so
            // m_frame is left alone.
            m_frameTime = 0;
            m_state = uiState::appear;
            if (!_silent) m_soundQueued = true;
            // Update starts the sparkles only when the counter lands exactly on 4. A button that
            // turns back at or beyond that frame would miss it, so they are started here.
            if (m_frame >= 4 && m_type != type::advance) Spawn(true);
        }
        return;
    }
    // A repeated withdrawal must stop here, or it would flip the queued sound a second time and
    // restart the frame timer.
    if (!shown() || m_state == uiState::disappear) return;
    SetInteractable(false);
    // In hold m_frame counts idle frames, so it is moved to the last appear frame, from which the
    // shrinking starts: 7 for a set of 8.
    if (m_state == uiState::hold) m_frame = std::max(0, int(appear().size()) - 1);
    m_frameTime = 0;
    // The sound flag below is toggled, not set: if the appear sound is still waiting, the
    // withdrawal cancels it and neither is heard. Otherwise the cancel sound is queued.
    m_state = uiState::disappear;
    // Silent withdrawals come before a scene change: the star stops rather than cancels.
    if (_silent) m_soundQueuedStop = true;
    else
        m_soundQueued = !m_soundQueued;
    Spawn(false);
}

void uiAlbumAdvanceScript::PlayQueued() {
    const albumManagerScript* m = m_manager.get();
    if (m_soundQueued) {
        if (m) {
            // The flag only says that a sound is due. Which one is decided now, from the present
            // state and type, not from those at the time of queuing.
            const bool appearing = m_state == uiState::appear;
            switch (m_type) {
                case type::star:
                    albumManagerScript::PlayHook(appearing ? m->m_audioStarAppear : m->m_audioStarCancel);
                    break;
                case type::darkstar:
                    albumManagerScript::PlayHook(appearing ? m->m_audioDarkStarAppear : m->m_audioDarkStarCancel);
                    break;
                default:
                    albumManagerScript::PlayHook(appearing ? m->m_audioAdvanceAppear : m->m_audioAdvanceCancel);
                    break;
            }
        }
        m_soundQueued = false;
    }
    if (m_soundQueuedStop) {
        if (m && m_type == type::star) albumManagerScript::PlayHook(m->m_audioStarStop);
        if (m && m_type == type::darkstar) albumManagerScript::PlayHook(m->m_audioDarkStarStop);
        m_soundQueuedStop = false;
    }
}

void uiAlbumAdvanceScript::Update() {
    PlayQueued();
    m_frameTime += engine::Time::deltaTime * (m_state == uiState::disappear ? 1.25f : 1.0f);
    if (m_frameTime <= c_frameTime) return;
    // The remainder is kept, so the average pace holds at uneven frame rates. At most one frame is
    // stepped per update.
    m_frameTime -= c_frameTime;
    switch (m_state) {
        case uiState::hold:
            if (++m_frame >= int(idle().size())) {
                m_frame = 0;
                // The advance look rests on its first idle frame between loops: the timer goes
                // below zero, so that frame lasts 0.3 + 0.075 = 0.375 seconds.
                if (m_type == type::advance) m_frameTime -= 0.3f;
            }
            ShowFrame(idle(), m_frame);
            break;
        case uiState::disappear:
            if (--m_frame < 0) {
                m_frame = 0;
                gameObject().SetActive(false);
            } else {
                ShowFrame(appear(), m_frame);
            }
            break;
        case uiState::appear:
            ++m_frame;
            if (m_frame == 4 && m_type != type::advance) Spawn(true);
            // Past the last appear frame the counter starts over for the idle set, and only now
            // does the button become clickable.
            if (m_frame >= int(appear().size())) {
                m_frame = 0;
                m_state = uiState::hold;
                ShowFrame(idle(), 0);
                SetInteractable(true);
            } else {
                ShowFrame(appear(), m_frame);
            }
            break;
    }
}
