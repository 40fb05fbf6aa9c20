// Item set-up: the run-time parts an item template does not carry (material copies, the extra
// renderers of long art, back renderers, combine masks, the sprite mask, the sound anchor, pins, a
// copy of the capsule collider) and the table of collision outlines per pose. Built lazily, on
// the first pose change or outline request.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

using engine::Vector2;
using engine::Vector3;
using itemState = itemScript::itemState;

namespace {
// A copy of shared material i, or a default material when the stage has none there.
itemScript::MaterialRef CopyMaterial(size_t i) {
    const auto& table = itemScript::s_materials;
    // The copy is a separate object, so changing it leaves the stage's material as it was. An
    // index past the table and an empty slot both fall through to the default.
    if (i < table.size() && table[i]) return std::make_shared<engine::Material>(*table[i]);
    return std::make_shared<engine::Material>();
}
// Hands out the table's own material, not a copy, so a change made through it shows wherever that
// material is used. An index past the table gives null.
itemScript::MaterialRef SharedMaterial(size_t i) {
    const auto& table = itemScript::s_materials;
    return i < table.size() ? table[i] : nullptr;
}

// Parts a long footprint is drawn in: ceil(longer / shorter); 1 for a width the checks reject.
int32_t Parts(int32_t a, int32_t b) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo <= 0) return 1;
    // The division has to be in floats, or the remainder would be lost before rounding up: 2 by 5
    // gives 2.5 and so 3 parts, 2 by 4 gives exactly 2.
    return static_cast<int32_t>(std::ceil(static_cast<float>(hi) / static_cast<float>(lo)));
}

// The position is local to the parent. Callers add components after this returns, so a part made
// with active false receives them while it is switched off.
engine::Object* Child(const std::string& name, engine::Transform* parent, Vector3 local, bool active) {
    engine::Object* o = engine::World::get().CreateObject(name, parent);
    o->transform().set_localPosition(local);
    o->SetActive(active);
    return o;
}
}  // namespace

// Gathers the bad fields before logging, so one warning names them together. Standing and wall
// widths count only when the item uses those poses, so an unused zero does not reject a template.
bool itemScript::CheckAuthoredWidths() const {
    std::string bad;
    auto check = [&](const char* field, int32_t v) {
        if (v <= 0) bad += std::string(bad.empty() ? "" : ", ") + field;
    };
    check("m_xWidth", m_xWidth);
    check("m_yWidth", m_yWidth);
    if (m_usesStanding) {
        check("m_xStanding", m_xStanding);
        check("m_yStanding", m_yStanding);
    }
    if (m_usesWall) check("m_xWall", m_xWall);
    if (bad.empty()) return true;
    engine::Log::Warning("item template " + gameObject().name + " has no width in " + bad +
                             ": left out of the catalogue",
                         this);
    return false;
}

