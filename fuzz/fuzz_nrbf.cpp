// libFuzzer target: the MS-NRBF reader with every schema the game declares.
// Whatever it accepts must write back to bytes that read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "input/controlScheme.h"
#include "state/saveData.h"

namespace {

template <class Decode, class Encode> void RoundTrip(std::span<const std::uint8_t> in, Decode decode, Encode encode) {
    try {
        auto first = encode(decode(in));
        auto second = encode(decode(std::span<const std::uint8_t>(first)));
        if (first != second) std::abort();  // the writer and reader disagree
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    RoundTrip(in, saveData::DecodeMain, [](const auto& m) { return saveData::EncodeMain(*m); });
    RoundTrip(in, saveData::DecodeGame, [](const auto& g) { return saveData::EncodeGame(*g); });
    RoundTrip(in, controlScheme::DecodeBindings, controlScheme::EncodeBindings);
    RoundTrip(
        in, [](std::span<const std::uint8_t> b) { return controlScheme::DecodeGamepadBindings(b); },
        controlScheme::EncodeGamepadBindings);
    return 0;
}
