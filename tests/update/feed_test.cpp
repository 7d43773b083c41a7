// The feed check and the download against the loopback HTTP server, through
// this build's HTTP backend (libcurl natively, WinHTTP under Wine).
#include "update/feed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <mutex>

#include "base/files.h"
#include "base/sha256.h"
#include "fakes/http_server.h"
#include "test_support/temp_dir.h"

namespace ostrevane::update {
namespace {

using namespace std::chrono_literals;
using fakes::HttpReply;
using fakes::HttpServer;
using fakes::RecordedRequest;

// This is the path Check asks the server for; the first test checks the request's target against
// it.
const std::string kFeedPath = "/ostrevane/latest.json";
// 64 hexadecimal characters, the length of a SHA-256 digest. None of the content served here
// hashes to it, so it only fills releases whose download is never verified.
const std::string kDigest(64, 'a');

// A server that answers each path from a table the test fills (404 elsewhere).
class Site {
 public:
  Site() : server_([this](const RecordedRequest& r) { return reply(r); }) { fakes::ClearProxyVariables(); }

  // The table is read from the server's callback while the test may be changing it, so both sides
  // take mu_.
  void on(std::string path, HttpReply reply) {
    std::lock_guard lock(mu_);
    replies_[std::move(path)] = std::move(reply);
  }
  // The update server as this build's code sees it, with short deadlines.
  Server server() const {
    Server s{"127.0.0.1:" + std::to_string(server_.Port()), server_.Url("/")};
    s.feedDeadline = 5s;
    s.downloadDeadline = 5s;
    return s;
  }
  std::string url(std::string_view path) const { return server_.Url(path); }
  std::vector<RecordedRequest> requests() const { return server_.Requests(); }
  std::uint16_t port() const { return server_.Port(); }

 private:
  // Targets are matched exactly, query included. Any path not set with on() gets a 404.
  HttpReply reply(const RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = replies_.find(r.target);
    return it != replies_.end() ? it->second : fakes::Text("HTTP/1.1 404 Not Found", "no");
  }

  std::mutex mu_;
  std::map<std::string, HttpReply> replies_;
  HttpServer server_;  // last: stops before the table goes
};

// The desktop entry is at 9.9.9, newer than any vr version here. A result other than the vr
// version would show that Check read the wrong entry. The extra text is spliced in before the
// closing brace.
std::string feed(std::string_view version, std::string_view url, std::string_view extra = "") {
  return R"({"desktop": {"version": "9.9.9"}, "vr": {"version": ")" + std::string(version) + R"(", "url": ")" +
         std::string(url) + R"(", "sha256": ")" + kDigest + R"(", "size": 1000, "notes": "Faster."})" +
         std::string(extra) + "}";
}

// The feed padded with blanks inside the document to exactly n bytes.
std::string feedOfSize(std::string_view url, std::size_t n) {
  std::string doc = feed("0.8.0", url, R"(, "pad": "")");
  // Inserting before the last two characters puts the blanks inside the empty "pad" string, so the
  // document stays valid JSON at any size. n must not be less than the unpadded size.
  doc.insert(doc.size() - 2, n - doc.size(), ' ');
  return doc;
}

TEST(Check, AsksTheFeedWithItsHeaders) {
  Site site;
  site.on(kFeedPath, fakes::Text("HTTP/1.1 200 OK", feed("0.8.0", site.url("/vr/0.8.0.exe")), "application/json"));
  // A failure comes back as an error string. A success holds a release only when the feed's vr
  // version is newer than the given 0.7.1.
  auto result = Check({}, "vr", "0.7.1", site.server());
  ASSERT_TRUE(result) << result.error();
  ASSERT_TRUE(*result);
  EXPECT_EQ((*result)->Version, "0.8.0");
  EXPECT_EQ((*result)->URL, site.url("/vr/0.8.0.exe"));
  EXPECT_EQ((*result)->Notes, "Faster.");
  auto requests = site.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, kFeedPath);
  // The feed request names this build's version in User-Agent and asks caches not to answer. The
  // download test below expects neither of these.
  EXPECT_EQ(requests[0].Header("User-Agent"), "Ostrevane/0.7.1");
  EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
}

