/*
 * Tests conversion between UTF-8 and UTF-16 and rune-by-rune reading of UTF-8. Malformed input
 * never fails; it is replaced by U+FFFD.
 */
#include "base/utf.h"

#include <gtest/gtest.h>

namespace ostrevane::base {
namespace {

TEST(Utf, Utf8ToUtf16AndBack) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    std::string roundTrip;  // what UTF-16 -> UTF-8 gives back
  };
  // Each byte of an invalid sequence gives its own U+FFFD: two for the overlong C0 AF, three for
  // the encoded surrogate, four above U+10FFFF. The round trip then carries each replacement back
  // as its three-byte UTF-8 form.
  const Case cases[] = {
      {"ascii", "Shinrarta Dezhra", u"Shinrarta Dezhra", "Shinrarta Dezhra"},
      {"two and three bytes", "Ça ✓", u"Ça ✓", "Ça ✓"},
      {"astral plane", "\xF0\x9F\x9A\x80", u"\U0001F680", "\xF0\x9F\x9A\x80"},
      {"stray continuation", "a\x80" "b", u"a\uFFFDb", "a\uFFFD" "b"},
      {"truncated sequence", "a\xE2\x9C", u"a\uFFFD\uFFFD", "a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", "\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD",
       "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"empty", "", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.roundTrip);
  }
}

TEST(Utf, LoneSurrogatesInUtf16BecomeReplacement) {
  // The arrays end in 0 so they convert as null-terminated strings. Low before high is not a pair,
  // so the reversed row gives two replacements.
  const char16_t high[] = {u'a', 0xD83D, u'b', 0};
  const char16_t low[] = {0xDE80, 0};
  const char16_t reversed[] = {0xDE80, 0xD83D, 0};
  EXPECT_EQ(Utf16ToUtf8(high), "a\uFFFD" "b");
  EXPECT_EQ(Utf16ToUtf8(low), "\uFFFD");
  EXPECT_EQ(Utf16ToUtf8(reversed), "\uFFFD\uFFFD");
}

TEST(Utf, RuneIteration) {
  std::u32string runes;
  // The stray 0xFF counts as one rune, U+FFFD, and RuneCount agrees with ForEachRune on four.
  ForEachRune("A\xC3\xA9\xFF\xE2\x82\xAC", [&](char32_t r) { runes.push_back(r); });
  EXPECT_EQ(runes, U"A\u00E9\uFFFD\u20AC");
  EXPECT_EQ(RuneCount("A\xC3\xA9\xFF\xE2\x82\xAC"), 4u);
  EXPECT_TRUE(ValidUtf8("A\xC3\xA9"));
  EXPECT_FALSE(ValidUtf8("A\xC3"));
  EXPECT_EQ(ToValidUtf8("x\xC3"), "x\uFFFD");
  // A genuine U+FFFD in the input is valid text, not a broken sequence.
  EXPECT_TRUE(ValidUtf8("\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace ostrevane::base
