// The box's side of the pack state's tools: the edited look and its slot lines, packing items in
// and out, the outline and drag preview, the pose fix-up for clothing, the operations only
// authoring aids use, and the text overlay naming the next item.
#include <algorithm>
#include <utility>

#include "engine/core/fields.h"
#include "engine/physics/collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/placementArea.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/stageServices.h"

using engine::Color;
using engine::Color32;
using engine::Vector3;

namespace {

// Edits the slots of a box and draws what goes with them: slot lines, outline, edit tint, drag
// preview and text overlay. The shared state is the list m_packedItems, bottom slot first and top
// slot last, with m_contentsNext counting the slots still inside, so the next item is at
// m_contentsNext - 1. The selection and the authoring operations count from the top instead, and
// convert with size - 1 - index. SetEdit marks the box as edited, DrawPackLines then draws a line
// for each slot, and SetEdit(false) removes the lines again. Slots may lack a live item, in which
// case names and states come from the item type's template.
struct LineLook {
    Color start, end;
    float width;
};
const LineLook kSlotSelected{Color32(128, 128, 255, 128), Color32(196, 196, 255, 196), 0.05f};
const LineLook kSlotPlain{Color32(55, 55, 255, 96), Color32(55, 55, 255, 96), 0.025f};
const LineLook kOutlineNormal{Color32(0, 0, 255, 255), Color32(0, 0, 255, 255), 0.01f};
const LineLook kOutlineLight{Color32(128, 128, 255, 255), Color32(128, 128, 255, 255), 0.05f};
const Color kEditTint{0.5f, 0.5f, 1, 1};

void Apply(engine::LineRenderer& _line, const LineLook& _look) {
    _line.set_startColor(_look.start);
    _line.set_endColor(_look.end);
    _line.set_widthMultiplier(_look.width);
}

// A line from the stage's line template, or a plain one with a warning when the stage has none.
engine::LineRenderer* NewLine(const char* _name, engine::Transform* _parent) {
    const stageServices* game = stageServices::Find();
    engine::Object* tpl = game ? game->m_lineTemplate.get() : nullptr;
    engine::Object* o = nullptr;
    if (tpl) {
        o = engine::Instantiate(tpl, _parent);
        o->SetActive(true);  // the template may be kept switched off
    } else {
        engine::Log::Warning(std::string("no line template for the box packing ") + _name + "; a plain line is drawn");
        o = engine::World::get().CreateObject(_name, _parent);
    }
    // A template without a line renderer gets one added here, because callers use the result
    // without a null check.
    auto* line = o->GetComponent<engine::LineRenderer>();
    return line ? line : o->AddComponent<engine::LineRenderer>();
}

}  // namespace

// ---- slot lines ---------------------------------------------------------------------------------

void boxScript::boxedItem::AddLine(Vector3 _b, bool _selected) {
    // The line object is made once and later calls only move it. It has no parent, so it does not
    // go away with the box's object and has to be taken down through RemoveLine.
    if (!m_line) m_line = NewLine("slot line", nullptr);
    engine::LineRenderer& line = *m_line;
    line.set_positionCount(2);
    line.SetPosition(0, {_b.x, _b.y, 0});
    // The default is a short stub hanging 0.15 below the start. Only a slot that is not
    // zone-packed and has a live item gets a line reaching to that item.
    Vector3 end{_b.x, _b.y - 0.15f, 0};
    if (!m_zonePacked)
        if (const itemScript* it = m_item.get()) {
            const Vector3 p = it->transform().position();
            end = {p.x, p.y, 0};
        }
    line.SetPosition(1, end);
    Apply(line, _selected ? kSlotSelected : kSlotPlain);
}

// Destroys the line's whole object, not just the renderer, since NewLine makes one object per
// line. Clearing the pointer makes a second call harmless and lets AddLine start afresh.
void boxScript::boxedItem::RemoveLine() {
    if (engine::LineRenderer* line = m_line.get()) engine::Destroy(&line->gameObject());
    m_line = nullptr;
}

void boxScript::RemoveLines() {
    for (boxedItem& s : m_packedItems) s.RemoveLine();
}

