// The album's confirmation dialog: one dialog with a text panel (delete, start over, save error)
// and a replay panel (three ways to replay a stage).
#include "album/albumManagerScript.h"
#include "album/albumScript.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/math/mathf.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/stringIdScript.h"

namespace {
// Runs the dialog as a small state machine on m_confirmType and m_confirmDeleteLerp. An opener
// sets the type, picks the panel and locks the album; DialogStep then slides the panel in and
// enables its buttons. ConfirmAction or PlaybackAction carries out the answer and sets the type to
// none, which makes DialogStep slide the panel out, switch the dialog off and unlock the album.
void SetGroup(engine::ui::CanvasGroup* g, bool on) {
    if (!g) return;
    g->set_interactable(on);
    g->set_blocksRaycasts(on);
}
}  // namespace

void albumScript::OpenTextDialog(confirmType _type, const std::string& _id) {
    SetInteractable(false);
    m_confirmType = _type;
    if (auto* panel = m_confirmDeletePanel.get()) panel->gameObject().SetActive(true);
    if (auto* panel = m_confirmRecordPanel.get()) panel->gameObject().SetActive(false);
    float w = 0;
    if (auto* text = m_confirmText.get()) w = text->SetString(_id);
    // At least 500 wide, otherwise the text plus 20: a text of 460 keeps 500, one of 600 gives
    // 620.
    if (auto* panel = m_confirmDeletePanel.get())
        panel->set_sizeDelta({std::max(500.0f, w + 20), panel->sizeDelta().y});
    auto* dialog = m_confirmDelete.get();
    // The start position is set only for a dialog that was off. One still sliding out keeps its
    // lerp value and comes back from there.
    if (dialog && !dialog->gameObject().activeSelf()) {
        if (auto* dim = m_confirmDeleteDim.get()) dim->set_alpha(0);
        if (auto* panel = m_confirmDeletePanel.get()) panel->set_anchoredPosition({panel->anchoredPosition().x, -500});
        dialog->gameObject().SetActive(true);
    }
}

void albumScript::DeleteAlbum() {
    if (auto* field = m_albumCoverName.get())
        if (field->isFocused()) field->DeactivateInputField();
    OpenTextDialog(confirmType::deleteAlbum, "menu_album_delete_prompt");
}

void albumScript::StartOver() {
    // During a turn m_stage can change from frame to frame, and the confirmed action uses it to
    // choose the scene.
    if (PageTurning()) return;
    OpenTextDialog(confirmType::restartStage, "menu_startover_prompt");
}

void albumScript::SaveError() { OpenTextDialog(confirmType::saveError, "menu_saveerror_prompt"); }

void albumScript::Playback() {
    if (PageTurning()) return;
    gameStateScript::set_tutorialPlayback(true);
    EndVideoPulse();
    SetInteractable(false);
    if (auto* m = m_manager.get()) albumManagerScript::PlayHook(m->m_audioPlaybackDialogShow);
    m_confirmType = confirmType::record;
    // One panel is on at a time; DialogStep relies on this to know which one it is closing.
    if (auto* panel = m_confirmDeletePanel.get()) panel->gameObject().SetActive(false);
    if (auto* panel = m_confirmRecordPanel.get()) panel->gameObject().SetActive(true);
    auto* dialog = m_confirmDelete.get();
    if (dialog && !dialog->gameObject().activeSelf()) {
        if (auto* dim = m_confirmDeleteDim.get()) dim->set_alpha(0);
        if (auto* panel = m_confirmRecordPanel.get()) panel->set_anchoredPosition({panel->anchoredPosition().x, -500});
        dialog->gameObject().SetActive(true);
    }
}

void albumScript::DialogStep(float dt) {
    auto* dialog = m_confirmDelete.get();
    if (!dialog || !dialog->gameObject().activeSelf()) return;
    const float goal = m_confirmType != confirmType::none ? 1.0f : 0.0f;
    if (!engine::Approximately(m_confirmDeleteLerp, goal)) {
        // At 4 per second a full slide takes a quarter of a second in either direction.
        m_confirmDeleteLerp = engine::MoveTowards(m_confirmDeleteLerp, goal, 4 * dt);
        if (auto* dim = m_confirmDeleteDim.get()) dim->set_alpha(m_confirmDeleteLerp);
        auto* record = m_confirmRecordPanel.get();
        // While closing, the type is already none, so the panel that is still active tells which
        // one to move.
        const bool replay = m_confirmType == confirmType::record ||
                            (m_confirmType == confirmType::none && record && record->gameObject().activeSelf());
        // Slides from -500 to 20; halfway along the curve's output, at 0.5, that is -240. The lerp
        // is unclamped, so a curve going past 1 overshoots and settles back.
        if (auto* panel = replay ? record : m_confirmDeletePanel.get())
            panel->set_anchoredPosition(
                {panel->anchoredPosition().x,
                 engine::Round(engine::LerpUnclamped(-500, 20, m_confirmDeleteCurve.Evaluate(m_confirmDeleteLerp)))});
    }
    // Buttons work only once the panel is fully in, and the album takes input again only once it
    // is fully out.
    if (m_confirmType != confirmType::none && engine::Approximately(m_confirmDeleteLerp, 1)) {
        SetGroup(dialog, true);
    } else if (m_confirmType == confirmType::none && engine::Approximately(m_confirmDeleteLerp, 0)) {
        dialog->gameObject().SetActive(false);
        SetInteractable(true);
    }
}

void albumScript::ConfirmAction(bool _yes) {
    // Buttons go off before the answer is handled, so a second press during the slide can't repeat
    // it.
    SetGroup(m_confirmDelete.get(), false);
    if (_yes) {
        switch (m_confirmType) {
            case confirmType::deleteAlbum:
                saveData::Delete();
                if (auto* m = m_manager.get()) m->AlbumSelect(albumStackScript::panInType::delete_);
                SetInteractable(true);
                break;
            case confirmType::restartStage:
            case confirmType::saveError: {
                const std::string scene = SceneOfPage(m_stage);
                // Leaves the switch, not the method, so the dialog still closes when the scene is
                // missing.
                if (!SceneExists(scene)) break;
                // DialogStep unlocks the album itself after the slide, so the parent's group is
                // what blocks input during the fade.
                if (auto* group = ParentGroup()) group->set_interactable(false);
                gameStateScript::LoadSceneFade(scene, 0.25f);
                break;
            }
            default: break;
        }
    }
    m_confirmType = confirmType::none;
}

void albumScript::PlaybackAction(int _result) {
    // The dialog answers once: a second press while it slides out would start a second load.
    SetGroup(m_confirmDelete.get(), false);
    albumManagerScript* m = m_manager.get();
    // Zero or less is a cancel. Other values choose a replay mode and are clamped to 1 to 3, so 5
    // would count as 3.
    if (_result <= 0) {
        if (m) albumManagerScript::PlayHook(m->m_audioPlaybackDialogClose);
    } else {
        const std::string scene = SceneOfPage(m_stage);
        if (SceneExists(scene)) {
            if (auto* start = m_buttonStart.get()) start->Active(uiAlbumAdvanceScript::type::none, true);
            if (m) albumManagerScript::PlayHook(m->m_audioPlaybackDialogStart);
            gameStateScript::SetPlaybackStage(std::clamp(_result, 1, 3));
            if (auto* group = ParentGroup()) group->set_interactable(false);
            gameStateScript::LoadSceneFade(scene, 0.25f);
        }
    }
    m_confirmType = confirmType::none;
}
