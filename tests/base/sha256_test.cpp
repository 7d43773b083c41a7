/*
 * Tests the SHA-256 helpers. Sha256 digests a whole string, Sha256Hasher takes data through Update
 * in pieces and gives the digest from Finish, and Sha256File reads a file and returns a digest or
 * an error. HexDigest writes a digest as hex text. Results are compared with fixed expected
 * digests and, outside Windows, with the sha256sum tool.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "test_support/temp_dir.h"

namespace ostrevane::base {
namespace {

TEST(Sha256, Fips180Vectors) {
  struct Case {
    const char* name;
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HexDigest(Sha256(c.input)), c.digest);
  }
}

TEST(Sha256, PiecesGiveTheSameDigestAsTheWhole) {
  std::string data(200000, '\0');
  // Each byte depends on its index, so feeding pieces out of order or losing one would change the
  // digest.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + 7);
  Sha256Hasher h;
  // 777 is not a multiple of the 64-byte block, so pieces end mid-block; substr shortens the last
  // piece to what remains.
  for (std::size_t i = 0; i < data.size(); i += 777) h.Update(std::string_view(data).substr(i, 777));
  EXPECT_EQ(h.Finish(), Sha256(data));
}

TEST(Sha256, FileMatchesSha256sum) {
  test_support::TempDir dir;
  auto path = dir.path() / "blob.bin";
  std::string data;
  for (unsigned i = 0; i < 300000; ++i) data.push_back(static_cast<char>((i * 7919u) >> 3));
  // The stream is a temporary, so the file is written and closed before Sha256File opens it.
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  auto digest = Sha256File(path);
  ASSERT_TRUE(digest.has_value()) << digest.error();
  EXPECT_EQ(*digest, Sha256(data));
#ifndef _WIN32
  std::string cmd = "sha256sum '" + path.string() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[128] = {};
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  // sha256sum prints the 64 hex digits first, then the file name, so only the first 64 characters
  // are compared.
  EXPECT_EQ(std::string(line, 64), HexDigest(*digest));
#endif
  // A missing file gives an error result rather than a digest.
  EXPECT_FALSE(Sha256File(dir.path() / "missing").has_value());
}

}  // namespace
}  // namespace ostrevane::base