void boxScript::DrawPackLines() {
    const Vector3 p = transform().position();
    const int32_t n = static_cast<int32_t>(m_packedItems.size());
    // Lines are 0.07 apart and run from right to left, bottom slot first. With three slots they
    // start at p.x + 0.105, p.x + 0.035 and p.x - 0.035.
    float x = p.x + static_cast<float>(n) * 0.035f;
    const float y = p.y + 0.5f;
    // k is the place in the shrinking list and index the place before any removal, which is what
    // the warning reports. After an erase k stays put, because the next slot has moved into it.
    for (size_t k = 0, index = 0; k < m_packedItems.size(); ++index) {
        boxedItem& s = m_packedItems[k];
        itemScript* it = s.m_item.get();
        // An item of another room may stand there unlinked (the pack state links nothing across
        // rooms): its slot keeps its stub line rather than being lost.
        if (!it && !s.m_zonePacked) {
            engine::Log::Warning("missing item found in box at index " + std::to_string(index), this);
            // The line goes before the slot does, since the slot holds the pointer needed to
            // destroy it.
            s.RemoveLine();
            m_packedItems.erase(m_packedItems.begin() + static_cast<std::ptrdiff_t>(k));
            // Only a slot below m_contentsNext counts as inside. With a count of 3, losing slot 1
            // leaves 2, while losing slot 3 leaves the count alone.
            if (static_cast<int32_t>(k) < m_contentsNext) --m_contentsNext;
            continue;
        }
        if (it) it->BoxMode(true);
        s.AddLine({x, y, 0}, static_cast<int32_t>(k) == n - 1 - m_packModeCurrentIndex);
        x -= 0.07f;
        ++k;
    }
}

// ---- the edited box -----------------------------------------------------------------------------

void boxScript::SetEdit(zoneScript* _zone) {
    m_packEditZone = _zone;
    SetEdit(true);
}

// Editing shows in whichever look is current: a lighter outline when the outline is on, otherwise
// a tint on the art. PackingModeShow reads m_packEdit to carry the mark over when the view
// changes.
void boxScript::SetEdit(bool _value) {
    const bool outlined = m_packOutline && m_packOutline->enabled();
    if (_value) {
        if (outlined) ShowPackOutline(2);
        else if (m_art)
            m_art->set_color(kEditTint);
    } else {
        if (outlined) ShowPackOutline(1);
        else if (m_art)
            m_art->set_color(Color::white());
        // Leaving edit mode also takes the live items out of box mode and removes the lines that
        // DrawPackLines made.
        for (boxedItem& s : m_packedItems) {
            if (itemScript* it = s.m_item.get()) it->BoxMode(false);
            s.RemoveLine();
        }
    }
    m_packEdit = _value;
}

// Refuses null and an item that already has a slot, so no item is listed twice through here; false
// means nothing changed. Inserting at the front shifts the list indices by one, but an index
// counted from the top still names the same slot.
bool boxScript::AddContents(zoneScript* _zone, itemScript* _item, bool _zonePacked) {
    if (!_item || FindItem(_item) != -1) return false;
    m_packedItems.insert(m_packedItems.begin(), boxedItem(_item, _zonePacked));
    ++m_contentsNext;  // the new bottom slot is inside with the rest
    _item->BoxAssign(_zone, this);
    _item->BoxMode(true);
    return true;
}

int32_t boxScript::SelectItem(const itemScript* _item) {
    // Turns a list index into one counted from the top: of four slots, list index 3 becomes 0 and
    // list index 0 becomes 3. An item that is not found (-1) gives 4, which matches no slot, so no
    // line is drawn as selected.
    m_packModeCurrentIndex = static_cast<int32_t>(m_packedItems.size()) - 1 - FindItem(_item);
    return m_packModeCurrentIndex;
}

// ---- looks in the packing views -----------------------------------------------------------------

