// What the rooms, items, boxes, props, input and save code ask of the subsystems above them: the
// stage controller's small surface (its state, catalogue, templates, materials, pin art and the
// feedback hooks) and the game state's sticker, album, preference and cursor services. Code below
// the stage includes this header, never the stage controller's or the service's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "grid/itemTypes.h"
#include "input/vibrationScript.h"
#include "stage/gameTypes.h"
#include "state/statsTypes.h"

class itemScript;
class zoneScript;
class boxScript;
class uiCursor;
class radioToggleScript;
namespace engine {
class Material;
class Sprite;
}  // namespace engine

// The stage controller (`gameScript`) is the one implementation.
class stageServices : public engine::Component, public gameTypes, public statsTypes {
public:
    // The stage controller of the current world, null when there is none.
    static stageServices* Find();

    // ---- state ----
    // Whether the authoring view shows a pack category (a packShow value).
    virtual bool GetUnpackShow(int category) const = 0;

    // ---- catalogue ----
    virtual itemScript* GetItemType(const std::string& name) const = 0;
    virtual int32_t GetItemIndex(const std::string& name) const = 0;
    virtual boxScript* GetBoxType(const std::string& name) const = 0;
    virtual zoneScript* GetZoneFromName(const std::string& name) const = 0;
    virtual std::vector<itemScript*> GetItemsFromOtherZones(zoneScript* zone) const = 0;
    virtual int32_t GetItemsVolume(const std::vector<int32_t>& itemIndexes) const = 0;

    // ---- pins, feedback and sound hooks ----
    virtual void SetItemPins(itemTypes::pinState pinState, itemScript* item) = 0;
    virtual void BounceStart(itemScript* item) = 0;
    virtual void AudioPlace(itemScript* item, bool collision) = 0;
    // The put-down's drop sound, the one sound the stage plays.
    virtual void PlayDropSound() = 0;

    // ---- fixtures of the rooms ----
    // A fixture use by the room itself (a lamp): recorded, then saved.
    virtual void HistorySave(int usableIndex) = 0;
    // The stage's audio wheel, that sound anchors of shown rooms hang under; null before the start.
    virtual engine::Transform* audioWheel() const = 0;
    // The room the player is in, null before the stage starts.
    virtual zoneScript* currentZone() const = 0;

    // ---- what the props ask of the stage ----
    // The stage index (0 for the first stage), whether no menu pauses it, the current room's reverb.
    int32_t stageIndex() const;
    bool stageActive() const;
    uint32_t stageReverbID() const;
    // The stage's one music player (a tape deck or radio), its stop and its put-down or lift.
    void MusicPlayerStart(radioToggleScript* musicPlayer, int playerId);
    void MusicPlayerStop();
    void MusicPlayerPlace(bool value);
    // Sound requests; nothing is played.
    void playAudio(const std::string& event, engine::Object* target);
    void playAudio(const std::string& event, const std::string& itemID, engine::Object* target);
    // The active device family: 0 unknown, 1 keyboard, 2 gamepad, 3 touch.
    static int32_t ControllerInputType();

    // ---- stickers and photo mode ----
    virtual void UnlockSticker(std::shared_ptr<engine::Sprite> sprite, int32_t page) = 0;
    virtual void EnablePhotomode() = 0;

    // The validation overlay on the stage camera's object (items read only whether it is enabled).
    engine::Component* validationOverlay() const;

    // ---- what the rooms read of the stage ----
    std::vector<engine::Ref<zoneScript>> m_zones;
    gameState m_state = gameState::play;
    // Set while an item is lifted, cleared by its put-down feedback.
    bool itemMoving = false;
    std::vector<engine::Ref<itemScript>> m_itemTypes;
    engine::Ref<engine::Transform> m_boxParticles;
    engine::Ref<engine::Transform> m_keepAlive;
    engine::Ref<engine::Object> m_lineTemplate;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::shared_ptr<engine::Sprite> m_grid;
    std::shared_ptr<engine::Sprite> m_gridVertical;
    std::shared_ptr<engine::Sprite> m_join;
    std::vector<pinType> m_pinboardPins;
    std::vector<pinType> m_fridgeMagnets;

    // ---- services of the game state ----
    // True when the sticker was unlocked now for the first time and the award counts as new.
    static bool AwardSticker(stickers sticker, bool albumUnlock = false);
    static void SpecialEvent(specialEvents event);
    // Marks one of the game's toilets as flushed (the sticker comes with all of them).
    static void ToiletFlush(unlocks toilet);
    // The colour of the current album (the photo album item shows it).
    static int32_t AlbumColor();
    // The preferences changed and are written at the next save point.
    static void PrefSaveDirty();
    // The drawn cursor the game-state service hands out, null before it starts.
    static uiCursor* GetCursor();

    // ---- services of the input ----
    using vibrationMoment = vibrationScript::moment;
    // Rumbles the gamepad for a moment, panned 0 (left) to 1 (right).
    static void Vibrate(vibrationMoment moment, float pan) { vibrationScript::Trigger(moment, pan); }
};
