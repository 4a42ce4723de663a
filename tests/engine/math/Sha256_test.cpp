// SHA-256 against the standard's own examples and against libsodium's, fed whole and in pieces
// of every size around the block's edges.
#include "engine/math/Sha256.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

// Compares the hex digest with published examples and with libsodium's result for the same bytes.
// The one-call form and the incremental form, update() repeated and then hex(), must agree however
// the input is cut.
TEST(Sha256, TheStandardsExamples) {
  struct Case {
    std::string in;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Sha256::of(c.in), c.hex) << c.in.size();
}

TEST(Sha256, AgreesWithLibsodiumWholeAndInPieces) {
  ASSERT_GE(sodium_init(), 0);
  std::string text;
  // 131 is odd, so the low byte runs through all 256 values, zero included, before it repeats.
  for (int i = 0; i < 300; ++i) text += static_cast<char>((i * 131 + 7) & 0xff);
  // Padding needs 9 bytes, so 55 is the longest input that fits one 64-byte block and 56 spills
  // into a second; 119 and 120 do the same one block later.
  for (size_t len : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
    const std::string in = text.substr(0, len);
    unsigned char d[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(in.data()), in.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, d, sizeof d);
    EXPECT_EQ(engine::Sha256::of(in), hex) << len;
    for (size_t piece : {1u, 3u, 63u, 64u}) {
      engine::Sha256 h;
      // For length 0 the loop never runs, so hex() is taken from a hasher that was fed nothing.
      for (size_t at = 0; at < in.size(); at += piece) h.update(in.substr(at, piece));
      EXPECT_EQ(h.hex(), hex) << len << " in pieces of " << piece;
    }
  }
}

}  // namespace
