// The item's side of its plug-ins: every call goes to the attachment entries in array order.
#include <algorithm>

#include "grid/attachmentBaseScript.h"
#include "grid/itemScript.h"
#include "props/computerScript.h"

// Passes item events and questions on to the plug-ins found on the attachment transforms, and
// joins their answers into one. Most calls go through ForEachAttachment, which uses AttachmentAt
// to skip entries without a plug-in. Yes-or-no answers are joined with a logical or, amounts by
// maximum or minimum. Plug-in states are saved as one flat list of numbers and dealt out again by
// the count each plug-in reports, so saving and loading depend on the same plug-ins in the same
// order.
attachmentBaseScript* itemScript::AttachmentAt(size_t _index) {
    engine::Transform* t = m_attachments[_index].get();
    attachmentBaseScript* plugin = t ? t->gameObject().GetComponent<attachmentBaseScript>() : nullptr;
    // Template data may list a holder without its plug-in (or a holder that is gone): skip it
    // instead of calling through nothing, and say so once per item.
    if (!plugin && !m_attachmentWarned) {
        m_attachmentWarned = true;
        engine::Log::Warning(gameObject().name + " : attachment " + std::to_string(_index) + " has no plug-in", this);
    }
    return plugin;
}

// The body is visible only in this source file, so a call from another one would need an explicit
// instantiation to link.
template <class Visit> void itemScript::ForEachAttachment(Visit&& visit) {
    for (size_t i = 0; i < m_attachments.size(); ++i)
        if (attachmentBaseScript* a = AttachmentAt(i)) visit(*a);
}

bool itemScript::CanInteract() {
    bool any = false;
    // The call stands left of the or, so each plug-in is asked even after one has said yes.
    ForEachAttachment([&](attachmentBaseScript& a) { any = a.canPlacedInteract() || any; });
    return any;
}

bool itemScript::Interact(bool _instant) {
    bool any = false;
    // Every plug-in hears the interaction, also after one has answered true.
    ForEachAttachment([&](attachmentBaseScript& a) { any = a.PlacedInteract(_instant) || any; });
    return any;
}

int32_t itemScript::InteractFull() {
    // Starting at 0 means that an item without plug-ins, or with only negative answers, reports 0.
    int32_t most = 0;
    ForEachAttachment([&](attachmentBaseScript& a) { most = std::max(most, a.PlacedInteractFull()); });
    return most;
}

bool itemScript::HoverInteract() {
    bool any = false;
    ForEachAttachment([&](attachmentBaseScript& a) { any = a.HoverInteract() || any; });
    return any;
}

void itemScript::ComputerDisplay(int32_t _function, float _time) {
    ForEachAttachment([&](attachmentBaseScript& a) { a.ComputerDisplay(_function, _time); });
}

float itemScript::GetComputerDisplayTime() {
    // Also the answer without plug-ins, and the upper limit: times of 1.5 and 0.4 give 0.4, while
    // 1.5 alone gives 1.
    float t = 1.0f;
    ForEachAttachment([&](attachmentBaseScript& a) { t = std::min(t, a.GetAnimTime()); });
    return t;
}

void itemScript::StartValid() {
    ForEachAttachment([](attachmentBaseScript& a) { a.StartValid(); });
}

bool itemScript::IsComputer() {
    bool any = false;
    // Here the or comes first, so once one plug-in has said yes the others are not asked.
    ForEachAttachment([&](attachmentBaseScript& a) { any = any || a.computer(); });
    return any;
}

// Being const, it cannot use AttachmentAt, which records its warning in the item. It searches for
// the component itself and returns the first in array order, or null.
computerScript* itemScript::GetComputer() const {
    for (const auto& t : m_attachments)
        if (t)
            if (auto* c = t->gameObject().GetComponent<computerScript>()) return c;
    return nullptr;
}

bool itemScript::IsProximity() {
    bool any = false;
    ForEachAttachment([&](attachmentBaseScript& a) { any = any || a.proximity(); });
    return any;
}

std::vector<int32_t> itemScript::GetAttachmentStates() {
    std::vector<int32_t> out;
    ForEachAttachment([&](attachmentBaseScript& a) {
        const std::vector<int32_t> values = a.GetAttachmentValues();
        // Values are joined without counts or separators; only attachmentValues() tells
        // SetAttachmentStates where each block ends.
        out.insert(out.end(), values.begin(), values.end());
    });
    return out;
}

// With counts 2, 0 and 3 and five values, the first plug-in gets values 0 and 1, the second is
// skipped and the third gets 2 to 4. Surplus values are ignored.
void itemScript::SetAttachmentStates(const std::vector<int32_t>& _attachmentStates) {
    size_t index = 0;
    for (size_t i = 0; i < m_attachments.size(); ++i) {
        attachmentBaseScript* a = AttachmentAt(i);
        if (!a) continue;
        const int32_t n = a->attachmentValues();
        if (n <= 0) continue;
        // Checked before the iterators are formed, as stepping past the end of the vector is
        // undefined. When the list runs short, plug-ins already served keep their new values and
        // the rest keep their old ones.
        if (_attachmentStates.size() < index + static_cast<size_t>(n)) {
            engine::Log::Warning(gameObject().name + " does not have enough attachments!", this);
            return;
        }
        std::vector<int32_t> values(_attachmentStates.begin() + static_cast<std::ptrdiff_t>(index),
                                    _attachmentStates.begin() +
                                        static_cast<std::ptrdiff_t>(index + static_cast<size_t>(n)));
        a->SetAttachmentValues(values);
        index += static_cast<size_t>(n);
    }
}

void itemScript::CursorPosition(engine::Vector2 _position) {
    ForEachAttachment([&](attachmentBaseScript& a) { a.NewPosition(_position); });
}

void itemScript::NotifyDestroy() {
    ForEachAttachment([](attachmentBaseScript& a) { a.DestroyItem(); });
}

void itemScript::NotifyPlacement(bool _valid, bool _placed) {
    ForEachAttachment([&](attachmentBaseScript& a) {
        // Each plug-in learns whether the spot is valid before it learns whether the item is
        // placed, and hears both before the next plug-in hears either.
        a.ChangeValidity(_valid);
        a.ChangePlaced(_placed);
    });
}

void itemScript::NotifyState(itemState _state) {
    ForEachAttachment([&](attachmentBaseScript& a) { a.ChangeState(_state); });
}

void itemScript::NotifyStack(int32_t _count) {
    ForEachAttachment([&](attachmentBaseScript& a) { a.Stack(_count); });
}
