#pragma once
// MS-NRBF (.NET binary serialization) for exactly the record kinds the save and
// binding files use. The reader is bound to a schema that the caller declares:
// it never creates anything from a type name found in a file, and it checks
// every length against the bytes left before allocating.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::nrbf {

// The primitive types these files hold (values of the format's PrimitiveTypeEnum).
enum class Prim : std::uint8_t { Boolean = 1, Byte = 2, Int16 = 7, Int32 = 8 };
// Bytes of one element: 1, 1, 2, 4.
constexpr std::size_t PrimSize(Prim p) { return p == Prim::Int32 ? 4 : p == Prim::Int16 ? 2 : 1; }
const char* PrimName(Prim p);

struct ClassSchema;

struct MemberType {
    enum class Kind : std::uint8_t { Primitive, String, PrimitiveArray, Class, ClassArray };
    Kind kind = Kind::Primitive;
    Prim prim = Prim::Int32;           // Primitive, PrimitiveArray
    const ClassSchema* cls = nullptr;  // Class, ClassArray (the element class)
};

struct MemberSchema {
    std::string name;
    MemberType type;
};

struct ClassSchema {
    std::string name;
    std::string library;     // empty: a system class, written without a library
    bool valueType = false;  // a struct: written inline, never referenced
    std::vector<MemberSchema> members;
};

// The classes a reader accepts, found by name.
class Schema {
public:
    // Adds the class and every class its members name. Throws std::logic_error
    // when the classes can contain themselves: the readers rely on the type
    // graph being acyclic to bound nesting.
    void Add(const ClassSchema& cls);
    const ClassSchema* Find(std::string_view name) const;
    std::size_t Depth() const { return m_depth; }

private:
    std::vector<const ClassSchema*> m_classes;
    std::size_t m_depth = 1;
};

// What one file may make the reader hold, counted over all its graphs
// together (a file of many graphs gets no more than a file of one). A real
// album of eight played stages holds about 35 000 objects, 14 000 class-array
// elements, 46 KB of texts and a photo of some 120 KB per stage; each budget
// leaves such an album ample room, while no file, however it is built, makes
// us hold more than a small multiple of it.
struct Limits {
    // Elements of all class arrays (null runs are cheap in the file but not in memory).
    std::size_t maxElements = 1u << 18;
    // Objects of every kind.
    std::size_t maxObjects = 1u << 18;
    // Bytes of all primitive arrays (the photos).
    std::size_t maxArrayBytes = 16u << 20;
    // Bytes of text the records are given: each copy of a text counts, however
    // often the file refers to it.
    std::size_t maxTextBytes = 1u << 20;
};

// The part of the budget the mapping to records spends (texts copied), shared
// by every graph of one file.
struct Budget {
    Limits limits;
    std::size_t textBytes = 0;
    void SpendText(std::size_t n) {  // throws std::runtime_error past the limit
        if (n > limits.maxTextBytes - textBytes) [[unlikely]]
            FailText();
        textBytes += n;
    }
    [[noreturn]] void FailText() const;
};

// The values of a graph's objects in one block, grown without clearing: every
// place is written as it is read (a run of nulls included).
class ValueBlock {
public:
    std::int32_t* data() { return m_data.get(); }
    const std::int32_t* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    std::int32_t& operator[](std::size_t i) { return m_data[i]; }
    std::int32_t operator[](std::size_t i) const { return m_data[i]; }
    void reserve(std::size_t n) {
        if (n > m_capacity) Move(n);
    }
    // Room for n more places, not cleared; the first of them.
    std::size_t Append(std::size_t n) {
        if (m_capacity - m_size < n) [[unlikely]]
            Move(std::max(m_size + n, 2 * m_capacity));
        const std::size_t first = m_size;
        m_size += n;
        return first;
    }

private:
    void Move(std::size_t capacity);
    std::unique_ptr<std::int32_t[]> m_data;
    std::size_t m_size = 0, m_capacity = 0;
};