// Meant to run once per item, which m_init records: a second run would clear the lists but create
// the child objects again. The steps depend on each other, as the combine masks hang on the first
// renderer and StorePhysics runs only once the polygon collider is found.
void itemScript::Init() {
    // 1. How many renderers long art needs.
    int32_t parts = Parts(m_xWidth, m_yWidth);
    // The pose that needs the most parts decides: a 1 by 1 floor footprint with a 1 by 3 standing
    // one gives 3. Wall art takes m_xWall itself as its count, not a ratio.
    if (m_usesStanding) parts = std::max(parts, Parts(m_xStanding, m_yStanding));
    if (m_usesWall) parts = std::max(parts, m_xWall);
    if (m_usesHanger || m_usesRack) parts = std::max(parts, 2);

    // Without an art pivot the parts hang directly on the item, so pivot is never null below.
    engine::Transform* pivot = m_artPivot ? m_artPivot.get() : &transform();
    engine::SpriteRenderer* main = m_renderer.get();

    // 2, 3. Material copies and renderers.
    m_matGrid = CopyMaterial(2);
    m_renderers.clear();
    // One-part art gets a copy of material 2, longer art a copy of material 3. m_artOffset is set
    // only in the one-part case.
    if (parts == 1) {
        if (main) {
            m_mat = CopyMaterial(2);
            main->set_sharedMaterial(m_mat);
            m_renderers.emplace_back(main);
        }
        const int32_t x = FloorFootprint(m_lastFlatState).first;
        // Zero for a footprint one wide; for x = 3 it is 0.07 * (2 + 0.3) = 0.161.
        m_artOffset = 0.07f * (static_cast<float>(x - 1) + 0.15f * static_cast<float>(x - 1));
    } else if (main) {
        m_mat = CopyMaterial(3);
        main->set_sharedMaterial(m_mat);
        // The main renderer goes in first and the copies follow. The combine step relies on entry
        // 0 being there.
        m_renderers.emplace_back(main);
        engine::Object& mainObject = main->gameObject();
        // Starts at 1 because the main renderer is already the first part: three parts make two
        // copies.
        for (int32_t k = 1; k < parts; ++k) {
            engine::SpriteRenderer* copy = nullptr;
            if (&mainObject == &gameObject()) {
                // Art drawn on the item's own object: copying the object would copy the item.
                engine::Object* o = Child(mainObject.name + "(Clone)", pivot, {}, true);
                // The new renderer starts blank, so the look is carried over field by field. It
                // shares m_mat with the main renderer, so one material change reaches every part.
                copy = o->AddComponent<engine::SpriteRenderer>();
                copy->set_sprite(main->sprite());
                copy->set_color(main->color());
                copy->set_sortingOrder(main->sortingOrder());
                copy->set_maskInteraction(main->maskInteraction());
                copy->set_sharedMaterial(m_mat);
            } else {
                // Cloned after m_mat was put on the original, since nothing here sets the clone's
                // material afterwards. The clone becomes a sibling of the original.
                engine::Object* o = engine::Instantiate(&mainObject, mainObject.transform().parent());
                copy = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
            }
            // A clone without a renderer is skipped, so the list can be shorter than parts but
            // gets no null entry here.
            if (copy) m_renderers.emplace_back(copy);
        }
    }

    // 4. Combine masks for items that go inside a combine base.
    m_combineMask.clear();
    // The sorting group and both masks attach to the first renderer's object, so an item without
    // renderers gets none of them.
    if (m_usesCombine && !m_renderers.empty()) {
        engine::Object& r0 = m_renderers[0]->gameObject();
        auto* group = r0.AddComponent<engine::SortingGroup>();
        group->set_enabled(false);
        m_combineGroup = group;
        for (int i = 0; i < 2; ++i) {
            engine::Object* o = Child("combineMask" + std::to_string(i), &r0.transform(), {}, true);
            auto* r = o->AddComponent<engine::SpriteRenderer>();
            r->set_sharedMaterial(SharedMaterial(i == 0 ? 8 : 9));
            // The two masks sit on either side of sorting order 0, at -1 and 1. They and the group
            // start disabled, so creating them does not change how the item is drawn.
            r->set_sortingOrder(i == 0 ? -1 : 1);
            r->set_enabled(false);
            m_combineMask.emplace_back(r);
        }
    }

    // 5. Back renderers of hanging art.
    m_renderersBack.clear();
    // Hanger use decides when several flags are set: it takes material 1 and two back renderers,
    // while bar or hook alone take material 2 and one.
    if (m_usesHanger || m_usesBar || m_usesHook) {
        m_matBack = CopyMaterial(m_usesHanger ? 1 : 2);
        for (int i = 0; i < (m_usesHanger ? 2 : 1); ++i) {
            engine::Object* o = Child("back", pivot, {0, 0, 0.04f}, false);
            auto* r = o->AddComponent<engine::SpriteRenderer>();
            r->set_sharedMaterial(m_matBack);
            m_renderersBack.emplace_back(r);
        }
    }

    // 6, 7. Outlines and the collider's authored offset.
    m_polyCollision = GetComponent<engine::PolygonCollider2D>();
    // Without a polygon collider no outlines are gathered, and GetPolyCollision then finds nothing
    // to return.
    if (m_polyCollision) StorePhysics();
    if (engine::Collider2D* c = collider()) m_flippableOffsetCol = c->offset().x;

    // 8. A stacking item keeps a copy of its capsule for when things stand on it.
    if (m_stackID != stackId::none)
        if (auto* capsule = GetComponent<engine::CapsuleCollider2D>()) {
            // The copy sits on an inactive child and serves as a record of the authored shape.
            // Unstack reads it to undo the shrink that Stack applies to plates and bowls, so it
            // has to be taken before that shrink.
            engine::Object* o = Child("defaultCollision", &transform(), {}, false);
            auto* copy = o->AddComponent<engine::CapsuleCollider2D>();
            copy->set_size(capsule->size());
            copy->set_offset(capsule->offset());
            copy->set_direction(capsule->direction());
            m_defaultCollision = copy;
        }

    // 9. The sprite mask.
    m_mask.clear();
    if (main) {
        engine::Object* o = Child("Mask", pivot, {0, 0, -0.005f}, false);
        auto* mask = o->AddComponent<engine::SpriteMask>();
        mask->set_isCustomRangeActive(true);
        m_mask.emplace_back(mask);
    }

    // 10. The sound anchor.
    m_audioGO = Child("audio", &transform(), {}, true);

    // 11. Pins.
    m_pinTypes.assign(m_pinPositions.size(), -1);
    m_pinTransforms.clear();
    // Types, transforms and positions run in parallel, one entry per pin. The pins start inactive
    // at the pivot's origin; their authored positions are not applied here.
    for (size_t i = 0; i < m_pinPositions.size(); ++i) {
        engine::Object* o = Child("pin", pivot, {}, false);
        o->AddComponent<engine::SpriteRenderer>();
        m_pinTransforms.emplace_back(&o->transform());
    }

    // Set last, once the parts exist. GetPolyCollision calls Init while this is false, so a step
    // above that called it would start Init again.
    m_init = true;
}

