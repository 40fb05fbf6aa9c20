// The pile of album books: one per saved album and, while fewer than five exist, empty books for new
// albums (in clone mode only empty books in colours no album uses). The player picks a book with the
// pointer, a touch or the gamepad; the camera pans between the pile and the open album.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"

class albumItemScript;
class albumManagerScript;
namespace engine::ui {
class CanvasGroup;
class Selectable;
}  // namespace engine::ui

class albumStackScript : public engine::Component {
    ENGINE_COMPONENT(albumStackScript)
public:
    enum class panType : int32_t { none = 0, panIn = 1, panOut = 2 };
    enum class panInType : int32_t { bookDrop = 0, selectClone = 1, cancel = 2, cancelNoReturn = 3, delete_ = 4 };

    bool m_interactive = true;
    engine::Ref<albumManagerScript> m_manager;
    engine::Ref<engine::ui::CanvasGroup> m_ui;
    engine::Ref<albumItemScript> m_albumTemplate;
    // Template of a book's gamepad handle: an invisible control under the stack's navigation group,
    // one made per book in pile order, so the pad's up and down walk the pile.
    engine::Ref<engine::ui::Selectable> m_uiHookTemplate;
    std::vector<engine::Ref<engine::Object>> m_uiSelect, m_uiClone;
    engine::Ref<engine::Transform> m_shadow, m_shadowTip, m_checkerboard;
    int m_existingSaves = 0;
    bool m_cloneAlbum = false;
    std::vector<engine::Ref<albumItemScript>> m_albumStack;
    engine::Ref<albumItemScript> m_selectedItem;
    int m_lastSelectedAlbum = 0;
    panType m_pan = panType::none;
    float m_panValue = 0;
    engine::AnimationCurve m_panCurve;

    void setManager(albumManagerScript* _manager);
    void SetInteractive(bool _value) { m_interactive = _value; }
    void Show();
    void Show(bool _show);
    void ConfigureStack(bool _showAll);
    void PanOut();
    void PanIn(panInType _type);
    void SelectAlbum(int _direction);
    void SetAlbumSelection(albumItemScript* _item, bool _selected);
    void OnPullItem(albumItemScript* _item, int _index);
    // The selected book's handle was submitted (bound to the handles' click): the pad's accept reaches
    // the event system as well as the stack, and whichever sees it first pulls the book, once.
    void PullSelected();
    void ReturnToTitle();
    void OnControllerInputTypeChanged();

    // The colour of each empty book: the lowest index neither the albums nor an earlier empty book
    // uses, tried upward from 0 (0 when all are used).
    static std::vector<int> EmptyBookColors(std::vector<int> _used, int _colorCount, int _books);
    int bookCount() const { return int(m_albumStack.size()); }
    albumItemScript* book(int _index) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

private:
    void PanStep();
    void PickStep();
    // Gives each book its handle, linked to its neighbours in the pile.
    void MakeHandles();
    // The pad moved the selection onto another book's handle: that book is the selected one.
    void FollowHandleSelection();
    // Keeps the event system's selection on the selected book's handle.
    void SelectHandle(albumItemScript* _item);
    void SetUISize(float _size);
    int m_inputTypeListener = -1;
};

ENGINE_ENUM(albumStackScript::panType, none, panIn, panOut)
