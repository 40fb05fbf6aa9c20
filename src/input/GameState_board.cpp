/*
 * Keeps values and listeners in two maps under the same names but with separate lifetimes, so a
 * name can have listeners before it has a value. Every operation fetches the board from the
 * current world, so a world switch changes both maps at once.
 */
#include "input/GameState.h"

#include <algorithm>

#include "engine/core/world.h"

struct GameState::boardService : engine::WorldService {
    board b;
};

GameState::board& GameState::get() { return engine::World::currentService<boardService>().b; }

void GameState::Set(const std::string& name, std::optional<std::string> value) {
    board& b = get();
    auto it = b.stateMap.find(name);
    const std::optional<std::string> old = it == b.stateMap.end() ? std::nullopt : it->second;
    // Setting no value on an absent name ends here without adding an entry. Clearing a name that
    // held "on" goes on: the entry stays, empty, and its listeners are told.
    if (old == value) return;
    b.stateMap[name] = std::move(value);
    auto l = b.listeners.find(name);
    if (l == b.listeners.end()) return;
    // A copy: a listener that removes itself (or another) must not disturb this round.
    const std::vector<OnStateChanged> told = l->second;
    // The value is already stored, so a callback that calls Get reads the new one.
    for (const auto& callback : told) callback(name);
}

std::optional<std::string> GameState::Get(std::string_view name) {
    const board& b = get();
    auto it = b.stateMap.find(name);
    return it == b.stateMap.end() ? std::nullopt : it->second;
}

void GameState::Remove(std::string_view name, bool removeListeners) {
    board& b = get();
    if (auto it = b.stateMap.find(name); it != b.stateMap.end()) b.stateMap.erase(it);
    if (removeListeners) RemoveListeners(name);
}

void GameState::RemoveListeners(std::string_view name) {
    board& b = get();
    if (auto it = b.listeners.find(name); it != b.listeners.end()) b.listeners.erase(it);
}

void GameState::AddListener(const std::string& name, OnStateChanged callback) {
    get().listeners[name].push_back(std::move(callback));
}

void GameState::RemoveListener(std::string_view name, const OnStateChanged& callback) {
    board& b = get();
    auto it = b.listeners.find(name);
    if (it == b.listeners.end()) return;
    auto& list = it->second;
    if (auto c = std::find(list.begin(), list.end(), callback); c != list.end()) list.erase(c);
    // Erasing the entry destroys the vector that list refers to, so list must not be used after
    // this.
    if (list.empty()) b.listeners.erase(it);
}

size_t GameState::ListenerCount(std::string_view name) {
    const board& b = get();
    auto it = b.listeners.find(name);
    return it == b.listeners.end() ? 0 : it->second.size();
}
