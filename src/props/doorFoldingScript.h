// A folding door of a room: a frame animation, closed first and fully open last. Open, the places
// behind it are usable and the places it folds over are not; it bounces while its drawer stack has a
// drawer out. Node sets, drawers and collider change when a move starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "engine/render/sprite.h"
#include "props/doorMotion.h"
#include "props/usableFixture.h"
#include "stage/stageServices.h"

class drawerManagerScript;
namespace engine {
class PolygonCollider2D;
class SpriteMask;
}  // namespace engine

class doorFoldingScript : public usableFixture, public doorMotion {
    ENGINE_COMPONENT(doorFoldingScript)
public:
    static constexpr float c_defaultDoorSpeed = 5;

    void Register(zoneScript* zone, int32_t usableIndex) override;
    // The usable index when the door starts to move, else -1 (a door without frames never moves).
    int32_t Use();
    std::shared_ptr<engine::Sprite> MaskFrame(int32_t _frame) const;
    // Starts closing an open door; no node, collider or drawer work.
    bool Check();
    bool PlaybackUse(int32_t _index, bool _animate) override;
    void SetSaveData(bool _open);
    bool GetSaveData() const { return isOpen(); }

    int32_t frameCount() const { return static_cast<int32_t>(m_animFrames.size()); }
    int32_t currentFrame() const { return m_currentFrame; }

    void Update() override;
    void fields(engine::Fields& f) override;

    // ---- the folding door ----
    std::string m_audioName = "folding_door";
    std::string m_audioImpact;
    engine::Ref<engine::Object> m_audioPosition;
    float m_doorSpeed = c_defaultDoorSpeed;
    engine::Ref<engine::SpriteMask> m_spriteMask;
    bool m_spriteMaskOnOpen = false;
    std::vector<std::shared_ptr<engine::Sprite>> m_spriteMaskFrames;
    std::vector<std::shared_ptr<engine::Sprite>> m_animFrames;
    engine::AnimationCurve m_motionOpen = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve m_motionClose = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve m_motionBounce = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 4, 4}, {0.25f, 1, 4, -1.3333334f}, {1, 0, -1.3333334f, -1.3333334f}});
    engine::Ref<drawerManagerScript> m_drawers;
    float m_bounceFraction = 1;
    bool m_depthChangeOnOpening = false;
    float m_depthChange = 0;
    engine::Vector3 m_startPosition;
    std::vector<engine::Vector2> m_physicsClosed;
    std::vector<engine::Vector2> m_physicsOpen;
    engine::Ref<engine::PolygonCollider2D> m_polygon;
    std::vector<int32_t> m_nodes;
    engine::Ref<engine::PolygonCollider2D> m_polygonOpen;
    std::vector<int32_t> m_nodesOpen;
    stageServices::vibrationMoment m_vibrationTrigger = stageServices::vibrationMoment::none;
    stageServices::vibrationMoment m_vibrationCollision = stageServices::vibrationMoment::collision;

private:
    std::string Who() const;
    void ShowFrame(int32_t _frame);
    void SetDepth(int32_t _frame);
    // The mask follows the frames while the door is on its way (and at rest too, when it should).
    void FollowMask(int32_t _frame, bool _stillMoving);
    void SwitchNodes(const std::vector<int32_t>& _nodes, bool _active);
    // Collider outline, drawers and both node sets of an end state.
    void ApplyRoom(bool _open);
    void Motion(float _dt);
    void Bounce(float _dt);

    int32_t m_currentFrame = -1;
};
