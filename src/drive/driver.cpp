// The driven run: boot, the title's Play, a new album named by typed keys, each stage the album starts
// solved on screen, the album's start button to the next, until the credits or the last stage there is.
#include "drive/driver.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "album/albumItemScript.h"
#include "album/albumManagerScript.h"
#include "album/albumScript.h"
#include "album/albumStackScript.h"
#include "album/uiAlbumAdvanceScript.h"
#include "drive/driver_internal.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/io/png.h"
#include "engine/physics/collider.h"
#include "engine/platform/app.h"
#include "engine/platform/command_line.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/statsScript.h"
#include "ui/frontendUIScript.h"
#include "ui/uiMenuBuilder.h"

namespace drive {

using engine::Vector2;
using engine::Vector3;

// ---- hands ------------------------------------------------------------------------------------------

void Hands::Frame() {
    // A scene read on the worker finishes before the next frame: a fixed step runs faster than a disk.
    if (gameStateScript::s_instance && gameStateScript::s_instance->m_sceneLoad)
        gameStateScript::s_instance->m_sceneLoad->WaitRead();
    // The waits and input helpers all advance through here, so a stopped game ends any of them by
    // exception instead of leaving them to run out their limits.
    if (!m_app.Step()) throw Stuck("the game stopped (its frame budget spent or the window closed)");
    // Sums the game's own frame times, so differences between two readings are game time, not wall
    // time.
    m_seconds += engine::Time::deltaTime;
    ++m_frames;
}

void Hands::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// Tests before each frame and once more after the last, so a condition that already holds costs no
// frame and at most `limit` frames run. Callers also use `done` to store the objects they find,
// which are then known to be set once this returns.
void Hands::Until(const char* step, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return;
        Frame();
    }
    if (!done()) throw Stuck(step);
}

std::string Hands::Scene() { return m_world.activeScene().name(); }

void Hands::MoveScreen(Vector2 p) {
    engine::InputFeed::MouseMoved(p);
    Frame();
}

// Takes three frames: the pointer arrives, the button goes down, the button comes up. Pressing and
// releasing before a single frame would leave the game no frame with the button held.
void Hands::ClickScreen(Vector2 p) {
    MoveScreen(p);
    engine::InputFeed::MouseButton(0, true);
    Frame();
    engine::InputFeed::MouseButton(0, false);
    Frame();
}

// Down and up get a frame each, for the same reason as in ClickScreen.
void Hands::Key(int keyCode) {
    engine::InputFeed::KeyDown(static_cast<engine::KeyCode>(keyCode));
    Frame();
    engine::InputFeed::KeyUp(static_cast<engine::KeyCode>(keyCode));
    Frame();
}

void Hands::Type(const std::string& text) {
    engine::InputFeed::Text(text);
    Frame();
    Frame();
}

// Finds the screen point at the middle of a rect and returns whether that point hits the rect, so
// callers can treat false as not clickable. Without a canvas it returns false and leaves `at`
// alone. Corners 0 and 2 are opposite, so their average is the middle wherever the pivot lies.
bool Hands::ScreenCentre(const engine::ui::RectTransform& rect, Vector2& at) {
    const engine::ui::Canvas* canvas = rect.canvas();
    if (!canvas) return false;
    const engine::Camera* cam = canvas->renderMode() == engine::ui::RenderMode::ScreenSpaceCamera
                                    ? canvas->worldCamera()
                                    : nullptr;
    Vector2 corners[4];
    rect.GetWorldCorners(corners);
    at = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    // Only a camera-space canvas with a camera needs projecting; otherwise the corners are used as
    // screen coordinates as they are.
    if (cam) {
        const Vector3 s = cam->WorldToScreenPoint({at.x, at.y, 0});
        at = {s.x, s.y};
    }
    return engine::ui::RectTransform::RectangleContainsScreenPoint(rect, at, cam);
}

// ---- the run ----------------------------------------------------------------------------------------

