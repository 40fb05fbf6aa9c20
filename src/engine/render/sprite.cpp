#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/png.h"

namespace engine {

void Sprite::place(Sprite& s, int textureWidth, int textureHeight, RectInt rect, Vector2 normalizedPivot,
                   float pixelsPerUnit) {
    // Keep the rect inside the texture: a sidecar may be wrong, the blitters must not read past it.
    rect.x = std::clamp(rect.x, 0, textureWidth);
    rect.y = std::clamp(rect.y, 0, textureHeight);
    rect.width = std::clamp(rect.width, 0, textureWidth - rect.x);
    rect.height = std::clamp(rect.height, 0, textureHeight - rect.y);
    if (!std::isfinite(normalizedPivot.x) || !std::isfinite(normalizedPivot.y)) normalizedPivot = {0.5f, 0.5f};
    s.m_rect = rect;
    s.m_pivot = {normalizedPivot.x * rect.width, normalizedPivot.y * rect.height};
    s.m_pixelsPerUnit = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100.0f;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, RectInt rect, Vector2 normalizedPivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (texture) place(*s, texture->width(), texture->height(), rect, normalizedPivot, pixelsPerUnit);
    else
        place(*s, 0, 0, {}, normalizedPivot, pixelsPerUnit);
    s->m_texture = std::move(texture);
    return s;
}

// A sheet's file as read, its size from the header; the pixels are inflated into `texture` once,
// at the first read of any of its sprites' pixels.
struct Sprite::Sheet {
    std::string path;  // for the warning when the file's data turn out broken
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;  // the file, until decoded
    std::shared_ptr<Texture> texture = std::make_shared<Texture>();
    std::once_flag once;