// One object of a read graph. Values are 32-bit: a primitive member holds its
// value; once the graph is read, any other member or element holds the object
// it refers to as its index in Graph::objects plus one, 0 for null (the
// records' mapping then reaches it without the id table).
// Texts and primitive elements are not copied: they point into the bytes
// read, which must outlive the graph.
// (32 bytes: an album makes some 35 000 of them at every read.)
struct Object {
    enum class Kind : std::uint8_t { String, Class, PrimitiveArray, ClassArray };
    Kind kind = Kind::String;
    Prim prim = Prim::Int32;
    std::uint8_t refs = 0;             // members and elements referring to it, counted up to 2
    std::uint32_t size = 0;            // String, PrimitiveArray: bytes at `bytes`
    const ClassSchema* cls = nullptr;  // Class: its class; ClassArray: the element class
    const std::uint8_t* bytes = nullptr;
    // Class: members in schema order; ClassArray: elements. A range of Graph::values.
    std::uint32_t first = 0, count = 0;

    // String: valid UTF-8 (malformed sequences read as U+FFFD).
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes), size}; }
    // PrimitiveArray: the elements as stored, little-endian (a Boolean is true for any byte but 0).
    std::span<const std::uint8_t> raw() const { return {bytes, size}; }
    std::size_t Length() const {
        // A shift: this runs for every array a record is given.
        return kind == Kind::PrimitiveArray ? size >> (PrimSize(prim) / 2) : count;
    }
};

class Graph {
public:
    std::int32_t rootId = 0;
    // Null when no object has that id.
    const Object* Find(std::int32_t id) const {
        std::uint32_t i = IndexOf(id);
        return i == kNone ? nullptr : &objects[i];
    }
    const Object& Root() const { return *Find(rootId); }
    std::span<const std::int32_t> Values(const Object& o) const { return {values.data() + o.first, o.count}; }
    // The object a non-null member or element value names.
    const Object& Target(std::int32_t value) const { return objects[static_cast<std::uint32_t>(value) - 1]; }
    // False when the id is taken.
    bool AddId(std::int32_t id, std::uint32_t objectIndex) {
        const std::uint32_t slot = Slot(id);
        if (slot < m_ids.size()) [[likely]] {  // within the direct table as it stands
            if (m_ids[slot] != kNone) return false;
            m_ids[slot] = objectIndex;
            return true;
        }
        return AddIdGrowing(id, objectIndex);
    }
    // Ids of either sign up to this size are looked up directly (the reader
    // passes the size of its input, which bounds the number of objects).
    void SetDenseIds(std::size_t limit) {
        m_dense = 2 * static_cast<std::uint32_t>(std::min<std::size_t>(limit, 1u << 20));
    }
    // Room for ids up to this size before the direct table first grows.
    void ReserveIds(std::size_t n) { m_ids.reserve(2 * std::min<std::size_t>(n, m_dense / 2)); }

    std::vector<Object> objects;
    ValueBlock values;  // of all objects
    // The file's budget, shared by its graphs (the mapping spends its text part).
    std::shared_ptr<Budget> budget = std::make_shared<Budget>();

private:
    friend class Reader;
    std::deque<std::string> m_repaired;  // texts that held malformed UTF-8, as read
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::uint32_t IndexOf(std::int32_t id) const {
        const std::uint32_t slot = Slot(id);
        if (slot < m_dense) [[likely]]
            return slot < m_ids.size() ? m_ids[slot] : kNone;
        return SparseIndexOf(id);
    }
    std::uint32_t SparseIndexOf(std::int32_t id) const;
    bool AddIdGrowing(std::int32_t id, std::uint32_t objectIndex);
    // Ids are small numbers of either sign in practice: those are looked up
    // directly in one table, 1, -1, 2, -2... interleaved (a slot per id
    // whatever its sign, no branch on it), any other through the map.
    static std::uint32_t Slot(std::int32_t id) {
        return (static_cast<std::uint32_t>(id) << 1) ^ static_cast<std::uint32_t>(id >> 31);
    }
    std::uint32_t m_dense = 2048;  // slots, twice the largest id looked up directly
    std::vector<std::uint32_t> m_ids;
    std::unordered_map<std::int32_t, std::uint32_t> m_sparse;
};


