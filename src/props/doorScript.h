// A hinged door of a room: a frame-animated door that swings over grid nodes. Opening makes the
// places behind it usable and the places it swings over unusable; it refuses to pass through items,
// bouncing back and knocking them instead, and caps the clearance under the open door.
//
// Motion: m_lerp chases m_lerpTarget (0 closed, 1 open) at m_doorSpeed per second; a blocked use
// plays a bounce instead. A use is refused while either runs. Node sets, collider outline and cap
// change when a move starts, never when it ends; the target is what is saved.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "engine/render/sprite.h"
#include "stage/stageServices.h"
#include "props/doorMotion.h"
#include "props/usableFixture.h"

class drawerManagerScript;
class groundNodeDefineScript;
namespace engine {
class PolygonCollider2D;
class SpriteRenderer;
class SpriteMask;
}  // namespace engine

class doorScript : public usableFixture, public doorMotion {
    ENGINE_COMPONENT(doorScript)
public:
    enum class doorType : int32_t {
        splits = 0,       // drawn in vertical slices, each at the depth of the node column it covers
        simpleDepth = 1,  // each frame has one authored depth
        mask = 2          // frames keep their authored node indexes and depth
    };

    // One frame of the swing: its picture, the nodes it covers and how it is sliced.
    struct doorFrame {
        std::shared_ptr<engine::Sprite> m_frame;
        std::shared_ptr<engine::Sprite> m_frameShadow;
        std::vector<engine::Vector2> m_nodePositions;  // zone positions of the covered nodes
        std::vector<int32_t> m_nodeIndexes;            // matched at registration; -1 matches no node
        float m_depth = std::numeric_limits<float>::infinity();
        float m_depthOverride = 0;
        std::vector<engine::Vector2> m_splits;  // (x from the door's world x, depth of the slice)

        doorFrame() = default;
        doorFrame(std::shared_ptr<engine::Sprite> frame, std::shared_ptr<engine::Sprite> frameShadow)
            : m_frame(std::move(frame)), m_frameShadow(std::move(frameShadow)) {}

        float depth() const { return m_depth; }
        const std::vector<int32_t>& indexes() const { return m_nodeIndexes; }
        // The matched nodes, without the positions that matched none.
        std::vector<int32_t> validIndexes() const;
        bool hasGrids() const;

        // Both set the depth and match every position to the zone's nearest node.
        void matchIndexes(const zoneScript* zone, float depth);
        void matchIndexesSimple(const zoneScript* zone, float depth);
        // Fills m_splits from the lowest node of each column; answers the number of columns kept.
        int32_t calculateSplits(const zoneScript* zone, float xPosition);

        void fields(engine::Fields& f);
    };

    static constexpr float c_defaultDoorSpeed = 5;

    // ---- the fixture protocol ------------------------------------------------------------------
    void Register(zoneScript* zone, int32_t usableIndex) override;
    // The player's use: the usable index when the door starts to move, else -1. The list gets the
    // index of every fixture that started to move, blockers first.
    int32_t Use(std::vector<int32_t>& useList);
    // Shuts blockers, then answers the first frame of the coming swing that something blocks, or -1.
    int32_t TrySpace(std::vector<int32_t>& useList);
    bool TryClose(std::vector<int32_t>& useList);
    void RefreshGridSize();
    void SetFrame(int32_t frame);
    bool PlaybackUse(int32_t index, bool animate) override;
    void SetSaveData(bool open);
    int32_t frameCount() const { return static_cast<int32_t>(m_frames.size()); }
    // The frame shown last, -1 before any.
    int32_t currentFrame() const { return m_currentFrame; }

    void Update() override;
    void fields(engine::Fields& f) override;

    // Rumble moments of a use and of a bounce that hits something.
    stageServices::vibrationMoment m_vibrationTrigger = stageServices::vibrationMoment::none;
    stageServices::vibrationMoment m_vibrationCollision = stageServices::vibrationMoment::collision;

    // ---- the hinged door ----------------------------------------------------------------------
    std::string m_audioName = "cupboard";
    engine::Ref<engine::Object> m_audioPosition;
    float m_doorSpeed = c_defaultDoorSpeed;
    int32_t m_startHeight = 0;
    int32_t m_height = 0;
    float m_openDepth = 0;
    float m_openFinishDepth = 0;
    engine::Ref<engine::SpriteMask> m_mask;
    bool m_maskOpenOnly = false;
    engine::Vector3 m_basePosition;
    engine::Ref<engine::Transform> m_additional;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;
    engine::Ref<engine::SpriteRenderer> m_shadowRenderer;
    doorType m_type = doorType::splits;
    std::vector<doorFrame> m_frames;
    float m_depthBoostOnOpen = 0;
    float m_depthBoostRatio = 0;
    float m_depthBoostExtra = 0;
    std::vector<std::shared_ptr<engine::Sprite>> m_animFrames;
    // Curves the data leaves out run straight: lerp to frame fraction, bounce out and back.
    engine::AnimationCurve m_motion = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool m_useReverseCurve = false;
    engine::AnimationCurve m_motionReverse = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve m_motionBounce = engine::AnimationCurve(
        std::vector<engine::Keyframe>{{0, 0, 4, 4}, {0.25f, 1, 4, -1.3333334f}, {1, 0, -1.3333334f, -1.3333334f}});
    engine::Ref<engine::PolygonCollider2D> m_colliderOpen;
    std::vector<engine::Vector2> m_pointsClosed;
    std::vector<engine::Vector2> m_pointsOpen;
    engine::Ref<groundNodeDefineScript> m_sweepNode;
    engine::Ref<groundNodeDefineScript> m_openNode;
    bool m_bounceOpen = false;
    int32_t m_bounceFrame = -1;
    float m_bounceFraction = 1;
    engine::Ref<drawerManagerScript> m_drawerBlocker;
    engine::Ref<doorScript> m_doorBlocker;
    engine::Ref<drawerManagerScript> m_drawerAbove;
    engine::Ref<engine::PolygonCollider2D> m_polygon;
    std::vector<int32_t> m_nodes;
    engine::Ref<engine::PolygonCollider2D> m_polygonOpen;
    std::vector<int32_t> m_nodesOpen;
    int32_t m_sizeHint = 0;

private:
    bool Blocked(int32_t frame) const;
    // The clearance under the open door: the nodes of the last frame.
    void SetCap(int32_t size);
    void SwitchNodes(const std::vector<int32_t>& nodes, bool active);
    // Collider outline, the additional object and both node sets for an end state.
    void ApplyOutlineAndNodes(bool open);
    // The cap for an end state; closing also lets the drawer stack above set its clearance again.
    void ApplyCap(bool open);
    void StartMove(float target);
    void Motion(float dt);
    void Bounce(float dt);
    std::string Who() const;

    int32_t m_currentFrame = -1;
};

ENGINE_ENUM(doorScript::doorType, splits, simpleDepth, mask)
