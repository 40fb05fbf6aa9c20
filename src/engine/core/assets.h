// Shared assets (sprites, materials, fonts, curves...) loaded by path from the data folder.
// Each asset type registers a loader once; loads are cached, so one path gives one instance.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Assets {
public:
    template <class T> using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    template <class T> static void RegisterLoader(Loader<T> loader) {
        auto& e = entry(typeid(T));
        e.load = [loader](const std::string& p) -> std::shared_ptr<void> { return loader(p); };
    }
    // Null when the type has no loader or the loader fails (it logs why).
    template <class T> static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(loadErased(typeid(T), path));
    }
    // Makes an asset known under a path without a loader (generated assets, tests).
    template <class T> static void Put(const std::string& path, std::shared_ptr<T> asset) {
        putErased(typeid(T), path, std::move(asset));
    }
    // The path an asset was loaded from; empty for assets made at run time.
    static std::string PathOf(const void* asset);
    static void ClearCache();
    // Drops every cached asset that nothing but the cache holds (also those only held by such
    // assets); returns how many went. Loaders stay; a later Load reads the file again.
    static int ReleaseUnused();
    // Counts the clears and releases (from 1): a loader that checked its files in this generation
    // need not look at them again for another asset of the same files.
    static uint64_t Generation();

    // The folder the game's data lives in ("data" of the installation).
    static const std::string& DataRoot();
    static void SetDataRoot(std::string root);
    // A path below the data root.
    static std::string Resolve(const std::string& relative);

private:
    struct Entry {
        std::function<std::shared_ptr<void>(const std::string&)> load;
        // Hashed: a scene's load looks up thousands of sprite paths that share long prefixes.
        std::unordered_map<std::string, std::shared_ptr<void>> cache;
    };
    static std::map<std::type_index, Entry>& entries();
    static Entry& entry(std::type_index t) { return entries()[t]; }
    static std::shared_ptr<void> loadErased(std::type_index t, const std::string& path);
    static void putErased(std::type_index t, const std::string& path, std::shared_ptr<void> asset);
};

}  // namespace engine
