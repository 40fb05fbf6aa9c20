// What each page shows: the cover, a stage page's photo and caption, the credits page, the picture
// on the turning page, the colours, the arrows and the two pulses.
#include <cmath>
#include <cstring>

#include "album/albumManagerScript.h"
#include "album/albumScript.h"
#include "album/albumShow.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/log.h"
#include "engine/io/png.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "input/vibrationScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/stringIdScript.h"
#include "ui/uiSmallStarSpawner.h"

using engine::Vector2;

namespace {

// StageKey reads this list by stage number, so its order has to match kRooms below, and
// c_stageCount may not exceed the eight entries here.
const char* const kStageKeys[] = {"childroom",   "studioapt", "sharehouse", "boyfriendapt",
                                  "parenthouse", "soloapt",   "partnerapt", "house"};

// The rooms of each stage by zone index, as a completed page names the room it was saved in.
const std::vector<std::vector<const char*>> kRooms = {
    {"bedroom"},
    {"bedroom", "bathroom", "kitchenette"},
    {"livingroom", "kitchen", "bathroom", "bedroom", "diningroom"},
    {"livingroom", "bedroom", "bathroom", "kitchen"},
    {"bedroom", "bathroom"},
    {"livingroom", "bathroom", "bedroom", "office", "kitchen"},
    {"livingroom", "bathroom", "bedroom", "office", "kitchen"},
    {"foyer", "bathroom", "closet", "bedroom", "nursery", "toilet", "office", "diningroom", "kitchen", "livingroom"},
};

// Null entries in the list are passed over by Place, so a scene may leave some of them unset.
void PlaceAll(const std::vector<engine::Ref<engine::ui::RectTransform>>& list, Vector2 at) {
    for (auto& r : list) albumShow::Place(r, at);
}

}  // namespace

// A stage outside the range gives an empty key, which StageCaption takes as its sign to refuse.
std::string albumScript::StageKey(int _stage) { return _stage >= 0 && _stage < c_stageCount ? kStageKeys[_stage] : ""; }

// Builds the string id of a page's caption from the saved state. State 3 names the dark star and
// state 1 gives an empty id with true, meaning the label is to be set to nothing. State 2 names
// the room: stage 1 with zone 2 gives "album_studioapt_kitchenette". Other states return false and
// leave _id untouched, so the caller keeps the old caption.
bool albumScript::StageCaption(int _stage, int _state, int _zone, std::string& _id) {
    const std::string key = StageKey(_stage);
    if (key.empty()) return false;
    if (_state == 3) {
        _id = "album_" + key + "_darkstar";
        return true;
    }
    if (_state == 1) {
        _id = "";
        return true;
    }
    if (_state != 2) return false;
    // The first stage has a single room, so its zone number is not looked at and cannot make the
    // caption fail.
    if (_stage == 0) {
        _id = "album_childroom_bedroom";
        return true;
    }
    const auto& rooms = kRooms[size_t(_stage)];
    // The zone comes from the save record and may not fit the stage. Stage 4 has two rooms, so
    // zone 2 is refused here instead of reading past the list.
    if (_zone < 0 || _zone >= int(rooms.size())) return false;
    _id = "album_" + key + "_" + rooms[size_t(_zone)];
    return true;
}

// An empty id is stored like any other. A label that has not started is set even when the id
// already matches.
void albumScript::SetCaption(stringIdScript* _label, const std::string& _id) {
    if (!_label) return;
    // Pages show again every frame while they turn; a label already showing the id is left alone (it
    // follows language changes by itself).
    if (_label->m_stringID == _id && _label->started()) return;
    _label->m_stringID = _id;
    _label->SetString();
}

