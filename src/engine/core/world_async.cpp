// Background scene loads: the file is read and parsed off the main thread, the scene is built on it.
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

struct AsyncSceneLoad::Parsed {
    Json json;
    std::string error;  // empty when the read and parse went well
};

AsyncSceneLoad::~AsyncSceneLoad() {
    if (m_read.valid()) m_read.wait();
}

void AsyncSceneLoad::WaitRead() {
    if (m_read.valid()) m_read.wait();
}

bool AsyncSceneLoad::readDone() {
    if (m_parsed) return true;
    if (!m_read.valid() || m_read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    m_parsed = m_read.get();
    return true;
}

std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->m_name = std::string(name);
    // The data root is the main thread's; the worker only gets a finished path.
    op->m_file = Assets::Resolve("scenes/" + op->m_name + ".json");
    op->m_read = std::async(std::launch::async, [file = op->m_file, sceneName = op->m_name] {
        auto parsed = std::make_shared<AsyncSceneLoad::Parsed>();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            parsed->error = "LoadSceneAsync: cannot read scene \"" + sceneName + "\" (" + file + ")";
            return parsed;
        }
        std::ostringstream text;
        text << in.rdbuf();
        try {
            parsed->json = ReadJson(text.str());
        } catch (const std::exception& e) {
            parsed->error = file + ": not valid JSON: " + e.what();
        }
        return parsed;
    });
    m_asyncLoads.push_back(op);
    return op;
}

void World::pumpAsyncLoads() {
    // Failed reads are reported as soon as they are known, held or not.
    for (auto it = m_asyncLoads.begin(); it != m_asyncLoads.end();) {
        AsyncSceneLoad& op = **it;
        if (op.readDone() && !op.m_parsed->error.empty()) {
            op.m_error = op.m_parsed->error;
            op.m_failed = op.m_done = true;
            m_loadErrors = {op.m_error};
            Log::Error(op.m_error);
            it = m_asyncLoads.erase(it);
        } else {
            ++it;
        }
    }
    if (m_asyncLoads.empty()) return;
    // Scenes replace one another, so they activate in the order they were asked for.
    std::shared_ptr<AsyncSceneLoad> op = m_asyncLoads.front();
    if (!op->allowSceneActivation || !op->readDone()) return;
    m_asyncLoads.erase(m_asyncLoads.begin());
    Json json = std::move(op->m_parsed->json);
    op->m_parsed.reset();
    if (!buildScene(json, op->m_name, op->m_file)) {
        op->m_error = m_loadErrors.empty() ? op->m_file + ": scene not built" : m_loadErrors.back();
        op->m_failed = op->m_done = true;
        return;
    }
    op->m_done = true;
    if (op->completed) op->completed();
}

}  // namespace engine
