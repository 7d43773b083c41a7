#include "base/user_files.h"

#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "base/files_platform.h"

namespace ostrevane::base {
namespace {

// The most copies kept of one file for one reason.
constexpr int kMaxKept = 100;

// Why the last read of a file did not take it: the kept copy's suffix and the log's words.
struct NotTaken {
  std::string_view suffix;
  std::string why;
};

// The files whose last read did not take them, and where the lines about keeping them
// go. Both under mu: a read and the decision to keep that file are never interleaved.
struct Notes {
  std::mutex mu;
  std::map<std::filesystem::path, NotTaken> files;
  std::function<void(std::string_view)> log;
};

Notes& notes() {
  static Notes n;
  return n;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Something is at path, or whether it is cannot be told.
bool present(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// path + suffix, or the first of path + suffix + ".2", ".3"... that is free.
std::optional<std::filesystem::path> freeName(const std::filesystem::path& path, std::string_view suffix) {
  for (int n = 1; n <= kMaxKept; ++n) {
    std::filesystem::path name = WithSuffix(path, suffix);
    if (n > 1) name = WithSuffix(name, std::string(".").append(std::to_string(n)));
    if (!present(name)) return name;
  }
  return std::nullopt;
}

}  // namespace

void ReadUserFile(const std::filesystem::path& path, const std::function<TextVerdict(std::string_view text)>& take) {
  Notes& n = notes();
  std::lock_guard lock(n.mu);
  std::optional<NotTaken> note;
  if (std::expected<std::string, std::string> text = ReadFile(path)) {
    TextVerdict refused = take(*text);
    if (refused && !blank(*text)) note = NotTaken{".invalid", "could not be used (" + *refused + ")"};
  } else if (present(path)) {
    note = NotTaken{".unreadable", "could not be read"};
  }
  if (note) {
    n.files.insert_or_assign(path, std::move(*note));
  } else {
    n.files.erase(path);
  }
}

bool writeUserFile(const std::filesystem::path& path, std::string_view data, const WriteSteps& steps) {
  Notes& n = notes();
  std::lock_guard lock(n.mu);
  auto noted = n.files.find(path);
  if (noted == n.files.end()) return writeFileAtomic(path, data, steps);
  std::optional<std::filesystem::path> kept = freeName(path, noted->second.suffix);
  if (!kept) return false;
  bool moved = false;
  bool written = writeFileAtomic(path, data, steps, [&] {
    moved = steps.renameNew(path, *kept);
    return moved || !present(path);  // a file gone meanwhile leaves nothing to keep
  });
  if (moved && n.log) {
    n.log(PathToUtf8(path.filename()) + " " + noted->second.why + ": kept as " + PathToUtf8(*kept));
  }
  if (moved || written) n.files.erase(noted);
  return written;
}

bool WriteUserFile(const std::filesystem::path& path, std::string_view data) {
  return writeUserFile(path, data, SystemWriteSteps());
}

void SetUserFileLog(std::function<void(std::string_view line)> log) {
  Notes& n = notes();
  std::lock_guard lock(n.mu);
  n.log = std::move(log);
}

}  // namespace ostrevane::base
