// The validate phase's look: the outline effect on misplaced items, its pulse and fades, the room
// buttons' hints, and the accessibility options that change what counts as valid.
#include <cmath>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "stage/cameraOverlayScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"

namespace {
// The % operator keeps the sign of its left operand, so -1 % 4 is -1; adding n and reducing again
// gives 3. n must be positive.
int PositiveMod(int a, int n) { return ((a % n) + n) % n; }
}  // namespace

// Requests pass through filters before they take hold: valid-anywhere or a finished stage turns
// any effect into none, and a repeated request does not restart a running effect.
void gameScript::SetValidation(validationEffect effect) {
    if (m_itemsValidAnywhere || m_endMode != gameEndMode::unfinished) effect = validationEffect::none;
    if (effect == m_validation) return;
    // An outline already shown does not grow in again, and a plain show cannot cut short a room
    // change, which picks its own successor in ValidationStep.
    if (effect == validationEffect::appear && m_validation == validationEffect::show) return;
    if (effect == validationEffect::show && m_validation == validationEffect::zoneChange) return;
    m_validation = effect;
    // The timer restarts with each effect, but the pulse phase restarts only on appear, so the
    // colour pulse runs on unbroken through quick fades and room changes.
    m_validationValue = 0;
    const bool on = effect != validationEffect::none;
    if (cameraOverlayScript* overlay = m_validationOverlay.get()) overlay->set_enabled(on);
    if (engine::Object* warning = m_validationWarning.get()) warning->SetActive(on);
    if (effect == validationEffect::appear) {
        // Playback of a recorded history stays without vibration.
        if (m_history.playbackMode == 0) Vibration(vibrationScript::moment::validationActivate, 0.5f);
        m_validationPhase = 0;
    } else {
        // 0.01 is also the size at which the appear effect ends, so moving on to show causes no
        // jump in width.
        engine::Shader::SetGlobalFloat(m_outlineSizeId >= 0 ? m_outlineSizeId
                                                            : engine::Shader::PropertyToID("_OutlineSize"),
                                       0.01f);
    }
}

void gameScript::ValidationStep(float dt) {
    if (m_validation == validationEffect::none) return;
    const int colorId = m_outlineColorId >= 0 ? m_outlineColorId : engine::Shader::PropertyToID("_OutlineColor");
    const int sizeId = m_outlineSizeId >= 0 ? m_outlineSizeId : engine::Shader::PropertyToID("_OutlineSize");
    const engine::Color first = m_validationColors.empty() ? engine::Color::white() : m_validationColors[0];
    const engine::Color second = m_validationColors.size() > 1 ? m_validationColors[1] : first;
    if (m_validation == validationEffect::appear) {
        // The outline grows from thick and faint to thin and solid along the size curve.
        if (m_gameActive) m_validationValue += dt;
        // Rounding makes the outline shrink in whole steps. A curve value of 0.5 gives s = 6, a =
        // 4/9 and so an alpha near 0.2 at size 0.06; a curve value of 0 gives s = 1, full alpha
        // and size 0.01.
        const float s = std::nearbyint(m_validationSizeCurve.Evaluate(m_validationValue) * 10.0f) + 1.0f;
        const float a = engine::InverseLerp(10, 1, s);
        engine::Shader::SetGlobalColor(colorId, {first.r, first.g, first.b, a * a});
        engine::Shader::SetGlobalFloat(sizeId, s * 0.01f);
        if (m_validationValue >= 1) SetValidation(validationEffect::show);
        return;
    }
    m_validationPhase = engine::Repeat(m_validationPhase + dt * m_validationPulseRate, 1.0f);
    const engine::Color c = engine::Color::Lerp(first, second, m_validationPulse.Evaluate(m_validationPhase));
    float alpha = c.a;
    validationEffect next = m_validation;
    if (m_validation == validationEffect::quickFade) {
        m_validationValue += 4.0f * dt;
        alpha = engine::InverseLerp(0, 1, m_validationValue);
        if (m_validationValue >= 1) next = validationEffect::show;
    } else if (m_validation == validationEffect::zoneChange) {
        // Out over the first quarter second of a room change, in again from the half second.
        m_validationValue += 2.0f * dt;
        // The reversed bounds make alpha fall as the value rises: after 0.1 seconds the value is
        // 0.2 and alpha 0.6.
        alpha = engine::InverseLerp(0.5f, 0, m_validationValue);
        if (m_validationValue >= 1) {
            ConfigureZoneButtons(true);
            const zoneScript* z = zone();
            // A valid room has its outline state faded back quickly, while one with misplaced
            // items plays the full appear effect again.
            next = z && z->isZoneValid() ? validationEffect::quickFade : validationEffect::appear;
        }
    }
    engine::Shader::SetGlobalColor(colorId, {c.r, c.g, c.b, alpha});
    // The switch comes after the colour is written, and SetValidation may still turn the chosen
    // effect into none.
    if (next != m_validation) SetValidation(next);
}

