/*
 * Collects frames on a worker thread and encodes them into one looping GIF in memory.
 * GifWriter::Add copies a frame into a bounded queue; State::Run takes frames out in order and
 * gives them to FrameStore, which keeps the first whole and later ones as compressed differences.
 * After Finish, the queue is drained and Write chooses one palette, maps the pixels through Mapper
 * and has GifFile encode them. Callers wait for done() before they use TakeBytes or error. Stop
 * abandons the work and joins the thread, and the destructor calls it.
 */
#include "engine/media/gif_writer.h"

#include <gif_lib.h>
#include <libdeflate.h>
#include <libimagequant.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"

namespace engine {

namespace gif {

// Rounds the running time, not each step, so errors do not pile up. At 15 frames a second a step
// is 6.67: the frames end at 7, 13 and 20, which gives delays of 7, 6 and 7. A rate of zero or
// below is treated as 0.01, so there is no division by zero.
int DelayCentiseconds(int index, float framesPerSecond) {
    const double step = 100.0 / std::max(0.01, static_cast<double>(framesPerSecond));
    return static_cast<int>(std::llround((index + 1) * step) - std::llround(index * step));
}

}  // namespace gif

namespace {

// Keeps the three colour bytes, red lowest, and drops the top byte, so alpha plays no part in
// comparing or looking up colours.
constexpr uint32_t kRgbMask = 0xFFFFFF;

// Colour -> index, learnt as colours turn up: an open-addressed table that grows.
class ColourIndex {
public:
    // The slot count must be a power of two, because mask() uses size - 1 as a bit mask; grow()
    // doubles it and so keeps that true.
    ColourIndex() { m_slots.assign(size_t{1} << 12, kEmpty); }
    // The value for a colour, or -1.
    int find(uint32_t rgb) const {
        // Linear probing from the hashed slot, wrapping at the end. It stops because insert keeps
        // at least half of the slots empty.
        for (size_t i = Hash(rgb) & mask();; i = (i + 1) & mask()) {
            uint32_t s = m_slots[i];
            if (s == kEmpty) return -1;
            if ((s & kRgbMask) == rgb) return static_cast<int>(s >> 24);
        }
    }
    // Does not look for an existing entry, so callers find() first; a duplicate would take a
    // second slot and be counted twice.
    void insert(uint32_t rgb, int value) {
        // With 4096 slots the 2049th colour triggers the growth, since 2049 * 2 is more than 4096.
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        put(rgb, value);
        ++m_count;
    }
    size_t size() const { return m_count; }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // value 255 with white: never stored (255 is green's)
    static size_t Hash(uint32_t v) { return (v * 0x9E3779B1u) >> 8; }
    size_t mask() const { return m_slots.size() - 1; }
    void put(uint32_t rgb, int value) {
        size_t i = Hash(rgb) & mask();
        while (m_slots[i] != kEmpty) i = (i + 1) & mask();
        // Colour in the low 24 bits and value in the top 8, so a value must fit 0..255; find
        // shifts it back down.
        m_slots[i] = rgb | static_cast<uint32_t>(value) << 24;
    }
    void grow() {
        std::vector<uint32_t> old(m_slots.size() * 2, kEmpty);
        // After the swap, m_slots is the new empty table of double size and old holds the entries.
        // Each is placed again because its slot depends on the mask, through put so that m_count
        // stays as it is.
        old.swap(m_slots);
        for (uint32_t s : old)
            if (s != kEmpty) put(s & kRgbMask, static_cast<int>(s >> 24));
    }
    std::vector<uint32_t> m_slots;
    size_t m_count = 0;
};

// Every colour to its index: green to the transparent entry, the rest to the nearest entry, each colour
// searched once.
class Mapper {
public:
    explicit Mapper(std::vector<uint32_t> palette) : m_palette(std::move(palette)) {}
    uint8_t operator()(uint32_t pixel) {
        const uint32_t rgb = pixel & kRgbMask;
        if (rgb == m_lastColour) return m_lastIndex;  // art comes in runs of one colour
        // Tested before the memo and the search, so the key colour never takes a palette index,
        // even when some entry is close to it.
        if (rgb == gif::kTransparentKey) return gif::kTransparentIndex;
        m_lastColour = rgb;
        int found = m_memo.find(rgb);
        if (found >= 0) return m_lastIndex = static_cast<uint8_t>(found);
        const int r = rgb & 0xFF, g = rgb >> 8 & 0xFF, b = rgb >> 16 & 0xFF;
        int best = 0;
        // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry
        // is always taken as a start.
        int bestDistance = 1 << 30;
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const uint32_t p = m_palette[i];
            const int dr = r - static_cast<int>(p & 0xFF), dg = g - static_cast<int>(p >> 8 & 0xFF),
                      db = b - static_cast<int>(p >> 16 & 0xFF);
            const int d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index on a tie, so copies of entry 0 further
            // up the table are never chosen.
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        m_memo.insert(rgb, best);
        return m_lastIndex = static_cast<uint8_t>(best);
    }

private:
    uint32_t m_lastColour = 0xFFFFFFFFu;  // none yet
    uint8_t m_lastIndex = 0;
    std::vector<uint32_t> m_palette;
    ColourIndex m_memo;
};

}  // namespace

namespace gif {

// Up to 255 distinct colours are returned exactly, in the order they first appear, leaving one of
// the 256 table entries for transparency. The scan stops at the 256th colour, which proves that
// the quantiser is needed. The result is empty when there are no pixels or just the key colour.
std::vector<uint32_t> Palette(const uint32_t* pixels, size_t count) {
    std::vector<uint32_t> exact;
    ColourIndex seen;
    for (size_t i = 0; i < count && exact.size() <= 255; ++i) {
        const uint32_t rgb = pixels[i] & kRgbMask;
        if (rgb == kTransparentKey || seen.find(rgb) >= 0) continue;
        // The table serves as a set here; the stored 0 has no meaning.
        seen.insert(rgb, 0);
        exact.push_back(rgb);
    }
    if (exact.size() <= 255) return exact;

    // The quantiser over every pixel but green, in rows of the frame's width (the last one padded with
    // the first colour, which moves its weight by at most one row).
    std::vector<uint32_t> input;
    input.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t rgb = pixels[i] & kRgbMask;
        // The quantiser reads RGBA, so alpha is forced to opaque; otherwise the frame's own alpha
        // would influence the palette.
        if (rgb != kTransparentKey) input.push_back(rgb | 0xFF000000u);
    }
    // At this point input holds at least 255 colours, so the width is not zero and the modulo
    // below is defined. With 2500 pixels the rows are 1024 wide and 572 pixels are added to fill
    // the third.
    const size_t width = std::min<size_t>(input.size(), 1024);
    while (input.size() % width != 0) input.push_back(input.front());
    liq_attr* attr = liq_attr_create();
    if (!attr) throw std::runtime_error("the quantiser could not start");
    liq_set_speed(attr, 1);
    liq_set_max_colors(attr, 255);
    liq_image* image = liq_image_create_rgba(attr, input.data(), static_cast<int>(width),
                                             static_cast<int>(input.size() / width), 0);
    liq_result* result = nullptr;
    std::vector<uint32_t> palette;
    if (image && liq_image_quantize(image, attr, &result) == LIQ_OK) {
        liq_set_dithering_level(result, 0);
        const liq_palette* p = liq_get_palette(result);
        for (unsigned i = 0; i < p->count && palette.size() < 255; ++i) {
            const uint32_t rgb = p->entries[i].r | p->entries[i].g << 8 | p->entries[i].b << 16;
            palette.push_back(rgb);
        }
        liq_result_destroy(result);
    }
    // The quantiser's objects are freed before the check that throws, so a failure does not leak
    // them.
    if (image) liq_image_destroy(image);
    liq_attr_destroy(attr);
    if (palette.empty()) throw std::runtime_error("the quantiser found no colours");
    return palette;
}

}  // namespace gif

