#pragma once
// JSON readers for values that the journal lines and the snapshots share, with the
// binder's rules: null or absent leaves the target alone and gives true; a value of
// the wrong kind leaves it alone and gives false.

#include "base/json.h"
#include "base/json_scan.h"
#include "base/time.h"
#include "ed/position.h"

namespace ostrevane::ed {

// An RFC 3339 time stamp; text that is no such time stamp is of the wrong kind.
bool readTime(base::json::Value v, base::Time& out);
bool readTime(base::json::Scanner& s, base::Time& out);

// Three numbers: a longer array keeps its first three, a shorter one zeros the rest.
bool readVec3(base::json::Value v, Vec3& out);
bool readVec3(base::json::Scanner& s, Vec3& out);

}  // namespace ostrevane::ed
