// The grid box: an item whose pose has no picture is drawn as an isometric box of grid tiles shaped
// by its footprint and height, with a name label; a pose without a shadow picture gets dark tiles
// under its footprint. A rebuild happens only when something it draws from has changed: a carried
// item asks every frame.
#include <algorithm>
#include <filesystem>

#include "engine/core/assets.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "grid/itemScript.h"
#include "stage/stageServices.h"

using engine::Color;
using engine::Vector3;

namespace {
using S = itemScript::itemState;

// World-unit steps of the isometric grid. One tile along the x side goes 0.14 right and 0.07 up,
// one along the y side 0.14 left and 0.07 up, and one level of height 0.17 up, so tile (2, 0) on
// level 1 lies at 0.28, 0.31.
constexpr float kTileX = 0.14f, kTileY = 0.07f, kLevel = 0.17f;

bool IsWallPose(S s) { return s == S::wallRight || s == S::wallLeft; }

// The tile template's renderer, when the built-in template is there; else the stage's grid sprite.
struct Tile {
    itemScript::SpriteRef sprite;
    itemScript::MaterialRef material;
};
// The template is loaded only if its file exists, and its first sprite renderer supplies sprite
// and material together. If any link of that chain is absent, the stage's sprite is used; with no
// stage services either, the tile comes back empty.
Tile TileTemplate(engine::Object& _near, bool _vertical) {
    Tile t;
    const std::string path = _vertical ? "templates/gridtile_vertical.json" : "templates/gridtile_flat.json";
    engine::World* world = _near.world();
    std::error_code ec;
    if (world && std::filesystem::exists(engine::Assets::Resolve(path), ec))
        if (engine::Object* tpl = world->LoadTemplate(path))
            if (auto* r = tpl->GetComponentInChildren<engine::SpriteRenderer>(true)) {
                t.sprite = r->sprite();
                t.material = r->sharedMaterial();
                return t;
            }
    // The fallback gives no material, so a user of the tile has to test the material before
    // setting it.
    if (const stageServices* game = stageServices::Find()) t.sprite = _vertical ? game->m_gridVertical : game->m_grid;
    return t;
}

// One tile, named after its template, in the item's order and mask interaction.
engine::SpriteRenderer* NewTile(engine::Transform* _parent, bool _vertical, const Tile& _t, Vector3 _at, Color _tint,
                                bool _mirrored, int32_t _order, engine::SpriteMaskInteraction _interaction) {
    engine::Object* o = engine::World::get().CreateObject(_vertical ? "gridtile_vertical" : "gridtile_flat", _parent);
    o->transform().set_localPosition(_at);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->set_sprite(_t.sprite);
    r->set_color(_tint);
    r->set_flipX(_mirrored);
    r->set_sortingOrder(_order);
    r->set_maskInteraction(_interaction);
    return r;
}

engine::Transform* NewPivot(engine::Transform* _parent, Vector3 _local) {
    engine::Object* o = engine::World::get().CreateObject("grid", _parent);
    o->transform().set_localPosition(_local);
    return &o->transform();
}

// The reference is cleared even when its transform is already gone, so the caller can assign a new
// pivot right away.
void Drop(engine::Ref<engine::Transform>& _pivot) {
    if (engine::Transform* t = _pivot.get()) {
        // Hidden and let go at once: destruction waits for the end of the frame.
        t->gameObject().SetActive(false);
        // Detaching matters as well as hiding: PackingModeShow switches the children of the art
        // pivot on again, and a dropped box still parented there would reappear until it is
        // destroyed.
        t->SetParent(nullptr, false);
        engine::Destroy(&t->gameObject());
    }
    _pivot = nullptr;
}
}  // namespace

