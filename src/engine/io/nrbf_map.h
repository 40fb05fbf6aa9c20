#pragma once
// Declarative mapping between C++ records and MS-NRBF classes. A record type
// declares its class once, by specialising Record<T>:
//
//   template <> struct engine::nrbf::Record<Box> {
//     static std::string Name() { return "saveData+saveDataBox"; }
//     static std::string Library() { return kGameLibrary; }
//     static constexpr bool kValue = true;  // a struct: written inline
//     template <class F> static void Fields(F& f) {
//       f("next", &Box::next);
//       f("contentArt", &Box::contentArt);
//     }
//   };
//
// and is then written, read and checked through that one list. Member types:
// bool, std::uint8_t, std::int16_t, std::int32_t; std::shared_ptr<std::string>
// (a string object: shared pointers are one object in the file);
// std::string (a text: equal texts are one object, as interned names are);
// std::shared_ptr<std::vector<E>> for E a primitive, a value record or
// std::shared_ptr<R> of a reference record; a value record (inline); and
// std::shared_ptr<R> of a reference record. Null pointers are nulls.
#include <atomic>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/io/nrbf.h"
#include "engine/io/record_arena.h"

namespace engine::nrbf {

template <class T> struct Record;

template <class T>
concept Described = requires {
    Record<T>::kValue;
};

template <class M> struct Codec;

// -------------------------------------------------------------- reading

template <class T> const void* TypeTag() {
    static const char tag = 0;
    return &tag;
}

class ReadContext {
public:
    // The records' shared blocks come from one arena (a few tens of bytes each,
    // about one per object).
    explicit ReadContext(const Graph& g) : m_graph(g), m_arena(RecordArena::Create(g.objects.size() * 64)) {}
    ~ReadContext() { m_arena->Settle(); }
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    // A shared record of this read.
    template <class T, class... Args> std::shared_ptr<T> Make(Args&&... args) {
        return std::allocate_shared<T>(ArenaAllocator<T>(m_arena), std::forward<Args>(args)...);
    }
    // Each copy of a text a record is given is spent from the file's budget.
    std::string Text(const Object& o) {
        m_graph.budget->SpendText(o.size);
        return std::string(o.text());
    }
    std::shared_ptr<std::string> SharedText(const Object& o) {
        m_graph.budget->SpendText(o.size);
        return Make<std::string>(o.text());
    }
    // Values were resolved and type-checked by the reader.
    const Object& At(std::int32_t value) const { return m_graph.Target(value); }
    std::span<const std::int32_t> Values(const Object& o) const { return m_graph.Values(o); }

