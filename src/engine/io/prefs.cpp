/*
 * Keeps named integers, floats and strings in one map in memory, filled from a JSON file by the
 * constructor and written back whole by Save(). The setters check their input and go through
 * Put(), which marks the store changed only when the stored value differs; loading fills the map
 * directly, so a store just read counts as unchanged. A file that fails to parse sets
 * m_keepDamaged, and the next Save() moves that file aside before it writes. PlayerPrefs puts one
 * store for the whole process on top, made on first use or by Open().
 */
#include "engine/io/prefs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/utf8.h"

namespace engine {

namespace {
// Far above anything the game stores; a larger file is not ours.
constexpr std::size_t kMaxFile = 4u << 20;

// Tested before the cast to float, since casting a double beyond float's range is undefined:
// 3.4e38 passes, 1e300 does not.
bool FitsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(); }

// Appended piece by piece: "\"" + text trips a false -Wrestrict in GCC 12's release builds.
std::string Quoted(std::string_view key) {
    std::string out = "\"";
    out += utf8::Sanitize(key);
    out += '"';
    return out;
}
}  // namespace

// The file: {"int": {key: n}, "float": {key: x}, "string": {key: "text"}}.
PreferenceStore::PreferenceStore(std::string path) : m_path(std::move(path)) {
    files::StoredFile file = files::ReadStored(m_path, kMaxFile);
    if (file.missing()) return;
    if (file.unreadable()) {
        Log::Warning("PlayerPrefs : cannot read " + m_path + " (" + file.reason +
                     "); using defaults, and the file is left as it is for this run");
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(file.bytes.begin(), file.bytes.end());
        // Valid JSON that is an array or a bare number throws here to share the path of a syntax
        // error: an empty store with m_keepDamaged set.
        if (!j.is_object()) throw std::runtime_error("not an object");
    } catch (const std::exception& e) {
        Log::Warning("PlayerPrefs : " + m_path + " is damaged, using defaults: " + e.what());
        m_keepDamaged = true;
        return;
    }
    // Every good key is kept; the bad ones are named in one warning.
    std::vector<std::string> bad;
    for (const auto& [type, entries] : j.items()) {
        if ((type != "int" && type != "float" && type != "string") || !entries.is_object()) {
            bad.push_back(Quoted(type) + " (not a section of int, float or string values)");
            continue;
        }
        for (const auto& [key, v] : entries.items()) {
            // The parser gives non-negative integers as unsigned and negative ones as signed, so
            // each kind has its own range test. 2147483648 is above the int32 maximum and is
            // turned down; -2147483649 becomes 2147483647 as an int32, no longer equal to itself,
            // and is turned down too.
            if (type == "int" && v.is_number_integer() && !v.is_number_float() &&
                (v.is_number_unsigned()
                     ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                     : v.get<std::int64_t>() == v.get<std::int32_t>()))
                m_values[key] = v.get<std::int32_t>();
            else if (type == "float" && v.is_number() && FitsFloat(v.get<double>()))
                m_values[key] = static_cast<float>(v.get<double>());
            else if (type == "string" && v.is_string())
                m_values[key] = v.get<std::string>();
            else
                bad.push_back(std::string(type).append(" ").append(Quoted(key)));
        }
    }
    if (!bad.empty()) {
        std::string list;
        for (const auto& b : bad) list += (list.empty() ? "" : ", ") + b;
        Log::Warning("PlayerPrefs : " + m_path + " has values that cannot be used, keeping their defaults: " + list);
    }
}

// A key held in another type reads as absent: after SetFloat("a", 2) this returns the default,
// with no conversion.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<std::int32_t>(it->second) ? std::get<std::int32_t>(it->second)
                                                                                    : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                             : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                   : std::string(defaultValue);
}

// The result is true in every case, so that BadKey() can chain it after its test and report the
// refusal in one expression.
bool PreferenceStore::Refused(std::string_view operation, std::string_view key, std::string_view why) const {
    Log::Warning("PlayerPrefs." + std::string(operation) + " : " + Quoted(key) + " not stored: " + std::string(why));
    return true;
}

