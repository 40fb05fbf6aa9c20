/*
 * Turns a byte stream of tagged records into a flat graph of objects and 32-bit member values,
 * checked against a schema of known classes, and writes such streams record by record. ReadGraph
 * loops over the top-level records through Define, which descends through ReadMembers,
 * ReadElements and Value into records nested inline. References are only noted on the way;
 * CheckReferences resolves them once all records are in. Strings and primitive arrays in the graph
 * point into the input bytes, which must therefore outlive it. When writing, BeginGraph comes
 * first and EndGraph last, since the latter runs the deferred records and trims the output.
 */
#include "engine/io/nrbf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "engine/io/utf8.h"

namespace engine::nrbf {

// ReadMembers copies Int16 and Int32 values with memcpy and Ascii masks off a text's first bytes;
// both rely on this byte order.
static_assert(std::endian::native == std::endian::little, "the format is little-endian");

namespace {

// Record types of the format.
enum : std::uint8_t {
    kHeader = 0x00,
    kClassWithId = 0x01,
    kSystemClassWithMembersAndTypes = 0x04,
    kClassWithMembersAndTypes = 0x05,
    kObjectString = 0x06,
    kBinaryArray = 0x07,
    kMemberReference = 0x09,
    kMessageEnd = 0x0b,
    kLibrary = 0x0c,
    kNullMultiple256 = 0x0d,
    kNullMultiple = 0x0e,
    kArraySinglePrimitive = 0x0f,
    kNull = 0x0a,
};

// Binary types of class members.
enum : std::uint8_t { kBtPrimitive = 0, kBtString = 1, kBtSystemClass = 3, kBtClass = 4, kBtPrimitiveArray = 7 };

// Gate for a type byte from the file: Define goes on with it as a Prim only once it has passed
// here, so any other code ends in an error before a size is worked out from it.
bool KnownPrim(std::uint8_t p) { return p == 1 || p == 2 || p == 7 || p == 8; }

// For error messages. An array shows as its element's name plus "[]", the form in which the file
// itself names the types of array members.
std::string Describe(const MemberType& t) {
    switch (t.kind) {
        case MemberType::Kind::Primitive: return PrimName(t.prim);
        case MemberType::Kind::String: return "String";
        case MemberType::Kind::PrimitiveArray: return std::string(PrimName(t.prim)) + "[]";
        case MemberType::Kind::Class: return t.cls->name;
        case MemberType::Kind::ClassArray: return t.cls->name + "[]";
    }
    return "?";
}

std::string Describe(const Object& o) {
    switch (o.kind) {
        case Object::Kind::String: return "String";
        case Object::Kind::PrimitiveArray: return std::string(PrimName(o.prim)) + "[]";
        case Object::Kind::Class: return o.cls->name;
        case Object::Kind::ClassArray: return o.cls->name + "[]";
    }
    return "?";
}

// Checks the target of a reference; records defined inline were already checked in Define. Classes
// are compared by address, so a class must be one ClassSchema object shared by all the members
// that use it. A primitive is stored in its slot and is never an object, so no target can match
// one.
bool Matches(const Object& o, const MemberType& t) {
    switch (t.kind) {
        case MemberType::Kind::Primitive: return false;
        case MemberType::Kind::String: return o.kind == Object::Kind::String;
        case MemberType::Kind::PrimitiveArray: return o.kind == Object::Kind::PrimitiveArray && o.prim == t.prim;
        case MemberType::Kind::Class: return o.kind == Object::Kind::Class && o.cls == t.cls;
        case MemberType::Kind::ClassArray: return o.kind == Object::Kind::ClassArray && o.cls == t.cls;
    }
    return false;
}

// Malformed UTF-8 in a stored text reads as U+FFFD. The reference reader
// refuses such a file whole; ours repairs the text, and our writer never
// writes it (Writer::String replaces it the same way).
std::string SanitizeUtf8(const std::uint8_t* p, std::size_t n) {
    return utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Eight bytes at a time: the texts are item names and checksums, mostly plain
// ASCII. `readable` bytes may be read from the text's start: a short text with
// eight of them is one load, with no loop whose length the branches must guess.
bool Ascii(std::string_view s, std::size_t readable) {
    const char* p = s.data();
    std::size_t n = s.size();
    // With fewer than eight bytes up to the end of the input, a short text must take the loops
    // below, as the single load would read past the buffer.
    if (n < 8 && readable >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        // For n = 3 the shift is 40, leaving 0xffffff: the three lowest bytes, which are the
        // text's. An empty text needs its own case because shifting a 64-bit value by 64 is
        // undefined.
        const std::uint64_t text = n == 0 ? 0 : ~std::uint64_t(0) >> (64 - 8 * n);  // little-endian: its first n bytes
        return (w & text & 0x8080808080808080ull) == 0;
    }
    // A byte is ASCII when its top bit is clear, so all bytes can be ORed together and tested
    // once. The tail's single bytes land in the lowest byte of the word, which the same mask
    // covers.
    std::uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        any |= w;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

const char* PrimName(Prim p) {
    switch (p) {
        case Prim::Boolean: return "Boolean";
        case Prim::Byte: return "Byte";
        case Prim::Int16: return "Int16";
        case Prim::Int32: return "Int32";
    }
    return "?";
}

// ---------------------------------------------------------------- schema

void Schema::Add(const ClassSchema& root) {
    // Depth-first over the member classes with an explicit path: a class met
    // again on its own path is a cycle.
    struct Step {
        const ClassSchema* cls;
        // Index of the next member to look at; 0 means the class has just been entered.
        std::size_t member;
    };
    std::vector<Step> path{{&root, 0}};
    while (!path.empty()) {
        // The longest chain of classes inside classes, the root included: a root holding an array
        // of items has depth 2. The reader allows twice this many nested records, as each level
        // may add an array record and a class record.
        m_depth = std::max(m_depth, path.size());
        Step& top = path.back();
        // A class reached through several members is listed once, but its members are walked each
        // time, since a later path to it may be deeper.
        if (top.member == 0 && Find(top.cls->name) == nullptr) m_classes.push_back(top.cls);
        if (top.member >= top.cls->members.size()) {
            path.pop_back();
            continue;
        }
        // The index moves on before the push below, which may reallocate the path and leave `top`
        // dangling. `t` lies in the schema, so it stays valid.
        const MemberType& t = top.cls->members[top.member++].type;
        if (t.cls == nullptr) continue;
        // Without this check a class containing itself would make the walk endless. It is a
        // logic_error because the mistake lies in the program's schema, not in a file.
        for (const Step& s : path)
            if (s.cls == t.cls) throw std::logic_error("nrbf schema: class " + t.cls->name + " contains itself");
        path.push_back({t.cls, 0});
    }
}

// Scans the list that Add built. Null means an unknown name, which Define reports as an error in
// the file.
const ClassSchema* Schema::Find(std::string_view name) const {
    for (const ClassSchema* c : m_classes)
        if (c->name == name) return c;
    return nullptr;
}

std::uint32_t Graph::SparseIndexOf(std::int32_t id) const {
    auto it = m_sparse.find(id);
    return it == m_sparse.end() ? kNone : it->second;
}

// Ties an id to an object's index and returns false, changing nothing, when the id is taken. Ids
// whose slot lies below m_dense go into a plain vector and the others into m_sparse, so a single
// huge id in a small file does not call for a huge table.
bool Graph::AddIdGrowing(std::int32_t id, std::uint32_t objectIndex) {
    const std::uint32_t slot = Slot(id);
    if (slot < m_dense) {
        // Grows to the largest of what the slot needs, twice the size and the capacity already
        // held, but not past m_dense. With size and capacity 8, slot 8 and m_dense 100 the new
        // size is 16. The slot is below m_dense, so it fits even when the cap applies. New entries
        // are kNone, meaning free.
        if (slot >= m_ids.size())
            m_ids.resize(std::min<std::size_t>(std::max({std::size_t(slot) + 1, m_ids.size() * 2, m_ids.capacity()}),
                                               m_dense),
                         kNone);
        if (m_ids[slot] != kNone) return false;
        m_ids[slot] = objectIndex;
        return true;
    }
    return m_sparse.emplace(id, objectIndex).second;
}

// ---------------------------------------------------------------- reader

Reader::Reader(std::span<const std::uint8_t> data, const Schema& schema, Limits limits)
    : m_data(data),
      m_schema(schema),
      m_limits(limits),
      m_maxDepth(2 * schema.Depth()),
      m_budget(std::make_shared<Budget>(Budget{limits})) {}

void Budget::FailText() const {
    throw std::runtime_error("nrbf: the records' texts exceed the limit of " + std::to_string(limits.maxTextBytes) +
                             " bytes");
}

// The new capacity must be at least the current size. Pointers into the old block are dead
// afterwards, which is why the readers keep positions in the block rather than pointers across
// nested reads.
void ValueBlock::Move(std::size_t capacity) {
    std::unique_ptr<std::int32_t[]> moved(new std::int32_t[capacity]);  // not cleared
    // An empty block may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (m_size != 0) std::memcpy(moved.get(), m_data.get(), m_size * sizeof(std::int32_t));
    m_data = std::move(moved);
    m_capacity = capacity;
}

// The message gives the current position, so callers that want to point at a record's start set
// m_pos back before calling.
void Reader::Fail(const std::string& what) const {
    throw std::runtime_error("nrbf: " + what + " at offset " + std::to_string(m_pos));
}

// m_pos must not be past the end of the data, or the count of bytes left would wrap. ReadMembers
// stores its local cursor back first for this reason.
void Reader::FailNeed(std::size_t n) const {
    Fail("needs " + std::to_string(n) + " bytes, " + std::to_string(m_data.size() - m_pos) + " left");
}

// Refusing negative numbers here lets callers convert the result to an unsigned size: -1 would
// otherwise become an enormous count.
std::int32_t Reader::Count(const char* what) {
    std::int32_t n = I32();
    if (n < 0) Fail(std::string("negative ") + what + " " + std::to_string(n));
    return n;
}

// Reads a length of 7 bits per byte, lowest bits first, with the top bit set on all bytes but the
// last: AC 02 is 0x2c + (2 << 7) = 300. The result is a view into the input, neither copied nor
// zero-terminated nor checked as UTF-8.
std::string_view Reader::Bytes() {
    std::uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
        // Five bytes use shifts 0 to 28. A sixth would shift a 32-bit value by 35, which is
        // undefined.
        if (shift > 28) Fail("string length prefix longer than 5 bytes");
        std::uint8_t b = U8();
        len |= std::uint32_t(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    // The fifth byte can set the top bit: 0x08 there gives 2147483648, one past the largest signed
    // 32-bit length.
    if (len > 0x7fffffffu) Fail("string length out of range");
    Need(len);
    std::string_view s(reinterpret_cast<const char*>(m_data.data() + m_pos), len);
    m_pos += len;
    return s;
}

namespace {
// A name from the file fit for a message.
std::string Shown(std::string_view s) {
    return SanitizeUtf8(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
}  // namespace

// The tag is already consumed. Later records name a library by this id, so a second library under
// the same id would make them ambiguous.
void Reader::Library() {
    std::int32_t id = I32();
    std::string name = String();
    if (!m_libraries.emplace(id, std::move(name)).second) Fail("duplicate library id " + std::to_string(id));
}

// Finds the class description given in full by an earlier record. The last one found is kept, so a
// run of records of one class costs a single map lookup; Value also uses it directly.
const Reader::Meta& Reader::FindMeta(std::int32_t id) {
    if (m_lastMeta != nullptr && id == m_lastMetaId) return *m_lastMeta;
    auto it = m_meta.find(id);
    if (it == m_meta.end()) Fail("class record refers to unknown metadata id " + std::to_string(id));
    m_lastMetaId = id;
    m_lastMeta = &it->second;  // map nodes stay put
    return it->second;
}

// Works out afterwards why an id was refused: zero first, then the object limit, and if neither
// applies the id was already in use.
void Reader::FailId(std::int32_t id) const {
    if (id == 0) Fail("object id 0");
    if (m_objects >= m_limits.maxObjects)
        Fail("more than " + std::to_string(m_limits.maxObjects) + " objects in the file");
    Fail("duplicate object id " + std::to_string(id));
}

inline std::int32_t Reader::DefineString(Graph& g) {
    const auto at = static_cast<std::uint32_t>(g.objects.size());
    // The id is tied to the index the object is about to get, so the object must be the next one
    // appended.
    const std::int32_t id = NewId(I32(), g, at);
    std::string_view stored;
    const std::size_t left = m_data.size() - m_pos;
    // `left` includes the length byte itself, so a length below `left` means the whole text is
    // there: with 6 bytes left a length of 5 fits, while 6 goes to Bytes, which reports the error.
    if (left != 0 && m_data[m_pos] < 0x80 && m_data[m_pos] < left) [[likely]] {  // under 128 bytes: a one-byte length
        stored = {reinterpret_cast<const char*>(m_data.data() + m_pos + 1), m_data[m_pos]};
        m_pos += 1 + stored.size();
    } else {
        stored = Bytes();
    }
    Object& o = g.objects.emplace_back();
    o.kind = Object::Kind::String;
    std::string_view text = stored;
    // The input continues after most texts, so the distance to its end is passed as the readable
    // size and short texts can use the single load.
    if (!Ascii(stored, static_cast<std::size_t>(m_data.data() + m_data.size() -
                                                reinterpret_cast<const std::uint8_t*>(stored.data()))))
        text = g.m_repaired.emplace_back(
            SanitizeUtf8(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()));
    // Points into the input, or for a repaired text into the copy the graph keeps, so either must
    // stay in place as long as the object is used.
    o.bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    o.size = static_cast<std::uint32_t>(text.size());
    return id;
}

// Reads the members of a class record whose id and metadata are already known. The object is
// appended before its members, so it precedes the records nested in it.
std::int32_t Reader::DefineClass(std::int32_t id, const Meta& meta, Graph& g) {
    // Inline records nest only as deep as the schema's classes do.
    if (m_depth >= m_maxDepth) Fail("records nested deeper than the schema allows");
    const auto at = static_cast<std::uint32_t>(g.objects.size());
    NewId(id, g, at);
    // This reference may dangle once ReadMembers appends nested objects, so all fields are set
    // before that call.
    Object& o = g.objects.emplace_back();
    o.kind = Object::Kind::Class;
    o.cls = meta.cls;
    o.count = static_cast<std::uint32_t>(meta.cls->members.size());
    const auto first = static_cast<std::uint32_t>(g.values.Append(o.count));  // each member is written below
    o.first = first;
    // An exception skips the decrement below; ReadGraph sets the depth to 0 at its start.
    ++m_depth;
    ReadMembers(meta, first, g);
    --m_depth;
    return id;
}

// The file may list members in another order than the schema, and values are stored in schema
// order. If the schema has A, B and the file B, A, then `order` is {1, 0} and the first value read
// goes to first + 1. `prims` follows the file's order too, with 0 for a member that is not a
// primitive.
void Reader::ReadMembers(const Meta& meta, std::uint32_t first, Graph& g) {
    const MemberSchema* members = meta.cls->members.data();
    const std::uint8_t* order = meta.order.data();
    const std::uint8_t* prims = meta.prims.data();
    const auto count = static_cast<std::uint32_t>(meta.order.size());
    const std::uint8_t* data = m_data.data();
    const std::size_t size = m_data.size();
    for (std::uint32_t next = 0; next < count;) {
        if (prims[next] != 0) {
            // A run of primitives through a local cursor (the member's position
            // would otherwise go through memory for every value).
            std::size_t pos = m_pos;
            // Valid for this run only: no record is read inside it, so the block cannot move.
            std::int32_t* values = g.values.data() + first;
            do {
                const auto prim = static_cast<Prim>(prims[next]);
                const std::size_t n = PrimSize(prim);
                // Subtracting from the size cannot overflow, as pos never passes it, whereas pos +
                // n might.
                if (size - pos < n) [[unlikely]] {
                    m_pos = pos;
                    FailNeed(n);
                }
                std::int32_t v;
                switch (prim) {
                    // Any nonzero byte is stored as 1.
                    case Prim::Boolean: v = data[pos] != 0; break;
                    case Prim::Byte: v = data[pos]; break;
                    // Copied because the data may be unaligned, then sign-extended: FF FF becomes
                    // -1.
                    case Prim::Int16: {
                        std::int16_t s;
                        std::memcpy(&s, data + pos, 2);
                        v = s;
                        break;
                    }
                    default: std::memcpy(&v, data + pos, 4); break;
                }
                pos += n;
                values[order[next]] = v;
            } while (++next < count && prims[next] != 0);
            m_pos = pos;
            continue;
        }
        const std::uint32_t slot = order[next++];
        // The result is an object's index plus one, 0 for null, or for a reference the raw id,
        // which CheckReferences later replaces in the slot passed here.
        const std::int32_t v = Value(NextTag(), members[slot].type, g, {first + slot, slot, meta.cls});
        g.values[first + slot] = v;  // after the value: a record read inside it may have moved the block
    }
}

// One record may fill several slots: five elements can be an object, a run of three nulls and an
// object. The loop therefore counts slots, not records.
void Reader::ReadElements(const ClassSchema* cls, std::uint32_t first, std::uint32_t count, Graph& g) {
    // The primitive type is only a filler; a Class type does not use it.
    const MemberType element{MemberType::Kind::Class, Prim::Int32, cls};
    for (std::uint32_t next = 0; next < count;) {
        const std::uint8_t tag = NextTag();
        if (tag == kNull || tag == kNullMultiple256 || tag == kNullMultiple) {
            std::uint32_t nulls = 1;
            if (tag == kNullMultiple256) nulls = U8();
            else if (tag == kNullMultiple)
                nulls = static_cast<std::uint32_t>(Count("null count"));
            // A struct is never null: runs of nulls would let a few bytes stand for
            // millions of records.
            if (cls->valueType) Fail("null in an array of " + cls->name + " value records");
            // `next` is below count here, so the subtraction cannot wrap. Comparing this way also
            // avoids adding a large run length to `next`.
            if (nulls == 0 || nulls > count - next)
                Fail("run of " + std::to_string(nulls) + " nulls past the array's end");
            // Appended slots are not cleared, so nulls have to be written like any other value.
            std::fill_n(g.values.data() + first + next, nulls, 0);
            next += nulls;
            continue;
        }
        // The slot is kept as a position and looked up again after Value, since a nested record
        // may have moved the block.
        const std::uint32_t place = first + next++;
        const std::int32_t value = Value(tag, element, g, {place, kElement, cls});
        g.values[place] = value;
    }
}

// Reads one record whose tag is already consumed and returns its id. `expected` is null at the top
// level, where any class of the schema is accepted and references are checked later; for an inline
// record it is the type of the member or element, and anything else is an error.
std::int32_t Reader::Define(std::uint8_t tag, const MemberType* expected, Graph& g) {
    // Position of the tag, so a mismatch is reported at the record's start rather than somewhere
    // inside it.
    const std::size_t start = m_pos - 1;
    // Does not return. `expected` must not be null, which each caller tests first.
    auto mismatch = [&](const std::string& found) {
        m_pos = start;
        Fail("expected " + Describe(*expected) + ", found " + found);
    };
    const auto at = static_cast<std::uint32_t>(g.objects.size());
    switch (tag) {
        case kObjectString:
            if (expected != nullptr && expected->kind != MemberType::Kind::String) mismatch("a string");
            return DefineString(g);
        case kArraySinglePrimitive: {
            std::int32_t id = I32();
            std::int32_t n = Count("array length");
            std::uint8_t p = U8();
            if (!KnownPrim(p)) Fail("unsupported primitive type " + std::to_string(p));
            const auto prim = static_cast<Prim>(p);
            if (expected != nullptr && !(expected->kind == MemberType::Kind::PrimitiveArray && expected->prim == prim))
                mismatch(std::string(PrimName(prim)) + "[]");
            std::size_t bytes = std::size_t(n) * PrimSize(prim);
            // Ties the claimed length to bytes really present, before anything is counted or
            // stored.
            Need(bytes);
            // The object keeps its size in 32 bits.
            if (bytes > 0xffffffffu) Fail("primitive array of " + std::to_string(bytes) + " bytes");
            // The running total never exceeds the limit, so this subtraction cannot wrap as adding
            // the new size might.
            if (bytes > m_limits.maxArrayBytes - m_arrayBytes)
                Fail("primitive arrays of more than " + std::to_string(m_limits.maxArrayBytes) + " bytes in the file");
            m_arrayBytes += bytes;
            NewId(id, g, at);
            Object& o = g.objects.emplace_back();
            o.kind = Object::Kind::PrimitiveArray;
            o.prim = prim;
            // Not copied, and possibly unaligned for the element type.
            o.bytes = m_data.data() + m_pos;
            o.size = static_cast<std::uint32_t>(bytes);
            m_pos += bytes;
            return id;
        }
        case kBinaryArray: {
            std::int32_t id = I32();
            std::uint8_t arrayType = U8();
            if (arrayType != 0) Fail("unsupported array kind " + std::to_string(arrayType));
            std::int32_t rank = I32();
            if (rank != 1) Fail("array of rank " + std::to_string(rank));
            std::int32_t n = Count("array length");
            std::uint8_t bt = U8();
            if (bt != kBtClass && bt != kBtSystemClass) Fail("unsupported array element type " + std::to_string(bt));
            const std::string_view name = Bytes();
            std::string_view library;
            if (bt == kBtClass) {
                std::int32_t lib = I32();
                auto it = m_libraries.find(lib);
                if (it == m_libraries.end()) Fail("array names unknown library id " + std::to_string(lib));
                library = it->second;
            }
            const ClassSchema* cls = m_schema.Find(name);
            if (cls == nullptr) Fail("unknown class '" + Shown(name) + "'");
            // A system class names no library, so `library` stays empty here and must equal an
            // empty library in the schema.
            if (library != cls->library)
                Fail("array of " + cls->name + " from unexpected library '" + Shown(library) + "'");
            if (expected != nullptr && !(expected->kind == MemberType::Kind::ClassArray && expected->cls == cls))
                mismatch(cls->name + "[]");
            // A run of nulls lets a few bytes stand for a huge number of elements, so the input's
            // length does not bound this count as it does for primitive arrays. The limit is
            // checked before the slots are allocated.
            if (std::size_t(n) > m_limits.maxElements - m_elements) Fail("array of " + std::to_string(n) + " elements");
            m_elements += std::size_t(n);
            NewId(id, g, at);
            if (m_depth >= m_maxDepth) Fail("records nested deeper than the schema allows");
            Object& o = g.objects.emplace_back();
            o.kind = Object::Kind::ClassArray;
            o.cls = cls;
            o.count = static_cast<std::uint32_t>(n);
            // Within the element budget checked above; each element (or null) is written as it is read.
            const auto first = static_cast<std::uint32_t>(g.values.Append(std::size_t(n)));
            o.first = first;
            ++m_depth;
            ReadElements(cls, first, static_cast<std::uint32_t>(n), g);
            --m_depth;
            return id;
        }
        // The first record of a class describes its members in full; later ones carry only the id
        // of that first record. Both end in DefineClass with a Meta, once the description has been
        // checked against the schema.
        case kClassWithId:
        case kClassWithMembersAndTypes:
        case kSystemClassWithMembersAndTypes: {
            std::int32_t id = I32();
            const Meta* meta = nullptr;
            if (tag == kClassWithId) {
                meta = &FindMeta(I32());
            } else {
                const std::string_view name = Bytes();
                const ClassSchema* cls = m_schema.Find(name);
                if (cls == nullptr) Fail("unknown class '" + Shown(name) + "'");
                std::int32_t count = Count("member count");
                if (std::size_t(count) != cls->members.size())
                    Fail("class " + cls->name + " with " + std::to_string(count) + " members, expected " +
                         std::to_string(cls->members.size()));
                Meta m{cls, std::vector<std::uint8_t>(cls->members.size()), {}};
                // The count equals the schema's and no member may repeat, so each member occurs
                // exactly once and `order` is a permutation: no slot is left unwritten.
                std::vector<bool> seen(cls->members.size());
                for (std::int32_t i = 0; i < count; ++i) {
                    const std::string_view member = Bytes();
                    std::size_t k = 0;
                    while (k < cls->members.size() && cls->members[k].name != member) ++k;
                    if (k == cls->members.size() || seen[k])
                        Fail("unexpected member '" + Shown(member) + "' in class " + cls->name);
                    seen[k] = true;
                    // Positions are kept in one byte, so a schema class can have at most 256
                    // members.
                    m.order[i] = static_cast<std::uint8_t>(k);
                }
                // The record holds all type codes first and then the extra details of each member
                // in turn, hence two passes.
                std::vector<std::uint8_t> types(count);
                for (auto& t : types) t = U8();
                for (std::int32_t i = 0; i < count; ++i) {
                    const MemberSchema& ms = cls->members[m.order[i]];
                    const MemberType& want = ms.type;
                    bool ok = false;
                    switch (types[i]) {
                        case kBtPrimitive:
                        case kBtPrimitiveArray: {
                            std::uint8_t p = U8();
                            // KnownPrim comes first so that an unknown code is never compared as a
                            // Prim. Both the primitive and the choice between single value and
                            // array must agree.
                            ok = KnownPrim(p) && static_cast<Prim>(p) == want.prim &&
                                 want.kind == (types[i] == kBtPrimitive ? MemberType::Kind::Primitive
                                                                        : MemberType::Kind::PrimitiveArray);
                            break;
                        }
                        case kBtString: ok = want.kind == MemberType::Kind::String; break;
                        case kBtSystemClass:
                        case kBtClass: {
                            const std::string_view typeName = Bytes();
                            std::string_view library;
                            if (types[i] == kBtClass) {
                                std::int32_t lib = I32();
                                auto it = m_libraries.find(lib);
                                if (it == m_libraries.end())
                                    Fail("member type names unknown library id " + std::to_string(lib));
                                library = it->second;
                            }
                            // An array member is named after its element with "[]" added. Equal
                            // length, start and end together prove the whole name without building
                            // a string: "Item[]" has 4 + 2 characters.
                            if (want.kind == MemberType::Kind::Class)
                                ok = typeName == want.cls->name && library == want.cls->library;
                            else if (want.kind == MemberType::Kind::ClassArray)
                                ok = typeName.size() == want.cls->name.size() + 2 &&
                                     typeName.starts_with(want.cls->name) && typeName.ends_with("[]") &&
                                     library == want.cls->library;
                            break;
                        }
                        default:
                            Fail("unsupported member type " + std::to_string(types[i]) + " of " + cls->name + "." +
                                 ms.name);
                    }
                    if (!ok) Fail("member " + cls->name + "." + ms.name + " is not of type " + Describe(want));
                    // Zero tells ReadMembers that a record follows instead of raw bytes; no code
                    // accepted by KnownPrim is zero.
                    m.prims.push_back(want.kind == MemberType::Kind::Primitive ? static_cast<std::uint8_t>(want.prim)
                                                                               : 0);
                }
                // The class's own library id stands last, after the details of all members.
                if (tag == kClassWithMembersAndTypes) {
                    std::int32_t lib = I32();
                    auto it = m_libraries.find(lib);
                    if (it == m_libraries.end()) Fail("class names unknown library id " + std::to_string(lib));
                    if (it->second != cls->library)
                        Fail("class " + cls->name + " from unexpected library '" + Shown(it->second) + "'");
                } else if (!cls->library.empty()) {
                    Fail("class " + cls->name + " written as a system class");
                }
                // emplace would silently keep the older description, so a repeated id is caught
                // beforehand. The same id is registered as an object in DefineClass.
                if (m_meta.contains(id)) Fail("duplicate object id " + std::to_string(id));
                meta = &m_meta.emplace(id, std::move(m)).first->second;
            }
            if (expected != nullptr && !(expected->kind == MemberType::Kind::Class && expected->cls == meta->cls))
                mismatch(meta->cls->name);
            return DefineClass(id, *meta, g);
        }
        default: break;
    }
    // Sets the position back so that the error points at the tag.
    m_pos = start;
    Fail("unexpected record type " + std::to_string(tag));
}

std::uint8_t Reader::NextTag() {
    // Library records may stand before any record that names them.
    std::uint8_t tag = U8();
    while (tag == kLibrary) [[unlikely]] {
            Library();
            tag = U8();
        }
    return tag;
}

// Inlined into the walk: it runs for every member and element not a primitive.
[[gnu::always_inline]] inline std::int32_t Reader::Value(std::uint8_t tag, const MemberType& expected, Graph& g,
                                                         const Reference& where) {
    if (tag == kMemberReference) {
        const std::int32_t id = I32();
        if (id == 0) Fail("reference to id 0");
        m_references.push_back(where);  // resolved and type-checked once the graph is complete
        return id;
    }
    if (tag == kNull) {
        if (expected.kind == MemberType::Kind::Class && expected.cls->valueType)
            Fail("null where a " + expected.cls->name + " value record belongs");
        return 0;
    }
    // Defined here, as the type expected: its owner is its first referrer.
    // The two records that make up most of a file go straight to their
    // reading; anything unexpected takes the full path, which names it.
    const std::size_t at = g.objects.size();
    if (tag == kObjectString && expected.kind == MemberType::Kind::String) {
        DefineString(g);
    } else if (tag == kClassWithId && expected.kind == MemberType::Kind::Class && m_lastMeta != nullptr &&
               m_data.size() - m_pos >= 8 && ReadAt(m_pos + 4) == m_lastMetaId && m_lastMeta->cls == expected.cls) {
        const std::int32_t id = I32();
        // Skips the metadata id compared above.
        m_pos += 4;
        DefineClass(id, *m_lastMeta, g);
    } else {
        Define(tag, &expected, g);
    }
    // Counts the place it is written in, so that CheckReferences sees a later reference as a
    // second use.
    g.objects[at].refs = 1;
    // The added one keeps 0 free for null: the object at index 0 is stored as 1.
    return static_cast<std::int32_t>(at + 1);  // the object itself: no id to look up later
}

// Reads one graph from the current position up to its end record. The position, the counts of
// elements and array bytes and the budget are not reset, so a further call goes on behind this
// graph and the limits hold for all graphs of the input together.
Graph Reader::ReadGraph() {
    Graph g;
    g.SetDenseIds(m_data.size() - m_pos);
    // A guess from the size (records take some tens of bytes) saves most regrowth.
    const std::size_t objects = std::min<std::size_t>((m_data.size() - m_pos) / 48, 1u << 16);
    g.objects.reserve(objects);
    g.ReserveIds(objects);
    g.values.reserve((m_data.size() - m_pos) / 8);
    m_references.clear();
    m_references.reserve(objects);
    m_libraries.clear();
    m_meta.clear();
    // It points into the map just cleared, so it has to be dropped along with it.
    m_lastMeta = nullptr;
    m_depth = 0;
    g.budget = m_budget;
    if (U8() != kHeader) {
        // Back to the header byte, for the offset in the message.
        --m_pos;
        Fail("not a serialization header");
    }
    g.rootId = I32();
    I32();  // header id
    std::int32_t major = I32(), minor = I32();
    if (major != 1 || minor != 0)
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

    // Records defined inline are read where they stand, nested as deep as the schema's classes go.
    for (;;) {
        std::uint8_t tag = U8();
        if (tag == kMessageEnd) break;
        if (tag == kLibrary) {
            Library();
            continue;
        }
        Define(tag, nullptr, g);
    }
    // The root may be defined anywhere in the stream, so it can be looked up only after the last
    // record.
    if (g.Find(g.rootId) == nullptr) Fail("root id " + std::to_string(g.rootId) + " names no object");
    // A reference may name an object defined later, so references are resolved here and not while
    // reading.
    CheckReferences(g);
    return g;
}

// Replaces each noted id in the values by its object's index plus one, the form Value gives to
// inline records, and checks the target's type. It must run once per graph, as the slots no longer
// hold ids afterwards.
void Reader::CheckReferences(Graph& g) const {
    for (const Reference& r : m_references) {
        const ClassSchema* cls = r.cls;
        const std::int32_t id = g.values[r.place];
        Object* target = const_cast<Object*>(g.Find(id));
        const bool element = r.member == kElement;
        const MemberType t = element ? MemberType{MemberType::Kind::Class, Prim::Int32, cls}
                                     : cls->members[r.member].type;
        if (target == nullptr)
            throw std::runtime_error(
                "nrbf: " +
                (element ? "element of " + cls->name + "[]" : cls->name + "." + cls->members[r.member].name) +
                " refers to missing id " + std::to_string(id));
        // Stops at 2, as only "once" and "more than once" are told apart.
        if (target->refs < 2) ++target->refs;
        // Id 57 naming the object at index 4 becomes 5.
        g.values[r.place] = static_cast<std::int32_t>(target - g.objects.data() + 1);
        // A value record is written inline where it is used, once: one referred
        // to from many places would have the reader copy it (and what it holds)
        // into each of them.
        if (target->refs > 1 && target->kind == Object::Kind::Class && target->cls->valueType)
            throw std::runtime_error("nrbf: value record " + target->cls->name + " (id " + std::to_string(id) +
                                     ") is referred to from more than one place");
        // `expected` was not applied when the target was read on its own, so its type is compared
        // here for the first time.
        if (!Matches(*target, t)) {
            if (element)
                throw std::runtime_error("nrbf: element of " + cls->name + "[] refers to " + Describe(*target));
            throw std::runtime_error("nrbf: " + cls->name + "." + cls->members[r.member].name + " expects " +
                                     Describe(t) + ", refers to " + Describe(*target));
        }
    }
}

// ---------------------------------------------------------------- writer

namespace {
// The id table of the last writer on this thread: a fresh table for an album
// (a megabyte) costs more in page faults than all its lookups.
thread_local std::vector<std::pair<const void*, std::int32_t>> t_spareIds;
}  // namespace

// Appends behind whatever the vector already holds, starting with no free room. The spare table is
// swapped out, so a second writer alive on the same thread simply begins with an empty one.
Writer::Writer(std::vector<std::uint8_t>& out) : m_out(out), m_cur(out.data() + out.size()), m_end(m_cur) {
    m_ids.swap(t_spareIds);
}

// Makes the vector larger than what has been written and lets m_cur run through the slack, so
// until EndGraph its size is not the output's length. Resizing may move the bytes, hence both
// pointers are set again from the offset. Doubling keeps copying rare, and an empty vector starts
// at 4096 bytes or more.
void Writer::Grow(std::size_t n) {
    const auto used = static_cast<std::size_t>(m_cur - m_out.data());
    m_out.resize(std::max({2 * m_out.size(), used + n, std::max<std::size_t>(m_out.capacity(), 4096)}));
    m_cur = m_out.data() + used;
    m_end = m_out.data() + m_out.size();
}

Writer::~Writer() {
    // Only the larger table is kept for the next writer.
    if (m_ids.capacity() > t_spareIds.capacity()) m_ids.swap(t_spareIds);
}

// Starts numbering, texts, libraries and class descriptions afresh, so each graph can be read by
// itself. The caller must identify the root before anything else, since the header already gives
// it number 1.
void Writer::BeginGraph() {
    m_next = 1;
    m_last = nullptr;
    m_lastId = 0;
    // An address left from earlier use could equal that of a new object, which would then pass for
    // one already written.
    std::fill(m_ids.begin(), m_ids.end(), Slot(nullptr, 0));  // a spare table may hold old keys
    m_idCount = 0;
    m_texts.clear();
    m_libraries.clear();
    m_metadata.clear();
    m_pending.clear();
    U8(kHeader);
    I32(1);   // the root is always the first object numbered
    I32(-1);  // header id
    I32(1);
    I32(0);
}

void Writer::EndGraph() {
    // Deferred records may defer more; they come in the order first met.
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        // Copied, because the call may add to m_pending and move its contents. For the same reason
        // the loop runs by index and asks for the size each time.
        Pending p = m_pending[i];
        p.fn(*this, p.object, p.id);
    }
    m_pending.clear();
    U8(kMessageEnd);
    // Cuts off the slack left by Grow. The pointers then meet at the end, ready for another graph
    // to be appended.
    m_out.resize(static_cast<std::size_t>(m_cur - m_out.data()));
    m_cur = m_end = m_out.data() + m_out.size();
}

// The table uses the low bits of the result, and those of an aligned address are mostly zero, so
// higher bits are folded down before and after the multiplication.
std::size_t Writer::Hash(const void* key) {
    // Records lie some tens of bytes apart: mix the address bits.
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Gives the number of an object and tells whether it is new. Looking up A, B, A, A, C gives 1, 2,
// 1, 1, 4: the second lookup of A uses up number 3, and its immediate repeat uses none. The key
// must not be null, which marks a free slot.
Writer::Id Writer::Identify(const void* key) {
    // The reference serializer spends a number on every lookup of an object
    // it already knows, except when it is the object it looked up last.
    if (key == m_last) return {m_lastId, false};
    m_last = key;
    // Grows before the table would be more than three quarters full, so free slots remain and the
    // searches below end. An empty table becomes 1024 slots, and doubling keeps the size a power
    // of two, which the mask needs.
    if (4 * (m_idCount + 1) > 3 * m_ids.size()) {
        std::vector<Slot> old(std::max<std::size_t>(1024, 2 * m_ids.size()), Slot(nullptr, 0));
        // `old` now holds the previous entries and m_ids the empty table; each key is placed anew
        // because its slot depends on the size.
        old.swap(m_ids);
        for (const Slot& s : old)
            if (s.first != nullptr) {
                std::size_t i = Hash(s.first) & (m_ids.size() - 1);
                while (m_ids[i].first != nullptr) i = (i + 1) & (m_ids.size() - 1);
                m_ids[i] = s;
            }
    }
    // On a collision the search moves to the next slot, wrapping at the end, until it meets the
    // key or a free slot.
    std::size_t i = Hash(key) & (m_ids.size() - 1);
    while (m_ids[i].first != nullptr && m_ids[i].first != key) i = (i + 1) & (m_ids.size() - 1);
    const bool inserted = m_ids[i].first == nullptr;
    if (inserted) {
        m_ids[i] = Slot(key, m_next);
        ++m_idCount;
    }
    m_lastId = m_ids[i].second;
    // Happens for known objects as well, which leaves gaps in the numbering.
    ++m_next;
    return {m_lastId, inserted};
}

// Equal texts share one number: the object's identity is the address of the copy kept in m_texts,
// not that of the caller's text.
Writer::Id Writer::IdentifyText(std::string_view text) {
    auto it = m_texts.try_emplace(std::string(text), 0).first;
    return Identify(&it->first);
}

void Writer::Raw(const void* bytes, std::size_t n) {
    // An empty span may have a null pointer, which memcpy must not receive.
    if (n == 0) return;
    Ensure(n);
    std::memcpy(m_cur, bytes, n);
    m_cur += n;
}

// The counterpart of Reader::Bytes: 300 is written as AC 02. The loop runs at least once, so an
// empty text still gets its zero length byte.
void Writer::LengthPrefixed(std::string_view s) {
    std::size_t n = s.size();
    do {
        std::uint8_t b = n & 0x7f;
        n >>= 7;
        U8(n ? (b | 0x80) : b);
    } while (n);
    Raw(s.data(), s.size());
}

// On first use takes the next number, from the same counter as the objects, and writes the library
// record at once; later calls only return the number.
std::int32_t Writer::LibraryId(const std::string& library) {
    auto it = m_libraries.find(library);
    if (it != m_libraries.end()) return it->second;
    std::int32_t id = m_next++;
    m_libraries.emplace(library, id);
    U8(kLibrary);
    I32(id);
    LengthPrefixed(library);
    return id;
}

// Writes the details that follow the type codes, in the form Define reads back. A string has none,
// as its code says everything.
void Writer::MemberInfo(const MemberType& t) {
    switch (t.kind) {
        case MemberType::Kind::Primitive:
        case MemberType::Kind::PrimitiveArray: U8(static_cast<std::uint8_t>(t.prim)); break;
        case MemberType::Kind::String: break;
        case MemberType::Kind::Class:
        case MemberType::Kind::ClassArray:
            LengthPrefixed(t.kind == MemberType::Kind::Class ? t.cls->name : t.cls->name + "[]");
            // ClassHeader has already written the libraries of all members, so the lookup finds
            // this one.
            if (!t.cls->library.empty()) I32(m_libraries.at(t.cls->library));
            break;
    }
}

// Writes everything of a class record up to its values, which the caller must add in schema order.
// The first object of a class carries the full description; later ones refer to it.
void Writer::ClassHeader(const ClassSchema& cls, std::int32_t id) {
    for (const auto& [known, metaId] : m_metadata)
        if (known == &cls) {
            U8(kClassWithId);
            I32(id);
            I32(metaId);
            return;
        }
    // The number of this first object doubles as the id of the description.
    m_metadata.emplace_back(&cls, id);
    // Libraries come before the first record that names them.
    if (!cls.library.empty()) LibraryId(cls.library);
    for (const MemberSchema& m : cls.members)
        if (m.type.cls != nullptr && !m.type.cls->library.empty()) LibraryId(m.type.cls->library);
    U8(cls.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
    I32(id);
    LengthPrefixed(cls.name);
    I32(static_cast<std::int32_t>(cls.members.size()));
    for (const MemberSchema& m : cls.members) LengthPrefixed(m.name);
    // All type codes go out before any details, matching the two passes in Define.
    for (const MemberSchema& m : cls.members) {
        using K = MemberType::Kind;
        const K k = m.type.kind;
        U8(k == K::Primitive             ? kBtPrimitive
           : k == K::String              ? kBtString
           : k == K::PrimitiveArray      ? kBtPrimitiveArray
           : m.type.cls->library.empty() ? kBtSystemClass
                                         : kBtClass);
    }
    for (const MemberSchema& m : cls.members) MemberInfo(m.type);
    if (!cls.library.empty()) I32(m_libraries.at(cls.library));
}

// Picks the shortest form: 1 byte for a single null, 2 bytes up to 255 and 5 from 256 on. Zero
// writes nothing, as the reader refuses an empty run.
void Writer::Nulls(std::size_t count) {
    if (count == 0) return;
    if (count == 1) {
        U8(kNull);
    } else if (count < 256) {
        U8(kNullMultiple256);
        U8(static_cast<std::uint8_t>(count));
    } else {
        U8(kNullMultiple);
        I32(static_cast<std::int32_t>(count));
    }
}

void Writer::Reference(std::int32_t id) {
    U8(kMemberReference);
    I32(id);
}

void Writer::String(std::int32_t id, std::string_view text) {
    U8(kObjectString);
    I32(id);
    // Text from memory (an album name typed in) may hold malformed UTF-8; the
    // reference reader would refuse the whole file for it.
    if (utf8::Valid(text)) LengthPrefixed(text);
    else
        LengthPrefixed(utf8::Sanitize(text));
}

// The caller must follow with exactly length * PrimSize(p) bytes of elements.
void Writer::PrimitiveArrayHeader(std::int32_t id, Prim p, std::size_t length) {
    U8(kArraySinglePrimitive);
    I32(id);
    I32(static_cast<std::int32_t>(length));
    U8(static_cast<std::uint8_t>(p));
}

void Writer::PrimitiveArray(std::int32_t id, Prim p, std::size_t length, const void* littleEndian) {
    PrimitiveArrayHeader(id, p, length);
    Raw(littleEndian, length * PrimSize(p));
}

// The caller then writes records that fill exactly `length` elements, where Nulls may cover
// several at once. The name is that of the element, without the "[]" used in member types.
void Writer::ClassArrayHeader(std::int32_t id, const ClassSchema& element, std::size_t length) {
    U8(kBinaryArray);
    I32(id);
    U8(0);  // single
    I32(1);
    I32(static_cast<std::int32_t>(length));
    U8(element.library.empty() ? kBtSystemClass : kBtClass);
    LengthPrefixed(element.name);
    if (!element.library.empty()) I32(LibraryId(element.library));
}

}  // namespace engine::nrbf
