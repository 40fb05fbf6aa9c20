// What the open album's controls do to saves and scenes: configuring it for a save or a new album,
// the name on the cover, the start button's offer, turning pages, starting the next stage (behind
// the advert dialog), revisiting a page, the sticker collection and the way back to the stack.
#include <filesystem>

#include "album/albumManagerScript.h"
#include "album/albumScript.h"
#include "album/albumShow.h"
#include "album/albumText.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "input/GameState.h"
#include "input/inputHandler.h"
#include "input/vibrationScript.h"
#include "state/AndroidAdLib.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

namespace {

// Sets the album up for a save, a new album or a copy, and turns button presses into saves and
// scene loads. m_stage is the page on view, with -1 for the cover, and m_newAlbum and m_cloneAlbum
// tell whether a save exists yet. ConfigureAlbum or NewAlbum must set this state first, since the
// naming, start button and page turning code all branch on it. Starting goes from StartStage to
// loadScene, directly on the cover and through the advert dialog on stage pages, while LoadStage
// reopens the page on view.
const char* const kScenes[] = {"1_childRoom", "2_studioApt",  "3_shareHouse", "4_boyfriendApt", "5_parentHouse",
                               "6_soloApt",   "7_partnerApt", "8_house",      "9_credits"};

// Widest name the cover's field shows, in its canvas units.
constexpr float kMaxNameWidth = 210;


// Takes a pointer to member so that the null test on the manager comes before its field is read.
void Hook(const albumManagerScript* m, const std::string albumManagerScript::*hook) {
    if (m) albumManagerScript::PlayHook(m->*hook);
}

}  // namespace

// Pages outside 0 to 8 give an empty name, which SceneExists refuses, so callers may pass m_stage
// + 1 unchecked: page 7 gives "9_credits", page 8 gives "".
std::string albumScript::SceneOfPage(int _page) { return _page >= 0 && _page < 9 ? kScenes[_page] : ""; }

bool albumScript::SceneExists(const std::string& _scene) const {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    if (!_scene.empty() && std::filesystem::is_regular_file(engine::Assets::Resolve("scenes/" + _scene + ".json"), ec))
        return true;
    engine::Log::Warning("albumScript : the scene \"" + _scene + "\" is not in this build", this);
    return false;
}

// ---- configuring -------------------------------------------------------------------------------

void albumScript::ConfigureAlbum(int _page) {
    saveData::DiscardTemp();
    m_newAlbum = false;
    // An album opened from the stack is never a copy waiting for its name, even just after a copy
    // was abandoned: its first name must not copy it.
    m_cloneAlbum = false;
    albumShow::Owner(m_stickerButton, saveData::HasStickers());
    const saveData::saveScrape info = saveData::GetAlbumInfo();
    m_name = info.name ? *info.name : std::string();
    SetNameText(m_name);
    GameState::Set("album", "existing_name");
    SetNameIcon(0);
    // Capped at 9, the number of scenes; EvalStartButton offers nothing more at that value.
    m_completedStage = std::min(int(info.stageComplete), 9);
    m_albumColorIndex = info.color;
    if (auto* manager = m_manager.get()) AlbumColor(manager->Color(info.color), manager->BgColor(info.color));
    // Both seek values get the same page, so PageTurning() is false and the album opens there
    // without flipping through the pages before it.
    m_seekPage = float(_page);
    m_seekPageTarget = _page;
    SetStage(_page);
}

// Picks the page to open at: the last stage while fewer than 9 are complete, otherwise the first
// unfinished one. The first opening after all 9 are complete goes to page 8 instead, and setting
// the flag there makes that happen once.
void albumScript::ConfigureAlbum() {
    const saveData::saveScrape info = saveData::GetAlbumInfo();
    int page;
    if (info.stageComplete < 9) {
        page = saveData::GetLastStage();
    } else if (gameStateScript::albumFirstClear()) {
        page = saveData::GetFirstUnfinishedStage();
    } else {
        gameStateScript::set_albumFirstClear(true);
        page = 8;
    }
    ConfigureAlbum(page);
}

