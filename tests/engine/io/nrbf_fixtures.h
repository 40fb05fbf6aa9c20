/*
 * Reads test data from the source tree as raw bytes or parsed JSON, throwing when a file cannot be
 * opened so that a missing one is not taken for empty input.
 */
#pragma once
// The golden save and binding files written by the reference serializer.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_nrbf {

inline std::string FixtureDir() { return TARROWICK_SOURCE_DIR "/tests/data/nrbf/"; }

// istreambuf_iterator skips no whitespace, so binary bytes arrive unchanged.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Fixture(const std::string& name) { return ReadBytes(FixtureDir() + name); }

// Appends ".json" itself, while Fixture needs the full file name; ordered_json keeps the keys in
// file order.
inline nlohmann::ordered_json FixtureJson(const std::string& name) {
    std::ifstream f(FixtureDir() + name + ".json");
    if (!f) throw std::runtime_error("cannot open fixture " + name);
    return nlohmann::ordered_json::parse(f);
}

}  // namespace testing_nrbf
