#include "ed/jsonread.h"

#include <expected>
#include <optional>
#include <string>

namespace ostrevane::ed {

namespace json = base::json;

bool readTime(json::Value v, base::Time& out) {
  if (v.IsNull()) return true;
  std::optional<std::string_view> text = v.AsString();
  if (!text) return false;
  std::expected<base::Time, std::string> t = base::ParseRfc3339(*text);
  if (!t) return false;
  out = *t;
  return true;
}

bool readVec3(json::Value v, Vec3& out) {
  if (v.IsNull()) return true;
  if (v.kind() != json::Kind::Array) return false;
  Vec3 pos{};
  bool ok = true;
  for (std::size_t i = 0; i < pos.size() && i < v.size(); ++i) ok = json::Read(v[i], pos[i]) && ok;
  if (ok) out = pos;
  return ok;
}

}  // namespace ostrevane::ed
