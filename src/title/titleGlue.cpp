/*
 * Carries out the title scenes' button actions, which the bindings make callable by name. The
 * volume always travels through PlayerPrefs: SaveVolumeButton writes it, then apply reads it back
 * and hands it to the slider and the mixer.
 */
#include "title/titleGlue.h"

#include "engine/media/audio.h"
#include "engine/io/prefs.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(simpleLoadTitleScript)
ENGINE_REGISTER_COMPONENT(titlePlayMusicEvent)
ENGINE_REGISTER_COMPONENT(frontendScript)
ENGINE_REGISTER_COMPONENT(AudioControl)
ENGINE_REGISTER_COMPONENT(gameManagerScript)
ENGINE_REGISTER_COMPONENT(switch_main)

void simpleLoadTitleScript::bindings(engine::Bindings& b) { b.method("LoadTitle", &simpleLoadTitleScript::LoadTitle); }

void simpleLoadTitleScript::LoadTitle() {
    // Input is shut off before the fade starts, so the group's buttons cannot ask for the title
    // again during it.
    if (auto* group = GetComponentInParent<engine::ui::CanvasGroup>()) {
        group->set_blocksRaycasts(false);
        group->set_interactable(false);
    }
    gameStateScript::LoadSceneFade("title", 0.25f);
}

void frontendScript::bindings(engine::Bindings& b) { b.method("Quit", &frontendScript::Quit); }
void frontendScript::Quit() { engine::Application::Quit(); }

void AudioControl::fields(engine::Fields& f) {
    f("volumeslider", volumeslider);
    f("MusicVolume", MusicVolume);
}

void AudioControl::bindings(engine::Bindings& b) { b.method("SaveVolumeButton", &AudioControl::SaveVolumeButton); }

void AudioControl::SaveVolumeButton() {
    // Without a slider nothing is written, and apply goes on with the value already stored.
    if (volumeslider) engine::PlayerPrefs::SetFloat("VolumeValue", volumeslider->value());
    apply();
}

void AudioControl::apply() {
    // Reads as 0 when no volume has been saved yet.
    const float v = engine::PlayerPrefs::GetFloat("VolumeValue", 0);
    if (volumeslider) volumeslider->set_value(v);
    engine::Mixer::Get().SetListenerVolume(v);
}
