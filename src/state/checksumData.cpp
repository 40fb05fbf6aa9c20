/*
 * Loads the stage checksum texts from JSON and answers lookups by stage index. The asset loader
 * registered here reads the file and hands its text to FromJson, which fills the object through
 * its fields method and collects errors instead of throwing.
 */
#include "state/checksumData.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace {
// The negative test comes before the cast to an unsigned type. With eight texts, index 7 gives the
// last one and 8 gives an empty string.
std::string At(const std::vector<std::string>& _texts, int _index) {
    if (_index < 0 || static_cast<size_t>(_index) >= _texts.size()) return {};
    return _texts[static_cast<size_t>(_index)];
}
}  // namespace

std::string checksumData::zone(int _stageIndex) const { return At(m_checksumZone, _stageIndex); }
std::string checksumData::item(int _stageIndex) const { return At(m_checksumItem, _stageIndex); }

// Several entries may share an index: entries for stages 2, 5, 2 give two texts for stage 2.
std::vector<std::string> checksumData::zoneOverride(int _stageIndex) const {
    std::vector<std::string> out;
    for (const checkOverride& o : m_zoneOverride)
        if (o.index == _stageIndex) out.push_back(o.checksum);
    return out;
}

checksumData checksumData::FromJson(const std::string& _text, std::vector<std::string>& _errors) {
    checksumData data;
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, tested next.
    engine::Json j = engine::Json::parse(_text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        _errors.push_back("not a JSON object");
        return data;
    }
    engine::FieldContext ctx;
    ctx.file = "checksums";
    engine::Fields f(engine::Fields::Mode::Read, j, ctx);
    data.fields(f);
    for (auto& e : ctx.errors) _errors.push_back(e);
    return data;
}

void checksumData::RegisterLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Assets::RegisterLoader<checksumData>([](const std::string& path) -> std::shared_ptr<checksumData> {
            std::ifstream in(engine::Assets::Resolve(path), std::ios::binary);
            if (!in) {
                engine::Log::Error("checksumData : cannot open " + path);
                return nullptr;
            }
            std::stringstream ss;
            ss << in.rdbuf();
            std::vector<std::string> errors;
            auto data = std::make_shared<checksumData>(FromJson(ss.str(), errors));
            for (const auto& e : errors) engine::Log::Warning("checksumData : " + path + ": " + e);
            return data;
        });
    });
}

namespace {
const bool s_registered = [] {
    checksumData::RegisterLoader();
    return true;
}();
}  // namespace
