/*
 * Forwards UI questions to the current event system, which is looked up afresh on every call, so
 * no pointer to it outlives a change of world.
 */
#include "input/inputUiBridge.h"

using engine::ui::EventSystem;

void inputUiBridge::RaycastAll(const engine::PointerEventData& e, std::vector<engine::ui::RaycastResult>& results) {
    // Cleared before the lookup, so a reused vector does not keep old hits when there is no event
    // system.
    results.clear();
    if (EventSystem* es = EventSystem::current()) es->RaycastAll(e, results);
}

bool inputUiBridge::IsPointerOverGameObject(int id) {
    EventSystem* es = EventSystem::current();
    return es && es->IsPointerOverGameObject(id);
}

void inputUiBridge::SetSelectedGameObject(engine::Object* o) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(o);
}

engine::Object* inputUiBridge::currentSelectedGameObject() {
    EventSystem* es = EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

bool inputUiBridge::alreadySelecting() {
    EventSystem* es = EventSystem::current();
    return es && es->alreadySelecting();
}
