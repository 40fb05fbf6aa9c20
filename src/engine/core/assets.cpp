/*
 * Keeps loaded assets in one cache per type, keyed by path, beside a reverse map from asset
 * address to path. Loads and puts fill both maps. ClearCache and ReleaseUnused take entries out of
 * both and raise the generation counter, even when nothing goes.
 */
#include "engine/core/assets.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {
std::unordered_map<const void*, std::string>& reverse() {
    static std::unordered_map<const void*, std::string> r;
    return r;
}
uint64_t g_generation = 1;
std::string& dataRoot() {
    // Runs on first use only, so later changes to the environment variable have no effect; an
    // empty value counts as unset.
    static std::string root = [] {
        if (const char* env = std::getenv("TARROWICK_DATA_ROOT"); env && *env) return std::string(env);
        return std::string(TARROWICK_SOURCE_DIR) + "/data";
    }();
    return root;
}
}  // namespace

std::map<std::type_index, Assets::Entry>& Assets::entries() {
    static std::map<std::type_index, Entry> e;
    return e;
}

std::shared_ptr<void> Assets::loadErased(std::type_index t, const std::string& path) {
    Entry& e = entry(t);
    if (auto it = e.cache.find(path); it != e.cache.end()) return it->second;
    if (!e.load) {
        Log::Error("Assets: no loader for the type of \"" + path + "\"");
        return nullptr;
    }
    std::shared_ptr<void> asset = e.load(path);
    // A failed load is not cached, so the next request calls the loader again.
    if (!asset) return nullptr;
    e.cache[path] = asset;
    reverse()[asset.get()] = path;
    return asset;
}

void Assets::putErased(std::type_index t, const std::string& path, std::shared_ptr<void> asset) {
    // Comes first because the move below leaves asset empty.
    reverse()[asset.get()] = path;
    entry(t).cache[path] = std::move(asset);
}

std::string Assets::PathOf(const void* asset) {
    auto it = reverse().find(asset);
    return it == reverse().end() ? std::string() : it->second;
}

void Assets::ClearCache() {
    // Loaders stay; only the loaded assets go.
    ++g_generation;
    for (auto& [type, e] : entries()) e.cache.clear();
    // Assets still held elsewhere live on, but PathOf then gives an empty string for them.
    reverse().clear();
}

int Assets::ReleaseUnused() {
    int released = 0;
    ++g_generation;
    // A material going may leave its texture held by the cache alone: repeat until nothing goes.
    for (bool again = true; again;) {
        again = false;
        for (auto& [type, e] : entries())
            for (auto it = e.cache.begin(); it != e.cache.end();) {
                // A count of 1 means the cache is the sole owner. If a texture is visited before
                // the one material holding it, pass one frees the material, pass two the texture,
                // pass three nothing, and 2 is returned.
                if (it->second.use_count() == 1) {
                    reverse().erase(it->second.get());
                    it = e.cache.erase(it);
                    ++released;
                    again = true;
                } else {
                    ++it;
                }
            }
    }
    return released;
}

uint64_t Assets::Generation() { return g_generation; }

const std::string& Assets::DataRoot() { return dataRoot(); }
void Assets::SetDataRoot(std::string root) { dataRoot() = std::move(root); }
std::string Assets::Resolve(const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') return relative;
    return dataRoot() + "/" + relative;
}

}  // namespace engine
