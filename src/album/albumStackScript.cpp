/*
 * Builds a pile of books from the saved albums, lets the player choose one by pointer, touch or
 * gamepad, and hands the choice to albumManagerScript. Index 0 is the top book; indexes below
 * m_existingSaves are saved albums and the rest are empty books. ConfigureStack replaces the whole
 * pile, so pointers to its books do not outlive that call. Update either pans the camera or
 * handles picking, never both in one frame. A pan in ends by calling Show, which allows picking
 * again, while a finished pan out keeps it off until the pile is shown again.
 */
#include "album/albumStackScript.h"

#include <algorithm>
#include <string>

#include "album/albumItemScript.h"
#include "album/albumManagerScript.h"
#include "engine/core/bindings.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "input/vibrationScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

ENGINE_REGISTER_COMPONENT(albumStackScript)

using engine::Vector2;
using engine::Vector3;

namespace {

// How far each book of the pile sits out of line, in world units.
constexpr float kBookOffsets[] = {0.08f, 0, 0.06f, -0.08f, -0.02f};
// Must not exceed the entries of kBookOffsets, since ConfigureStack reads one offset for each
// book.
constexpr int kMaxBooks = 5;

// Searched for at each call and possibly null, so callers test the result.
uiCursor* Cursor() { return engine::FindObjectOfType<uiCursor>(true); }

}  // namespace

void albumStackScript::fields(engine::Fields& f) {
    f("m_ui", m_ui);
    f("m_albumTemplate", m_albumTemplate);
    f("m_uiHookTemplate", m_uiHookTemplate);
    f("m_uiSelect", m_uiSelect);
    f("m_uiClone", m_uiClone);
    f("m_shadow", m_shadow);
    f("m_shadowTip", m_shadowTip);
    f("m_checkerboard", m_checkerboard);
    f("m_panCurve", m_panCurve);
}

void albumStackScript::bindings(engine::Bindings& b) {
    b.method("SelectAlbum", &albumStackScript::SelectAlbum);
    b.method("ReturnToTitle", &albumStackScript::ReturnToTitle);
    b.method("PullSelected", &albumStackScript::PullSelected);
}

void albumStackScript::setManager(albumManagerScript* _manager) { m_manager = _manager; }

// Gives null for an index outside the pile, which lets callers pass -1 or a remembered index
// without checking it first.
albumItemScript* albumStackScript::book(int _index) const {
    if (_index < 0 || _index >= bookCount()) return nullptr;
    return m_albumStack[size_t(_index)].get();
}

void albumStackScript::OnEnable() {
    // The returned id is kept because OnDisable needs it to take this same listener off again; the
    // lambda captures this object.
    m_inputTypeListener = inputHandler::OnControllerInputTypeChanged.AddListener(
        [this] { OnControllerInputTypeChanged(); });
    // PickStep chooses the cursor's look itself on each picking frame, hence the manual state.
    if (uiCursor* cursor = Cursor()) cursor->set_Behaviour(uiCursor::CursorBehaviour::ManualCursorState);
}

void albumStackScript::OnDisable() {
    if (m_inputTypeListener >= 0) inputHandler::OnControllerInputTypeChanged.RemoveListener(m_inputTypeListener);
    // Reset so that a second disable does not remove a listener by an old id.
    m_inputTypeListener = -1;
}

// Gives each empty book the lowest colour not yet taken. Used colours 0 and 2 out of five, with
// three books, give 1, 3 and 4. The list is passed by value so the picks can be added to it
// without changing the caller's copy.
std::vector<int> albumStackScript::EmptyBookColors(std::vector<int> _used, int _colorCount, int _books) {
    std::vector<int> out;
    for (int b = 0; b < _books; ++b) {
        // Colour 0 is the fallback once all colours are taken, so the result still has one entry
        // for each book.
        int c = 0;
        for (int i = 0; i < _colorCount; ++i) {
            if (std::find(_used.begin(), _used.end(), i) == _used.end()) {
                c = i;
                break;
            }
        }
        out.push_back(c);
        _used.push_back(c);
    }
    return out;
}