// The frames kept: the oldest whole, each later one as the rectangle that changed from the one before,
// its RGB bytes deflated.
namespace {

// A pixel of a changed rectangle that is the same as in the frame before (transparent in the file).
constexpr uint32_t kKeep = 0xFFFFFFFFu;

struct Delta {
    RectInt rect;  // top-left origin; empty when the frame equals the one before
    // The rectangle's pixels in order as runs: a count kept, a count changed and their RGB bytes, each
    // count a base-128 number; the whole deflated.
    std::vector<uint8_t> packed;
    // A raw deflate stream does not tell its unpacked length, so it is kept here to size the
    // buffer in Unpack and to check the result.
    size_t rawSize = 0;
};

class FrameStore {
public:
    FrameStore(const GifSettings& s) : m_s(s), m_compressor(libdeflate_alloc_compressor(1)) {
        m_decompressor = libdeflate_alloc_decompressor();
    }
    ~FrameStore() {
        libdeflate_free_compressor(m_compressor);
        libdeflate_free_decompressor(m_decompressor);
    }
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    // The first frame becomes both the base and the last one. Each later frame is stored as its
    // difference from m_last, which must be replaced after the comparison and not before. Frames
    // have to be width * height pixels, as Changed and Pack index by the settings.
    void Add(std::vector<uint32_t>&& frame) {
        if (m_base.empty()) {
            m_base = frame;
            m_last = std::move(frame);
            return;
        }
        Delta d;
        d.rect = Changed(m_last, frame);
        if (d.rect.width > 0) Pack(m_last, frame, d);
        // Counts the capacity, as FoldOldest subtracts the capacity; the two must measure the same
        // thing or the total drifts.
        m_deltaBytes += d.packed.capacity();
        m_deltas.push_back(std::move(d));
        m_last.swap(frame);
        while (framesKept() > m_s.maxFrames) FoldOldest();
        // Folding removes differences but not the base or the last frame, so the total can stay
        // above a small budget: at 100 x 100 those two alone take 80000 bytes. The emptiness test
        // ends the loop then. The warning is logged once.
        while (bytesHeld() > m_s.byteBudget && !m_deltas.empty()) {
            if (!m_budgetReached)
                Log::Warning("GIF capture: the frames outgrew their " + std::to_string(m_s.byteBudget) +
                             " bytes, the oldest are dropped");
            m_budgetReached = true;
            FoldOldest();
        }
    }

