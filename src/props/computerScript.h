// The base of devices assembled from several items (desktop computers, consoles): an item plug-in
// that saves whether it is on, boots when tapped and can start, and is told by its zone which items
// come and go. The base device never can start; the desktop and console devices that can come with
// their own behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/attachmentBaseScript.h"

class computerDisplayScript;
class televisionDisplayScript;

class computerScript : public attachmentBaseScript {
    ENGINE_COMPONENT(computerScript)
public:
    // ---- plug-in overrides ----
    int32_t attachmentValues() override { return 1; }
    bool computer() override { return true; }
    bool canPlacedInteract() override { return CanStart(); }
    std::vector<int32_t> GetAttachmentValues() override { return {m_active ? 1 : 0}; }
    void SetAttachmentValues(const std::vector<int32_t>& _values) override;
    void ChangeState(itemScript::itemState _state) override;
    bool PlacedInteract(bool _instant) override;
    // A running device's object stands under the audio wheel, outside its item: it goes with the item.
    void DestroyItem() override;

    // ---- device operations (the base does nothing) ----
    virtual bool usesTelevision() { return false; }
    virtual void Init() {}
    virtual void PickedUp() {}
    virtual void SetTelevision(televisionDisplayScript* _television) { (void)_television; }
    virtual void AddItem(itemScript* _item) { (void)_item; }
    virtual void RemoveItem(itemScript* _item) { (void)_item; }
    virtual bool CanStart() { return false; }
    // -2 forced off, -1 off, 0 boot, 1 on at once.
    virtual void SetAll(int32_t _value) { (void)_value; }

    void fields(engine::Fields& f) override;

    std::string m_audioStart, m_audioContinue, m_audioStop, m_audioStopOverride;
    engine::Ref<computerDisplayScript> m_displayScript;
    bool m_init = false;
    bool m_active = false;
    engine::Ref<engine::Transform> m_originalParent;
    engine::Ref<engine::Transform> m_audioWheel;
    uint32_t m_audioID = 0;

protected:
    // Switched on, the device's object stands at depth 0 under the audio wheel; off, back at its item.
    void MoveEmitter(bool _on);
    // The parent at set-up and the stage's audio wheel.
    void RememberPlaces();
};
