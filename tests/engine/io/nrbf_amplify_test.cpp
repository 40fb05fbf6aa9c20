// Small files that ask for huge memory: each must fail fast, within a memory
// cap, instead of building what they describe.
//
//   amplify_album.nrbf     an album whose stages all refer to one stage, whose
//                          rooms all refer to one room with large flag arrays:
//                          built naively, thousands of millions of flags
//   amplify_bindings.nrbf  a gamepad binding file of 64 profiles, each list of
//                          capacity 2^20: a few hundred bytes standing for 1 GB
//
// Rewrite them with TARROWICK_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

#include "engine/io/nrbf_map.h"
#include "input/controlScheme.h"
#include "nrbf_fixtures.h"
#include "state/saveData.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
const char* const kLibrary = "Assembly-Gamecode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Records that write as the album's classes do, except that an array of n
// elements is one record and n - 1 references to it.
template <class E> struct Repeat {
    std::size_t n = 0;
    E one;
};
struct Flags {
    std::shared_ptr<std::vector<bool>> v;
};
struct NoItem {};
struct NoBox {};
struct NoDrawers {};
struct NoEvent {};
struct Room {
    std::shared_ptr<std::vector<std::shared_ptr<NoItem>>> items;
    std::shared_ptr<std::vector<std::shared_ptr<NoBox>>> boxes;
    std::shared_ptr<std::vector<std::shared_ptr<NoDrawers>>> drawerManager;
    std::shared_ptr<std::vector<bool>> doorHinge, doorSlide, doorFold, environmentMisc;
};
struct Stage {
    std::int32_t state = 0, zone = 0, x = 0, y = 0, tod = 0;
    Repeat<Room> zones;
    std::shared_ptr<std::vector<std::shared_ptr<NoEvent>>> history;
    std::shared_ptr<std::vector<Room>> historyZones;
    std::shared_ptr<std::vector<std::uint8_t>> image;
    std::shared_ptr<std::string> checksumZone, checksumItem;
};
struct Album {
    std::int32_t m_ver = 5;
    std::shared_ptr<std::string> name = std::make_shared<std::string>("big");
    std::int32_t color = 0, stagesComplete = 0;
    std::shared_ptr<std::vector<bool>> unlocks;
    Repeat<Stage> stages;
    Stage tempStage;
};

}  // namespace

namespace engine::nrbf {

#define EMPTY_RECORD(T, NAME)                             \
    template <> struct Record<T> {                        \
        static std::string Name() { return NAME; }        \
        static std::string Library() { return kLibrary; } \
        static constexpr bool kValue = false;             \
        template <class F> static void Fields(F&) {}      \
    };
EMPTY_RECORD(NoItem, "saveData+saveDataItem")
EMPTY_RECORD(NoBox, "saveData+saveDataBox")
EMPTY_RECORD(NoDrawers, "saveData+saveDataZone+saveDataDrawerManager")
EMPTY_RECORD(NoEvent, "gameScript+historyEvent")
#undef EMPTY_RECORD

template <> struct Record<Room> {
    static std::string Name() { return "saveData+saveDataZone"; }
    static std::string Library() { return kLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        f("items", &Room::items);
        f("boxes", &Room::boxes);
        f("doorHinge", &Room::doorHinge);
        f("doorSlide", &Room::doorSlide);
        f("doorFold", &Room::doorFold);
        f("environmentMisc", &Room::environmentMisc);
        f("drawerManager", &Room::drawerManager);
    }
};
template <> struct Record<Stage> {
    static std::string Name() { return "saveData+saveDataStage"; }
    static std::string Library() { return kLibrary; }
    static constexpr bool kValue = true;
    template <class F> static void Fields(F& f) {
        f("state", &Stage::state);
        f("zone", &Stage::zone);
        f("x", &Stage::x);
        f("y", &Stage::y);
        f("tod", &Stage::tod);
        f("zones", &Stage::zones);
        f("history", &Stage::history);
        f("historyZones", &Stage::historyZones);
        f("image", &Stage::image);
        f("checksumZone", &Stage::checksumZone);
        f("checksumItem", &Stage::checksumItem);
    }
};
template <> struct Record<Album> {
    static std::string Name() { return "saveData+saveDataGame"; }
    static std::string Library() { return kLibrary; }
    static constexpr bool kValue = false;
    template <class F> static void Fields(F& f) {
        f("m_ver", &Album::m_ver);
        f("name", &Album::name);
        f("color", &Album::color);
        f("stagesComplete", &Album::stagesComplete);
        f("unlocks", &Album::unlocks);
        f("stages", &Album::stages);
        f("tempStage", &Album::tempStage);
    }
};

template <class E> struct Codec<Repeat<E>> {
    static MemberType Type() { return {MemberType::Kind::ClassArray, Prim::Int32, &SchemaOf<E>()}; }
    static void Deferred(Writer& w, const void* p, std::int32_t id) {
        const auto& r = *static_cast<const Repeat<E>*>(p);
        w.ClassArrayHeader(id, SchemaOf<E>(), r.n);
        const std::int32_t first = w.NextValueId();
        WriteObject(w, r.one, first);
        for (std::size_t i = 1; i < r.n; ++i) w.Reference(first);
    }
    static void Write(Writer& w, const Repeat<E>& v) {
        Writer::Id id = w.Identify(&v);
        if (id.first) w.Defer(&Deferred, &v, id.id);
        w.Reference(id.id);
    }
    static void Read(ReadContext&, std::int32_t, Repeat<E>&) {}
};

}  // namespace engine::nrbf

