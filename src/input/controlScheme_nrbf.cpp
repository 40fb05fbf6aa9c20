// How the binding files store their lists.
#include <stdexcept>

#include "engine/io/nrbf_map.h"
#include "input/controlScheme.h"
#include "input/gameLibrary.h"

namespace engine::nrbf {

// Describes a binding record to the serializer: the type name with "+" is the .NET spelling of a
// nested class, and the field names are the ones stored in the file, so renaming either changes
// the format. It is a reference type, which is why list slots hold pointers and may be null.
template <> struct Record<controlScheme::SerializedBinding> {
    using T = controlScheme::SerializedBinding;
    static std::string Name() { return "controlScheme+SerializedBinding"; }
    static std::string Library() { return kGameLibrary; }
    static constexpr bool kValue = false;
    // The names are interned texts: equal names are one string in the file.
    template <class F> static void Fields(F& f) {
        f("ia", &T::ia);
        f("p1", &T::p1);
        f("p2", &T::p2);
        f("s1", &T::s1);
        f("s2", &T::s2);
    }
};

}  // namespace engine::nrbf

namespace {

using engine::nrbf::List;
using StoredList = List<controlScheme::SerializedBinding>;

// Copies the whole slot array, unused null slots included, because the file stores capacity and
// count separately. The records themselves are shared, not cloned.
StoredList ToStored(const controlScheme::BindingList& l) {
    StoredList s;
    s._items = std::make_shared<std::vector<std::shared_ptr<controlScheme::SerializedBinding>>>(l.items);
    s._size = l.size;
    s._version = l.version;
    return s;
}

// A missing array reads as capacity 0, so only a count of 0 passes then. A count below the
// capacity is normal; a count of 5 over 4 slots throws, and the keyboard scheme treats that as a
// damaged file.
controlScheme::BindingList FromStored(const StoredList& s) {
    controlScheme::BindingList l;
    if (s._items) l.items = *s._items;
    if (s._size < 0 || static_cast<std::size_t>(s._size) > l.items.size())
        throw std::runtime_error("binding list count " + std::to_string(s._size) + " exceeds its capacity " +
                                 std::to_string(l.items.size()));
    l.size = s._size;
    l.version = s._version;
    return l;
}

const engine::nrbf::Schema& GamepadSchema() {
    static const engine::nrbf::Schema schema = [] {
        engine::nrbf::Schema s;
        engine::nrbf::AddToSchema<engine::nrbf::BoxedInt32>(s);
        engine::nrbf::AddToSchema<StoredList>(s);
        return s;
    }();
    return schema;
}

}  // namespace

// Grows the way a .NET List does, by doubling from 4: 48 records pass 4, 8, 16 and 32 to reach 64
// slots, the last 16 null. No records give capacity 0.
controlScheme::BindingList controlScheme::BindingList::FromRecords(std::vector<SerializedBinding> _records) {
    BindingList l;
    std::size_t capacity = 0;
    while (capacity < _records.size()) capacity = capacity == 0 ? 4 : capacity * 2;
    l.items.resize(capacity);
    for (std::size_t i = 0; i < _records.size(); ++i)
        l.items[i] = std::make_shared<SerializedBinding>(std::move(_records[i]));
    l.size = static_cast<std::int32_t>(_records.size());
    // The same value as a list filled by one Add per record.
    l.version = l.size;
    return l;
}

std::vector<controlScheme::SerializedBinding> controlScheme::BindingList::Records() const {
    std::vector<SerializedBinding> out;
    for (std::int32_t i = 0; i < size && static_cast<std::size_t>(i) < items.size(); ++i)
        if (items[i]) out.push_back(*items[i]);
    return out;
}

std::vector<std::uint8_t> controlScheme::EncodeBindings(const BindingList& _list) {
    return engine::nrbf::Serialize(ToStored(_list));
}

controlScheme::BindingList controlScheme::DecodeBindings(std::span<const std::uint8_t> _bytes) {
    return FromStored(engine::nrbf::Deserialize<StoredList>(_bytes));
}

// Writes separate graphs back to back: the profile count, then a name and a list per profile, so
// two profiles make five graphs. The bytes are not compressed here.
std::vector<std::uint8_t> controlScheme::EncodeGamepadBindings(const std::vector<DeviceBindings>& _profiles) {
    std::vector<std::uint8_t> out;
    engine::nrbf::Writer w(out);
    engine::nrbf::WriteGraph(w, engine::nrbf::BoxedInt32{static_cast<std::int32_t>(_profiles.size())});
    for (const DeviceBindings& p : _profiles) {
        engine::nrbf::WriteStringGraph(w, p.name);
        engine::nrbf::WriteGraph(w, ToStored(p.list));
    }
    return out;
}

std::vector<controlScheme::DeviceBindings> controlScheme::DecodeGamepadBindings(std::span<const std::uint8_t> _bytes,
                                                                                std::int32_t* _count) {
    engine::nrbf::Reader r(_bytes, GamepadSchema());
    engine::nrbf::Graph first = r.ReadGraph();
    const engine::nrbf::Object& root = first.Root();
    std::int32_t count = 0;
    // Any other root leaves the count at 0, and the result is then empty rather than an error.
    if (root.kind == engine::nrbf::Object::Kind::Class &&
        root.cls == &engine::nrbf::SchemaOf<engine::nrbf::BoxedInt32>())
        count = engine::nrbf::ReadRoot<engine::nrbf::BoxedInt32>(first).m_value;
    // Handed out before the profiles are read, so the caller has the count even if a later graph
    // throws. A negative count is passed on as it is, while the loop reads nothing.
    if (_count != nullptr) *_count = count;
    std::vector<DeviceBindings> out;
    // Each profile takes two graphs of the file, so the count cannot outrun the bytes.
    for (std::int32_t i = 0; i < count; ++i) {
        DeviceBindings d;
        // Each ReadGraph call moves the reader on, so name and list must be read in the order
        // EncodeGamepadBindings wrote them.
        d.name = engine::nrbf::ReadStringRoot(r.ReadGraph());
        d.list = FromStored(engine::nrbf::ReadRoot<StoredList>(r.ReadGraph()));
        out.push_back(std::move(d));
    }
    return out;
}
