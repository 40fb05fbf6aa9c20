// The stage controller: one per stage scene, on the object named "Game" that also carries the
// stage camera. This header holds the surface the rooms, items, boxes and props use: its state,
// catalogue, templates and materials, pins, carry-over records, history, bounce, sound and music
// hooks. The stage loop, camera, saving and replay grow from here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "state/saveData.h"

class boxScript;
class radioToggleScript;
class cameraOverlayScript;
namespace engine::ui {
class Button;
}

class gameScript : public engine::Component {
    ENGINE_COMPONENT(gameScript)
public:
    enum class gameState : int32_t { play = 0, arrange = 1, pack = 2 };
    enum class packShow : int32_t { unboxed = 0, boxed = 1, unmovable = 2, movable = 3, boxes = 4 };
    enum class musicPlayerId : int32_t { player0 = 0, player1 = 1, player2 = 2 };
    // History actions; there is no 0.
    enum class ha : uint8_t {
        changeZone = 1, boxOpen = 2, boxTake = 3, boxClear = 4, itemRotate = 5, itemInteract = 6,
        itemPickUp = 7, itemPlace = 8, itemShelf = 9, stageUse = 10
    };

    // One recorded action of a stage: an action byte and a 16-bit value, stored as the save records keep it.
    using historyEvent = ::historyEvent;

    // Pin art of pinboard pins and fridge magnets.
    struct pinType {
        std::shared_ptr<engine::Sprite> sprite;
        engine::Color tint = engine::Color::white();
        void fields(engine::Fields& f);
    };

    // A carry-over match entry.
    struct matchItem {
        engine::Ref<itemScript> item;
        int32_t zone = 0;
        engine::Vector2 position;
        zoneScript::itemNode::nodeStyle style = zoneScript::itemNode::nodeStyle::flat;
        zoneScript::itemNode::nodeType type = zoneScript::itemNode::nodeType::none;
        matchItem() = default;
        matchItem(itemScript* _item, int32_t _zone, engine::Vector2 _position, zoneScript::itemNode::nodeStyle _style,
                  zoneScript::itemNode::nodeType _type)
            : item(_item), zone(_zone), position(_position), style(_style), type(_type) {}
    };

    // A row of the carry-over replace and mimic tables.
    struct MatchReplace {
        std::string m_sourceName;
        int32_t m_sourceVariant = 0;
        std::string m_replaceName;
        int32_t m_replaceVariant = 0;
        void fields(engine::Fields& f);
    };

    static constexpr int32_t c_maxHistoryPerZone = 900;

    // The stage controller of the current world: the one component of its type, else the one on
    // the object named "Game"; null when there is none.
    static gameScript* Find();

    // ---- state --------------------------------------------------------------------------------
    gameState state() const { return m_state; }
    void set_state(gameState value);
    zoneScript* zone() const;
    uint32_t reverbID() const;
    bool gameActive() const { return m_gameActive; }
    bool GetUnpackShow(int category) const;

    // ---- catalogue ----------------------------------------------------------------------------
    itemScript* GetItemType(const std::string& name) const;
    int32_t GetItemIndex(const std::string& name) const;
    boxScript* GetBoxType(const std::string& name) const;
    zoneScript* GetZoneFromName(const std::string& name) const;
    std::vector<itemScript*> GetItemsFromOtherZones(zoneScript* zone) const;
    float GetItemsVolume(const std::vector<int32_t>& itemIndexes) const;

    // ---- pins -----------------------------------------------------------------------------------
    void SetItemPins(itemScript::pinState pinState, itemScript* item);

    // ---- history, feedback and sound ------------------------------------------------------------
    // Records one event. Folding of repeated room changes, turns and pick-ups comes with the
    // history rules; a fixture used twice in a row already cancels out here.
    void HistoryRecord(ha action, int value, int node);
    void HistorySave(int usableIndex);
    void BounceStart(itemScript* item);
    void AudioPlace(itemScript* item, bool collision);
    // The place event an item would name; the hooks play nothing.
    std::string AudioPlaceEvent(itemScript* item, bool collision) const;
    void playAudio(const std::string& event, engine::Object* target) { (void)event, (void)target; }
    void playAudio(const std::string& event, const std::string& itemID, engine::Object* target) {
        (void)event, (void)itemID, (void)target;
    }
    void SetMusicState(const std::string& state);
    void MusicPlayerStart(radioToggleScript* musicPlayer, int playerId);
    void MusicPlayerStop();
    void MusicPlayerPlace(bool value);

