/*
 * Plays the ending: creditsScript steps through plates, some carrying photos from the save, then a
 * scrolling roll, then a closing screen, and leaves for the album or the title scene. Its Update
 * drives one state at a time from a shared timer, with the skip menu handled first so that it
 * still works while the rest is paused. It starts, pauses and recolours creditsSubtitleScript,
 * which keeps its own clock for the lyric lines and moves the coloured band. creditsCombinerScript
 * works apart from both and builds the roll's text when it is enabled.
 */
#include "album/creditsScript.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "album/albumScript.h"
#include "engine/core/bindings.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/png.h"
#include "engine/io/prefs.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

ENGINE_REGISTER_COMPONENT(creditsScript)
ENGINE_REGISTER_COMPONENT(creditsSubtitleScript)
ENGINE_REGISTER_COMPONENT(creditsCombinerScript)

using engine::Round;

namespace {
// The registration is a side effect of initialising this constant, so it happens during static
// initialisation; the value itself only gives the call a place to run.
const bool s_resolutionTarget =
    gameStateScript::AddResolutionTarget(3, &gameStateScript::ResolutionToFirst<creditsScript>);

// Looked up afresh on each call and may be null, so callers test the result before using it.
uiCursor* Cursor() { return engine::FindObjectOfType<uiCursor>(true); }
}  // namespace

// ---- plates ------------------------------------------------------------------------------------

void creditsScript::creditPlate::fields(engine::Fields& f) {
    // m_texture is not listed: SetImage makes it at run time from the save's bytes.
    f("m_desc", m_desc);
    f("m_color", m_color);
    f("m_root", m_root);
    f("m_length", m_length);
    f("m_imageStage", m_imageStage);
}

// Returns a texture in every case: the decoded photo, or a plain black one of photo size when the
// bytes are too many or cannot be decoded. The plate keeps a share of it in m_texture.
std::shared_ptr<engine::Texture> creditsScript::creditPlate::SetImage(const std::vector<uint8_t>& _bytes) {
    // Made before decoding, so a failure further down still leaves something to draw.
    m_texture = std::make_shared<engine::Texture>(albumScript::c_photoWidth, albumScript::c_photoHeight,
                                                  engine::Color32{0, 0, 0, 255});
    // The photo comes from an album file anyone can edit: a photo's limits, never the decoder's.
    engine::PngLimits limits;
    limits.maxWidth = albumScript::c_photoWidth;
    limits.maxHeight = albumScript::c_photoHeight;
    // Widened to 64 bits before the multiplication, so the product is not formed in int.
    limits.maxPixels = int64_t{albumScript::c_photoWidth} * albumScript::c_photoHeight;
    limits.maxFileBytes = albumScript::c_maxPhotoBytes;
    try {
        // The size is tested before the decoder sees the bytes, and thrown as an error so that
        // both kinds of failure end in the one warning below.
        if (_bytes.size() > albumScript::c_maxPhotoBytes) throw engine::PngError("the file is too large");
        engine::RgbaImage image = engine::Png::Decode(_bytes, limits);
        // The photo may be smaller than the limits. The texture takes its real size first, so the
        // copy below fills it exactly.
        m_texture->Resize(image.width, image.height);
        std::memcpy(m_texture->data(), image.pixels.data(), image.pixels.size());
    } catch (const std::exception& e) {
        engine::Log::Warning("creditsScript : the photo of stage " + std::to_string(m_imageStage) +
                             " is not shown: " + e.what());
    }
    return m_texture;
}

