// Sound: short clips read from WAV files, a mixer that sums the voices playing, and the scene
// component that plays a clip. The platform's audio device pulls mixed frames from the mixer on
// its own thread; with no device open (headless runs, machines without sound) nothing is queued.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {

struct AudioClip {
    int rate = 44100;
    int channels = 1;            // 1 or 2, interleaved
    std::vector<float> samples;  // -1..1
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double length() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0; }
};

// A RIFF WAVE of 8- or 16-bit integer or 32-bit float samples, one or two channels; null with the
// reason in *why for anything else or a file cut short.
std::shared_ptr<AudioClip> DecodeWav(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);
// The asset loader's form: a path below the data folder; a bad file is an error and no clip.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);

class Mixer {
public:
    static constexpr int c_maxVoices = 16;
    static Mixer& Get();

    // Starts a clip at a gain (0..1 and above); when every voice is busy the oldest makes room.
    // Nothing is queued while no output is open; the count of plays asked for still grows.
    void Play(std::shared_ptr<const AudioClip> clip, float gain);
    void StopAll();
    // Fills `frames` interleaved stereo frames at `rate` with the voices' sum, clamped to -1..1,
    // and lets finished voices go. Called by the audio device's thread.
    void Mix(float* out, int frames, int rate);

    // The listener's volume, over every voice (1 until a volume widget sets it).
    void SetListenerVolume(float volume);
    float listenerVolume() const;

    void SetOutputOpen(bool open);
    bool outputOpen() const;
    int voices() const;
    std::uint64_t playsAsked() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in the clip's frames
        float gain = 1;
    };
    mutable std::mutex m_lock;
    std::vector<Voice> m_voices;
    bool m_open = false;
    float m_listener = 1;
    std::uint64_t m_plays = 0;
};

// Plays its clip on Play() (or when enabled with playOnAwake), at volume times the gain given.
class AudioSource final : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool playOnAwake = false;

    void Play() { Play(1); }
    void Play(float gain);

    void fields(Fields& f) override;  // "clip", "volume", "playOnAwake"
    void bindings(Bindings& b) override;
    void Start() override;
};

}  // namespace engine
