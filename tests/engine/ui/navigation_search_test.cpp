// The selectables' directional search answers the same with and without the search index, on
// random layouts with ties, gaps, nested rects, controls that cannot be navigated to and modes
// changing while the index is open.
#include <random>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

class NavigationSearch : public UiRig {
protected:
    Object* root = nullptr;
    std::vector<Selectable*> all;

    // n selectables: half on a coarse lattice (equal distances, so ties), half anywhere, also off
    // the canvas; a quarter inside a shifted panel; some not interactable, some with navigation off.
    void Layout(uint32_t seed, int n) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> any(-40, 240), size(2, 30);
        std::uniform_int_distribution<int> lattice(0, 9), pct(0, 99);
        root = &Box("Layout", nullptr, 0, 0, 200, 100)->gameObject();
        Object* panel = &Box("Panel", root, 13, -7, 100, 80)->gameObject();
        all.clear();
        for (int i = 0; i < n; ++i) {
            const bool onLattice = pct(rng) < 50;
            const float x = onLattice ? 20.0f * float(lattice(rng)) : any(rng);
            const float y = onLattice ? 20.0f * float(lattice(rng)) : any(rng);
            const float w = onLattice ? 10 : size(rng), h = onLattice ? 10 : size(rng);
            Selectable* s = Box("S" + std::to_string(i), pct(rng) < 25 ? panel : root, x, y, w, h)
                                ->gameObject()
                                .AddComponent<Selectable>();
            if (pct(rng) < 10) s->set_interactable(false);
            if (pct(rng) < 10) {
                Navigation nav;
                nav.mode = Navigation::Mode::None;
                s->set_navigation(nav);
            }
            all.push_back(s);
        }
    }

    std::vector<Selectable*> Ask() const {
        static const Vector2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-2, 1}};
        std::vector<Selectable*> found;
        for (Selectable* s : all)
            for (Vector2 d : dirs) found.push_back(s->FindSelectable(d));
        return found;
    }
};

TEST_F(NavigationSearch, IndexedAnswersEqualThePlainSearchOnRandomLayouts) {
    // Sizes from a lone pair to a crowd; the seeds make different mixes of ties and gaps.
    const int sizes[] = {2, 3, 17, 60, 150, 260};
    for (uint32_t seed = 1; seed <= 18; ++seed) {
        const int n = sizes[seed % 6];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(n) + " selectables");
        Layout(seed, n);
        const std::vector<Selectable*> plain = Ask();
        std::vector<Selectable*> changed;
        {
            Selectable::SearchScope scope;
            EXPECT_EQ(Ask(), plain);
            // Modes may change while it is open, as long as none turns to or from None: some now
            // search one axis only, some of those wrapping round.
            std::mt19937 rng(seed);
            for (Selectable* s : all) {
                if (s->navigation().mode == Navigation::Mode::None || rng() % 3) continue;
                Navigation nav;
                nav.mode = rng() % 2 ? Navigation::Mode::Horizontal : Navigation::Mode::Vertical;
                nav.wrapAround = rng() % 2;
                s->set_navigation(nav);
            }
            const Selectable::SearchScope nested;  // answers from the outer one's index
            changed = Ask();
        }
        EXPECT_EQ(Ask(), changed);  // the plain search again, once the scope has closed
        DestroyImmediate(root);
    }
}

}  // namespace
}  // namespace ui_test