void creditsScript::fields(engine::Fields& f) {
    f("m_songDelay", m_songDelay);
    f("m_subtitles", m_subtitles);
    f("m_scrollerTime", m_scrollerTime);
    f("m_scrollerTimeDark", m_scrollerTimeDark);
    f("m_plateCurve", m_plateCurve);
    f("m_plateCurveIn", m_plateCurveIn);
    f("m_plateCurveOut", m_plateCurveOut);
    f("m_plateGroup", m_plateGroup);
    f("m_plates", m_plates);
    f("m_scroller", m_scroller);
    f("m_scrollerColor", m_scrollerColor);
    f("m_scrollerTarget", m_scrollerTarget);
    f("m_end", m_end);
    f("m_endTime", m_endTime);
    f("m_animators", m_animators);
    f("m_albumColors", m_albumColors);
    f("m_albumCover", m_albumCover);
    f("m_albumName", m_albumName);
    f("m_albumDate", m_albumDate);
    f("m_starSticker", m_starSticker);
    f("m_starStickerDark", m_starStickerDark);
    f("m_skipMenu", m_skipMenu);
    f("m_audioShowMenu", m_audioShowMenu);
    f("m_audioResume", m_audioResume);
    f("m_audioMainMenuReturn", m_audioMainMenuReturn);
}

void creditsScript::bindings(engine::Bindings& b) {
    b.method("Pause", &creditsScript::Pause);
    b.method("Resume", &creditsScript::Resume);
    b.method("Skip", &creditsScript::Skip);
    b.method("ReturnToMenu", &creditsScript::ReturnToMenu);
    b.method("PlateSwap", &creditsScript::PlateSwap);
}

// An index outside the plates is ignored, as is a plate without a root, so callers may pass a
// neighbour's index without testing it.
void creditsScript::ShowPlate(int _index, bool _on) {
    if (_index < 0 || _index >= int(m_plates.size())) return;
    if (auto* root = m_plates[size_t(_index)].m_root.get()) root->gameObject().SetActive(_on);
}

void creditsScript::SetPlateY(int _index, float _y) {
    if (_index < 0 || _index >= int(m_plates.size())) return;
    if (auto* root = m_plates[size_t(_index)].m_root.get()) root->set_anchoredPosition({0, _y});
}

void creditsScript::Start() {
    gameStateScript::SetGameClear();
    m_dark = saveData::DarkStarClear();
    // Decides for the whole run how plates change: fading through an empty screen when set,
    // sliding vertically otherwise. SwapStep and PlateSwap both branch on it.
    m_plateFade = gameStateScript::GetAccessSetting(gameStateScript::accessSetting::zonefade) > 0;
    if (m_dark)
        if (auto* sticker = m_starSticker.get()) sticker->set_sprite(m_starStickerDark);
    if (uiCursor* cursor = Cursor()) {
        cursor->set_Behaviour(uiCursor::CursorBehaviour::Custom);
        cursor->SetCursorState(uiCursor::cursorState::hide);
    }
    m_camera = engine::Camera::main();
    if (engine::Object* bg = engine::FindObject("background")) m_background = &bg->transform();
    // Remembered here because ReturnToMenu chooses between album and title by it at the very end.
    m_returnAlbum = gameStateScript::IsLoadStage();
    // The photos and the album's name and colour below are read from the active save, so one has
    // to be loaded before them.
    if (!saveData::SaveActive()) saveData::LoadFirstSave();
    for (creditPlate& plate : m_plates) {
        // m_imageStage counts from 1, and 0 or less means a plate without a photo. A plate with 3
        // reads stage index 2.
        if (plate.m_imageStage <= 0 || !plate.m_root) continue;
        const saveData::saveDataStage stage = saveData::GetStage(plate.m_imageStage - 1);
        const std::vector<uint8_t> none;
        auto texture = plate.SetImage(stage.image ? *stage.image : none);
        if (auto* raw = plate.m_root->GetComponentInChildren<engine::ui::RawImage>(true)) raw->set_texture(texture);
    }
    // The roll's distance in canvas units: from where it starts to its end mark, plus its own height.
    if (auto* roll = m_scroller.get()) {
        const float target = m_scrollerTarget ? m_scrollerTarget->anchoredPosition().y : 0.0f;
        // With the roll starting at 0, the end mark at -1500 and a height of 400, the distance is
        // 0 + 1500 + 400 = 1900. The absolute value below keeps it positive whichever side the
        // mark lies on.
        m_scrollMax = roll->anchoredPosition().y - target + roll->sizeDelta().y;
        m_scrollMax = std::abs(m_scrollMax);
        // Measured first, then hidden until StartRoll shows it.
        roll->gameObject().SetActive(false);
    }
    m_backgroundScrollRate = m_pixelScale * m_scrollMax / std::max(0.001f, rollTime()) * 0.5f;
    for (int i = 0; i < int(m_plates.size()); ++i) ShowPlate(i, i == 0);
    if (m_camera && !m_plates.empty()) m_camera->set_backgroundColor(m_plates[0].m_color);
    const saveData::saveScrape info = saveData::GetAlbumInfo();
    // The saved colour is wrapped into the list, so a value outside it still picks an entry: with
    // five colours, 5 gives 0 and -1 gives 4.
    if (auto* cover = m_albumCover.get(); cover && !m_albumColors.empty())
        cover->set_color(m_albumColors[size_t(engine::PositiveMod(info.color, int(m_albumColors.size())))]);
    if (auto* name = m_albumName.get()) name->set_text(info.name ? *info.name : std::string());
    if (auto* date = m_albumDate.get())
        // LATER: the small font style on world-space text comes with text-mesh fonts.
        date->set_text(gameStateScript::GetString("album_childroom_year") + "-\n" +
                       gameStateScript::GetString("album_house_year"));
    SetResolution(engine::Screen::width(), engine::Screen::height());
    if (auto* lyrics = m_subtitles.get()) lyrics->SetGradientColor(engine::Color(0, 0, 0, 1));
}