// Destroys the old pile and builds a new one. With _showAll it holds the saved albums followed by
// empty books; without it, only empty books in unused colours, from which a clone takes its cover.
void albumStackScript::ConfigureStack(bool _showAll) {
    for (auto& ref : m_albumStack)
        if (albumItemScript* item = ref.get()) engine::Destroy(&item->gameObject());
    m_albumStack.clear();
    // The selection pointed at a book just destroyed.
    m_selectedItem = nullptr;
    std::vector<saveData::saveScrape> scrape = saveData::LoadScrape();
    albumManagerScript* manager = m_manager.get();
    const int colorCount = manager ? manager->colorCount() : 0;
    // Colours as the albums hold them (a file may hold any number); the manager wraps them.
    std::vector<int> used;
    for (const auto& s : scrape) {
        const int c = albumManagerScript::WrapIndex(s.color, colorCount);
        // Each colour is listed once, because the size of this list is subtracted from the colour
        // count to find how many are free.
        if (std::find(used.begin(), used.end(), c) == used.end()) used.push_back(c);
    }
    m_cloneAlbum = !_showAll;
    for (auto& o : m_uiSelect)
        if (o) o->SetActive(_showAll);
    for (auto& o : m_uiClone)
        if (o) o->SetActive(!_showAll);
    int n = 0;
    if (_showAll) {
        // OnPullItem compares against this to tell a saved album from an empty book. The clone
        // pile sets it to 0, so each of its books leads to a new album.
        m_existingSaves = int(scrape.size());
        // Leaves room for one empty book where it can: no saves give 3 books, three saves give 4,
        // and five or more give 5 with no empty one.
        n = std::clamp(int(scrape.size()) + 1, 3, kMaxBooks);
    } else {
        m_existingSaves = 0;
        // Every colour in use leaves no book to offer, never a negative count.
        n = std::max(0, std::min(3, colorCount - int(used.size())));
        // Emptied after the colours were collected, so no saved album takes a place in the clone
        // pile.
        scrape.clear();
    }
    albumItemScript* tmpl = m_albumTemplate.get();
    // Saves beyond the size of the pile get no book.
    const int albums = std::min(int(scrape.size()), n);
    const std::vector<int> empties = EmptyBookColors(used, colorCount, n - albums);
    for (int i = 0; i < n && tmpl; ++i) {
        albumItemScript* item = engine::Instantiate(tmpl, &transform());
        item->gameObject().SetActive(true);
        // The bottom book always lies at height -1.055 and each one above it 0.41 higher, so in a
        // pile of three the top is at -0.235. Depth grows by 0.25 with each book down.
        item->transform().set_localPosition(
            {-2.2f - kBookOffsets[i], float(n - 1) * 0.41f - 1.055f - 0.41f * float(i), 0.25f * float(i)});
        // Each lower book goes in front of the earlier ones in the sibling list, which leaves the
        // top book last.
        item->transform().SetAsFirstSibling();
        // The top book has nothing above it to cast a shadow. For the others the shift is half the
        // sideways step from the book above: the second book gets (0 - 0.08) * 0.5 = -0.04.
        if (i > 0) item->ShowShadow((kBookOffsets[i] - kBookOffsets[i - 1]) * 0.5f);
        if (i < albums) {
            const auto& s = scrape[size_t(i)];
            const engine::Color c = manager ? manager->Color(s.color) : engine::Color::white();
            const std::string name = s.name ? *s.name : std::string();
            // Up to 8 the book shows the stage reached. Beyond that it is shown as full, with a
            // last argument of 1 for 9 and 2 for anything higher.
            if (s.stageComplete <= 8) item->Set(c, s.color, name, s.stageReached, 0);
            else
                item->Set(c, s.color, name, 8, s.stageComplete == 9 ? 1 : 2);
        } else {
            const int c = empties[size_t(i - albums)];
            // An empty name and stage -1 mark a book with no album in it.
            item->Set(manager ? manager->Color(c) : engine::Color::white(), c, "", -1, 0);
        }
        m_albumStack.emplace_back(item);
    }
    const Vector3 p = transform().localPosition();
    // Lowers a taller pile in whole hundredths of a unit: three books stay at 0, four move to
    // -0.17 and five to -0.34.
    transform().set_localPosition({p.x, engine::Round(engine::InverseLerp(3, 5, float(n)) * 34) * -0.01f, p.z});
    // Handles need the finished pile, and the call after this one selects a book and focuses its
    // handle, so the order matters.
    MakeHandles();
    OnControllerInputTypeChanged();
}