// Turns the PNG bytes of a record into _texture. The texture is changed only once decoding has
// succeeded, so a false result leaves the picture it held before.
bool albumScript::DecodePhoto(const std::vector<uint8_t>* _png, int _stage, engine::Texture& _texture) {
    // Hashes the bytes themselves and not their address, so the same bad photo loaded into a new
    // buffer does not warn again, while a different bad photo of that stage does. A missing photo
    // counts as key 0.
    const size_t key = _png ? std::hash<std::string_view>{}(
                                  std::string_view(reinterpret_cast<const char*>(_png->data()), _png->size()))
                            : 0;
    auto warn = [&](const std::string& why) {
        for (const auto& w : m_warnedPhotos)
            if (w.first == _stage && w.second == key) return;
        m_warnedPhotos.emplace_back(_stage, key);
        engine::Log::Warning("albumScript : the photo of stage " + StageKey(_stage) + " is not shown: " + why, this);
    };
    if (!_png || _png->empty()) {
        warn("there is none");
        return false;
    }
    // The size is checked before the decoder sees the bytes, so an oversized file costs no
    // decoding work.
    if (_png->size() > c_maxPhotoBytes) {
        warn("its file is " + std::to_string(_png->size()) + " bytes");
        return false;
    }
    // The decoder gets its own limits because a small file can still declare a huge picture. The
    // pixel product is taken in 64 bits so that it cannot overflow an int.
    engine::PngLimits limits;
    limits.maxWidth = c_photoWidth;
    limits.maxHeight = c_photoHeight;
    limits.maxPixels = int64_t{c_photoWidth} * c_photoHeight;
    limits.maxFileBytes = c_maxPhotoBytes;
    try {
        engine::RgbaImage image = engine::Png::Decode(*_png, limits);
        // A smaller photo keeps its own size: the raw image stretches it over the photo's rectangle.
        _texture.Resize(image.width, image.height);
        // The copy takes its length from the decoded image, so the Resize above has to come first
        // to give the texture matching room.
        std::memcpy(_texture.data(), image.pixels.data(), image.pixels.size());
        return true;
    } catch (const std::exception& e) {
        // A decoding error ends here as a warning, so a damaged photo does not stop the rest of
        // the page from being set up.
        warn(e.what());
        return false;
    }
}

// Writes the album's name both into the editable field on the cover and into the text used for the
// turning cover, so the two agree when one replaces the other.
void albumScript::SetNameText(const std::string& _name) {
    if (auto* field = m_albumCoverName.get()) {
        // Set without notifying, so the field's change handlers do not run as if the player had
        // typed the name.
        if (field->text() != _name) field->SetTextWithoutNotify(_name);
        // Names come from the keyboard or a file: shown as typed, never as markup.
        if (auto* text = field->textComponent()) text->set_supportRichText(false);
    }
    if (auto* cover = m_coverRenderTextureText.get()) {
        cover->set_supportRichText(false);
        if (cover->text() != _name) cover->set_text(_name);
    }
}

// Shifts the ring parts by the distance between the first and the last turned page. With page 0 at
// (0, 0), page 2 at (-4, 4) and _upto 3, the masks go to (-4, 4) and the ring backs to (4, -4).
// Fewer than two turned pages give no shift.
void albumScript::SetTurnedPageOffsets(int _upto) {
    Vector2 d{0, 0};
    // Testing _upto >= 2 first keeps the cast of _upto - 1 from wrapping to a huge index.
    if (_upto >= 2 && size_t(_upto - 1) < m_flippedPages.size() && !m_flippedPages.empty()) {
        auto* last = m_flippedPages[size_t(_upto - 1)].get();
        auto* first = m_flippedPages[0].get();
        if (last && first) d = last->anchoredPosition() - first->anchoredPosition();
    }
    PlaceAll(m_ringBackMasks, d);
    PlaceAll(m_ringBacks, d * -1.0f);
}