// Canvas sizes are screen pixels divided by the whole-number scale s. At a scale of 3, a height of
// 1080 reaches the lyrics as 360.
void creditsScript::SetResolution(int width, int height) {
    const int s = albumScript::PixelScale(width, height);
    if (auto* lyrics = m_subtitles.get()) lyrics->SetResolution(height / s);
    m_pixelScale = float(s);
    m_pixelScaleDiv = 1.0f / float(s);
}

void creditsScript::Update() {
    const float dt = engine::Time::deltaTime;
    engine::Object* menu = m_skipMenu.get();
    if (m_skipMenuActive) {
        // Back is read only while the menu is open and the menu button only while it is closed, so
        // one frame cannot both open and close it.
        if (inputHandler::IsPressed(InputAction::Menu_Back, false)) Resume();
    } else if (inputHandler::IsPressed(InputAction::Gameplay_Menu, false)) {
        m_skipMenuActive = true;
        if (menu) {
            menu->SetActive(true);
            // The controls stay off until the menu has faded in completely; the fade step below
            // turns them on when it reaches 1.
            menu->SendMessage("ControlsActive", engine::Arg{false});
        }
        if (uiCursor* cursor = Cursor()) cursor->set_Behaviour(uiCursor::CursorBehaviour::Default);
        Pause(true);
    }
    // Runs at 4 per second, so a full fade takes a quarter of a second. Reversing it midway
    // continues from the current value instead of jumping.
    if (m_skipMenuActive && m_skipMenuLerp < 1) {
        m_skipMenuLerp = std::min(1.0f, m_skipMenuLerp + 4 * dt);
        if (menu) {
            menu->SendMessage("Lerp", engine::Arg{m_skipMenuLerp});
            if (m_skipMenuLerp >= 1) menu->SendMessage("ControlsActive", engine::Arg{true});
        }
    } else if (!m_skipMenuActive && m_skipMenuLerp > 0) {
        m_skipMenuLerp -= 4 * dt;
        if (menu) {
            if (m_skipMenuLerp <= 0) menu->SetActive(false);
            else
                menu->SendMessage("Lerp", engine::Arg{m_skipMenuLerp});
        }
        m_skipMenuLerp = std::max(0.0f, m_skipMenuLerp);
    }
    // Everything below stands still while paused, including the timer, the song delay and the
    // background. The menu's fade above must stay before this line, or it would freeze too.
    if (m_paused) return;
    if (m_songDelay > 0) {
        m_songDelay -= dt;
        // The volume is tested once, when the delay runs out. With master or music at 0 the
        // product is 0 and the lyrics are not started here, even if the volume is raised later.
        if (m_songDelay <= 0 &&
            engine::PlayerPrefs::GetFloat("volume_master", 1) * engine::PlayerPrefs::GetFloat("volume_music", 1) > 0)
            if (auto* lyrics = m_subtitles.get()) lyrics->Play(m_dark);
    }
    m_backgroundScroll += dt * m_backgroundScrollRate;
    // t0 and t1 bracket this frame, which lets SwapStep tell when a threshold is crossed and add
    // up curve differences.
    const float t0 = m_timer, t1 = m_timer + dt;
    m_timer = t1;
    switch (m_state) {
        case state::plate:
            if (m_plateCurrent < int(m_plates.size()) && t1 >= m_plates[size_t(m_plateCurrent)].m_length) {
                // Only the plate's length is taken off, so the excess counts towards the swap: a
                // length of 5 reached at 5.02 leaves 0.02. PlateSwap does not touch the timer
                // itself.
                m_timer -= m_plates[size_t(m_plateCurrent)].m_length;
                PlateSwap();
            }
            break;
        case state::plateSwap: SwapStep(t0, t1); break;
        case state::scroll:
            if (auto* roll = m_scroller.get())
                roll->set_anchoredPosition(
                    {roll->anchoredPosition().x,
                     Round(engine::Lerp(0, m_scrollMax, m_timer / std::max(0.001f, rollTime())) * m_pixelScale) /
                         m_pixelScale});
            if (m_timer >= rollTime()) {
                m_state = state::end;
                if (auto* roll = m_scroller.get()) roll->gameObject().SetActive(false);
                if (auto* end = m_end.get()) end->SetActive(true);
                // The closing screen counts from zero, so m_endTime is its own duration.
                m_timer = 0;
                if (auto* lyrics = m_subtitles.get()) lyrics->EnableGradient(false);
            }
            break;
        case state::end:
            if (auto* name = m_albumName.get()) name->set_text(std::string(name->text()));
            if (m_timer >= m_endTime) ReturnToMenu();
            break;
    }
    for (auto& a : m_animators)
        if (auto* animator = a.get()) animator->set_speed(1);
    // Rounded to screen pixels like the roll, then wrapped at 0.64 so the offset stays bounded. At
    // a scale of 1, a scroll of 140 gives 0.70, which wraps to 0.06.
    if (auto* bg = m_background.get())
        bg->set_localPosition(
            {0, engine::Repeat(Round(m_backgroundScroll * 0.5f * m_pixelScale) / m_pixelScale * 0.01f, 0.64f), 15});
}

