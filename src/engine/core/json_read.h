// Reading the data's JSON (scenes, templates, sheet sidecars) into documents quickly. The JSON
// library's own parser goes through its input a character at a time and keeps a copy of every token
// for its messages: a scene of half a megabyte took a tenth of the start-up. This reader takes plain
// JSON as the data is written; whatever it does not take as plainly (an error, a byte-order mark,
// a number it cannot hold as the library would, very deep nesting) goes to the library's parser,
// so every document, and every refusal with its message, is the library's own.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// The document nlohmann::json::parse(text) gives, or the exception it throws.
nlohmann::json ReadJson(std::string_view text);
// The quick way alone: false (out left as it may be) when the text needs the library's parser.
bool TryReadJsonQuickly(std::string_view text, nlohmann::json& out);

}  // namespace engine