void boxScript::ShowPackOutline(int32_t _value) {
    // 0 hides the outline, 2 shows the light look and other values the normal one. Hiding keeps
    // the line object, so the next call reuses it.
    if (_value == 0) {
        if (m_packOutline) m_packOutline->set_enabled(false);
        return;
    }
    if (!m_packOutline) {
        // The outline hangs on the art when there is some, so it moves with the art, for instance
        // when Hover lifts it.
        engine::Transform* art = m_art ? &m_art->transform() : &transform();
        engine::LineRenderer* line = NewLine("outline", art);
        line->transform().set_localPosition({0, 0, -0.01f});
        // The points come from the collider path or m_polyPoints, which are in local coordinates,
        // so the line must not read them as world positions.
        line->set_useWorldSpace(false);
        std::vector<Vector3> points;
        const engine::PolygonCollider2D* c = Collider();
        for (const engine::Vector2& pt : c ? c->GetPath(0) : m_polyPoints) points.push_back({pt.x, pt.y, 0});
        // Repeating the first point closes the loop. The check matters because front() on an empty
        // vector is undefined.
        if (!points.empty()) points.push_back(points.front());
        line->SetPositions(points);
        m_packOutline = line;
    }
    m_packOutline->set_enabled(true);
    Apply(*m_packOutline, _value == 2 ? kOutlineLight : kOutlineNormal);
}

void boxScript::PackingModeShow(bool _value) {
    // Art and shadow are hidden by zero alpha rather than by disabling them, so their enabled
    // flags stay as other methods set them. The outline stands in while they are hidden.
    if (m_art) m_art->set_color(_value ? (m_packEdit ? kEditTint : Color::white()) : Color(1, 1, 1, 0));
    if (m_shadow) m_shadow->set_color(Color32(255, 255, 255, _value ? 70 : 0));
    ShowPackOutline(_value ? 0 : (m_packEdit ? 2 : 1));
}

// Shows the box as a drag preview. A valid spot uses the same StandPosition as Place, so the
// preview appears where the box would land; otherwise the box is half transparent, drawn at order
// 20 and without a shadow.
void boxScript::Hover(Vector3 _position, boxScript* _stackParent, bool _valid) {
    Create();
    Vector3 p;
    if (_valid) {
        // 1.
        p = StandPosition(_position, _stackParent);
        if (m_art) {
            m_art->set_color(Color::white());
            m_art->set_sortingOrder(0);
        }
        if (m_shadow) m_shadow->set_enabled(true);
    } else {
        // 2.
        if (m_art) {
            m_art->set_color({1, 1, 1, 0.5f});
            m_art->set_sortingOrder(20);
        }
        if (m_shadow) m_shadow->set_enabled(false);
        p = itemScript::Snap(_position);
        // Replaces the depth from the snap, so an invalid preview has the same depth wherever it
        // is dragged.
        p.z = -9;
    }
    // 3.
    transform().SetParent(nullptr, true);
    transform().set_position(p);
    // Lifts the art a little off the box's position while it is dragged; Place sets it back to
    // zero.
    if (m_art) m_art->transform().set_localPosition({0, 0.04f, 0});
    Collision(false);
    // A hovering box stands on no node. GetAllRemainingItems checks for -1 before it gives grid
    // cells back.
    m_node = -1;
}

// ---- clothing poses -----------------------------------------------------------------------------

itemScript* boxScript::SlotTemplate(const boxedItem& _slot) {
    const stageServices* game = stageServices::Find();
    // The item ID is used as an index into the stage's type list, so a negative or too large one
    // must be caught here. Callers have to expect null.
    if (!game || _slot.m_itemID < 0 || _slot.m_itemID >= static_cast<int32_t>(game->m_itemTypes.size())) return nullptr;
    return game->m_itemTypes[static_cast<size_t>(_slot.m_itemID)].get();
}

// Prefers the live item and falls back on the type's template. The result may be a template shared
// by other slots, so callers should only read from it.
itemScript* boxScript::SlotItem(const boxedItem& _slot) {
    if (itemScript* it = _slot.m_item.get()) return it;
    return SlotTemplate(_slot);
}