void albumScript::NewAlbum(int _color, bool _clone) {
    // Just one of the two flags is set. A new album gets its save in loadScene, a copy gets its
    // save in SetName as soon as it has a name that isn't blank.
    m_newAlbum = !_clone;
    m_cloneAlbum = _clone;
    albumShow::Owner(m_stickerButton, false);
    m_name = "";
    SetNameText(m_name);
    GameState::Set("album", "new_name");
    SetNameIcon(0);
    if (auto* manager = m_manager.get()) AlbumColor(manager->Color(_color), manager->BgColor(_color));
    m_albumColorIndex = _color;
    // -1 is the closed cover, where the name is entered.
    m_seekPage = -1;
    m_seekPageTarget = -1;
    SetStage(-1);
    EvaulateVideoPulse(-0.2f);
}

// ---- the name ----------------------------------------------------------------------------------

void albumScript::SetNameIcon(int _icon) {
    // Tick and pencil exclude each other: 1 shows the tick, any other value the pencil.
    if (auto* tick = m_albumCoverTick.get()) tick->SetActive(_icon == 1);
    if (auto* pencil = m_albumCoverPencil.get()) pencil->SetActive(_icon != 1);
}

void albumScript::OnStartSettingName() {
    auto* field = m_albumCoverName.get();
    engine::Log::Info("Hello " + std::to_string(engine::Time::time) +
                          " | m_deselectingTextField : " + (m_deselectingTextField ? "True" : "False") + " : " +
                          (field ? field->gameObject().name : std::string("[null]")) + " : False",
                      this);
    if (m_deselectingTextField) return;
    // The caret counts characters, not bytes, so the text is decoded first: "é" is two bytes in
    // UTF-8 but one caret position.
    if (field) field->set_caretPosition(int(engine::DecodeUtf8(field->text()).size()));
    Hook(m_manager.get(), &albumManagerScript::m_audioAlbumNameEntryStart);
    GameState::Set("album", m_name.empty() ? "editing_name" : "editing_name_valid");
    SetNameIcon(m_name.empty() ? 0 : 1);
    // The start button and both page arrows go away while the name is edited; SetName or the end
    // of a pan brings back what applies.
    EvalStartButton(true);
    m_buttonPrevLerpTarget = 0;
    m_buttonNextLerpTarget = 0;
    if (auto* handler = inputHandler::Instance(); handler && field) handler->OnInputFieldEntered(field);
}

void albumScript::NameStringChange() {
    auto* field = m_albumCoverName.get();
    if (!field) return;
    std::string text = field->text();
    engine::ui::Text* shown = field->textComponent();
    // Measures by putting the candidate into the visible label, reading its preferred width and
    // restoring the old text, so the label ends up unchanged.
    auto tooWide = [&](const std::string& t) {
        if (!shown) return false;
        const std::string old = shown->text();
        shown->set_text(t);
        const bool wide = shown->preferredWidth() > kMaxNameWidth;
        shown->set_text(old);
        return wide;
    };
    bool cut = false;
    // Drops one character at a time until the text fits and no longer ends in two spaces: "Tom  "
    // becomes "Tom ". An empty text ends the loop even if the label still measures too wide.
    while (!text.empty() && (tooWide(text) || (text.size() >= 2 && text.ends_with("  ")))) {
        albumText::DropLast(text);
        cut = true;
    }
    // Written without notification, because an ordinary set would raise the field's change event
    // again from inside the handling of a change.
    if (cut) field->SetTextWithoutNotify(text);
    GameState::Set("album", text.empty() ? "editing_name" : "editing_name_valid");
    SetNameIcon(text.empty() ? 0 : 1);
}

// Takes over the field's text and decides what it means for the save. An existing album is saved
// under it, a copy is created by its first usable name, and a new album just gets its start
// button. PanIn calls this too, so it must also work when nobody has typed.
void albumScript::SetName() {
    auto* field = m_albumCoverName.get();
    m_name = field ? field->text() : m_name;
    // Accepting a blank name with the menu button fills in a default, so the blank test further
    // down sees a usable name.
    if (inputHandler::IsPressed(InputAction::Menu_Accept, true) && albumText::IsBlank(m_name)) {
        m_name = "Tilve";
        if (field) field->SetTextWithoutNotify(m_name);
    }
    if (auto* cover = m_coverRenderTextureText.get()) cover->set_text(m_name);
    const bool blank = albumText::IsBlank(m_name);
    if (!m_newAlbum) {
        if (!m_name.empty()) {
            if (saveData::GetStageInProgress(0)) SetPrevNextButtons(false);
            else
                EvalStartButton(false);
        }
        if (m_cloneAlbum) {
            // m_albumBackout is set while AlbumSelect runs, so a name taken over on the way out
            // does not create the copy.
            if (!blank && !m_albumBackout) {
                saveData::CloneSave(m_name, m_albumColorIndex);
                // Cleared at once, so later renames take the Save branch and don't clone again. It
                // also makes the check at the end treat the copy as an existing album.
                m_cloneAlbum = false;
            }
        } else if (saveData::SaveActive()) {
            saveData::Save(m_name);
        }
    } else if (!blank && !m_albumBackout) {
        EvalStartButton(false);
    }
    if (auto* handler = inputHandler::Instance(); handler && field) handler->OnInputFieldExited(field);
    if ((m_newAlbum || m_cloneAlbum) && blank) {
        GameState::Set("album", "new_name");
        SetNameIcon(0);
    } else {
        GameState::Set("album", "existing_name");
        SetNameIcon(0);
        Hook(m_manager.get(), &albumManagerScript::m_audioAlbumNameEntrySuccess);
    }
}

