// Loads a sound bank asynchronously and says when it is done. The game plays no sound: a bank is a
// data file of event names, read on a worker; a missing or broken one warns and counts as loaded,
// so nothing waits on it for ever.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"

class SoundbankLoadScript : public engine::Component {
    ENGINE_COMPONENT(SoundbankLoadScript)
public:
    std::string m_soundbank;  // below the data folder ("audio/main.json"), or an absolute path
    bool m_loaded = false;
    bool loaded() const { return m_loaded; }
    // The event names the bank holds, once loaded.
    const std::vector<std::string>& events() const { return m_events; }

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct result {
        std::vector<std::string> events;
        std::string problem;
    };
    std::future<result> m_read;
    std::vector<std::string> m_events;
};