    // One C++ object per file object, so that what the file shares stays shared
    // and nothing is built twice, however often the file refers to it (a file
    // referring many times to a record that holds arrays would otherwise
    // multiply them). Most objects are referred to once: only the others are
    // remembered.
    template <class T, class Make> std::shared_ptr<T> Shared(std::int32_t id, Make make) {
        const Object& o = At(id);
        if (o.refs < 2) return make(o);
        Memo& m = m_memo[static_cast<std::uint32_t>(&o - m_graph.objects.data())];
        if (m.object && m.tag == TypeTag<T>()) return std::static_pointer_cast<T>(m.object);
        std::shared_ptr<T> made = make(o);
        m = {made, TypeTag<T>()};
        return made;
    }

private:
    struct Memo {
        std::shared_ptr<void> object;
        const void* tag = nullptr;
    };
    const Graph& m_graph;
    RecordArena* m_arena;
    // By object index, only the objects referred to from several places (a table
    // of every object would cost a full album's worth of memory as soon as one
    // empty text is shared). Destroyed after the arena is settled: what it still
    // holds is released like any record.
    std::unordered_map<std::uint32_t, Memo> m_memo;
};

// -------------------------------------------------------------- schema

template <class T> struct SchemaBuilder {
    ClassSchema& cls;
    template <class M> void operator()(const char* name, M T::*) { cls.members.push_back({name, Codec<M>::Type()}); }
};

template <Described T> const ClassSchema& SchemaOf() {
    static const ClassSchema schema = [] {
        ClassSchema c;
        c.name = Record<T>::Name();
        c.library = Record<T>::Library();
        c.valueType = Record<T>::kValue;
        SchemaBuilder<T> b{c};
        Record<T>::Fields(b);
        return c;
    }();
    return schema;
}

template <class T> struct FieldWriter {
    Writer& w;
    const T& object;
    template <class M> void operator()(const char*, M T::*member) { Codec<M>::Write(w, object.*member); }
};

template <class T> struct FieldReader {
    ReadContext& c;
    std::span<const std::int32_t> values;
    T& object;
    std::size_t i = 0;
    template <class M> void operator()(const char*, M T::*member) { Codec<M>::Read(c, values[i++], object.*member); }
};

template <Described T> void WriteObject(Writer& w, const T& object, std::int32_t id) {
    w.ClassHeader(SchemaOf<T>(), id);
    FieldWriter<T> f{w, object};
    Record<T>::Fields(f);
}

template <Described T> void ReadFields(ReadContext& c, const Object& o, T& object) {
    FieldReader<T> f{c, c.Values(o), object};
    Record<T>::Fields(f);
}

// -------------------------------------------------------------- primitives

template <class P> struct PrimOf;
template <> struct PrimOf<bool> : std::integral_constant<Prim, Prim::Boolean> {};
template <> struct PrimOf<std::uint8_t> : std::integral_constant<Prim, Prim::Byte> {};
template <> struct PrimOf<std::int16_t> : std::integral_constant<Prim, Prim::Int16> {};
template <> struct PrimOf<std::int32_t> : std::integral_constant<Prim, Prim::Int32> {};

template <class P>
concept Primitive = requires {
    PrimOf<P>::value;
};

template <Primitive P> struct Codec<P> {
    static MemberType Type() { return {MemberType::Kind::Primitive, PrimOf<P>::value, nullptr}; }
    static void Write(Writer& w, P v) { w.Primitive(PrimOf<P>::value, static_cast<std::int32_t>(v)); }
    static void Read(ReadContext&, std::int32_t v, P& out) { out = static_cast<P>(v); }
};

// -------------------------------------------------------------- strings

template <> struct Codec<std::shared_ptr<std::string>> {
    static MemberType Type() { return {MemberType::Kind::String, Prim::Int32, nullptr}; }
    static void Write(Writer& w, const std::shared_ptr<std::string>& v) {
        if (!v) return w.Null();
        // Every empty string is the one empty string object.
        Writer::Id id = v->empty() ? w.IdentifyText({}) : w.Identify(v.get());
        id.first ? w.String(id.id, *v) : w.Reference(id.id);
    }
    static void Read(ReadContext& c, std::int32_t id, std::shared_ptr<std::string>& out) {
        out = id == 0 ? nullptr : c.Shared<std::string>(id, [&c](const Object& o) { return c.SharedText(o); });
    }
};

template <> struct Codec<std::string> {
    static MemberType Type() { return {MemberType::Kind::String, Prim::Int32, nullptr}; }
    static void Write(Writer& w, const std::string& v) {
        Writer::Id id = w.IdentifyText(v);
        id.first ? w.String(id.id, v) : w.Reference(id.id);
    }
    static void Read(ReadContext& c, std::int32_t id, std::string& out) {
        out = id == 0 ? std::string() : c.Text(c.At(id));
    }
};

// -------------------------------------------------------------- records

template <Described R>
requires(Record<R>::kValue) struct Codec<R> {
    static MemberType Type() { return {MemberType::Kind::Class, Prim::Int32, &SchemaOf<R>()}; }
    static void Write(Writer& w, const R& v) { WriteObject(w, v, w.NextValueId()); }
    // The target is always a freshly made record, and Fields assigns each member.
    // A value record the file refers to from several places is read once and
    // copied (its arrays are then shared, as they are in the runtime that wrote it).
    static void Read(ReadContext& c, std::int32_t id, R& out) {
        if (id == 0) {
            out = R();
            return;
        }
        const Object& o = c.At(id);
        if (o.refs < 2) {
            ReadFields(c, o, out);
        } else {
            out = *c.Shared<R>(id, [&c](const Object& shared) {
                auto r = c.template Make<R>();
                ReadFields(c, shared, *r);
                return r;
            });
        }
    }
};

template <Described R>
requires(!Record<R>::kValue) struct Codec<std::shared_ptr<R>> {
    static MemberType Type() { return {MemberType::Kind::Class, Prim::Int32, &SchemaOf<R>()}; }
    static void Deferred(Writer& w, const void* p, std::int32_t id) { WriteObject(w, *static_cast<const R*>(p), id); }
    static void Write(Writer& w, const std::shared_ptr<R>& v) {
        if (!v) return w.Null();
        Writer::Id id = w.Identify(v.get());
        if (id.first) w.Defer(&Deferred, v.get(), id.id);
        w.Reference(id.id);
    }
    static void Read(ReadContext& c, std::int32_t id, std::shared_ptr<R>& out) {
        out = id == 0 ? nullptr : c.Shared<R>(id, [&c](const Object& o) {
            auto r = c.template Make<R>();
            ReadFields(c, o, *r);
            return r;
        });
    }
};

// -------------------------------------------------------------- arrays

template <class E> struct ElementClass;
template <Described R>
requires(Record<R>::kValue) struct ElementClass<R> {
    static const ClassSchema& Get() { return SchemaOf<R>(); }
};
template <Described R>
requires(!Record<R>::kValue) struct ElementClass<std::shared_ptr<R>> {
    static const ClassSchema& Get() { return SchemaOf<R>(); }
};

template <class E> inline constexpr bool IsValueRecord = false;
template <Described R> inline constexpr bool IsValueRecord<R> = Record<R>::kValue;

template <class E> struct Codec<std::shared_ptr<std::vector<E>>> {
    using Array = std::vector<E>;
    static MemberType Type() {
        if constexpr (Primitive<E>) return {MemberType::Kind::PrimitiveArray, PrimOf<E>::value, nullptr};
        else
            return {MemberType::Kind::ClassArray, Prim::Int32, &ElementClass<E>::Get()};
    }
    static void Deferred(Writer& w, const void* p, std::int32_t id) {
        const Array& a = *static_cast<const Array*>(p);
        if constexpr (std::is_same_v<E, bool>) {
            w.PrimitiveArrayHeader(id, Prim::Boolean, a.size());
            for (bool b : a) w.U8(b);
        } else if constexpr (Primitive<E>) {
            w.PrimitiveArray(id, PrimOf<E>::value, a.size(), a.data());
        } else {
            w.ClassArrayHeader(id, ElementClass<E>::Get(), a.size());
            if constexpr (IsValueRecord<E>) {
                for (const E& e : a) Codec<E>::Write(w, e);
            } else {
                // The reference serializer writes runs of nulls as one record.
                std::size_t nulls = 0;
                for (const E& e : a) {
                    if (!e) {
                        ++nulls;
                        continue;
                    }
                    w.Nulls(nulls);
                    nulls = 0;
                    Codec<E>::Write(w, e);
                }
                w.Nulls(nulls);
            }
        }
    }
    static void Write(Writer& w, const std::shared_ptr<Array>& v) {
        if (!v) return w.Null();
        Writer::Id id = w.Identify(v.get());
        if (id.first) w.Defer(&Deferred, v.get(), id.id);
        w.Reference(id.id);
    }
    static void Read(ReadContext& c, std::int32_t id, std::shared_ptr<Array>& out) {
        if (id == 0) {
            out = nullptr;
            return;
        }
        out = c.Shared<Array>(id, [&c](const Object& o) {
            // Bytes (the photos) are copied as they are made, not cleared first.
            if constexpr (std::is_same_v<E, std::uint8_t>) return c.template Make<Array>(o.bytes, o.bytes + o.size);
            auto a = c.template Make<Array>(o.Length());
            if constexpr (std::is_same_v<E, bool>) {
                for (std::size_t i = 0; i < a->size(); ++i) (*a)[i] = o.bytes[i] != 0;
            } else if constexpr (Primitive<E>) {
                if (o.size != 0) std::memcpy(a->data(), o.bytes, o.size);
            } else {
                const auto values = c.Values(o);
                for (std::size_t i = 0; i < a->size(); ++i) Codec<E>::Read(c, values[i], (*a)[i]);
            }
            return a;
        });
    }
};

// -------------------------------------------------------------- system types

// A boxed Int32 as a graph root.
struct BoxedInt32 {
    std::int32_t m_value = 0;
};
template <> struct Record<BoxedInt32> {
    static std::string Name() { return "System.Int32"; }
    static std::string Library() { return {}; }
    static constexpr bool kValue = false;
    template <class F> static void Fields(F& f) { f("m_value", &BoxedInt32::m_value); }
};

// System.Collections.Generic.List<T> of reference records, as the reference
// serializer stores it: the backing array (its length is the capacity, places
// past the count null), the count and the change counter.
template <class T> struct List {
    std::shared_ptr<std::vector<std::shared_ptr<T>>> _items;
    std::int32_t _size = 0;
    std::int32_t _version = 0;
};
template <Described T> struct Record<List<T>> {
    static std::string Name() {
        return "System.Collections.Generic.List`1[[" + Record<T>::Name() + ", " + Record<T>::Library() + "]]";
    }
    static std::string Library() { return {}; }
    static constexpr bool kValue = false;
    template <class F> static void Fields(F& f) {
        f("_items", &List<T>::_items);
        f("_size", &List<T>::_size);
        f("_version", &List<T>::_version);
    }
};

// -------------------------------------------------------------- graphs

template <Described R> void AddToSchema(Schema& s) { s.Add(SchemaOf<R>()); }

// Writes one graph whose root is a reference record.
template <Described R> void WriteGraph(Writer& w, const R& root) {
    w.BeginGraph();
    WriteObject(w, root, w.Identify(&root).id);
    w.EndGraph();
}

inline void WriteStringGraph(Writer& w, std::string_view text) {
    w.BeginGraph();
    w.String(w.IdentifyText(text).id, text);
    w.EndGraph();
}

template <Described R> R ReadRoot(const Graph& g) {
    const Object& root = g.Root();
    if (root.kind != Object::Kind::Class || root.cls != &SchemaOf<R>())
        throw std::runtime_error("nrbf: the root object is not a " + SchemaOf<R>().name);
    ReadContext c(g);
    R r;
    ReadFields(c, root, r);
    return r;
}

inline std::string ReadStringRoot(const Graph& g) {
    const Object& root = g.Root();
    if (root.kind != Object::Kind::String) throw std::runtime_error("nrbf: the root object is not a String");
    return std::string(root.text());
}

// One graph in, one record out; throws std::runtime_error.
template <Described R> std::vector<std::uint8_t> Serialize(const R& root) {
    // Files of one kind keep about their size from one write to the next:
    // reserving for the last one spares a chain of regrowth copies.
    static std::atomic<std::size_t> s_last{0};
    std::vector<std::uint8_t> out;
    const std::size_t last = s_last.load(std::memory_order_relaxed);
    out.reserve(last + last / 16 + 256);
    Writer w(out);
    WriteGraph(w, root);
    s_last.store(out.size(), std::memory_order_relaxed);
    return out;
}

template <Described R> R Deserialize(std::span<const std::uint8_t> data, Limits limits = {}) {
    static const Schema schema = [] {
        Schema s;
        AddToSchema<R>(s);
        return s;
    }();
    Reader r(data, schema, limits);
    return ReadRoot<R>(r.ReadGraph());
}

}  // namespace engine::nrbf
