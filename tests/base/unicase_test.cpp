/*
 * Checks the case functions, rune by rune and over UTF-8 strings. It covers the simple one-to-one
 * upper and lower mappings, the SimpleFold step that walks each set of case-equivalent runes,
 * string mapping that turns broken bytes into U+FFFD, and EqualFold comparison. Each test runs a
 * table of cases under SCOPED_TRACE, so a failing check names its row.
 */
#include "base/unicase.h"

#include <gtest/gtest.h>

namespace ostrevane::base {
namespace {

TEST(Unicase, RuneMappings) {
  struct Case {
    const char* name;
    char32_t r;
    char32_t upper;
    char32_t lower;
  };
  // The mappings are one rune to one rune. Sharp s has no upper form, capital sharp s only lowers,
  // and Kelvin lowers to k even though k does not upper back to Kelvin. A value past U+10FFFF
  // passes through unchanged.
  const Case cases[] = {
      {"ascii letter", U'a', U'A', U'a'},
      {"ascii digit", U'1', U'1', U'1'},
      {"latin-1", U'\u00E9', U'\u00C9', U'\u00E9'},
      {"sharp s has no simple upper case", U'\u00DF', U'\u00DF', U'\u00DF'},
      {"capital sharp s", U'\u1E9E', U'\u1E9E', U'\u00DF'},
      {"long s", U'\u017F', U'S', U'\u017F'},
      {"kelvin sign", U'\u212A', U'\u212A', U'k'},
      {"title-case digraph", U'\u01C5', U'\u01C4', U'\u01C6'},
      {"dotted capital I", U'\u0130', U'\u0130', U'i'},
      {"dotless small i", U'\u0131', U'I', U'\u0131'},
      {"final sigma", U'\u03C2', U'\u03A3', U'\u03C2'},
      {"cyrillic", U'\u0416', U'\u0416', U'\u0436'},
      {"astral deseret", U'\U00010400', U'\U00010400', U'\U00010428'},
      {"georgian mtavruli", U'\u10D0', U'\u1C90', U'\u10D0'},
      {"uncased symbol", U'\u2713', U'\u2713', U'\u2713'},
      {"beyond unicode", char32_t{0x110000}, char32_t{0x110000}, char32_t{0x110000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUpper(c.r), c.upper);
    EXPECT_EQ(ToLower(c.r), c.lower);
  }
}

TEST(Unicase, SimpleFoldWalksOrbitsInAscendingOrder) {
  struct Case {
    const char* name;
    char32_t r;
    char32_t next;
  };
  // SimpleFold returns the next larger rune of the same orbit and wraps from the largest to the
  // smallest. For example, K (0x4B) goes to k (0x6B), then to Kelvin (0x212A), then back to K. A
  // rune alone in its orbit, such as dotted I, dotless i or a digit, returns itself.
  const Case cases[] = {
      {"A", U'A', U'a'},
      {"a wraps", U'a', U'A'},
      {"K", U'K', U'k'},
      {"k", U'k', U'\u212A'},
      {"kelvin wraps", U'\u212A', U'K'},
      {"s", U's', U'\u017F'},
      {"long s wraps", U'\u017F', U'S'},
      {"capital sigma", U'\u03A3', U'\u03C2'},
      {"final sigma", U'\u03C2', U'\u03C3'},
      {"sigma wraps", U'\u03C3', U'\u03A3'},
      {"sharp s", U'\u00DF', U'\u1E9E'},
      {"capital sharp s wraps", U'\u1E9E', U'\u00DF'},
      {"dotted capital I folds to itself", U'\u0130', U'\u0130'},
      {"dotless small i folds to itself", U'\u0131', U'\u0131'},
      {"digit", U'1', U'1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SimpleFold(c.r), c.next);
  }
}

TEST(Unicase, StringMapping) {
  struct Case {
    const char* name;
    std::string in;
    std::string upper;
    std::string lower;
  };
  // Strings are mapped rune by rune, so nothing expands (ß stays ß in upper case) and no
  // final-sigma rule applies. In the broken-bytes row, the lone 0xFF and each byte of the cut-off
  // E2 82 sequence become their own U+FFFD.
  const Case cases[] = {
      {"ascii", "Shinrarta Dezhra", "SHINRARTA DEZHRA", "shinrarta dezhra"},
      {"accents", "h\u00E9llo W\u00D6RLD", "H\u00C9LLO W\u00D6RLD", "h\u00E9llo w\u00F6rld"},
      {"sharp s stays", "stra\u00DFe", "STRA\u00DFE", "stra\u00DFe"},
      {"greek without final-sigma rule", "\u03A3\u0391\u03A3", "\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C3"},
      {"invalid bytes become U+FFFD", "a\xFF" "b\xE2\x82", "A\uFFFD" "B\uFFFD\uFFFD", "a\uFFFD" "b\uFFFD\uFFFD"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToUpper(c.in), c.upper);
    EXPECT_EQ(ToLower(c.in), c.lower);
  }
}

TEST(Unicase, EqualFold) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"ascii", "Sol", "SOL", true},
      {"ascii differs", "Sol", "Sel", false},
      {"kelvin and k", "\u212A", "k", true},
      {"kelvin and K", "\u212A", "K", true},
      {"long s and S", "\u017F", "S", true},
      {"sharp s and capital", "\u00DF", "\u1E9E", true},
      {"sharp s is not ss", "stra\u00DFe", "STRASSE", false},
      {"sigma and final sigma", "\u03A3", "\u03C2", true},
      {"small sigmas", "\u03C3", "\u03C2", true},
      {"dotted I is not i", "\u0130", "i", false},
      {"dotless i is not I", "\u0131", "I", false},
      {"title-case digraph", "\u01C5", "\u01C6", true},
      {"accents", "\u00C9LITE", "\u00E9lite", true},
      {"accent matters", "e", "\u00E9", false},
      {"prefix", "abc", "abcd", false},
      {"longer first", "abcd", "ABC", false},
      {"empty", "", "", true},
      {"broken bytes read as U+FFFD", "\xFF", "\uFFFD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EqualFold(c.a, c.b), c.equal);
    // Both argument orders are checked, because the result must not depend on which string comes
    // first.
    EXPECT_EQ(EqualFold(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace ostrevane::base