// ---- collision outlines --------------------------------------------------------------------------

bool itemScript::TryAddPhysics(const SpriteRef& sprite, const SpriteRef& fallback, itemState state) {
    // The first of the two sprites with a physics shape wins, and only its shape 0 is used. On
    // failure the map has no new entry, which is how callers know a box is needed.
    for (const SpriteRef* s : {&sprite, &fallback}) {
        if (*s && (*s)->GetPhysicsShapeCount() > 0) {
            std::vector<Vector2> points;
            (*s)->GetPhysicsShape(0, points);
            m_physicShapes[state] = std::move(points);
            return true;
        }
    }
    return false;
}

// Builds the six-point silhouette of an isometric box. A step in x goes right and up (0.14, 0.07),
// a step in y left and up (-0.14, 0.07), and each unit of size adds 0.17 of height. For 1, 1, 1
// with v = 0 the lowest point is (0, -0.07) and the highest (0, 0.24).
void itemScript::AddPhysicsProxy(int32_t x, int32_t y, int32_t size, float v, itemState state) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float v2 = v - 0.07f;
    const float h = 0.17f * static_cast<float>(size);
    m_physicShapes[state] = {{0, v2},
                             {-0.14f * fy, v2 + 0.07f * fy},
                             {-0.14f * fy, v2 + 0.07f * fy + h},
                             {0.14f * fx - 0.14f * fy, v2 + 0.07f * (fx + fy) + h},
                             {0.14f * fx, v2 + 0.07f * fx + h},
                             {0.14f * fx, v2 + 0.07f * fx}};
}

// Builds an upright parallelogram in which x runs left and up and y is height. For x = 2, y = 1
// the corners are (0.07, -0.11), (-0.21, 0.03), (-0.21, 0.20) and (0.07, 0.06).
void itemScript::AddPhysicsProxyFlat(int32_t x, int32_t y, itemState state) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    m_physicShapes[state] = {{0.07f, -0.11f},
                             {0.07f - 0.14f * fx, -0.11f + 0.07f * fx},
                             {0.07f - 0.14f * fx, -0.11f + 0.07f * fx + 0.17f * fy},
                             {0.07f, -0.11f + 0.17f * fy}};
}

std::vector<Vector2> itemScript::FlipPoints(const std::vector<Vector2>& points) {
    std::vector<Vector2> out(points);
    // Mirrors about the item's own x = 0 and keeps the point order, so the winding direction is
    // reversed.
    for (Vector2& p : out) p.x = -p.x;
    return out;
}

