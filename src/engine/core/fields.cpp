/*
 * Turns JSON nodes into field values and back, and runs events at run time. Fields::read and
 * Fields::write pick a codec by the value's type; a reader that refuses its input throws, and
 * Fields::operator() passes the text to FieldContext::Error. References may name objects that do
 * not exist yet, so queueRef leaves a callback in FieldContext::pending for later. That callback
 * writes straight into the value being read, which must stay at its address until then.
 * Event::Invoke uses the bindings that readEvent stored and calls their operations through
 * Bindings.
 */
#include "engine/core/fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/bindings.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// Walks from the object up to its root collecting name pointers, then joins them in reverse.
// Adding up the length first lets the string be allocated once. The object must not be null.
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
        // The second test keeps the separator after a root with an empty name: "" and "Leaf" give
        // "/Leaf".
        if (!p.empty() || it != names.rbegin()) p += '/';
        p += **it;
    }
    return p;
}

// The live object wins over the text description; the placeholder appears only when neither is
// set.
std::string FieldContext::objectName() const {
    if (current) return ObjectPath(current);
    return object.empty() ? "<object>" : object;
}

void FieldContext::Report(std::string message) {
    // A broken file can hold millions of bad entries: the first ones tell what is wrong.
    if (errors.size() >= kMaxErrors) {
        // Past the cap only the count grows; Errors() turns it into the closing line.
        ++dropped;
        return;
    }
    errors.push_back(std::move(message));
}

// Works on a copy, so the summary line never enters the stored list and calling this again does
// not add it twice.
std::vector<std::string> FieldContext::Errors() const {
    std::vector<std::string> out = errors;
    if (dropped > 0)
        out.push_back((file.empty() ? std::string("<data>") : file) + ": " + std::to_string(dropped) + " more errors");
    return out;
}

void FieldContext::Error(std::string_view field, std::string_view message) {
    // Report checks the cap too, but testing it here first avoids building an object path for a
    // message that would be dropped.
    if (errors.size() >= kMaxErrors) {
        ++dropped;
        return;
    }
    // The result reads like "file: Root/Child: component.field: message"; the component part is
    // left out when none is set.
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

// A null result makes operator() leave the field at its default, so an absent key is no error. The
// node's address is recorded as found even if its value later fails to read, so a bad value is not
// also taken for an unknown key.
const Json* Fields::member(std::string_view name) const {
    if (!m_node->is_object()) return nullptr;
    auto it = m_node->find(name);
    if (it == m_node->end()) return nullptr;
    if (m_ctx->found) m_ctx->found->push_back(&*it);
    return &*it;
}

// Indexing a null node turns it into an object, and a missing key is added as null for the writer
// to replace.
Json& Fields::slot(std::string_view name) { return (*m_node)[std::string(name)]; }

namespace detail {

// Splits the text of an ENGINE_ENUM list: "flat, standing" gives "flat" and "standing". The views
// point into the given text, which must outlive them; the macro passes a string literal. Blank
// parts between commas are kept, because zipEnumNames pairs names with values by position.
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

// ---- single values ---------------------------------------------------------------------------

bool readBool(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Integers are accepted as well: 0 is false and other values are true. A float such as 1.0 is
    // refused.
    if (j.is_number_integer()) return j.get<int64_t>() != 0;
    throw std::runtime_error("expected a boolean");
}

namespace {
std::runtime_error outOfRange(const Json& j, const std::string& lo, const std::string& hi) {
    return std::runtime_error(j.dump() + " is out of range (" + lo + " to " + hi + ")");
}

// A float that holds a whole number; lo and hi as doubles of the target's range.
double wholeFloat(const Json& j, double lo, double hi, const std::string& loText, const std::string& hiText) {
    const double d = j.get<double>();
    // Infinity equals its own floor, so it needs the separate finite test.
    if (!std::isfinite(d) || d != std::floor(d)) throw std::runtime_error("expected a whole number");
    // Comparing with hi + 1 also works where hi has no exact double. For a maximum of 255, 255.0
    // passes and 256.0 fails. The int64_t maximum rounds up to 2^63 and adding 1 leaves it there,
    // so 2^63 itself is refused and the caller's cast stays in range.
    if (d < lo || d >= hi + 1.0) throw outOfRange(j, loText, hiText);
    return d;
}
}  // namespace

// Out of range keeps the default: a wrapped value would be silently wrong.
int64_t readSigned(const Json& j, int64_t lo, int64_t hi) {
    if (!j.is_number()) throw std::runtime_error("expected a whole number");
    if (j.is_number_float())
        return static_cast<int64_t>(
            wholeFloat(j, static_cast<double>(lo), static_cast<double>(hi), std::to_string(lo), std::to_string(hi)));
    // The parser stores non-negative integers as unsigned. Comparing them before conversion
    // catches values above the int64_t maximum, which would otherwise wrap to negative. The lower
    // bound needs no test here, as callers pass a type's minimum; hi must not be negative.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) throw outOfRange(j, std::to_string(lo), std::to_string(hi));
        return static_cast<int64_t>(u);
    }
    const int64_t i = j.get<int64_t>();
    if (i < lo || i > hi) throw outOfRange(j, std::to_string(lo), std::to_string(hi));
    return i;
}

uint64_t readUnsigned(const Json& j, uint64_t hi) {
    if (!j.is_number()) throw std::runtime_error("expected a whole number");
    const std::string lo = "0";
    if (j.is_number_float())
        return static_cast<uint64_t>(wholeFloat(j, 0.0, static_cast<double>(hi), lo, std::to_string(hi)));
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > hi) throw outOfRange(j, lo, std::to_string(hi));
        return u;
    }
    const int64_t i = j.get<int64_t>();
    // The sign is tested first: cast to unsigned, -1 would become a huge number and the message
    // would rest on luck for types as wide as uint64_t.
    if (i < 0 || static_cast<uint64_t>(i) > hi) throw outOfRange(j, lo, std::to_string(hi));
    return static_cast<uint64_t>(i);
}

