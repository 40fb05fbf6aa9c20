// The pieces of the stage that stage the player's experience: the turn and room hints, the year
// counter that opens a fresh stage, the queue of unlocked stickers and the photo-mode button's pulse.
#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "stage/dateAnimateScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"
#include "state/statsScript.h"

using Type = inputHandler::ControllerInputType;

// The host component on the m_uiScript object wins. stageScreenHost::Find() answers when that
// reference is empty or its object carries no host.
stageScreenHost* gameScript::screenHost() const {
    if (engine::Object* o = m_uiScript.get())
        if (auto* host = o->GetComponent<stageScreenHost>()) return host;
    return stageScreenHost::Find();
}

stageCompleteStar* gameScript::completeStar() const {
    engine::Object* o = m_completeButton.get();
    return o ? o->GetComponent<stageCompleteStar>() : nullptr;
}

// ---- the turn hint ------------------------------------------------------------------------------------

namespace {
// Tints the Image on the object itself and the sprite renderers found under it. Images on child
// objects are not reached, so callers pass those objects in separately. A null object is ignored.
void ColorArt(engine::Object* o, engine::Color c) {
    if (!o) return;
    if (auto* image = o->GetComponent<engine::ui::Image>()) image->set_color(c);
    for (auto* sr : o->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->set_color(c);
}
void ArtSpeed(engine::Object* art, float speed) {
    if (auto* animator = art ? art->GetComponent<engine::Animator>() : nullptr) animator->set_speed(speed);
}
}  // namespace

// A flag saved earlier puts the matching hint straight into the complete state, and the checks
// below start a hint only from none, so a finished hint does not come back. The turn hint's art is
// configured only while that hint is still to be learned.
void gameScript::TurnTutorialSetup() {
    if (gameStateScript::tutorialTurn()) m_tutorialTurn = tutorialState::complete;
    else
        ConfigureTurnTutorial();
    if (gameStateScript::tutorialZoneChange()) m_tutorialZoneChange = tutorialState::complete;
}

void gameScript::ConfigureTurnTutorial() {
    // Part 0 holds the keyboard picture and part 1 the icon for the other input types. Either may
    // be absent from the list or empty, and is then skipped.
    engine::Object* keys = !m_tutorialTurnParts.empty() ? m_tutorialTurnParts[0].get() : nullptr;
    engine::Object* icon = m_tutorialTurnParts.size() > 1 ? m_tutorialTurnParts[1].get() : nullptr;
    if (inputHandler::CurrentControllerInputType() == Type::Keyboard) {
        if (keys) keys->SetActive(true);
        if (icon) icon->SetActive(false);
        return;
    }
    if (keys) keys->SetActive(false);
    if (!icon) return;
    std::shared_ptr<engine::Sprite> first;
    if (inputHandler* handler = inputHandler::Instance())
        if (auto icons = handler->QueryInputActionIconTutorial(InputAction::Gameplay_TurnAndInteract);
            icons && !icons->empty())
            first = icons->front();
    if (auto* image = icon->GetComponent<engine::ui::Image>()) image->set_sprite(first);
    // With no handler or no icon for the action, the part stays hidden instead of showing an Image
    // without a sprite.
    icon->SetActive(first != nullptr);
}

// Starts the hint when the selected item is flat and can turn, on input other than touch. The
// state must be none, so repeated calls while the hint shows do nothing.
void gameScript::TutorialTurnCheck() {
    if (inputHandler::CurrentControllerInputType() == Type::Touch) return;
    if (m_tutorialTurn != tutorialState::none) return;
    const itemScript* item = m_selection.item.get();
    if (!item || item->isNonFlatState() || !item->canTurn()) return;
    m_tutorialTurn = tutorialState::showing;
    engine::Object* art = m_tutorialTurnArt.get();
    // The alpha starts from the current lerp, not from zero. An item picked up while the last hint
    // is still fading out at 0.4 continues from 0.4 without a jump.
    ColorArt(art, {0.5f, 0.5f, 0.5f, std::clamp(m_tutorialTurnLerp, 0.0f, 1.0f)});
    // The animation is held still during the fade-in; TurnTutorialStep starts it when the lerp
    // reaches 1.
    ArtSpeed(art, 0);
    if (art) art->SetActive(true);
}

// Going back to none, not to complete, lets the hint show again for the next item. While the lerp
// is above zero the art stays active, because TurnTutorialStep still has to fade it out.
void gameScript::TutorialTurnHide() {
    if (m_tutorialTurn != tutorialState::showing) return;
    m_tutorialTurn = tutorialState::none;
    engine::Object* art = m_tutorialTurnArt.get();
    ArtSpeed(art, 0);
    if (m_tutorialTurnLerp < 0 && art) art->SetActive(false);
}

// Also runs when the hint was never on screen: TurnStep calls it after a turn made without touch,
// so a player who already knows how to turn is not taught. The flag goes to the game state, and
// TurnTutorialSetup reads it back.
void gameScript::TutorialTurnComplete() {
    if (m_tutorialTurn == tutorialState::complete) return;
    gameStateScript::set_tutorialTurn(true);
    m_tutorialTurn = tutorialState::complete;
    engine::Object* art = m_tutorialTurnArt.get();
    if (m_tutorialTurnLerp > 0) {
        ArtSpeed(art, 0);  // the fade-out runs in the frame step
    } else {
        m_tutorialTurnLerp = 0;
        if (art) art->SetActive(false);
    }
}

// Moves the hint with the cursor and drives its fade. It changes only the lerp and raises
// m_tutorialTurnFade; TurnTutorialLate then writes the colours.
void gameScript::TurnTutorialStep(engine::Vector2 cursor, float dt) {
    engine::Object* art = m_tutorialTurnArt.get();
    if (art)
        if (auto* rect = art->GetComponent<engine::ui::RectTransform>())
            rect->set_anchoredPosition(cursor * m_camera.unscaleSize);
    if (m_tutorialTurn == tutorialState::showing) {
        const float before = m_tutorialTurnLerp;
        m_tutorialTurnLerp = engine::MoveTowards(m_tutorialTurnLerp, 1.0f, 4.0f * dt);
        // The value from before the move tells the frame that completes the fade from those after
        // it. With dt 0.1 the lerp goes 0.4, 0.8, 1; the animator starts on the third frame, and
        // later frames leave both speed and colour alone.
        if (before < 1.0f) {
            if (m_tutorialTurnLerp >= 1.0f) ArtSpeed(art, 1);
            m_tutorialTurnFade = true;
        }
    } else if (m_tutorialTurnLerp > 0) {
        // A completed hint takes about 0.67 seconds to fade from full, long enough for its changed
        // tint to be seen. A hidden one is gone in about 0.17 seconds.
        const float rate = m_tutorialTurn == tutorialState::complete ? 1.5f : 6.0f;
        m_tutorialTurnLerp = engine::MoveTowards(m_tutorialTurnLerp, 0.0f, rate * dt);
        if (m_tutorialTurnLerp <= 0 && art) art->SetActive(false);
        m_tutorialTurnFade = true;
    }
}

// The hint's colour, late in the frame: its art and both parts.
void gameScript::TurnTutorialLate() {
    // The flag is up only on frames where the lerp was being moved, so a hint standing at full
    // strength is not recoloured each frame.
    if (!m_tutorialTurnFade) return;
    engine::Color c = m_tutorialTurn == tutorialState::complete ? engine::Color{1, 0.75f, 0.75f, 1}
                                                                : engine::Color{0.5f, 0.5f, 0.5f, 1};
    c.a = std::clamp(m_tutorialTurnLerp, 0.0f, 1.0f);
    ColorArt(m_tutorialTurnArt.get(), c);
    // The parts are coloured one by one because ColorArt on the main art does not look for Images
    // on its children.
    for (const auto& part : m_tutorialTurnParts) ColorArt(part.get(), c);
    m_tutorialTurnFade = false;
}

// ---- the room hint ------------------------------------------------------------------------------------

void gameScript::TutorialZoneChangeCheck() {
    // The hint needs a second room to go to, and an item that the present room does not accept
    // while that room still has boxes. Once the boxes are gone, ConfigureZoneButtons gives the
    // room hints instead.
    if (m_zones.size() < 2 || m_tutorialZoneChange != tutorialState::none) return;
    const itemScript* item = m_selection.item.get();
    const zoneScript* here = zone();
    if (!item || !here || item->ZoneCheck(here->m_type) || !here->BoxesRemain()) return;
    // The neighbours of the first room, where the player stands until a room change ends this hint.
    const zoneScript* last = m_zones.back().get();
    const zoneScript* second = m_zones[1].get();
    // Rooms form a ring, so the left neighbour of room 0 is the last one. With three rooms left is
    // room 2 and right is room 1; with two rooms both are room 1 and both sides pulse. An item
    // that belongs only to a room further off starts no hint.
    const bool left = last && item->ZoneCheck(last->m_type);
    const bool right = second && item->ZoneCheck(second->m_type);
    if (!left && !right) return;
    m_tutorialZoneChange = tutorialState::showing;
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->SetPulse(left, left, right, right, false);
}

void gameScript::TutorialZoneChangeHide() {
    if (m_tutorialZoneChange != tutorialState::showing) return;
    m_tutorialZoneChange = tutorialState::none;
    // The pulse must be cleared before the ordinary hints are rebuilt: ConfigureZoneButtons
    // returns early while the current room has boxes and would leave this pulse running.
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->SetPulseOff();
    ConfigureZoneButtons(true);
}

void gameScript::TutorialZoneChangeComplete() {
    if (m_tutorialZoneChange == tutorialState::complete) return;
    gameStateScript::set_tutorialZoneChange(true);
    m_tutorialZoneChange = tutorialState::complete;
}

// ---- the year counter ---------------------------------------------------------------------------------

void gameScript::DateNodeStart() {
    // Without a counter template there is no intro. m_dateNodeActive is not set here, so the stage
    // goes straight to its gameplay music.
    if (!m_dateNodeTemplate) {
        SetMusicState("gameplay");
        return;
    }
    SetMusicState("intro");
    m_dateNodeActive = true;
    m_dateNodeTime = 0;
    if (auto* animator = GetComponent<engine::Animator>()) {
        if (gameStateScript::IsFromStage()) animator->Play("post_fadeupFlash");
        else if (auto controller = animator->controller())
            animator->Play(controller->defaultState);
    }
    engine::Object* counter = engine::Instantiate(m_dateNodeTemplate.get());
    engine::Transform* date = counter ? counter->transform().Find("date") : nullptr;
    // The child is kept, not the whole counter, because DateNodeStep slides the child alone and at
    // the end switches off its parent.
    m_dateNode = date;
    if (date)
        if (auto* digits = date->GetComponent<dateAnimateScript>()) digits->SetDate(m_year, m_yearPos, m_yearRootPos);
    // The counter has its own camera on the date's parent. Copying the stage camera's size makes
    // one world unit equally large in both views, so date and room slide at matching scale.
    if (date && date->parent())
        if (auto* cam = date->parent()->GetComponent<engine::Camera>())
            if (auto* stageCam = GetComponent<engine::Camera>())
                cam->set_orthographicSize(stageCam->orthographicSize());
    // The room waits nine units below its place, which is where the slide in DateNodeStep begins.
    if (zoneScript* z = zone()) {
        engine::Vector3 p = z->transform().localPosition();
        p.y -= 9.0f;
        z->transform().set_localPosition(p);
    }
    RefreshCursorState(false);
}

// Runs the intro on one clock: the date stands until 4 seconds, date and room slide up until 5,
// and the first frame past 5 hands over to play.
void gameScript::DateNodeStep(float dt) {
    if (!m_dateNodeActive) return;
    const float t = m_dateNodeTime;
    if (t < 1.1f) (void)m_audioLevelName.empty();    // the date being written
    if (t < 3.4f) (void)m_audioLevelAppear.empty();  // the level appearing
    m_dateNodeTime += dt;
    const float now = m_dateNodeTime;
    zoneScript* z = zone();
    if (now > 4.0f && now <= 5.0f) {
        const float k = m_dateNodeCurve.Evaluate(engine::InverseLerp(4.0f, 5.0f, now));
        if (engine::Transform* date = m_dateNode.get()) {
            engine::Vector3 p = date->localPosition();
            // Positions snap to hundredths of a unit, and the date sits half a hundredth above
            // that grid. For k = 0.1234 the date goes from 0.617 to 0.62 and then 0.625, while the
            // room lands on -7.89.
            p.y = engine::Round(engine::Lerp(0.0f, 5.0f, k) * 100.0f) / 100.0f + 0.005f;
            date->set_localPosition(p);
        }
        if (z) z->transform().set_localPosition({0, engine::Round(engine::Lerp(-9.0f, 0.0f, k) * 100.0f) / 100.0f, 0});
    }
    if (now <= 5.0f) return;
    // The last sliding frame usually falls short of 5 seconds, and a long frame can skip the slide
    // entirely, so the room is put exactly in place here.
    if (z) z->transform().set_localPosition({0, 0, 0});
    // Clearing the flag makes the handover below run once.
    m_dateNodeActive = false;
    if (engine::Transform* date = m_dateNode.get())
        if (engine::Transform* parent = date->parent()) parent->gameObject().SetActive(false);
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->Show(false);
    SetMusicState("gameplay");
    CheckAllBoxes();
    RefreshCursorState(true);
    FileSaveAction(false);
}

// ---- stickers and the photo-mode button ------------------------------------------------------------------

void gameScript::StickerUnlockInit() {
    auto* unlock = GetComponentInChildren<stageStickerUnlock>(true);
    m_stickerUnlock = unlock;
    if (unlock) unlock->Init(this);
}

// Every new sticker restarts the half-second wait, so several unlocked together start showing only
// after the last has arrived. Only the latest page is remembered.
void gameScript::UnlockSticker(std::shared_ptr<engine::Sprite> sprite, int32_t page) {
    m_stickerUnlockList.push_back(std::move(sprite));
    m_stickerLastUnlock = page;
    m_stickerUnlockDelay = 0.5f;
}

// Hands over at most one sticker per call, and only in photo mode with no sequence running. The
// delay runs down outside photo mode too, so stickers earned earlier are ready on entry.
void gameScript::StickerQueueStep(float dt) {
    // MoveTowards stops exactly on its target, which makes the comparison with zero below
    // reliable.
    m_stickerUnlockDelay = engine::MoveTowards(m_stickerUnlockDelay, 0.0f, dt);
    if (!photomodeActive() || m_stickerUnlockList.empty() || m_stickerUnlockDelay != 0) return;
    auto* unlock = dynamic_cast<stageStickerUnlock*>(m_stickerUnlock.get());
    if (!unlock || unlock->sequenceActive()) return;
    // This copy keeps the sprite alive when its queue entry is erased.
    std::shared_ptr<engine::Sprite> first = m_stickerUnlockList.front();
    m_stickerUnlockList.erase(m_stickerUnlockList.begin());
    unlock->UnlockSticker(std::move(first));
}

void gameScript::PulsePhotomode() {
    m_photoModeAppear = true;
    m_photoModeAppearLerp = 0;
    engine::ui::Button* button = m_photomodeButton.get();
    if (!button) return;
    if (auto* image = button->GetComponent<engine::ui::Image>()) {
        engine::Color c = image->color();
        // The alpha is cleared before the button is activated, so it does not flash at full
        // strength before PhotoModeAppearStep begins to colour it.
        c.a = 0;
        image->set_color(c);
    }
    button->gameObject().SetActive(true);
    stageCompleteStar* star = completeStar();
    stageStarSpawner* spawner = star ? star->starSpawner() : nullptr;
    if (!spawner) return;
    auto* from = button->GetComponent<engine::ui::RectTransform>();
    auto* at = spawner->GetComponent<engine::ui::RectTransform>();
    const engine::Vector2 b = from ? from->anchoredPosition() : engine::Vector2{};
    const engine::Vector2 s = at ? at->anchoredPosition() : engine::Vector2{};
    // The burst is given relative to the spawner, plus a fixed offset. A button at (100, 50) and a
    // spawner at (40, 20) give (79, 12.5). A missing RectTransform counts as the origin.
    spawner->Burst(b.x - s.x + 19.0f, b.y - s.y - 17.5f);
}

// The appearance lasts two seconds. The colour is written before the end test, so the effect's
// final value is applied on the frame that stops it.
void gameScript::PhotoModeAppearStep(float dt) {
    if (!m_photoModeAppear) return;
    m_photoModeAppearLerp += 0.5f * dt;
    if (engine::ui::Button* button = m_photomodeButton.get())
        if (auto* image = button->GetComponent<engine::ui::Image>())
            image->set_color(m_photoModeAppearEffect.Evaluate(m_photoModeAppearLerp));
    if (m_photoModeAppearLerp >= 1.0f) m_photoModeAppear = false;
}

void gameScript::EnablePhotomode() {
    PulsePhotomode();
    statsScript::StickerAwardEffect();
}

void gameScript::HidePhotoMode() {
    if (engine::ui::Button* button = m_photomodeButton.get()) button->gameObject().SetActive(false);
}

// Each string is the key passed along with its member. Renaming a member does not rename its key,
// so the two have to be kept in step by hand.
void gameScript::fieldsScreens(engine::Fields& f) {
    f("m_tutorialTurnParts", m_tutorialTurnParts);
    f("m_yearPos", m_yearPos);
    f("m_yearRootPos", m_yearRootPos);
    f("m_dateNodeCurve", m_dateNodeCurve);
    f("m_photoModeAppearEffect", m_photoModeAppearEffect);
    f("m_uiScript", m_uiScript);
    f("WarnText", WarnText);
    f("WarnImage", WarnImage);
    f("m_audioCompleteAppear", m_audioCompleteAppear);
    f("m_audioDCompleteAppear", m_audioDCompleteAppear);
    f("m_audioCompleteAppearSimple", m_audioCompleteAppearSimple);
    f("m_audioDCompleteAppearSimple", m_audioDCompleteAppearSimple);
    f("m_audioCompleteCancel", m_audioCompleteCancel);
    f("m_audioDCompleteCancel", m_audioDCompleteCancel);
    f("m_audioCompleteCancelSimple", m_audioCompleteCancelSimple);
    f("m_audioDCompleteCancelSimple", m_audioDCompleteCancelSimple);
}
