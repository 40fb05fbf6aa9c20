// A world's list of components of one kind (its cameras, renderers, colliders ...) in the order they
// joined, and the membership each of them holds in it.
//
// A component joins when it is attached to an object of a world and leaves when it is detached; the
// membership is a member of the component, so it also leaves when the component is freed, whichever
// kind of component it is. While the world detaches many components together (a scene freed, trees
// destroyed at the end of a frame, quit), those leaving are taken out of each list in one pass at
// the end instead of one by one, which would cost time quadratic in the members.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class T> class MemberList;

// What the world asks of a list whose compaction it put off.
class MemberListBase {
public:
    virtual ~MemberListBase() = default;
    // Takes out the members that left, keeping the order of the others.
    virtual void Compact() = 0;

protected:
    // World::DeferCompaction, for a list whose world may be null.
    static bool Defer(World* world, MemberListBase& list);
};

template <class T> class Membership {
public:
    Membership() = default;
    Membership(const Membership&) = delete;
    Membership& operator=(const Membership&) = delete;
    ~Membership() { Leave(); }

    // Joins the list at its end; nothing when already a member of a list.
    void Join(T& self, MemberList<T>& list) {
        if (!m_list) list.add(self, *this);
    }
    // Leaves the list; nothing when not a member.
    void Leave() {
        if (m_list) m_list->remove(*this);
    }
    bool joined() const { return m_list != nullptr; }

private:
    friend class MemberList<T>;
    MemberList<T>* m_list = nullptr;
    size_t m_index = 0;  // in the list's arrays
};

template <class T> class MemberList final : public MemberListBase {
public:
    MemberList() = default;
    MemberList(const MemberList&) = delete;
    MemberList& operator=(const MemberList&) = delete;
    ~MemberList() override {
        for (Membership<T>* m : m_links)
            if (m) m->m_list = nullptr;
    }

    // The members in the order they joined. Outside a world's detaching of many components the
    // list is always compact, so reading it changes nothing (and threads may read it together);
    // inside one, reading it compacts it first.
    const std::vector<T*>& items() const {
        if (m_left) compact();
        return m_items;
    }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }
    size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }

    void Compact() override {
        m_queued = false;
        compact();
    }

private:
    friend class Membership<T>;

    void compact() const {
        if (!m_left) return;
        size_t out = 0;
        for (size_t i = 0; i < m_links.size(); ++i) {
            Membership<T>* m = m_links[i];
            if (!m) continue;
            m->m_index = out;
            m_links[out] = m;
            m_items[out] = m_items[i];
            ++out;
        }
        m_links.resize(out);
        m_items.resize(out);
        m_left = 0;
    }

    void add(T& item, Membership<T>& m) {
        if (!m_world) m_world = item.gameObject().world();
        m.m_list = this;
        m.m_index = m_items.size();
        m_items.push_back(&item);
        m_links.push_back(&m);
    }
    void remove(Membership<T>& m) {
        m_links[m.m_index] = nullptr;
        m.m_list = nullptr;
        ++m_left;
        if (m_queued) return;
        if (Defer(m_world, *this)) m_queued = true;
        else
            Compact();
    }

    // Mutable: a read inside a detaching compacts first.
    mutable std::vector<T*> m_items;
    mutable std::vector<Membership<T>*> m_links;  // beside m_items; null where a member left
    mutable size_t m_left = 0;                    // null links
    World* m_world = nullptr;                     // the world whose list this is
    bool m_queued = false;                        // with the world, to be compacted at the end of a detaching
};

}  // namespace engine
