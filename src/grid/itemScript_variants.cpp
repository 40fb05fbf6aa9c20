// Art variants by name and index, the item's save record and its removal from the stage.
#include <algorithm>

#include "engine/physics/collider.h"
#include "grid/itemScript.h"
#include "grid/zonePlacement.h"
#include "grid/shelfStandScript.h"
#include "props/boxScript.h"
#include "props/drawerScript.h"
#include "stage/stageServices.h"

// ---- variants -------------------------------------------------------------------------------------

std::string itemScript::GetVariantName() const {
    const std::string name = GetVariantNameSimple();
    // The leading space comes only with a name, so the result can be appended to other text as it
    // is.
    return name.empty() ? "" : " " + name;
}

std::string itemScript::GetVariantNameSimple() const {
    if (m_currentVariant < 0 || m_currentVariant >= static_cast<int32_t>(m_variants.size())) return "";
    return m_variants[static_cast<size_t>(m_currentVariant)].name;
}

// Current names of all variants are tried before any old name, so a name reused by a later variant
// finds that one and not an earlier variant that once had it. An unknown name gives 0, the same as
// a match on the first variant.
int32_t itemScript::FindVariant(const std::string& _name) const {
    for (size_t i = 0; i < m_variants.size(); ++i)
        if (m_variants[i].name == _name) return static_cast<int32_t>(i);
    for (size_t i = 0; i < m_variants.size(); ++i) {
        const auto& old = m_variants[i].oldNames;
        if (std::find(old.begin(), old.end(), _name) != old.end()) return static_cast<int32_t>(i);
    }
    return 0;
}

// Compares the current name only; old names count in FindVariant but not here.
bool itemScript::MatchVariant(const std::string& _name) const {
    return m_currentVariant >= 0 && m_currentVariant < static_cast<int32_t>(m_variants.size()) &&
           m_variants[static_cast<size_t>(m_currentVariant)].name == _name;
}

bool itemScript::MatchItem(const std::string& _name, int32_t _variant) const {
    if (TypeName() != _name) return false;
    // Holder items match whatever their variant, since AdvanceState turns them by switching
    // between the two variants of a pair.
    return m_usesHolder || gameObject().name.starts_with("itemPhotoAlbum") || m_currentVariant == _variant;
}

void itemScript::SetVariant(int32_t _variant) {
    // Without variants the upper bound below would be -1, which std::clamp does not allow.
    if (m_variants.empty()) return;
    if (gameObject().name.starts_with("itemPhotoAlbum")) _variant = stageServices::AlbumColor();
    // With three variants, 7 becomes 2 and -1 becomes 0.
    m_currentVariant = std::clamp(_variant, 0, static_cast<int32_t>(m_variants.size()) - 1);
    if (const std::string& sweetener = art().m_sweetener; !sweetener.empty() && m_audioID)
        m_audioID->m_sweetener = sweetener;
    if (m_polyCollision || GetComponent<engine::PolygonCollider2D>()) StorePhysics();
    // Setting the same pose again applies it with the variant just chosen.
    SetState(m_state);
    ShowGrid();
}

// ---- save record ----------------------------------------------------------------------------------

saveDataItem itemScript::GetSaveData(bool _movable) {
    std::vector<int32_t> values = GetAttachmentStates();
    // Stays default-constructed for an item without pin types.
    saveArray<int32_t> pins;
    if (!m_pinTypes.empty()) pins = MakeSaveArray(m_pinTypes);
    // Both the pose and the last floor pose are stored, so an item saved on a rack keeps the
    // orientation it takes on the floor.
    return saveDataItem(Node(), m_stackCount, MakeSaveString(TypeName()), m_currentVariant, _movable,
                        static_cast<int32_t>(m_state), static_cast<int32_t>(m_lastFlatState),
                        static_cast<int32_t>(m_pinState), pins, MakeSaveArray(std::move(values)));
}

// ---- removal --------------------------------------------------------------------------------------

void itemScript::DestroyItem() {
    // 1.
    if (shelfStandScript* shelf = m_shelf.get()) {
        shelf->RemoveItem(this);
        m_shelf = nullptr;
    }
    // 2.
    if (drawerScript* d = zonePlacement::DrawerOf(StackRoot()->transform().parent(), *this)) d->RemoveItem(this);
    // 3.
    if (boxScript* box = m_box.get()) box->RemoveContents(this);
    // 4.
    PackMovableRemove();
    // Out of every link that holds it, before anyone is told: the items it held must not keep a
    // handle to it. Done directly, not through the link operations, so that clearing a room awards
    // no sticker and moves no mask values.
    if (itemScript* base = m_stackParent.get()) {
        // The base may hold another item as its stack child, so its link is cleared only if it
        // points here. The base can then be stacked on again, provided it has a stacking family.
        if (base->m_stackChild.get() == this) {
            base->m_stackChild = nullptr;
            base->m_canStackOn = base->m_stackID != stackId::none;
        }
        // Combined items also name their base in m_stackParent, so the list is searched in either
        // case; nothing happens if this item is not in it.
        std::erase_if(base->m_combineChild, [this](const engine::Ref<itemScript>& c) { return c.get() == this; });
    }
    if (itemScript* hanger = m_hangerParent.get(); hanger && hanger->m_hangerChild.get() == this)
        hanger->m_hangerChild = nullptr;
    Unhook();
    // 5.
    NotifyDestroy();
    // 6.
    engine::Destroy(&gameObject());
}
