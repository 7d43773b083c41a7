#include "ed/journals.h"

#include <algorithm>

#include "ed/gamefiles.h"

namespace ostrevane::ed {

namespace {

constexpr std::string_view kPrefix = "Journal.";
constexpr std::string_view kSuffix = ".log";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsJournalName(std::string_view name) {
  return name.size() >= kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

std::string JournalSortKey(std::string_view baseName) {
  std::string_view r = baseName;
  if (r.starts_with(kPrefix)) r.remove_prefix(kPrefix.size());
  if (r.size() > 12 && r[4] != '-' && isDigit(r[0])) {
    std::string key = "20";
    key.append(r.substr(0, 2)).append("-").append(r.substr(2, 2)).append("-");
    key.append(r.substr(4, 2)).append("T").append(r.substr(6));
    return key;
  }
  return std::string(r);
}

std::string_view BaseName(std::string_view path) {
#ifdef _WIN32
  std::size_t slash = path.find_last_of("/\\");
#else
  std::size_t slash = path.find_last_of('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> Journals(const std::string& dir) {
  struct entry {
    std::string key;
    std::string name;
  };
  std::vector<entry> found;
  for (std::string& name : ListFolder(dir)) {
    if (!IsJournalName(name)) continue;
    std::string key = JournalSortKey(name);
    found.push_back({std::move(key), std::move(name)});
  }
  // Equal keys fall back to the name so that the order never depends on the listing.
  std::sort(found.begin(), found.end(), [](const entry& a, const entry& b) {
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (const entry& e : found) paths.push_back(JoinPath(dir, e.name));
  return paths;
}

}  // namespace ostrevane::ed
