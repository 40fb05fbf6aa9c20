#include "engine/core/fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/bindings.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::string ObjectPath(const Object* o) {
    std::vector<const std::string*> names;
    size_t length = 0;
    for (const Transform* t = &o->transform(); t; t = t->parent()) {
        names.push_back(&t->gameObject().name);
        length += names.back()->size() + 1;
    }
    std::string p;
    p.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!p.empty() || it != names.rbegin()) p += '/';
        p += **it;
    }
    return p;
}

std::string FieldContext::objectName() const {
    if (current) return ObjectPath(current);
    return object.empty() ? "<object>" : object;
}

void FieldContext::Report(std::string message) {
    // A broken file can hold millions of bad entries: the first ones tell what is wrong.
    if (errors.size() >= kMaxErrors) {
        ++dropped;
        return;
    }
    errors.push_back(std::move(message));
}

std::vector<std::string> FieldContext::Errors() const {
    std::vector<std::string> out = errors;
    if (dropped > 0)
        out.push_back((file.empty() ? std::string("<data>") : file) + ": " + std::to_string(dropped) + " more errors");
    return out;
}

void FieldContext::Error(std::string_view field, std::string_view message) {
    if (errors.size() >= kMaxErrors) {
        ++dropped;
        return;
    }
    std::string e = file.empty() ? "<data>" : file;
    e += ": ";
    e += objectName();
    e += ": ";
    if (!component.empty()) e += component + ".";
    e += field;
    e += ": ";
    e += message;
    Report(std::move(e));
}

namespace detail {

std::vector<std::string_view> splitEnumNames(std::string_view list) {
    std::vector<std::string_view> out;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\n' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\n' || part.back() == '\t'))
            part.remove_suffix(1);
        out.push_back(part);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

void readVectorInto(const Json& j, std::span<float> out);

// A number that a float can hold; 1e300 would become infinity without a word.
float toFloat(const Json& j) {
    const double d = j.get<double>();
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw std::runtime_error(j.dump() + " is out of range for a 32-bit number");
    return static_cast<float>(d);
}

void readVector(const Json& j, std::span<float> target) {
    // Read whole or not at all: a bad component keeps the default vector.
    float buf[4] = {};
    std::span<float> out(buf, target.size());
    readVectorInto(j, out);
    std::copy(out.begin(), out.end(), target.begin());
}

void readVectorInto(const Json& j, std::span<float> out) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (j.size() < 2 || j.size() > out.size())
            throw std::runtime_error("expected an array of 2 to " + std::to_string(out.size()) + " numbers");
        for (size_t i = 0; i < out.size(); ++i) {
            if (i >= j.size()) {
                out[i] = 0;
                continue;
            }
            if (!j[i].is_number()) throw std::runtime_error("expected numbers");
            out[i] = toFloat(j[i]);
        }
        return;
    }
    if (j.is_object()) {
        for (size_t i = 0; i < out.size(); ++i) {
            auto it = j.find(names[i]);
            out[i] = (it != j.end() && it->is_number()) ? toFloat(*it) : 0.0f;
        }
        return;
    }
    throw std::runtime_error("expected a vector");
}

Json writeFloats(std::span<const float> v) {
    Json a = Json::array();
    for (float f : v) a.push_back(f);
    return a;
}

void readColor(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) throw std::runtime_error("expected \"#rrggbb\" or \"#rrggbbaa\"");
        if (s[0] != '#') throw std::runtime_error("expected \"#rrggbb\"");
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) throw std::runtime_error("bad hex colour");
        auto byte = [&](size_t at) { return std::strtol(s.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
        c = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& e : j)
            if (!e.is_number()) throw std::runtime_error("expected numbers");
        c = Color(toFloat(j[0]), toFloat(j[1]), toFloat(j[2]), j.size() == 4 ? toFloat(j[3]) : 1.0f);
        return;
    }
    throw std::runtime_error("expected [r, g, b, a] or \"#rrggbb\"");
}

void readQuaternion(const Json& j, Quaternion& q) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw std::runtime_error("expected Euler [x, y, z] or [x, y, z, w]");
    for (auto& e : j)
        if (!e.is_number()) throw std::runtime_error("expected numbers");
    if (j.size() == 3)
        q = Quaternion::Euler(toFloat(j[0]), toFloat(j[1]), toFloat(j[2]));
    else
        q = Quaternion(toFloat(j[0]), toFloat(j[1]), toFloat(j[2]), toFloat(j[3])).normalized();
}

