#include "base/find_byte.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ostrevane::base {
namespace {

// Every start and every place of the byte around the sixteen-byte steps, in texts of
// every length up to 50, agree with the standard library's find.
TEST(FindByte, AgreesWithFindEverywhere) {
  for (char c : {'\n', '"', '\xE9'}) {
    for (std::size_t len = 0; len <= 50; ++len) {
      for (std::size_t at = 0; at <= len; ++at) {  // at == len: the byte is absent
        std::string text(len, 'a');
        if (at < len) text[at] = c;
        if (at + 3 < len) text[at + 3] = c;  // a second one after it
        const std::string_view view = text;
        for (std::size_t from = 0; from <= len + 1; ++from)
          ASSERT_EQ(FindByte(view, c, from), view.find(c, from)) << "length " << len << ", byte at " << at
                                                                 << ", from " << from;
      }
    }
  }
}

TEST(FindByte, LooksOnlyInsideTheView) {
  const std::string text = "0123456789abcdef0123456789abcdef\n";
  EXPECT_EQ(FindByte(std::string_view(text).substr(0, text.size() - 1), '\n'), std::string_view::npos);
  EXPECT_EQ(FindByte(text, '\n'), text.size() - 1);
  EXPECT_EQ(FindByte({}, '\n'), std::string_view::npos);
}

}  // namespace
}  // namespace ostrevane::base
