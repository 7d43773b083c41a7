/*
 * Fetches the update feed and downloads releases. Check requests the feed with redirects confined
 * to the server's prefix, reads at most 64 KiB of it, rejects non-200 and HTML answers, then
 * parses the manifest and validates the app's entry before comparing versions. Download validates
 * the release again and creates the file only after a 200 response. It then hashes, counts and
 * writes each chunk as it arrives, and afterwards removes the file on any failure. A release is
 * accepted only when both its length and its SHA-256 match the feed and it has been flushed to
 * disk.
 */
#include "update/feed.h"

#include <cctype>
#include <cstdint>
#include <system_error>

#include "base/sha256.h"
#include "net/http.h"
#include "net/url.h"
#include "update/download_file.h"
#include "update/version.h"

namespace ostrevane::update {
namespace {

// A feed larger than 64 KiB is cut off at this length, and the truncated text then goes to
// ParseManifest.
constexpr std::size_t kFeedLimit = 65536;

// Redirects are followed only to addresses on the update server, so neither
// the feed nor the executable can be fetched from anywhere else.
net::RedirectPolicy stayOn(const Server& server) {
  return [prefix = server.prefix](std::string_view url) { return url.starts_with(prefix); };
}

// Digests are compared without regard to case, since the feed may write its hex in either case.
bool sameDigest(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::expected<std::optional<Release>, std::string> Check(std::stop_token scope, std::string_view app,
                                                         std::string_view current, const Server& server) {
  net::Request request{
      .url = server.feedAddress(),
      .userAgent = "Ostrevane/" + std::string(current),
      .headers = {{"Cache-Control", "no-cache"}},
      .timeout = server.feedDeadline,
      .allowRedirect = stayOn(server),
  };
  const std::string unreachable = "couldn't reach " + server.host;
  if (scope.stop_requested()) return std::unexpected(unreachable);

  std::string body;
  bool stopped = false;
  net::Receiver receiver{
      .onResponse =
          [](const net::Response& response) {
            // Declining here keeps the body of an error page or a web page from being read at all.
            if (response.status.code != 200) return false;
            auto type = response.Find("Content-Type");
            return !type || type->find("text/html") == std::string_view::npos;
          },
      .onBody =
          [&](std::string_view piece) {
            if (scope.stop_requested()) {
              stopped = true;
              return false;
            }
            // body never exceeds kFeedLimit, so room cannot underflow.
            std::size_t room = kFeedLimit - body.size();
            body.append(piece.substr(0, room));
            // For example, with 65000 bytes held and a 1000-byte piece, room is 536: those 536
            // bytes are kept and false stops the read. A piece that exactly fills the room also
            // stops it.
            return piece.size() < room;  // at the limit the rest is not read
          },
  };
  auto response = net::Fetch(request, receiver);
  if (!response) {
    // A failure before any answer counts as unreachable; a later failure passes on the network's
    // own text.
    if (response.error().at == net::FailedAt::Request) return std::unexpected(unreachable);
    return std::unexpected(response.error().text);  // the body broke off
  }
  // A stop during the body is reported like an unreachable server.
  if (stopped) return std::unexpected(unreachable);
  // The same two tests as onResponse, now turned into messages for the user.
  if (response->status.code != 200) return std::unexpected("the update site answered " + response->status.Line());
  if (auto type = response->Find("Content-Type"); type && type->find("text/html") != std::string_view::npos)
    return std::unexpected(
        std::string("the update site returned a web page instead of the feed (blocked or challenged?)"));

  auto manifest = ParseManifest(body);
  if (!manifest) return std::unexpected(manifest.error());
  const std::optional<Release>& entry = manifest->For(app);
  if (auto ok = valid(entry, server.prefix); !ok) return std::unexpected(ok.error());
  // When Newer does not place the entry above current, the result is success with no release.
  if (!Newer(entry->Version, current)) return std::optional<Release>();
  return entry;
}

std::expected<void, std::string> Download(std::stop_token scope, const Release& rel,
                                          const std::filesystem::path& path,
                                          const std::function<void(double)>& progress, const Server& server) {
  // Validated again here, so Download never fetches an entry that fails valid, whatever its
  // source.
  if (auto ok = valid(rel, server.prefix); !ok) return std::unexpected(ok.error());
  if (auto url = net::ParseUrl(rel.URL); !url) return std::unexpected(url.error());
  net::Request request{
      .url = rel.URL,
      .userAgent = "Ostrevane-updater",
      .headers = {},
      .timeout = server.downloadDeadline,
      .allowRedirect = stayOn(server),
  };

  // The file stays empty until a 200 response arrives, so a refused request creates nothing on
  // disk.
  std::optional<DownloadFile> file;
  std::optional<std::string> failure;  // the first failure while the body arrived
  base::Sha256Hasher digest;
  std::int64_t count = 0;
  net::Receiver receiver{
      .onResponse =
          [&](const net::Response& response) {
            if (response.status.code != 200) return false;
            auto created = DownloadFile::Create(path);
            if (!created) {
              failure = created.error();
              return false;
            }
            file.emplace(std::move(*created));
            return true;
          },
      .onBody =
          [&](std::string_view piece) {
            if (scope.stop_requested()) {
              failure = "the download was interrupted";
              return false;
            }
            count += static_cast<std::int64_t>(piece.size());
            // The size is checked before the chunk is hashed or written. For example, with Size
            // 1000, chunks of 600 and 600 stop at 1200 and nothing of the second chunk is kept.
            if (count > rel.Size) {
              failure = "the download is bigger than the feed says; not installing it";
              return false;
            }
            digest.Update(piece);
            if (auto written = file->Write(piece); !written) {
              failure = written.error();
              return false;
            }
            // The size check above keeps the reported fraction at or below 1.
            if (progress) progress(static_cast<double>(count) / static_cast<double>(rel.Size));
            return true;
          },
  };
  auto response = net::Fetch(request, receiver);

  // Once the file exists, every failure removes it again.
  auto fail = [&](std::string text) -> std::expected<void, std::string> {
    if (file) {
      file->Close();
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
    return std::unexpected(std::move(text));
  };
  if (!response) {
    if (response.error().at == net::FailedAt::Request) return fail("download failed: couldn't reach " + server.host);
    return fail(failure.value_or("the download was interrupted"));
  }
  // No file and no recorded failure means onResponse refused the status, so there is nothing to
  // remove.
  if (!file && !failure) return std::unexpected("download failed: " + response->status.Line());
  if (failure) return fail(*failure);
  // This catches a body that ended short of Size; a longer one was already stopped above.
  if (count != rel.Size)
    return fail("the download is " + std::to_string(count) + " bytes, expected " + std::to_string(rel.Size) +
                "; not installing it");
  if (!sameDigest(base::HexDigest(digest.Finish()), rel.SHA256))
    return fail("the download doesn't match its checksum; not installing it");
  // The flush happens only after the length and digest pass, so a rejected file is never synced.
  if (auto synced = file->Sync(); !synced) return fail(synced.error());
  return {};
}

}  // namespace ostrevane::update