namespace {

// Frames at the run's step: generous limits, since a stuck run is told apart by its step, not its time.
constexpr int c_bootFrames = 30 * 40, c_sceneFrames = 30 * 20;

// Tells the album's stages from whatever else a page number can lead to, such as the credits.
bool IsStageScene(const std::string& scene) {
    for (int page = 0; page < albumScript::c_stageCount; ++page)
        if (albumScript::SceneOfPage(page) == scene) return true;
    return false;
}

// The empty name is refused first; it would otherwise be looked up as "/scenes/.json".
bool SceneFileExists(const std::string& scene) {
    return !scene.empty() && std::filesystem::exists(engine::Assets::DataRoot() + "/scenes/" + scene + ".json");
}

// Flushed line by line so a program reading the output through a pipe sees each step when it
// happens.
void Say(const std::string& line) {
    std::printf("drive: %s\n", line.c_str());
    std::fflush(stdout);
}

// Plays the steps in a fixed order, each starting from the scene the one before it left open.
// m_where names the current step for the report of a stuck run, and m_finished counts the stages
// that led back to the album, which tells Photos where to begin.
class Playthrough {
public:
    Playthrough(engine::App& app, engine::World& world) : m_hands(app, world) {
        m_name = engine::CommandLine::ValueOf("--drive", "Drive");
        m_record = engine::CommandLine::ValueOf("--drive-record");
        // An empty m_record means no pictures: Shot then does nothing, and Photos stops after its
        // counts.
        if (!m_record.empty()) std::filesystem::create_directories(m_record);
    }

    // Runs the steps until one throws Stuck, then reports warnings and frames either way. The log
    // is captured before the first step so that warnings from each of them count. Being stuck
    // takes precedence: code 3 stays 3 however many warnings there were, and only a run that got
    // through can turn into 4.
    int Go() {
        engine::LogCapture log(true);
        int code = 0;
        try {
            Boot();
            Title();
            NewAlbum();
            Stages();
            Photos();
        } catch (const Stuck& stuck) {
            Say("stuck in " + (m_where.empty() ? std::string("start-up") : m_where) + " at: " + stuck.what());
            code = 3;
        }
        int warned = 0;
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Warning || line.level == engine::LogLevel::Error) ++warned;
        Say("warnings " + std::to_string(warned));
        Say("frames " + std::to_string(m_hands.frames()));
        if (code == 0 && warned > 0) code = 4;
        if (code == 0) Say("done");
        return code;
    }

private:
    void Shot(const std::string& name) {
        if (m_record.empty()) return;
        m_hands.Frame();  // the picture of a settled frame
        const engine::Framebuffer& frame = engine::RenderWorld::Of(m_hands.world()).framebuffer;
        const std::string file = m_record + "/" + name + ".png";
        engine::Png::EncodeFile(file, engine::PixelSource{frame.bytes(), frame.width(), frame.height(), 0, false});
        Say("shot " + file);
    }

    void Boot() {
        m_where = "boot";
        // Waits up to 1200 frames, twice the limit of an ordinary scene change, since the intro
        // and logo play first.
        m_hands.Until("the title never came after the intro and logo", c_bootFrames,
                      [&] { return m_hands.Scene() == "title"; });
    }

    void Title() {
        m_where = "title";
        frontendUIScript* title = nullptr;
        uiMenuBuilder* menu = nullptr;
        // Both objects are looked up again at each test, as they may not exist yet. The alpha must
        // reach 1 so that the click doesn't land while the menu is still fading in.
        m_hands.Until("the title's menu was never built", c_sceneFrames, [&] {
            title = engine::FindObjectOfType<frontendUIScript>();
            menu = engine::FindObjectOfType<uiMenuBuilder>();
            return title && menu && menu->built() && title->m_canvasGroup && title->m_canvasGroup->alpha() >= 1;
        });
        // A fresh data folder has no album: the menu's first row is Play.
        if (menu->m_createdItems.empty() || !menu->m_createdItems[0]) throw Stuck("the title's menu has no rows");
        Vector2 at;
        if (!Hands::ScreenCentre(*menu->m_createdItems[0], at)) throw Stuck("Play is not on the screen");
        m_hands.ClickScreen(at);
        m_hands.Until("Play did not open the album", c_sceneFrames, [&] { return m_hands.Scene() == "album"; });
    }

    // Null while there is no manager or it has no album in use, so the waits call this again at
    // each test.
    albumScript* Album() {
        albumManagerScript* manager = engine::FindObjectOfType<albumManagerScript>(true);
        return manager ? manager->m_albumUse.get() : nullptr;
    }

