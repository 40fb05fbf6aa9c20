// The stack of album books: which books it shows for the saved albums, their faces, and picking one
// with the pointer and a touch.
#include <algorithm>

#include "album/albumText.h"
#include "engine/io/utf8.h"
#include "album_fixture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace {

using namespace album_test;

// Lists the indexes from book 0, the top of the pile, as the books hold them: a file's -1 or 12
// comes back as it is, not wrapped.
std::vector<int> Colors(albumStackScript* stack) {
    std::vector<int> out;
    for (int i = 0; i < stack->bookCount(); ++i) out.push_back(stack->book(i)->colorIndex());
    return out;
}

// A colour given to one empty book counts as used for the next, so three books with nothing used
// get 0, 1 and 2. With 0 and 2 used, the single book gets 1. Once the colours run out, or if there
// are none, each remaining book gets 0.
TEST(AlbumStackColors, EmptyBooksTakeTheLowestFreeColours) {
    struct Case {
        std::vector<int> used;
        int colors, books;
        std::vector<int> want;
    } cases[] = {
        {{}, 6, 3, {0, 1, 2}},     {{0, 2}, 6, 1, {1}},
        {{1, 0, 3, 2}, 5, 1, {4}}, {{0, 1, 2, 3, 4}, 5, 2, {0, 0}},  // every colour taken: 0
        {{}, 0, 1, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(albumStackScript::EmptyBookColors(c.used, c.colors, c.books), c.want) << c.books;
}

TEST(AlbumColors, FileIndexesWrapForCoversAndClampForBackgrounds) {
    engine::World world;
    auto* m = world.CreateObject("M")->AddComponent<albumManagerScript>();
    m->m_colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1), engine::Color(0, 0, 1, 1)};
    // Both lists hold the same colours, so a differing answer for the same index comes from the
    // rule alone: 12 wraps to 0 among covers and clamps to 2 among backgrounds.
    m->m_bgColors = m->m_colors;
    // C++ gives -1 % 3 as -1, so a plain remainder would not be a valid index; a negative one has
    // to wrap round to the last colour, 2.
    EXPECT_EQ(m->Color(-1), m->m_colors[2]);
    EXPECT_EQ(m->Color(12), m->m_colors[0]);
    EXPECT_EQ(m->Color(4), m->m_colors[1]);
    EXPECT_EQ(m->BgColor(-1), m->m_bgColors[0]);
    EXPECT_EQ(m->BgColor(12), m->m_bgColors[2]);
    engine::LogCapture log;
    m->m_colors.clear();
    m->m_bgColors.clear();
    EXPECT_EQ(m->Color(3), engine::Color::white());
    EXPECT_EQ(m->BgColor(3), engine::Color::white());
    // One warning from each empty list; both fall back to white.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST(AlbumNames, CutsKeepWholeCodePoints) {
    // Seven bytes: two letters, a two-byte and a three-byte character. The first drop takes three
    // bytes and the second takes two.
    std::string s = "ab\xC3\xA9\xE2\x82\xAC";  // "abé€"
    albumText::DropLast(s);
    EXPECT_EQ(s, "ab\xC3\xA9");
    albumText::DropLast(s);
    EXPECT_EQ(s, "ab");
    // A name far too wide loses whole characters from its end until it fits the face.
    const std::string wide = std::string(30, 'W') + "\xC3\xA9";
    // The two-byte character is at the end and so goes first. Cutting by single bytes could leave
    // half of it behind, which the check for valid UTF-8 would catch.
    const std::string fit = albumItemScript::FitName(wide, albumItemScript::c_maxNameWidth);
    EXPECT_LE(albumItemScript::FaceTextWidth(fit), albumItemScript::c_maxNameWidth);
    EXPECT_TRUE(engine::utf8::Valid(fit));
    EXPECT_EQ(albumItemScript::FitName("Ann", albumItemScript::c_maxNameWidth), "Ann");
    EXPECT_TRUE(albumText::IsBlank(" \t "));
    EXPECT_FALSE(albumText::IsBlank(" a"));
}

