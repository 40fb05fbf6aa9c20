// The hover hit test: what lies under the cursor with an empty hand, or where the held item would go.
#include <limits>
#include <optional>

#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "grid/hookScript.h"
#include "grid/shelfStandScript.h"
#include "input/uiCursor.h"
#include "props/boxScript.h"
#include "props/doorScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"
#include "stage/stageLinks.h"

// Forwards a reference to the box's own method, as do the other stageLinks functions here, so the
// hover test can ask all its link questions through stageLinks.
bool stageLinks::BoxEmpty(const boxScript& box) { return box.Empty(); }
bool stageLinks::BoxClosedOrEmpty(const boxScript& box) { return box.ClosedOrEmpty(); }
bool stageLinks::BoxCanOpen(const boxScript& box, const zoneScript* zone) {
    // CanOpen takes a non-const zone, so the const is cast away here. That is valid while the zone
    // object itself was not created const; HoverTest passes the non-const pointer it got from
    // zone().
    return box.CanOpen(const_cast<zoneScript*>(zone));
}
// In the three stack wrappers base is the item lying in the room and held the one that would go
// onto it. The reference becomes a pointer for the call, so the item method gets a real object
// from here.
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

// Compared with squared distances, so the value is a squared reach: a centre about 0.55 units from
// the aim point gives 0.55 * 0.55 = 0.30, which is the limit.
constexpr float kSearchRadius = 0.3f;
// A stack, hanger or shelf target this close to the item's centre is not given up for a grid node.
constexpr float kKeepLinkDistance = 0.03f;

// An item ranks by the higher of its two sorting values: a front mask order of 12 with a sorting
// layer of 9 gives 12.
int32_t Order(const itemScript& item) { return std::max(item.m_maskFrontSortingOrder, item.m_sortingLayer); }

// Used to rank drawers against items. A collider without a sprite renderer counts as order 0, so
// it loses to an item of positive order.
int32_t SpriteOrder(const engine::Component& c) {
    if (auto* sr = c.GetComponent<engine::SpriteRenderer>()) return sr->sortingOrder();
    return 0;
}

bool IsDrawerLike(sel t) { return t == sel::occlusionDrawer || t == sel::usableDrawer; }
// Against a best target of these types another item is judged by drawing order first and by depth
// on a tie. Against the remaining types depth alone decides.
bool IsOrderRanked(sel t) { return t == sel::occlusion || IsDrawerLike(t) || t == sel::item; }

// Lists the turned variant of each pose by hand. A new turned state has to be added here, or the
// automatic turn in HoverTest picks the wrong direction for it.
bool IsFlippedState(const itemScript& item) {
    using st = itemScript::itemState;
    switch (item.m_state) {
        case st::flipped:
        case st::reverseFlipped:
        case st::hookedFlipped:
        case st::standingFlipped:
        case st::holderFlipped:
        case st::barFlipped:
        case st::rackFlipped:
        case st::hangerFlipped:
        case st::stackedFlipped:
        case st::combinedFlipped: return true;
        default: return false;
    }
}
}  // namespace

