// The inert console and store layer: registrations, log lines and the achievement id parse.
#include <cctype>
#include <charconv>

#include "state/ConsolePlatform.h"
#include "state/ConsolePreferences.h"
#include "state/StatsAndAchievements.h"

namespace Log = engine::Log;

ENGINE_REGISTER_COMPONENT(ConsolePlatform)
ENGINE_REGISTER_COMPONENT(GDKPlatform)
ENGINE_REGISTER_COMPONENT(SwitchPlatform)
ENGINE_REGISTER_COMPONENT(ConsoleManager)
ENGINE_REGISTER_COMPONENT(resetController)
ENGINE_REGISTER_COMPONENT(StatsAndAchievements)
ENGINE_REGISTER_COMPONENT(SteamManager)
ENGINE_REGISTER_COMPONENT(SteamStatsAndAchievements)

int32_t PlatformAchievementMapping::GetIDAsInt() const {
    // The whole text has to be one decimal int32, with blanks around it and one leading plus
    // allowed: " +12 " gives 12, while "12a", "" and "3000000000" give -1. A text of "-1" gives
    // the same result as a failure.
    std::string_view s = PlatformID;
    // std::isspace is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so the plus is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return -1;
    int32_t value = 0;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars reports success after a leading number, so the end check is what rejects "12a";
    // the error code covers overflow and text without digits.
    if (err != std::errc() || end != s.data() + s.size()) return -1;
    return value;
}

void StatsAndAchievements::RequestUserStatsAndAchievements() { Log::Info("Requesting Stats and Achievements", this); }
void StatsAndAchievements::SetAchievement(const std::string& key) {
    Log::Info("Trying to unlock achievement " + key, this);
}
bool StatsAndAchievements::GetAchievement(const std::string& key) {
    Log::Info("Trying to get achievement status for " + key, this);
    // Answers true for every key, since nothing is looked up.
    return true;
}
std::string StatsAndAchievements::GetAchievementName(const std::string& key) {
    Log::Info("Trying to get achievement name " + key, this);
    return "";
}
// The value is dropped, so GetStatFloat still gives 0 afterwards.
void StatsAndAchievements::SetStatFloat(const std::string& key, float value) {
    (void)value;
    Log::Info("Setting stat " + key, this);
}
void StatsAndAchievements::SetStatInt(const std::string& key, int32_t value) {
    (void)value;
    Log::Info("Setting stat " + key, this);
}
float StatsAndAchievements::GetStatFloat(const std::string& key) {
    Log::Info("Getting stat " + key, this);
    return 0.0f;
}
int32_t StatsAndAchievements::GetStatInt(const std::string& key) {
    Log::Info("Getting stat " + key, this);
    return 0;
}
void StatsAndAchievements::ResetStatsAndAchievements() {
    Log::Info("Trying to reset user stats and achievements", this);
}

void Console::Preferences::Initialise() { Log::Info("Initialising Preferences"); }
void Console::Preferences::Reinitialise() { Log::Info("Reinitialising Preferences"); }
