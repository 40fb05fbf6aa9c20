/*
 * Reads a bank's event names on a worker thread and publishes them on the main one. Start launches
 * the read, Update polls it without blocking and moves the result into m_events, and OnDestroy
 * waits for a read still running. The worker shares no member with the component: everything
 * passes through the future.
 */
#include "title/SoundbankLoadScript.h"

#include <nlohmann/json.hpp>

#include "engine/io/files.h"

ENGINE_REGISTER_COMPONENT(SoundbankLoadScript)

void SoundbankLoadScript::fields(engine::Fields& f) { f("m_soundbank", m_soundbank); }

void SoundbankLoadScript::Start() {
    // The bank stays for the whole run, like the loader's objects.
    engine::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    if (engine::World* w = gameObject().world()) w->DontDestroyOnLoad(&root->gameObject());
    if (m_soundbank.empty()) {
        m_loaded = true;
        return;
    }
    const std::string path = m_soundbank[0] == '/' ? m_soundbank : engine::Assets::DataRoot() + "/" + m_soundbank;
    // The path is captured by value, so the worker never touches this component. Exceptions become
    // the problem text; names read before a bad entry stay in the result.
    m_read = std::async(std::launch::async, [path] {
        result r;
        try {
            const auto bytes = engine::files::ReadAll(path);
            const auto j = nlohmann::json::parse(bytes.begin(), bytes.end());
            for (const auto& e : j.at("events")) r.events.push_back(e.get<std::string>());
        } catch (const std::exception& e) {
            r.problem = e.what();
        }
        return r;
    });
}

void SoundbankLoadScript::Update() {
    if (m_loaded || !m_read.valid()) return;
    // A wait of zero seconds just asks whether the result is there, so a slow read never stalls
    // the frame.
    if (m_read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // get() empties the future, so it may be called once; the valid() checks here and in OnDestroy
    // rely on that.
    result r = m_read.get();
    if (!r.problem.empty())
        engine::Log::Warning("SoundbankLoadScript: the bank \"" + m_soundbank + "\" cannot be read (" + r.problem +
                                 "); going on without it",
                             this);
    m_events = std::move(r.events);
    // Whatever the result: the game goes on without sound rather than waiting.
    m_loaded = true;
}

void SoundbankLoadScript::OnDestroy() {
    if (m_read.valid()) m_read.wait();
    m_events.clear();
}