double readFloating(const Json& j, double max, int bits) {
    if (!j.is_number()) throw std::runtime_error("expected a number");
    const double d = j.get<double>();
    // The range is checked on the double, before Fields::read narrows it to the field's type.
    if (std::fabs(d) > max)
        throw std::runtime_error(j.dump() + " is out of range for a " + std::to_string(bits) + "-bit number");
    return d;
}

void readString(const Json& j, std::string& out) {
    if (!j.is_string()) throw std::runtime_error("expected a string");
    out = j.get<std::string>();
}

// The return value tells the caller which output was set. A name still has to be looked up by the
// caller, while a number is cast to the enum without checking that a member has it.
bool readEnumToken(const Json& j, std::string& name, int64_t& number) {
    if (j.is_string()) {
        name = j.get<std::string>();
        return true;
    }
    if (j.is_number_integer()) {
        number = j.get<int64_t>();
        return false;
    }
    throw std::runtime_error("expected an enum member name");
}

int64_t readEnumNumber(const Json& j) {
    if (!j.is_number_integer()) throw std::runtime_error("expected a whole number");
    return j.get<int64_t>();
}

void readVector2Int(const Json& j, Vector2Int& v) {
    if (!j.is_array() || j.size() != 2) throw std::runtime_error("expected [x, y]");
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Both parts are read before either is stored, so a bad y does not leave a new x behind.
    const int x = static_cast<int>(readSigned(j[0], lo, hi));
    const int y = static_cast<int>(readSigned(j[1], lo, hi));
    v.x = x;
    v.y = y;
}

void readColor32(const Json& j, Color32& v) {
    Color c;
    if (j.is_array()) {
        if (j.size() < 3 || j.size() > 4) throw std::runtime_error("expected [r, g, b, a] in 0..255");
        // Array components are on the 0 to 255 scale here, whereas readColor takes array numbers
        // as they stand. [255, 0, 0] gives full red, with alpha 1 because the fourth number is
        // absent. Hex strings go through readColor.
        c = Color(j[0].get<float>() / 255.0f, j[1].get<float>() / 255.0f, j[2].get<float>() / 255.0f,
                  j.size() > 3 ? j[3].get<float>() / 255.0f : 1.0f);
    } else {
        readColor(j, c);
    }
    v = Color32(c);
}

bool readAssetPath(const Json& j, std::string& path) {
    // Null is a valid value meaning no asset; the caller then clears its pointer instead of
    // loading.
    if (j.is_null()) return false;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
        throw std::runtime_error("expected {\"asset\": \"path\"}");
    path = j["asset"].get<std::string>();
    return true;
}

size_t arraySize(const Json& j) {
    if (!j.is_array()) throw std::runtime_error("expected an array");
    return j.size();
}

void expectArrayOf(const Json& j, size_t n) {
    if (!j.is_array() || j.size() != n) throw std::runtime_error("expected an array of " + std::to_string(n));
}

// Does no bounds check; callers first get the size from arraySize or confirm it with
// expectArrayOf.
const Json& element(const Json& j, size_t i) { return j[i]; }

void expectObject(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("expected an object");
}

