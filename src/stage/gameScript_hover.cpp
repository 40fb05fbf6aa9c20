// The hover hit test: what lies under the cursor with an empty hand, or where the held item would go.
#include <limits>

#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "grid/hookScript.h"
#include "grid/shelfStandScript.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "props/doorScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"
#include "stage/stageLinks.h"

bool stageLinks::BoxEmpty(const boxScript& box) { return box.Empty(); }
bool stageLinks::BoxClosedOrEmpty(const boxScript& box) { return box.ClosedOrEmpty(); }
bool stageLinks::BoxCanOpen(const boxScript& box, const zoneScript* zone) {
    return box.CanOpen(const_cast<zoneScript*>(zone));
}
bool stageLinks::StackCheckIncludeTurned(const itemScript& base, const itemScript& held, bool checkActive) {
    return base.StackCheckIncludeTurned(&held, checkActive);
}
bool stageLinks::StackValid(const itemScript& base, int32_t gridSize, const itemScript& held) {
    return base.StackValid(gridSize, &held);
}
bool stageLinks::StackCheck(const itemScript& base, const itemScript& held, bool checkActive) {
    return base.StackCheck(&held, checkActive);
}

namespace {
using sel = gameScript::selectionType;
using cs = uiCursor::cursorState;
using Style = zoneScript::itemNode::nodeStyle;

constexpr float kSearchRadius = 0.3f;
// A stack, hanger or shelf target this close to the item's centre is not given up for a grid node.
constexpr float kKeepLinkDistance = 0.03f;

int32_t Order(const itemScript& item) { return std::max(item.m_maskFrontSortingOrder, item.m_sortingLayer); }

int32_t SpriteOrder(const engine::Component& c) {
    if (auto* sr = c.GetComponent<engine::SpriteRenderer>()) return sr->sortingOrder();
    return 0;
}

bool IsDrawerLike(sel t) { return t == sel::occlusionDrawer || t == sel::usableDrawer; }
bool IsOrderRanked(sel t) { return t == sel::occlusion || IsDrawerLike(t) || t == sel::item; }

bool IsFlippedState(const itemScript& item) {
    using st = itemScript::itemState;
    switch (item.m_state) {
        case st::flipped: case st::reverseFlipped: case st::hookedFlipped: case st::standingFlipped:
        case st::holderFlipped: case st::barFlipped: case st::rackFlipped: case st::hangerFlipped:
        case st::stackedFlipped: case st::combinedFlipped: return true;
        default: return false;
    }
}
}  // namespace

