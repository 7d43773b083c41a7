/*
 * Checks GzipDecoder by feeding it streams made with fakes::Gzip in pieces of various sizes and
 * collecting what it passes to the receiver callback. decode calls Feed once per piece and asks
 * Complete only after all input is in. Feed's result carries an error text on bad input; otherwise
 * its value tells whether decoding goes on, and it is false when the receiver returns false. Every
 * piece handed to a receiver must be at most kGzipPiece bytes.
 */
#include "net/gzip.h"

#include <gtest/gtest.h>

#include "fakes/http_server.h"

namespace ostrevane::net {
namespace {

// Builds n letters from a fixed formula, so each run compares against the same text without
// storing it.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return s;
}

// Feeds compressed in pieces of `step` bytes, collecting what comes out.
struct Decoded {
  std::string text;
  bool complete = false;
  std::string error;
};
// substr clamps the last piece, so 10 bytes with step 4 are fed as 4, 4 and 2.
Decoded decode(std::string_view compressed, std::size_t step) {
  GzipDecoder decoder;
  Decoded d;
  for (std::size_t at = 0; at < compressed.size(); at += step) {
    auto more = decoder.Feed(compressed.substr(at, step), [&](std::string_view piece) {
      EXPECT_LE(piece.size(), kGzipPiece);
      d.text.append(piece);
      return true;
    });
    // The first error ends decoding at once, leaving complete false.
    if (!more) {
      d.error = more.error();
      return d;
    }
  }
  // A stream that stops early without being corrupt shows up only here: no error, but not
  // complete.
  d.complete = decoder.Complete();
  return d;
}

TEST(GzipDecoder, DecodesWhateverThePieces) {
  const std::string big = pattern(300000);
  struct Row {
    const char* name;
    std::string compressed;
    std::size_t step;
    std::string expected;
  };
  const Row rows[] = {
      {"small in one piece", fakes::Gzip("hello"), 1 << 20, "hello"},
      {"empty body", fakes::Gzip(""), 1 << 20, ""},
      {"large one byte at a time", fakes::Gzip(big), 1, big},
      {"large in odd pieces", fakes::Gzip(big), 4097, big},
      {"two members in a row", fakes::Gzip("one,") + fakes::Gzip("two"), 5, "one,two"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Decoded d = decode(row.compressed, row.step);
    EXPECT_EQ(d.error, "");
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.text, row.expected);
  }
}

TEST(GzipDecoder, NoticesBrokenAndShortStreams) {
  std::string whole = fakes::Gzip(pattern(5000));
  // Dropping the last 4 bytes leaves the trailer unfinished.
  Decoded cut = decode(std::string_view(whole).substr(0, whole.size() - 4), 100);
  EXPECT_EQ(cut.error, "");
  EXPECT_FALSE(cut.complete);

  std::string damaged = whole;
  damaged[whole.size() / 2] = static_cast<char>(damaged[whole.size() / 2] ^ 0x55);
  // One byte is flipped in the middle and one in the trailer, so the stream is corrupt both in its
  // data and in its check.
  damaged[whole.size() - 6] = static_cast<char>(damaged[whole.size() - 6] ^ 0x55);  // the checksum
  EXPECT_NE(decode(damaged, 100).error, "");

  EXPECT_NE(decode("this is not gzip at all", 100).error, "");
}

TEST(GzipDecoder, StopsWhenTheReceiverHasEnough) {
  // A megabyte of zeros compresses to about a kilobyte; the receiver stops after one piece.
  std::string bomb = fakes::Gzip(std::string(1 << 20, '\0'));
  GzipDecoder decoder;
  std::size_t seen = 0;
  int calls = 0;
  // The whole stream goes in one call, and the receiver refuses more after its first piece.
  auto more = decoder.Feed(bomb, [&](std::string_view piece) {
    seen += piece.size();
    ++calls;
    return false;
  });
  // Stopping is not an error: Feed succeeds, and its value false reports that the receiver
  // stopped.
  ASSERT_TRUE(more);
  EXPECT_FALSE(*more);
  // One call shows decoding stops as soon as the receiver refuses, instead of inflating the whole
  // megabyte.
  EXPECT_EQ(calls, 1);
  EXPECT_LE(seen, kGzipPiece);
}

}  // namespace
}  // namespace ostrevane::net
