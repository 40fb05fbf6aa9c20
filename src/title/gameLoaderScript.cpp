/*
 * Makes two groups of objects from templates when a loader wakes, each group guarded by a flag in
 * the world's loaderState. The m_load group is made once per world and its components are started
 * at once, in a chosen order. The m_reload group is made again by the next loader to wake after
 * ResetLoader has destroyed it and cleared its flag.
 */
#include "title/gameLoaderScript.h"

#include "input/inputHandler.h"

ENGINE_REGISTER_COMPONENT(gameLoaderScript)

void gameLoaderScript::fields(engine::Fields& f) {
    f("m_load", m_load);
    f("m_reload", m_reload);
}

// Returns null, with a warning, when there is no world or no template; callers skip that path and
// go on with the rest. A copy is kept across scene loads.
engine::Object* gameLoaderScript::create(const std::string& path, engine::Object& context) {
    engine::World* world = context.world();
    engine::Object* tpl = world ? world->LoadTemplate(path) : nullptr;
    if (!tpl) {
        engine::Log::Warning("gameLoaderScript: no template \"" + path + "\"", &context);
        return nullptr;
    }
    engine::Object* copy = engine::Instantiate(tpl);
    if (copy) world->DontDestroyOnLoad(copy);
    return copy;
}

void gameLoaderScript::Awake() {
    loaderState& s = state();
    if (!s.s_init) {
        std::vector<engine::Object*> made;
        for (const std::string& path : m_load)
            if (engine::Object* o = create(path, gameObject())) made.push_back(o);
        // Set before the hook and the starts run, so a loader that wakes during them does not make
        // the group again. A path that failed is not retried.
        s.s_init = true;
        if (!made.empty() && s_afterInit) s_afterInit(*made.front());
        // The scene's own components were made before these, but the service must start first (it
        // reads the saves and the language that the scene's starts ask for); the input handler
        // before the rest, as in any frame.
        if (engine::World* w = gameObject().world()) {
            // Collected in full before anything starts, so the two passes below work on a fixed
            // list even if a start adds components.
            std::vector<engine::Component*> all;
            for (engine::Object* o : made)
                for (engine::Component* c : o->GetComponentsInChildren<engine::Component>(true)) all.push_back(c);
            for (engine::Component* c : all)
                if (dynamic_cast<inputHandler*>(c)) w->StartNow(c);
            // This pass covers the input handlers again, so it relies on StartNow accepting a
            // component that has already been started.
            for (engine::Component* c : all) w->StartNow(c);
        }
    }
    if (!s.s_reload) {
        for (const std::string& path : m_reload)
            if (engine::Object* o = create(path, gameObject())) s.s_reloadableObjects.emplace_back(o);
        s.s_reload = true;
    }
}

// Leaves s_init alone, so the m_load objects stay. Calling ClearLoadedObjects by itself leaves
// s_reload set, and the next loader then makes no new group.
void gameLoaderScript::ResetLoader() {
    state().s_reload = false;
    ClearLoadedObjects();
}

void gameLoaderScript::ClearLoadedObjects() {
    for (auto& o : state().s_reloadableObjects)
        if (o) engine::Destroy(o.get());
    state().s_reloadableObjects.clear();
}