TEST(Check, AnswersAndTheirMessages) {
  Site site;
  const std::string good = feed("0.8.0", site.url("/vr/0.8.0.exe"));
  // Redirects off the server, refused connections and a server that never answers all end in this
  // one message, built from the server's host.
  const std::string unreachable = "couldn't reach 127.0.0.1:" + std::to_string(site.port());
  const std::string notJson = "the update feed isn't valid JSON";
  const std::string noEntry = "the update feed has no entry for this app";
  const std::string webPage = "the update site returned a web page instead of the feed (blocked or challenged?)";
  // The HTTP backend's own text, which differs between libcurl and WinHTTP.
  const std::string readersOwn = "<the reader's own error>";
  HttpReply stalled;
  stalled.answer = false;
  // The status line and headers go out, then only 10 bytes of the body, and the connection stays
  // open.
  HttpReply bodyStalls = fakes::Text("HTTP/1.1 200 OK", good);
  bodyStalls.sendOnly = 10;
  bodyStalls.afterCut = HttpReply::AfterCut::Stall;
  struct Case {
    const char* name;
    HttpReply reply;
    std::string error;        // empty: no error
    const char* version;      // the release given back, or none
    // Redirects off the server count 1 even though localhost reaches this same server, because the
    // second request is never made. A redirect within the server counts 2.
    std::size_t requests = 1;  // the feed server saw
  };
  // The size limit is 65,536 bytes: a body one byte longer is cut and no longer parses. The HTML
  // check looks for "text/html" anywhere in the type, case-sensitively. Text after the JSON
  // document makes it invalid.
  const Case cases[] = {
      {"newer", fakes::Text("HTTP/1.1 200 OK", good), "", "0.8.0"},
      {"not newer", fakes::Text("HTTP/1.1 200 OK", feed("0.7.1", site.url("/vr/0.7.1.exe"))), "", nullptr},
      {"older", fakes::Text("HTTP/1.1 200 OK", feed("0.7.0", site.url("/vr/0.7.0.exe"))), "", nullptr},
      {"a 404 gives its status line", fakes::Text("HTTP/1.1 404 Not Found", good), "the update site answered 404 Not Found",
       nullptr},
      {"a 503 with its own reason", fakes::Text("HTTP/1.1 503 Slow Down", good), "the update site answered 503 Slow Down",
       nullptr},
      {"a web page with a character set", fakes::Text("HTTP/1.1 200 OK", good, "text/html; charset=utf-8"), webPage,
       nullptr},
      {"text/html anywhere in the type", fakes::Text("HTTP/1.1 200 OK", good, "application/xhtml, text/html"), webPage,
       nullptr},
      {"the type test is case-sensitive", fakes::Text("HTTP/1.1 200 OK", good, "Text/HTML"), "", "0.8.0"},
      {"a JSON type passes", fakes::Text("HTTP/1.1 200 OK", good, "application/json"), "", "0.8.0"},
      {"a body of 65,536 bytes is read whole", fakes::Text("HTTP/1.1 200 OK", feedOfSize(site.url("/vr.exe"), 65536)),
       "", "0.8.0"},
      {"a body of 65,537 bytes is cut", fakes::Text("HTTP/1.1 200 OK", feedOfSize(site.url("/vr.exe"), 65537)), notJson,
       nullptr},
      {"not JSON", fakes::Text("HTTP/1.1 200 OK", "<html>"), notJson, nullptr},
      {"trailing text", fakes::Text("HTTP/1.1 200 OK", good + " {}"), notJson, nullptr},
      {"null", fakes::Text("HTTP/1.1 200 OK", "null"), noEntry, nullptr},
      {"an empty object", fakes::Text("HTTP/1.1 200 OK", "{}"), noEntry, nullptr},
      {"only a desktop entry", fakes::Text("HTTP/1.1 200 OK", R"({"desktop": {"version": "9"}})"), noEntry, nullptr},
      {"incomplete", fakes::Text("HTTP/1.1 200 OK", R"({"vr": {"version": "0.8.0", "size": 1}})"),
       "the update feed is incomplete", nullptr},
      {"a download over plain HTTP elsewhere",
       fakes::Text("HTTP/1.1 200 OK", feed("0.8.0", "http://downloads.example.org/vr.exe")),
       "the update feed points somewhere unexpected; ignoring it", nullptr},
      {"a redirect on the server is followed", fakes::Redirect("HTTP/1.1 302 Found", "/feeds/latest.json"), "", "0.8.0",
       2},
      {"a redirect to another host is refused",
       fakes::Redirect("HTTP/1.1 302 Found",
                       "http://localhost:" + std::to_string(site.port()) + "/feeds/latest.json"),
       unreachable, nullptr},
      {"a redirect to another address is refused", fakes::Redirect("HTTP/1.1 301 Moved Permanently",
                                                                  "https://127.0.0.2/feeds/latest.json"),
       unreachable, nullptr},
      {"no answer before the deadline", stalled, unreachable, nullptr},
      {"a body that stalls gives the reader's own error", bodyStalls, readersOwn, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.on(kFeedPath, c.reply);
    // The redirect target always serves the good feed, so a followed redirect yields 0.8.0.
    site.on("/feeds/latest.json", fakes::Text("HTTP/1.1 200 OK", good));
    // The site keeps every request across cases, so only the difference from this count belongs to
    // the case.
    std::size_t before = site.requests().size();
    Server server = site.server();
    // Only the stalls wait out their deadline: every other reply has the usual time to arrive.
    if (!c.reply.answer || c.reply.afterCut == HttpReply::AfterCut::Stall) server.feedDeadline = 600ms;
    auto result = Check({}, "vr", "0.7.1", server);
    if (c.error == readersOwn) {
      ASSERT_FALSE(result);
      EXPECT_THAT(result.error(), testing::Not(testing::AnyOf("", unreachable, notJson)));
    } else {
      EXPECT_EQ(result ? "" : result.error(), c.error);
    }
    // When no newer release is offered, the version compares as "none", matching a case whose
    // version is null.
    if (result) {
      EXPECT_EQ(*result ? (*result)->Version : "none", c.version ? c.version : "none");
    }
    EXPECT_EQ(site.requests().size() - before, c.requests);
  }
}

TEST(Check, UnreachableServer) {
  fakes::RefusedPort refused;
  // Nothing accepts connections on this port, so the error comes from connecting, not from a
  // reply.
  Server server{"127.0.0.1:" + std::to_string(refused.Port()), refused.Url("/")};
  auto result = Check({}, "vr", "0.7.1", server);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "couldn't reach " + server.host);
}

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // 131 is odd, so i·131 mod 256 runs through every byte value, zero included, in each 256 bytes.
  // The i/977 term shifts the run as i grows, so pieces of the body differ.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 131 + i / 977);
  return s;
}

