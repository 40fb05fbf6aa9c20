// SDL2's audio output: 44.1 kHz float stereo, filled by the mixer in SDL's callback.
#include "engine/platform/audio_device.h"

#include "engine/media/audio.h"

#ifdef TARROWICK_HAVE_SDL
#include <SDL.h>

namespace engine {
namespace {
// The rate asked for, not always the rate in use: the device may open at another one, which s_rate
// then holds.
constexpr int c_rate = 44100;

// Owns the open device. An id of 0 means closed, so close() may be called again, and the static
// object's destructor makes a last call at exit. The mixer is told first and the subsystem is quit
// last, matching the one init that a successful open made.
struct Device {
    SDL_AudioDeviceID id = 0;
    ~Device() { close(); }
    void close() {
        if (!id) return;
        Mixer::Get().SetOutputOpen(false);
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        id = 0;
    }
};
Device s_device;
int s_rate = c_rate;

void fill(void*, Uint8* stream, int bytes) {
    // A stereo frame is two 4-byte floats, so a 4096-byte buffer asks the mixer for 512 frames.
    Mixer::Get().Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), s_rate);
}
}  // namespace

bool OpenAudioDevice(std::string* note) {
    if (s_device.id) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (note) *note = std::string("no sound (") + SDL_GetError() + ")";
        return false;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = c_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms: a put-down is heard with the frame that shows it
    want.callback = fill;
    s_device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!s_device.id) {
        if (note) *note = std::string("no sound (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s_rate = got.freq;
    Mixer::Get().SetOutputOpen(true);
    // SDL opens devices paused, so the rate and the mixer's state are in place before fill first
    // runs.
    SDL_PauseAudioDevice(s_device.id, 0);
    if (note) {
        const char* driver = SDL_GetCurrentAudioDriver();
        *note = "sound through SDL2's " + std::string(driver ? driver : "?") + " driver at " +
                std::to_string(got.freq) + " Hz";
    }
    return true;
}

void CloseAudioDevice() { s_device.close(); }

}  // namespace engine

#else

namespace engine {
bool OpenAudioDevice(std::string* note) {
    if (note) *note = "no sound (built without SDL2)";
    return false;
}
void CloseAudioDevice() {}
}  // namespace engine

#endif