bool PreferenceStore::BadKey(std::string_view operation, std::string_view key) const {
    return !utf8::Valid(key) && Refused(operation, key, "the key is not valid UTF-8");
}

void PreferenceStore::Put(std::string_view key, Value value) {
    auto it = m_values.find(key);
    // Variants compare by type first, then by value: int 1 over float 1.0 is a change, int 1 over
    // int 1 is not and leaves m_changed alone.
    if (it != m_values.end() && it->second == value) return;
    m_values.insert_or_assign(std::string(key), std::move(value));
    m_changed = true;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    if (!BadKey("SetInt", key)) Put(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (BadKey("SetFloat", key)) return;
    // The file holds numbers only: infinity or NaN would come back as something else.
    if (!std::isfinite(value)) {
        Refused("SetFloat", key, "the value is not a finite number");
        return;
    }
    Put(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (BadKey("SetString", key)) return;
    if (!utf8::Valid(value)) {
        Refused("SetString", key, "the text is not valid UTF-8");
        return;
    }
    Put(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_changed = true;
}

void PreferenceStore::DeleteAll() {
    // Worked out before the clear, while the map still shows whether anything is lost; an earlier
    // unsaved change stays noted even if the map is already empty.
    m_changed = m_changed || !m_values.empty();
    m_values.clear();
}

bool PreferenceStore::Save() const {
    // All three sections are made up front, so an empty store still writes a file the constructor
    // accepts.
    nlohmann::json j = {{"int", nlohmann::json::object()},
                        {"float", nlohmann::json::object()},
                        {"string", nlohmann::json::object()}};
    for (const auto& [key, v] : m_values) {
        if (const auto* i = std::get_if<std::int32_t>(&v)) j["int"][key] = *i;
        else if (const auto* f = std::get_if<float>(&v))
            j["float"][key] = *f;
        else
            j["string"][key] = std::get<std::string>(v);
    }
    if (m_keepDamaged) {
        struct stat st {};
        std::string keep = m_path + ".damaged";
        // lstat also sees a symlink whose target is gone, so such a name counts as taken. With
        // ".damaged" and ".damaged.2" present, the loop stops at ".damaged.3".
        for (int k = 2; ::lstat(keep.c_str(), &st) == 0; ++k) keep = m_path + ".damaged." + std::to_string(k);
        if (::lstat(m_path.c_str(), &st) == 0 && std::rename(m_path.c_str(), keep.c_str()) != 0) {
            Log::Warning("PlayerPrefs.Save : cannot keep " + m_path + " as " + keep + " (" + std::strerror(errno) +
                         "); it is not written over");
            return false;
        }
        // Cleared once the old file is out of the way, or was already gone; left set, the next
        // save would move a good file aside as damaged.
        m_keepDamaged = false;
    }
    try {
        // Every key and text was checked when it was set; a strict dump keeps it that way.
        files::WriteAll(m_path, j.dump(1, '\t') + "\n");
        // Reached only when the write did not throw, so after a failure Changed() still reports
        // what it did before and SaveIfChanged() can try again.
        m_changed = false;
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("PlayerPrefs.Save : ") + e.what());
        return false;
    }
}

namespace {
std::unique_ptr<PreferenceStore>& Global() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

PreferenceStore& PlayerPrefs::Store() {
    auto& s = Global();
    if (!s) s = std::make_unique<PreferenceStore>(files::PersistentDataPath() + "/prefs.json");
    return *s;
}

bool PlayerPrefs::IsOpen() { return static_cast<bool>(Global()); }

// IsOpen() must come first, because Store() would create the store and read the file just to find
// nothing changed.
bool PlayerPrefs::SaveIfChanged() { return IsOpen() && Store().Changed() && Save(); }

// The old store is destroyed without being saved, so its unwritten changes are lost and references
// taken from Store() earlier no longer hold.
void PlayerPrefs::Open(std::string path) { Global() = std::make_unique<PreferenceStore>(std::move(path)); }

}  // namespace engine
