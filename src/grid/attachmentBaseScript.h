// The base of item plug-ins: components on direct children of an item, listed in the item's
// m_attachments, that the item tells of placement, validity, pose, cursor, stacking, interaction,
// computer display commands, saving and removal. Every operation answers a neutral default, so a
// plug-in overrides only what it reacts to.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "grid/itemScript.h"

class attachmentBaseScript : public engine::Component {
public:
    // ---- read-only properties ----
    // How many values the plug-in saves; GetAttachmentValues returns exactly that many.
    virtual int32_t attachmentValues() { return 0; }
    virtual bool shakable() { return false; }
    virtual bool computer() { return false; }
    virtual bool proximity() { return false; }
    virtual bool canPlacedInteract() { return false; }

    // ---- operations, in slot order ----
    virtual std::vector<int32_t> GetAttachmentValues() { return {}; }
    virtual void SetAttachmentValues(const std::vector<int32_t>& _values) { (void)_values; }
    virtual void ChangeValidity(bool _value) { (void)_value; }
    virtual void ChangePlaced(bool _value) { (void)_value; }
    virtual void ChangeState(itemScript::itemState _state) { (void)_state; }
    virtual void NewPosition(engine::Vector2 _position) { (void)_position; }
    virtual void Stack(int32_t _value) { (void)_value; }
    virtual bool PlacedInteract(bool _instant) {
        (void)_instant;
        return false;
    }
    virtual int32_t PlacedInteractFull() { return PlacedInteract(false) ? 1 : 0; }
    virtual bool HoverInteract() { return false; }
    virtual void ComputerDisplay(int32_t _function, float _time) { (void)_function, (void)_time; }
    virtual void StartValid() {}
    virtual float GetAnimTime() { return 1.0f; }
    virtual void DestroyItem() {}

    // The item the plug-in belongs to: the item component of its parent object.
    itemScript* item() const {
        const engine::Transform* p = transform().parent();
        return p ? p->gameObject().GetComponent<itemScript>() : nullptr;
    }
};
