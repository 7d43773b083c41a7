/*
 * Checks ParseManifest, which turns the update feed's JSON into a manifest with optional desktop
 * and VR entries, and valid, which judges one chosen entry against a URL prefix. Unknown keys are
 * skipped, absent fields take defaults, and every parse failure gives one shared message. valid
 * checks in a fixed order (a missing entry, then incomplete fields, then the address), so only the
 * first failure is reported.
 */
#include "update/release.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrevane::update {
namespace {

// A good URL must begin with exactly this text, compared byte for byte; the trailing slash keeps a
// longer host name from matching.
constexpr const char* kPrefix = "https://updates.example.org/";
// Right length for a digest; valid is shown to count only its length.
const std::string kDigest(64, 'a');

// Extra keys inside and beside entries are skipped, a size above 32 bits is kept whole, and the
// bare desktop entry gets size 0.
TEST(ParseManifest, DecodesBothEntries) {
  auto m = ParseManifest(R"({"desktop": {"version": "3.1"},
    "vr": {"version": "0.8.0", "url": "https://updates.example.org/vr/0.8.0.exe",
           "sha256": "ABCDEF", "size": 12345678901, "notes": "Faster.\nFixes.", "published": "2025-01-02",
           "extra": [1, 2]},
    "other": true})");
  ASSERT_TRUE(m) << m.error();
  ASSERT_TRUE(m->VR);
  EXPECT_EQ(*m->VR, (Release{"0.8.0", "https://updates.example.org/vr/0.8.0.exe", "ABCDEF", 12345678901,
                             "Faster.\nFixes.", "2025-01-02"}));
  ASSERT_TRUE(m->Desktop);
  EXPECT_EQ(m->Desktop->Version, "3.1");
  EXPECT_EQ(m->Desktop->Size, 0);
  // For returns a reference to the member itself, so comparing addresses shows which entry it
  // chose.
  EXPECT_EQ(&m->For("vr"), &m->VR);
  EXPECT_EQ(&m->For("desktop"), &m->Desktop);
  EXPECT_EQ(&m->For("VR"), &m->Desktop) << "only exactly \"vr\" picks the VR entry";
}

// null, {} and a null entry parse to a manifest without a VR entry, and an empty object entry
// parses to one with defaults. Anything else malformed fails with the same message, including
// trailing text, a size past int64 and the wrong JSON kind.
TEST(ParseManifest, EmptyAndBrokenDocuments) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    bool hasVR;
  };
  const Case cases[] = {
      {"null", "null", true, false},
      {"an empty object", "{}", true, false},
      {"a null entry", R"({"vr": null})", true, false},
      {"an empty entry", R"({"vr": {}})", true, true},
      {"not JSON", "<html></html>", false, false},
      {"trailing text", R"({"vr": {}} x)", false, false},
      {"a body cut short", R"({"vr": {"version": "1.)", false, false},
      {"an entry of the wrong kind", R"({"vr": "0.8.0"})", false, false},
      {"a field of the wrong kind", R"({"vr": {"size": "12"}})", false, false},
      {"a size beyond 64 bits", R"({"vr": {"size": 9223372036854775808}})", false, false},
      {"not an object", "[1]", false, false},
      {"empty input", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = ParseManifest(c.text);
    ASSERT_EQ(m.has_value(), c.ok);
    if (m)
      EXPECT_EQ(m->VR.has_value(), c.hasVR);
    else
      EXPECT_EQ(m.error(), "the update feed isn't valid JSON");
  }
}

TEST(Valid, ReportsTheFirstFailureInOrder) {
  const std::string noEntry = "the update feed has no entry for this app";
  const std::string incomplete = "the update feed is incomplete";
  const std::string unexpected = "the update feed points somewhere unexpected; ignoring it";
  const Release good{"0.8.0", "https://updates.example.org/vr/0.8.0.exe", kDigest, 100, "", ""};
  // Copies the good release and applies one change, so each case differs from a valid entry only
  // as its name says.
  auto with = [&](auto change) {
    Release r = good;
    change(r);
    return std::optional<Release>(r);
  };
  struct Case {
    const char* name;
    std::optional<Release> rel;
    std::string error;  // empty: valid
  };
  const Case cases[] = {
      {"a good entry", good, ""},
      {"no entry", std::nullopt, noEntry},
      {"an empty version", with([](Release& r) { r.Version.clear(); }), incomplete},
      {"a size of 0", with([](Release& r) { r.Size = 0; }), incomplete},
      {"a negative size", with([](Release& r) { r.Size = -1; }), incomplete},
      {"a digest of 63 characters", with([](Release& r) { r.SHA256.pop_back(); }), incomplete},
      {"a digest of 65 characters", with([](Release& r) { r.SHA256 += 'a'; }), incomplete},
      {"incomplete wins over a wrong address",
       with([](Release& r) { r.Size = 0, r.URL = "http://elsewhere.example/x"; }), incomplete},
      {"64 characters that are no hexadecimal digits pass", with([](Release& r) { r.SHA256.assign(64, 'z'); }),
       ""},
      {"plain HTTP", with([](Release& r) { r.URL = "http://updates.example.org/vr/0.8.0.exe"; }), unexpected},
      {"another host", with([](Release& r) { r.URL = "https://downloads.example.org/vr/0.8.0.exe"; }),
       unexpected},
      {"a host that only begins like the update host",
       with([](Release& r) { r.URL = "https://updates.example.org.evil.example/x.exe"; }), unexpected},
      {"case counts", with([](Release& r) { r.URL = "HTTPS://updates.example.org/vr/0.8.0.exe"; }), unexpected},
      {"an empty address", with([](Release& r) { r.URL.clear(); }), unexpected},
      {"the prefix itself passes", with([](Release& r) { r.URL = kPrefix; }), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = valid(c.rel, kPrefix);
    // A valid result becomes an empty string, so one comparison covers both outcomes.
    EXPECT_EQ(v ? "" : v.error(), c.error);
  }
}

}  // namespace
}  // namespace ostrevane::update