// Makes one focusable handle for each book, so the gamepad can move through the pile with the UI's
// own navigation.
void albumStackScript::MakeHandles() {
    engine::ui::Selectable* tmpl = m_uiHookTemplate.get();
    if (!tmpl) return;
    std::vector<engine::ui::Selectable*> hooks;
    for (int i = 0; i < bookCount(); ++i) {
        engine::ui::Selectable* hook = engine::Instantiate(tmpl, tmpl->transform().parent());
        hook->gameObject().name = "Book" + std::to_string(i);
        hook->gameObject().SetActive(inputHandler::CurrentControllerInputType() ==
                                     inputHandler::ControllerInputType::Gamepad);
        if (auto* rect = hook->GetComponent<engine::ui::RectTransform>())
            rect->set_anchoredPosition({0, -24.0f * float(i)});
        book(i)->m_uiHookInstance = hook;
        hooks.push_back(hook);
    }
    // Top book first: up goes toward the top of the pile, down toward its bottom, no wrap.
    for (size_t i = 0; i < hooks.size(); ++i) {
        // Links are set in a second pass because a handle's downward neighbour does not exist yet
        // while the handles are being made.
        engine::ui::Navigation nav;
        nav.mode = engine::ui::Navigation::Mode::Explicit;
        if (i > 0) nav.selectOnUp = hooks[i - 1];
        if (i + 1 < hooks.size()) nav.selectOnDown = hooks[i + 1];
        hooks[i]->set_navigation(nav);
    }
}

// Moves the UI focus onto a book's handle, for the gamepad only. It stops when the handle already
// has the focus, so the same selection is not sent again.
void albumStackScript::SelectHandle(albumItemScript* _item) {
    if (inputHandler::CurrentControllerInputType() != inputHandler::ControllerInputType::Gamepad) return;
    engine::ui::Selectable* hook = _item ? _item->UIHookInstance() : nullptr;
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!hook || !events || events->currentSelectedGameObject() == &hook->gameObject()) return;
    // MakeHandles leaves handles inactive when another input was in use, so this one is woken
    // before it takes the focus.
    hook->gameObject().SetActive(true);
    events->SetSelectedGameObject(&hook->gameObject());
}

// The reverse of SelectHandle: when navigation has moved the focus to another handle, the books
// follow it. A handle whose book is already selected is skipped, so nothing is redone while the
// focus rests.
void albumStackScript::FollowHandleSelection() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    engine::Object* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    for (int i = 0; i < bookCount(); ++i) {
        albumItemScript* b = book(i);
        engine::ui::Selectable* hook = b ? b->UIHookInstance() : nullptr;
        if (!hook || &hook->gameObject() != selected || m_selectedItem.get() == b) continue;
        for (int k = 0; k < bookCount(); ++k)
            if (albumItemScript* other = book(k)) other->Select(k == i);
        m_selectedItem = b;
        return;
    }
}

void albumStackScript::SetUISize(float _size) {
    if (auto* group = m_ui.get())
        if (auto* rect = group->GetComponent<engine::ui::RectTransform>()) rect->set_sizeDelta({_size, _size});
}

