// A pool of small sparkles under a UI element: a steady emission while the star shows, and a
// ring burst that draws the eye to a button.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "stage/stageScreens.h"

namespace engine {
class Sprite;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class uiSmallStarSpawner : public stageStarSpawner {
    ENGINE_COMPONENT(uiSmallStarSpawner)
public:
    // Room for the steady emission: at one sparkle every 0.05 s, lives of 1 s keep 20 slots busy.
    // A full burst of 24 fits too.
    static constexpr size_t c_poolSize = 26;
    // Tied to the 15 degree step in Burst; another count leaves a gap or overlaps.
    static constexpr size_t c_burstCount = 24;

    // One pooled sparkle.
    struct SmallStar {
        // True from Spawn until Advance reaches the lifetime; false marks the slot as free for
        // Update.
        bool m_active = false;
        engine::Ref<engine::ui::Image> m_star;
        engine::Ref<engine::Object> m_starGO;
        engine::Ref<engine::ui::RectTransform> m_starTransform;
        engine::Vector2 m_position, m_moveVector;
        // Must stay above zero, as Update divides the age by it; Spawn draws it from 0.5 to 1.5.
        float m_lifetime = 1;
        float m_age = 0;
        void Spawn(float angle, engine::Color color, const std::shared_ptr<engine::Sprite>& art);
        void Spawn(float angle, float speed, engine::Vector2 position, engine::Color color,
                   const std::shared_ptr<engine::Sprite>& art);
        void Advance(float dt, float t);
        void Place();
    };

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;

    void set_spawn(bool value) override;
    // Live sparkles change art too, since Update picks their sprite from the current set.
    void set_darkstar(bool value) override { m_darkstar = value; }
    void Burst(float x, float y) override;
    void SetColor(size_t index, engine::Color color) override;
    size_t ActiveCount() const;

    // ---- editor data ----
    bool m_spawn = false;
    bool m_darkstar = false;
    engine::Ref<engine::Object> m_smallStarTemplate;
    std::vector<std::shared_ptr<engine::Sprite>> m_smallStarArt, m_smallDarkStarArt;
    // By index: 0 normal emission, 1 dark star, 2 burst. Missing entries are read as white.
    std::vector<engine::Color> m_colors;

    // ---- state ----
    std::vector<SmallStar> m_smallStars;
    float m_starSpawnTimer = 0;
    // Radians, raised by 0.5 for each emitted sparkle, so successive ones leave about 29 degrees
    // apart.
    float m_starAngle = 0;

private:
    engine::Color ColorAt(size_t i) const;
    const std::vector<std::shared_ptr<engine::Sprite>>& Art() const;
};
