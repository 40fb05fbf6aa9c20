// What the stage controller asks of the in-level screens. The screens live in src/ui, above the
// stage, so the stage reaches them through these small bases: the screen host, the completion star
// and its sparkle spawner. The screens derive from them; the stage finds them on its HUD objects.
#pragma once

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "stage/gameTypes.h"

// The in-level screen host (gameUIScript).
class stageScreenHost : public engine::Component {
public:
    // The stage of the current world's host, null when the scene has none.
    static stageScreenHost* Find();
    // A replay starts: the interface takes no input and the HUD is hidden.
    virtual void DisableInterface() = 0;
    virtual void set_ignoreNextMenuChange(bool value) = 0;
    // Sound names the stage-side HUD reads (the hooks play nothing).
    std::string m_audioRoomIconsAppear, m_audioFloorplanIconAppear;
    std::string m_audioValidateAppear, m_audioValidateOn, m_audioValidateOff;
};

// The pool of sparkles under a UI element (uiSmallStarSpawner).
class stageStarSpawner : public engine::Component {
public:
    // A ring of sparkles from a local position.
    virtual void Burst(float x, float y) = 0;
    virtual void set_spawn(bool value) = 0;
    virtual void set_darkstar(bool value) = 0;
    // Sets one of the pool's colours, growing the list with white when it is shorter.
    virtual void SetColor(size_t index, engine::Color color) = 0;
};

// The completion star (uiCompleteScript).
class stageCompleteStar : public engine::Component {
public:
    // allItemsValid shows the gold star, noItemsValid the dark one, unfinished hides it.
    virtual void Active(gameTypes::gameEndMode mode) = 0;
    // No sounds or vibration on the next shows and hides (the hide on completion).
    virtual void set_silent(bool value) = 0;
    virtual stageStarSpawner* starSpawner() const = 0;
};

class gameScript;
namespace engine {
class Sprite;
}

// The announcement of a newly unlocked sticker (stickerUnlockScript), among the stage's children.
class stageStickerUnlock : public engine::Component {
public:
    virtual void Init(gameScript* game) = 0;
    virtual void UnlockSticker(std::shared_ptr<engine::Sprite> sprite) = 0;
    virtual bool sequenceActive() const = 0;
};