    int framesKept() const { return m_base.empty() ? 0 : 1 + static_cast<int>(m_deltas.size()); }
    size_t bytesHeld() const { return (m_base.size() + m_last.size()) * 4 + m_deltaBytes; }
    bool budgetReached() const { return m_budgetReached; }
    const std::vector<uint32_t>& base() const { return m_base; }
    const std::vector<uint32_t>& last() const { return m_last; }
    const std::deque<Delta>& deltas() const { return m_deltas; }
    // The rectangle's pixels (rows top first) of a delta, kKeep where the frame before shows.
    std::vector<uint32_t> Unpack(const Delta& d) const {
        std::vector<uint8_t> raw(d.rawSize);
        size_t got = 0;
        if (libdeflate_deflate_decompress(m_decompressor, d.packed.data(), d.packed.size(), raw.data(), raw.size(),
                                          &got) != LIBDEFLATE_SUCCESS ||
            got != raw.size())
            throw std::runtime_error("a kept GIF frame could not be read back");
        // Starts as all kKeep, so a kept run merely moves the position on, and pixels after the
        // last changed run need no data.
        std::vector<uint32_t> out(static_cast<size_t>(d.rect.width) * d.rect.height, kKeep);
        size_t at = 0, o = 0;
        // Reads seven bits per byte, lowest first, until a byte without the high bit: AC 02 (hex)
        // is 44 + 2 * 128 = 300.
        auto number = [&] {
            size_t v = 0;
            for (int shift = 0; at < raw.size(); shift += 7) {
                const uint8_t b = raw[at++];
                v |= size_t(b & 0x7F) << shift;
                if (!(b & 0x80)) break;
            }
            return v;
        };
        while (at < raw.size()) {
            o += number();
            const size_t changed = number();
            // Both ends are checked before copying, so counts that do not fit raise an error
            // instead of reaching outside the buffers.
            if (o + changed > out.size() || at + changed * 3 > raw.size())
                throw std::runtime_error("a kept GIF frame is damaged");
            for (size_t i = 0; i < changed; ++i, at += 3)
                out[o++] = raw[at] | uint32_t(raw[at + 1]) << 8 | uint32_t(raw[at + 2]) << 16;
        }
        return out;
    }

private:
    // Finds the smallest rectangle holding all changed pixels, ignoring alpha. Equal rows are
    // trimmed from the top and bottom, then each remaining row can only widen the columns. Changes
    // at x = 3 and x = 7 in one row give left 3 and width 5. Equal frames give an empty rectangle,
    // which Add and Write recognise by its width of 0.
    RectInt Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const {
        const int w = m_s.width, h = m_s.height;
        auto same = [](uint32_t x, uint32_t y) { return ((x ^ y) & kRgbMask) == 0; };
        auto rowSame = [&](int y) {
            const uint32_t* p = a.data() + size_t(y) * w;
            const uint32_t* q = b.data() + size_t(y) * w;
            for (int x = 0; x < w; ++x)
                if (!same(p[x], q[x])) return false;
            return true;
        };
        int top = 0;
        while (top < h && rowSame(top)) ++top;
        if (top == h) return {};
        // Row top is known to differ, so the upward scan may stop there without testing it again.
        int bottom = h - 1;
        while (bottom > top && rowSame(bottom)) --bottom;
        // Starting beyond both edges makes the first row scan in full; later rows look just
        // outside the columns already covered.
        int left = w, right = -1;
        for (int y = top; y <= bottom; ++y) {
            const uint32_t* p = a.data() + size_t(y) * w;
            const uint32_t* q = b.data() + size_t(y) * w;
            for (int x = 0; x < left; ++x)
                if (!same(p[x], q[x])) {
                    left = x;
                    break;
                }
            for (int x = w - 1; x > right; --x)
                if (!same(p[x], q[x])) {
                    right = x;
                    break;
                }
        }
        return {left, top, right - left + 1, bottom - top + 1};
    }
    // Writes pairs of runs over the rectangle, row after row without a break at row ends. Two kept
    // pixels, two changed and one kept become the counts 2 and 2 followed by six colour bytes; the
    // final kept run is left out, as Unpack fills it in. The scratch buffers are cleared but keep
    // their memory for the next frame.
    void Pack(const std::vector<uint32_t>& before, const std::vector<uint32_t>& frame, Delta& d) {
        const RectInt r = d.rect;
        m_raw.clear();
        auto number = [&](size_t v) {
            // The high bit says that more follows: 300 is written as AC 02 (hex).
            while (v >= 0x80) {
                m_raw.push_back(uint8_t(v | 0x80));
                v >>= 7;
            }
            m_raw.push_back(uint8_t(v));
        };
        size_t kept = 0;
        m_run.clear();
        auto flush = [&] {
            number(kept);
            number(m_run.size() / 3);
            m_raw.insert(m_raw.end(), m_run.begin(), m_run.end());
            kept = 0;
            m_run.clear();
        };
        for (int y = r.y; y < r.y + r.height; ++y) {
            const uint32_t* p = frame.data() + size_t(y) * m_s.width + r.x;
            const uint32_t* q = before.data() + size_t(y) * m_s.width + r.x;
            for (int x = 0; x < r.width; ++x) {
                if (((p[x] ^ q[x]) & kRgbMask) == 0) {
                    // A kept pixel ends the changed run. The flush must come before the count goes
                    // up, because it writes the kept run that preceded the changed one and resets
                    // the count.
                    if (!m_run.empty()) flush();
                    ++kept;
                    continue;
                }
                m_run.push_back(uint8_t(p[x]));
                m_run.push_back(uint8_t(p[x] >> 8));
                m_run.push_back(uint8_t(p[x] >> 16));
            }
        }
        if (!m_run.empty()) flush();
        d.rawSize = m_raw.size();
        // The bound is room enough for any input of this size, so the compressor cannot run out of
        // space; the buffer is then cut to the real length.
        d.packed.resize(libdeflate_deflate_compress_bound(m_compressor, m_raw.size()));
        d.packed.resize(
            libdeflate_deflate_compress(m_compressor, m_raw.data(), m_raw.size(), d.packed.data(), d.packed.size()));
        // Gives back the slack of the bound, which would otherwise stay allocated and count
        // against the byte budget.
        d.packed.shrink_to_fit();
    }
    // Paints the oldest difference onto the base, which thereby becomes the second-oldest frame,
    // and drops the difference. The later ones still apply, since each builds on the frame before
    // it. There must be at least one difference.
    void FoldOldest() {
        const Delta& d = m_deltas.front();
        if (d.rect.width > 0) {
            const std::vector<uint32_t> pixels = Unpack(d);
            for (int y = 0; y < d.rect.height; ++y) {
                uint32_t* row = m_base.data() + size_t(d.rect.y + y) * m_s.width + d.rect.x;
                const uint32_t* from = pixels.data() + size_t(y) * d.rect.width;
                for (int x = 0; x < d.rect.width; ++x)
                    if (from[x] != kKeep) row[x] = from[x];
            }
        }
        // Before pop_front, because d refers to the element it destroys.
        m_deltaBytes -= d.packed.capacity();
        m_deltas.pop_front();
    }