// A preference of 1 or 2 goes straight to each slot. With 0, hanging slots are held back until all
// are counted, so that they end up asking for one common side. Returns whether a state changed.
bool boxScript::FixItemStates(int32_t _hangPref, bool _tops, bool _bottoms) {
    constexpr int32_t kHanger = static_cast<int32_t>(itemScript::itemState::hanger);
    constexpr int32_t kHangerFlipped = static_cast<int32_t>(itemScript::itemState::hangerFlipped);
    bool changed = false;
    const auto fix = [&](boxedItem& _slot, int32_t _pref) {
        const itemScript* it = SlotItem(_slot);
        // A slot with neither item nor known type keeps its state.
        if (!it) return;
        const int32_t state = it->FixBoxState(_slot.m_state, _pref, _tops, _bottoms);
        changed = changed || state != _slot.m_state;
        _slot.m_state = state;
    };
    // 1.
    std::vector<boxedItem*> hanging;
    int32_t count = 0;
    for (boxedItem& s : m_packedItems) {
        if (_hangPref == 0 && (s.m_state == kHanger || s.m_state == kHangerFlipped)) {
            // These pointers go into m_packedItems, so the list must not grow or shrink before the
            // second pass.
            hanging.push_back(&s);
            // The count rises for plain hangers and falls for flipped ones. One plain and two
            // flipped give -1, so preference 2 is used; one of each gives 0 and so 1.
            count += s.m_state == kHanger ? 1 : -1;
        } else {
            fix(s, _hangPref);
        }
    }
    // 2. The majority's side, ties to the plain hanger.
    for (boxedItem* s : hanging) fix(*s, count < 0 ? 2 : 1);
    return changed;
}

// ---- operations of the authoring aids -----------------------------------------------------------

boxScript::boxedItem* boxScript::SlotFromTop(int32_t _index, const char* _operation) {
    const int32_t n = static_cast<int32_t>(m_packedItems.size());
    if (_index < 0 || _index >= n) {
        engine::Log::Warning(gameObject().name + " : " + _operation + " index " + std::to_string(_index) +
                                 " is not a slot of " + std::to_string(n) + "; nothing changes",
                             this);
        return nullptr;
    }
    // Index 0 is the top slot, at the end of the list: of five slots, index 1 is list entry 3. The
    // pointer holds only until the list changes size.
    return &m_packedItems[static_cast<size_t>(n - 1 - _index)];
}

void boxScript::MoveItem(int32_t _index, int32_t _direction) {
    const int32_t n = static_cast<int32_t>(m_packedItems.size());
    boxedItem* from = SlotFromTop(_index, "MoveItem");
    if (!from) return;
    if (_index + _direction < 0 || _index + _direction >= n) {
        engine::Log::Warning(gameObject().name + " : MoveItem from " + std::to_string(_index) + " by " +
                                 std::to_string(_direction) + " leaves the " + std::to_string(n) +
                                 " slots; nothing changes",
                             this);
        return;
    }
    // This swaps two whole slots and leaves those between them in place. The target index was
    // checked above, so the second lookup cannot return null.
    std::swap(*from, *SlotFromTop(_index + _direction, "MoveItem"));
}

void boxScript::AdvanceItemState(int32_t _index) {
    boxedItem* slot = SlotFromTop(_index, "AdvanceItemState");
    if (!slot) return;
    if (const itemScript* it = SlotItem(*slot)) slot->m_state = it->GetNextState(slot->m_state);
}

void boxScript::RandomiseItemStates() {
    for (boxedItem& s : m_packedItems)
        if (const itemScript* it = SlotItem(s)) s.m_state = it->GetRandomState();
}

std::string boxScript::GetContentsHeader() const {
    std::vector<int32_t> ids;
    for (const boxedItem& s : m_packedItems) ids.push_back(s.m_itemID);
    const stageServices* game = stageServices::Find();
    const int32_t volume = game ? game->GetItemsVolume(ids) : 0;
    // The capacity is the product of the three sizes, so a 3 by 2 by 2 box reads "/ 12". Without
    // stage services the fill reads 0.
    return "box fill " + std::to_string(volume) + " / " + std::to_string(m_sizeX * m_sizeY * m_sizeHeight);
}

std::vector<std::string> boxScript::GetContents() const {
    std::vector<std::string> out;
    // Walking backwards lists the top slot first, so line i describes the slot that SlotFromTop(i)
    // returns.
    for (auto s = m_packedItems.rbegin(); s != m_packedItems.rend(); ++s) {
        const itemScript* it = SlotItem(*s);
        std::string line = s->m_zonePacked ? "# " : "";
        if (it) line += placementArea::ListName(it).value_or("") + it->GetVariantName();
        if (s->m_state != 0)
            line += " (" + std::string(engine::EnumName(static_cast<itemScript::itemState>(s->m_state))) + ")";
        out.push_back(std::move(line));
    }
    return out;
}

