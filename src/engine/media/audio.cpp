/*
 * Turns WAV bytes into clips of float samples and mixes the playing clips into stereo output.
 * LoadAudioClip reads a file and hands its bytes to DecodeWav; an AudioSource then passes the
 * resulting clip to the one shared Mixer, which keeps a voice with its own position for it. Mix
 * advances the voices each time output is wanted. One mutex guards the mixer's state, since
 * playing and mixing may happen on different threads. SetOutputOpen(true) has to come before Play
 * for a voice to be queued.
 */
#include "engine/media/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "engine/io/files.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

namespace {
// Builds the number byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: 44 AC 00 00 (hex) reads as 44100. The top byte is made unsigned before the shift,
// because 0x80 or more shifted by 24 does not fit an int.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Returns the null clip itself, so a caller can set the reason and leave in one statement; why may
// be null.
std::shared_ptr<AudioClip> refuse(std::string* why, const char* text) {
    if (why) *why = text;
    return nullptr;
}

// The comma expression gives the registration a value, so it runs while this constant is
// initialised, without anyone having to call it.
const bool s_clipLoader = (Assets::RegisterLoader<AudioClip>(LoadAudioClip), true);
}  // namespace

std::shared_ptr<AudioClip> DecodeWav(const std::vector<std::uint8_t>& bytes, std::string* why) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return refuse(why, "not a RIFF WAVE file");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = le32(bytes.data() + at + 4);
        const std::uint8_t* body = bytes.data() + at + 8;
        // The loop condition guarantees that at + 8 is within the file, so this subtraction cannot
        // wrap; comparing the remainder avoids a sum that could overflow.
        if (size > bytes.size() - at - 8) return refuse(why, "a chunk runs past the end of the file");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size < 16) return refuse(why, "the format chunk is too short");
            format = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
            if (format == 0xFFFE && size >= 26) format = le16(body + 24);  // extensible: its sub-format
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by
        // 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    // The checks wait until all chunks are walked, so the format may come after the data. If a
    // chunk is repeated, the last one counts.
    if (!data) return refuse(why, "no sample data");
    if (channels < 1 || channels > 2) return refuse(why, "only one or two channels are read");
    if (rate < 1000 || rate > 192000) return refuse(why, "sample rate out of range");
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool ieee = format == 3 && bits == 32;
    if (!pcm && !ieee) return refuse(why, "only 8/16-bit integer or 32-bit float samples are read");
    auto clip = std::make_shared<AudioClip>();
    clip->rate = static_cast<int>(rate);
    clip->channels = channels;
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
    const std::size_t count = dataSize / step / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * step;
        float v;
        // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
        // 16-bit ones are signed, and -32768 becomes exactly -1.
        if (bits == 8) v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        else if (bits == 16)
            v = static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
        else {
            const std::uint32_t u = le32(p);
            std::memcpy(&v, &u, 4);
            // The clamp below would let a NaN through, and it would then spread into the whole
            // mix.
            if (!std::isfinite(v)) v = 0;
        }
        clip->samples[i] = std::clamp(v, -1.0f, 1.0f);
    }
    return clip;
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path) {
    std::string why;
    std::shared_ptr<AudioClip> clip;
    try {
        clip = DecodeWav(files::ReadAll(Assets::Resolve(path), 64u << 20), &why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!clip) Log::Error("AudioClip : " + path + " : " + why);
    return clip;
}

// ---- mixer ------------------------------------------------------------------------------------

Mixer& Mixer::Get() {
    static Mixer mixer;
    return mixer;
}

void Mixer::Play(std::shared_ptr<const AudioClip> clip, float gain) {
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_plays;
    // Written as !(gain > 0) so that a NaN gain is turned away along with zero and negative ones.
    if (!m_open || !clip || clip->frames() == 0 || !(gain > 0)) return;
    if (m_voices.size() >= static_cast<size_t>(c_maxVoices)) m_voices.erase(m_voices.begin());
    m_voices.push_back({std::move(clip), 0, gain});
}

void Mixer::StopAll() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_voices.clear();
}

void Mixer::Mix(float* out, int frames, int rate) {
    // Silence goes in first, before any early return, so the device gets a defined buffer even
    // when the rate is not positive.
    std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    std::lock_guard<std::mutex> hold(m_lock);
    if (frames <= 0 || rate <= 0) return;
    for (Voice& v : m_voices) {
        const AudioClip& c = *v.clip;
        const size_t n = c.frames();
        // Clip frames per output frame: a 22050 Hz clip at 44100 Hz output advances by 0.5, so
        // every second output frame falls halfway between two samples.
        const double step = static_cast<double>(c.rate) / rate;
        for (int i = 0; i < frames && v.position < static_cast<double>(n); ++i, v.position += step) {
            // Linear between the two nearest frames: clips at another rate come out at their pitch.
            const size_t k = static_cast<size_t>(v.position);
            const float t = static_cast<float>(v.position - static_cast<double>(k));
            // The last frame has no successor and blends with itself instead of reading past the
            // end.
            const size_t k1 = std::min(k + 1, n - 1);
            for (int ch = 0; ch < 2; ++ch) {
                const size_t s = c.channels == 2 ? static_cast<size_t>(ch) : 0;
                const float a = c.samples[k * c.channels + s], b = c.samples[k1 * c.channels + s];
                out[2 * i + ch] += (a + (b - a) * t) * v.gain * m_listener;
            }
        }
    }
    std::erase_if(m_voices, [](const Voice& v) { return v.position >= static_cast<double>(v.clip->frames()); });
    // Clamped after all voices are added: 0.8 + 0.7 - 0.6 stays 0.9, where clamping along the way
    // would give 0.4.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::SetOutputOpen(bool open) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_open = open;
    if (!open) m_voices.clear();
}

void Mixer::SetListenerVolume(float volume) {
    std::lock_guard<std::mutex> hold(m_lock);
    // A NaN or infinite volume falls back to 1, and a negative one is silence.
    m_listener = std::isfinite(volume) ? std::max(volume, 0.0f) : 1.0f;
}

float Mixer::listenerVolume() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_listener;
}

bool Mixer::outputOpen() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_open;
}

int Mixer::voices() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_voices.size());
}

std::uint64_t Mixer::playsAsked() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_plays;
}

// ---- the scene's source -----------------------------------------------------------------------

void AudioSource::Play(float gain) { Mixer::Get().Play(clip, std::max(volume, 0.0f) * gain); }

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::fields(Fields& f) {
    f("clip", clip);
    f("volume", volume);
    f("playOnAwake", playOnAwake);
}

// Play is overloaded, so the cast is needed to choose the form without arguments, which plays at
// gain 1.
void AudioSource::bindings(Bindings& b) { b.method("Play", static_cast<void (AudioSource::*)()>(&AudioSource::Play)); }

}  // namespace engine
