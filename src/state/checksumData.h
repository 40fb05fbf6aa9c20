// The expected checksum texts of the eight stages: one for the rooms and one for the items of each
// stage, and further room texts that saves made with an earlier room layout may carry. A JSON data
// asset ("checksums.json" below the data root) held by the game-state service. The texts are opaque:
// they are only compared, and tools/stage-checksums writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.h"

class checksumData {
public:
    struct checkOverride {
        int32_t index = 0;  // stage index
        std::string checksum;
        void fields(engine::Fields& f) {
            f("index", index);
            f("checksum", checksum);
        }
    };

    std::vector<std::string> m_checksumZone;
    std::vector<std::string> m_checksumItem;
    std::vector<checkOverride> m_zoneOverride;

    // The text at that stage index; "" beyond the array.
    std::string zone(int _stageIndex) const;
    std::string item(int _stageIndex) const;
    // The override texts of that stage, in array order.
    std::vector<std::string> zoneOverride(int _stageIndex) const;

    void fields(engine::Fields& f) {
        f("m_checksumZone", m_checksumZone);
        f("m_checksumItem", m_checksumItem);
        f("m_zoneOverride", m_zoneOverride);
    }

    // Reads the asset from JSON text; errors name the field and the text keeps its defaults there.
    static checksumData FromJson(const std::string& _text, std::vector<std::string>& _errors);
    // Makes the asset loadable by path (a field {"asset": "checksums.json"}).
    static void RegisterLoader();
};