// Without cloning, the saved albums come first and empty books follow: at least three books in
// all, one empty book after three or four albums, and none after five. When cloning, only empty
// books in unused colours are shown, two of them when four of six colours are used. Files' indexes
// wrap before colours count as used: 12 among six colours is 0, so the empty book there gets 1.
TEST_F(AlbumScene, TheStackShowsOneBookPerAlbumAndEmptyBooksInFreeColours) {
    using Albums = std::vector<saveData::saveDataGame>;
    struct Case {
        const char* what;
        Albums albums;
        bool clone;
        std::vector<int> colors;
        int existing;
        float y;
    } cases[] = {
        {"no album", {}, false, {0, 1, 2}, 0, 0},
        {"colours 0 and 2", {Album("A", 0, 1), Album("B", 2, 1)}, false, {0, 2, 1}, 2, 0},
        {"four albums",
         {Album("A", 0, 1), Album("B", 1, 1), Album("C", 2, 1), Album("D", 3, 1)},
         false,
         {0, 1, 2, 3, 4},
         4,
         -0.34f},
        {"five albums",
         {Album("A", 0, 1), Album("B", 1, 1), Album("C", 2, 1), Album("D", 3, 1), Album("E", 4, 1)},
         false,
         {0, 1, 2, 3, 4},
         5,
         -0.34f},
        {"three albums", {Album("A", 0, 1), Album("B", 1, 1), Album("C", 2, 1)}, false, {0, 1, 2, 3}, 3, -0.17f},
        {"file colours -1 and 12", {Album("A", -1, 1), Album("B", 12, 1)}, false, {-1, 12, 1}, 2, 0},
        {"clone, four of six colours used",
         {Album("A", 0, 1), Album("B", 1, 1), Album("C", 2, 1), Album("D", 3, 1)},
         true,
         {4, 5},
         0,
         -0.0f},
        {"clone, every colour used",
         {Album("A", 0, 1), Album("B", 1, 1), Album("C", 2, 1), Album("D", 3, 1), Album("E", 4, 1), Album("F", 5, 1)},
         true,
         {},
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAlbums(c.albums);
        world = std::make_unique<engine::World>();
        // The static instance belongs to the world just replaced, so it is cleared before Open
        // builds the next scene.
        gameStateScript::s_instance = nullptr;
        Open();
        // Open has already built a stack from the saves, so this also shows that configuring again
        // replaces the books and does not add to them.
        stack->ConfigureStack(!c.clone);
        EXPECT_EQ(Colors(stack), c.colors);
        EXPECT_EQ(stack->m_existingSaves, c.existing);
        // The pile moves down by 0.17 for each book beyond three: four books give -0.17 and five
        // give -0.34.
        EXPECT_NEAR(stack->transform().localPosition().y, c.y, 1e-5f);
        if (c.colors.empty()) {
            engine::LogCapture log;
            stack->SelectAlbum(1);
            EXPECT_TRUE(log.Contains("Empty album stack!"));
        }
        // The saves of one row would otherwise count as albums in the next, which may write fewer.
        for (const auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().extension() == ".sav") std::filesystem::remove(f.path());
    }
}

TEST_F(AlbumScene, BookFacesShowTheNameYearsAndStar) {
    WriteAlbums({Album(std::string(30, 'W'), 0, 3, true), Album("Done", 1, 8), Album("Dark", 2, 8, false, true),
                 Album("Fresh", 3, 0)});
    Open();
    ASSERT_EQ(stack->bookCount(), 5);
    // Reads the label's text even if its object is hidden, so whether years are shown is checked
    // separately.
    auto year = [&](int i) { return stack->book(i)->m_year->text(); };
    auto starShown = [&](int i) { return stack->book(i)->m_star->gameObject().activeSelf(); };
    EXPECT_LE(albumItemScript::FaceTextWidth(stack->book(0)->m_name->text()), albumItemScript::c_maxNameWidth);
    EXPECT_FALSE(starShown(0));
    EXPECT_EQ(year(1), gameStateScript::GetString("album_childroom_year") + "-\n" +
                           gameStateScript::GetString("album_house_year"));
    EXPECT_TRUE(starShown(1));
    // A finished album shows star 0, and one finished with the dark star shows star 1.
    EXPECT_EQ(stack->book(1)->m_star->sprite(), stack->book(1)->m_stars[0]);
    EXPECT_EQ(stack->book(2)->m_star->sprite(), stack->book(2)->m_stars[1]);
    // The years run from the first stage to the one before the last reached.
    const std::string first = gameStateScript::GetString("album_childroom_year");
    // With 0 reached there is a single year and no dash. With 1 the range ends at the studio
    // apartment, which is stage 1, and with 8 it ends at the house, stage 7, since no stage 8
    // exists to take a year from.
    struct Face {
        int reached;
        std::string years;
    } faces[] = {{0, first},
                 {1, first + "-\n" + gameStateScript::GetString("album_studioapt_year")},
                 {3, first + "-\n" + gameStateScript::GetString("album_boyfriendapt_year")},
                 {8, first + "-\n" + gameStateScript::GetString("album_house_year")}};
    for (const auto& f : faces) {
        // The same book is set again for each row, so years left over from the row before would
        // show up as a failure.
        stack->book(0)->Set(engine::Color::white(), 0, "A", f.reached, 0);
        EXPECT_EQ(year(0), f.years) << f.reached;
    }
    // Never started: no years. The empty book: no name plate either.
    EXPECT_FALSE(stack->book(3)->m_year->gameObject().activeSelf());
    // An album that was never started still has its name on the book, which tells it from an empty
    // one.
    EXPECT_TRUE(stack->book(3)->m_name->gameObject().activeSelf());
    EXPECT_FALSE(stack->book(4)->m_name->gameObject().activeSelf());
    EXPECT_FALSE(stack->book(4)->m_coverName->gameObject().activeSelf());
}

TEST_F(AlbumScene, APointerSlidesABookOutAndLiftAndPlaceOpensIt) {
    WriteAlbums({Album("Ann", 0, 1)});
    Open();
    albumItemScript* top = stack->book(0);
    backend->InjectMouseMove(BookPoint(0));
    Frames(30);
    // A chosen book rests at 10 and an unchosen one at 0. The thirty frames give the slide time to
    // end, as the position is compared exactly.
    EXPECT_EQ(top->GetPosition(), 10);
    backend->InjectMouseMove({5, 5});
    Frames(30);
    EXPECT_EQ(top->GetPosition(), 0);
    Click(BookPoint(0));
    // The pull starts with the click; the open album is checked only after forty more frames.
    EXPECT_EQ(top->m_anim, albumItemScript::animType::pull);
    Frames(40);
    EXPECT_TRUE(album->gameObject().activeSelf());
    EXPECT_EQ(album->m_name, "Ann");
    EXPECT_FALSE(album->m_newAlbum);
}

TEST_F(AlbumScene, ATouchOpensABookWhenTheFingerLifts) {
    Open();
    // The top book: lower books lie partly under it, and the topmost under the finger is the one picked.
    const engine::Vector2 p = BookPoint(0);
    backend->InjectTouches({engine::Touch{0, p, {}, engine::TouchPhase::Began}});
    Frames(2);
    // Keeps the same finger down for two more frames, so a pull that began on contact or while
    // holding would be caught before the finger lifts.
    backend->InjectTouches({engine::Touch{0, p, {}, engine::TouchPhase::Stationary}});
    Frames(2);
    EXPECT_NE(stack->book(0)->m_anim, albumItemScript::animType::pull) << "opened on the way down";
    EXPECT_FALSE(album->gameObject().activeSelf());
    backend->InjectTouches({engine::Touch{0, p, {}, engine::TouchPhase::Ended}});
    Frames(2);
    EXPECT_EQ(stack->book(0)->m_anim, albumItemScript::animType::pull);
    EXPECT_TRUE(album->gameObject().activeSelf());
    // Nothing was saved, so each book in the pile is an empty one and opening it starts a new
    // album.
    EXPECT_TRUE(album->m_newAlbum);
}

TEST_F(AlbumScene, BackingOutOfANewAlbumSlidesItsBookBack) {
    Open();
    // Pulls the bottom of the three empty books directly, without a pointer, so the return is
    // tested on a book other than the top one.
    stack->OnPullItem(stack->book(2), 2);
    Frames(40);
    album->AlbumSelect();
    ASSERT_EQ(stack->bookCount(), 3);
    // The book starts its way back from 80, far beyond the 10 of a chosen book, and not from its
    // place in the pile. The replace animation then brings it to 0 and hands over to select.
    EXPECT_EQ(stack->book(2)->GetPosition(), 80);
    EXPECT_EQ(stack->book(2)->m_anim, albumItemScript::animType::replace);
    Seconds(0.6f);
    Frames(30);
    EXPECT_EQ(stack->book(2)->m_anim, albumItemScript::animType::select);
    EXPECT_EQ(stack->book(2)->GetPosition(), 0);
    EXPECT_EQ(saveData::SaveCount(), 0) << "backing out made an album";
}

// The log is captured after Open, so it holds only what these calls report. The last call passes a
// real book with index 7 in a pile of three: the index is checked even when the book is valid.
TEST_F(AlbumScene, MisusedStackOperationsSayWhatWentWrongAndChangeNothing) {
    Open();
    engine::LogCapture log;
    stack->SetAlbumSelection(nullptr, true);
    stack->OnPullItem(nullptr, 0);
    stack->OnPullItem(stack->book(0), 7);
    EXPECT_TRUE(log.Contains("Null albumItemScript!"));
    EXPECT_TRUE(log.Contains("Null or range error on pulling album item!"));
    EXPECT_EQ(saveData::SaveCount(), 0);
    EXPECT_FALSE(album->gameObject().activeSelf());
}

}  // namespace

