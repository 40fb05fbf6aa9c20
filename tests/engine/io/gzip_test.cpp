// gzip streams: limits, damage, members, and blocks stored or deflated.
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/io/gzip.h"
#include "nrbf_fixtures.h"
#include "../../temp_path.h"

using testing_nrbf::Fixture;

namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Hex(const std::string& hex) {
    Bytes b;
    for (std::size_t i = 0; i < hex.size(); i += 3)
        b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

TEST(Gzip, OversizedDamagedAndMultiMemberStreams) {
    // A highly compressible stream past the limit is refused with a clear error.
    Bytes zeros(1 << 20);
    Bytes packed = engine::gzip::Compress(zeros, 9);
    EXPECT_EQ(engine::gzip::Decompress(packed, zeros.size()).size(), zeros.size());
    try {
        engine::gzip::Decompress(packed, zeros.size() - 1);
        ADD_FAILURE() << "no error past the limit";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("exceeds the limit"), std::string::npos);
    }
    const Bytes sav = Fixture("album_full.sav");
    for (std::size_t n = 0; n < sav.size(); ++n)
        EXPECT_THROW(engine::gzip::Decompress(Bytes(sav.begin(), sav.begin() + static_cast<std::ptrdiff_t>(n))),
                     std::runtime_error)
            << n;
    Bytes flipped = sav;
    flipped[sav.size() - 6] ^= 0x10;  // the CRC
    EXPECT_THROW(engine::gzip::Decompress(flipped), std::runtime_error);
    Bytes trailing = sav;
    trailing.push_back(0);
    EXPECT_THROW(engine::gzip::Decompress(trailing), std::runtime_error);
    // Two members read as one stream.
    Bytes two = engine::gzip::Compress(Text("ab"));
    Bytes second = engine::gzip::Compress(Text("cd"));
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(engine::gzip::Decompress(two), Text("abcd"));
    // The header of a short stream is the reference writer's.
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 10), Hex("1f 8b 08 00 00 00 00 00 00 03"));
}

TEST(Gzip, PhotoBytesAreStoredAndRecordsDeflated) {
    // Records (compressible) around a PNG-like payload (random bytes).
    Bytes data(200000, 0);
    std::mt19937 rng(1);
    for (std::size_t i = 50000; i < 150000; ++i) data[i] = static_cast<std::uint8_t>(rng());
    for (std::size_t i = 0; i < data.size(); i += 97) data[i] = static_cast<std::uint8_t>(i);
    for (int level : {0, 1, 9}) {
        Bytes packed = engine::gzip::Compress(data, level);
        EXPECT_EQ(engine::gzip::Decompress(packed), data) << level;
        if (level > 0) {
            EXPECT_LT(packed.size(), 104000u) << level;
        }
    }
}

// Records with a photo, in the layout letters of tests/data/gzip/README.md.
Bytes Layout(const std::string& layout, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes data;
    for (char c : layout) {
        const bool text = c >= '1' && c <= '9';
        const std::size_t n = text ? 1000u * static_cast<unsigned>(c - '0') : 16384u;
        const char kind = text ? 't' : c;
        for (std::size_t i = 0; i < n; ++i)
            data.push_back(static_cast<std::uint8_t>(kind == 'r'   ? rng()
                                                     : kind == 'z' ? 0
                                                                   : "item mug book lamp "[i % 19] + (i / 977) % 3 +
                                                                         (data.size() / 7919) % 5));
    }
    return data;
}

// One member, inflated by a plain reader with one stream, as the reference runtime reads it.
Bytes PlainInflate(const Bytes& packed) {
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
    Bytes out(8 << 20);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "bytes after the first member";
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

// Records around a photo: compressible runs and random bytes.
Bytes Album(std::size_t n, unsigned seed) {
    Bytes data(n);
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() : i % 13);
    for (std::size_t i = n / 3; i < n / 2; ++i) data[i] = static_cast<std::uint8_t>(rng());
    return data;
}