void queueRef(const Json& j, FieldContext& ctx, const std::string& where, std::function<void(Object*)> apply) {
    if (j.is_null()) {
        apply(nullptr);
        return;
    }
    // The object's path is built only if the reference fails.
    auto queue = [&](std::string ref) {
        std::string field = ": " + ctx.component + "." + where;
        if (ctx.current) ctx.pending.push_back({std::move(ref), std::move(field), std::move(apply), ctx.current});
        else ctx.pending.push_back({std::move(ref), ctx.objectName() + field, std::move(apply)});
    };
    if (j.is_object()) {
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
            queue(it->get<std::string>());
            return;
        }
        if (auto it = j.find("asset"); it != j.end() && it->is_string()) {
            queue("asset:" + it->get<std::string>());
            return;
        }
    }
    throw std::runtime_error("expected {\"ref\": \"path\"}, {\"asset\": \"templates/...\"} or null");
}

Json refJson(const Object* o, FieldContext& ctx) {
    if (!o) return Json(nullptr);
    return Json{{"ref", ctx.nameObject ? ctx.nameObject(o) : ObjectPath(o)}};
}

void readArg(const Json& j, Arg& a, FieldContext& ctx, const std::string& where) {
    if (j.is_null()) a = std::monostate{};
    else if (j.is_boolean()) a = j.get<bool>();
    else if (j.is_number_integer()) a = static_cast<int>(j.get<int64_t>());
    else if (j.is_number()) a = j.get<float>();
    else if (j.is_string()) a = j.get<std::string>();
    else if (j.is_object()) {
        a = Ref<Object>();
        queueRef(j, ctx, where, [&a](Object* o) { a = Ref<Object>(o); });
    } else {
        throw std::runtime_error("unsupported argument");
    }
}

Json writeArg(const Arg& a, FieldContext& ctx) {
    return std::visit(
        [&](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return Json(nullptr);
            else if constexpr (std::is_same_v<V, Ref<Object>>) return refJson(v.get(), ctx);
            else return Json(v);
        },
        a);
}

void readEvent(const Json& j, Event& e, FieldContext& ctx, const std::string& where) {
    if (!j.is_array()) throw std::runtime_error("expected an array of bindings");
    e.persistent.clear();
    e.persistent.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& b = j[i];
        std::string w = where + "[" + std::to_string(i) + "]";
        if (!b.is_object()) throw std::runtime_error("expected a binding object at " + w);
        Event::Binding& out = e.persistent[i];
        if (auto it = b.find("method"); it != b.end() && it->is_string()) out.method = it->get<std::string>();
        else throw std::runtime_error("binding without \"method\" at " + w);
        if (auto it = b.find("component"); it != b.end() && it->is_string()) out.component = it->get<std::string>();
        if (auto it = b.find("argument"); it != b.end()) readArg(*it, out.argument, ctx, w + ".argument");
        if (auto it = b.find("target"); it != b.end())
            queueRef(*it, ctx, w + ".target", [&out](Object* o) { out.target = o; });
    }
}

Json writeEvent(const Event& e, FieldContext& ctx) {
    Json a = Json::array();
    for (auto& b : e.persistent) {
        Json o{{"target", refJson(b.target.get(), ctx)}, {"method", b.method}};
        if (!b.component.empty()) o["component"] = b.component;
        if (!std::holds_alternative<std::monostate>(b.argument)) o["argument"] = writeArg(b.argument, ctx);
        a.push_back(std::move(o));
    }
    return a;
}

}  // namespace detail

// ---- Event -----------------------------------------------------------------------------------

int Event::AddListener(Listener fn) {
    int h = m_nextHandle++;
    m_listeners.emplace_back(h, std::move(fn));
    return h;
}

void Event::RemoveListener(int handle) {
    std::erase_if(m_listeners, [handle](auto& p) { return p.first == handle; });
}

void Event::Invoke(const Arg& dynamicArg) const {
    for (const Binding& b : persistent) {
        Object* target = b.target.get();
        if (!target) continue;
        const Arg& arg = std::holds_alternative<std::monostate>(b.argument) ? dynamicArg : b.argument;
        std::vector<Ref<Component>> comps;
        for (auto& c : target->components())
            if (b.component.empty() || c->typeName() == b.component) comps.emplace_back(c.get());
        bool found = false;
        for (auto& r : comps)
            if (Component* c = r.get()) found = Bindings::Invoke(*c, b.method, arg) || found;
        if (!found) Log::Warning("Event: no operation '" + b.method + "' on " + target->name, target);
    }
    auto listeners = m_listeners;  // a listener may remove itself
    for (auto& [h, fn] : listeners) fn(dynamicArg);
}

}  // namespace engine