// Reads the graphs of a stream one after the other. Every error is a
// std::runtime_error naming what was found and where.
class Reader {
public:
    Reader(std::span<const std::uint8_t> data, const Schema& schema, Limits limits = {});
    Graph ReadGraph();
    bool AtEnd() const { return m_pos >= m_data.size(); }

private:
    struct Meta {
        const ClassSchema* cls;
        std::vector<std::uint8_t> order;  // file member i -> schema member
        // File member i: its primitive type, or 0 for any other (read as a value record).
        std::vector<std::uint8_t> prims;
    };
    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void FailNeed(std::size_t n) const;
    void Need(std::size_t n) const {
        if (m_data.size() - m_pos < n) [[unlikely]]
            FailNeed(n);
    }
    std::uint8_t U8() {
        Need(1);
        return m_data[m_pos++];
    }
    std::int32_t I32() {
        Need(4);
        std::int32_t v;
        std::memcpy(&v, m_data.data() + m_pos, 4);
        m_pos += 4;
        return v;
    }
    std::int32_t Count(const char* what);
    // A length-prefixed string as stored (names are compared byte for byte).
    std::string_view Bytes();
    std::string String() { return std::string(Bytes()); }
    const Meta& FindMeta(std::int32_t id);
    void Library();
    std::uint8_t NextTag();
    // A member's or element's value record: null (0), a reference (its id, resolved
    // once the graph is complete), or a definition (the object's index + 1).
    struct Reference;
    std::int32_t Value(std::uint8_t tag, const MemberType& expected, Graph& g, const Reference& where);
    std::int32_t NewId(std::int32_t id, Graph& g, std::uint32_t at) {
        if (id == 0 || m_objects >= m_limits.maxObjects || !g.AddId(id, at)) [[unlikely]]
            FailId(id);
        ++m_objects;
        return id;
    }
    [[noreturn]] void FailId(std::int32_t id) const;
    // Reads an object-defining record whose tag was just read; returns its id.
    std::int32_t Define(std::uint8_t tag, const MemberType* expected, Graph& g);
    // The rest of a string record; of a class record once its class is known.
    std::int32_t DefineString(Graph& g);
    std::int32_t DefineClass(std::int32_t id, const Meta& meta, Graph& g);
    // The members of a class record, or the elements of a class array, just defined.
    void ReadMembers(const Meta& meta, std::uint32_t first, Graph& g);
    void ReadElements(const ClassSchema* cls, std::uint32_t first, std::uint32_t count, Graph& g);
    std::int32_t ReadAt(std::size_t pos) const {
        std::int32_t v;
        std::memcpy(&v, m_data.data() + pos, 4);
        return v;
    }
    void CheckReferences(Graph& g) const;

    // A member or element that refers to an object by id: checked once the
    // graph is complete (records defined inline are counted as they are read).
    struct Reference {
        std::uint32_t place;     // in Graph::values
        std::uint32_t member;    // schema member, or kElement
        const ClassSchema* cls;  // the owner's class, or an array's element class
    };
    static constexpr std::uint32_t kElement = 0xffffffffu;

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    const Schema& m_schema;
    Limits m_limits;
    std::unordered_map<std::int32_t, std::string> m_libraries;
    std::unordered_map<std::int32_t, Meta> m_meta;
    std::int32_t m_lastMetaId = 0;  // records of one class come in runs
    const Meta* m_lastMeta = nullptr;
    // Inline records nest only as deep as the schema's classes do (twice that
    // allowed): the reading recurses at most this deep.
    std::size_t m_maxDepth;
    std::size_t m_depth = 0;
    std::vector<Reference> m_references;
    std::size_t m_elements = 0;  // over every graph of the file, as is m_objects
    std::size_t m_objects = 0;
    std::size_t m_arrayBytes = 0;
    std::shared_ptr<Budget> m_budget;
};

