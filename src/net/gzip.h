#pragma once
// Streaming gzip decoding for replies that the transport hands over still compressed.
// Decoded bytes leave in pieces of at most kGzipPiece bytes, so a small compressed body
// that inflates to gigabytes never sits in memory: the receiver stops it.

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ostrevane::net {

inline constexpr std::size_t kGzipPiece = 64 * 1024;

class GzipDecoder {
 public:
  GzipDecoder();
  ~GzipDecoder();
  GzipDecoder(const GzipDecoder&) = delete;
  GzipDecoder& operator=(const GzipDecoder&) = delete;

  // Decodes the next compressed bytes, handing every decoded piece to out. Gives false
  // when out returned false (stop), true to go on, or an error for a broken stream.
  // Several gzip members in a row decode as one body.
  [[nodiscard]] std::expected<bool, std::string> Feed(std::string_view compressed,
                                                     const std::function<bool(std::string_view)>& out);

  // The last member so far ended cleanly, with no input waiting (the body is whole).
  bool Complete() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ostrevane::net