std::string upper(std::string s) {
  // The upper-case digest shows that Download compares hexadecimal regardless of case.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class DownloadTest : public testing::Test {
 protected:
  // Serves body at /vr.exe in pieces of 16 KiB and downloads it as a release
  // of content's size and digest.
  std::expected<void, std::string> fetch(HttpReply reply, std::string digest = {}) {
    // 100,000 bytes in 16,384-byte pieces arrive as 6 full pieces and one of 1,696. This gives the
    // progress callback several calls.
    reply.pieceSize = 16 * 1024;
    site.on("/vr.exe", std::move(reply));
    // The release claims the content's exact size of 100,000 and, unless a case overrides it, the
    // content's digest in upper case.
    Release rel{"0.8.0", site.url("/vr.exe"), digest.empty() ? upper(digestOf(content)) : digest,
                static_cast<std::int64_t>(content.size()), "", ""};
    Server server = site.server();
    server.downloadDeadline = deadline;
    // Each progress fraction is recorded, so tests can check its order, its last value and that it
    // stays at or below 1.
    return Download({}, rel, target, [&](double f) { fractions.push_back(f); }, server);
  }
  static std::string digestOf(std::string_view s) { return base::HexDigest(base::Sha256(s)); }

  Site site;
  test_support::TempDir dir;
  std::filesystem::path target = dir.path() / "OstrevaneVR.exe.download";
  const std::string content = pattern(100000);
  std::vector<double> fractions;
  std::chrono::milliseconds deadline = 5s;
};

TEST_F(DownloadTest, ExactSizeWithAnUpperCaseDigest) {
  auto done = fetch(fakes::Text("HTTP/1.1 200 OK", content, "application/octet-stream"));
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(base::ReadFile(target).value_or("") == content);
  ASSERT_FALSE(fractions.empty());
  EXPECT_EQ(fractions.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_GT(fractions.size(), 1u) << "progress comes after each chunk";
  auto requests = site.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("User-Agent"), "Ostrevane-updater");
  EXPECT_EQ(requests[0].Header("Cache-Control"), std::nullopt);
#ifndef _WIN32
  // Outside Windows, the finished file must be executable by its owner.
  auto perms = std::filesystem::status(target).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
#endif
}