    void NewAlbum() {
        m_where = "album";
        albumStackScript* stack = nullptr;
        m_hands.Until("the album's stack of books never showed", c_sceneFrames, [&] {
            albumManagerScript* manager = engine::FindObjectOfType<albumManagerScript>(true);
            stack = manager ? manager->m_albumStack.get() : nullptr;
            return stack && stack->bookCount() > 0;
        });
        m_hands.Frames(10);
        // The top book of a fresh stack is a new album.
        albumItemScript* book = stack->book(0);
        auto* collider = book ? book->GetComponentInChildren<engine::PolygonCollider2D>() : nullptr;
        engine::Camera* cam = engine::Camera::main();
        if (!collider || !cam) throw Stuck("the new album's book cannot be pointed at");
        // The book is a world object without a UI rect, so ScreenCentre doesn't apply. A point
        // offset from the collider's origin, in its local space, is taken to world space and
        // projected by the main camera.
        const Vector3 face = cam->WorldToScreenPoint(collider->transform().TransformPoint({1.6f, -0.2f, 0}));
        m_hands.ClickScreen({face.x, face.y});
        albumScript* album = nullptr;
        // The album must be active, marked as new and no longer panning before keys are typed into
        // it.
        m_hands.Until("the new album's cover never opened", c_sceneFrames, [&] {
            album = Album();
            return album && album->gameObject().activeInHierarchy() && album->m_newAlbum &&
                   album->m_pan == albumScript::panType::none;
        });
        m_hands.Type(m_name);
        m_hands.Key(static_cast<int>(engine::KeyCode::Return));
        m_hands.Frames(20);
        // Checked before the start button is pressed, so lost keys are reported here and not as a
        // later failure. The match is exact: a name the game shortens or alters also stops the
        // run.
        if (album->m_name != m_name) throw Stuck("the typed name \"" + m_name + "\" did not name the album");
        Say("album \"" + m_name + "\"");
        PressStart(albumScript::SceneOfPage(0));
    }

    // Presses the album's start button (and the continue of the panel it may bring up), then waits for the scene.
    // An album whose last page is done completes at its start button and goes back to the title, so
    // "title" is accepted as well when the credits were asked for.
    void PressStart(const std::string& scene) {
        albumScript* album = nullptr;
        // Pressable alone isn't enough: a turning page must come to rest too, or the click could
        // fall during the turn.
        m_hands.Until("the album's start button never became pressable", c_sceneFrames, [&] {
            album = Album();
            return album && album->m_buttonStart && album->m_buttonStart->pressable() && !album->PageTurning();
        });
        const auto* rect = album->m_buttonStart->GetComponent<engine::ui::RectTransform>();
        Vector2 at;
        if (!rect || !Hands::ScreenCentre(*rect, at)) throw Stuck("the start button is not on the screen");
        m_hands.ClickScreen(at);
        // The panel is optional, so up to 30 frames are spent looking for it, and not finding it
        // is no error. The loop also ends as soon as the scene changes, which means the start
        // button was enough.
        for (int f = 0; f < 30 && m_hands.Scene() == "album"; ++f) {
            engine::Object* more = engine::FindObject("UI/Album/Kanguanggao/Panel/Continue");
            const auto* moreRect = more ? more->GetComponent<engine::ui::RectTransform>() : nullptr;
            if (more && more->activeInHierarchy() && moreRect && Hands::ScreenCentre(*moreRect, at)) {
                m_hands.ClickScreen(at);
                break;
            }
            m_hands.Frame();
        }
        const bool last = !IsStageScene(scene);
        // The joined message is a temporary that lives until this whole statement ends, so its
        // pointer stays valid throughout the wait.
        m_hands.Until(("the start button did not open " + scene).c_str(), c_sceneFrames,
                      [&] { return m_hands.Scene() == scene || (last && m_hands.Scene() == "title"); });
    }

    // What a stuck ending looks like: the phase, the ending, and per room its boxes left and items out of place.
    static std::string StageState(const gameScript& game) {
        // Phase and ending are printed as their enum numbers, and each room adds a part such as ";
        // Kitchen: 0 boxes, 2 out of place".
        std::string out = "phase " + std::to_string(static_cast<int>(game.m_phase)) + ", ending " +
                          std::to_string(static_cast<int>(game.m_endMode));
        for (const auto& zone : game.m_zones) {
            if (!zone) continue;
            int boxes = 0, invalid = 0;
            // Only active boxes count as left, and empty references are passed over here as in the
            // item count below.
            for (const auto& b : zone->m_boxes) boxes += b && b->isActive() ? 1 : 0;
            for (const auto& i : zone->m_items) invalid += i && !i->isValid() ? 1 : 0;
            out += "; " + zone->gameObject().name + ": " + std::to_string(boxes) + " boxes, " +
                   std::to_string(invalid) + " out of place";
        }
        return out;
    }

