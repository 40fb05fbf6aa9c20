// Bit-flag fields (room masks, stacking families) in editor data: a number, one member name, or a
// list of member names whose bits are combined. Written back as a list of names.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "engine/core/fields.h"

template <engine::NamedEnum E> bool HasFlag(E set, E flag) {
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(set) & static_cast<U>(flag)) != 0;
}

template <engine::NamedEnum E> void FlagField(engine::Fields& f, std::string_view name, E& value) {
    using U = std::underlying_type_t<E>;
    if (f.reading()) {
        const engine::Json& node = f.node();
        if (auto* seen = f.context().seen) seen->emplace_back(name);
        if (!node.is_object()) return;
        auto it = node.find(name);
        if (it == node.end()) return;
        if (!it->is_array()) {
            try {
                f.read(*it, value, name);
            } catch (const std::exception& e) {
                f.context().Error(name, e.what());  // a bad value keeps the default, as for any field
            }
            return;
        }
        U bits = 0;
        for (const auto& e : *it) {
            E one{};
            if (e.is_string() && engine::EnumFromName(e.get<std::string>(), one)) bits |= static_cast<U>(one);
            else if (e.is_number_integer())
                bits |= static_cast<U>(e.get<int64_t>());
            else
                f.context().Error(name, "unknown flag " + e.dump());
        }
        value = static_cast<E>(bits);
    } else {
        engine::Json list = engine::Json::array();
        U rest = static_cast<U>(value);
        for (auto& [n, v] : engine::EnumTraits<E>::values()) {
            const U b = static_cast<U>(v);
            if (b != 0 && (rest & b) == b) {
                list.push_back(std::string(n));
                rest &= ~b;
            }
        }
        if (rest != 0) list.push_back(static_cast<int64_t>(rest));  // bits without a name survive
        f.node()[std::string(name)] = list;
    }
}
