/*
 * Gathers a television and controllers for a games console and switches them together.
 * SetTelevision and AddItem collect them, CanStart checks that both are there, and SetAll passes a
 * switch to the console's own display, the television and the controllers. The television has one
 * active console, so SetAll looks at that before it changes the picture.
 */
#include "props/computerConsoleScript.h"

#include <algorithm>

#include "props/computerDisplayScript.h"
#include "props/televisionDisplayScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(computerConsoleScript)

void computerConsoleScript::Init() {
    if (m_init) return;
    m_init = true;
    // Must run before SetAll first moves the emitter, while the parent is still the home to return
    // to.
    RememberPlaces();
    stageServices* game = stageServices::Find();
    if (game && !game->m_itemTypes.empty() && !game->GetItemType(m_itemController))
        engine::Log::Warning(gameObject().name + " : controller " + m_itemController + " names no item template", this);
}

void computerConsoleScript::SetTelevision(televisionDisplayScript* _television) {
    Init();
    m_television = _television;
}

void computerConsoleScript::AddItem(itemScript* _item) {
    Init();
    if (!_item || _item->TypeName() != m_itemController) return;
    if (!m_itemControllerVariant.empty() && std::find(m_itemControllerVariant.begin(), m_itemControllerVariant.end(),
                                                      _item->GetVariantNameSimple()) == m_itemControllerVariant.end())
        return;
    m_controllers.emplace_back(_item);
}

void computerConsoleScript::RemoveItem(itemScript* _item) {
    // Takes out one entry per call, so a controller listed twice needs two calls.
    auto at = std::find_if(m_controllers.begin(), m_controllers.end(), [&](const auto& r) { return r.get() == _item; });
    if (at != m_controllers.end()) m_controllers.erase(at);
}

bool computerConsoleScript::CanStart() {
    return m_television &&
           std::any_of(m_controllers.begin(), m_controllers.end(), [](const auto& r) { return bool(r); });
}

void computerConsoleScript::PickedUp() {
    // Comes before the clearing, because SetAll reaches the television and controllers through
    // these handles to switch them off.
    SetAll(-1);
    m_television = nullptr;
    m_controllers.clear();
}

void computerConsoleScript::SetAll(int32_t _value) {
    Init();
    const bool off = _value < 0;
    if (off && !m_active) return;
    // Set before the calls below, so an Off() arriving during a switch-off returns at the check
    // above.
    m_active = !off;
    MoveEmitter(m_active);
    if (computerDisplayScript* d = m_displayScript.get()) d->ComputerDisplay(_value, 0);
    if (televisionDisplayScript* tv = m_television.get()) {
        // If another console is already active when this one is forced off, the television keeps
        // its picture and only this console's display and controllers go dark.
        const bool shown = tv->activeConsole() == this;
        // Already shown (a restore after a boot): asked again, the television would switch this one off.
        if (!off && !shown) tv->Display(this, _value == 1);
        // Only this console's own picture goes dark with it.
        if (off && (shown || !tv->activeConsole())) tv->Display(nullptr, false);
    }
    for (const auto& r : m_controllers)
        if (itemScript* it = r.get()) it->ComputerDisplay(_value);
}

void computerConsoleScript::DestroyItem() {
    if (televisionDisplayScript* tv = m_television.get(); tv && m_active && tv->activeConsole() == this)
        tv->Display(nullptr, false);
    computerScript::DestroyItem();
}

void computerConsoleScript::fields(engine::Fields& f) {
    computerScript::fields(f);
    f("m_televisionId", m_televisionId);
    f("m_itemController", m_itemController);
    f("m_itemControllerVariant", m_itemControllerVariant);
}
