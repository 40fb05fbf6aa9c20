// Creates the objects a run keeps for its whole life (the game-state service with the input handler
// and the cursor) the first time any scene starts, wherever the run starts. Its flags belong to the
// world, so every fresh world (a test makes many) gets the service as a run does.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

class gameLoaderScript : public engine::Component {
    ENGINE_COMPONENT(gameLoaderScript)
public:
    // Template paths ("templates/gameState.json").
    std::vector<std::string> m_load, m_reload;

    struct loaderState : engine::WorldService {
        bool s_init = false;
        bool s_reload = false;
        std::vector<engine::Ref<engine::Object>> s_reloadableObjects;
    };
    static loaderState& state() { return engine::World::currentService<loaderState>(); }

    // Runs once the loader has made the service: the command line's album and replay switches.
    using AfterInit = void (*)(engine::Object& service);
    static inline AfterInit s_afterInit = nullptr;

    static void ResetLoader();
    static void ClearLoadedObjects();

    void fields(engine::Fields& f) override;
    void Awake() override;

private:
    static engine::Object* create(const std::string& path, engine::Object& context);
};