// Lays records out as the reference serializer does: class metadata once per
// graph, strings inline where first used, arrays and referenced records after
// their owner in the order first met, value records inline with negative ids.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    struct Id {
        std::int32_t id;
        bool first;
    };
    using DeferredFn = void (*)(Writer&, const void* object, std::int32_t id);

    void BeginGraph();
    // Writes every deferred record, then the end of the graph. The output
    // holds the graph once this returns.
    void EndGraph();

    // Object identity, numbered as the reference serializer numbers it.
    Id Identify(const void* key);
    // Strings compared by content: equal texts are one object.
    Id IdentifyText(std::string_view text);
    std::int32_t NextValueId() { return -m_next++; }
    // Queues a record to be written at the top level after the current one.
    void Defer(DeferredFn fn, const void* object, std::int32_t id) { m_pending.push_back({fn, object, id}); }

    void ClassHeader(const ClassSchema& cls, std::int32_t id);
    void Primitive(Prim p, std::int32_t value) {
        switch (p) {
            case Prim::Boolean: U8(value != 0); break;
            case Prim::Byte: U8(static_cast<std::uint8_t>(value)); break;
            case Prim::Int16:
                U8(static_cast<std::uint8_t>(value));
                U8(static_cast<std::uint8_t>(value >> 8));
                break;
            case Prim::Int32: I32(value); break;
        }
    }
    void Null() { U8(0x0a); }
    void Nulls(std::size_t count);
    void Reference(std::int32_t id);
    void String(std::int32_t id, std::string_view text);
    void PrimitiveArray(std::int32_t id, Prim p, std::size_t length, const void* littleEndian);
    void PrimitiveArrayHeader(std::int32_t id, Prim p, std::size_t length);
    void ClassArrayHeader(std::int32_t id, const ClassSchema& element, std::size_t length);
    void Raw(const void* bytes, std::size_t n);
    void U8(std::uint8_t v) {
        Ensure(1);
        *m_cur++ = v;
    }
    void I32(std::int32_t v) {  // the format and the machine are little-endian
        Ensure(4);
        std::memcpy(m_cur, &v, 4);
        m_cur += 4;
    }

private:
    struct Pending {
        DeferredFn fn;
        const void* object;
        std::int32_t id;
    };
    static std::size_t Hash(const void* key);
    // The output is written through a cursor into spare room of the vector,
    // which EndGraph trims to what was written.
    void Ensure(std::size_t n) {
        if (static_cast<std::size_t>(m_end - m_cur) < n) [[unlikely]]
            Grow(n);
    }
    void Grow(std::size_t n);
    std::int32_t LibraryId(const std::string& library);
    void LengthPrefixed(std::string_view s);
    void MemberInfo(const MemberType& t);

    std::vector<std::uint8_t>& m_out;
    std::uint8_t* m_cur;
    std::uint8_t* m_end;
    std::int32_t m_next = 1;
    const void* m_last = nullptr;
    std::int32_t m_lastId = 0;
    // Ids by object address: open addressing, a power of two of slots kept at
    // most three quarters full (tens of thousands of lookups per album; the
    // smaller table stays in cache, which matters more than shorter probes).
    using Slot = std::pair<const void*, std::int32_t>;  // key, id
    std::vector<Slot> m_ids;
    std::size_t m_idCount = 0;
    std::unordered_map<std::string, char> m_texts;  // a node's key is the text's identity
    std::unordered_map<std::string, std::int32_t> m_libraries;
    std::vector<std::pair<const ClassSchema*, std::int32_t>> m_metadata;  // a handful of classes
    std::vector<Pending> m_pending;
};

}  // namespace engine::nrbf