TEST_F(DownloadTest, FailuresRemoveTheFile) {
  const std::string sizeMessage = "the download is 99999 bytes, expected 100000; not installing it";
  HttpReply cut = fakes::Text("HTTP/1.1 200 OK", content);
  // Only 40,000 of the 100,000 bytes are sent. The plain copy then closes the connection; the copy
  // below stalls instead.
  cut.sendOnly = 40000;
  HttpReply stalls = cut;
  stalls.afterCut = HttpReply::AfterCut::Stall;
  struct Case {
    const char* name;
    HttpReply reply;
    std::string digest;  // empty: the content's
    std::string error;
    bool reachedOne;  // progress got to 1
  };
  // A body over the claimed size fails before progress reaches 1. A wrong or non-hexadecimal
  // digest fails only after the whole body arrives, so progress does reach 1. Every case must
  // leave no file behind.
  const Case cases[] = {
      {"one byte more", fakes::Text("HTTP/1.1 200 OK", content + "x"), "",
       "the download is bigger than the feed says; not installing it", false},
      {"one byte less", fakes::Text("HTTP/1.1 200 OK", content.substr(1)), "", sizeMessage, false},
      {"a wrong digest", fakes::Text("HTTP/1.1 200 OK", content), digestOf("other"),
       "the download doesn't match its checksum; not installing it", true},
      {"a digest that is no hexadecimal", fakes::Text("HTTP/1.1 200 OK", content), std::string(64, 'z'),
       "the download doesn't match its checksum; not installing it", true},
      {"the connection closes mid-body", cut, "", "the download was interrupted", false},
      {"the body stalls past the deadline", stalls, "", "the download was interrupted", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is shared across cases, so progress from the previous case is cleared.
    fractions.clear();
    // Only the stalled body waits out its deadline: every other reply has the usual time to arrive.
    deadline = c.reply.afterCut == HttpReply::AfterCut::Stall ? 1500ms : 5s;
    auto done = fetch(c.reply, c.digest);
    EXPECT_EQ(done ? "" : done.error(), c.error);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(!fractions.empty() && fractions.back() == 1.0, c.reachedOne);
    // Even a body one byte over the claimed size must never report progress past 1.
    for (double f : fractions) EXPECT_LE(f, 1.0);
  }
}

TEST_F(DownloadTest, NothingIsCreatedWithoutAGoodAnswer) {
  // The same server under another name, where the content would be.
  std::string offSite = "http://localhost:" + std::to_string(site.port()) + "/elsewhere.exe";
  site.on("/elsewhere.exe", fakes::Text("HTTP/1.1 200 OK", content));
  struct Case {
    const char* name;
    HttpReply reply;
    std::string error;
  };
  // A failing status or a refused redirect is reported before anything is written. The file is
  // never created and no progress is reported. Both errors carry the "download failed: " prefix.
  const Case cases[] = {
      {"a 404", fakes::Text("HTTP/1.1 404 Not Found", "gone"), "download failed: 404 Not Found"},
      {"a redirect off the server", fakes::Redirect("HTTP/1.1 302 Found", offSite),
       "download failed: couldn't reach 127.0.0.1:" + std::to_string(site.port())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto done = fetch(c.reply);
    EXPECT_EQ(done ? "" : done.error(), c.error);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(fractions.empty());
  }
}

TEST_F(DownloadTest, ARedirectOnTheServerIsFollowed) {
  site.on("/releases/vr.exe", fakes::Text("HTTP/1.1 200 OK", content));
  // A redirect to another path on the same server is followed, and the file holds the final
  // content.
  auto done = fetch(fakes::Redirect("HTTP/1.1 307 Temporary Redirect", site.url("/releases/vr.exe")));
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(base::ReadFile(target).value_or("") == content);
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedIsTheError) {
  // The parent directory does not exist. The error names the file it tried to open, and Download
  // does not create the directory.
  target = dir.path() / "missing" / "OstrevaneVR.exe.download";
  auto done = fetch(fakes::Text("HTTP/1.1 200 OK", content));
  ASSERT_FALSE(done);
  EXPECT_THAT(done.error(), testing::StartsWith("open " + base::PathToUtf8(target) + ": "));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(DownloadTest, AnInvalidReleaseIsNotFetched) {
  // A release is checked before any request: a URL on another host is refused, and so is a size of
  // 0. The server sees nothing and no file appears.
  Release rel{"0.8.0", "https://elsewhere.example/vr.exe", kDigest, 10, "", ""};
  auto done = Download({}, rel, target, {}, site.server());
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "the update feed points somewhere unexpected; ignoring it");
  rel.URL = site.url("/vr.exe");
  rel.Size = 0;
  done = Download({}, rel, target, {}, site.server());
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "the update feed is incomplete");
  EXPECT_TRUE(site.requests().empty());
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(DownloadTest, AnUnreachableServer) {
  fakes::RefusedPort refused;
  Server server{"127.0.0.1:" + std::to_string(refused.Port()), refused.Url("/")};
  Release rel{"0.8.0", refused.Url("/vr.exe"), kDigest, 10, "", ""};
  // The download error wraps the same "couldn't reach" text as Check, behind the "download failed:
  // " prefix.
  auto done = Download({}, rel, target, {}, server);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "download failed: couldn't reach " + server.host);
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace ostrevane::update
