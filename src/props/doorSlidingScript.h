// A sliding door of a room: one sprite that slides a whole number of steps along a grid direction.
// Open, the places behind it are usable and the drawer stacks behind it can be reached. A use may
// instead close a connected door in the way, moves a linked door with it, and bounces while a drawer
// behind it is out. Node sets, drawers, collider and blocker change when a move starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "props/doorMotion.h"
#include "props/drawerManagerScript.h"
#include "props/usableFixture.h"
#include "stage/stageServices.h"

namespace engine {
class Collider2D;
class PolygonCollider2D;
class SpriteMask;
}  // namespace engine

class doorSlidingScript : public usableFixture, public doorMotion {
    ENGINE_COMPONENT(doorSlidingScript)
public:
    // A drawer stack behind the door and how far the door swings back while it has drawers out.
    struct blockedDrawers {
        engine::Ref<drawerManagerScript> m_drawers;
        float m_bounceFraction = 1;
        blockedDrawers() = default;
        blockedDrawers(drawerManagerScript* drawers, float bounceFraction)
            : m_drawers(drawers), m_bounceFraction(bounceFraction) {}
        void fields(engine::Fields& f);
    };

    static constexpr float c_defaultDoorSpeed = 0.333f;
    // One step of a door or panel along a direction, in local units.
    static engine::Vector2 DirectionStep(zoneTypes::direction _direction);

    void Register(zoneScript* zone, int32_t usableIndex) override;
    int32_t Use() { return Use(false); }
    // The usable index of the door that moved (a connected door closed instead), or -1.
    int32_t Use(bool _link);
    // Asked as the connected door of another: starts closing when open (true, with its index).
    bool Check(int32_t& _usableIndex);
    void SetItemsActive();
    bool PlaybackUse(int32_t _index, bool _animate) override;
    void PlaybackUse(bool _animate);
    void SetSaveData(bool _open);
    bool GetSaveData() const { return isOpen(); }

    float lerp() const { return m_lerp; }
    int32_t doorPosition() const { return m_doorPosition; }
    bool maskOn() const;

    void Update() override;
    void fields(engine::Fields& f) override;

    // ---- the sliding door ----
    std::string m_audioName = "drawer";
    std::string m_audioImpact;
    engine::Ref<engine::Object> m_audioPosition;
    zoneTypes::direction m_direction = zoneTypes::direction::yAxis;
    int32_t m_doorRange = 10;
    engine::AnimationCurve m_motion = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool m_useReverseCurve = false;
    engine::AnimationCurve m_motionReverse = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve m_motionBounce = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 4, 4}, {0.25f, 1, 4, -1.3333334f}, {1, 0, -1.3333334f, -1.3333334f}});
    float m_doorSpeed = c_defaultDoorSpeed;
    engine::Vector3 m_basePosition;
    float m_bounceFraction = 1;
    bool m_bouncePositive = true;
    engine::Ref<doorSlidingScript> m_connectedDoor;
    engine::Ref<doorSlidingScript> m_linkedDoor;
    std::vector<engine::Ref<doorSlidingScript>> m_additionalDoors;
    engine::Ref<engine::Collider2D> m_connectedBlocker;
    stageServices::vibrationMoment m_vibrationCollision = stageServices::vibrationMoment::collision;
    std::vector<blockedDrawers> m_blockedDrawers;
    engine::Ref<drawerManagerScript> m_drawers;
    engine::Ref<engine::SpriteMask> m_spriteMask;
    int32_t m_maskThreshold = 0;
    engine::Ref<engine::PolygonCollider2D> m_polygon;
    std::vector<int32_t> m_nodes;
    engine::Ref<engine::PolygonCollider2D> m_openCollision;
    std::vector<engine::Vector2> m_closeCollisionPoints;
    int32_t m_doorPosition = 0;

private:
    std::string Who() const;
    // The first blocked-drawers entry whose stack has drawers out, or null.
    const blockedDrawers* DrawersOut() const;
    void EnableBlocked(bool _value);
    void SwitchNodes(bool _active);
    void SetMask(bool _on);
    void SetOutline(bool _open);
    void StartBounce(float _fraction);
    // Nodes, drawers, outline and blocker of an end state, as a restore leaves them.
    void ApplyRoom(bool _open);
    void Show(int32_t _p);
    void Motion(float _dt);
    void Bounce(float _dt);
};
