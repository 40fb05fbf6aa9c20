#pragma once
// A clean input world for one test: its own data folder and preferences, no device state left
// over, and a headless backend whose injected events arrive at the next Poll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/io/prefs.h"
#include "engine/platform/headless.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "input/inputHandler.h"

class InputTest : public ::testing::Test {
protected:
    std::string dir;
    engine::HeadlessBackend backend{engine::HeadlessConfig{1920, 1080}};

    void SetUp() override {
        char tmpl[] = "/tmp/tarrowick-input-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const char* old = std::getenv("TARROWICK_DATA_HOME");
        m_hadHome = old != nullptr;
        if (old) m_oldHome = old;
        setenv("TARROWICK_DATA_HOME", dir.c_str(), 1);
        engine::PlayerPrefs::Open(dir + "/prefs.json");
        engine::Input::Reset();
        engine::Time::Reset();
        engine::Screen::SetBackend(&backend);
    }
    void TearDown() override {
        engine::Screen::SetBackend(nullptr);
        engine::Input::Reset();
        m_hadHome ? (void)setenv("TARROWICK_DATA_HOME", m_oldHome.c_str(), 1) : (void)unsetenv("TARROWICK_DATA_HOME");
        engine::PlayerPrefs::Open(dir + "/gone/prefs.json");
        std::filesystem::remove_all(dir);
    }
    // What the App does each frame before stepping the world.
    void Poll() {
        backend.PollEvents();
        engine::Input::BeginFrame();
    }
    std::string bindingsPath() const { return dir + "/bindings_kbm.sav"; }

private:
    bool m_hadHome = false;
    std::string m_oldHome;
};