// Leaves m_timer as it is: SwapStep takes off the swap's one second after calling this, and the
// rest counts towards the roll.
void creditsScript::StartRoll() {
    if (auto* group = m_plateGroup.get()) group->gameObject().SetActive(false);
    m_state = state::scroll;
    if (auto* roll = m_scroller.get()) roll->gameObject().SetActive(true);
}

// One frame of a change that lasts one second. PlateSwap has already moved m_plateCurrent on, so
// the outgoing plate is the one before it, and an index past the end means the roll comes next.
void creditsScript::SwapStep(float t0, float t1) {
    const int previous = m_plateCurrent - 1;
    const bool past = m_plateCurrent >= int(m_plates.size());
    const float s = m_pixelScale;
    if (!m_plateFade) {
        // The background moves by the curve's change over this frame, so the steps add up to the
        // same distance at any frame rate. A curve going from 0.4 to 0.5 with an offset of 600
        // adds 60.
        m_backgroundScroll += (m_plateCurve.Evaluate(t1) - m_plateCurve.Evaluate(t0)) * m_plateOffset;
        if (t1 >= 1) {
            ShowPlate(previous, false);
            if (past) {
                StartRoll();
            } else {
                SetPlateY(m_plateCurrent, 0);
                m_state = state::plate;
            }
            m_timer -= 1;
        } else {
            // Snapped to screen pixels: at a scale of 3, 10.4 becomes 31.2, then 31, then 10.33.
            // The incoming plate moves the same way, starting 600 lower.
            SetPlateY(previous, Round(m_plateCurveOut.Evaluate(t1) * m_plateOffset * s) / s);
            if (!past) SetPlateY(m_plateCurrent, Round(m_plateCurveIn.Evaluate(t1) * m_plateOffset * s) / s - 600);
        }
    } else if (t0 < 0.5f) {
        // The alpha falls from 1 to 0 over the first half: 0.8 at 0.1 seconds. The plates are
        // exchanged when nothing is visible.
        if (auto* group = m_plateGroup.get()) group->set_alpha(engine::InverseLerp(0.5f, 0, t1));
        if (t1 >= 0.5f) {
            ShowPlate(previous, false);
            if (!past) {
                SetPlateY(m_plateCurrent, 0);
                ShowPlate(m_plateCurrent, true);
            }
        }
    } else {
        // Rises again over the second half, 0.5 at 0.75 seconds. After the last plate there is
        // nothing to bring in, so the group stays invisible until StartRoll turns it off.
        if (!past)
            if (auto* group = m_plateGroup.get()) group->set_alpha(engine::InverseLerp(0.5f, 1, t1));
        if (t1 >= 1) {
            if (past) StartRoll();
            else
                m_state = state::plate;
            m_timer -= 1;
        }
    }
    if (previous >= 0 && previous < int(m_plates.size())) {
        const engine::Color from = m_plates[size_t(previous)].m_color;
        const engine::Color to = past ? m_scrollerColor : m_plates[size_t(m_plateCurrent)].m_color;
        // Clamped because the last frame usually overshoots 1; it then lands exactly on the new
        // colour. The lyrics' band follows the same blend.
        const engine::Color c = engine::Color::Lerp(from, to, engine::Clamp01(t1));
        if (auto* cam = m_camera.get()) cam->set_backgroundColor(c);
        if (auto* lyrics = m_subtitles.get()) lyrics->SetGradientColor(c);
    }
}