    void decode() {
        std::call_once(once, [this] {
            std::string why;
            const bool read = DecodePngToTexture(bytes, *texture, &why);
            if (!read || texture->width() != width || texture->height() != height) {
                // The header read at load, the data do not: clear pixels of the header's size, so
                // its sprites (cut to that size) draw nothing and read no further than it.
                Log::Error("LoadSprite : " + path + " is not a readable PNG: " +
                           (read ? std::string("its pixels are not the size its header gives") : why));
                texture->Resize(width, height);
            }
            std::vector<uint8_t>().swap(bytes);
        });
    }
};

std::shared_ptr<Sprite> Sprite::OfSheet(std::shared_ptr<Sheet> sheet, RectInt rect, Vector2 normalizedPivot,
                                        float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    place(*s, sheet->width, sheet->height, rect, normalizedPivot, pixelsPerUnit);
    s->m_texture = sheet->texture;
    s->m_sheet = std::move(sheet);
    s->m_decoded.store(false, std::memory_order_relaxed);
    return s;
}

void Sprite::decodeSheet() const {
    m_sheet->decode();
    m_decoded.store(true, std::memory_order_release);
}

Vector2 Sprite::normalizedPivot() const {
    return {m_rect.width ? m_pivot.x / m_rect.width : 0.5f, m_rect.height ? m_pivot.y / m_rect.height : 0.5f};
}

Vector2 Sprite::localMin() const { return {-m_pivot.x / m_pixelsPerUnit, -m_pivot.y / m_pixelsPerUnit}; }
Vector2 Sprite::localMax() const {
    return {(m_rect.width - m_pivot.x) / m_pixelsPerUnit, (m_rect.height - m_pivot.y) / m_pixelsPerUnit};
}

Color32 Sprite::GetPixel(int u, int v) const {
    if (!m_texture || u < 0 || v < 0 || u >= m_rect.width || v >= m_rect.height) return {0, 0, 0, 0};
    return UnpackColor(row(v)[u]);
}

int Sprite::GetPhysicsShapePointCount(int shape) const {
    return shape >= 0 && shape < GetPhysicsShapeCount() ? static_cast<int>(m_shapes[size_t(shape)].size()) : 0;
}

int Sprite::GetPhysicsShape(int shape, std::vector<Vector2>& out) const {
    out.clear();
    if (shape < 0 || shape >= GetPhysicsShapeCount()) return 0;
    out = m_shapes[size_t(shape)];
    return static_cast<int>(out.size());
}

void Sprite::SetPhysicsShapesFromPixels(const std::vector<std::vector<Vector2>>& pixelPaths) {
    m_shapes.clear();
    for (auto& path : pixelPaths) {
        std::vector<Vector2> local;
        local.reserve(path.size());
        for (Vector2 p : path)
            local.push_back({(p.x - m_pivot.x) / m_pixelsPerUnit, (m_rect.height - p.y - m_pivot.y) / m_pixelsPerUnit});
        m_shapes.push_back(std::move(local));
    }
}

void Sprite::buildRunsNow() const {
    // Spans: an opaque run this long is copied on its own; a clear gap this long ends a blend span.
    constexpr int kCopyRun = 64, kClearGap = 8;
    m_runsBuilt = true;
    const int h = std::max(0, m_rect.height), w = std::max(0, m_rect.width);
    m_runs.clear();
    m_spans.clear();
    m_runStart.assign(size_t(h) + 1, 0);
    m_spanStart.assign(size_t(h) + 1, 0);
    for (int v = 0; v < h; ++v) {
        const uint32_t* r = row(v);
        const size_t first = m_runs.size();
        int u = 0;
        while (u < w) {
            auto kindOf = [](uint32_t c) { return uint8_t((c >> 24) == 0 ? 0 : (c >> 24) == 255 ? 1 : 2); };
            uint8_t kind = kindOf(r[u]);
            int start = u;
            while (u < w && kindOf(r[u]) == kind) ++u;
            if (kind != 0) m_runs.push_back({uint16_t(start), uint16_t(u - start), kind});
        }
        m_runStart[size_t(v) + 1] = uint32_t(m_runs.size());
        // Merge into spans.
        bool open = false;
        for (size_t i = first; i < m_runs.size(); ++i) {
            const Run& run = m_runs[i];
            if (run.kind == 1 && run.length >= kCopyRun) {
                m_spans.push_back(run);
                open = false;
                continue;
            }
            if (open) {
                Run& last = m_spans.back();
                if (run.start - (last.start + last.length) < kClearGap) {
                    last.length = uint16_t(run.start + run.length - last.start);
                    continue;
                }
            }
            m_spans.push_back({run.start, run.length, 2});
            open = true;
        }
        m_spanStart[size_t(v) + 1] = uint32_t(m_spans.size());
    }
}

// ---- PNG -------------------------------------------------------------------------------------

bool DecodePngToTexture(const std::vector<uint8_t>& bytes, Texture& out, std::string* why) {
    out.Resize(0, 0);
    try {
        // Straight into the texture, not cleared first: a sheet is megabytes, and each pass over
        // fresh memory (a clear, a copy from a buffer) costs its pages' faults or a read of them.
        Png::DecodeInto(bytes, [&out](int w, int h, size_t room) { return out.ResizeUncleared(w, h, room); });
        out.TrimScratch();
        return true;
    } catch (const std::exception& e) {
        out.Resize(0, 0);
        if (why) *why = e.what();
        return false;
    }
}

// ---- sheets ----------------------------------------------------------------------------------

namespace {

// Art files are read whole; a sheet past this size is not ours.
constexpr size_t kMaxArtFile = 64u << 20;

std::string stemJson(const std::string& sheetPath) {
    auto dot = sheetPath.rfind('.');
    auto slash = sheetPath.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return sheetPath + ".json";
    return sheetPath.substr(0, dot) + ".json";
}

// Whole numbers of a sidecar, checked: a float or a huge value there is an error, not a wrapped int.
int sidecarInt(const nlohmann::json& j) {
    if (!j.is_number_integer()) throw std::runtime_error("expected a whole number");
    auto v = j.get<int64_t>();
    if (v < -1000000 || v > 1000000) throw std::runtime_error("number out of range");
    return static_cast<int>(v);
}

float sidecarFloat(const nlohmann::json& j) {
    if (!j.is_number()) throw std::runtime_error("expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e6) throw std::runtime_error("number out of range");
    return static_cast<float>(v);
}

// One sprite of a sidecar, as read and checked.
struct SheetSprite {
    std::string name;
    RectInt rect;
    Vector2 pivot;
    float pixelsPerUnit = 100.0f;
    bool outlined = false;
    std::vector<std::vector<Vector2>> outlines;
};

// What a sheet's files gave when last read: its pixels (shared by its sprites while any of them
// lives, so a sheet decodes once) and its sidecar's sprites and warnings. Each sprite of a sheet is
// loaded on its own; without this, one sheet's sidecar was parsed and every sprite of it made once
// per sprite loaded. A file changed on disk is read again.
struct SheetState {
    size_t hash = 0;
    std::weak_ptr<Sprite::Sheet> sheet;
    bool parsed = false;
    size_t sidecarHash = 0;
    // The files as they were last read: while both stay so, a load reads neither again (each sprite
    // of a sheet is a load of its own, and hashing the sheet's megabytes every time was a tenth of
    // the first stage's start).
    files::Stamp sheetStamp, sidecarStamp;
    // The asset generation in which both files were last found as read (0: not since); each sprite
    // of a sheet is a load of its own, and two file stamps per sprite were a tenth of a scene's load.
    uint64_t checkedIn = 0;
    std::vector<SheetSprite> sprites;
    std::vector<std::string> warnings;  // said again at every load, as when each load read the sidecar
};

size_t bytesHash(const std::vector<uint8_t>& bytes) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The sidecar's sprites checked against the sheet's size; warnings go to `warnings`. Throws on
// what makes the sidecar untrustworthy.
std::vector<SheetSprite> readSidecar(const std::vector<uint8_t>& bytes, const std::string& sidecar,
                                     const PngSize& texture, std::vector<std::string>& warnings) {
    std::vector<SheetSprite> out;
    auto j = ReadJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Pixels per unit near 0 would make a sprite vast (or vanish); such a value keeps the default.
    const auto readPpu = [&](const nlohmann::json& v, float fallback, const std::string& where) {
        const float ppu = sidecarFloat(v);
        if (ppu >= 0.01f) return ppu;
        warnings.push_back("LoadSprite : " + sidecar + ": " + where + "pixelsPerUnit " + v.dump() +
                           " is not above 0.01; using " + std::to_string(static_cast<int>(fallback)));
        return fallback;
    };
    float ppu = j.contains("pixelsPerUnit") ? readPpu(j["pixelsPerUnit"], 100.0f, "") : 100.0f;
    for (auto& e : j.at("sprites")) {
        SheetSprite s;
        s.name = e.at("name").get<std::string>();
        auto& r = e.at("rect");
        if (!r.is_array() || r.size() != 4) throw std::runtime_error("rect is not [x, y, w, h]");
        s.rect = {sidecarInt(r[0]), sidecarInt(r[1]), sidecarInt(r[2]), sidecarInt(r[3])};
        const RectInt& rect = s.rect;
        if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture.width ||
            rect.y + rect.height > texture.height)
            warnings.push_back("LoadSprite : " + sidecar + ": sprite \"" + s.name + "\" rect " + r.dump() +
                               (rect.width <= 0 || rect.height <= 0
                                    ? " is empty or negative"
                                    : " reaches outside the " + std::to_string(texture.width) + " x " +
                                          std::to_string(texture.height) + " sheet") +
                               "; it is cut to the sheet");
        s.pivot = {0.5f, 0.5f};
        if (e.contains("pivot")) s.pivot = {sidecarFloat(e["pivot"].at(0)), sidecarFloat(e["pivot"].at(1))};
        s.pixelsPerUnit = e.contains("pixelsPerUnit") ? readPpu(e["pixelsPerUnit"], ppu, "sprite \"" + s.name + "\" ")
                                                      : ppu;
        if (e.contains("outlines")) {
            s.outlined = true;
            for (auto& path : e["outlines"]) {
                std::vector<Vector2> pts;
                for (auto& p : path) pts.push_back({sidecarFloat(p.at(0)), sidecarFloat(p.at(1))});
                if (pts.size() >= 3) s.outlines.push_back(std::move(pts));
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The sheet's sprites; with `name`, only the one a lookup by that name takes (the last of that name;
// without a name the first), none when no sprite has it. `loaded` tells whether the sheet loaded with
// sprites to look in.
std::vector<std::shared_ptr<Sprite>> loadSheet(const std::string& sheetPath, const std::string* name = nullptr,
                                               bool* loaded = nullptr) {
    static std::map<std::string, SheetState> sheets;
    SheetState& slot = sheets[sheetPath];
    const uint64_t generation = Assets::Generation();
    std::shared_ptr<Sprite::Sheet> art = slot.checkedIn == generation && slot.parsed ? slot.sheet.lock() : nullptr;
    const bool checked = art != nullptr;
    slot.checkedIn = 0;
    const std::string sheetFile = checked ? std::string() : Assets::Resolve(sheetPath);
    const files::Stamp sheetStamp = checked ? files::Stamp{} : files::StampOf(sheetFile);
    if (!art && sheetStamp.known && sheetStamp == slot.sheetStamp) art = slot.sheet.lock();
    if (!art) {
        files::StoredFile sheet = files::ReadStored(sheetFile, kMaxArtFile);
        if (!sheet.read()) {
            Log::Error("LoadSprite : cannot open " + sheetPath + (sheet.unreadable() ? " (" + sheet.reason + ")" : ""));
            return {};
        }
        const size_t hash = bytesHash(sheet.bytes);
        art = slot.hash == hash ? slot.sheet.lock() : nullptr;
        if (!art) {
            // Only the header is read now: the pixels are inflated when first drawn or read.
            PngSize size;
            try {
                size = Png::ReadSize(sheet.bytes);
            } catch (const std::exception& e) {
                Log::Error("LoadSprite : " + sheetPath + " is not a readable PNG: " + e.what());
                return {};
            }
            auto t = std::make_shared<Sprite::Sheet>();
            t->path = sheetPath;
            t->width = size.width, t->height = size.height;
            t->bytes = std::move(sheet.bytes);
            art = t;
            if (slot.hash != hash) slot.parsed = false;  // the sidecar was checked against the old sheet's size
            slot.hash = hash, slot.sheet = art;
        }
        slot.sheetStamp = sheetStamp;
    }
    const PngSize size{art->width, art->height};
    std::string stem = sheetPath.substr(sheetPath.rfind('/') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    const std::string sidecar = stemJson(sheetPath);
    const std::string sidecarFile = checked ? std::string() : Assets::Resolve(sidecar);
    const files::Stamp sidecarStamp = checked ? slot.sidecarStamp : files::StampOf(sidecarFile);
    if (!checked && (!slot.parsed || !sidecarStamp.known || sidecarStamp != slot.sidecarStamp)) {
        files::StoredFile side = files::ReadStored(sidecarFile, kMaxArtFile);
        if (side.unreadable()) {
            // Not the same as no sidecar: the sheet's sprites exist, we just cannot see them.
            Log::Error("LoadSprite : cannot read " + sidecar + " (" + side.reason + ")");
            return {};
        }
        if (side.missing()) {
            if (loaded) *loaded = true;
            if (name && !name->empty() && *name != stem) return {};
            auto s = Sprite::OfSheet(art, {0, 0, size.width, size.height}, {0.5f, 0.5f}, 100.0f);
            s->name = stem;
            return {s};
        }
        const size_t sidecarHash = bytesHash(side.bytes);
        if (!slot.parsed || slot.sidecarHash != sidecarHash) {
            slot.parsed = false;
            std::vector<std::string> warnings;
            try {
                slot.sprites = readSidecar(side.bytes, sidecar, size, warnings);
            } catch (const std::exception& ex) {
                for (const std::string& w : warnings) Log::Warning(w);
                Log::Error("LoadSprite : " + sidecar + ": " + ex.what());
                return {};
            }
            slot.warnings = std::move(warnings);
            slot.sidecarHash = sidecarHash, slot.parsed = true;
        }
        slot.sidecarStamp = sidecarStamp;
    }
    slot.checkedIn = generation;
    for (const std::string& w : slot.warnings) Log::Warning(w);
    if (loaded) *loaded = !slot.sprites.empty();  // a sheet of no sprites has no names to miss
    auto make = [&](const SheetSprite& e) {
        auto s = Sprite::OfSheet(art, e.rect, e.pivot, e.pixelsPerUnit);
        s->name = e.name;
        if (e.outlined) s->SetPhysicsShapesFromPixels(e.outlines);
        return s;
    };
    std::vector<std::shared_ptr<Sprite>> out;
    if (!name) {
        for (const SheetSprite& e : slot.sprites) out.push_back(make(e));
        return out;
    }
    const SheetSprite* found = nullptr;
    for (const SheetSprite& e : slot.sprites)
        if (e.name == *name || (name->empty() && !found)) found = &e;
    if (found) out.push_back(make(*found));
    return out;
}

}  // namespace

std::vector<std::shared_ptr<Sprite>> LoadSpriteSheet(const std::string& sheetPath) { return loadSheet(sheetPath); }

namespace {
// Any data file may name a sprite (item art variants, pins), so the loader is there from the start.
const bool s_spriteLoaderRegistered = (RegisterSpriteLoader(), true);
}  // namespace

std::shared_ptr<Sprite> LoadSprite(const std::string& path) {
    auto hash = path.find('#');
    std::string sheet = path.substr(0, hash);
    std::string name = hash == std::string::npos ? std::string() : path.substr(hash + 1);
    bool loaded = false;  // the sheet loaded, so an empty answer is a name it lacks
    auto sprites = loadSheet(sheet, &name, &loaded);
    if (sprites.empty()) {
        if (loaded) Log::Error("LoadSprite : no sprite \"" + name + "\" in " + sheet);
        return nullptr;
    }
    return sprites.front();
}

void RegisterSpriteLoader() {
    static std::once_flag once;
    std::call_once(once, [] { Assets::RegisterLoader<Sprite>(LoadSprite); });
}

}  // namespace engine