    GifSettings m_s;
    libdeflate_compressor* m_compressor;
    libdeflate_decompressor* m_decompressor;
    std::vector<uint32_t> m_base, m_last;
    std::vector<uint8_t> m_raw, m_run;  // scratch of Pack
    std::deque<Delta> m_deltas;
    size_t m_deltaBytes = 0;
    bool m_budgetReached = false;
};

// The output callback for giflib: UserData is the pointer given to EGifOpen, here the byte vector.
// Returning the full size reports that everything was written.
int AppendBytes(GifFileType* file, const GifByteType* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

class GifFile {
public:
    GifFile(int width, int height, const std::vector<uint32_t>& palette) {
        int err = 0;
        // giflib keeps the address of m_bytes until the file is closed, so this object must stay
        // where it is; copying is deleted below.
        m_file = EGifOpen(&m_bytes, AppendBytes, &err);
        if (!m_file) throw std::runtime_error(std::string("GIF: ") + GifErrorString(err));
        EGifSetGifVersion(m_file, true);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) throw std::runtime_error("GIF: no memory for the colour table");
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = i == gif::kTransparentIndex ? gif::kTransparentKey
                               : i < int(palette.size())   ? palette[size_t(i)]
                               : palette.empty()           ? 0
                                                           : palette[0];  // never nearer than entry 0
            map->Colors[i] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
        }
        const int rc = EGifPutScreenDesc(m_file, width, height, 8, 0, map);
        GifFreeMapObject(map);
        // The result is checked after the colour table is freed, so that a throw does not leak it.
        Check(rc);
        // Endless loop.
        static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kLoop[] = {1, 0, 0};
        Check(EGifPutExtensionLeader(m_file, APPLICATION_EXT_FUNC_CODE));
        Check(EGifPutExtensionBlock(m_file, sizeof kApp, kApp));
        Check(EGifPutExtensionBlock(m_file, sizeof kLoop, kLoop));
        Check(EGifPutExtensionTrailer(m_file));
    }
    // Runs the close when Close() was not reached, for example after an exception in Write; the
    // bytes are then discarded.
    ~GifFile() {
        if (m_file) EGifCloseFile(m_file, nullptr);
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    // Indexed rows top first.
    void PutFrame(RectInt r, const uint8_t* indexes, int delay) {
        GraphicsControlBlock gcb{};
        // Leaves the picture standing under the next frame. The differences depend on it, as their
        // transparent pixels show what was drawn before.
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = delay;
        gcb.TransparentColor = gif::kTransparentIndex;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        // The graphics control block applies to the image that follows it, so it has to be written
        // before the image descriptor.
        Check(EGifPutExtension(m_file, GRAPHICS_EXT_FUNC_CODE, 4, ext));
        Check(EGifPutImageDesc(m_file, r.x, r.y, r.width, r.height, false, nullptr));
        for (int y = 0; y < r.height; ++y)
            Check(EGifPutLine(m_file, const_cast<GifByteType*>(indexes + size_t(y) * r.width), r.width));
    }
    std::vector<uint8_t> Close() {
        int err = 0;
        GifFileType* f = m_file;
        // Cleared first so that the destructor does not close the file a second time if the close
        // fails and throws. The bytes are taken afterwards, since closing still appends the end of
        // the file.
        m_file = nullptr;
        if (EGifCloseFile(f, &err) != GIF_OK) throw std::runtime_error(std::string("GIF: ") + GifErrorString(err));
        return std::move(m_bytes);
    }

private:
    void Check(int rc) {
        if (rc != GIF_OK) throw std::runtime_error(std::string("GIF: ") + GifErrorString(m_file->Error));
    }
    std::vector<uint8_t> m_bytes;
    GifFileType* m_file = nullptr;
};

}  // namespace

