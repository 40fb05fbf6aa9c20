// gzip streams: limits, damage, members, and blocks stored or deflated.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/io/gzip.h"
#include "nrbf_fixtures.h"

using testing_nrbf::Fixture;

namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Hex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i < hex.size(); i += 3) b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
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
  // The header is the reference writer's.
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 10), Hex("1f 8b 08 00 00 00 00 00 00 03"));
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

TEST(Gzip, LargeInputsAreMembersReadThroughTheirIndexOrWithout) {
  // Records around a photo, past several 64 KiB members.
  Bytes data(300000);
  std::mt19937 rng(2);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() : i % 13);
  for (std::size_t i = 100000; i < 180000; ++i) data[i] = static_cast<std::uint8_t>(rng());
  const Bytes packed = engine::gzip::Compress(data);
  EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 10), Hex("1f 8b 08 00 00 00 00 00 00 03"));
  EXPECT_EQ(engine::gzip::Compress(data), packed);  // the same bytes on every run, whatever the threads did
  EXPECT_EQ(engine::gzip::Decompress(packed), data);
  EXPECT_EQ(engine::gzip::Decompress(packed, data.size()), data);
  EXPECT_THROW(engine::gzip::Decompress(packed, data.size() - 1), std::runtime_error);

  // The closing index member: 30 bytes and 8 per member, an empty member to other readers.
  const std::size_t members = (data.size() + 65535) / 65536, indexSize = 30 + 8 * members;
  ASSERT_GT(packed.size(), indexSize);
  const Bytes bare(packed.begin(), packed.end() - static_cast<std::ptrdiff_t>(indexSize));
  EXPECT_EQ(engine::gzip::Decompress(bare), data);
  // An index that does not fit its members is passed over.
  Bytes lying = packed;
  lying[packed.size() - indexSize + 16] ^= 1;  // the first member's compressed size
  EXPECT_EQ(engine::gzip::Decompress(lying), data);
  lying = packed;
  lying[packed.size() - indexSize + 20] ^= 1;  // its original size
  EXPECT_EQ(engine::gzip::Decompress(lying), data);
  // Damage inside a member is found either way, and so is a cut.
  for (std::size_t at : {packed.size() / 3, packed.size() / 2, packed.size() - indexSize - 6}) {
    Bytes damaged = packed;
    damaged[at] ^= 0x55;
    EXPECT_THROW(engine::gzip::Decompress(damaged), std::runtime_error) << at;
  }
  for (std::size_t n : {packed.size() / 2, packed.size() - indexSize - 1, packed.size() - 1})
    EXPECT_THROW(engine::gzip::Decompress(Bytes(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n))),
                 std::runtime_error)
        << n;
}

}  // namespace
