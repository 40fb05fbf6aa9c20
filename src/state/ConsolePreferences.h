// The console layer's view of the preferences store: every call passes straight to the store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/prefs.h"

namespace Console {

// Forwards each preference call to engine::PlayerPrefs and keeps no copy of its own, so a value
// set here is read back by code that uses the store directly under the same key. IsInitialised
// answers true without waiting for Initialise, so reads and writes need no earlier call. The
// setters and deletes do not call Save; a caller that wants the store written calls it and gets
// the store's own result back.
class Preferences {
public:
    static bool IsInitialised() { return true; }
    static void Initialise();
    static void Reinitialise();

    static bool HasKey(std::string_view key) { return engine::PlayerPrefs::HasKey(key); }
    static void SetInt(std::string_view key, int32_t value) { engine::PlayerPrefs::SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { engine::PlayerPrefs::SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { engine::PlayerPrefs::SetString(key, value); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue) {
        return engine::PlayerPrefs::GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue) {
        return engine::PlayerPrefs::GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue) {
        return engine::PlayerPrefs::GetString(key, defaultValue);
    }
    static void DeleteKey(std::string_view key) { engine::PlayerPrefs::DeleteKey(key); }
    static void DeleteAll() { engine::PlayerPrefs::DeleteAll(); }
    static bool Save() { return engine::PlayerPrefs::Save(); }
};

}  // namespace Console
