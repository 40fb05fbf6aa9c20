// Store statistics and achievements. Inert here: each operation logs what it would do and gives a
// fixed answer; nothing in the game calls it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/core.h"

class StatsAndAchievements : public engine::Component {
    ENGINE_COMPONENT(StatsAndAchievements)
public:
    void OnEnable() override {}
    void OnDisable() override {}
    void ListenersInit() {}
    void ListenersDispose() {}

    void RequestUserStatsAndAchievements();
    void SetAchievement(const std::string& key);
    bool GetAchievement(const std::string& key);
    std::string GetAchievementName(const std::string& key);
    void SetStatFloat(const std::string& key, float value);
    void SetStatInt(const std::string& key, int32_t value);
    float GetStatFloat(const std::string& key);
    int32_t GetStatInt(const std::string& key);
    void ResetStatsAndAchievements();
};

class SteamManager : public engine::Component {
    ENGINE_COMPONENT(SteamManager)
public:
    // The store client is never started on this platform.
    static bool Initialized() { return false; }
};

class SteamStatsAndAchievements : public engine::Component {
    ENGINE_COMPONENT(SteamStatsAndAchievements)
};
