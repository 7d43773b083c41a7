/*
 * Checks the HTTP wire helpers: parsing a status line into code and reason, formatting a Status
 * back, splitting a header line, and case-blind header lookup on a Response.
 */
#include "net/wire.h"

#include <gtest/gtest.h>

namespace ostrevane::net {
namespace {

TEST(ParseStatusLine, KeepsTheServersReason) {
  struct Row {
    const char* line;
    int code;
    const char* reason;
  };
  // The server's reason is kept word for word. When it is missing, 200 and 429 get a standard
  // phrase while 599 gets none. The code must be exactly three digits.
  const Row rows[] = {
      {"HTTP/1.1 200 OK", 200, "OK"},
      {"HTTP/1.1 503 Slow Down", 503, "Slow Down"},
      {"HTTP/1.0 404 Not Found\r\n", 404, "Not Found"},
      {"HTTP/1.1 418 Tea, Earl Grey, Hot", 418, "Tea, Earl Grey, Hot"},
      {"HTTP/2 200", 200, "OK"},
      {"HTTP/2 429 ", 429, "Too Many Requests"},
      {"HTTP/1.1 599", 599, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto status = ParseStatusLine(row.line);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, row.code);
    EXPECT_EQ(status->reason, row.reason);
  }
  for (const char* bad : {"", "HTTP/1.1", "HTTP/1.1 20 OK", "HTTP/1.1 2000 OK", "ICY 200 OK", "HTTP/1.1 abc"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseStatusLine(bad));
  }
}

TEST(Status, LineIsCodeAndReason) {
  EXPECT_EQ((Status{404, "Not Found"}.Line()), "404 Not Found");
  // An empty reason leaves no trailing space.
  EXPECT_EQ((Status{599, ""}.Line()), "599");
}

TEST(ParseHeaderLine, SplitsNameAndTrimmedValue) {
  auto h = ParseHeaderLine("Content-Type:  text/html; charset=utf-8 ");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->name, "Content-Type");
  EXPECT_EQ(h->value, "text/html; charset=utf-8");
  EXPECT_EQ(ParseHeaderLine("X-Empty:")->value, "");
  EXPECT_FALSE(ParseHeaderLine("no colon"));
  EXPECT_FALSE(ParseHeaderLine(": value"));
  // A header name must be non-empty and hold no space; the value is trimmed at both ends.
  EXPECT_FALSE(ParseHeaderLine("Bad Name: value"));
}

TEST(Response, FindIgnoresCase) {
  Response r;
  r.status = {200, "OK"};
  r.headers = {{"Location", "/a"}, {"content-type", "x"}, {"Content-Type", "y"}};
  // Of two headers differing only in case, Find returns the first in order.
  EXPECT_EQ(r.Find("CONTENT-TYPE"), "x");
  EXPECT_EQ(r.Find("location"), "/a");
  EXPECT_FALSE(r.Find("Accept"));
}

}  // namespace
}  // namespace ostrevane::net