void writeBool(Json& out, bool v) { out = v; }
void writeSigned(Json& out, int64_t v) { out = v; }
void writeUnsigned(Json& out, uint64_t v) { out = v; }
void writeFloating(Json& out, double v) { out = v; }
void writeString(Json& out, const std::string& v) { out = v; }

void writeEnum(Json& out, int64_t v, std::string_view name) {
    // A value without a name is written as its number, which readEnumToken accepts, so it survives
    // a round trip.
    if (name.empty()) out = v;
    else
        out = std::string(name);
}

void writeVector2Int(Json& out, const Vector2Int& v) { out = Json::array({v.x, v.y}); }
void writeColor32(Json& out, const Color32& v) { out = Json::array({v.r, v.g, v.b, v.a}); }

void writeAsset(Json& out, const void* asset) {
    if (!asset) out = nullptr;
    else
        out = Json{{"asset", Assets::PathOf(asset)}};
}

void setArray(Json& out) { out = Json::array(); }

// The reference is good only until the next append, which may move the elements. Fields::write
// fills each element before adding another.
Json& append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}

void setObject(Json& out) { out = Json::object(); }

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
        // A short array is padded with zeros: [1, 2] read into a Vector3 gives (1, 2, 0). A single
        // number or more numbers than components is an error.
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
            // The object form is lenient: a missing or non-numeric component becomes 0 instead of
            // an error.
            out[i] = (it != j.end() && it->is_number()) ? toFloat(*it) : 0.0f;
        }
        return;
    }
    throw std::runtime_error("expected a vector");
}

void writeFloats(Json& out, std::span<const float> v) {
    out = Json::array();
    for (float f : v) out.push_back(f);
}

void readColor(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) throw std::runtime_error("expected \"#rrggbb\" or \"#rrggbbaa\"");
        if (s[0] != '#') throw std::runtime_error("expected \"#rrggbb\"");
        // Digits are checked beforehand because strtol stops quietly at the first bad character
        // and would return a partial value.
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) throw std::runtime_error("bad hex colour");
        // Takes two hex digits at a position and scales them to 0..1. In "#ff8000", byte(1) is 255
        // / 255 = 1, byte(3) is 128 / 255, about 0.5, and byte(5) is 0.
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
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw std::runtime_error("expected Euler [x, y, z] or [x, y, z, w]");
    for (auto& e : j)
        if (!e.is_number()) throw std::runtime_error("expected numbers");
    // Three numbers are Euler angles and four are the quaternion itself, the form Fields::write
    // produces. Normalizing makes up for rounded or hand-typed components.
    if (j.size() == 3) q = Quaternion::Euler(toFloat(j[0]), toFloat(j[1]), toFloat(j[2]));
    else
        q = Quaternion(toFloat(j[0]), toFloat(j[1]), toFloat(j[2]), toFloat(j[3])).normalized();
}

// Null is applied at once, since there is nothing to look up. Otherwise the reference waits in
// ctx.pending, and whatever apply captured by reference must stay alive and unmoved until it runs.
void queueRef(const Json& j, FieldContext& ctx, const std::string& where, std::function<void(Object*)> apply) {
    if (j.is_null()) {
        apply(nullptr);
        return;
    }
    // The object's path is built only if the reference fails.
    auto queue = [&](std::string ref) {
        std::string field = ": " + ctx.component + "." + where;
        // With a current object only its pointer is stored, and Pending::place() builds the path
        // on demand. Without one, the description has to be copied now, because ctx.object may
        // have changed by then. Moving apply is fine, as queue runs at most once per call.
        if (ctx.current) ctx.pending.push_back({std::move(ref), std::move(field), std::move(apply), ctx.current});
        else
            ctx.pending.push_back({std::move(ref), ctx.objectName() + field, std::move(apply)});
    };
    if (j.is_object()) {
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
            queue(it->get<std::string>());
            return;
        }
        if (auto it = j.find("asset"); it != j.end() && it->is_string()) {
            // The prefix tells an asset reference from an object path once both are plain strings
            // in the pending list.
            queue("asset:" + it->get<std::string>());
            return;
        }
    }
    throw std::runtime_error("expected {\"ref\": \"path\"}, {\"asset\": \"templates/...\"} or null");
}

namespace {
Json refJson(const Object* o, FieldContext& ctx) {
    if (!o) return Json(nullptr);
    // A nameObject callback replaces the path, for instance when cloning needs slot names. Either
    // way the form is the one queueRef reads.
    return Json{{"ref", ctx.nameObject ? ctx.nameObject(o) : ObjectPath(o)}};
}

Json argJson(const Arg& a, FieldContext& ctx) {
    return std::visit(
        [&](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return Json(nullptr);
            else if constexpr (std::is_same_v<V, Ref<Object>>)
                return refJson(v.get(), ctx);
            else
                return Json(v);
        },
        a);
}
}  // namespace

