#include "engine/io/prefs.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace engine {

namespace {
// Far above anything the game stores; a larger file is not ours.
constexpr std::size_t kMaxFile = 4u << 20;
}  // namespace

// The file: {"int": {key: n}, "float": {key: x}, "string": {key: "text"}}.
PreferenceStore::PreferenceStore(std::string path) : m_path(std::move(path)) {
  if (!files::Exists(m_path)) return;
  try {
    auto bytes = files::ReadAll(m_path, kMaxFile);
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
    if (!j.is_object()) throw std::runtime_error("not an object");
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [type, entries] : j.items()) {
      if (!entries.is_object()) throw std::runtime_error("\"" + type + "\" is not an object");
      for (const auto& [key, v] : entries.items()) {
        if (type == "int" && v.is_number_integer() && v.get<std::int64_t>() == v.get<std::int32_t>())
          values[key] = v.get<std::int32_t>();
        else if (type == "float" && v.is_null())
          continue;  // a NaN or infinity was written as null: absent
        else if (type == "float" && v.is_number())
          values[key] = v.get<float>();
        else if (type == "string" && v.is_string())
          values[key] = v.get<std::string>();
        else
          throw std::runtime_error("bad value for \"" + key + "\"");
      }
    }
    m_values = std::move(values);
  } catch (const std::exception& e) {
    Log::Warning("PlayerPrefs : " + m_path + " is damaged, using defaults: " + e.what());
    m_values.clear();
  }
}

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

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { m_values[std::string(key)] = value; }
void PreferenceStore::SetFloat(std::string_view key, float value) { m_values[std::string(key)] = value; }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  m_values[std::string(key)] = std::string(value);
}

bool PreferenceStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
}

void PreferenceStore::DeleteAll() { m_values.clear(); }

bool PreferenceStore::Save() const {
  nlohmann::json j = {{"int", nlohmann::json::object()},
                      {"float", nlohmann::json::object()},
                      {"string", nlohmann::json::object()}};
  for (const auto& [key, v] : m_values) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) j["int"][key] = *i;
    else if (const auto* f = std::get_if<float>(&v)) j["float"][key] = *f;
    else j["string"][key] = std::get<std::string>(v);
  }
  try {
    // Invalid UTF-8 in a value is written replaced rather than failing the write.
    files::WriteAll(m_path, j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n");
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

void PlayerPrefs::Open(std::string path) { Global() = std::make_unique<PreferenceStore>(std::move(path)); }

}  // namespace engine
