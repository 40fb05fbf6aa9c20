/*
 * Reads animator controllers from JSON and plays them on a game object, writing keyed values into
 * component properties and calling component methods at set clip times. Loading keeps what it can:
 * a bad track, key, event or transition is reported and dropped, and the rest is used. Play,
 * triggers, a state's "next" and enabling all change state through enter, which sets the time and
 * poses at once. Each frame Advance moves the time, applies the pose, fires the events passed,
 * then follows "next" and pending triggers, in that order. m_current points into the controller's
 * own list of states, so it has to be cleared whenever the controller is replaced.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/animatable.h"
#include "engine/core/assets.h"
#include "engine/core/bindings.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/render/sprite.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

namespace {

// Enough passes for any real frame; a huge dt on a tiny looping clip must not spin.
constexpr int kMaxEventPasses = 64;

// The property a track names: a whole one ("localScale") or one part of one ("color.a").
bool parseProperty(const std::string& p, AnimationTrack& t) {
    // The whole name is tried first; only an unknown one is split at its last dot.
    const Animatable::Property* prop = Animatable::Known(p);
    int first = 0, count = prop ? std::max(1, prop->count) : 0;
    if (!prop) {
        const size_t dot = p.rfind('.');
        // Exactly one character may follow the dot. "color.a" has its dot at 5 and a size of 7, so
        // 5 + 2 fits; "color." and "color.rg" do not.
        if (dot == std::string::npos || dot + 2 != p.size()) return false;
        prop = Animatable::Known(std::string_view(p).substr(0, dot));
        // The letter's place in parts is the component's index: with parts "rgba", 'a' gives 3, so
        // the track writes one number at index 3.
        const size_t at = prop ? prop->parts.find(p.back()) : std::string::npos;
        if (at == std::string::npos) return false;
        first = static_cast<int>(at);
        count = 1;
    }
    // The stored name is the property's own, without the part, since applyPose looks up the whole
    // property and then overwrites only the components given here.
    t.property = prop->name;
    t.sprite = prop->isSprite();
    t.holds = prop->holds;
    t.firstComponent = first;
    t.componentCount = count;
    return true;
}

// Falls back when the key is absent, holds something other than a number, or j is no object, where
// Json's own value() would throw on a wrong type.
float number(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}

// Never returns null, whatever the input, because the player reads a state's clip without checking
// it. Problems go to errors, with where as their prefix.
std::shared_ptr<AnimationClip> parseClip(const Json& j, const std::string& where, std::vector<std::string>& errors) {
    auto clip = std::make_shared<AnimationClip>();
    if (!j.is_object()) {
        errors.push_back(where + ": a clip must be an object");
        return clip;
    }
    clip->length = number(j, "length", 1);
    // Written as !(length > 0) so that NaN is refused too. Later code divides by the length and
    // takes fmod with it, so it must be positive and finite.
    if (!(clip->length > 0) || !std::isfinite(clip->length)) {
        errors.push_back(where + ": clip length must be above 0; using 1");
        clip->length = 1;
    }
    clip->loop = j.value("loop", false);
    if (auto tracks = j.find("tracks"); tracks != j.end() && tracks->is_array()) {
        for (size_t i = 0; i < tracks->size(); ++i) {
            const Json& tj = (*tracks)[i];
            const std::string tw = where + ".tracks[" + std::to_string(i) + "]";
            AnimationTrack t;
            t.path = tj.value("path", std::string{});
            if (!parseProperty(tj.value("property", std::string{}), t)) {
                errors.push_back(tw + ": unknown property \"" + tj.value("property", std::string{}) + "\"");
                continue;
            }
            auto keys = tj.find("keys");
            if (keys == tj.end() || !keys->is_array() || keys->empty()) {
                errors.push_back(tw + ": a track needs keys");
                continue;
            }
            for (const Json& kj : *keys) {
                AnimationKey k;
                k.time = number(kj, "t", 0);
                if (t.sprite) {
                    k.sprite = kj.value("sprite", std::string{});
                } else {
                    // A single number or a boolean stands for one value, a boolean as 1 or 0.
                    // Non-numbers in an array are skipped, which leaves it short for the count
                    // check.
                    auto v = kj.find("v");
                    if (v != kj.end() && v->is_number()) k.values = {v->get<float>()};
                    else if (v != kj.end() && v->is_boolean())
                        k.values = {v->get<bool>() ? 1.0f : 0.0f};
                    else if (v != kj.end() && v->is_array())
                        for (const Json& c : *v)
                            if (c.is_number()) k.values.push_back(c.get<float>());
                    // Every stored key has exactly componentCount values. sample relies on this
                    // when it copies into a fixed buffer and reads two keys side by side.
                    if (static_cast<int>(k.values.size()) != t.componentCount) {
                        errors.push_back(tw + ": a key wants " + std::to_string(t.componentCount) + " value(s)");
                        continue;
                    }
                }
                t.keys.push_back(std::move(k));
            }
            // A stored track has at least one key, so the samplers may call front() and back()
            // unchecked.
            if (t.keys.empty()) continue;
            // The samplers search by time and need this order. Being stable, it keeps keys of
            // equal time in file order, so two keys at one time between others make a jump: from
            // that time on the later one counts.
            std::stable_sort(t.keys.begin(), t.keys.end(),
                             [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
            clip->tracks.push_back(std::move(t));
        }
    }
    if (auto events = j.find("events"); events != j.end() && events->is_array()) {
        for (const Json& ej : *events) {
            AnimationEventKey e;
            e.time = number(ej, "t", 0);
            e.function = ej.value("function", std::string{});
            if (e.function.empty()) {
                errors.push_back(where + ": an event needs a function");
                continue;
            }
            if (auto a = ej.find("arg"); a != ej.end()) {
                // Integers are tested before numbers because is_number() holds for both: 3 arrives
                // as an int, 3.0 as a float. Other kinds leave the argument at its default.
                if (a->is_boolean()) e.argument = a->get<bool>();
                else if (a->is_number_integer())
                    e.argument = a->get<int>();
                else if (a->is_number())
                    e.argument = a->get<float>();
                else if (a->is_string())
                    e.argument = a->get<std::string>();
            }
            clip->events.push_back(std::move(e));
        }
        // Events at the same time keep their order in the file, and are called in it.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEventKey& a, const AnimationEventKey& b) { return a.time < b.time; });
    }
    return clip;
}

// Values of a numeric track at clip time t.
void sample(const AnimationTrack& tr, float t, float* out) {
    const auto& k = tr.keys;
    const bool step = tr.holds;
    // Outside its keys a track holds the nearest one rather than extrapolating. Past these two
    // tests t lies strictly inside the keys' range, so the search below finds an hi that is
    // neither begin nor end, and hi - 1 is valid.
    if (t <= k.front().time || k.size() == 1) {
        std::copy(k.front().values.begin(), k.front().values.end(), out);
        return;
    }
    if (t >= k.back().time) {
        std::copy(k.back().values.begin(), k.back().values.end(), out);
        return;
    }
    auto hi = std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimationKey& key) { return v < key.time; });
    auto lo = hi - 1;
    // A holding property keeps the earlier key's value until the next key's time is reached.
    if (step) {
        std::copy(lo->values.begin(), lo->values.end(), out);
        return;
    }
    const float span = hi->time - lo->time;
    // The fraction of the way from lo to hi. With 10 at time 0 and 20 at time 2, t = 0.5 gives u =
    // 0.25 and a value of 12.5.
    const float u = span > 0 ? (t - lo->time) / span : 1.0f;
    for (size_t i = 0; i < lo->values.size(); ++i) out[i] = lo->values[i] + (hi->values[i] - lo->values[i]) * u;
}

// Sprites are not blended: the last key at or before t counts, and before the first key the first
// one does.
const AnimationKey& spriteKeyAt(const AnimationTrack& tr, float t) {
    auto hi = std::upper_bound(tr.keys.begin(), tr.keys.end(), t,
                               [](float v, const AnimationKey& key) { return v < key.time; });
    return hi == tr.keys.begin() ? tr.keys.front() : *(hi - 1);
}

// A key's sprite, loaded once (a missing one is reported once by the loader and then stays null).
const std::shared_ptr<Sprite>& spriteOf(const AnimationKey& k) {
    if (!k.tried) {
        // Set before loading, so a sprite that fails to load is not looked for again on every
        // frame.
        k.tried = true;
        RegisterSpriteLoader();
        if (!k.sprite.empty()) k.loaded = Assets::Load<Sprite>(k.sprite);
    }
    return k.loaded;
}

// The constant exists for its initializer, which registers the controller loader during static
// initialization, before anything can ask for one. Errors are logged as warnings and the
// controller is still used; null comes back only if the file cannot be opened, parsed, or is not
// an object.
const bool s_loaderRegistered = [] {
    Assets::RegisterLoader<AnimatorController>([](const std::string& path) -> std::shared_ptr<AnimatorController> {
        std::ifstream in(Assets::Resolve(path), std::ios::binary);
        if (!in) {
            Log::Error("AnimatorController : cannot open " + path);
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        std::vector<std::string> errors;
        auto c = AnimatorController::FromJson(ss.str(), errors, path);
        for (const auto& e : errors) Log::Warning("AnimatorController : " + e);
        return c;
    });
    return true;
}();

}  // namespace

// ---- controller --------------------------------------------------------------------------------

const AnimatorState* AnimatorController::Find(std::string_view name) const {
    // The pointer leads into states, so it lasts only until that vector changes or the controller
    // goes.
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text,
                                                                 std::vector<std::string>& errors,
                                                                 const std::string& file) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const std::exception& e) {
        errors.push_back(file + ": " + e.what());
        return nullptr;
    }
    if (!j.is_object()) {
        errors.push_back(file + ": expected an object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    // States are read first because the default state and the transitions below are checked
    // against them by name.
    if (auto states = j.find("states"); states != j.end() && states->is_array()) {
        for (size_t i = 0; i < states->size(); ++i) {
            const Json& sj = (*states)[i];
            const std::string where = file + ": states[" + std::to_string(i) + "]";
            AnimatorState s;
            s.name = sj.is_object() ? sj.value("name", std::string{}) : std::string{};
            if (s.name.empty()) {
                errors.push_back(where + ": a state needs a name");
                continue;
            }
            if (c->Find(s.name)) {
                errors.push_back(where + ": state \"" + s.name + "\" is defined twice; the first stays");
                continue;
            }
            s.speed = number(sj, "speed", 1);
            s.next = sj.value("next", std::string{});
            auto cj = sj.find("clip");
            if (cj != sj.end() && cj->is_string()) {
                // A clip of its own file: {"length": ..., "tracks": ..., "events": ...}.
                std::ifstream in(Assets::Resolve(cj->get<std::string>()), std::ios::binary);
                std::stringstream ss;
                // A file that does not open leaves the text empty. Parsing that throws, so it is
                // reported below like malformed JSON and the state gets an empty clip.
                if (in) ss << in.rdbuf();
                try {
                    s.clip = parseClip(Json::parse(ss.str()), where + ".clip", errors);
                } catch (const std::exception& e) {
                    errors.push_back(where + ": clip " + cj->get<std::string>() + ": " + e.what());
                    s.clip = std::make_shared<AnimationClip>();
                }
            } else if (cj != sj.end()) {
                s.clip = parseClip(*cj, where + ".clip", errors);
            } else {
                s.clip = std::make_shared<AnimationClip>();  // an empty state: holds, does nothing
            }
            c->states.push_back(std::move(s));
        }
    }
    c->defaultState = j.value("defaultState", std::string{});
    // With no default named, the first state is it; a default that does not exist is reported and
    // replaced the same way.
    if (c->defaultState.empty() && !c->states.empty()) c->defaultState = c->states.front().name;
    if (!c->defaultState.empty() && !c->Find(c->defaultState)) {
        errors.push_back(file + ": default state \"" + c->defaultState + "\" does not exist");
        c->defaultState = c->states.empty() ? std::string{} : c->states.front().name;
    }
    if (auto tr = j.find("transitions"); tr != j.end() && tr->is_array()) {
        for (const Json& t : *tr) {
            // Without "from" a transition applies in any state. File order is kept and matters, as
            // takeTransition takes the first that fits.
            AnimatorTransition x{t.value("from", std::string("any")), t.value("trigger", std::string{}),
                                 t.value("to", std::string{})};
            if (x.trigger.empty() || !c->Find(x.to)) {
                errors.push_back(file + ": a transition needs a trigger and an existing target state");
                continue;
            }
            c->transitions.push_back(std::move(x));
        }
    }
    return c;
}

// ---- animator ----------------------------------------------------------------------------------

void Animator::fields(Fields& f) {
    f("m_controller", m_controller);
    f("speed", m_speed);
    f("keepAnimatorStateOnDisable", m_keepStateOnDisable);
}

void Animator::set_controller(std::shared_ptr<AnimatorController> c) {
    m_controller = std::move(c);
    // m_current pointed into the old controller, which the assignment above may just have
    // released.
    m_current = nullptr;
    m_state.clear();
    m_time = 0;
    m_triggers.clear();
    if (m_controller && isActiveAndEnabled()) {
        if (const AnimatorState* s = m_controller->Find(m_controller->defaultState)) enter(*s, 0);
    }
}

bool Animator::HasState(std::string_view state) const { return m_controller && m_controller->Find(state); }

void Animator::Play(std::string_view state, int /*layer*/, float normalizedTime) {
    const AnimatorState* s = m_controller ? m_controller->Find(state) : nullptr;
    if (!s) {
        Log::Warning("Animator.Play: state \"" + std::string(state) + "\" not found", &gameObject());
        return;
    }
    // normalizedTime is a fraction of the clip's length; NaN or infinity would spoil every later
    // time, so they start at 0. Playing the current state again restarts it.
    enter(*s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void Animator::enter(const AnimatorState& s, float normalizedTime) {
    m_current = &s;
    m_state = s.name;
    // Half of a 2 second clip starts at 1. m_freshStart makes the next Advance include events
    // lying exactly on this start time, and m_entered keeps OnEnable from replacing the state with
    // the default. The pose is applied now, so the object does not show the old one until the next
    // update.
    m_time = normalizedTime * s.clip->length;
    m_freshStart = true;
    m_entered = true;
    applyPose();
}

void Animator::bindings(Bindings& b) {
    b.method("SetTrigger", &Animator::setTriggerNamed);
    b.method("ResetTrigger", &Animator::resetTriggerNamed);
    b.method("Play", &Animator::playNamed);
}

void Animator::SetTrigger(std::string_view trigger) {
    // A trigger is pending or not, with no count. The transition is tried at once, so the state
    // may have changed when this returns; if none fits, the trigger waits for a state that has
    // one.
    if (std::find(m_triggers.begin(), m_triggers.end(), trigger) == m_triggers.end()) m_triggers.emplace_back(trigger);
    takeTransition();
}

void Animator::ResetTrigger(std::string_view trigger) {
    m_triggers.erase(std::remove(m_triggers.begin(), m_triggers.end(), trigger), m_triggers.end());
}

bool Animator::takeTransition() {
    if (!m_controller || m_triggers.empty()) return false;
    // At most one transition is taken per call. When several triggers are pending, the order of
    // the transitions decides, not the order in which the triggers were set.
    for (const auto& t : m_controller->transitions) {
        if (t.from != "any" && t.from != m_state) continue;
        auto it = std::find(m_triggers.begin(), m_triggers.end(), t.trigger);
        if (it == m_triggers.end()) continue;
        m_triggers.erase(it);  // a trigger is spent by the transition it fires
        if (const AnimatorState* s = m_controller->Find(t.to)) enter(*s, 0);
        return true;
    }
    return false;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    if (!m_current) return info;
    info.name = m_state;
    info.length = m_current->clip->length;
    info.loop = m_current->clip->loop;
    // Not wrapped or clamped: 5 seconds into a 2 second loop reads 2.5, and a clip that has ended
    // goes on past 1.
    info.normalizedTime = m_time / m_current->clip->length;
    return info;
}

void Animator::OnEnable() {
    // Passes over a state kept through the disable, or one that Play chose before the object was
    // enabled.
    if (!m_entered && m_controller) {
        if (const AnimatorState* s = m_controller->Find(m_controller->defaultState)) enter(*s, 0);
    }
}

void Animator::OnDisable() {
    if (m_keepStateOnDisable) return;
    // Back to the default state; it is entered afresh on the next enable.
    m_entered = false;
    m_current = nullptr;
    m_state.clear();
    m_time = 0;
    m_triggers.clear();
}

void Animator::Update() { Advance(Time::deltaTime); }

void Animator::Advance(float dt) {
    if (!m_current) return;
    const AnimationClip& clip = *m_current->clip;
    // The animator's and the state's speeds multiply. A negative product runs the clip backwards.
    const float step = dt * m_speed * m_current->speed;
    const float from = m_time;
    m_time += step;
    // Taken and cleared before the pose and the events, since an event may enter another state and
    // set the flag again for that one.
    const bool fresh = m_freshStart;
    m_freshStart = false;
    // The pose comes before the events, so their receivers see the object as it stands at the new
    // time.
    applyPose();
    if (!m_current) return;  // the pose switched the animator's own object off
    // A step that stands still or goes backwards fires nothing, except that the first step after
    // entering may fire an event exactly at its start.
    if (step > 0 || fresh) fireEvents(from, m_time, fresh);
    // Events may have played another state: only follow "next" when still in this one.
    if (m_current && m_current->clip.get() == &clip && !clip.loop && !m_current->next.empty() &&
        m_time >= clip.length) {
        // The time left over is dropped: a 1 second clip that reached 1.03 starts the next state
        // at 0.
        if (const AnimatorState* n = m_controller->Find(m_current->next)) enter(*n, 0);
    }
    // Triggers no transition took earlier are tried again here, now against the state just
    // entered, if there was one.
    takeTransition();
}

void Animator::fireEvents(float from, float to, bool includeFrom) {
    const AnimatorState* state = m_current;
    if (!state) return;
    const auto clip = state->clip;  // keeps the clip alive if an event swaps the controller
    if (clip->events.empty() || to < from) return;
    std::vector<const AnimationEventKey*> due;
    const float len = clip->length;
    // The range leaves out from and includes to, so an event on the border of two steps fires
    // once. Only a fresh start includes its own first moment.
    auto inRange = [&](float t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    if (clip->loop) {
        // Times here run on across loops, so each pass shifts the events by a whole length. With
        // length 1, a step from 0.9 to 2.1 covers passes 0 to 2, and an event at 0.5 is due once,
        // at 1.5.
        const int firstPass = static_cast<int>(std::floor(from / len));
        const int lastPass = std::min(firstPass + kMaxEventPasses, static_cast<int>(std::floor(to / len)));
        for (int pass = firstPass; pass <= lastPass; ++pass)
            for (const auto& e : clip->events)
                if (inRange(pass * len + e.time)) due.push_back(&e);
    } else {
        // The time of a clip that does not loop runs on past its end, so events placed beyond the
        // length are left out explicitly.
        for (const auto& e : clip->events)
            if (e.time <= len && inRange(e.time)) due.push_back(&e);
    }
    if (due.empty()) return;
    // Receivers are listed before any call because an event may add or remove components, which
    // would upset a loop over the live list. A reference whose component is gone gives null and is
    // skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components()) receivers.emplace_back(c.get());
    for (const AnimationEventKey* e : due) {
        bool found = false;
        // Invoke stands left of the || so that each component with the method is called, not just
        // the first.
        for (auto& r : receivers)
            if (Component* c = r.get()) found = Bindings::Invoke(*c, e->function, e->argument) || found;
        if (!found)
            Log::Warning("AnimationEvent \"" + e->function + "\" on state \"" + state->name + "\" has no receiver",
                         &gameObject());
        if (m_current != state) break;  // an event played another state: the rest of this pass is void
    }
}

void Animator::applyPose() {
    if (!m_current) return;
    const AnimationClip& clip = *m_current->clip;
    float t = m_time;
    // Only the local t is wrapped or clamped; m_time keeps running for events and "next". fmod
    // keeps the sign, so -0.25 in a 1 second loop becomes 0.75. Without a loop the last pose is
    // held.
    if (clip.loop) {
        t = std::fmod(t, clip.length);
        if (t < 0) t += clip.length;
    } else {
        t = std::clamp(t, 0.0f, clip.length);
    }
    for (const auto& tr : clip.tracks) {
        Object* target = &gameObject();
        if (!tr.path.empty()) {
            Transform* found = transform().Find(tr.path);
            // A path that leads nowhere skips its track; it is looked up anew each time, so a
            // child added later is picked up.
            if (!found) continue;
            target = &found->gameObject();
        }
        // The first component of the target that has the property.
        Component* component = nullptr;
        const Animatable::Property* prop = nullptr;
        for (const auto& c : target->components()) {
            prop = Animatable::Of(*c).find(tr.property);
            if (prop) {
                component = c.get();
                break;
            }
        }
        // After the loop prop is null if no component had the property. The kind is compared too,
        // so numbers are not written to a sprite property or the reverse.
        if (!prop || prop->isSprite() != tr.sprite) continue;
        if (tr.sprite) {
            prop->setSprite(*component, spriteOf(spriteKeyAt(tr, t)));
            continue;
        }
        float v[Animatable::kMaxNumbers] = {};
        sample(tr, t, v);
        float whole[Animatable::kMaxNumbers] = {};
        // The current value is read first so that a track on one part leaves the others alone: 0.5
        // on "color.a" turns (1, 0.2, 0.2, 1) into (1, 0.2, 0.2, 0.5). Where tracks overlap, the
        // later one wins.
        prop->get(*component, whole);
        for (int i = 0; i < tr.componentCount; ++i) whole[tr.firstComponent + i] = v[i];
        prop->set(*component, whole);
    }
}

}  // namespace engine