// One shadow picture anywhere in a pose family answers for the whole family: a variant with
// nothing but mainShadow gives true for reverseFlipped too.
bool itemScript::StateHasShadow() const {
    const artVariant& v = art();
    switch (m_state) {
        case S::normal:
        case S::flipped:
        case S::reverse:
        case S::reverseFlipped: return v.mainShadow || v.flippedShadow || v.reverseShadow || v.reverseFlippedShadow;
        case S::standing:
        case S::standingFlipped: return v.standingShadow || v.standingFlippedShadow;
        case S::wallRight:
        case S::wallLeft: return v.wallShadow || v.wallFlippedShadow;
        // These poses answer true without looking at a picture, which keeps ShowGrid from laying
        // dark tiles under an item that hangs or sits in a holder.
        case S::hooked:
        case S::hookedFlipped:
        case S::holder:
        case S::holderFlipped:
        case S::bar:
        case S::barFlipped:
        case S::rack:
        case S::rackFlipped:
        case S::hanger:
        case S::hangerFlipped: return true;
        default: return false;  // stacked and combined keys
    }
}

// Turns the pose into box measures for ShowGrid: tiles along both sides, levels of height, depth
// per tile and the shift of the box from its pivot. Poses without a case of their own, such as
// normal, reverse, holder and stacked, keep the plain footprint, height and zero shift set first.
void itemScript::GridValues(int32_t& _xSize, int32_t& _ySize, int32_t& _size, float& _depthStep, float& _gridOffsetX,
                            float& _gridOffsetY) const {
    _xSize = m_xWidth, _ySize = m_yWidth, _size = m_size;
    _depthStep = 0.07f, _gridOffsetX = 0, _gridOffsetY = 0;
    const float hanger = static_cast<float>(m_sizeHanger);
    switch (m_state) {
        case S::flipped:
        // A flipped pose swaps the sides: a 3 by 1 item covers 1 by 3.
        case S::reverseFlipped: _xSize = m_yWidth, _ySize = m_xWidth; break;
        case S::hooked:
        case S::hookedFlipped:
            _xSize = _ySize = 1, _size = m_sizeHook;
            // Keeps the top of the box at 0.51 whatever the hook size: size 3 has no shift, size 5
            // is 0.85 high and moves down by 0.34.
            _gridOffsetY = static_cast<float>(m_sizeHook - 3) * -0.17f;
            break;
        case S::standing: _xSize = m_xStanding, _ySize = m_yStanding, _size = m_sizeStanding; break;
        case S::standingFlipped: _xSize = m_yStanding, _ySize = m_xStanding, _size = m_sizeStanding; break;
        case S::wallRight:
            // A wall pose is one tile thin; m_xWall counts its columns and m_yWall its levels.
            _xSize = m_xWall, _ySize = 1, _size = m_yWall;
            _gridOffsetX = -0.07f, _gridOffsetY = -0.04f, _depthStep = 0.042f;
            break;
        case S::wallLeft:
            _xSize = 1, _ySize = m_xWall, _size = m_yWall;
            _gridOffsetX = 0.07f, _gridOffsetY = -0.04f, _depthStep = 0.042f;
            break;
        case S::bar:
        case S::barFlipped:
            _xSize = m_state == S::bar ? 1 : m_barWidth, _ySize = m_state == S::bar ? m_barWidth : 1;
            _size = m_sizeHanger;
            // Hangs the box below the bar: with m_sizeHanger 4 the shift is -0.58 against a height
            // of 0.68, so the top stays at 0.10 for any size.
            _gridOffsetY = (hanger - 1) * -0.17f - 0.07f;
            break;
        case S::hanger:
        case S::rack:
        case S::hangerFlipped:
        case S::rackFlipped: {
            const bool flippedRow = m_state == S::hangerFlipped || m_state == S::rackFlipped;
            _xSize = flippedRow ? 3 : 1, _ySize = flippedRow ? 1 : 3, _size = m_sizeHanger;
            // Centres the row of three: its tiles at 0, -0.14 and -0.28 move to 0.14, 0 and -0.14,
            // and the flipped row mirrors that.
            _gridOffsetX = flippedRow ? -0.14f : 0.14f;
            // For a hanger the middle top tile lands exactly on the pivot, since its own rise of
            // 0.07 and the full height are both taken off. A rack pose goes down by one level and
            // that 0.07 only.
            _gridOffsetY = m_state == S::hanger || m_state == S::hangerFlipped ? hanger * -0.17f - 0.07f : -0.24f;
            break;
        }
        default: break;
    }
}