// Lays out the album at rest on one page: -1 is the cover, 0 to 7 are stages and anything above is
// the credits. A page that is refused returns before m_stage or the layout changes, though the
// name and the pulse delay are already updated by then.
void albumScript::SetStage(int _page) {
    SetNameText(m_name);
    // The video pulse climbs by 6 a second and rests while negative, so -4 gives about 0.67
    // seconds of quiet after a page change. The minimum keeps a longer wait that is already
    // running.
    if (_page != m_stage) m_videoPulseValue = std::min(m_videoPulseValue, _page == -1 ? 0.0f : -4.0f);
    if (_page == -1) {
        albumShow::Object(m_albumCover, true);
        albumShow::Object(m_albumCover2, true);
        albumShow::Object(m_albumCover1, false);
        m_stage = -1;
        // Deleting and cloning need an album that is saved and has a name, so a new one offers
        // neither.
        const bool offer = !m_newAlbum && !m_name.empty();
        albumShow::Owner(m_buttonDelete, offer);
        albumShow::Owner(m_buttonClone, offer);
        // At the save limit the clone button stays visible but cannot be pressed.
        if (auto* clone = m_buttonClone.get()) clone->set_interactable(saveData::SaveCount() < saveData::MaxSaves());
        albumShow::Owner(m_buttonPlay, false);
        albumShow::Owner(m_buttonStartOver, false);
        albumShow::Owner(m_buttonVideo, false);
        PlaceAll(m_backCoverOffset, {0, 0});
        albumShow::Place(m_pageBack, {0, 0});
        // The same place that the formula for inner pages gives with no page turned.
        PlaceAll(m_ringFronts, {21, -16});
        PlaceAll(m_ringBackMasks, {0, 0});
        for (auto& p : m_flippedPages) albumShow::Owner(p, false);
        return;
    }
    // This also guards the credits, which need m_completedStage to be at least the page asked for.
    if (_page > m_completedStage) {
        engine::Log::Warning("stage " + std::to_string(_page) + " hasn't been reached yet", this);
        return;
    }
    saveData::saveDataStage record;
    const bool stagePage = _page <= 7;
    if (stagePage) {
        record = saveData::GetStage(_page);
        // Checked before the first object is switched, so a stage without saved zones leaves the
        // current page standing whole.
        if (!record.zones || record.zones->empty()) {
            engine::Log::Warning("no data found for stage " + std::to_string(_page), this);
            return;
        }
    }
    albumShow::Object(m_albumCover, false);
    albumShow::Object(m_albumCover2, false);
    albumShow::Object(m_albumCover1, true);
    albumShow::Owner(m_buttonDelete, false);
    albumShow::Owner(m_buttonClone, false);
    albumShow::Owner(m_buttonPlay, true);
    // Each turned page moves the layers 2 units left and 2 up. Page 3 puts the back cover at (-6,
    // 6) and the ring fronts at (15, -10). The cap at 8 gives all credits pages the same place.
    const float p = float(std::min(_page, 8));
    PlaceAll(m_backCoverOffset, {-2 * p, 2 * p});
    PlaceAll(m_ringFronts, {21 - 2 * p, 2 * p - 16});
    albumShow::Place(m_pageBack, {-2 * p, 2 * p});
    albumShow::Place(m_pageRoot, {-2 * p, 2 * p});
    SetTurnedPageOffsets(_page);
    // Page 3 shows turned pages 0, 1 and 2. The last of them is the one SetTurnedPageOffsets
    // measured to.
    for (size_t i = 0; i < m_flippedPages.size(); ++i) albumShow::Owner(m_flippedPages[i], int(i) < _page);
    if (!stagePage) {
        // Any page above 7 is stored as 8, so the rest of the class sees one credits page.
        m_stage = 8;
        albumShow::Owner(m_stagePreview, false);
        if (auto* credits = m_stagePreviewCredits.get()) {
            if (!m_stagePreviewCreditsArt.empty()) credits->set_sprite(m_stagePreviewCreditsArt[0]);
            credits->gameObject().SetActive(true);
        }
        albumShow::Owner(m_buttonStartOver, false);
        albumShow::Owner(m_buttonVideo, false);
        SetCaption(m_stageMonthYear.get(), "");
        SetCaption(m_stageDesc.get(), saveData::DarkStarClear() ? "album_credits_darkstar" : "album_credits");
        return;
    }
    m_stage = _page;
    albumShow::Owner(m_stagePreviewCredits, false);
    // The key is the address of the photo's buffer, despite the name m_previewHash, so comparing
    // it is cheap enough for every frame of a turn. A record without a photo has key 0 and goes to
    // DecodePhoto each time, which returns at once and warns once.
    const size_t key = record.image ? reinterpret_cast<size_t>(record.image.get()) : 0;
    if (key == 0 || key != m_previewHash) {
        // Tried once per record: bytes that failed keep the previous picture without a retry.
        if (m_stagePreviewTex) DecodePhoto(record.image.get(), _page, *m_stagePreviewTex);
        m_previewHash = key;
        if (auto* preview = m_stagePreview.get()) preview->set_texture(m_stagePreviewTex);
    }
    if (auto* preview = m_stagePreview.get()) preview->set_color(engine::Color::white());
    albumShow::Owner(m_buttonStartOver, true);
    // The video button needs more than five history entries and a matching checksum. The checksum
    // is compared last, so stages without history skip it.
    const bool replay = record.history && record.history->size() > 5 && gameStateScript::CompareChecksums(_page, true);
    albumShow::Owner(m_buttonVideo, replay);
    SetCaption(m_stageMonthYear.get(), "album_" + StageKey(_page) + "_date");
    std::string caption;
    // A false result keeps the label's old text. Only state 2 is logged, since there it means a
    // bad room number.
    if (StageCaption(_page, record.state, record.zone, caption)) SetCaption(m_stageDesc.get(), caption);
    else if (record.state == 2)
        engine::Log::Warning("albumScript : stage " + StageKey(_page) + " names room " + std::to_string(record.zone) +
                                 ", which it does not have",
                             this);
}

