// Putting a box on its node or on another box, turning it, its stack links, its top-node block and
// the split art and shadow clip it gets at set-up.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/stageServices.h"

using engine::Vector3;

namespace {
// Works out where a box stands, links it into a stack, mirrors it when turned, and sets up its top
// nodes, split art and shadow clip. Place comes first, because it sets the node, stack parent and
// stack position that the set-up methods read. StandPosition is the shared calculation behind both
// Place and the drag preview. Top nodes go through AddTopNodes, where m_nodesCreated keeps the
// block from being added twice.
constexpr int32_t kUnlimited = 99;  // a box top's clearance
}  // namespace

void boxScript::Place(Vector3 _position, int32_t _node, boxScript* _stackParent, engine::Transform* _zone) {
    Create();
    // 2.
    if (engine::SpriteRenderer* art = m_art.get()) {
        // Undoes the half transparency and raised sorting order that an invalid Hover leaves.
        art->set_color(engine::Color::white());
        art->set_sortingOrder(0);
    }
    // 1., 3., 4.
    const Vector3 p = StandPosition(_position, _stackParent);
    // 5.
    transform().SetParent(_zone, true);
    transform().set_position(p);
    if (m_art) m_art->transform().set_localPosition({0, 0, 0});
    if (engine::PolygonCollider2D* c = Collider()) c->set_enabled(true);
    // 6.
    if (_stackParent) {
        // Both directions of the link are set here, and the level is one above the box below: 0 at
        // the bottom, then 1, then 2.
        m_stackParent = _stackParent;
        m_stackPosition = _stackParent->m_stackPosition + 1;
        _stackParent->m_stackChild = this;
    } else {
        // Only the level is reset; the link to a former parent is cleared by UnStack, which has to
        // run when a box leaves a stack.
        m_stackPosition = 0;
    }
    // 7.
    if (m_shadow) m_shadow->set_enabled(true);
    m_node = _node;
}

Vector3 boxScript::StandPosition(Vector3 _position, const boxScript* _stackParent) const {
    const int32_t a = std::min(xWidth(), yWidth());
    // Whole pixels, y half a pixel lower, as items are snapped.
    Vector3 p = itemScript::Snap(_position);
    // A smaller box is centred on the larger box below it.
    if (!_stackParent) {
        // The depth grows by 0.08 for each unit of the shorter side beyond the first: a 3 by 2 box
        // gets 0.08, a box one unit wide nothing.
        p.z = _position.z + static_cast<float>(a - 1) * 0.08f;
    } else {
        // Half the size difference on each axis, turned into a screen offset. A 1 by 1 box on a 3
        // by 1 box has f = -1 and g = 0, so it moves by 0.14 in x and 0.07 in y; equal sizes give
        // no shift.
        const float f = static_cast<float>(xWidth() - _stackParent->xWidth()) * 0.5f;
        const float g = static_cast<float>(yWidth() - _stackParent->yWidth()) * 0.5f;
        p.x += (f - g) * -0.14f;
        p.y += (f + g) * -0.07f;
        p.z = _position.z;
    }
    return p;
}

void boxScript::Turn() {
    Create();
    // 1.
    m_turned = !m_turned;
    // 2.
    if (m_artClosedFlipped) {
        // A box with its own flipped picture swaps sprites and leaves flipX alone; the others
        // mirror the one sprite.
        set_ArtSprite(m_turned ? m_artClosedFlipped : m_artClosed);
    } else {
        if (m_art) m_art->set_flipX(m_turned);
        if (m_artSplit) m_artSplit->set_flipX(m_turned);
    }
    // 3.
    if (m_shadow) m_shadow->set_flipX(m_turned);
    // 4.
    if (engine::SpriteMask* mask = m_mask.get(); mask && m_art) {
        // Has to follow the art change above, since the mask copies the resulting sprite and
        // mirrors itself by scale where the art uses flipX.
        mask->set_sprite(m_art->sprite());
        mask->transform().set_localScale({m_art->flipX() ? -1.0f : 1.0f, 1, 1});
    }
    // 5.
    if (m_contents)
        if (engine::Transform* holder = m_contents->transform().parent())
            holder->set_localScale({m_turned ? -1.0f : 1.0f, 1, 1});
    // 6.
    if (engine::PolygonCollider2D* c = Collider()) {
        // Starts from the unmirrored outline on each turn, so repeated turns cannot build up and
        // two turns restore the original shape.
        std::vector<engine::Vector2> points = m_polyPoints;
        if (m_turned)
            for (auto& pt : points) pt.x = -pt.x;
        c->set_points(points);
    }
}