// Only sets the change up; SwapStep carries it out on the following frames. Going past the last
// plate is allowed and leads to the roll.
void creditsScript::PlateSwap() {
    m_plateCurrent += 1;
    m_state = state::plateSwap;
    if (!m_plateFade && m_plateCurrent < int(m_plates.size())) {
        // Placed before it is shown, so it does not appear at an old position.
        SetPlateY(m_plateCurrent, -600);
        ShowPlate(m_plateCurrent, true);
    } else if (auto* lyrics = m_subtitles.get()) {
        // Reached when plates fade or when the last one leaves; a slide from plate to plate does
        // not touch the band.
        lyrics->EnableGradient(true);
    }
}

void creditsScript::Pause(bool _pause) {
    // A repeated request does nothing, and nothing can resume the credits while the skip menu is
    // open.
    if (_pause == m_paused || (!_pause && m_skipMenuActive)) return;
    m_paused = _pause;
    if (auto* lyrics = m_subtitles.get()) lyrics->Pause(_pause);
    // Only the first plate's animator is stopped. The timer is held meanwhile, so resuming finds
    // the same plate and sets its speed back to 1.
    if (m_plateCurrent == 0 && !m_plates.empty() && m_plates[0].m_root)
        if (auto* animator = m_plates[0].m_root->GetComponentInChildren<engine::Animator>(true))
            animator->set_speed(_pause ? 0.0f : 1.0f);
}

void creditsScript::Resume() {
    // Must be cleared before Pause(false) below, which would otherwise refuse. Update then fades
    // the menu out and deactivates it.
    m_skipMenuActive = false;
    if (engine::Object* menu = m_skipMenu.get()) menu->SendMessage("ControlsActive", engine::Arg{false});
    if (uiCursor* cursor = Cursor()) {
        cursor->set_Behaviour(uiCursor::CursorBehaviour::Custom);
        cursor->SetCursorState(uiCursor::cursorState::hide);
    }
    Pause(false);
}

void creditsScript::Skip() { ReturnToMenu(); }

void creditsScript::ReturnToMenu() {
    // The skip button and the end timer both lead here; only the first call starts a scene change.
    if (m_returned) return;
    m_returned = true;
    if (m_returnAlbum) {
        gameStateScript::set_albumPage(8);
        gameStateScript::SetAlbumLoadGame();
        gameStateScript::LoadSceneFade("album", 0.25f, true);
    } else {
        gameStateScript::LoadSceneFade("title", 0.25f);
    }
    // Stops Update while the scene fades out.
    set_enabled(false);
}

// ---- lyrics ------------------------------------------------------------------------------------