namespace {

Bytes MakeAlbum() {
    Album a;
    a.stages.n = 3000;
    a.stages.one.zones.n = 3000;
    auto flags = std::make_shared<std::vector<bool>>(4096, true);
    a.stages.one.zones.one.doorHinge = flags;
    a.stages.one.zones.one.doorSlide = std::make_shared<std::vector<bool>>(4096, false);
    return engine::nrbf::Serialize(a);
}

Bytes MakeBindings() {
    std::vector<controlScheme::DeviceBindings> profiles(64);
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        profiles[i].name = "pad" + std::to_string(i);
        profiles[i].list.items.resize(std::size_t(1) << 20);
    }
    return controlScheme::EncodeGamepadBindings(profiles);
}

Bytes Fixture(const std::string& name, const std::function<Bytes()>& make) {
    const std::string path = std::string(TARROWICK_TEST_DATA) + "/nrbf/" + name;
    if (std::getenv("TARROWICK_UPDATE_GOLDEN") != nullptr) {
        const Bytes b = make();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    return testing_nrbf::ReadBytes(path);
}

// Runs the decoder in a child process whose address space is capped a little
// above what it uses now: 0 when the decoder refused the file with an error.
int DecodeCapped(const std::function<void()>& decode, std::size_t capMiB) {
    std::size_t pages = 0;
    if (std::ifstream statm("/proc/self/statm"); statm) statm >> pages;
    const pid_t pid = fork();
    if (pid == 0) {
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                           (rlim_t(capMiB) << 20);
        rlimit r{cap, cap};
        setrlimit(RLIMIT_AS, &r);
        alarm(60);
        try {
            decode();
        } catch (const std::bad_alloc&) {
            _exit(3);
        } catch (const std::runtime_error&) {
            _exit(0);
        }
        _exit(4);  // read as if it were sound
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(NrbfAmplification, SmallFilesThatAskForHugeMemoryFailFastAndSmall) {
    const Bytes album = Fixture("amplify_album.nrbf", MakeAlbum);
    const Bytes bindings = Fixture("amplify_bindings.nrbf", MakeBindings);
    EXPECT_LT(album.size(), 48000u);
    EXPECT_LT(bindings.size(), 32768u);
    // 256 MiB is a small multiple of what a real album takes, and far below what these describe.
    EXPECT_EQ(DecodeCapped([&] { saveData::DecodeGame(album); }, 256), 0);
    EXPECT_EQ(DecodeCapped([&] { controlScheme::DecodeGamepadBindings(bindings); }, 256), 0);
    // The budgets count per file: a single profile of that capacity is still read.
    const Bytes one = controlScheme::EncodeGamepadBindings(
        {{"pad",
          controlScheme::BindingList{std::vector<std::shared_ptr<controlScheme::SerializedBinding>>(1u << 17), 0, 0}}});
    EXPECT_EQ(controlScheme::DecodeGamepadBindings(one).size(), 1u);
}

}  // namespace