// The direct parent decides first. Only an item with m_stackParent goes on to Parent(), because
// its direct parent need not be the drawer itself.
bool itemScript::InDrawer() const {
    const engine::Transform* own = transform().parent();
    if (own && own->gameObject().tag == "drawer") return true;
    if (!m_stackParent) return false;
    const engine::Transform* bottom = Parent();
    return bottom && bottom->gameObject().tag == "drawer";
}

// Compares the inputs, drops the old box, shadow and label, then builds whichever of them the pose
// needs. The steps share the variable deepest: the box or the art sets it and the shadow is laid
// just beyond it.
void itemScript::ShowGrid() {
    const bool hasArt = StateHasArt();
    const bool hasShadow = StateHasShadow();
    const bool drawer = InDrawer();
    // This record is the whole test for a rebuild. A new value that should change the drawing must
    // be added here, or a change in it alone leaves the old tiles standing.
    const gridInputs inputs{
        m_state, m_currentVariant,      m_display,    m_sortingLayer, m_foreground, m_maskId,   m_maskFrontSortingOrder,
        drawer,  GetStackSize(nullptr), m_showShadow, s_drawGrid,     s_drawText,   m_drawColor};
    if (m_gridBuilt && inputs == m_gridInputs) return;
    m_gridBuilt = true;
    m_gridInputs = inputs;

    // 1.
    Drop(m_gridPivot);
    // The old pivots go unconditionally, since the steps below may build no replacement, for
    // example when a pose with art follows one without.
    Drop(m_gridShadowPivot);
    Drop(m_gridTextPivot);

    int32_t xs = 1, ys = 1, height = 1;
    float step = 0.07f, ox = 0, oy = 0;
    GridValues(xs, ys, height, step, ox, oy);
    const auto interaction = drawer ? engine::SpriteMaskInteraction::VisibleOutsideMask
                                    : engine::SpriteMaskInteraction::None;
    // Box, masks and label hang on the art pivot and so move with the art when it is lifted.
    engine::Transform* pivot = m_artPivot ? m_artPivot.get() : &transform();
    float deepest = 0;

    // 2.
    if (s_drawGrid || !hasArt) {
        // The alphas multiply: an unplacable item with art and an opaque draw colour gets tiles of
        // 0.5 * 0.25 = 0.125.
        const Color m = m_display == displayType::unplacable ? Color(1, 1, 1, 0.5f) : Color::white();
        const float a = hasArt ? 0.25f : 1.0f;
        const int32_t l = std::max(xs, ys), sm = std::min(xs, ys);
        // Foreground n marks the bands that start at tile n - 1 or later. With 0 the limit becomes
        // 99, which no box of fewer than 100 tiles a side reaches.
        const float u = m_foreground == 0 ? 99.0f : static_cast<float>(m_foreground - 1);
        auto depthOf = [&](int32_t t) {
            // Tiles are grouped along the long side in bands as wide as the short side, and a band
            // shares one depth. With sides 5 and 2 and step 0.07, tiles 0 and 1 get 0, tiles 2 and
            // 3 get 0.14, and tile 4, a band cut to one tile, gets 0.21. The division needs sm
            // above 0, so call this only inside the check below.
            const int32_t band = t / sm;
            const int32_t start = sm * band;
            float d = step * static_cast<float>(std::min(sm, l - start) + sm * (band - 1));
            if (static_cast<float>(start) >= u) d += 6;
            return d;
        };
        engine::Transform* box = NewPivot(pivot, {ox, oy, -0.001f});
        m_gridPivot = box;
        const Tile flat = TileTemplate(gameObject(), false), vertical = TileTemplate(gameObject(), true);
        struct Made {
            Vector3 local;
            itemScript::SpriteRef sprite;
            bool mirrored;
        };
        // Remembers each tile so that the mask step can repeat its place, sprite and mirroring.
        std::vector<Made> made;
        auto tile = [&](bool isVertical, Vector3 at, Color tint, bool mirrored) {
            const Tile& t = isVertical ? vertical : flat;
            engine::SpriteRenderer* r = NewTile(box, isVertical, t, at,
                                                Color(tint.r * m.r, tint.g * m.g, tint.b * m.b, tint.a * m.a * a),
                                                mirrored, m_sortingLayer, interaction);
            // The box takes m_matGrid here; the template's own material is used for the shadow
            // tiles only.
            if (m_matGrid) r->set_sharedMaterial(m_matGrid);
            deepest = std::max(deepest, at.z);
            made.push_back({at, t.sprite, mirrored});
        };
        // A pose whose smaller side is 0 has no box to draw.
        if (sm > 0) {
            const Color c = m_drawColor;
            // The top face, which wall poses lack. A 2 by 1 floor box of height 3 gets 2 top
            // tiles, 6 on the x side and 3 on the y side.
            if (!IsWallPose(m_state))
                for (int32_t i = 0; i < xs; ++i)
                    for (int32_t j = 0; j < ys; ++j)
                        tile(false,
                             {kTileX * static_cast<float>(i - j),
                              kTileY * static_cast<float>(i + j) + kLevel * static_cast<float>(height),
                              depthOf(std::max(i, j))},
                             c, false);
            // The x side at half brightness; a left wall pose shows the y side instead.
            if (m_state != S::wallLeft)
                for (int32_t i = 0; i < xs; ++i)
                    for (int32_t k = 0; k < height; ++k)
                        tile(true,
                             {kTileX * static_cast<float>(i),
                              kTileY * static_cast<float>(i) + kLevel * static_cast<float>(k), depthOf(i)},
                             Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a), false);
            // The y side runs to the left with mirrored tiles at three quarters brightness, so the
            // two sides and the top can be told apart.
            if (m_state != S::wallRight)
                for (int32_t i = 0; i < ys; ++i)
                    for (int32_t k = 0; k < height; ++k)
                        tile(true,
                             {-kTileX * static_cast<float>(i),
                              kTileY * static_cast<float>(i) + kLevel * static_cast<float>(k), depthOf(i)},
                             Color(c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a), true);
        }
        // This also runs when a side is 0: the list of tiles is then empty and the item ends up
        // without masks.
        if (!hasArt) {
            // The item's masks take the box's shape, tile by tile.
            for (const auto& old : m_mask)
                if (engine::SpriteMask* mk = old.get()) engine::Destroy(&mk->gameObject());
            m_mask.clear();
            for (const Made& t : made) {
                engine::Object* o = engine::World::get().CreateObject("Mask", pivot);
                o->transform().set_localPosition({t.local.x, t.local.y, t.local.z - 0.005f});
                // The mirroring that a tile renderer gets from flipX is done here by a negative x
                // scale.
                o->transform().set_localScale({t.mirrored ? -1.0f : 1.0f, 1, 1});
                m_mask.emplace_back(NewItemMask(*o, t.sprite));
            }
        }
    }
    // 3.
    if (!s_drawGrid && hasArt) {
        deepest = 0;
        // Both an empty list and a last entry whose renderer is gone are caught, and the depth
        // then stays 0.
        if (m_renderers.empty() || !m_renderers.back()) {
            engine::Log::Warning(gameObject().name + " has art but no renderers!", this);
        } else {
            // With no box drawn, the last art renderer gives the depth the shadow has to lie
            // beyond.
            deepest = m_renderers.back()->transform().localPosition().z;
        }
    }
    // 4.
    if (hasArt && m_mask.size() >= 2) {
        // A pose with art needs one mask, so a longer list, such as the tile-by-tile step leaves,
        // is replaced by a single one.
        for (const auto& old : m_mask)
            if (engine::SpriteMask* mk = old.get()) engine::Destroy(&mk->gameObject());
        m_mask.clear();
        engine::Object* o = engine::World::get().CreateObject("Mask", pivot);
        o->transform().set_localPosition({0, 0, -0.005f});
        m_mask.emplace_back(NewItemMask(*o, nullptr));
        ConfigureMaskArt();
    }
    // 5.
    if (s_drawText == 1 || (s_drawText == 0 && !hasArt)) {
        const auto [fx, fy] = FlatFootprint();
        // The label rises with footprint and stack: 2 by 1 tiles and a stack size of 2 give 0.105
        // + 0.16 - 0.07 = 0.195.
        const float h = 0.035f * static_cast<float>(fx + fy) + 0.08f * static_cast<float>(GetStackSize(nullptr)) -
                        0.07f;
        engine::Object* o = engine::World::get().CreateObject("text", pivot);
        o->transform().set_localPosition({0, h, 0});
        auto* text = o->AddComponent<engine::TextMesh>();
        std::string name = gameObject().name;
        // The first four characters are cut off, so "abc_chair(Clone)" is shown as "chair" once
        // the suffix is erased too. A name of four characters or fewer becomes empty.
        name = name.size() > 4 ? name.substr(4) : std::string();
        if (const size_t c = name.find("(Clone)"); c != std::string::npos) name.erase(c, 7);
        if (!art().name.empty()) name += "|" + art().name;
        text->set_text(name);
        text->set_color(Color(1, 1, 1, m_display == displayType::unplacable ? 0.5f : 1.0f));
        text->set_anchor(engine::TextAnchor::MiddleCenter);
        text->set_alignment(engine::TextAlignment::Center);
        text->set_fontSize(32);
        text->set_characterSize(0.03f);
        text->set_offsetZ(-0.006f);
        text->set_sortingOrder(m_sortingLayer);
        m_gridTextPivot = &o->transform();
    }
    // 6.
    if (!hasShadow) {
        // The shadow hangs on the item itself and not on the art pivot, so it stays down while the
        // art is lifted.
        engine::Transform* shadow = NewPivot(&transform(), {ox, oy, deepest + 0.005f});
        m_gridShadowPivot = shadow;
        const Tile flat = TileTemplate(gameObject(), false), vertical = TileTemplate(gameObject(), true);
        auto tile = [&](bool isVertical, Vector3 at, bool mirrored) {
            const Tile& t = isVertical ? vertical : flat;
            engine::SpriteRenderer* r = NewTile(shadow, isVertical, t, at, Color(0, 0, 0, 0.25f), mirrored,
                                                m_sortingLayer, interaction);
            if (t.material) r->set_sharedMaterial(t.material);
        };
        // On a wall the shadow repeats the one visible side, column by column and level by level;
        // in other poses it is the flat footprint at level 0.
        if (m_state == S::wallLeft) {
            for (int32_t i = 0; i < ys; ++i)
                for (int32_t k = 0; k < height; ++k)
                    tile(true,
                         {-kTileX * static_cast<float>(i),
                          kTileY * static_cast<float>(i) + kLevel * static_cast<float>(k), 0},
                         true);
        } else if (m_state == S::wallRight) {
            for (int32_t i = 0; i < xs; ++i)
                for (int32_t k = 0; k < height; ++k)
                    tile(true,
                         {kTileX * static_cast<float>(i),
                          kTileY * static_cast<float>(i) + kLevel * static_cast<float>(k), 0},
                         false);
        } else {
            for (int32_t i = 0; i < xs; ++i)
                for (int32_t j = 0; j < ys; ++j)
                    tile(false, {kTileX * static_cast<float>(i - j), kTileY * static_cast<float>(i + j), 0}, false);
        }
        // The tiles are built even when the shadow is off, so that SetShadow can switch them on
        // without a rebuild.
        shadow->gameObject().SetActive(m_showShadow);
    }
}

// Used for the tile masks and for the single art mask; the caller stores the result in m_mask,
// from where ShowGrid later destroys it.
engine::SpriteMask* itemScript::NewItemMask(engine::Object& _o, const SpriteRef& _sprite) const {
    auto* mk = _o.AddComponent<engine::SpriteMask>();
    mk->set_sprite(_sprite);
    mk->set_isCustomRangeActive(true);
    mk->set_backSortingOrder(m_maskId != -1 ? 1 : 0);
    mk->set_frontSortingOrder(m_maskFrontSortingOrder);
    // Mask id 0 leaves the mask object inactive. Id -1 keeps it active but with back order 0
    // instead of 1.
    _o.SetActive(m_maskId != 0);
    return mk;
}