void boxScript::TransferContents(zoneScript* _zone, boxScript* _target) {
    // To itself the list would be copied onto its own end and then emptied.
    if (!_target || _target == this) {
        engine::Log::Warning(gameObject().name + " : TransferContents needs another box; nothing changes", this);
        return;
    }
    // The target copies from this box's own list, so this has to come before the clear below.
    _target->TransferContents(_zone, m_packedItems);
    RemoveLines();
    m_packedItems.clear();
    m_contentsNext = 0;
}

// Appends the slots in their order on top of those already here and assigns live items to this
// box. The list passed in must not be this box's own, because push_back would invalidate the
// loop's iterators.
void boxScript::TransferContents(zoneScript* _zone, const std::vector<boxedItem>& _contents) {
    for (const boxedItem& s : _contents) {
        // The copy is built from the slot's data without its line, which stays with the source
        // slot to be destroyed there.
        boxedItem copy(s.m_item.get(), s.m_itemID, s.m_variant, s.m_state, s.m_zonePacked);
        if (itemScript* it = copy.m_item.get()) it->BoxAssign(_zone, this);
        m_packedItems.push_back(std::move(copy));
        ++m_contentsNext;
    }
}

// Unlinks the live items from box and zone and empties the list; the items themselves are not
// destroyed here.
void boxScript::ClearBoxContents() {
    for (boxedItem& s : m_packedItems) {
        s.RemoveLine();
        if (itemScript* it = s.m_item.get()) {
            it->BoxAssign(nullptr, nullptr);
            it->BoxMode(true);
        }
    }
    m_packedItems.clear();
    m_contentsNext = 0;
}

std::vector<boxScript::boxContent> boxScript::GetAllRemainingItems() {
    std::vector<boxContent> out;
    // The loop relies on HandOut to use up the contents. Taking the smaller value also ends it on
    // an empty list, whatever the count says.
    while (std::min(m_contentsNext, static_cast<int32_t>(m_packedItems.size())) > 0) {
        boxContent c;
        c.id = HandOut(c.variant, c.state);
        out.push_back(c);
    }
    zoneScript* zone = m_zone.get();
    if (extraNodesScript* top = ExtraNodes(); top && zone) top->ActivateNodes(zone, false);
    m_active = false;
    // Only a box at the bottom of its stack and on a node gives grid cells back; a stacked one
    // stands on another box.
    if (zone && m_stackPosition == 0 && m_node != -1) zone->SetGrid(m_node, xWidth(), yWidth(), false, 0);
    gameObject().SetActive(false);
    return out;
}

// ---- text overlay ---------------------------------------------------------------------------------

void boxScript::DrawText(bool _value) {
    // With three items inside, slot 2 is next and the label ends in "(2)", which is also how many
    // remain once it is taken. With nothing left, the text is removed even when asked for.
    const int32_t next = m_contentsNext - 1;
    if (!_value || next < 0 || next >= static_cast<int32_t>(m_packedItems.size())) {
        if (engine::TextMesh* t = m_text.get()) engine::Destroy(&t->gameObject());
        m_text = nullptr;
        m_textPivot = nullptr;
        return;
    }
    if (!m_text) {
        // Larger boxes get their text higher up: a 2 by 2 box gives 4 * 0.035 + 0.33 = 0.47.
        const float up = static_cast<float>(xWidth() + yWidth()) * 0.035f + 0.33f;
        engine::Object* o = engine::World::get().CreateObject("text", &transform());
        o->transform().set_localPosition({0, up, -10});
        auto* text = o->AddComponent<engine::TextMesh>();
        text->set_color(Color::white());
        text->set_anchor(engine::TextAnchor::MiddleCenter);
        text->set_alignment(engine::TextAlignment::Center);
        text->set_fontSize(32);
        text->set_characterSize(0.03f);
        text->set_offsetZ(-0.006f);
        m_text = text;
        m_textPivot = &o->transform();
    }
    const itemScript* tpl = SlotTemplate(m_packedItems[static_cast<size_t>(next)]);
    std::string label = tpl ? tpl->gameObject().name + tpl->GetVariantString() : std::string("?");
    m_text->set_text(label + " (" + std::to_string(next) + ")");
}