// Jumps to a page without turning: the seek position and its target become equal, leaving no
// distance to animate.
void albumScript::SnapSeek(int _page) {
    m_seekPage = float(_page);
    m_seekPageTarget = _page;
    SetStage(_page);
}

// Fills the page that is seen while turning. It has its own texture and key because it can show a
// different stage from the page lying beneath it.
void albumScript::SetupRenderTexture(int _page) {
    if (_page < 0 || _page > 7) return;
    const saveData::saveDataStage record = saveData::GetStage(_page);
    const size_t key = record.image ? reinterpret_cast<size_t>(record.image.get()) : 0;
    // The key is recorded only when a texture exists to decode into, so a missing texture does not
    // mark the photo as done.
    if (m_pageRenderTextureSource && (key == 0 || key != m_turnHash)) {
        DecodePhoto(record.image.get(), _page, *m_pageRenderTextureSource);
        m_turnHash = key;
    }
    if (auto* photo = m_pageRenderTexturePhoto.get()) photo->set_texture(m_pageRenderTextureSource);
    if (!m_pageRenderTextureText.empty())
        SetCaption(m_pageRenderTextureText[0].get(), "album_" + StageKey(_page) + "_date");
    std::string caption;
    if (m_pageRenderTextureText.size() > 1 && StageCaption(_page, record.state, record.zone, caption))
        SetCaption(m_pageRenderTextureText[1].get(), caption);
}

// Derives the shades from two colours: album parts and their buttons follow _color, while the
// camera and the floating buttons follow _background.
void albumScript::AlbumColor(engine::Color _color, engine::Color _background) {
    const engine::Color cover{_color.r * 0.8f, _color.g * 0.8f, _color.b * 0.8f, 1};
    for (auto& i : m_albumColor)
        if (auto* image = i.get()) image->set_color(cover);
    // Multiplies the album colour by a warm brown, so a white album gets buttons of about (0.55,
    // 0.50, 0.47).
    const engine::Color b{139.0f / 255 * _color.r, 128.0f / 255 * _color.g, 119.0f / 255 * _color.b, _color.a};
    for (auto& s : m_albumButtonColor)
        if (auto* sel = s.get()) {
            auto colors = sel->colors();
            colors.normalColor = b;
            colors.disabledColor = {b.r, b.g, b.b, 0.5f};
            sel->set_colors(colors);
        }
    // These images picture the cover's buttons during a turn, so they take the same
    // half-transparent look as a disabled button.
    for (auto& i : m_RenderTextureCoverButtons)
        if (auto* image = i.get()) image->set_color({b.r, b.g, b.b, 0.5f});
    if (auto* cam = engine::Camera::main()) cam->set_backgroundColor(_background);
    // The floating buttons sit 0.25 brighter than the background to stay visible on it: a channel
    // of 0.5 gives 0.75.
    const engine::Color f{_background.r + 0.25f, _background.g + 0.25f, _background.b + 0.25f, _background.a + 1};
    for (auto& s : m_floatingButtonColor)
        if (auto* sel = s.get()) {
            auto colors = sel->colors();
            colors.normalColor = f;
            // The disabled alpha is kept as the scene set it; only the hue follows the background.
            colors.disabledColor = {f.r, f.g, f.b, colors.disabledColor.a};
            sel->set_colors(colors);
        }
    if (auto* start = m_buttonStart.get())
        if (auto* spawner = start->m_starSpawner.get())
            if (spawner->m_colors.size() > 2) spawner->m_colors[2] = f;
}