void albumStackScript::Show() {
    // Runs before the rebuild because it clears any pan and brings the camera home; ConfigureStack
    // then makes the new books active itself.
    Show(true);
    ConfigureStack(true);
}

void albumStackScript::Show(bool _show) {
    if (_show) {
        // Showing cancels any pan, so a caller that wants one must start it after this call, as
        // PanIn does.
        m_pan = panType::none;
        m_panValue = 0;
        if (auto* cam = engine::Camera::main()) cam->transform().set_localPosition({0, 0, -10});
    }
    // The stack's own object is switched on even when hiding; only the books, the shadow and the
    // UI go away.
    gameObject().SetActive(true);
    for (auto& ref : m_albumStack)
        if (auto* item = ref.get()) item->gameObject().SetActive(_show);
    if (auto* ground = m_shadow.get()) ground->gameObject().SetActive(_show);
    if (auto* group = m_ui.get()) {
        group->gameObject().SetActive(_show);
        if (_show) {
            group->set_interactable(true);
            group->set_blocksRaycasts(true);
        }
    }
}

// Starts the move away from the pile. The UI stops taking input at once, though it stays visible
// until PanStep reaches its end.
void albumStackScript::PanOut() {
    m_pan = panType::panOut;
    m_panValue = 0;
    if (auto* group = m_ui.get()) {
        group->set_interactable(false);
        group->set_blocksRaycasts(false);
    }
    SetUISize(1);
}

void albumStackScript::PanIn(panInType _type) {
    m_pan = panType::panIn;
    m_panValue = 0;
    if (auto* cam = engine::Camera::main()) cam->transform().set_localPosition({0, 15, -10});
    Show(true);
    // Show(true) has just cleared the pan and moved the camera home, so both are set again. It
    // also made the UI interactable, which is turned off until the pan ends.
    m_pan = panType::panIn;
    if (auto* cam = engine::Camera::main()) cam->transform().set_localPosition({0, 15, -10});
    if (auto* group = m_ui.get()) group->set_interactable(false);
    SetUISize(120);
    ConfigureStack(_type != panInType::selectClone);
    // A dropped book lands on top of the pile, so the book at index 0 plays its placing.
    if (_type == panInType::bookDrop) {
        if (albumItemScript* top = book(0)) top->Place();
        vibrationScript::Trigger(vibrationScript::moment::albumStackReturn, 0);
    }
    // A gamepad has no hover, so a book must be selected on arrival. A cancel goes back to the
    // book that was pulled; other ways in go through SelectAlbum.
    if (inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Gamepad) {
        if (_type != panInType::cancel) SelectAlbum(0);
        else
            SetAlbumSelection(book(m_lastSelectedAlbum), true);
    }
    // Works on the freshly built pile by index, because the book pulled earlier was destroyed in
    // the rebuild. The index is written when a book is pulled for a new album.
    if (_type == panInType::cancel)
        if (albumItemScript* b = book(m_lastSelectedAlbum)) b->Replace();
}

void albumStackScript::SetAlbumSelection(albumItemScript* _item, bool _selected) {
    if (!_item) {
        engine::Log::Error("Null albumItemScript!", this);
        return;
    }
    _item->Select(_selected);
    if (_selected) {
        m_selectedItem = _item;
        SelectHandle(_item);
    }
}

// Moves the selection by at most one book and stops at both ends: with five books, going down from
// index 4 stays at 4.
void albumStackScript::SelectAlbum(int _direction) {
    if (m_albumStack.empty()) {
        engine::Log::Warning("Empty album stack!", this);
        return;
    }
    int current = 0;
    if (albumItemScript* sel = m_selectedItem.get()) {
        for (int i = 0; i < bookCount(); ++i)
            if (book(i) == sel) current = i;
    } else {
        // With nothing selected, the first press lands on the top book and does not step past it.
        _direction = 0;
    }
    const int next = std::clamp(current + std::clamp(_direction, -1, 1), 0, bookCount() - 1);
    for (int i = 0; i < bookCount(); ++i)
        if (albumItemScript* b = book(i)) b->Select(i == next);
    m_selectedItem = book(next);
    SelectHandle(m_selectedItem.get());
}