// Looks in the current art variant first and in the base art second, pose by pose, and fills gaps
// with generated boxes. Holder and stacked poses get no box, so their entries may be missing.
void itemScript::StorePhysics() {
    m_physicShapes.clear();
    const artVariant& v = art();
    const artVariant& b = artBase();
    using S = itemState;
    bool floor = false;
    // The |= form evaluates every call; a short-circuiting || would stop at the first outline and
    // leave the later poses unstored.
    floor |= TryAddPhysics(v.main, b.main, S::normal);
    floor |= TryAddPhysics(v.flipped, b.flipped, S::flipped);
    floor |= TryAddPhysics(v.reverse, b.reverse, S::reverse);
    floor |= TryAddPhysics(v.reverseFlipped, b.reverseFlipped, S::reverseFlipped);
    // One box, under normal, stands in only when none of the four floor poses has an outline.
    if (!floor) AddPhysicsProxy(m_xWidth, m_yWidth, m_size, 0, S::normal);
    TryAddPhysics(v.stacked, b.stacked, S::stacked);
    // A pair of poses gets a box when neither of its sprites has an outline.
    auto pair = [&](const SpriteRef artVariant::*first, S a, const SpriteRef artVariant::*second, S c) {
        // Both results are stored before they are combined, so success with the first pose does
        // not skip the second.
        const bool one = TryAddPhysics(v.*first, b.*first, a);
        const bool two = TryAddPhysics(v.*second, b.*second, c);
        return one || two;
    };
    if (m_usesHook && !pair(&artVariant::hook, S::hooked, &artVariant::hookFlipped, S::hookedFlipped))
        AddPhysicsProxy(1, 1, 3, 0, S::hooked);
    if (m_usesHolder) pair(&artVariant::holder, S::holder, &artVariant::holderFlipped, S::holderFlipped);
    // The start height falls by 0.17 per unit of size, as much as the box grows, so its top stays
    // level while the bottom moves down: size 3 starts at -0.41. The hanger box works likewise,
    // but the rack box starts at a fixed -0.24 and grows upward.
    if (m_usesBar && !pair(&artVariant::bar, S::bar, &artVariant::barFlipped, S::barFlipped))
        AddPhysicsProxy(1, m_yWidth, m_sizeHanger, static_cast<float>(m_sizeHanger - 1) * -0.17f - 0.07f, S::bar);
    if (m_usesRack && !pair(&artVariant::rack, S::rack, &artVariant::rackFlipped, S::rackFlipped))
        AddPhysicsProxy(1, 3, m_sizeHanger, -0.24f, S::rack);
    if (m_usesHanger && !pair(&artVariant::hanger, S::hanger, &artVariant::hangerFlipped, S::hangerFlipped))
        AddPhysicsProxy(1, 3, m_sizeHanger, static_cast<float>(m_sizeHanger) * -0.17f - 0.07f, S::hanger);
    if (m_usesStanding && !pair(&artVariant::standing, S::standing, &artVariant::standingFlipped, S::standingFlipped))
        AddPhysicsProxy(m_xStanding, m_yStanding, m_sizeStanding, 0, S::standing);
    if (m_usesWall && !pair(&artVariant::wall, S::wallLeft, &artVariant::wallFlipped, S::wallRight))
        AddPhysicsProxyFlat(m_xWall, m_yWall, S::wallLeft);
    if (m_usesCombine && !TryAddPhysics(v.combined, b.combined, S::combined))
        AddPhysicsProxy(1, 1, 1, 0.5f, S::combined);
}

// Answers only for the two standing styles; others get an empty list. A missing pose is served by
// mirroring its partner, which is why StorePhysics can store its standing box under one pose only.
std::vector<Vector2> itemScript::GetPolyCollision(nodeStyle style) {
    if (!m_init) Init();
    itemState own, partner;
    if (style == nodeStyle::standing) {
        own = itemState::standing;
        partner = itemState::standingFlipped;
    } else if (style == nodeStyle::standingFlipped) {
        own = itemState::standingFlipped;
        partner = itemState::standing;
    } else {
        return {};
    }
    if (auto it = m_physicShapes.find(own); it != m_physicShapes.end()) return it->second;
    if (auto it = m_physicShapes.find(partner); it != m_physicShapes.end()) return FlipPoints(it->second);
    return {};
}

// Rejected templates are emptied in place rather than erased, so the remaining entries keep their
// indices. Readers of the list must accept null entries.
void itemScript::CheckCatalogue(std::vector<engine::Ref<itemScript>>& types) {
    for (auto& t : types)
        if (t && !t->CheckAuthoredWidths()) t.reset();
}
