/*
 * Decides once, at construction, whether to gunzip, from a Content-Encoding of gzip or x-gzip.
 * Write then passes raw bytes straight to onBody, or through the decoder. Finish reports a gzip
 * stream that never reached its end.
 */
#include "net/body.h"

#include "net/wire.h"

namespace ostrevane::net {
namespace {

bool gzipped(const Response& response) {
  auto value = response.Find("Content-Encoding");
  return value && (SameHeaderName(*value, "gzip") || SameHeaderName(*value, "x-gzip"));
}

}  // namespace

BodyStream::BodyStream(const Response& response, const Receiver& receiver)
    : receiver_(receiver), gzip_(gzipped(response)) {}

std::expected<bool, Error> BodyStream::Write(std::string_view raw) {
  // A receiver without onBody takes every byte and never asks to stop.
  const auto deliver = [this](std::string_view piece) { return !receiver_.onBody || receiver_.onBody(piece); };
  if (!gzip_) return deliver(raw);
  auto more = decoder_.Feed(raw, deliver);
  if (!more) return std::unexpected(Error{FailedAt::Body, false, more.error()});
  return *more;
}

std::expected<void, Error> BodyStream::Finish() const {
  // A body that is not gzipped is always whole here.
  if (gzip_ && !decoder_.Complete()) return std::unexpected(Error{FailedAt::Body, false, "the gzip body ended early"});
  return {};
}

}  // namespace ostrevane::net
