// A board of named text states (one per world) with change listeners: screens publish what they are
// doing under a name ("album", "photo", "photoMode"), and readers such as the input prompts react
// without knowing the screens.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameState {
public:
    // A change listener: called with the state's name. Two callbacks are equal when they call the
    // same function, or the same member function on the same object, so one can be removed again.
    class OnStateChanged {
    public:
        explicit OnStateChanged(void (*fn)(const std::string&));
        template <class C> OnStateChanged(C* target, void (C::*method)(const std::string&));

        void operator()(const std::string& name) const { m_call->call(name); }
        bool operator==(const OnStateChanged& other) const { return m_call->equals(*other.m_call); }

    private:
        struct callable {
            virtual ~callable() = default;
            virtual void call(const std::string& name) const = 0;
            virtual bool equals(const callable& other) const = 0;
        };
        struct function;
        template <class C> struct member;
        std::shared_ptr<const callable> m_call;
    };

    // Stores the value when it differs from the stored one (an absent name reads as no value), then
    // tells the name's listeners in the order they were added. Listeners may add or remove
    // listeners while being told; the ones told are those registered when the change happened.
    static void Set(const std::string& name, std::optional<std::string> value);
    // The stored value, or none.
    static std::optional<std::string> Get(std::string_view name);
    // Forgets the value without telling anyone; with removeListeners also drops the name's listeners.
    static void Remove(std::string_view name, bool removeListeners = false);
    static void RemoveListeners(std::string_view name);
    // The same callback may be added twice; it is then called twice.
    static void AddListener(const std::string& name, OnStateChanged callback);
    // Removes one occurrence; the name's list goes when it becomes empty.
    static void RemoveListener(std::string_view name, const OnStateChanged& callback);
    // Listeners of the name (tests, debugging).
    static size_t ListenerCount(std::string_view name);

private:
    struct board {
        std::map<std::string, std::optional<std::string>, std::less<>> stateMap;
        std::map<std::string, std::vector<OnStateChanged>, std::less<>> listeners;
    };
    // The board lives in the current world: listeners are objects of that world.
    struct boardService;
    static board& get();
};

struct GameState::OnStateChanged::function final : callable {
    explicit function(void (*f)(const std::string&)) : fn(f) {}
    void (*fn)(const std::string&);
    void call(const std::string& name) const override { fn(name); }
    bool equals(const callable& other) const override {
        auto* o = dynamic_cast<const function*>(&other);
        return o && o->fn == fn;
    }
};

template <class C> struct GameState::OnStateChanged::member final : callable {
    member(C* t, void (C::*m)(const std::string&)) : target(t), method(m) {}
    C* target;
    void (C::*method)(const std::string&);
    void call(const std::string& name) const override { (target->*method)(name); }
    bool equals(const callable& other) const override {
        auto* o = dynamic_cast<const member*>(&other);
        return o && o->target == target && o->method == method;
    }
};

inline GameState::OnStateChanged::OnStateChanged(void (*fn)(const std::string&))
    : m_call(std::make_shared<function>(fn)) {}

template <class C>
GameState::OnStateChanged::OnStateChanged(C* target, void (C::*method)(const std::string&))
    : m_call(std::make_shared<member<C>>(target, method)) {}