void gameScript::ConfigureZoneButtons(bool active) {
    const int n = static_cast<int>(m_zones.size());
    if (n < 2) return;
    uiZoneChangeButtons* buttons = m_zoneChangeButton.get();
    if (!active) {
        m_zoneHintCountdown = false;
        if (buttons) {
            buttons->SetInvalidOff();
            buttons->SetPulseOff();
        }
        return;
    }
    if (m_endMode != gameEndMode::unfinished) return;
    // Half the ring, rounded up: 2 for four rooms, 3 for five. A room within this distance counts
    // for that direction, so one about opposite can light both sides.
    const int h = (n + 1) / 2;
    const int c = m_currentZone;
    struct nearest {
        int back, fwd;
        bool floorplan = false;
    };
    // n means no such room was found, since real distances run from 1 to n - 1.
    nearest invalid{n, n}, boxed{n, n};
    bool allCleared = true;
    const auto note = [h](nearest& m, int back, int fwd) {
        m.back = std::min(m.back, back);
        m.fwd = std::min(m.fwd, fwd);
        // Set when a room lies more than one step away yet within the half. Of four rooms seen
        // from room 0, room 2 sets it and rooms 1 and 3 do not.
        if ((back > 1 && back <= h) || (fwd > 1 && fwd <= h)) m.floorplan = true;
    };
    for (int i = 0; i < n; ++i) {
        const zoneScript* z = m_zones[static_cast<size_t>(i)].get();
        if (!z) continue;
        const bool boxes = z->BoxesRemain();
        // The current room counts here, although the distances below leave it out.
        if (boxes) allCleared = false;
        if (i == c) continue;
        const int back = PositiveMod(c - i, n), fwd = PositiveMod(i - c, n);
        if (!z->isZoneValid()) note(invalid, back, fwd);
        if (boxes) note(boxed, back, fwd);
    }
    // Each side gets two flags, one for a direct neighbour and one for any room within the half.
    // With six rooms and the only match two ahead, just the forward second flag and the floorplan
    // flag are set.
    const auto show = [n, h](const nearest& m, auto set) {
        set(m.back == 1, m.back < n && m.back <= h, m.fwd == 1, m.fwd < n && m.fwd <= h, m.floorplan);
    };
    // With every box emptied, the hints point to rooms with misplaced items, and only in the
    // validate phase. Until then they point to rooms with boxes.
    if (allCleared) {
        if (buttons) {
            if (m_phase == gamePhase::validate && !m_itemsValidAnywhere)
                show(invalid,
                     [buttons](bool l, bool la, bool r, bool ra, bool f) { buttons->SetInvalid(l, la, r, ra, f); });
            else
                buttons->SetInvalidOff();
            buttons->SetPulseOff();
        }
        return;
    }
    // The current room's own boxes come first: its hints keep whatever state they had.
    if (const zoneScript* current = zone(); current && current->BoxesRemain()) return;
    if (buttons)
        show(boxed, [buttons](bool l, bool la, bool r, bool ra, bool f) { buttons->SetPulse(l, la, r, ra, f); });
}

void gameScript::SetItemsValidAnywhere() {
    const bool on = gameStateScript::GetAccessSetting(gameStateScript::accessSetting::itemsanywhere) > 0;
    if (on == m_itemsValidAnywhere) return;
    m_itemsValidAnywhere = on;
    if (m_phase != gamePhase::validate) return;
    // The option changes what counts as valid, so the star is withdrawn and judged afresh. While
    // the game is inactive that is queued instead.
    if (m_gameActive) {
        CancelStar();
        EvaluateStar();
    } else {
        m_queueEvaulateStar = true;
    }
}

void gameScript::SetInvalidHighlight() {
    // Without the game's colour list (a stage opened on its own) the stage keeps its own partner colour.
    if (gameStateScript::GetValidationColorCount() <= 0) return;
    // Slot 1 must exist before it is written. Growing the list fills only missing slots with
    // white, so a first colour already set is kept.
    if (m_validationColors.size() < 2) m_validationColors.resize(2, engine::Color::white());
    m_validationColors[1] = gameStateScript::GetValidationColor();
}