// Works in stages that refine one result: a point ray at the cursor, an overlap of the held item's
// shape, searches of the zone's nodes, an automatic turn, then the cursor. The order matters,
// since each stage starts from the type, depth and distance left by the one before. It is more
// than a query: it writes in.cursorState, moves the probe collider, and may turn the held item and
// record that in the history.
gameScript::hoverResult gameScript::HoverTest(frameInput& in) {
    hoverResult best;
    // A smaller z is nearer, so starting at infinity lets the first hit of finite depth win.
    best.depth = std::numeric_limits<float>::infinity();
    auto setCursor = [&in](cs c) { in.cursorState = static_cast<int32_t>(c); };
    // Over the interface the empty result goes back at once and the cursor state is left as the
    // caller set it.
    if (in.overInterface || m_editorOverGUI) return best;
    itemScript* held = m_selection.state == selectionState::held ? m_selection.item.get() : nullptr;
    // With an item in hand and focus set, no target is looked for and the cursor is hidden.
    if (held && in.focus) {
        setCursor(cs::hide);
        return best;
    }
    zoneScript* z = zone();
    // compare is the item whose shape, pose and sizes are tested in the overlap pass and the flat
    // search; the ray pass works on held itself. Without a separate compare item both are the
    // same, so compare is non-null whenever held is.
    itemScript* compare = held ? held->GetCompareItem() : nullptr;
    if (held && !compare) compare = held;

    // ---- ray pass ----
    const int hits = engine::Physics2D::RaycastNonAlloc(in.world, {0, 0}, m_hover.rayhits, 10);
    // Clears item, because the previous best may have been one. Callers that have an item, node,
    // stand or hook must therefore set it after this call, not before.
    auto take = [&best](sel type, engine::Transform* t, float depth, int32_t order) {
        best.type = type;
        best.target = t;
        best.depth = depth;
        best.order = order;
        best.item = nullptr;
    };
    // A shelf stand, beside an item already on it or at its start, when the held item fits there.
    auto offerShelf = [&](shelfStandScript* stand, engine::Transform* t, float depth, bool nearer, itemScript* beside) {
        // The fit is tested before the depth, so a stand that is too low marks the cursor even
        // when something nearer is already the best target. A valid target found later overwrites
        // that mark in the final switch.
        if (!stageLinks::ShelfCheckFit(*stand, *held)) {
            setCursor(cs::invalidHeight);
            return;
        }
        if (!nearer) return;
        take(beside ? sel::itemShelf : sel::specialShelf, t, depth, 0);
        best.item = beside;
        best.stand = stand;
        // Beside an item the node and slot come from that neighbour. On the bare stand the node is
        // the stand's own index and slot -1 stands for its start.
        best.node = beside ? beside->m_node : stand->index();
        best.slot = beside ? stageLinks::ShelfGetIndex(*stand, *beside) : -1;
    };
    for (int i = 0; i < hits; ++i) {
        engine::Collider2D* col = m_hover.rayhits[static_cast<size_t>(i)].collider;
        if (!col) continue;
        engine::Object& o = col->gameObject();
        engine::Transform* t = &o.transform();
        const std::string& tag = o.tag;
        const float depth = t->position().z;
        const bool nearer = depth < best.depth;
        if (tag == "drawer") {
            // The drawer's blocker stands where its front comes out: its depth is the drawer's.
            const drawerScript* ds = o.GetComponent<drawerScript>();
            // The same tag serves two kinds of object: one with a drawerScript can be used, one
            // without it is a front that merely covers what is behind.
            const bool drawer = ds != nullptr;
            const engine::Collider2D* blocker = ds ? ds->m_blocker.get() : nullptr;
            const float drawerDepth = blocker ? blocker->transform().position().z : depth;
            const bool drawerNearer = drawerDepth < best.depth;
            const int32_t order = SpriteOrder(*col);
            bool wins;
            // A drawer beats a sliding or folding door whatever the depths. The door branch below
            // skips itself when a drawer is already best, so the pair resolves the same way in
            // whichever order the ray reports them.
            if (best.type == sel::usableDoorSlide || best.type == sel::usableDoorFold) wins = true;
            else if (best.type == sel::item)
                wins = order > best.order || (order == best.order && drawerNearer);
            else
                wins = drawerNearer;
            if (wins) take(drawer ? sel::usableDrawer : sel::occlusionDrawer, t, drawerDepth, order);
        } else if (tag == "door") {
            const doorScript* door = o.GetComponent<doorScript>();
            const int32_t hint = door ? door->m_sizeHint : 0;
            // A door with a size hint smaller than the held item is passed over. With a held size
            // of 3 a hint of 2 is skipped and a hint of 3 is kept; a hint of 0 or a held size of 1
            // keeps the door as a target.
            if (held && held->size() > 1 && hint != 0 && hint < held->size()) continue;
            if (nearer) take(sel::usableDoorHinge, t, depth, 0);
        } else if (tag == "doorSlide" || tag == "doorFold") {
            if (IsDrawerLike(best.type)) continue;
            if (nearer) take(tag == "doorSlide" ? sel::usableDoorSlide : sel::usableDoorFold, t, depth, 0);
        } else if (tag == "interact") {
            if (nearer) take(sel::usableGeneric, t, depth, 0);
        } else if (tag == "box") {
            // While packing, boxes can be switched off in the current show flags. They are then
            // skipped entirely and do not even cover what lies behind them.
            if (m_state == gameState::pack && !m_selectCurrentShow[static_cast<size_t>(packShow::boxes)]) continue;
            // A box replaces a drawer target even from farther back; against other targets it must
            // be nearer.
            if (!(nearer || IsDrawerLike(best.type))) continue;
            const boxScript* box = o.GetComponent<boxScript>();
            sel type = sel::occlusion;
            // An empty box in play is its own type. Otherwise, outside packing, a box is a target
            // if it is the one being unboxed, or if the hand is empty and it can open; failing
            // that it just covers what is behind it. While packing, the unpack mode alone decides.
            if (m_state == gameState::play && box && stageLinks::BoxEmpty(*box)) type = sel::boxEmpty;
            else if (m_state != gameState::pack)
                type = (t == m_selection.unboxed.get() || (!held && box && stageLinks::BoxCanOpen(*box, z)))
                           ? sel::box
                           : sel::occlusion;
            else
                type = m_selectCurrentUnpackMode == 0 ? sel::box : sel::occlusion;
            take(type, t, depth, 0);
        } else if (tag == "item") {
            if (m_editCurrentItem) continue;
            itemScript* hit = o.GetComponent<itemScript>();
            if (!hit || hit == held) continue;  // the item in hand is never its own target
            if (!held) {
                // An unmovable item is skipped before any ranking, so it neither becomes the
                // target nor hides an item behind it.
                if (hit->m_unmovable) continue;
                const int32_t order = Order(*hit);
                bool wins;
                if (IsOrderRanked(best.type)) {
                    // The nodes can overrule the drawing order. If the best item has order 12 and
                    // this hit 15, the hit wins unless CompareHeight holds for their two nodes. At
                    // equal order 12 the nodes are not asked and the nearer one wins. Items
                    // without a node (below 0) skip the height test.
                    const bool above = best.type == sel::item && best.item && z && best.item->m_node >= 0 &&
                                       hit->m_node >= 0 && z->CompareHeight(best.item->m_node, hit->m_node);
                    wins = (order > best.order && !above) || (order == best.order && nearer);
                } else {
                    wins = nearer;
                }
                if (wins) {
                    take(sel::item, t, depth, order);
                    best.item = hit;
                    best.node = hit->m_node;
                }
                continue;
            }
            // With an item in hand: shelf neighbours, stacks, hangers and combines.
            if (held->isStandable() && hit->Shelved()) {
                // A standable item over a shelved one is settled here: if the shelf does not fit,
                // stacking, hanging and combining with that neighbour are not tried.
                offerShelf(hit->m_shelf.get(), t, depth, nearer, hit);
                continue;
            }
            // The link offers below pass through here, so each yields to a nearer target already
            // found. node is the hit item's node, the place the link is made.
            auto offerItem = [&](sel type, int32_t order) {
                if (!nearer) return;
                take(type, t, depth, order);
                best.item = hit;
                best.node = hit->m_node;
            };
            const bool sameHanger = hit->m_hangerType == held->m_hangerType;
            // A hanger in hand over a garment lying in the room.
            if (stageLinks::HangerCheck(*held) && hit->isHangable() && sameHanger) {
                offerItem(sel::itemHangerOverClothes, Order(*hit));
                continue;
            }
            // Onto a stack: the held item, or the garment a held hanger carries.
            const itemScript* stacking = held->isNonFlatState() ? held
                                         : held->m_usesRack     ? held->hangerChild()
                                                                : nullptr;
            // With no item to stack, or a hit that allows no stacking, the code falls through to
            // hangers and combines. Once stacking is in question, a failed check ends this hit
            // with the invalid cursor and the other links are not tried.
            if (stacking && static_cast<int32_t>(hit->m_stackAllowed) != 0) {
                if (!stageLinks::StackCheckIncludeTurned(*hit, *stacking, true) ||
                    !stageLinks::StackValid(*hit, z ? z->GetGridSize(hit) : 0, *stacking)) {
                    setCursor(cs::invalidSpace);
                    continue;
                }
                // StackCheckIncludeTurned has passed, so if StackCheck fails for the present pose,
                // the item fits when turned. The flipped type asks the automatic turn further down
                // to do that.
                offerItem(stageLinks::StackCheck(*hit, *stacking, true) ? sel::itemStack : sel::itemStackFlipped,
                          Order(*hit));
                continue;
            }
            // A garment already on its hanger is not offered to a hanger on the rack here; the
            // overlap pass handles that pair.
            const bool hangs = held->isHangable() && stageLinks::HangerCheck(*hit) &&
                               !(held->isOnHanger() && hit->isOnRack());
            if (!hangs) {
                // Combining is the last link tried, for a held item that is not combined yet. The
                // space at the hit item must be at least m_sizeCombine: a grid size of 2 refuses
                // an item that needs 3.
                if (held->m_usesCombine && !held->m_combined && stageLinks::CombineCheck(*hit, *held)) {
                    if (!z || z->GetGridSize(hit) < held->m_sizeCombine) {
                        setCursor(cs::invalidSpace);
                        continue;
                    }
                    offerItem(sel::itemCombine, Order(*hit));
                }
                continue;
            }
            if (!sameHanger) continue;
            // A hanger on the rack needs room below it for the garment, so its node's grid size
            // must reach m_sizeHanger. A hanger lying elsewhere has no such check, and the garment
            // goes over it instead.
            if (hit->isOnRack() && (!z || z->GetGridSize(hit->m_node) < held->m_sizeHanger)) {
                setCursor(cs::invalidHeight);
                continue;
            }
            offerItem(hit->isOnRack() ? sel::itemHanger : sel::itemClothesOverHanger, 0);
        } else if (held) {
            // With an item in hand only stands and hooks count in this branch. Other leftover tags
            // do nothing, so they do not cover targets as they do for an empty hand.
            if (tag == "shelfStand" && held->isStandable()) {
                if (shelfStandScript* stand = o.GetComponent<shelfStandScript>())
                    offerShelf(stand, t, depth, nearer, nullptr);
            } else if (tag == "hook") {
                hookScript* hook = o.GetComponent<hookScript>();
                if (!hook) continue;
                const int type = static_cast<int>(hook->m_hookType);
                // Hook types 0 and 1 take hookable items, 2 and 3 holderable ones. An item already
                // posed on a hook or holder is left to the overlap pass, which tests its shape at
                // the aim point rather than the cursor's ray.
                if (held->isHookable() && !held->isOnHook() && (type == 0 || type == 1)) {
                    if (z && z->GetGridSize(hook->index()) < held->m_sizeHook) {
                        setCursor(cs::invalidHeight);
                        continue;
                    }
                } else if (!(held->isHolderable() && !held->isOnHolder() && (type == 2 || type == 3))) {
                    continue;
                }
                if (nearer) {
                    take(sel::specialHook, t, depth, 0);
                    best.hook = hook;
                    best.node = hook->index();
                }
            }
        } else if (tag != "ui" && tag != "hook" && tag != "shelfStand") {
            // Reached with an empty hand: a collider of some other tag hides whatever is farther
            // away. Interface, hook and stand colliders are left out, so they do not block picking
            // up an item behind them.
            if (nearer) take(sel::occlusion, t, depth, 0);
        }
    }

    if (held && z) {
        // ---- overlap pass: the held item's shape at the aim point ----
        best.distance = compare->m_usesCombine ? std::numeric_limits<float>::infinity() : kSearchRadius;
        if (engine::Transform* sc = m_selection.collider.get()) {
            const engine::Vector3 vo = compare->VisualOffset();
            // The collider is shifted back by the visual offset so that the drawn item, not its
            // origin, sits at the aim point. An aim of x 2.0 with an offset of 0.25 puts the
            // origin at 1.75.
            sc->set_position({in.aim.x - vo.x, in.aim.y - vo.y, 0});
            // The physics world must take over the moved transform before the overlap query, or
            // the query could still use the old position.
            engine::Physics2D::SyncTransforms();
            // The polygon is preferred while enabled, with the capsule as fallback. The pointer
            // may still be null or the shape disabled, which is why it is tested again before the
            // query.
            engine::Collider2D* shape = m_selection.colliderPoly && m_selection.colliderPoly->enabled()
                                            ? static_cast<engine::Collider2D*>(m_selection.colliderPoly.get())
                                            : m_selection.colliderCapsule.get();
            m_hover.overlaps.clear();
            if (shape && shape->enabled())
                engine::Physics2D::OverlapCollider(*shape, engine::ContactFilter2D{}, m_hover.overlaps, 20);
        }
        for (engine::Collider2D* col : m_hover.overlaps) {
            engine::Object& o = col->gameObject();
            const float depth = o.transform().position().z;
            const engine::Vector3 c3 = col->bounds().center;
            const float d = (engine::Vector2{c3.x, c3.y} - in.aim).sqrMagnitude();
            if (o.tag == "item") {
                itemScript* hit = o.GetComponent<itemScript>();
                if (!hit || hit == held || hit == compare) continue;
                const int32_t order = Order(*hit);
                // Same ranking as for an empty hand, but without the height test. The overlap
                // matches do not change best.depth, so hits in this loop are measured against the
                // depth the ray pass left.
                const bool considered = IsOrderRanked(best.type)
                                            ? (order > best.order || (order == best.order && depth < best.depth))
                                            : depth < best.depth;
                // Each match stores its own squared distance, so a later one must be strictly
                // closer to the aim point. After a match at 0.10, a hit at 0.10 or 0.20 is
                // dropped.
                if (!considered || d >= best.distance) continue;
                const bool sameHanger = hit->m_hangerType == compare->m_hangerType;
                std::optional<sel> match;
                int32_t matchOrder = order;
                // The first link that applies wins, so the order of the branches is a priority:
                // stack, garment on hanger onto the rack, garment over a loose hanger, hanger over
                // a garment, combine. Stacking here is for flat poses; the non-flat ones were
                // handled by the ray pass.
                if (!compare->isNonFlatState() && stageLinks::StackCheckIncludeTurned(*hit, *compare, true) &&
                    stageLinks::StackValid(*hit, z->GetGridSize(hit), *compare) &&
                    (!IsDrawerLike(best.type) || order >= best.order)) {
                    match = stageLinks::StackCheck(*hit, *compare, true) ? sel::itemStack : sel::itemStackFlipped;
                } else if (held->isOnHanger() && stageLinks::HangerCheck(*hit) && sameHanger && hit->isOnRack() &&
                           z->GetGridSize(hit->m_node) >= compare->m_sizeHanger) {
                    match = sel::itemHanger;
                    matchOrder = 0;
                } else if (compare->isHangable() && !compare->isOnHanger() && stageLinks::HangerCheck(*hit) &&
                           sameHanger && !hit->isOnRack()) {
                    match = sel::itemClothesOverHanger;
                    matchOrder = 0;
                } else if (compare->isOnRack() && stageLinks::HangerCheck(*compare) && hit->isHangable() &&
                           sameHanger) {
                    match = sel::itemHangerOverClothes;
                } else if (compare->isOnCombine() && stageLinks::CombineCheck(*hit, *held) &&
                           z->GetGridSize(hit) >= compare->m_sizeCombine) {
                    match = sel::itemCombine;
                }
                if (match) {
                    best.type = *match;
                    best.item = hit;
                    best.node = hit->m_node;
                    best.distance = d;
                    best.order = matchOrder;
                }
            } else if (o.tag == "hook" && (compare->isOnHook() || compare->isOnHolder())) {
                hookScript* hook = o.GetComponent<hookScript>();
                if (!hook) continue;
                const int type = static_cast<int>(hook->m_hookType);
                // Unlike the ray pass, this wants the held item already posed for a hook or
                // holder, and the size check applies to both kinds.
                const bool fits = compare->isOnHook() ? (type == 0 || type == 1) : (type == 2 || type == 3);
                if (fits && z->GetGridSize(hook->index()) >= compare->m_sizeHook && d < best.distance) {
                    best.type = sel::specialHook;
                    best.hook = hook;
                    best.target = &o.transform();
                    best.node = hook->index();
                    best.order = 0;
                    best.distance = d;
                }
            } else if (o.tag == "drawer" && !o.GetComponent<drawerScript>() && depth < best.depth) {
                // Remembers the nearest closed front that lies before the current best, without
                // making it the target. The flat search uses it to reject nodes inside the drawer
                // behind it.
                if (!best.drawerFront || depth < best.drawerFrontDepth) {
                    best.drawerFront = &o.transform();
                    best.drawerFrontDepth = depth;
                }
            }
        }

        // ---- zone searches ----
        const bool linkTarget = best.type >= sel::itemStack && best.type <= sel::itemShelf;
        // A link found by the ray pass leaves distance at its starting value of 0.3 or infinity,
        // so the grid is still searched. An overlap match at a squared distance of 0.02 is below
        // the 0.03 limit and is kept without a search.
        const bool search = best.type == sel::none || best.type == sel::occlusion || IsDrawerLike(best.type) ||
                            (linkTarget && best.distance > kKeepLinkDistance);
        // A grid place found by a search: fitted at fit (none: no room there), found as searched.
        auto gridTarget = [&](sel type, int32_t fit, int32_t found) {
            // A failed fit changes only the cursor, so the target found before stays in place. If
            // a later search succeeds, the final switch sets the cursor to valid again.
            if (fit < 0) {
                setCursor(cs::invalidSpace);
                return;
            }
            best.type = type;
            best.node = fit;
            best.searchNode = found;
            best.item = nullptr;
            best.target = nullptr;
            // The new depth is handed to the searches that follow as their depth limit, so the
            // order flat, wall, bar, rack affects the result. A later success replaces an earlier
            // one.
            best.depth = z->GetGridDepth(fit);
        };
        if (search) {
            const engine::Vector2 flatPoint = compare->isNonFlatState() ? in.world : in.aim;
            const bool overDrawer = IsDrawerLike(best.type);
            // Over a drawer the search is limited to drawer nodes and is not given the last
            // hovered node.
            const int32_t lastNode = overDrawer ? -1 : m_hover.lastNode;
            // A shelf neighbour is not exchanged for a flat grid place; the wall, bar and rack
            // searches still run.
            if (best.type != sel::itemShelf) {
                const int32_t found = z->GetClosestGrid({.cursor = flatPoint,
                                                         .flat = true,
                                                         .wall = 0,
                                                         .size = compare->size(),
                                                         .footprint = compare->xWidth() * compare->yWidth(),
                                                         .minDepth = best.depth,
                                                         .lastNode = lastNode,
                                                         .drawerOnly = overDrawer});
                const zoneScript::itemNode* n = found >= 0 ? z->NodeAt(found, "HoverTest") : nullptr;
                bool keep = n != nullptr;
                if (keep && best.drawerFront && n->m_parent && n->m_parent->gameObject().tag == "drawer" &&
                    z->GetGridDepth(found) > best.drawerFrontDepth) {
                    // The node lies in a drawer behind a closed front.
                    keep = false;
                    // The front becomes the covering target, unless a usable drawer is already
                    // under the cursor, which must stay usable.
                    if (best.type != sel::usableDrawer) {
                        best.type = sel::occlusion;
                        best.target = best.drawerFront;
                    }
                }
                // A linked item gives way only to a node closer to the aim point. With the item at
                // 0.10, a node at 0.12 is dropped and one at 0.08 goes on to the fit.
                if (keep && best.item &&
                    (engine::Vector2{n->m_position.x, n->m_position.y} - in.aim).sqrMagnitude() >= best.distance)
                    keep = false;
                if (keep) {
                    bool turned = false;
                    int32_t fit = z->FitGrid(found, compare->xWidth(), compare->yWidth(), compare->size());
                    if (fit < 0 && compare->canTurn() && !n->m_boxTop) {
                        // The second try swaps the widths: an item 3 by 1 that does not fit is
                        // tested as 1 by 3. It needs an item that can turn and a node that is not
                        // a box top. Success gives the flipped type, so the item is really turned
                        // below.
                        fit = z->FitGrid(found, compare->yWidth(), compare->xWidth(), compare->size());
                        turned = fit >= 0;
                    }
                    gridTarget(turned ? sel::gridFlatFlipped : sel::gridFlat, fit, found);
                }
            }
            const engine::Vector2 wallPoint = held->isOnWall() ? in.aim : in.world;
            if (held->isWallable()) {
                const int32_t found = z->GetClosestGrid({.cursor = wallPoint,
                                                         .flat = false,
                                                         .wall = static_cast<int32_t>(held->m_zonesWall),
                                                         .size = 0,
                                                         .footprint = held->m_xWall * held->m_yWall,
                                                         .minDepth = best.depth,
                                                         .lastNode = m_hover.lastNode});
                // The wall search runs with size 0, and the item's real size is checked only in
                // FitGrid. A node can thus be found and still refused, which shows the invalid
                // cursor.
                if (found >= 0) {
                    const int32_t fit = z->FitGrid(found, held->m_xWall, held->m_yWall, held->size());
                    const zoneScript::itemNode* n = fit >= 0 ? z->NodeAt(fit, "HoverTest") : nullptr;
                    // The side comes from the style of the fitted node. If the fit failed, n is
                    // null and gridRight is passed, but gridTarget returns before using it.
                    gridTarget(n && n->m_style == Style::vertical ? sel::gridLeft : sel::gridRight, fit, found);
                }
            }
            if (held->isBarable()) {
                const int32_t found = z->GetClosestBar(held->isOnBar() ? in.aim : in.world, held->barSize(),
                                                       held->m_barWidth, best.depth, m_hover.lastNode);
                if (found >= 0) {
                    const zoneScript::itemNode* n = z->NodeAt(found, "HoverTest");
                    // The width runs along the bar, so the node's style decides which axis gets
                    // it: a width of 3 is fitted as 1 by 3 on a bar-style node and as 3 by 1
                    // otherwise.
                    const bool along = n && n->m_style == Style::bar;
                    gridTarget(sel::gridBar,
                               z->FitGrid(found, along ? 1 : held->m_barWidth, along ? held->m_barWidth : 1,
                                          held->barSize()),
                               found);
                }
            }
            if (held->m_usesRack) {
                const int32_t found = z->GetClosestRack(held->isOnRack() ? in.aim : in.world, held->size(), best.depth,
                                                        m_hover.lastNode);
                if (found >= 0) gridTarget(sel::gridRack, found, found);  // a rack node needs no fitting
            }
        }

        // ---- automatic turn ----
        if (best.type == sel::gridFlatFlipped || best.type == sel::itemStackFlipped) {
            // Without a turn press the direction alternates with the pose: a right-facing item
            // gets 1 when unflipped and -1 when flipped, and other items the reverse. On a turn
            // press the flip type decides instead, 1 for FourWay and -1 for the rest.
            int32_t direction;
            const bool right = held->m_rotateType == itemScript::RotateType::rightFacing;
            if (in.turnPress) direction = held->m_flipType == itemScript::flipType::FourWay ? 1 : -1;
            else
                direction = right == !IsFlippedState(*held) ? 1 : -1;
            held->AdvanceStateAutoRotate(direction);
            // Moving between places may turn the item many times. HistoryRecord adds consecutive
            // turns together, so 1 followed by -1 leaves a single event of value 0 instead of two.
            HistoryRecord(ha::itemRotate, direction, -1);
            // The item has now been turned, so the result is reported as the plain type and
            // callers need not turn it again.
            best.type = best.type == sel::gridFlatFlipped ? sel::gridFlat : sel::itemStack;
        }
    }
    // Keeps the rule that a searched node goes with a grid target only; other types report -1.
    if (!IsGrid(best.type)) best.searchNode = -1;

    // ---- cursor state ----
    switch (best.type) {
        // These types leave the cursor alone, so an invalid height or space set by an earlier
        // stage stays visible. Any type that reaches the default case overwrites it with valid.
        case sel::none:
        case sel::occlusion:
        case sel::occlusionDrawer: break;
        case sel::box: {
            const boxScript* box = best.target ? best.target->GetComponent<boxScript>() : nullptr;
            // If ClosedOrEmpty is false, an empty hand gets the valid cursor, while with an item
            // in hand the cursor keeps whatever the earlier stages set.
            if (box && stageLinks::BoxClosedOrEmpty(*box)) setCursor(cs::use);
            else if (!held)
                setCursor(cs::valid);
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
    return best;
}