Vector3 boxScript::GetStackPosition() const {
    const Vector3 p = transform().position();
    // The pixel height counts as 0.01 units per pixel, so 40 pixels raise the next box by 0.4. The
    // small step in z gives each level its own depth.
    return {p.x, p.y + static_cast<float>(m_pixelHeight) * 0.01f, p.z - 0.005f};
}

boxScript* boxScript::GetBox() {
    boxScript* top = this;
    // Stacks come from data: a cyclic one must not hang the game.
    for (int guard = 0; guard < 4096 && top->m_stackChild; ++guard) top = top->m_stackChild.get();
    return top;
}

void boxScript::Stack(boxScript* _child) { m_stackChild = _child; }

// Returns the box that was below, or null when there was none. The stack position keeps its old
// value until the next Place.
boxScript* boxScript::UnStack() {
    boxScript* below = m_stackParent.get();
    if (!below) return nullptr;
    // The parent may already hold another child, whose link must survive.
    if (below->m_stackChild.get() == this) below->m_stackChild = nullptr;
    m_stackParent = nullptr;
    return below;
}

void boxScript::Collision(bool _value) {
    if (engine::PolygonCollider2D* c = Collider()) c->set_enabled(_value);
}

// ---- top-node block -------------------------------------------------------------------------------

bool boxScript::AddTopNodes(zoneScript* _zone) {
    extraNodesScript* top = ExtraNodes();
    if (!top || !_zone || m_nodesCreated) return false;
    // 1.
    if (m_turned != m_turnedNodes) {
        // The node block follows the box's turn by swapping its sides. m_turnedNodes records which
        // way they now lie, so creating the nodes again without a turn does not swap them back.
        std::swap(top->m_xWidth, top->m_yWidth);
        m_turnedNodes = !m_turnedNodes;
    }
    // 2.
    const Vector3 p = transform().position();
    const Vector3 o = top->m_offset;
    const float w = static_cast<float>(top->m_xWidth), d = static_cast<float>(top->m_yWidth);
    // Derives the height level from the block's world position and size. With y = 1, z = 0 and a 3
    // by 2 block this is 16.67 + 4.5 = 21.17, rounded to 21.
    const int32_t h = engine::RoundToInt((p.y + o.y) * 16.6666f - (p.z + o.z) * 33.3333f + (w + d - 2.0f) * 1.5f);
    // 3.
    top->AddNodes(_zone, {0, 0, 0}, nullptr, h, kUnlimited, 5 * (m_stackPosition + 1));
    top->SetMaskLevel(_zone, 1);
    top->SetBoxTop(_zone, true);
    m_nodesCreated = true;
    return true;
}

// Returns true only if the block was really added or removed. Adding is refused while another box
// stands on top.
bool boxScript::CreateNodes(zoneScript* _zone, bool _value) {
    extraNodesScript* top = ExtraNodes();
    if (!_value) {
        if (!top || !m_nodesCreated) return false;
        top->RemoveNodes(_zone);
        m_nodesCreated = false;
        return true;
    }
    if (m_stackChild) return false;
    return AddTopNodes(_zone);
}

// ---- set-up: split art, shadow clip, top nodes ----------------------------------------------------

