#pragma once
// A world of its own for one settings-screen test: a scratch data folder and preferences store, a
// headless display, and helpers to build small scenes from JSON and step them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../temp_path.h"
#include "engine/core/core.h"
#include "engine/io/prefs.h"
#include "engine/platform/headless.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "state/gameStateScript.h"

class UiTest : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<engine::World> world;

    void SetUp() override { Begin(engine::HeadlessConfig{1280, 720}); }
    // Starts again with another display (its modes and size).
    void Begin(const engine::HeadlessConfig& config) {
        if (dir.empty()) {
            dir = testing_temp::MakeDir("tarrowick-ui");
            ASSERT_FALSE(dir.empty());
            const char* old = std::getenv("TARROWICK_DATA_HOME");
            m_hadHome = old != nullptr;
            if (old) m_oldHome = old;
            ::setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
            engine::PlayerPrefs::Open(dir + "/prefs.json");
        }
        world.reset();
        engine::Input::Reset();
        engine::Time::Reset();
        backend = std::make_unique<engine::HeadlessBackend>(config);
        engine::Screen::SetBackend(backend.get());
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        gameStateScript::s_instance = nullptr;
        engine::Screen::SetBackend(nullptr);
        engine::Input::Reset();
        m_hadHome ? (void)::setenv("TARROWICK_DATA_HOME", m_oldHome.c_str(), 1)
                  : (void)::unsetenv("TARROWICK_DATA_HOME");
        engine::PlayerPrefs::Open(dir + "/gone/prefs.json");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Load(const std::string& json) { ASSERT_TRUE(world->LoadSceneFromJson(json, "test")); }
    void Step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    engine::Object* Find(const std::string& path) { return world->activeScene().Find(path, true); }
    template <class T> T* Get(const std::string& path) {
        engine::Object* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A service without its start-up work, carrying what the rows ask it (validation colours).
    gameStateScript* Service() {
        auto* holder = world->CreateObject("service");
        holder->SetActive(false);
        auto* s = holder->AddComponent<gameStateScript>();
        gameStateScript::s_instance = s;
        return s;
    }

private:
    bool m_hadHome = false;
    std::string m_oldHome;
};