// Shared by the callers and the worker. The mutex guards the queue, the finishing flag, the frame
// rate, done, bytes and error; stop is atomic as well because Write polls it without the lock.
struct GifWriter::State {
    GifSettings settings;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<uint32_t>> queue;
    bool finishing = false;
    float framesPerSecond = 15;
    std::atomic<bool> stop{false};
    bool done = false;
    std::vector<uint8_t> bytes;
    std::string error;
    // Read by the tests beside the worker.
    std::atomic<int> framesKept{0};
    std::atomic<size_t> bytesHeld{0};
    std::atomic<bool> budgetReached{false};
    std::thread worker;

    explicit State(const GifSettings& s) : settings(s) {}

    // The worker's whole life: take frames until finishing or stopped, then encode. Exceptions in
    // that work end up in error, as one leaving the thread would end the program.
    void Run() {
        FrameStore store(settings);
        std::string failure;
        try {
            for (;;) {
                std::vector<uint32_t> frame;
                {
                    // The lock lives in this inner block alone, so callers can queue more frames
                    // while store.Add compares and compresses.
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stop || finishing || !queue.empty(); });
                    if (stop) return;
                    // The wait ended with an empty queue and no stop, so finishing is set. Frames
                    // queued before Finish are thus all stored first.
                    if (queue.empty()) break;  // finishing, all taken
                    frame = std::move(queue.front());
                    queue.pop_front();
                }
                // Tells an Add waiting for room that a place is free. Both sides wait on the same
                // condition variable, hence notify_all.
                changed.notify_all();
                store.Add(std::move(frame));
                framesKept = store.framesKept();
                bytesHeld = store.bytesHeld();
                budgetReached = store.budgetReached();
            }
            // Finishing without a single frame is no error: done becomes true with empty bytes.
            std::vector<uint8_t> out = store.framesKept() > 0 ? Write(store) : std::vector<uint8_t>{};
            std::lock_guard lock(mutex);
            bytes = std::move(out);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        std::lock_guard lock(mutex);
        if (!failure.empty()) {
            error = failure;
            bytes.clear();
        }
        // Set last, when bytes or error already hold the outcome, so a caller that sees done can
        // read either.
        done = true;
    }

    std::vector<uint8_t> Write(const FrameStore& store) {
        const int w = settings.width, h = settings.height;
        // The one palette comes from the newest frame; colours that occur just in older frames go
        // to their nearest entry.
        const std::vector<uint32_t> palette = gif::Palette(store.last().data(), store.last().size());
        Mapper map(palette);
        GifFile file(w, h, palette);
        // Sized for a whole frame, so it has room for any changed rectangle and is reused for all
        // of them.
        std::vector<uint8_t> indexes(size_t(w) * h);
        int index = 0;
        auto put = [&](RectInt r, const std::vector<uint32_t>& pixels) {
            for (size_t i = 0; i < pixels.size(); ++i)
                indexes[i] = pixels[i] == kKeep ? uint8_t(gif::kTransparentIndex) : map(pixels[i]);
            file.PutFrame(r, indexes.data(), gif::DelayCentiseconds(index, framesPerSecond));
            ++index;
        };
        // A frame equal to the one before: one transparent pixel keeps the picture and the timing.
        auto still = [&](int delay) {
            const uint8_t clear = gif::kTransparentIndex;
            file.PutFrame({0, 0, 1, 1}, &clear, delay);
        };
        put({0, 0, w, h}, store.base());
        for (const Delta& d : store.deltas()) {
            // Checked for each difference, so Stop does not have to wait for a long encoding. The
            // throw unwinds to Run, and GifFile closes itself on the way.
            if (stop) throw std::runtime_error("stopped");
            if (d.rect.width == 0) {
                // The index moves on for unchanged frames too; the delays are computed from it and
                // would otherwise lose step.
                still(gif::DelayCentiseconds(index++, framesPerSecond));
                continue;
            }
            put(d.rect, store.Unpack(d));
        }
        // One more unchanged frame, which holds the last picture for the closing delay before the
        // loop starts again.
        still(gif::kClosingDelay);
        return file.Close();
    }
};