// A gamepad needs a selected book, so a book still marked as selected is kept, or else the top one
// is taken. Other inputs pick by position, so the remembered book is dropped.
void albumStackScript::OnControllerInputTypeChanged() {
    if (inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Gamepad) {
        albumItemScript* item = m_selectedItem.get();
        if (item && !item->selected()) item = nullptr;
        if (!item) item = book(0);
        m_selectedItem = item;
        for (int i = 0; i < bookCount(); ++i)
            if (albumItemScript* b = book(i)) b->Select(b == item);
        SelectHandle(item);
    } else {
        m_selectedItem = nullptr;
    }
}

// Sends a chosen book on to the manager. An index of -1 asks for the book to be looked up in the
// pile.
void albumStackScript::OnPullItem(albumItemScript* _item, int _index) {
    if (!_item || _index >= bookCount()) {
        engine::Log::Info("Null or range error on pulling album item!", this);
        return;
    }
    if (_index == -1)
        for (int i = 0; i < bookCount(); ++i)
            if (book(i) == _item) _index = i;
    _item->Pull();
    albumManagerScript* manager = m_manager.get();
    // The pile is built in the order of the saves, so a book's index can be handed to the manager
    // as the index of its album.
    if (_index >= 0 && _index < m_existingSaves) {
        if (manager) manager->StackToAlbum(_index);
    } else {
        if (manager) manager->NewAlbum(_item->colorIndex(), m_cloneAlbum);
        // Kept so that PanIn can return to this book if the new album is cancelled.
        m_lastSelectedAlbum = _index;
    }
}

// Bound by name for the UI; it passes -1 because only the selected book is known here, not its
// index.
void albumStackScript::PullSelected() {
    // A pull starts a pan, so a second accept in the same frame finds the stack busy.
    if (!m_interactive || m_pan != panType::none || !gameObject().activeInHierarchy()) return;
    if (albumItemScript* item = m_selectedItem.get()) OnPullItem(item, -1);
}

void albumStackScript::ReturnToTitle() {
    // Turned off first so the buttons cannot be used again while the scene fades.
    if (auto* group = m_ui.get()) group->set_interactable(false);
    gameStateScript::SetQuickTitleReturn();
    gameStateScript::LoadSceneFade("title", 0.25f);
}

void albumStackScript::Update() {
    if (!m_interactive) return;
    if (m_pan != panType::none) PanStep();
    else
        PickStep();
}

void albumStackScript::PanStep() {
    // The pan lasts one second, measured in m_panValue.
    m_panValue += engine::Time::deltaTime;
    const bool out = m_pan == panType::panOut;
    // Both directions use one curve: panning in reads it from 1 back to 0. The factor 15 matches
    // the height at which PanIn places the camera.
    const float c = (out ? m_panCurve.Evaluate(m_panValue)
                         : m_panCurve.Evaluate(engine::InverseLerp(1, 0, m_panValue))) *
                    15;
    if (auto* cam = engine::Camera::main()) cam->transform().set_localPosition({0, engine::Round(100 * c) / 100, -10});
    // The background moves a tenth as far as the camera and wraps at 0.64, so it stays in reach.
    // At height 15 the raw value -1.5 wraps to 0.42.
    if (auto* bg = m_checkerboard.get())
        bg->set_localPosition({0, engine::Repeat(engine::Round(-10 * c) / 100, 0.64f), 15});
    // Going out, the size grows during the first half second; coming in, it stays full for that
    // long and then shrinks. Squaring and doubling keep it even: 0.75 into a pan in, h is 0.5 and
    // the size is 30.
    const float h = out ? engine::InverseLerp(0, 0.5f, m_panValue) : engine::InverseLerp(1, 0.5f, m_panValue);
    SetUISize(2 * engine::Round(h * h * 60));
    // A finished pan in goes through Show(true), which makes the UI interactable again.
    if (m_panValue >= 1) Show(!out);
}

