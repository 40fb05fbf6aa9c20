// The sticker sheets as shipped: the first row of each sheet stands at the top, in the collection and
// on photo mode's sheet alike (sheet positions count y downwards).
#include <map>

#include "album/stickerSceneScript.h"
#include "album_fixture.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace album_test;

TEST_F(AlbumScene, StickerSheetsReadTopRowFirstLeftToRight) {
    ASSERT_TRUE(world->LoadScene("stickers"));
    Frames(2);
    // Where each sticker stands on its sheet, y up as the screen shows it.
    std::map<int32_t, engine::Vector2> at;
    for (uiStickerSheetItem* item : engine::FindObjectsOfType<uiStickerSheetItem>())
        at[item->m_id] = item->GetComponent<engine::ui::RectTransform>()->anchoredPosition();
    ASSERT_GE(at.size(), 9u);
    // Stickers 0..8 fill sheet 0 three to a row.
    for (int32_t i : {0, 1, 3, 4}) {
        EXPECT_LT(at[i].x, at[i + 1].x) << i << " stands left of the next in its row";
        EXPECT_GT(at[i].y, at[i + 3].y) << i << " stands above the one below it";
        EXPECT_FLOAT_EQ(at[i].y, at[i + 1].y) << i;
    }
}

}  // namespace