GifWriter::GifWriter(const GifSettings& settings) : m(std::make_unique<State>(settings)) {
    // At least 1 each: with no queue places Add would wait until stopped, and with a limit of 0
    // frames FrameStore would try to fold a difference that does not exist. This must precede the
    // thread's start, as Run copies the settings.
    m->settings.queueFrames = std::max(1, settings.queueFrames);
    m->settings.maxFrames = std::max(1, settings.maxFrames);
    // The thread holds a plain pointer to the State, which stays valid because the destructor
    // joins the thread before the State is freed.
    m->worker = std::thread([s = m.get()] { s->Run(); });
}

GifWriter::~GifWriter() { Stop(); }

// Blocks while the queue is full, which holds the caller to the worker's pace and bounds the
// memory. False means that the frame was not taken: its size is wrong, or Finish or Stop came
// first, possibly during the wait.
bool GifWriter::Add(const Framebuffer& frame) {
    if (frame.width() != m->settings.width || frame.height() != m->settings.height) {
        Log::Warning("GIF capture: a frame of " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                     " is not " + std::to_string(m->settings.width) + "x" + std::to_string(m->settings.height));
        return false;
    }
    // Copied before locking, so the worker is not held up by the copy and the caller may reuse its
    // framebuffer once Add returns.
    std::vector<uint32_t> copy(frame.data(), frame.data() + size_t(frame.width()) * frame.height());
    std::unique_lock lock(m->mutex);
    m->changed.wait(lock, [&] {
        return m->stop || m->finishing || static_cast<int>(m->queue.size()) < m->settings.queueFrames;
    });
    if (m->stop || m->finishing) return false;
    m->queue.push_back(std::move(copy));
    lock.unlock();
    m->changed.notify_all();
    return true;
}