void creditsSubtitleScript::lyrics::fields(engine::Fields& f) {
    f("id", id);
    f("frameStart", frameStart);
    f("frameEnd", frameEnd);
}

void creditsSubtitleScript::fields(engine::Fields& f) {
    f("m_text", m_text);
    f("m_textBack", m_textBack);
    f("m_gradient", m_gradient);
    f("m_gradientColor", m_gradientColor);
    f("m_lyricsA", m_lyricsA);
    f("m_lyricsB", m_lyricsB);
    f("m_gradientAnchorOffset", m_gradientAnchorOffset);
}

void creditsSubtitleScript::Start() {
    HideLyric();
    auto font = gameStateScript::GetFont(stringIdScript::fontStyle::small);
    if (font) {
        if (auto* t = m_text.get()) t->set_font(font);
        for (auto& b : m_textBack)
            if (auto* t = b.get()) t->set_font(font);
    }
    PlaceBand();
    // Play may run before Start; its progress is then left alone.
    if (!m_playing) m_currentFrame = -1;
}

void creditsSubtitleScript::Play(bool _dark) {
    m_dark = _dark;
    m_playing = true;
    gameObject().SetActive(true);
    m_currentLyric = 0;
    m_currentFrame = -1;
    // The clock starts at half a second, which is frame 30, so a line due before that appears on
    // the first update.
    m_currentTime = 0.5f;
}

void creditsSubtitleScript::ShowLyric() {
    const auto& list = Lyrics();
    if (m_currentLyric < 0 || m_currentLyric >= int(list.size())) return;
    const std::string text = gameStateScript::GetString(list[size_t(m_currentLyric)].id);
    if (auto* t = m_text.get()) {
        t->set_text(text);
        t->gameObject().SetActive(true);
    }
    for (auto& b : m_textBack)
        if (auto* t = b.get()) {
            t->set_text(text);
            t->gameObject().SetActive(true);
        }
}

void creditsSubtitleScript::HideLyric() {
    if (auto* t = m_text.get()) t->gameObject().SetActive(false);
    for (auto& b : m_textBack)
        if (auto* t = b.get()) t->gameObject().SetActive(false);
}

bool creditsSubtitleScript::lyricShown() const { return m_text && m_text->gameObject().activeSelf(); }

void creditsSubtitleScript::PlaceBand() {
    auto* band = m_gradient.get();
    if (!band) return;
    // The band slides in but fades out. Coming in, it is opaque and its offset shrinks with the
    // cube of the value: at 0.5 it still has 0.875 of the offset, at 1 none.
    if (m_gradientTarget > 0.5f) {
        const float v = m_gradientValue;
        band->set_anchoredPosition({band->anchoredPosition().x, m_gradientAnchorOffset * (1 - v * v * v)});
        if (auto* g = band->GetComponent<engine::ui::CanvasGroup>()) g->set_alpha(1);
    } else if (auto* g = band->GetComponent<engine::ui::CanvasGroup>()) {
        // Going out, it keeps its place and only the alpha drops: 0.25 at half the value.
        g->set_alpha(m_gradientValue * m_gradientValue);
    }
}

void creditsSubtitleScript::Update() {
    if (m_paused) return;
    // Moves at 1 per second and runs before the test for playing, so the band can move without
    // lyrics.
    if (m_gradientValue != m_gradientTarget) {
        m_gradientValue = engine::MoveTowards(m_gradientValue, m_gradientTarget, engine::Time::deltaTime);
        PlaceBand();
    }
    if (!m_playing) return;
    m_currentTime += engine::Time::deltaTime;
    // Lyric times are counted in sixtieths of a second, whatever the display's rate. A number
    // already handled is skipped below.
    const int f = int(Round(60 * m_currentTime));
    const auto& list = Lyrics();
    if (f > m_currentFrame && m_currentLyric >= 0 && m_currentLyric < int(list.size())) {
        const lyrics& line = list[size_t(m_currentLyric)];
        // A line is waiting while its start lies ahead of the last handled frame. Take one line
        // from 60 to 120 and the next at 150: the first shows at 60, hides at 120, and the next
        // shows at 150.
        if (line.frameStart > m_currentFrame) {
            if (f >= line.frameStart) ShowLyric();
        } else if (m_currentLyric + 1 < int(list.size()) && f >= list[size_t(m_currentLyric) + 1].frameStart) {
            ++m_currentLyric;
            ShowLyric();
        } else if (line.frameEnd > 0 && f >= line.frameEnd) {
            ++m_currentLyric;
            HideLyric();
            // The last line has ended, so the band fades out as well.
            if (m_currentLyric >= int(list.size())) m_gradientTarget = 0;
        }
        m_currentFrame = f;
    }
}