    void fields(engine::Fields& f) override;
    // Empties the catalogue slots of templates that cannot be placed (a width of 0), keeping
    // every item-type index where it was, and hands the stage's shared materials to its items.
    void Awake() override;

    // ---- fields -------------------------------------------------------------------------------
    std::vector<engine::Ref<zoneScript>> m_zones;
    int32_t m_currentZone = 0;
    int32_t m_currentStage = 0;
    gameState m_state = gameState::play;
    bool m_gameActive = true;
    bool itemMoving = false;
    std::array<bool, 5> m_selectCurrentShow{true, true, true, true, true};
    engine::Ref<itemScript> m_selectCurrentItem;
    engine::Ref<boxScript> m_selectCurrentBox;

    std::vector<engine::Ref<itemScript>> m_itemTypes;
    std::vector<int32_t> m_itemTypesTime;
    std::string m_itemRefreshOld;
    std::string m_itemRefreshNew;
    std::vector<engine::Ref<boxScript>> m_boxTypes;

    engine::Ref<engine::Transform> m_boxParticles;
    engine::Ref<engine::Transform> m_keepAlive;
    engine::Ref<engine::Object> m_lineTemplate;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::shared_ptr<engine::Sprite> m_grid;
    std::shared_ptr<engine::Sprite> m_gridVertical;
    std::shared_ptr<engine::Sprite> m_join;
    std::vector<pinType> m_pinboardPins;
    std::vector<pinType> m_fridgeMagnets;
    engine::Ref<cameraOverlayScript> m_validationOverlay;

    std::vector<MatchReplace> m_stageMatchReplace;
    std::vector<MatchReplace> m_stageMatchMimic;
    std::vector<std::string> m_stageMatchIgnoreItems;

    std::vector<historyEvent> m_history;
    bool m_historyRecord = true;
    // Set at stage start to the room count times c_maxHistoryPerZone.
    int32_t m_maxHistory = c_maxHistoryPerZone;

    std::vector<engine::Ref<itemScript>> m_itemBounce;

    engine::Ref<engine::Transform> m_audioWheel;
    std::vector<engine::Ref<engine::Object>> m_audioRaised;
    engine::Ref<radioToggleScript> m_musicPlayer;
    engine::Ref<engine::Object> m_musicPlayerGO;
    std::string m_musicState;
    bool m_audioMusicShuffle = false;
    std::string m_audioPinboard;
    std::string m_fallbackAudioItem = "Mug";
    itemScript::audioID m_fallbackAudioID;
    // A replay that runs without animation keeps the music state.
    bool m_playbackActive = false;
    bool m_playbackAnimate = true;

    // Lays the stage out for a screen size: at stage start and after the display mode changed.
    void SetResolution(int width, int height);

    // ---- stickers and photo mode (gameScript_stickers.cpp) ----
    // Queues a sticker's unlock sequence in the stage and remembers its album page.
    void UnlockSticker(std::shared_ptr<engine::Sprite> sprite, int32_t page);
    // Shows the photo-mode button, then lets the sticker service report its next award.
    void EnablePhotomode();
    void PulsePhotomode();
    // The page of the last queued sticker, then -1.
    int32_t GetLastStickerUnlock() { return std::exchange(m_stickerLastUnlock, -1); }
    std::vector<std::shared_ptr<engine::Sprite>> m_stickerUnlockList;
    int32_t m_stickerLastUnlock = -1;
    float m_stickerUnlockDelay = 0.0f;
    engine::Ref<engine::ui::Button> m_photomodeButton;
    // Off while a sticker unlock plays: zoom, the floor plan and the menus wait.
    bool m_interfaceActive = true;
    // ---- end of stickers and photo mode ----

private:
    void fieldsArt(engine::Fields& f);  // with the art code
};

ENGINE_ENUM(gameScript::gameState, play, arrange, pack)
ENGINE_ENUM(gameScript::packShow, unboxed, boxed, unmovable, movable, boxes)
ENGINE_ENUM(gameScript::musicPlayerId, player0, player1, player2)
