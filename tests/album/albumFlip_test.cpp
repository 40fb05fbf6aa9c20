// The page flip: the flip frames' edge loops and labels follow the layout, the ring backs show the
// pile of turned pages through their mask, the turning picture is drawn narrowed as its leaf
// turns, the cover's frames run as the cover opens, and a turning frame draws as it should.
#include <cmath>

#include "album_fixture.h"
#include "engine/ui/graphic.h"

namespace {

using namespace album_test;
using load = gameStateScript::albumLoadState;
using engine::ui::Rect;

class AlbumFlip : public AlbumScene {
protected:
    // An album of eight finished stages, each with a photo of its own colour, open on a page.
    void OpenOn(int page) {
        auto a = Album("Ann", 0, 8);
        for (int i = 0; i < 8; ++i)
            (*a.stages)[size_t(i)] =
                Stage(2, 0, Photo(584, 330, {uint8_t(40 + 25 * i), uint8_t(200 - 22 * i), uint8_t(60 + 20 * i), 255}));
        WriteAlbums({a});
        OpenAfter(load::game, page);
        Frames(60);
    }
    // Shows the turn at page position p for one frame (the frame itself moves it by `step`).
    void TurnAt(float p, int target, float step) {
        album->m_seekPageTarget = target;
        album->m_seekPage = p - step;
        Frame();
    }
    static Rect Of(engine::ui::RectTransform* r) { return r->canvasRect(); }
    static engine::ui::RectTransform* Rt(const engine::Ref<engine::Object>& o) {
        return o->GetComponent<engine::ui::RectTransform>();
    }
};

TEST_F(AlbumFlip, EdgeLoopsReachThePageBottomAtEachLayout) {
    struct Case {
        int w, h, pieces;
    } cases[] = {{1280, 720, 24}, {1600, 900, 30}, {1920, 1080, 36}};
    OpenOn(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        album->SetResolution(c.w, c.h);
        const Rect page = album->m_scaleNodes[1]->canvasRect();
        for (auto* set : {&album->m_frameCover, &album->m_framePage}) {
            ASSERT_EQ(set->size(), 9u);
            for (size_t i = 0; i < set->size(); ++i) {
                const auto& f = (*set)[i];
                ASSERT_GE(f.m_loop.size(), size_t(c.pieces) + 1) << "frame " << i;
                int shown = 0;
                for (size_t j = 0; j + 1 < f.m_loop.size(); ++j) shown += f.m_loop[j]->gameObject().activeSelf();
                EXPECT_EQ(shown, c.pieces) << "frame " << i;
                engine::ui::RectTransform* end = f.m_loop.back().get();
                EXPECT_EQ(end->transform().parent(), &f.m_loop[size_t(c.pieces - 1)]->transform()) << "frame " << i;
                // The edge ends where the page does, so the turning leaf's corner meets the page's.
                EXPECT_FLOAT_EQ(end->canvasRect().yMin(), page.yMin()) << "frame " << i;
                EXPECT_FLOAT_EQ(Of(f.m_loop[0].get()).yMax() + 6, page.yMax()) << "frame " << i;
            }
        }
    }
}

TEST_F(AlbumFlip, TheTurningPictureIsNarrowedWithItsLeaf) {
    OpenOn(2);
    const auto l = albumScript::Layout(albumScript::LayoutBlend(1600, 900));
    auto* photo = album->m_pageRenderTextureScaleNodes[0].get();
    // Turning forward from page 2: frame k - 1 shows at page 2 + k / 9.
    for (int k : {1, 2, 3, 4}) {
        SCOPED_TRACE(k);
        TurnAt(2 + float(k) / 9, 8, 0.1f);
        Shot("page_frame" + std::to_string(k - 1));
        const auto& frame = album->m_framePage[size_t(k - 1)];
        ASSERT_TRUE(frame.m_label);
        ASSERT_TRUE(album->m_pageRenderTexture[0]->activeInHierarchy());
        const float c = std::cos(frame.m_angle * 3.14159265f / 180);
        EXPECT_NEAR(Of(photo).width, std::round(l.photo.x * c), 0.5f);
        EXPECT_EQ(Of(photo).height, l.photo.y);
        // The picture stays on its leaf.
        const Rect leaf = Of(Rt(frame.m_elements[0]));
        EXPECT_LE(Of(photo).xMax(), leaf.xMax() + 0.5f);
    }
    // The cover's face as the album opens: the cover's nearly closed frame first.
    album->SnapSeek(0);
    Frames(2);
    auto* face = Rt(album->m_RenderTextureNodes[1]);
    TurnAt(-1 + 1.0f / 9, -1, -0.05f);
    Shot("cover_frame8");
    ASSERT_TRUE(face->gameObject().activeInHierarchy()) << "the opening cover shows its face";
    EXPECT_NEAR(Of(face).width, std::round(l.page.x * std::cos(10 * 3.14159265f / 180)), 0.5f);
    TurnAt(-1.0f / 9, -1, -0.05f);
    Shot("cover_frame0");
    EXPECT_FALSE(face->gameObject().activeInHierarchy()) << "the nearly open cover shows its inside";
}

TEST_F(AlbumFlip, RingBacksShowAsDeepAsThePileOfTurnedPages) {
    OpenOn(0);
    auto* mask = album->m_ringBackMasks[0].get();
    auto* backs = album->m_ringBacks[0].get();
    ASSERT_NE(mask->GetComponent<engine::ui::RectMask2D>(), nullptr);
    const Rect page0 = Of(album->m_scaleNodes[1].get());
    const Rect backs0 = Of(backs);
    auto turned = [&](int i) { return Of(album->m_flippedPages[size_t(i)].get()); };
    for (int p : {1, 2, 5, 8}) {
        SCOPED_TRACE(p);
        album->SnapSeek(p);
        Frame();
        // The mask is the top turned page's rectangle; the backs stay where they were on the page.
        const Rect m = Of(mask), top = turned(p - 1);
        EXPECT_EQ(m.x, top.x);
        EXPECT_EQ(m.yMax(), top.yMax());
        const Rect page = Of(album->m_scaleNodes[1].get());
        const Rect b = Of(backs);
        EXPECT_FLOAT_EQ(b.x - backs0.x, page.x - page0.x);
        EXPECT_FLOAT_EQ(b.y - backs0.y, page.y - page0.y);
    }
    // While page 3 turns to 4 the page in motion leaves the pile: the mask is turned page 1's.
    album->SnapSeek(3);
    Frame();
    TurnAt(3 + 3.0f / 9, 8, 0.1f);
    EXPECT_EQ(album->m_stage, 4);
    EXPECT_FALSE(album->m_flippedPages[3]->gameObject().activeSelf());
    EXPECT_EQ(Of(mask).x, turned(2).x);
}

// A turning frame (page 2 to 3, its leaf at 50 degrees) at 1600 x 900 against the committed
// picture; TARROWICK_UPDATE_GOLDEN=1 writes it instead.
TEST_F(AlbumFlip, ATurningFrameMatchesItsPicture) {
    OpenOn(2);
    album->ChangeStage(1);  // prepares the turning page
    TurnAt(2 + 3.0f / 9, 3, 0.05f);
    ASSERT_EQ(album->m_seekPageTarget, 3);
    Shot("turning");
    ExpectFrameMatches("album_turning_1600x900.png");
}

}  // namespace
