// The game's own pixel-art pointer: follows the virtual pointer on whole art pixels, tints and
// animates by a state the stage and the screens set, plays a short strip on clicks, shows itself
// only while keyboard and mouse are active, and applies the operating system's cursor lock.
// It sits on a screen canvas scaled by the pixel size: the frame image (m_cursor) shows the strip,
// the fill image (m_cursorFill) under it takes the tint.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"

class uiCursor : public engine::Component {
    ENGINE_COMPONENT(uiCursor)
public:
    enum class cursorState : std::int32_t {
        none = 0,
        use = 1,
        valid = 2,
        invalidSpace = 3,
        invalidHeight = 4,
        invalidStackSpace = 5,
        invalidStackHeight = 6,
        hide = 7,
    };
    enum class CursorBehaviour : std::int32_t { Default = 0, ManualCursorState = 1, Custom = 2 };

    // ---- editor data ---------------------------------------------------------------------------------
    engine::Ref<engine::ui::RectTransform> m_cursorTransform;     // its own, taken when created (not editor data)
    engine::Ref<engine::ui::Image> m_cursor;                      // the frame image; its own image when unset
    engine::Ref<engine::ui::Image> m_cursorFill;                  // the tinted fill image
    std::vector<std::shared_ptr<engine::Sprite>> m_cursorFrames;  // at least 4
    engine::Color m_normal{0.7f, 0.7f, 0.7f, 1};
    engine::Color m_bright{1, 1, 1, 1};
    engine::Color m_invalid{1, 0.7f, 0.5f, 1};  // not used

    // ---- state -----------------------------------------------------------------------------------------
    cursorState m_lastState = cursorState::none;
    engine::Color m_lastColor{1, 1, 1, 1}, m_nextColor{1, 1, 1, 1};
    bool m_fillChange = false;
    float m_fillLerp = 0;
    int m_frame = 0;
    float m_frameTimer = 0;
    bool m_click = false;
    float m_pixelSize = 2, m_pixelDivision = 0.5f;
    bool m_cursorInUse = false;
    bool m_confineInGame = true;
    CursorBehaviour behaviour = CursorBehaviour::Default;
    bool isConfined = false;
    bool m_nextFrameLock = false;
    // What the images show; pushed to them whenever it changes.
    engine::Color m_fillColor{0.7f, 0.7f, 0.7f, 1};
    bool m_imagesEnabled = true;
    std::shared_ptr<engine::Sprite> m_shownFrame;

    CursorBehaviour Behaviour() const { return behaviour; }
    void set_Behaviour(CursorBehaviour _value);
    void OnBehaviourChanged() { RefreshCursorVisibility(); }
    bool IsConfined() const { return isConfined; }
    void set_IsConfined(bool _value);
    void set_confineInGame(bool _value) { m_confineInGame = _value; }
    void set_pixelSize(int _value);
    bool cursorInUse() const { return m_cursorInUse; }
    bool AreMouseEventsActive() const;
    void ShowCursor(bool _value);
    void RefreshCursorVisibility();
    void SetCursorPosition(float _x, float _y);
    void SetCursorState(cursorState _state);
    void Click() { m_click = true; }

    // A persistent overlay canvas (drawn over every other, taking no rays) holding a cursor with the
    // placeholder art of data/sprites/cursor.png, for a game whose start-up does not bring one yet.
    static uiCursor* CreatePersistent(engine::World& _world);
    // The canvas the cursor draws on, null when it is on none.
    engine::ui::Canvas* canvas() const;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void applyLock();
    void showFrame();
    void showFill();
    void showImages();
    int m_listener = 0;
};

// Puts the game's cursor back to its default behaviour in a scene that wants nothing special.
class simpleCursorScript : public engine::Component {
    ENGINE_COMPONENT(simpleCursorScript)
public:
    engine::Ref<uiCursor> m_cursor;
    void Start() override;
};
