// The program's memcmp and memchr (linked into this test program as into the executable)
// against a byte-by-byte reading, at every length and offset around their 16-byte steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(CrtBytes, CompareAndSearchAgreeWithBytes) {
  std::string a(80, 'x');
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = char('a' + i % 23);
  for (std::size_t len = 0; len <= 40; ++len) {
    for (std::size_t at = 0; at <= len; ++at) {  // at == len: no difference, no byte found
      for (char d : {'\x01', '\xF0'}) {
        std::string b = a;
        if (at < len) b[at] = d;
        int want = 0;
        for (std::size_t i = 0; i < len && want == 0; ++i)
          want = int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
        ASSERT_EQ(sign(std::memcmp(a.data(), b.data(), len)), sign(want)) << len << " " << at;
        const void* found = std::memchr(b.data(), d, len);
        ASSERT_EQ(found, at < len ? static_cast<const void*>(b.data() + at) : nullptr) << len << " " << at;
      }
    }
  }
}

}  // namespace