void creditsSubtitleScript::SetResolution(int _height) {
    // Blends between two layouts by canvas height: 360 gives a band of 20 and an offset of -20,
    // 372 gives 32 and -58, and 366 gives 26 and -39.
    const float k = engine::InverseLerp(360, 372, float(_height));
    if (auto* band = m_gradient.get()) band->set_sizeDelta({0, Round(engine::Lerp(20, 32, k))});
    m_gradientAnchorOffset = Round(engine::Lerp(-20, -58, k));
    if (auto* band = m_gradient.get()) {
        const float v = m_gradientValue;
        band->set_anchoredPosition({band->anchoredPosition().x, m_gradientAnchorOffset * (1 - v * v * v)});
    }
}

void creditsSubtitleScript::SetGradientColor(engine::Color _color) {
    // A slightly darker shade of the background, always opaque: a red of 130/255 becomes 100/255.
    const engine::Color c{_color.r - 30.0f / 255, _color.g - 29.0f / 255, _color.b - 26.0f / 255, 1};
    for (auto& i : m_gradientColor)
        if (auto* image = i.get()) image->set_color(c);
}

// ---- the roll ----------------------------------------------------------------------------------

void creditsCombinerScript::credit::fields(engine::Fields& f) {
    f("role", role);
    f("name", name);
}

void creditsCombinerScript::fields(engine::Fields& f) {
    f("m_roleTint", m_roleTint);
    f("m_width", m_width);
    f("m_credits", m_credits);
    f("m_localiseRoles", m_localiseRoles);
    f("m_style", m_style);
}

void creditsCombinerScript::OnEnable() {
    // Without this flag the text component keeps the text and font it already has.
    if (!m_localiseRoles) return;
    SetStyle();
    LocaliseCredits();
}

void creditsCombinerScript::SetStyle() {
    // noneSet keeps the component's own font, as does a style for which no font is returned.
    if (m_style == stringIdScript::fontStyle::noneSet) return;
    if (auto* text = GetComponent<engine::ui::Text>())
        if (auto font = gameStateScript::GetFont(m_style)) text->set_font(font);
}

std::string creditsCombinerScript::Combined() const {
    // Room for six hex digits and the terminator. A tint of (1, 0.5, 0) gives FF8000.
    char tint[8];
    std::snprintf(tint, sizeof tint, "%02X%02X%02X", int(Round(m_roleTint.r * 255)), int(Round(m_roleTint.g * 255)),
                  int(Round(m_roleTint.b * 255)));
    std::string out;
    for (size_t i = 0; i < m_credits.size(); ++i) {
        // Each entry is a coloured role line with the name below; this puts an empty line between
        // entries but not before the first.
        if (i > 0) out += "\n\n";
        out += "<color=#" + std::string(tint) + ">" + gameStateScript::GetString(m_credits[i].role) + "</color>\n";
        // The two characters backslash and n stand for a line break.
        const std::string& name = m_credits[i].name;
        for (size_t c = 0; c < name.size(); ++c) {
            // A backslash that ends the name has nothing after it to test and is copied as it is.
            if (name[c] == '\\' && c + 1 < name.size() && name[c + 1] == 'n') {
                out.push_back('\n');
                ++c;
            } else {
                out.push_back(name[c]);
            }
        }
    }
    return out;
}

void creditsCombinerScript::LocaliseCredits() {
    // The one text with colour spans: the roll's own roles, never a name a player typed.
    if (auto* text = GetComponent<engine::ui::Text>()) {
        text->set_supportRichText(true);
        text->set_text(Combined());
    }
}
