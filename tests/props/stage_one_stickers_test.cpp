// The stickers the first stage's item plug-ins award, as its templates name them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "props/stackCountScript.h"
#include "props/unlockOnAppearScript.h"

namespace {

using stickers = stageServices::stickers;

// Reads the sticker from the plug-in on the template itself, without spawning an item. A template
// or plug-in that isn't found fails the test with the item's name and yields none, so nothing null
// is dereferenced and the remaining items are still checked.
template <class Plugin> stickers Named(engine::World& world, const std::string& item) {
    engine::Object* tpl = world.LoadTemplate("templates/" + item + ".json");
    EXPECT_NE(tpl, nullptr) << item;
    const Plugin* p = tpl ? tpl->GetComponentInChildren<Plugin>(true) : nullptr;
    EXPECT_NE(p, nullptr) << item;
    return p ? p->m_stickerUnlock : stickers::none;
}

TEST(StageOneStickers, EachPlugInNamesTheStickerItsItemEarns) {
    engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
    engine::World world;
    EXPECT_EQ(Named<stackCountScript>(world, "itemBook"), stickers::sticker_blocks) << "a tall stack of books";
    EXPECT_EQ(Named<unlockOnAppearScript>(world, "itemStickerBook"), stickers::initial);
    // Static, so it would outlive this test's world and carry its entries into later tests.
    itemScript::s_materials.clear();
}

}  // namespace