TEST(Gzip, OutputIsOneStandardMemberWhateverTheThreads) {
    for (std::size_t n : {std::size_t(0), std::size_t(65536 + 1), std::size_t(2000000)}) {
        SCOPED_TRACE(n);
        const Bytes data = Album(n, 3), packed = engine::gzip::Compress(data);
        EXPECT_EQ(PlainInflate(packed), data);
        EXPECT_EQ(engine::gzip::Decompress(packed), data);
        // Written from several threads at once, the bytes are the same.
        std::vector<Bytes> again(4);
        std::vector<std::thread> threads;
        for (auto& a : again) threads.emplace_back([&a, &data] { a = engine::gzip::Compress(data); });
        for (auto& t : threads) t.join();
        for (auto& a : again) EXPECT_EQ(a, packed);
        // The gzip tool sees one member holding all of it (its size and CRC come from the one trailer).
        const std::string file = testing_temp::UniquePath("tarrowick-gzip-" + std::to_string(n), ".gz");
        {
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
        }
        std::string listing;
        if (FILE* pipe = popen(("gzip -lv '" + file + "' 2>&1").c_str(), "r")) {
            char buf[512];
            while (fgets(buf, sizeof buf, pipe)) listing += buf;
            EXPECT_EQ(pclose(pipe), 0) << listing;
        }
        EXPECT_EQ(std::system(("gzip -t '" + file + "'").c_str()), 0);
        std::remove(file.c_str());
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08lx",
                      crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
        EXPECT_NE(listing.find(crc), std::string::npos) << listing;
        EXPECT_NE(listing.find(" " + std::to_string(n) + " "), std::string::npos) << listing;
    }
}

// A file of four chunks from the writer before the flush places were read from the block's tail:
// files already on disk read alike.
TEST(Gzip, FilesOfTheEarlierWriterStillRead) {
    const Bytes packed = testing_nrbf::ReadBytes(TARROWICK_SOURCE_DIR "/tests/data/gzip/chunked_flushes.gz");
    const Bytes data = Layout("ttttttrtt5tzt7", 7);
    ASSERT_EQ(packed[3], 4);  // the chunk index
    EXPECT_EQ(engine::gzip::Decompress(packed), data);
    EXPECT_EQ(PlainInflate(packed), data);
}

#ifdef __linux__
// Held to one core, the writer deflates the chunks one after the other in place: the same bytes
// as when they are deflated side by side.
TEST(Gzip, OneCoreWritesTheSameBytes) {
    const Bytes data = Album(600000, 8), threaded = engine::gzip::Compress(data);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const Bytes alone = engine::gzip::Compress(data);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(alone, threaded);
    EXPECT_EQ(engine::gzip::Decompress(alone), data);
}
#endif

TEST(Gzip, LargeInputsAreChunksReadThroughTheirIndexOrWithout) {
    const Bytes data = Album(300000, 2);
    const Bytes packed = engine::gzip::Compress(data);
    EXPECT_EQ(engine::gzip::Decompress(packed), data);
    EXPECT_EQ(engine::gzip::Decompress(packed, data.size()), data);
    EXPECT_THROW(engine::gzip::Decompress(packed, data.size() - 1), std::runtime_error);

    // The header's extra field: "Tx", then the compressed and original size of each 64 KiB chunk.
    const std::size_t chunks = (data.size() + 65535) / 65536;
    ASSERT_EQ(packed[3], 4);
    ASSERT_EQ(packed[10] | packed[11] << 8, static_cast<int>(4 + 8 * chunks));
    EXPECT_EQ(packed[12], 'T');
    EXPECT_EQ(packed[13], 'x');
    // An index that does not fit its chunks is passed over: the stream is read from start to end.
    for (std::size_t at : {std::size_t(16), std::size_t(20), std::size_t(16 + 8 * (chunks - 1))}) {
        Bytes lying = packed;
        lying[at] ^= 1;
        EXPECT_EQ(engine::gzip::Decompress(lying), data) << at;
    }
    // Damage inside a chunk is found either way, and so is a cut.
    for (std::size_t at : {packed.size() / 3, packed.size() / 2, packed.size() - 6}) {
        Bytes damaged = packed;
        damaged[at] ^= 0x55;
        EXPECT_THROW(engine::gzip::Decompress(damaged), std::runtime_error) << at;
    }
    for (std::size_t n : {packed.size() / 2, packed.size() - 9, packed.size() - 1})
        EXPECT_THROW(engine::gzip::Decompress(Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n))),
                     std::runtime_error)
            << n;
}