void writeRef(Json& out, const Object* o, FieldContext& ctx) { out = refJson(o, ctx); }

void readArg(const Json& j, Arg& a, FieldContext& ctx, const std::string& where) {
    // Integers are tested before numbers in general, because is_number() also holds for integers
    // and would turn 3 into a float.
    if (j.is_null()) a = std::monostate{};
    else if (j.is_boolean())
        a = j.get<bool>();
    else if (j.is_number_integer())
        a = static_cast<int>(j.get<int64_t>());
    else if (j.is_number())
        a = j.get<float>();
    else if (j.is_string())
        a = j.get<std::string>();
    else if (j.is_object()) {
        // Set to an empty reference at once, so the argument already has its final type. If it
        // stays null, Event::Invoke still treats it as a constant and does not pass the dynamic
        // argument instead.
        a = Ref<Object>();
        queueRef(j, ctx, where, [&a](Object* o) { a = Ref<Object>(o); });
    } else {
        throw std::runtime_error("unsupported argument");
    }
}

void writeArg(Json& out, const Arg& a, FieldContext& ctx) { out = argJson(a, ctx); }

void readEvent(const Json& j, Event& e, FieldContext& ctx, const std::string& where) {
    if (!j.is_array()) throw std::runtime_error("expected an array of bindings");
    e.persistent.clear();
    // Sized once before the loop: the queued callbacks keep references to these elements, and
    // growing the vector later would leave them dangling.
    e.persistent.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& b = j[i];
        std::string w = where + "[" + std::to_string(i) + "]";
        if (!b.is_object()) throw std::runtime_error("expected a binding object at " + w);
        Event::Binding& out = e.persistent[i];
        // Only the method is required. Without a component the binding addresses the whole object,
        // without an argument it passes the dynamic one, and without a target Invoke skips it.
        if (auto it = b.find("method"); it != b.end() && it->is_string()) out.method = it->get<std::string>();
        else
            throw std::runtime_error("binding without \"method\" at " + w);
        if (auto it = b.find("component"); it != b.end() && it->is_string()) out.component = it->get<std::string>();
        if (auto it = b.find("argument"); it != b.end()) readArg(*it, out.argument, ctx, w + ".argument");
        if (auto it = b.find("target"); it != b.end())
            queueRef(*it, ctx, w + ".target", [&out](Object* o) { out.target = o; });
    }
}

void writeEvent(Json& out, const Event& e, FieldContext& ctx) {
    Json a = Json::array();
    for (auto& b : e.persistent) {
        Json o{{"target", refJson(b.target.get(), ctx)}, {"method", b.method}};
        // Empty parts are left out, and readEvent gives absent keys the same defaults.
        if (!b.component.empty()) o["component"] = b.component;
        if (!std::holds_alternative<std::monostate>(b.argument)) o["argument"] = argJson(b.argument, ctx);
        a.push_back(std::move(o));
    }
    out = std::move(a);
}

}  // namespace detail

// ---- Event -----------------------------------------------------------------------------------

int Event::AddListener(Listener fn) {
    // Handles count up from 1 and are not reused after a removal, so an old handle cannot remove a
    // newer listener.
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
        // A constant argument set in the data wins over the one passed in: a binding holding 5
        // gets 5 whatever the caller sends.
        const Arg& arg = std::holds_alternative<std::monostate>(b.argument) ? dynamicArg : b.argument;
        // The matches are collected as references before the first call, because an operation may
        // change the object's component list. References that have become null by their turn are
        // skipped.
        std::vector<Ref<Component>> comps;
        for (auto& c : target->components())
            if (b.component.empty() || c->typeName() == b.component) comps.emplace_back(c.get());
        bool found = false;
        // The call stands left of the || so that it runs for each match; with found first, the
        // calls after the first success would be skipped.
        for (auto& r : comps)
            if (Component* c = r.get()) found = Bindings::Invoke(*c, b.method, arg) || found;
        if (!found) Log::Warning("Event: no operation '" + b.method + "' on " + target->name, target);
    }
    // A listener removed during this loop is still called this time, and one added during it waits
    // for the next Invoke.
    auto listeners = m_listeners;  // a listener may remove itself
    for (auto& [h, fn] : listeners) fn(dynamicArg);
}

}  // namespace engine