namespace {

using namespace album_test;

TEST_F(AlbumScene, AnAlbumThatCannotBeReadBecomesANewAlbumInItsColour) {
    WriteAlbums({Album("Ann", 3, 1), Album("Bo", 1, 1)});
    Open();
    ASSERT_EQ(stack->m_existingSaves, 2);
    // The second album, damaged after the stack was built: the pick finds it unreadable.
    const std::string file = dir + "/save" + std::to_string(saveData::GetFileIndex(1)) + ".sav";
    // Written after Open on purpose: the stack has already read this album, so it still has a book
    // for it when the pull tries to load the file.
    WriteBytes(file, std::vector<uint8_t>(64, 0x1f));
    stack->OnPullItem(stack->book(1), 1);
    Frames(40);
    EXPECT_TRUE(album->m_newAlbum);
    // Bo's colour is kept although the file can no longer give it.
    EXPECT_EQ(album->m_albumColorIndex, 1);
    // Only Ann's album still counts. The new album is not saved yet, and the damaged file keeps
    // its 64 bytes.
    EXPECT_EQ(saveData::SaveCount(), 1);
    EXPECT_EQ(SaveFolderBytes(file).size(), 64u) << "the damaged file is left as it was";
}

}  // namespace

namespace {

using namespace album_test;

TEST_F(AlbumScene, AGamepadPicksTheSelectedBookWithAccept) {
    WriteAlbums({Album("Ann", 0, 1), Album("Bo", 1, 1)});
    backend->InjectController(0, "Xbox Wireless Controller", true);
    Open();
    // The first press makes the gamepad the device: the top book is chosen and slides out.
    backend->InjectControllerButton(0, engine::PadControl::North, true);
    Frame();
    backend->InjectControllerButton(0, engine::PadControl::North, false);
    Frames(30);
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), inputHandler::ControllerInputType::Gamepad);
    EXPECT_EQ(stack->m_selectedItem.get(), stack->book(0));
    EXPECT_EQ(stack->book(0)->GetPosition(), 10);
    // Choosing book 1 must also let go of book 0, which slides back from 10 to 0.
    stack->SelectAlbum(1);
    Frames(30);
    EXPECT_EQ(stack->m_selectedItem.get(), stack->book(1));
    EXPECT_EQ(stack->book(0)->GetPosition(), 0);
    // South is accept. It acts on the chosen book, so Bo's album opens and not the top one.
    backend->InjectControllerButton(0, engine::PadControl::South, true);
    Frame();
    backend->InjectControllerButton(0, engine::PadControl::South, false);
    Frames(40);
    EXPECT_TRUE(album->gameObject().activeSelf());
    EXPECT_EQ(album->m_name, "Bo");
}

}  // namespace

