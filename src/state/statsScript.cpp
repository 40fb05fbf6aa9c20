// Awarding stickers and toilet unlocks.
#include "state/statsScript.h"

#include <algorithm>
#include <cctype>

#include "stage/gameScript.h"

ENGINE_REGISTER_COMPONENT(statsScript)

void statsScript::Awake() { s_instance = this; }

void statsScript::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

static std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void statsScript::MapStickers(const std::vector<std::string>& ids) {
    m_stickerMap.clear();
    m_stickerInitial.clear();
    for (auto& [name, value] : engine::EnumTraits<stickers>::values()) {
        const std::string member = Lower(std::string(name));
        for (size_t i = 0; i < ids.size(); ++i)
            if (Lower(ids[i]) == member) {
                m_stickerMap[value] = static_cast<int32_t>(i);
                break;
            }
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string id = Lower(ids[i]);
        if (id == "sticker_exclaim" || id == "sticker_thumbsup" || id == "sticker_hearts")
            m_stickerInitial.push_back(static_cast<int32_t>(i));
    }
}

bool statsScript::AwardSticker(stickers sticker, bool albumUnlock) {
    statsScript* self = s_instance;
    if (!self) return false;
    bool isNew = false;
    if (sticker == stickers::initial) {
        // Enabling photo mode in the stage comes with the stage's sticker queue.
        isNew = UnlockStickers(self->m_stickerInitial) && gameScript::Find() != nullptr;
    } else {
        auto it = self->m_stickerMap.find(sticker);
        if (it != self->m_stickerMap.end() && UnlockSticker(it->second)) {
            // The announcement (remembered for the album, or queued in the stage) comes with the
            // unlock sequence; without a stage the flag stays set and the award is not new.
            isNew = albumUnlock || gameScript::Find() != nullptr;
        }
    }
    if (!isNew) return false;
    auto& pending = self->m_pendingAchievements;
    if (sticker == stickers::initial) pending.insert(pending.begin(), sticker);
    else pending.push_back(sticker);
    return true;
}

void statsScript::ToiletFlush(unlocks toilet) {
    const int32_t index = static_cast<int32_t>(toilet);
    if (index < 0 || index > static_cast<int32_t>(unlocks::toilet_house2)) return;
    SetAlbumUnlock(index, true);
    for (int32_t i = 0; i <= static_cast<int32_t>(unlocks::toilet_house2); ++i)
        if (!AlbumUnlock(i)) return;
    AwardSticker(stickers::sticker_toilet, false);
}
