/*
 * Emits small UI sparkles from a fixed set of reusable objects. Start clones the template once per
 * slot; after that Update ages the live slots and gives at most one idle slot a new sparkle per
 * frame, while Burst overwrites the leading slots at once. A sparkle drifts on a damped velocity
 * pushed about by noise until its random lifetime ends and its slot is free again. The emission
 * timer and angle are shared by the whole pool and restart on set_spawn.
 */
#include "ui/uiSmallStarSpawner.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/math/mathf.h"
#include "engine/math/noise.h"
#include "engine/math/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(uiSmallStarSpawner)

namespace {
constexpr float kSpawnInterval = 0.05f;
// Times the 24 sparkles of c_burstCount this makes 360 degrees, a closed ring.
constexpr float kBurstStep = 0.2617994f;  // 15 degrees
std::shared_ptr<engine::Sprite> FirstOf(const std::vector<std::shared_ptr<engine::Sprite>>& art) {
    return art.empty() ? nullptr : art.front();
}
}  // namespace

// ---- one sparkle ------------------------------------------------------------------------------------------

void uiSmallStarSpawner::SmallStar::Spawn(float angle, engine::Color color,
                                          const std::shared_ptr<engine::Sprite>& art) {
    // Sine goes to x and cosine to y, so angle 0 points along +y: the move is (0, 80) and the
    // sparkle starts at (0, 24), already off the centre.
    const engine::Vector2 move{std::sin(angle) * 80.0f, std::cos(angle) * 80.0f};
    Spawn(angle, 80.0f, move * 0.3f, color, art);
}

void uiSmallStarSpawner::SmallStar::Spawn(float angle, float speed, engine::Vector2 position, engine::Color color,
                                          const std::shared_ptr<engine::Sprite>& art) {
    m_moveVector = {std::sin(angle) * speed, std::cos(angle) * speed};
    m_position = position;
    m_active = true;
    if (engine::Object* o = m_starGO.get()) o->SetActive(true);
    m_age = 0;
    m_lifetime = engine::Random::Range(0.5f, 1.5f);
    if (engine::ui::Image* image = m_star.get()) {
        image->set_color(color);
        image->set_sprite(art);
    }
    Place();
}

void uiSmallStarSpawner::SmallStar::Advance(float dt, float t) {
    m_age += dt;
    if (m_age >= m_lifetime) {
        m_active = false;
        if (engine::Object* o = m_starGO.get()) o->SetActive(false);
        return;
    }
    const float x = m_position.x, y = m_position.y;
    // Damping per frame: a dt of 0.02 keeps 98 percent of the velocity.
    m_moveVector = m_moveVector * (1.0f - dt);
    m_moveVector.x += (engine::PerlinNoise(0.05f * x + t, 0.05f * y) - 0.5f) * 250.0f * dt;
    // The offset of 100 samples another part of the noise, so the push on y differs from the one
    // on x.
    m_moveVector.y += (engine::PerlinNoise(0.05f * x + t, 0.05f * y + 100.0f) - 0.5f) * 250.0f * dt;
    m_position = m_position + m_moveVector * dt;
    Place();
}

// Sparkles sit on even pixels.
void uiSmallStarSpawner::SmallStar::Place() {
    // Only the drawn position is rounded: 7.4 becomes 2 * Round(3.7) = 8. m_position keeps its
    // fraction, so slow drift still adds up.
    if (engine::ui::RectTransform* rect = m_starTransform.get())
        rect->set_anchoredPosition(
            {2.0f * engine::Round(m_position.x / 2.0f), 2.0f * engine::Round(m_position.y / 2.0f)});
}

// ---- the pool ---------------------------------------------------------------------------------------------

void uiSmallStarSpawner::Start() {
    m_smallStars.assign(c_poolSize, SmallStar{});
    engine::Object* original = m_smallStarTemplate.get();
    for (SmallStar& star : m_smallStars) {
        engine::Object* o = original ? engine::Instantiate(original, &transform()) : nullptr;
        // Without an object the slot still spawns and ages, but it draws nothing.
        if (!o) continue;
        o->SetActive(false);
        star.m_starGO = o;
        star.m_star = o->GetComponent<engine::ui::Image>();
        star.m_starTransform = o->GetComponent<engine::ui::RectTransform>();
    }
}

engine::Color uiSmallStarSpawner::ColorAt(size_t i) const {
    return i < m_colors.size() ? m_colors[i] : engine::Color::white();
}

const std::vector<std::shared_ptr<engine::Sprite>>& uiSmallStarSpawner::Art() const {
    return m_darkstar ? m_smallDarkStarArt : m_smallStarArt;
}

// Restarts the rhythm even when the value is unchanged; sparkles already flying live out their
// time.
void uiSmallStarSpawner::set_spawn(bool value) {
    m_spawn = value;
    m_starSpawnTimer = 0;
    m_starAngle = 0.1f;
}

size_t uiSmallStarSpawner::ActiveCount() const {
    size_t n = 0;
    for (const SmallStar& s : m_smallStars) n += s.m_active ? 1 : 0;
    return n;
}

void uiSmallStarSpawner::Update() {
    const float dt = engine::Time::deltaTime;
    bool due = false;
    if (m_spawn) {
        m_starSpawnTimer += dt;
        if (m_starSpawnTimer > kSpawnInterval) {
            // Subtracting keeps the remainder: a timer of 0.06 leaves 0.01 towards the next
            // sparkle.
            m_starSpawnTimer -= kSpawnInterval;
            due = true;
        }
    }
    const auto& art = Art();
    for (SmallStar& star : m_smallStars) {
        if (star.m_active) {
            star.Advance(dt, engine::Time::time);
            const float a = star.m_age / star.m_lifetime;
            // Advance may just have ended this sparkle, so m_active is tested again.
            if (star.m_active && a < 1.0f && !art.empty())
                if (engine::ui::Image* image = star.m_star.get()) {
                    // Squaring the age holds the early sprites longer: with 4 sprites, a = 0.5
                    // gives 0.25 * 4 = frame 1, and frame 3 waits until about 0.87.
                    const auto frame = static_cast<size_t>(std::floor(a * a * static_cast<float>(art.size())));
                    image->set_sprite(art[std::min(frame, art.size() - 1)]);
                }
        } else if (due) {
            star.Spawn(m_starAngle, ColorAt(m_darkstar ? 1 : 0), FirstOf(art));
            m_starAngle += 0.5f;
            due = false;
        }
    }
    if (due) engine::Log::Warning("uiCompleteScript : star couldn't be spawned!", this);
}

// Live sparkles among the first slots are restarted, not spared. Before Start the pool is empty
// and nothing happens.
void uiSmallStarSpawner::Burst(float x, float y) {
    const size_t n = std::min(c_burstCount, m_smallStars.size());
    for (size_t i = 0; i < n; ++i)
        m_smallStars[i].Spawn(static_cast<float>(i) * kBurstStep, 160.0f, {x, y}, ColorAt(2), FirstOf(m_smallStarArt));
}

void uiSmallStarSpawner::SetColor(size_t index, engine::Color color) {
    // Setting index 2 on an empty list makes white, white, color.
    if (index >= m_colors.size()) m_colors.resize(index + 1, engine::Color::white());
    m_colors[index] = color;
}

void uiSmallStarSpawner::fields(engine::Fields& f) {
    f("m_spawn", m_spawn);
    f("m_darkstar", m_darkstar);
    f("m_smallStarTemplate", m_smallStarTemplate);
    f("m_smallStarArt", m_smallStarArt);
    f("m_smallDarkStarArt", m_smallDarkStarArt);
    f("m_colors", m_colors);
}