// ---- the start button --------------------------------------------------------------------------

void albumScript::EvalStartButton(bool _hide) {
    uiAlbumAdvanceScript* start = m_buttonStart.get();
    // Hiding returns before the "photo" state is touched, so that state changes only when an offer
    // was really worked out.
    if (_hide) {
        if (start) start->Active(uiAlbumAdvanceScript::type::none, false);
        return;
    }
    using type = uiAlbumAdvanceScript::type;
    type offer = type::none;
    if (m_newAlbum) {
        if (m_stage == -1 && !albumText::IsBlank(m_name)) offer = type::advance;
    } else if (m_completedStage <= 8 && m_stage == m_completedStage - 1 && !saveData::GetStageInProgress(m_stage + 1)) {
        if (m_stage <= 6) offer = type::advance;
        else
            offer = saveData::DarkStarValid(8) ? type::darkstar : type::star;
    }
    if (start) start->Active(offer, false);
    if (offer == type::none) GameState::Set("photo", "no_new_stage");
}

// ---- pages -------------------------------------------------------------------------------------

void albumScript::ChangeStage(int _offset) {
    if (auto* group = Group(); group && !group->interactable()) return;
    if (auto* field = m_albumCoverName.get())
        if (field->isFocused()) field->DeactivateInputField();
    // The last page that can be reached includes a stage begun but not complete: 3 complete and
    // last stage 3 gives max(2, 3) = 3. A new album has just its cover.
    const int last = m_newAlbum ? -1 : std::max(m_completedStage - 1, saveData::GetLastStage());
    // Counts from the target, not the page on view, so presses during a turn add up: two presses
    // from page 1 lead to page 3 if it can be reached.
    const int t = std::clamp(m_seekPageTarget + _offset, -1, std::max(-1, last));
    if (!PageTurning() && _offset != 0) {
        using m = vibrationScript::moment;
        if (_offset < 0 && m_stage == 0) vibrationScript::Trigger(m::albumClose, 0.5f);
        else if (_offset > 0 && m_stage == -1)
            vibrationScript::Trigger(m::albumOpen, 0.5f);
        else if (_offset > 0 && m_stage >= 0) {
            vibrationScript::Trigger(m::albumPageLeft, 0.5f);
            // Prepares the picture for the first forward turn. PageTurnStep does this for pages
            // passed later and for backward turns.
            SetupRenderTexture(m_stage);
        }
    }
    m_seekPageTarget = t;
    // At either end the clamp leaves the target where it was, and the start button then stays.
    if (!engine::Approximately(m_seekPage, float(t))) {
        GameState::Set("photo", "page_turn_or_new");
        EvalStartButton(true);
    }
    SetPrevNextButtons(false);
}

// ---- starting and revisiting -------------------------------------------------------------------