// Chunks mix deflated runs (each made non-final with a flush after it) and stored runs (the photo
// bytes) in every order, at every level: a plain one-stream reader and ours read them all back.
TEST(Gzip, DeflatedAndStoredRunsJoinIntoOneStream) {
    std::mt19937 rng(5);
    auto block = [&](char kind, std::size_t n) {
        Bytes b(n);
        const std::size_t edge = n - 600 - rng() % 600;
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<std::uint8_t>(kind == 'r' || (kind == 'e' && i < edge) ? rng()
                                             : kind == 'z' || kind == 'e'
                                                 ? 0
                                                 : "item mug book lamp "[i % 19] + (i / 977) % 3);
        return b;
    };
    // r: random (stored), t: records-like text, z: zeros, e: a photo's end (random, then under 1.2 KiB
    // of zeros: a short run whose end the tail does not always tell); each letter 16 KiB, '.' a few
    // odd bytes.
    for (const char* layout : {"t", "r", "tr", "rt", "trt", "rtr", "tttt", "tttttr", "rrrrrt", "zt.r.t", "t.", ".r",
                               "er", "erer", "e.r", "ete"}) {
        Bytes data;
        for (const char* c = layout; *c; ++c) {
            Bytes b = *c == '.' ? block('t', 1 + rng() % 5000) : block(*c, 16384);
            data.insert(data.end(), b.begin(), b.end());
        }
        for (int level : {0, 1, 6, 12}) {
            SCOPED_TRACE(std::string(layout) + " level " + std::to_string(level));
            const Bytes packed = engine::gzip::Compress(data, level);
            EXPECT_EQ(PlainInflate(packed), data);
            EXPECT_EQ(engine::gzip::Decompress(packed), data);
        }
    }
}

// A single member (no chunk index) is read in one go when its trailer is right, and a wrong size
// or CRC in the trailer is still an error, as is any member from another writer that is damaged.
TEST(Gzip, SingleMembersFromAnyWriter) {
    const Bytes data = Album(30000, 4);
    Bytes packed = engine::gzip::Compress(data);
    ASSERT_EQ(packed[3], 0);  // no index: one chunk
    EXPECT_EQ(engine::gzip::Decompress(packed), data);
    for (std::size_t back : {std::size_t(1), std::size_t(4), std::size_t(8)}) {
        Bytes damaged = packed;
        damaged[damaged.size() - back] ^= 0x01;
        EXPECT_THROW(engine::gzip::Decompress(damaged), std::runtime_error) << back;
    }
    // zlib's own gzip writer at its best level, with a file name in the header.
    z_stream zs{};
    ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    gz_header header{};
    char name[] = "album.sav";
    header.name = reinterpret_cast<Bytef*>(name);
    deflateSetHeader(&zs, &header);
    Bytes foreign(deflateBound(&zs, static_cast<uLong>(data.size())) + 64);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = foreign.data();
    zs.avail_out = static_cast<uInt>(foreign.size());
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    foreign.resize(zs.total_out);
    deflateEnd(&zs);
    EXPECT_EQ(engine::gzip::Decompress(foreign), data);
    EXPECT_THROW(engine::gzip::Decompress(foreign, data.size() - 1), std::runtime_error);
    foreign[foreign.size() / 2] ^= 0x20;
    EXPECT_THROW(engine::gzip::Decompress(foreign), std::runtime_error);
}

}  // namespace
