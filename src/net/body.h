#pragma once
// The body as it comes off the wire, turned into what the receiver gets: gzip is
// decoded here for both backends, so both treat a broken or short stream alike.

#include <expected>
#include <string_view>

#include "net/gzip.h"
#include "net/http.h"

namespace ostrevane::net {

class BodyStream {
 public:
  BodyStream(const Response& response, const Receiver& receiver);

  // Passes the next raw bytes on. Gives false once the receiver asked to stop.
  [[nodiscard]] std::expected<bool, Error> Write(std::string_view raw);
  // At the body's end: an error when a gzip stream stopped short.
  [[nodiscard]] std::expected<void, Error> Finish() const;

 private:
  const Receiver& receiver_;
  bool gzip_;
  GzipDecoder decoder_;
};

}  // namespace ostrevane::net
