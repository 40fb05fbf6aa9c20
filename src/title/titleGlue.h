// The title scenes' small components: the title's load button, the music flag, the stage names and
// quit, the volume control, and two that carry no behaviour.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine::ui {
class Slider;
}

// Fades to the title scene when its bound method is called, after shutting off input to the canvas
// group it sits in.
class simpleLoadTitleScript : public engine::Component {
    ENGINE_COMPONENT(simpleLoadTitleScript)
public:
    void LoadTitle();
    void bindings(engine::Bindings& b) override;
};

class titlePlayMusicEvent : public engine::Component {
    ENGINE_COMPONENT(titlePlayMusicEvent)
public:
    // Static, so it is shared by all instances and outlives the scene; the class itself never sets
    // it back to false.
    static inline bool m_fired = false;
    void Start() override { m_fired = true; }
};

class frontendScript : public engine::Component {
    ENGINE_COMPONENT(frontendScript)
public:
    // Each name sits at the index its own number gives, as "3_shareHouse" at 3. The "0" fills the
    // first place so that this holds.
    std::vector<std::string> m_stageNames{
        "0",         "1_childRoom",  "2_studioApt", "3_shareHouse", "4_boyfriendApt", "5_parentHouse",
        "6_soloApt", "7_partnerApt", "8_house"};
    void Quit();
    void bindings(engine::Bindings& b) override;
};

// Keeps the slider and the listener volume in step with the stored value.
class AudioControl : public engine::Component {
    ENGINE_COMPONENT(AudioControl)
public:
    engine::Ref<engine::ui::Slider> volumeslider;
    float MusicVolume = 0.5f;

    void SaveVolumeButton();
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    // Restores the stored volume on scene start without writing it.
    void Start() override { apply(); }

private:
    void apply();
};

class gameManagerScript : public engine::Component {
    ENGINE_COMPONENT(gameManagerScript)
};

class switch_main : public engine::Component {
    ENGINE_COMPONENT(switch_main)
};
