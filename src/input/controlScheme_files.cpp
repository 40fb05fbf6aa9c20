// The binding files' safety: keeping a file aside, refusing to write over one, the revert's delete.
#include <fstream>
#include <sstream>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "input/controlScheme.h"

namespace Log = engine::Log;

std::string controlScheme::KeepAside(const std::string& path, const std::string& suffix, std::string* reason) {
    std::string to = path + suffix;
    for (int k = 2; engine::files::Exists(to); ++k) to = path + suffix + "." + std::to_string(k);
    if (!engine::files::Move(path, to)) {
        if (reason) *reason = "cannot move it to " + to;
        return {};
    }
    return to;
}

bool controlScheme::MayWrite(const std::string& path) {
    if (m_file.writeRefused) {
        Log::Warning(path + " was not written: it could not be read or kept aside this run");
        return false;
    }
    if (m_file.asideSuffix.empty() || !engine::files::Exists(path)) {
        m_file.asideSuffix.clear();
        return true;
    }
    std::string reason;
    const std::string kept = KeepAside(path, m_file.asideSuffix, &reason);
    if (kept.empty()) {
        Log::Warning(path + " was not written: " + reason);
        m_file.writeRefused = true;
        return false;
    }
    Log::Warning(path + " kept as " + kept + " before saving the new bindings");
    m_file.asideSuffix.clear();
    return true;
}

void controlScheme::DeleteForRevert(const std::string& path) {
    std::string reason;
    if (engine::files::Exists(path) && !engine::files::Delete(path, &reason)) {
        // Reading the file again would bring back the very bindings the player asked to drop.
        Log::Error("RevertToDefault : cannot delete " + path + ": " + reason + "; using the default bindings");
        m_file.readRefused = true;
        return;
    }
    m_file.asideSuffix.clear();
}

bool controlScheme::ReadBindingFile(const std::string& path, std::vector<std::uint8_t>& out) {
    if (m_file.readRefused) return false;
    // Read through the stores' helper: a file that exists but cannot be read keeps the defaults in
    // memory and is never written over during this run.
    const engine::files::StoredFile stored = engine::files::ReadStored(path, 1u << 20);
    if (stored.unreadable()) {
        Log::Warning("Load : cannot read " + path + ": " + stored.reason + "; using the default bindings");
        m_file.writeRefused = true;
        return false;
    }
    if (!stored.read()) return false;
    try {
        out = engine::gzip::Decompress(stored.bytes);
        return true;
    } catch (const std::exception& e) {
        Log::Error("Load : " + path + ": " + e.what());
        m_file.asideSuffix = ".damaged";  // read again next time, kept aside before a save replaces it
        return false;
    }
}

bool controlScheme::ReadAssetText(const std::string& path, std::string_view typeName, std::string& text) {
    std::ifstream in(engine::Assets::Resolve(path), std::ios::binary);
    if (!in) {
        Log::Error(std::string(typeName) + " : cannot open " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}
