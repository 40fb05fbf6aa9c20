// Zone set-up, showing and hiding, the keep-alive list and the small state accessors.
#include "grid/zoneScript.h"

#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/hookScript.h"
#include "grid/itemScript.h"
#include "grid/limitedHeightAreaScript.h"
#include "grid/rackBarScript.h"
#include "grid/shelfStandScript.h"
#include "grid/simpleLayerMaskScript.h"
#include "grid/stickerUnlockAreaScript.h"
#include "grid/validAreaScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingScript.h"
#include "props/drawerManagerScript.h"
#include "props/environmentLampScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(zoneScript)

using itemNode = zoneScript::itemNode;
using nodeStyle = zoneScript::itemNode::nodeStyle;

zoneScript::zoneScript() = default;

// ---- building the grid ------------------------------------------------------------------------

void zoneScript::BeginGrid() {
    // The list sizes place each group: with 100 flat, 20 left and 30 right nodes, flat takes 0 to
    // 99, left 100 to 119 and right 120 to 149.
    const size_t H = m_nodeDataHorizontal.size();
    const size_t L = m_nodeDataVerticalLeft.size();
    const size_t R = m_nodeDataVerticalRight.size();
    std::vector<itemNode> nodes;
    nodes.reserve(H + L + R);
    // The order of the three lists fixes the authored node indexes that saves hold.
    for (const nodeData& d : m_nodeDataHorizontal) nodes.emplace_back(d, nodeStyle::flat);
    for (const nodeData& d : m_nodeDataVerticalLeft) nodes.emplace_back(d, nodeStyle::vertical);
    for (const nodeData& d : m_nodeDataVerticalRight) nodes.emplace_back(d, nodeStyle::verticalFlipped);
    // Links are found on the finished local list, which then replaces m_nodes whole, so nodes
    // added at run time do not survive a rebuild.
    FindNeighbours(nodes);
    m_nodes = std::move(nodes);
}

// ---- set-up ---------------------------------------------------------------------------------------

void zoneScript::Init(stageServices* _game) {
    game = _game;
    m_boxParticles = nullptr;
    if (_game && _game->m_boxParticles) {
        // Each zone plays its own copy of the stage's box effect.
        if (engine::Object* copy = engine::Instantiate(&_game->m_boxParticles->gameObject()))
            m_boxParticles = &copy->transform();
    }
    m_gridShow.clear();

    // The authored nodes have to stand before any child registers: areas such as validAreaScript
    // pick their nodes out of the zone at that moment.
    BeginGrid();

    // Children in hierarchy order, inactive ones included: the order fixes node and usable indexes.
    for (hookScript* h : GetComponentsInChildren<hookScript>(true)) h->Register(this);
    for (rackBarScript* r : GetComponentsInChildren<rackBarScript>(true)) r->Register(this);

    // One counter numbers drawers, all three door kinds and lamps. Should the drawer managers
    // return 5, two doors take 5 and 6 and the first folding door 7, so moving a step renumbers
    // the fixtures after it.
    int32_t u = 0;
    m_drawers.clear();
    for (drawerManagerScript* d : GetComponentsInChildren<drawerManagerScript>(true)) {
        m_drawers.emplace_back(d);
        u = d->Register(this, u);
    }
    u = RegisterNumbered(m_doors, u);
    u = RegisterNumbered(m_doorsFolding, u);
    u = RegisterNumbered(m_doorsSliding, u);

    RegisterEach(m_shelves);

    m_ambience = "_" + gameObject().name;

    // A valid area keeps the node list it collects here, so nodes added to the zone later are not
    // part of it.
    RegisterEach(m_stickerUnlockAreas);
    RegisterEach(m_validAreas);
    RegisterEach(m_limitedHeightAreas);

    m_television = GetComponentInChildren<televisionDisplayScript>(true);
    if (m_television) m_television->Init();

    for (simpleLayerMaskScript* m : GetComponentsInChildren<simpleLayerMaskScript>(true)) m->Init(this);

    RegisterNumbered(m_lamps, u);
}

template <class T> void zoneScript::RegisterEach(std::vector<engine::Ref<T>>& out) {
    out.clear();
    for (T* c : GetComponentsInChildren<T>(true)) {
        out.emplace_back(c);
        c->Register(this);
    }
}