    // The sticker finishing the stage awards: "none" when the stage has none, "unmapped" when the sticker
    // data lacks it, else "pending" until the ending is seen to have unlocked it.
    static std::string CompletionSticker(const gameScript& game) {
        if (game.m_stickerOnComplete == statsScript::stickers::none) return "none";
        // Besides a missing entry, a missing statsScript instance also gives "unmapped". "pending"
        // therefore promises that both exist, which PlayStage relies on when it looks the sticker
        // up.
        if (!statsScript::s_instance || !statsScript::s_instance->m_stickerMap.count(game.m_stickerOnComplete))
            return "unmapped";
        return "pending";
    }

    // Counts over ids 0 to 63; a sticker with a higher id would not show in the totals.
    int StickerCount() {
        int n = 0;
        for (int i = 0; i < 64; ++i) n += saveData::StickerUnlocked(i) ? 1 : 0;
        return n;
    }

    // Alternates between playing a stage and pressing start for the next. The first stage is
    // already open, because NewAlbum ends by starting page 0.
    void Stages() {
        for (int page = 0; page < albumScript::c_stageCount; ++page) {
            const std::string scene = albumScript::SceneOfPage(page);
            if (m_hands.Scene() != scene) throw Stuck("the album did not open " + scene);
            PlayStage(page, scene);
            const std::string next = albumScript::SceneOfPage(page + 1);
            // Asked before pressing start, so a data folder with only some of the stages ends the
            // run normally instead of as stuck. Returning here leaves the game in the album, which
            // Photos needs; from the credits or the title Photos returns at once.
            if (!SceneFileExists(next)) {
                Say("no scene for " + next + "; the album ends after " + scene);
                return;
            }
            m_where = "album after " + scene;
            PressStart(next);
            if (!IsStageScene(next)) {
                Say(m_hands.Scene() == "title" ? "album complete: back at the title" : "credits " + next);
                return;
            }
        }
    }

    // Takes one stage from loading to the album again: wait for play to begin, solve, wait for the
    // star, click it, then report. Any failure throws, so the report and the count at the end are
    // reached only by a finished stage.
    void PlayStage(int page, const std::string& scene) {
        m_where = scene;
        // Read before the stage has loaded, so the reported time includes the wait for loading and
        // the year intro as well as the solving.
        const double start = m_hands.gameSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        // A baseline: the report gives the stickers gained during this stage, not the total.
        const int stickers = StickerCount();
        gameScript* game = nullptr;
        // The test also assigns `game`, so it is not null once the wait returns.
        m_hands.Until("the stage never loaded", c_sceneFrames, [&] { return (game = gameScript::Find()) != nullptr; });
        // Its start runs over the first frames; then the year counter, if any, plays before play begins.
        m_hands.Frames(3);
        m_hands.Until("the stage's year intro never ended", c_sceneFrames,
                      [&] { return game->zone() && !game->IsDateNodeActive() && game->gameActive(); });
        StageSolver solver(m_hands, *game);
        solver.Solve();
        // Until knows only its fixed message. The exception is caught to add the state of the
        // rooms and thrown again as Stuck, so Go still handles it.
        try {
            m_hands.Until("every item is placed but the stage offers no star", 30 * 10, [&] {
                return game->m_phase == gameScript::gamePhase::validate &&
                       game->m_endMode == gameScript::gameEndMode::allItemsValid;
            });
        } catch (const Stuck& stuck) {
            throw Stuck(std::string(stuck.what()) + " (" + StageState(*game) + ")");
        }
        // The star drops in before it takes a click.
        m_hands.Frames(60);
        // Taken before the star is clicked, because the click leaves the finished room for the
        // album.
        Shot(scene);
        // The star ends the stage.
        engine::Object* star = game->m_completeButton.get();
        const auto* rect = star ? star->GetComponentInChildren<engine::ui::RectTransform>() : nullptr;
        Vector2 at;
        if (!rect || !Hands::ScreenCentre(*rect, at)) throw Stuck("the star is not on the screen");
        const double played = m_hands.gameSeconds() - start;
        const std::string sticker = CompletionSticker(*game);
        // Only "pending" guarantees that the map holds the sticker, so `at` can't throw here. The
        // id is fetched before the click because `game` belongs to the stage the click leaves;
        // nothing below the click uses it.
        const int completion = sticker == "pending"
                                   ? statsScript::s_instance->m_stickerMap.at(game->m_stickerOnComplete)
                                   : -1;
        m_hands.ClickScreen(at);
        // Changed only after the click, so a star that leads nowhere is reported under the album
        // step and not as a failure to solve the stage.
        m_where = "album after " + scene;
        m_hands.Until("the star did not lead back to the album", c_sceneFrames,
                      [&] { return m_hands.Scene() == "album"; });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // Read once the album is back, and used only to say whether a non-empty image was stored
        // for this page.
        const saveData::saveDataStage record = saveData::GetStage(page);
        const bool photo = record.image && !record.image->empty();
        char line[256];
        // "pending" is settled here into yes or no by asking whether the sticker is unlocked now;
        // "none" and "unmapped" are printed as they are. A line longer than the buffer is cut off,
        // not written past its end.
        std::snprintf(
            line, sizeof line,
            "stage %s finished: time %.1f s, items %d, stickers %d, photo %s, completion sticker %s, wall %.1f s",
            scene.c_str(), played, solver.itemsPlaced(), StickerCount() - stickers, photo ? "yes" : "no",
            sticker == "pending" ? (saveData::StickerUnlocked(completion) ? "yes" : "no") : sticker.c_str(), wall);
        Say(line);
        // Stages are played from page 0 without gaps, so this count less one is the page of the
        // last finished stage.
        ++m_finished;
    }