void albumStackScript::PickStep() {
    auto state = inputHandler::IsPointerOverObject() ? uiCursor::cursorState::valid : uiCursor::cursorState::none;
    const auto type = inputHandler::CurrentControllerInputType();
    // Finds the book under a screen point, or -1. Books are tried from the top down, so where two
    // overlap the upper one wins.
    auto hoveredAt = [this](Vector2 screen) -> int {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return -1;
        const Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        for (int i = 0; i < bookCount(); ++i) {
            albumItemScript* b = book(i);
            if (!b) continue;
            for (auto* col : b->GetComponentsInChildren<engine::PolygonCollider2D>())
                if (col->OverlapPoint({w.x, w.y})) return i;
        }
        return -1;
    };
    albumItemScript* pull = nullptr;
    int pullIndex = -1;
    if (type == inputHandler::ControllerInputType::Touch || type == inputHandler::ControllerInputType::Keyboard) {
        const bool touch = type == inputHandler::ControllerInputType::Touch;
        int hovered = -1;
        bool act = false;
        if (touch) {
            if (inputHandler::TouchCount() > 0) {
                const engine::Touch t = inputHandler::GetTouchAtIdx(0);
                hovered = hoveredAt(t.position);
                // Touch acts when the finger lifts, so a finger can slide over the pile and
                // highlight books before choosing.
                act = t.phase == engine::TouchPhase::Ended;
            }
        } else {
            hovered = hoveredAt(inputHandler::CursorPosition());
            act = inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, true);
        }
        if (hovered >= 0) state = uiCursor::cursorState::valid;
        // With no finger down the last highlight stays; a pointer updates it each frame, and
        // hovering nothing clears it.
        if (touch ? inputHandler::TouchCount() > 0 : true)
            for (int i = 0; i < bookCount(); ++i)
                if (albumItemScript* b = book(i)) b->Select(i == hovered);
        if (hovered >= 0 && act) pull = book(hovered), pullIndex = hovered;
    } else if (type == inputHandler::ControllerInputType::Gamepad) {
        // The focus is read before the accept button, so pressing it pulls the book that is
        // focused in this same frame.
        FollowHandleSelection();
        if (inputHandler::IsPressed(InputAction::Menu_Accept, false) && m_selectedItem) {
            pull = m_selectedItem.get();
            pullIndex = -1;
        }
    }
    // Done after the loops above, so a pull cannot change the pile while it is being walked.
    if (pull) OnPullItem(pull, pullIndex);
    if (uiCursor* cursor = Cursor()) cursor->SetCursorState(state);
}

// Runs after the frame's updates, so shadows follow where the books are now. Each lower book takes
// its shadow from the position of the one above.
void albumStackScript::LateUpdate() {
    for (int i = 1; i < bookCount(); ++i)
        if (albumItemScript* lower = book(i))
            if (albumItemScript* upper = book(i - 1)) lower->SetShadow(upper->GetPosition());
    // The lowest book casts onto the ground. An empty pile asks for index -1, gets null and is
    // skipped.
    if (albumItemScript* bottom = book(bookCount() - 1)) {
        const float p = float(bottom->GetPosition());
        if (auto* s = m_shadow.get()) s->set_localPosition({-0.02f * p, -0.01f * p, 0});
        // At position 10 the ground shadow moves to (-0.2, -0.1) and the tip to -0.225, rounded in
        // hundredths before the fixed 0.025 is added.
        if (auto* tip = m_shadowTip.get()) tip->set_localPosition({0, engine::Round(2.5f * p) * -0.01f + 0.025f, 0});
    }
}
