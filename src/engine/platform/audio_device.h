// The sound device: the system's default output, pulling mixed frames from the mixer on its own
// thread. Opened beside a window; headless runs never open it.
#pragma once

#include <string>

namespace engine {

// True when sound plays; *note says which driver, or why there is none.
bool OpenAudioDevice(std::string* note);
void CloseAudioDevice();

}  // namespace engine