gameScript::hoverResult gameScript::HoverTest(frameInput& in) {
    hoverResult r;
    r.depth = std::numeric_limits<float>::infinity();
    auto setCursor = [&in](cs c) { in.cursorState = static_cast<int32_t>(c); };
    if (in.overInterface || m_editorOverGUI) return r;
    itemScript* H = m_selectCurrentState == selectionState::held ? m_selectCurrentItem.get() : nullptr;
    if (H && inputHandler::IsDown(InputAction::Gameplay_Focus)) {
        setCursor(cs::hide);
        return r;
    }
    zoneScript* z = zone();
    itemScript* C = H ? H->GetCompareItem() : nullptr;
    if (H && !C) C = H;

    // ---- ray pass ----
    const int hits = engine::Physics2D::RaycastNonAlloc(in.world, {0, 0}, m_rayhits, 10);
    auto take = [&r](sel type, engine::Transform* t, float depth, int32_t order) {
        r.type = type;
        r.target = t;
        r.depth = depth;
        r.order = order;
        r.item = nullptr;
    };
    // A shelf stand, beside an item already on it or at its start, when the held item fits there.
    auto offerShelf = [&](shelfStandScript* stand, engine::Transform* t, float depth, bool nearer, itemScript* beside) {
        if (!stageLinks::ShelfCheckFit(*stand, *H)) {
            setCursor(cs::invalidHeight);
            return;
        }
        if (!nearer) return;
        take(beside ? sel::itemShelf : sel::specialShelf, t, depth, 0);
        r.item = beside;
        r.stand = stand;
        r.node = beside ? beside->m_node : stand->index();
        r.slot = beside ? stageLinks::ShelfGetIndex(*stand, *beside) : -1;
    };
    for (int i = 0; i < hits; ++i) {
        engine::Collider2D* col = m_rayhits[static_cast<size_t>(i)].collider;
        if (!col) continue;
        engine::Object& o = col->gameObject();
        engine::Transform* t = &o.transform();
        const std::string& tag = o.tag;
        const float depth = t->position().z;
        const bool nearer = depth < r.depth;
        if (tag == "drawer") {
            // LATER: the drawer's blocker gives its depth; until then its own.
            const bool drawer = o.GetComponent<drawerScript>() != nullptr;
            const int32_t order = SpriteOrder(*col);
            bool wins;
            if (r.type == sel::usableDoorSlide || r.type == sel::usableDoorFold) wins = true;
            else if (r.type == sel::item) wins = order > r.order || (order == r.order && nearer);
            else wins = nearer;
            if (wins) take(drawer ? sel::usableDrawer : sel::occlusionDrawer, t, depth, order);
        } else if (tag == "door") {
            const doorScript* door = o.GetComponent<doorScript>();
            const int32_t hint = door ? door->m_sizeHint : 0;
            if (H && H->size() > 1 && hint != 0 && hint < H->size()) continue;
            if (nearer) take(sel::usableDoorHinge, t, depth, 0);
        } else if (tag == "doorSlide" || tag == "doorFold") {
            if (IsDrawerLike(r.type)) continue;
            if (nearer) take(tag == "doorSlide" ? sel::usableDoorSlide : sel::usableDoorFold, t, depth, 0);
        } else if (tag == "interact") {
            if (nearer) take(sel::usableGeneric, t, depth, 0);
        } else if (tag == "box") {
            if (m_state == gameState::pack && !m_selectCurrentShow[static_cast<size_t>(packShow::boxes)]) continue;
            if (!(nearer || IsDrawerLike(r.type))) continue;
            const boxScript* box = o.GetComponent<boxScript>();
            sel type = sel::occlusion;
            if (m_state == gameState::play && box && stageLinks::BoxEmpty(*box)) type = sel::boxEmpty;
            else if (m_state != gameState::pack)
                type = (t == m_unboxed.get() || (!H && box && stageLinks::BoxCanOpen(*box, z))) ? sel::box : sel::occlusion;
            else type = m_selectCurrentUnpackMode == 0 ? sel::box : sel::occlusion;
            take(type, t, depth, 0);
        } else if (tag == "item") {
            if (m_editCurrentItem) continue;
            itemScript* X = o.GetComponent<itemScript>();
            if (!X || X == H) continue;  // the item in hand is never its own target
            if (!H) {
                if (X->m_unmovable) continue;
                const int32_t order = Order(*X);
                bool wins;
                if (IsOrderRanked(r.type)) {
                    const bool above = r.type == sel::item && r.item && z && r.item->m_node >= 0 && X->m_node >= 0 &&
                                       z->CompareHeight(r.item->m_node, X->m_node);
                    wins = (order > r.order && !above) || (order == r.order && nearer);
                } else {
                    wins = nearer;
                }
                if (wins) {
                    take(sel::item, t, depth, order);
                    r.item = X;
                    r.node = X->m_node;
                }
                continue;
            }
            // With an item in hand: shelf neighbours, stacks, hangers and combines.
            if (H->isStandable() && X->Shelved()) {
                offerShelf(X->m_shelf.get(), t, depth, nearer, X);
                continue;
            }
            if (H->isNonFlatState() && static_cast<int32_t>(X->m_stackAllowed) != 0) {
                if (!stageLinks::StackCheckIncludeTurned(*X, *H, true) ||
                    !stageLinks::StackValid(*X, z ? z->GetGridSize(X) : 0, *H)) {
                    setCursor(cs::invalidSpace);
                    continue;
                }
                if (nearer) {
                    take(stageLinks::StackCheck(*X, *H, true) ? sel::itemStack : sel::itemStackFlipped, t, depth, Order(*X));
                    r.item = X;
                    r.node = X->m_node;
                }
                continue;
            }
            // LATER: hanger, clothes-over-hanger and combine targets come with the item links.
        } else if (H) {
            if (tag == "shelfStand" && H->isStandable()) {
                if (shelfStandScript* stand = o.GetComponent<shelfStandScript>()) offerShelf(stand, t, depth, nearer, nullptr);
            } else if (tag == "hook") {
                hookScript* hook = o.GetComponent<hookScript>();
                if (!hook) continue;
                const int type = static_cast<int>(hook->m_hookType);
                if (H->isHookable() && !H->isOnHook() && (type == 0 || type == 1)) {
                    if (z && z->GetGridSize(hook->index()) < H->m_sizeHook) {
                        setCursor(cs::invalidHeight);
                        continue;
                    }
                } else if (!(H->isHolderable() && !H->isOnHolder() && (type == 2 || type == 3))) {
                    continue;
                }
                if (nearer) {
                    take(sel::specialHook, t, depth, 0);
                    r.hook = hook;
                    r.node = hook->index();
                }
            }
        } else if (tag != "ui" && tag != "hook" && tag != "shelfStand") {
            if (nearer) take(sel::occlusion, t, depth, 0);
        }
    }

    if (H && z) {
        // ---- overlap pass: the held item's shape at the aim point ----
        r.distance = C->m_usesCombine ? std::numeric_limits<float>::infinity() : kSearchRadius;
        if (engine::Transform* sc = m_selectCurrentCollider.get()) {
            const engine::Vector3 vo = C->VisualOffset();
            sc->set_position({in.aim.x - vo.x, in.aim.y - vo.y, 0});
            engine::Physics2D::SyncTransforms();
            engine::Collider2D* shape = m_selectCurrentColliderPoly && m_selectCurrentColliderPoly->enabled()
                                            ? static_cast<engine::Collider2D*>(m_selectCurrentColliderPoly.get())
                                            : m_selectCurrentColliderCapsule.get();
            m_overlaps.clear();
            if (shape && shape->enabled())
                engine::Physics2D::OverlapCollider(*shape, engine::ContactFilter2D{}, m_overlaps, 20);
        }
        for (engine::Collider2D* col : m_overlaps) {
            engine::Object& o = col->gameObject();
            const float depth = o.transform().position().z;
            const engine::Vector3 c3 = col->bounds().center;
            const float d = (engine::Vector2{c3.x, c3.y} - in.aim).sqrMagnitude();
            if (o.tag == "item") {
                itemScript* X = o.GetComponent<itemScript>();
                if (!X || X == H || X == C) continue;
                const int32_t order = Order(*X);
                const bool considered = IsOrderRanked(r.type) ? (order > r.order || (order == r.order && depth < r.depth))
                                                               : depth < r.depth;
                if (!considered || d >= r.distance) continue;
                if (!C->isNonFlatState() && stageLinks::StackCheckIncludeTurned(*X, *C, true) &&
                    stageLinks::StackValid(*X, z->GetGridSize(X), *C) && (!IsDrawerLike(r.type) || order >= r.order)) {
                    r.type = stageLinks::StackCheck(*X, *C, true) ? sel::itemStack : sel::itemStackFlipped;
                    r.item = X;
                    r.node = X->m_node;
                    r.distance = d;
                    r.order = order;
                }
                // LATER: hanger and combine matches come with the item links.
            } else if (o.tag == "hook" && (C->isOnHook() || C->isOnHolder())) {
                hookScript* hook = o.GetComponent<hookScript>();
                if (!hook) continue;
                const int type = static_cast<int>(hook->m_hookType);
                const bool fits = C->isOnHook() ? (type == 0 || type == 1) : (type == 2 || type == 3);
                if (fits && z->GetGridSize(hook->index()) >= C->m_sizeHook && d < r.distance) {
                    r.type = sel::specialHook;
                    r.hook = hook;
                    r.target = &o.transform();
                    r.node = hook->index();
                    r.order = 0;
                    r.distance = d;
                }
            } else if (o.tag == "drawer" && !o.GetComponent<drawerScript>() && depth < r.depth) {
                if (!r.drawerFront || depth < r.drawerFrontDepth) {
                    r.drawerFront = &o.transform();
                    r.drawerFrontDepth = depth;
                }
            }
        }

        // ---- zone searches ----
        const bool linkTarget = r.type >= sel::itemStack && r.type <= sel::itemShelf;
        const bool search = r.type == sel::none || r.type == sel::occlusion || IsDrawerLike(r.type) ||
                            (linkTarget && r.distance > kKeepLinkDistance);
        // A grid place found by a search: fitted at fit (none: no room there), found as searched.
        auto gridTarget = [&](sel type, int32_t fit, int32_t found) {
            if (fit < 0) {
                setCursor(cs::invalidSpace);
                return;
            }
            r.type = type;
            r.node = fit;
            r.searchNode = found;
            r.item = nullptr;
            r.target = nullptr;
            r.depth = z->GetGridDepth(fit);
        };
        if (search) {
            const engine::Vector2 flatPoint = C->isNonFlatState() ? in.world : in.aim;
            const bool overDrawer = IsDrawerLike(r.type);
            const int32_t lastNode = overDrawer ? -1 : m_lastNode;
            if (r.type != sel::itemShelf) {
                const int32_t found = z->GetClosestGrid(flatPoint, true, 0, C->size(), C->xWidth() * C->yWidth(), r.depth,
                                                        lastNode, overDrawer);
                const zoneScript::itemNode* n = found >= 0 ? z->NodeAt(found, "HoverTest") : nullptr;
                bool keep = n != nullptr;
                if (keep && r.drawerFront && n->m_parent && n->m_parent->gameObject().tag == "drawer" &&
                    z->GetGridDepth(found) > r.drawerFrontDepth) {
                    // The node lies in a drawer behind a closed front.
                    keep = false;
                    if (r.type != sel::usableDrawer) {
                        r.type = sel::occlusion;
                        r.target = r.drawerFront;
                    }
                }
                if (keep && r.item && (engine::Vector2{n->m_position.x, n->m_position.y} - in.aim).sqrMagnitude() >= r.distance)
                    keep = false;
                if (keep) {
                    bool turned = false;
                    int32_t fit = z->FitGrid(found, C->xWidth(), C->yWidth(), C->size());
                    if (fit < 0 && C->canTurn() && !n->m_boxTop) {
                        fit = z->FitGrid(found, C->yWidth(), C->xWidth(), C->size());
                        turned = fit >= 0;
                    }
                    gridTarget(turned ? sel::gridFlatFlipped : sel::gridFlat, fit, found);
                }
            }
            const engine::Vector2 wallPoint = H->isOnWall() ? in.aim : in.world;
            if (H->isWallable()) {
                const int32_t found = z->GetClosestGrid(wallPoint, false, static_cast<int32_t>(H->m_zonesWall), 0,
                                                        H->m_xWall * H->m_yWall, r.depth, m_lastNode, false);
                if (found >= 0) {
                    const int32_t fit = z->FitGrid(found, H->m_xWall, H->m_yWall, H->size());
                    const zoneScript::itemNode* n = fit >= 0 ? z->NodeAt(fit, "HoverTest") : nullptr;
                    gridTarget(n && n->m_style == Style::vertical ? sel::gridLeft : sel::gridRight, fit, found);
                }
            }
            if (H->isBarable()) {
                const int32_t found = z->GetClosestBar(H->isOnBar() ? in.aim : in.world, H->barSize(), H->m_barWidth,
                                                       r.depth, m_lastNode);
                if (found >= 0) {
                    const zoneScript::itemNode* n = z->NodeAt(found, "HoverTest");
                    const bool along = n && n->m_style == Style::bar;
                    gridTarget(sel::gridBar, z->FitGrid(found, along ? 1 : H->m_barWidth, along ? H->m_barWidth : 1, H->barSize()),
                               found);
                }
            }
            if (H->m_usesRack) {
                const int32_t found = z->GetClosestRack(H->isOnRack() ? in.aim : in.world, H->size(), r.depth, m_lastNode);
                if (found >= 0) gridTarget(sel::gridRack, found, found);  // a rack node needs no fitting
            }
        }

        // ---- automatic turn ----
        if (r.type == sel::gridFlatFlipped || r.type == sel::itemStackFlipped) {
            int32_t direction;
            const bool right = H->m_rotateType == itemScript::RotateType::rightFacing;
            if (in.turnPress) direction = H->m_flipType == itemScript::flipType::FourWay ? 1 : -1;
            else direction = right == !IsFlippedState(*H) ? 1 : -1;
            H->AdvanceStateAutoRotate(direction);
            HistoryRecord(ha::itemRotate, direction, -1);
            r.type = r.type == sel::gridFlatFlipped ? sel::gridFlat : sel::itemStack;
        }
    }
    if (!IsGrid(r.type)) r.searchNode = -1;

    // ---- cursor state ----
    switch (r.type) {
        case sel::none:
        case sel::occlusion:
        case sel::occlusionDrawer: break;
        case sel::box: {
            const boxScript* box = r.target ? r.target->GetComponent<boxScript>() : nullptr;
            if (box && stageLinks::BoxClosedOrEmpty(*box)) setCursor(cs::use);
            else if (!H) setCursor(cs::valid);
            break;
        }
        case sel::boxEmpty:
        case sel::usableDrawer:
        case sel::usableDoorHinge:
        case sel::usableDoorSlide:
        case sel::usableDoorFold:
        case sel::usableGeneric: setCursor(cs::use); break;
        default: setCursor(cs::valid); break;
    }
    return r;
}