void albumScript::loadScene() {
    if (PageTurning()) return;
    // The cover starts the first stage, a stage page the stage after it, the last page the credits.
    const std::string scene = SceneOfPage(m_stage + 1);
    // Checked before anything is saved or moved, so a missing scene leaves album and save as they
    // were.
    if (!SceneExists(scene)) return;
    const albumManagerScript* m = m_manager.get();
    if (m_stage <= 6) Hook(m, &albumManagerScript::m_audioStageStart);
    else
        Hook(m, saveData::DarkStarValid(8) ? &albumManagerScript::m_audioDarkStarStart
                                           : &albumManagerScript::m_audioStarStart);
    if (auto* start = m_buttonStart.get()) start->Active(uiAlbumAdvanceScript::type::none, true);
    vibrationScript::Trigger(vibrationScript::moment::stageBeginAction, 0);
    // A reward may call this twice in one fade: the album stops being new at its creation.
    if (m_newAlbum) {
        saveData::NewSave(m_name, m_albumColorIndex);
        m_newAlbum = false;
    }
    if (m_stage == 7) saveData::SaveComplete(saveData::DarkStarValid(8));
    // PanLeft only moves the album; the scene change comes from the fade started below, and the
    // parent group is switched off so nothing can be pressed meanwhile.
    PanLeft();
    if (auto* group = ParentGroup()) group->set_interactable(false);
    gameStateScript::LoadSceneFade(scene, 0.5f);
}

void albumScript::StartStage() {
    // Page 7 goes to the title scene and records the completion, without advert or loadScene.
    if (m_stage == 7) {
        if (!SceneExists("title")) return;
        gameStateScript::LoadSceneFade("title", 0.25f);
        saveData::SaveComplete(saveData::DarkStarValid(8));
        return;
    }
    if (m_stage != -1) {
        // Tested before the dialog opens, so no advert is offered for a stage that could not load.
        if (!SceneExists(SceneOfPage(m_stage + 1))) return;
        if (auto* k = Kanguanggao.get()) k->SetActive(true);
        return;
    }
    loadScene();
}

void albumScript::PressYes() {
    // Only asks for the reward advert. The dialog stays open and the stage is started by
    // PressYesGuangGao.
    if (AndroidAdLib* lib = AndroidAdLib::Instance()) lib->AdShowReward("//广告设置地图载入", "LoadMapVideo");
}

void albumScript::PressYesGuangGao() {
    if (auto* k = Kanguanggao.get()) k->SetActive(false);
    loadScene();
}

void albumScript::CloseAdvert() {
    if (auto* k = Kanguanggao.get()) k->SetActive(false);
    // Works out the offer again, so the stage can still be started after declining.
    EvalStartButton(false);
}

void albumScript::LoadStage() {
    if (PageTurning()) return;
    const std::string scene = SceneOfPage(m_stage);
    // The cover is refused first, before SceneExists could log a warning for it.
    if (m_stage < 0 || !SceneExists(scene)) return;
    if (auto* start = m_buttonStart.get()) start->Active(uiAlbumAdvanceScript::type::none, true);
    // Pages 0 to 7 must pass the checksum comparison. On a mismatch the save error dialog opens
    // and nothing is loaded.
    if (m_stage <= 7 && !gameStateScript::CompareChecksums(m_stage, false)) {
        SaveError();
        return;
    }
    gameStateScript::SetLoadStage();
    if (auto* group = ParentGroup()) group->set_interactable(false);
    gameStateScript::LoadSceneFade(scene, 0.25f);
}

void albumScript::StickerSheets() {
    if (!SceneExists("stickers")) return;
    if (auto* field = m_albumCoverName.get())
        if (field->isFocused()) field->DeactivateInputField();
    Hook(m_manager.get(), &albumManagerScript::m_audioShowStickers);
    SetInteractable(false);
    if (auto* start = m_buttonStart.get()) start->Active(uiAlbumAdvanceScript::type::none, true);
    // Stores the page on view before the scene changes, since this album object's own state is not
    // what carries it across.
    gameStateScript::set_albumPage(m_stage);
    gameStateScript::SetAlbumLoadGame();
    gameStateScript::LoadSceneFade("stickers", 0.25f, true);
}

void albumScript::AlbumSelect() {
    // Set before the field is closed and cleared at the end, so SetName creates no copy in
    // between.
    m_albumBackout = true;
    if (auto* field = m_albumCoverName.get())
        if (field->isFocused()) field->DeactivateInputField();
    EvalStartButton(true);
    gameStateScript::DiskSaveNow();
    Hook(m_manager.get(), &albumManagerScript::m_audioAlbumReturnAction);
    using t = albumStackScript::panInType;
    // An unsaved new album, an unnamed copy and an existing album each return to the stack with
    // their own transition.
    if (auto* manager = m_manager.get())
        manager->AlbumSelect(m_newAlbum ? t::cancel : m_cloneAlbum ? t::cancelNoReturn : t::bookDrop);
    m_albumBackout = false;
}