    // The album's photo pages, from the last finished stage back to the first.
    void Photos() {
        // A run that ended at the credits or the title has no album open to look through.
        if (m_hands.Scene() != "album") return;
        m_where = "album photos";
        int stickers = StickerCount();
        int photos = 0;
        for (int page = 0; page < albumScript::c_stageCount; ++page) {
            const saveData::saveDataStage record = saveData::GetStage(page);
            photos += record.image && !record.image->empty() ? 1 : 0;
        }
        Say("album photos " + std::to_string(photos) + ", stickers " + std::to_string(stickers));
        // The counts above are printed with or without a record folder; turning the pages serves
        // only to take pictures.
        if (m_record.empty()) return;
        albumScript* album = nullptr;
        // The album opens on the page of the stage just finished.
        m_hands.Until("the album never opened on the last finished stage's page", c_sceneFrames, [&] {
            album = Album();
            return album && album->m_stage == m_finished - 1 && !album->PageTurning() &&
                   album->m_pan == albumScript::panType::none;
        });
        m_hands.Frames(30);
        // Goes backwards using the previous-page button. File names count from 1, so page 0 is
        // saved as album_page_1.
        for (int page = m_finished - 1; page >= 0; --page) {
            Shot("album_page_" + std::to_string(page + 1));
            // Page 0 has no page before it, so the loop ends before looking for the button.
            if (page == 0) break;
            const auto* rect = album->m_buttonPrev ? album->m_buttonPrev->GetComponent<engine::ui::RectTransform>()
                                                   : nullptr;
            Vector2 at;
            if (!rect || !Hands::ScreenCentre(*rect, at))
                throw Stuck("the album's previous-page button is not on the screen");
            m_hands.ClickScreen(at);
            // Waits for both the new page number and the end of the turn, since the next picture
            // must not catch a page halfway.
            m_hands.Until("the album's previous-page button did not turn the page", c_sceneFrames,
                          [&] { return album->m_stage == page - 1 && !album->PageTurning(); });
            m_hands.Frames(30);
        }
    }

    Hands m_hands;
    std::string m_name, m_record, m_where;
    int m_finished = 0;
};

}  // namespace

bool Requested() { return engine::CommandLine::Has("--drive"); }

int Run(engine::App& app, engine::World& world) {
    // The playthrough and its log capture are gone after this statement, so warnings from the
    // closing frame below don't affect the code.
    const int code = Playthrough(app, world).Go();
    // One last frame through the app's own loop, so it ends as any run does (screenshot, world quit).
    world.RequestQuit();
    const int last = app.Run();
    // A stuck or warned run keeps its own code; the app's code counts only when the playthrough
    // returned 0.
    return code != 0 ? code : last;
}

}  // namespace drive
