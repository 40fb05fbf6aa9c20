#pragma once
// The preferences store: named integers, floats and strings kept in one small
// text file in the persistent data folder. An absent key reads as the default
// the caller passes. When to write the store out is the game's decision;
// Save() writes it atomically.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    // Reads the file when it exists (through files::ReadStored). A file that
    // cannot be read gives a warning with the system's reason and defaults, and
    // is never written over during the run. A damaged file gives a warning and
    // an empty store; a file with some bad values keeps every good key and
    // names the bad ones in one warning. The file is left alone until the next
    // Save().
    explicit PreferenceStore(std::string path);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // A key holds one value of one type; setting it in another type replaces it.
    // A value the file cannot hold as it is (infinity, NaN, text or a key that
    // is not valid UTF-8) is refused with a warning, keeping the old value.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the store out; false (with a warning) when that failed. A file that did not parse is
    // kept first as "<file>.damaged" (".2", ".3"... when taken), never over an earlier copy.
    bool Save() const;
    // Something was set or deleted since the file was read or last written.
    bool Changed() const { return m_changed; }

    const std::string& Path() const { return m_path; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    bool Refused(std::string_view operation, std::string_view key, std::string_view why) const;
    bool BadKey(std::string_view operation, std::string_view key) const;
    // Stores a value, noting whether it changed anything.
    void Put(std::string_view key, Value value);
    std::string m_path;
    std::map<std::string, Value, std::less<>> m_values;
    mutable bool m_changed = false;
    mutable bool m_keepDamaged = false;  // the file did not parse: keep it before the first write
};

// The game's store, reached from anywhere: the file "prefs.json" in the
// persistent data folder, opened on first use.
class PlayerPrefs {
public:
    static PreferenceStore& Store();
    // Points the store at another file (tests), reading it afresh.
    static void Open(std::string path);

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Called by the game when it decides to write, and once at quit.
    static bool Save() { return Store().Save(); }
    // True once anything has read or written the store; quitting saves only then, so a run that
    // never touched the settings leaves the file as it was.
    static bool IsOpen();
    // At quit: writes the store when it was opened and something changed since it was read or last
    // written, so a run that only read the settings leaves the file as it was.
    static bool SaveIfChanged();
};

}  // namespace engine