void albumScript::PlayPageSound(pageSound _sound) {
    using m = vibrationScript::moment;
    // Indexed by the value of pageSound, so the order here must follow that enum.
    static const m kMoments[] = {m::albumOpen, m::albumClose, m::albumPageLeft, m::albumPageRight};
    vibrationScript::Trigger(kMoments[int(_sound)], 0.5f);
}

// ---- arrows ------------------------------------------------------------------------------------

void albumScript::SetPrevNextButtons(bool _instant) {
    m_buttonPrevLerpTarget = m_seekPageTarget == -1 ? 0.0f : 1.0f;
    // With m_completedStage at 3, page 1 has a next arrow because 1 < 2, while page 2 has one only
    // if stage 3 is in progress.
    m_buttonNextLerpTarget = (m_seekPageTarget < m_completedStage - 1 ||
                              saveData::GetStageInProgress(m_seekPageTarget + 1))
                                 ? 1.0f
                                 : 0.0f;
    if (_instant) {
        m_buttonPrevLerp = m_buttonPrevLerpTarget;
        m_buttonNextLerp = m_buttonNextLerpTarget;
        SetButton(m_buttonPrev.get(), m_buttonPrevLerp, true);
        SetButton(m_buttonNext.get(), m_buttonNextLerp, true);
        return;
    }
    // The objects are switched on before the fade, because SetButton activates them only at its
    // end and the frames in between would stay hidden.
    if (m_buttonPrevLerpTarget > 0) albumShow::Owner(m_buttonPrev, true);
    if (m_buttonNextLerpTarget > 0) {
        albumShow::Owner(m_buttonNext, true);
        const float d = m_buttonStart ? m_buttonStart->delay() : 0.0f;
        // A negative value keeps the arrow invisible while it climbs at 3 a second. A delay of 2
        // starts it at -7, so it begins to appear after about 2.33 seconds.
        if (d > 0) m_buttonNextLerp = -3 * d - 1;
    }
}

// Without _instant only the targets change, and ArrowStep fades the arrows out and then
// deactivates them.
void albumScript::HidePrevNextButtons(bool _instant) {
    m_buttonPrevLerpTarget = 0;
    m_buttonNextLerpTarget = 0;
    if (_instant) {
        m_buttonPrevLerp = 0;
        m_buttonNextLerp = 0;
        SetButton(m_buttonPrev.get(), 0, true);
        SetButton(m_buttonNext.get(), 0, true);
    }
}

void albumScript::EvalPrevNextButtons() {
    SetPrevNextButtons(true);
    EvalStartButton(false);
}

// Draws an arrow at one point of its fade. Only _finish changes whether the object is active and
// can be pressed, so that is settled once, at the end.
void albumScript::SetButton(engine::ui::Button* _button, float _lerp, bool _finish) {
    if (!_button) return;
    auto* image = _button->GetComponent<engine::ui::Image>();
    if (image) {
        if (_lerp < 0) {
            image->set_enabled(false);
        } else {
            image->set_enabled(true);
            if (!m_buttonArrowFrames.empty()) {
                // Picks frame 0 to 4 by rounding, so 0.5 shows frame 2; the clamp covers a shorter
                // list of frames.
                const int frame = std::clamp(int(engine::Round(4 * _lerp)), 0, int(m_buttonArrowFrames.size()) - 1);
                image->set_sprite(m_buttonArrowFrames[size_t(frame)]);
            }
        }
    }
    if (_finish) {
        if (_lerp > 0.5f) {
            _button->gameObject().SetActive(true);
            if (image) image->set_raycastTarget(true);
            _button->set_interactable(true);
        } else {
            _button->gameObject().SetActive(false);
        }
    }
}

