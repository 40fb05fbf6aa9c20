// One drawer of a drawer stack: an operable fixture with node blocks inside it. Pulled out, the
// blocks' nodes take items that travel with the drawer and are hidden while it is shut.
//
// Motion: m_lerp chases m_lerpTarget (0 shut, 1 out) at m_motionSpeed per second; a blocked pull-out
// plays a bounce instead, and a door knocking the stack jolts an open drawer. A use is refused while
// a move or a bounce runs. The target is what is saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "grid/zoneTypes.h"
#include "stage/stageServices.h"

class zoneScript;
class drawerManagerScript;
class extraNodesScript;
class itemScript;
namespace engine {
class Collider2D;
}

class drawerScript : public engine::Component {
    ENGINE_COMPONENT(drawerScript)
public:
    static constexpr float c_defaultSpeed = 3;
    // Steps of travel between shut and fully out.
    static constexpr int32_t c_defaultDrawRange = 36;

    // Called by its stack's registration: adds the inside nodes at the fully-out place, hides them
    // and returns the sound holder it creates at depth 0.
    engine::Object* Register(drawerManagerScript* manager, zoneTypes::direction direction, int32_t usableIndex);
    int32_t usableIndex() const { return m_usableIndex; }

    // The motion of one frame, called by the stack; true while the lerp is above 0 or a bounce runs.
    bool ManualUpdate();
    // The player's use: its usable index when it starts to move, else -1; every drawer or door that
    // started to move is added to the list.
    int32_t Use(std::vector<int32_t>& _useList);
    void TryClose(std::vector<int32_t>& _useList);
    // Shows or hides the inside nodes and the items lying in the drawer.
    void ActivateNodes(bool _active);
    // Starts a jolt (a door bumping the stack) at a start time, when the drawer is out.
    void Impact(float _offset);

    // The items lying in the drawer (bottom items of their stacks).
    void AddItem(itemScript* _item);
    void RemoveItem(itemScript* _item);
    void ClearItems() { m_items.clear(); }
    // The displacement from the fully-out place, where the inside nodes lie.
    engine::Vector3 GetOffset() const;

    bool PlaybackUse(int32_t _index, bool _animate);
    bool PlaybackMoving() const { return m_moving; }
    // Jumps to shut or out: no move, no bounce, no floor checks.
    void SetSaveData(bool _open);

    bool isOpen() const { return m_lerpTarget == 1.0f; }
    bool isActive() const { return m_lerp == 1.0f; }
    bool isClosed() const { return m_lerpTarget == 0.0f && !m_moving && !m_bounce; }
    int32_t drawHeight() const { return isOpen() ? m_height : 99; }
    bool moving() const { return m_moving; }
    bool bouncing() const { return m_bounce; }
    bool jolting() const { return m_impact; }
    // The drawer's own collider (the first 2D collider of its object), the one its stack switches.
    engine::Collider2D* ownCollider() const;

    void fields(engine::Fields& f) override;

    // ---- shared motion ------------------------------------------------------------------------
    float m_lerp = 0;
    float m_lerpTarget = 0;
    bool m_moving = false;
    bool m_bounce = false;
    float m_bounceLerp = 0;
    float m_audioOpen = 1;
    float m_audioClose = 0;
    bool m_audioOpenPlayed = false;
    bool m_audioClosePlayed = false;

    // ---- the drawer ---------------------------------------------------------------------------
    engine::Ref<drawerManagerScript> m_manager;
    std::string m_audioName = "drawer";
    engine::Ref<engine::Object> m_audioPosition;
    int32_t m_height = 0;
    bool m_boost = false;
    bool m_inFront = false;
    engine::Vector3 m_basePosition;
    engine::Vector2 m_movement;
    int32_t m_drawRange = c_defaultDrawRange;
    int32_t m_drawPosition = 0;
    // Curves the data leaves out run straight: lerp to travel, bounce out and back.
    engine::AnimationCurve m_motion = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool m_useReverseCurve = false;
    engine::AnimationCurve m_motionReverse = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve m_motionBounce = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 4, 4}, {0.25f, 1, 4, -1.3333334f}, {1, 0, -1.3333334f, -1.3333334f}});
    engine::Vector2 m_motionSpeed{c_defaultSpeed, c_defaultSpeed};
    float m_bounceDistance = 1;
    engine::Ref<itemScript> m_bounceHit;
    bool m_impact = false;
    float m_impactTime = 0;
    // The jolt's travel, in steps added to the fully-out travel; flat when the data gives none.
    engine::AnimationCurve m_impactCurve = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 0, 0}, {0.5f, -2, 0, 0}, {1, 0, 0, 0}});
    std::vector<engine::Ref<extraNodesScript>> m_nodes;
    engine::Ref<engine::Collider2D> m_blocker;
    std::vector<engine::Ref<itemScript>> m_items;
    int32_t m_usableIndex = -1;

private:
    zoneScript* Zone() const;
    void SetBlocker(bool _enabled);
    void Motion(float _dt);
    void Bounce(float _dt);
    // Writes the position only when the travel changed: a drawer at rest leaves its transform alone.
    void ApplyPosition();
    // Speeds the data gives as 0 or less take the default, once, with a warning.
    void CheckSpeeds();
    int32_t m_appliedPosition = 0;
};
