/*
 * Hashes messages of known digest and compares the lowercase hex text, then checks the shortened
 * form that SecretFingerprint gives.
 */
#include "platform/appsflyer/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::appsflyer {
namespace {

TEST(Sha256Test, MatchesTheStandardVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // The empty message is hashed from padding alone; the million bytes fill exactly 15625 blocks of
  // 64, so their padding takes a block of its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first padding block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // 112 bytes over two full blocks.
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // Names the failing case by at most 20 characters, so the million-byte message doesn't flood
    // the output.
    SCOPED_TRACE(c.message.substr(0, 20));
    EXPECT_EQ(Sha256Hex(c.message), c.digest);
  }
  // The prefix is followed by just the first 12 of the digest's 64 hex digits.
  EXPECT_EQ(SecretFingerprint("abc"), "sha256:ba7816bf8f01");
}

}  // namespace
}  // namespace platform::appsflyer