void albumScript::ArrowStep(engine::ui::Button* _button, float& _value, float _target, float dt) {
    // An arrow at its target is left alone, so the finishing call to SetButton happens once, on
    // the step that arrives. A full fade takes a third of a second.
    if (engine::Approximately(_value, _target)) return;
    _value = engine::MoveTowards(_value, _target, 3 * dt);
    SetButton(_button, _value, engine::Approximately(_value, _target));
}

// ---- pulses ------------------------------------------------------------------------------------

void albumScript::EvaulateVideoPulse(float _offset) {
    if (gameStateScript::tutorialPlayback()) {
        EndVideoPulse();
        return;
    }
    m_videoPulse = true;
    // The offset is a delay in seconds, turned into the pulse's own speed: 2 gives -12, which
    // takes 2 seconds to climb to 0.
    m_videoPulseValue = -6 * _offset;
}

void albumScript::EndVideoPulse() {
    // With no pulse running the image keeps its current colour.
    if (!m_videoPulse) return;
    if (auto* image = m_videoImage.get()) image->set_color({0.5f, 0.5f, 0.5f, 1});
    m_videoPulse = false;
    m_videoPulseValue = 0;
}

void albumScript::VideoPulseStep(float dt) {
    if (!m_videoPulse) return;
    m_videoPulseValue += 6 * dt;
    // At 0 the wave starts from 0.5, the same grey as the wait, so there is no jump. It peaks at 1
    // and repeats about every 1.05 seconds.
    float g = m_videoPulseValue < 0 ? 0.5f : 0.75f - 0.25f * std::cos(m_videoPulseValue);
    // With animation off the image holds a steady bright grey, even during the delay.
    if (!m_videoPulseAnimate) g = 0.8f;
    if (auto* image = m_videoImage.get()) image->set_color({g, g, g, 1});
}

void albumScript::PulseStickerButton() {
    m_stickersAppear = true;
    m_stickersAppearLerp = 0;
    // Made transparent at once, so the button does not flash at full strength before the first
    // StickerAppearStep.
    SetStickerButtonAlpha(0);
    auto* button = m_stickerButton.get();
    auto* start = m_buttonStart.get();
    uiSmallStarSpawner* spawner = start ? start->m_starSpawner.get() : nullptr;
    if (!button || !spawner) return;
    auto* b = button->GetComponent<engine::ui::RectTransform>();
    auto* s = spawner->GetComponent<engine::ui::RectTransform>();
    if (!b || !s) return;
    const Vector2 bp = b->anchoredPosition(), sp = s->anchoredPosition(), size = b->sizeDelta();
    // The burst is placed relative to the spawner, half the button's width right and half its
    // height down from its anchored position. A 20 by 20 button at (10, -10) with the spawner at
    // the origin gives (20, -20).
    spawner->Burst(size.x / 2 + bp.x - sp.x, bp.y - sp.y - size.y / 2);
}

void albumScript::SetStickerButtonAlpha(float alpha) {
    engine::ui::Button* button = m_stickerButton.get();
    if (!button) return;
    if (auto* image = button->gameObject().GetComponent<engine::ui::Image>()) {
        engine::Color c = image->color();
        c.a = alpha;
        image->set_color(c);
    }
}

void albumScript::StickerAppearStep(float dt) {
    if (!m_stickersAppear) return;
    // The appearance takes two seconds and stops exactly at 1.
    m_stickersAppearLerp = std::min(1.0f, m_stickersAppearLerp + 0.5f * dt);
    if (auto* button = m_stickerButton.get())
        if (auto* image = button->GetComponent<engine::ui::Image>()) {
            // A scene without a gradient fades the image in by its alpha alone.
            engine::Color c = image->color();
            if (m_stickersAppearEffect.colorKeys.empty()) c.a = m_stickersAppearLerp;
            else
                c = m_stickersAppearEffect.Evaluate(m_stickersAppearLerp);
            image->set_color(c);
        }
    // Cleared after the colour is written, so the final step still shows the gradient's end.
    if (m_stickersAppearLerp >= 1) m_stickersAppear = false;
}
