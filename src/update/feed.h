#pragma once
// Reading the update feed and downloading a release, over HTTP. Neither keeps
// state; both block their caller until they finish and may run on any task.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "update/release.h"
#include "update/server.h"

namespace ostrevane::update {

// The newest valid entry for app when it is newer than current; none when it is
// not. Failures are the user's message ("couldn't reach <host>", ...). The
// request, redirects included, stays on the server's prefix; the deadline
// (20 s) covers connecting, sending and reading, inside scope.
[[nodiscard]] std::expected<std::optional<Release>, std::string> Check(std::stop_token scope, std::string_view app,
                                                                     std::string_view current,
                                                                     const Server& server = UpdateServer());

// Fetches the release into path, checking its length and SHA-256 on the way,
// and flushes it to disk. progress, when given, gets the fraction of Size
// received after each written chunk. Once path was created, a failure removes
// it again.
[[nodiscard]] std::expected<void, std::string> Download(std::stop_token scope, const Release& rel,
                                                        const std::filesystem::path& path,
                                                        const std::function<void(double)>& progress,
                                                        const Server& server = UpdateServer());

}  // namespace ostrevane::update