void boxScript::InitSplit(zoneScript* _zone) {
    engine::SpriteRenderer* art = m_art.get();
    // Only a bottom box is split, and only once; m_artSplit marks it as done.
    if (m_stackParent || !art || m_artSplit) return;
    // 1.
    const int32_t a = _zone ? _zone->GetGridForeground(m_node, xWidth(), yWidth()) : 0;
    // 2.
    std::shared_ptr<engine::Material> split;
    if (const stageServices* game = stageServices::Find(); game && game->m_materials.size() > 1)
        split = game->m_materials[1];
    // 3.
    engine::Object* o = engine::World::get().CreateObject("ArtSplit", &art->transform());
    o->transform().set_localPosition({0, 0, 0.07f});
    engine::SpriteRenderer* half = o->AddComponent<engine::SpriteRenderer>();
    half->set_sprite(art->sprite());
    half->set_flipX(art->flipX());
    half->set_sortingOrder(art->sortingOrder());
    m_artSplit = half;
    // 4. A box reaching into the foreground is drawn behind it, whole or by its back half.
    if (a != 0) {
        // For a 2 by 3 box, a value of 1 moves the whole box back by 6, split half included as a
        // child of the art. From 2 on, only the split half moves.
        if (a < std::min(xWidth(), yWidth())) {
            Vector3 p = transform().position();
            p.z += 6;
            transform().set_position(p);
        } else {
            o->transform().set_localPosition({0, 0, 0.07f + 6});
        }
    }
    // 5.
    if (split) {
        art->set_sharedMaterial(split);
        half->set_sharedMaterial(split);
    }
    auto halves = [](engine::SpriteRenderer* r, float start, float end) {
        engine::MaterialPropertyBlock block;
        // Reads the block before writing it, so other properties set on the renderer are kept. The
        // limits go here because both halves share one material.
        r->GetPropertyBlock(block);
        block.SetFloat("_SplitStart", start);
        block.SetFloat("_SplitEnd", end);
        r->SetPropertyBlock(block);
    };
    // The two ranges meet at 0, so together they cover the picture once. Turning the box swaps
    // which renderer has which side.
    halves(art, m_turned ? 0.0f : -10.0f, m_turned ? 10.0f : 0.0f);
    halves(half, m_turned ? -10.0f : 0.0f, m_turned ? 0.0f : 10.0f);
    // 6.
    if (engine::SpriteRenderer* shadow = m_shadow.get())
        shadow->transform().set_localPosition(o->transform().localPosition() + Vector3{0, 0, 0.001f});
}

void boxScript::InitShadowClip(zoneScript* _zone) {
    engine::SpriteRenderer* shadow = m_shadow.get();
    if (!shadow || m_maskShadow) return;
    const boxScript* below = m_stackParent.get();
    const engine::SpriteMask* level = !below && _zone ? _zone->GetBoxMask(m_node) : nullptr;
    // With neither a box below nor a level mask at the node, the shadow stays unclipped.
    if (!below && !level) return;
    // 1.
    engine::Object* o = engine::World::get().CreateObject("mask", &transform());
    // A level mask sits at the world origin with the shadow's depth, while a stacked box's mask
    // lies on top of the box below.
    o->transform().set_position(level ? Vector3{0, 0, shadow->transform().position().z} : below->GetStackPosition());
    // 2.
    engine::SpriteMask* mask = o->AddComponent<engine::SpriteMask>();
    mask->set_isCustomRangeActive(true);
    mask->set_frontSortingOrder(1);
    mask->set_backSortingOrder(0);
    if (level) {
        mask->set_sprite(level->sprite());
    } else if (const engine::SpriteRenderer* belowShadow = below->m_shadow.get()) {
        mask->set_sprite(belowShadow->sprite());
        // The mask is mirrored through its scale to match a flipped shadow below.
        o->transform().set_localScale({belowShadow->flipX() ? -1.0f : 1.0f, 1, 1});
    }
    o->AddComponent<engine::SortingGroup>();
    m_maskShadow = mask;
    // 3.
    shadow->set_maskInteraction(engine::SpriteMaskInteraction::VisibleInsideMask);
    // Keeps the world position, so the shadow does not jump when it goes under a mask that is
    // offset or mirrored.
    shadow->transform().SetParent(&o->transform(), true);
}

void boxScript::InitTopNodes(zoneScript* _zone) {
    // Unlike CreateNodes, this adds the block even when a box stands on top and then switches it
    // off, so the nodes already exist under the stack.
    if (!AddTopNodes(_zone)) return;
    // 4.
    if (m_stackChild)
        if (extraNodesScript* top = ExtraNodes()) top->ActivateNodes(_zone, false);
}
