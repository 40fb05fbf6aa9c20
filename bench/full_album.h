/*
 * Builds one large save in memory, and the same build makes the same album each run because the
 * generator starts from a fixed seed. MakeAlbum owns that generator and lends it by reference to
 * MakeRoom, so each call carries on where the last one stopped. The finished rooms, events and
 * photo are then put together into each stage of the game object.
 */
#pragma once
// A full album for the save benchmarks: eight played stages, each with four rooms of about 150 items,
// the rooms as the history began, 500 history events and a stage photo (random bytes of a plausible
// PNG size).
#include <random>

#include "state/saveData.h"

namespace bench_album {

constexpr int kStages = 8, kRooms = 4, kItemsPerRoom = 150, kEvents = 500;
constexpr std::size_t kPhotoBytes = 120 * 1024;  // a 584x330 RGB photo of pixel art

inline saveData::saveDataZone MakeRoom(std::mt19937& rng) {
    auto items = MakeSaveArray<saveData::saveDataItem>();
    const char* types[] = {"mug", "book", "plant", "lamp", "pinboard", "sock", "plate", "frame"};
    for (int i = 0; i < kItemsPerRoom; ++i) {
        auto pins = i % 10 == 0 ? MakeSaveArray<std::int32_t>({1, 2, 3}) : nullptr;
        // Round brackets matter here: they mean a count and a value, so i = 5 gives two fives and
        // i = 3 an empty array, while braces would list two elements.
        auto attachments = MakeSaveArray<std::int32_t>(std::vector<std::int32_t>(i % 3, 5));
        items->emplace_back(static_cast<std::int32_t>(rng() % 4000), i % 4, MakeSaveString(types[rng() % 8]),
                            static_cast<std::int32_t>(rng() % 3), i % 7 != 0, static_cast<std::int32_t>(rng() % 4), 0,
                            0, pins, attachments);
    }
    auto boxes = MakeSaveArray<saveData::saveDataBox>();
    for (int b = 0; b < 6; ++b) boxes->emplace_back(b, b % 3);
    auto flags = [&](int n) { return MakeSaveArray<bool>(std::vector<bool>(static_cast<std::size_t>(n), true)); };
    auto drawers = MakeSaveArray<saveData::saveDataZone::saveDataDrawerManager>();
    for (int d = 0; d < 3; ++d) drawers->emplace_back(flags(4));
    return saveData::saveDataZone(items, boxes, flags(3), flags(2), flags(1), drawers, flags(4));
}

inline saveData::saveDataGame MakeAlbum() {
    std::mt19937 rng(7);
    saveData::saveDataGame g("Benchmark album", 3);
    g.stagesComplete = 8;
    for (auto& s : *g.stages) {
        auto rooms = MakeSaveArray<saveData::saveDataZone>();
        auto start = MakeSaveArray<saveData::saveDataZone>();
        for (int r = 0; r < kRooms; ++r) {
            rooms->push_back(MakeRoom(rng));
            // Drawn separately from the shared generator, so the starting room has other contents
            // than the room above, not a copy of them.
            start->push_back(MakeRoom(rng));
        }
        auto history = MakeSaveArray<historyEvent>();
        // Types cycle through 1 to 10 and the second value climbs from -250 to 249, so both signs
        // occur.
        for (int e = 0; e < kEvents; ++e) history->emplace_back(static_cast<std::uint8_t>(1 + e % 10), e - 250);
        auto photo = MakeSaveArray<std::uint8_t>(std::vector<std::uint8_t>(kPhotoBytes));
        for (auto& b : *photo) b = static_cast<std::uint8_t>(rng());
        s = saveData::saveDataStage(2, 1, -150, 75, 12345, rooms, history, start, photo, MakeSaveString("zc-01234567"),
                                    MakeSaveString("ic-89abcdef"));
    }
    return g;
}

}  // namespace bench_album
