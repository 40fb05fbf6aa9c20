// A stage with the in-level screen host and six screen objects, each carrying a probe that writes
// the host's messages into one trace ("1 Lerp 0.25", "0 ControlsActive 1").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"
#include "grid/itemScript.h"
#include "stage/gameScript.h"
#include "ui/gameUIScript.h"

namespace screen_test {

// A static inside an inline function is one object for all sources that include this header. It
// outlives each stage, so lines stay in it until someone clears it, as Open does.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

class screenProbe : public engine::Component {
    ENGINE_COMPONENT(screenProbe)
public:
    int index = 0;
    // A stream prints 0.25 as "0.25", where std::to_string would give "0.250000", so the expected
    // lines stay short.
    void Lerp(float t) {
        std::ostringstream s;
        s << index << " Lerp " << t;
        Trace().push_back(s.str());
    }
    // The suffix records that the screen's own active flag was off when the message came, so a
    // trace also shows whether activation or the message happened first.
    void ControlsActive(bool v) {
        Trace().push_back(std::to_string(index) + " ControlsActive " + (v ? "1" : "0") +
                          (gameObject().activeSelf() ? "" : " (inactive)"));
    }
    // Registers both methods under the message names, so the host can reach a probe without
    // knowing its type.
    void bindings(engine::Bindings& b) override {
        b.method("Lerp", &screenProbe::Lerp);
        b.method("ControlsActive", &screenProbe::ControlsActive);
    }
};

// Game and UI refer to each other. The screens are listed in index order, so S3 is screen 3, and
// S0 is the one that starts active.
inline const char* kScreensScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Camera"}, {"type": "gameScript", "m_zones": [{"ref": "Room"}],
     "m_uiScript": {"ref": "UI"}}]},
  {"name": "Room", "components": [{"type": "zoneScript"}]},
  {"name": "UI", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasGroup"},
     {"type": "gameUIScript", "m_game": {"ref": "Game", "component": "gameScript"},
      "m_canvasGroup": {"ref": "UI", "component": "CanvasGroup"},
      "m_screens": [{"ref": "UI/S0"}, {"ref": "UI/S1"}, {"ref": "UI/S2"}, {"ref": "UI/S3"}, {"ref": "UI/S4"},
                    {"ref": "UI/S5"}]}],
   "children": [
     {"name": "S0", "components": [{"type": "RectTransform"}]},
     {"name": "S1", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "S2", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "S3", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "S4", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "S5", "active": false, "components": [{"type": "RectTransform"}]}]}
]})";

// Builds the scene into a world and puts a probe on each screen.
struct ScreenStage {
    // The stage owns nothing: the caller keeps the world, and the other two pointers are good only
    // as long as that world and its scene are.
    engine::World* world = nullptr;
    gameScript* game = nullptr;
    gameUIScript* host = nullptr;

    // A failed ASSERT leaves this function but not the test that called it, so game and host can
    // still be null afterwards.
    void Open(engine::World& w, const char* scene = kScreensScene, const char* name = "2_screens") {
        world = &w;
        ASSERT_TRUE(w.LoadSceneFromJson(scene, name, "screens.json"));
        game = w.FindObjectOfType<gameScript>();
        host = w.FindObjectOfType<gameUIScript>(true);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(host, nullptr);
        // An index without a screen object is skipped, and a screen that already has a probe keeps
        // it, so no message is written twice.
        for (int i = 0; i < gameUIScript::c_screenCount; ++i)
            if (engine::Object* o = host->screenObject(static_cast<gameUIScript::ScreenIndex>(i)))
                if (!o->GetComponent<screenProbe>()) o->AddComponent<screenProbe>()->index = i;
        // The first frame runs before the trace is emptied, so messages sent while the scene
        // starts do not mix with those a test provokes.
        w.Step(0.02f);
        Trace().clear();
    }
    engine::Object* Screen(int i) const { return host->screenObject(static_cast<gameUIScript::ScreenIndex>(i)); }
    // The default step is a sixteenth of a second, which a float holds exactly, so four frames add
    // up to 0.25 with no rounding error.
    void Frames(int n, float dt = 0.0625f) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
};

}  // namespace screen_test