template <class T> int32_t zoneScript::RegisterNumbered(std::vector<engine::Ref<T>>& out, int32_t first) {
    out.clear();
    int32_t u = first;
    for (T* c : GetComponentsInChildren<T>(true)) {
        out.emplace_back(c);
        // With first = 5 and three components found, they get 5, 6 and 7 and 8 is returned; with
        // none found, first comes back unchanged.
        c->Register(this, u++);
    }
    return u;
}

// ---- showing and hiding -------------------------------------------------------------------------

void zoneScript::SetActive(bool value) {
    engine::Transform* holder = nullptr;
    if (stageServices* g = game.get(); g && g->m_keepAlive) holder = g->m_keepAlive.get();
    for (keepAlivePair& p : m_keepAlive) {
        engine::Transform* t = p.transform.get();
        if (!t) continue;  // destroyed since it registered
        // Keep the local pose: the object returns exactly to where it was under its parent.
        t->SetParent(value ? p.parent.get() : holder, false);
    }
    // Comes after the moves: on hiding, the kept objects have already left the room and so are not
    // switched off with it.
    gameObject().SetActive(value);
}

void zoneScript::KeepAliveAdd(engine::Transform* t) {
    if (!t) return;
    // The parent recorded is the one at this moment, and SetActive(true) returns the object there,
    // so add it while it hangs in its proper place, not under the holder.
    m_keepAlive.push_back({t, t->parent()});
}

void zoneScript::KeepAliveRemove(engine::Transform* t) {
    for (auto it = m_keepAlive.begin(); it != m_keepAlive.end(); ++it)
        if (it->transform.get() == t) {
            // Erasing invalidates the iterator, hence the return at once. Only the list entry
            // goes; the object stays under its current parent.
            m_keepAlive.erase(it);
            return;
        }
}

// ---- state -------------------------------------------------------------------------------------

bool zoneScript::isZoneValid() const { return m_validItems == static_cast<int32_t>(m_items.size()); }
// With 10 items, 2 of them unmovable, the room is wholly invalid at a count of 2, not 0, since
// unmovable items are counted as valid. An empty room is valid and invalid at once.
bool zoneScript::isZoneInvalid() const { return m_validItems == static_cast<int32_t>(m_itemsUnmovable.size()); }

// The pointer leads into m_nodes, so adding, removing or rebuilding nodes can leave it dangling;
// keep the index, not the pointer.
const itemNode* zoneScript::NodeAt(int32_t index, std::string_view operation) const {
    if (index < 0 || index >= static_cast<int32_t>(m_nodes.size())) {
        engine::Log::Warning(gameObject().name + " : " + std::string(operation) + " out of range " +
                                 std::to_string(index),
                             this);
        return nullptr;
    }
    return &m_nodes[static_cast<size_t>(index)];
}

// ---- editor fields ----------------------------------------------------------------------------


void zoneScript::fields(engine::Fields& f) {
    f("m_floorplanFloor", m_floorplanFloor);
    f("m_floorplanPosition", m_floorplanPosition);
    f("m_floorplanHighlight", m_floorplanHighlight);
    {
        // The room's extent reads as a centre and a full size.
        struct boundsData {
            engine::Vector3 center, size;
            void fields(engine::Fields& g) {
                g("center", center);
                g("size", size);
            }
        } b{m_zoneBounds.center, m_zoneBounds.size()};
        f("m_zoneBounds", b);
        // b is only a copy, so what was read has to be carried back into the real bounds.
        if (f.reading()) m_zoneBounds = engine::Bounds(b.center, b.size);
    }
    f("m_type", m_type);
    f("m_color", m_color);
    f("m_outline", m_outline);
    f("m_useAmbience", m_useAmbience);
    f("m_boxMasks", m_boxMasks);
    f("m_loadedItemData", m_loadedItemData);
    f("m_loadedBoxData", m_loadedBoxData);
    f("m_loadedZonePacked", m_loadedZonePacked);
    // Of the grid only these three lists are data: m_nodes is left out because BeginGrid builds it
    // from them.
    f("m_nodeDataHorizontal", m_nodeDataHorizontal);
    f("m_nodeDataVerticalLeft", m_nodeDataVerticalLeft);
    f("m_nodeDataVerticalRight", m_nodeDataVerticalRight);
    f("m_reverbID", m_reverbID);
}

std::string zoneScript::GetSurfaceName(int32_t index) const {
    // Returns before NodeAt, which would warn about -1.
    if (index == -1) return "";
    const itemNode* n = NodeAt(index, "GetSurfaceName");
    return n ? n->audio() : std::string();
}