namespace {

using namespace album_test;

// The pad walks the pile through the books' handles: down toward the bottom, up toward the top,
// stopping at both ends; accept opens the book walked to.
TEST_F(AlbumScene, ThePadsUpAndDownWalkThePileAndAcceptOpensTheBook) {
    WriteAlbums({Album("Ann", 0, 1), Album("Bo", 1, 1)});
    backend->InjectController(0, "Xbox Wireless Controller", true);
    Open();
    // Held for one frame and then released, so that each call is a new press and the same
    // direction can be given twice in a row.
    const auto press = [&](engine::PadControl c) {
        backend->InjectControllerButton(0, c, true);
        Frame();
        backend->InjectControllerButton(0, c, false);
        Frames(3);
    };
    press(engine::PadControl::North);  // makes the pad the device
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), inputHandler::ControllerInputType::Gamepad);
    ASSERT_EQ(stack->bookCount(), 3);
    // The pad moves between these handles, so a book without one could not be reached; the test
    // stops here if any is missing.
    for (int i = 0; i < stack->bookCount(); ++i)
        ASSERT_NE(stack->book(i)->UIHookInstance(), nullptr) << "book " << i << " has a handle";
    struct Step {
        engine::PadControl button;
        int book;
    };
    // From book 0 the steps lead to 1, 2, 2 and 1. The third press finds no book below the last,
    // so the choice stays there and does not wrap to the top.
    for (const Step& s : {Step{engine::PadControl::DPadDown, 1}, Step{engine::PadControl::DPadDown, 2},
                          Step{engine::PadControl::DPadDown, 2}, Step{engine::PadControl::DPadUp, 1}}) {
        press(s.button);
        EXPECT_EQ(stack->m_selectedItem.get(), stack->book(s.book));
        for (int i = 0; i < stack->bookCount(); ++i)
            EXPECT_EQ(stack->book(i)->selected(), i == s.book) << "exactly the walked-to book slides out";
    }
    // The walk leaves only three frames after each press, so the slides need this time before
    // positions are compared.
    Frames(30);
    EXPECT_EQ(stack->book(1)->GetPosition(), 10);
    EXPECT_EQ(stack->book(0)->GetPosition(), 0);
    press(engine::PadControl::South);
    Frames(40);
    EXPECT_TRUE(album->gameObject().activeSelf());
    EXPECT_EQ(album->m_name, "Bo");
}

}  // namespace
