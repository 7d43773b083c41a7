/*
 * Reads RFC 3339 time stamps and three-number vectors, from either a parsed JSON value or a
 * streaming scanner, with the same outcome for both forms. Each reader builds its result locally
 * and writes out only on success, so a failed read leaves the target as it was.
 */
#include "ed/jsonread.h"

#include <expected>
#include <optional>
#include <string>

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// The target is written only when parsing succeeds; text that is no RFC 3339 time stamp leaves out
// untouched and gives false.
bool storeTime(std::string_view text, base::Time& out) {
  std::expected<base::Time, std::string> t = base::ParseRfc3339(text);
  if (!t) return false;
  out = *t;
  return true;
}

}  // namespace

// A value that is neither null nor a string makes AsString empty, so the result is false and out
// is unchanged.
bool readTime(json::Value v, base::Time& out) {
  if (v.IsNull()) return true;
  std::optional<std::string_view> text = v.AsString();
  return text && storeTime(*text, out);
}

bool readTime(json::Scanner& s, base::Time& out) {
  // The thread-local buffer keeps its capacity between calls on one thread, so repeated time
  // stamps do not allocate again.
  thread_local std::string text;
  json::Got got = s.String(text);
  // Any other Got, such as a number or a scanner error, gives false.
  return got == json::Got::Null || (got == json::Got::Value && storeTime(text, out));
}

bool readVec3(json::Value v, Vec3& out) {
  if (v.IsNull()) return true;
  if (v.kind() != json::Kind::Array) return false;
  Vec3 pos{};
  bool ok = true;
  // Read is evaluated before && ok, so every element is still read after one fails; [1,2] gives
  // {1,2,0}, and [1,2,3,4] gives {1,2,3}.
  for (std::size_t i = 0; i < pos.size() && i < v.size(); ++i) ok = json::Read(v[i], pos[i]) && ok;
  if (ok) out = pos;
  return ok;
}

bool readVec3(json::Scanner& s, Vec3& out) {
  json::Got got = s.EnterArray();
  if (got != json::Got::Value) return got == json::Got::Null;
  Vec3 pos{};
  bool ok = true;
  // Elements past the third are skipped, not read, so the whole array is still consumed.
  for (std::size_t i = 0; s.NextElement(); ++i) {
    if (i < pos.size()) ok = json::Read(s, pos[i]) && ok;
    else s.Skip();
  }
  if (ok) out = pos;
  return ok;
}

}  // namespace ostrevane::ed
