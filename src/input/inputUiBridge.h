// What the input handler asks of the UI event system: every ray caster's hits under the pointer,
// whether a pointer is over the interface, and the selection. Each answers from the current
// world's event system, and as an empty interface would when the scene has none.
#pragma once

#include <vector>

#include "engine/core/pointer.h"
#include "engine/ui/event_system.h"

namespace engine {
class Object;
}

struct inputUiBridge {
    // Hits of every UI ray caster at the event's position, topmost first; empty without an event system.
    static void RaycastAll(const engine::PointerEventData& _eventData,
                           std::vector<engine::ui::RaycastResult>& _results);
    // The mouse pointer (-1) or a touch pointer (0..) is over a UI object.
    static bool IsPointerOverGameObject(int _pointerId);
    static void SetSelectedGameObject(engine::Object* _selected);  // null clears
    static engine::Object* currentSelectedGameObject();
    static bool alreadySelecting();  // in the middle of a selection change
};
