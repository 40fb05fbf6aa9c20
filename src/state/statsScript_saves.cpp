// The sticker service's flags live in the save data: stickers in the main record (written at once),
// toilet unlocks in the current album (written by the deferred save).
#include "state/saveData.h"
#include "state/statsScript.h"

bool statsScript::UnlockSticker(int32_t index) { return saveData::UnlockSticker(index); }

bool statsScript::UnlockStickers(const std::vector<int32_t>& indexes) { return saveData::UnlockSticker(indexes); }

bool statsScript::AlbumUnlock(int32_t index) { return saveData::CheckUnlock(index); }

bool statsScript::SetAlbumUnlock(int32_t index, bool value) { return saveData::SetUnlock(index, value); }