// Returns at once; the encoding goes on in the worker until done(). The first call decides the
// frame rate, and later ones change nothing.
void GifWriter::Finish(float framesPerSecond) {
    {
        std::lock_guard lock(m->mutex);
        if (m->finishing) return;
        m->finishing = true;
        m->framesPerSecond = framesPerSecond;
    }
    m->changed.notify_all();
}

bool GifWriter::done() const {
    std::lock_guard lock(m->mutex);
    return m->done;
}

// Moves the result out, so a second call returns nothing; before done() it is empty as well.
std::vector<uint8_t> GifWriter::TakeBytes() {
    std::lock_guard lock(m->mutex);
    return std::move(m->bytes);
}

std::string GifWriter::error() const {
    std::lock_guard lock(m->mutex);
    return m->error;
}

void GifWriter::Stop() {
    {
        std::lock_guard lock(m->mutex);
        // Set under the mutex so that a thread which has just tested its wait condition cannot
        // miss the wake-up. Calling this after Finish may cut the encoding short, so wait for
        // done() if the bytes are wanted. A repeated call finds nothing left to join.
        m->stop = true;
    }
    m->changed.notify_all();
    if (m->worker.joinable()) m->worker.join();
}

// These read atomics without the lock, so they do not wait for the worker, but two of them read in
// a row may belong to different frames.
int GifWriter::framesKept() const { return m->framesKept; }
size_t GifWriter::bytesHeld() const { return m->bytesHeld; }
bool GifWriter::budgetReached() const { return m->budgetReached; }

}  // namespace engine
