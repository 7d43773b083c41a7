/*
 * Wraps zlib's inflate as a decoder that takes its input in chunks of any size. State holds the
 * z_stream, a fixed output buffer and two flags. Feed inflates into that buffer over and over,
 * handing each filled part to the callback. When one member ends and input remains, the stream is
 * reset and decoding goes on, so members in a row come out as one body. Complete reports whether
 * the last inflate ended a member with no bytes left over.
 */
#include "net/gzip.h"

#include <zlib.h>

#include <array>

namespace ostrevane::net {

struct GzipDecoder::State {
  z_stream stream{};
  bool ready = false;     // inflateInit2 succeeded
  bool complete = false;  // the last member ended and nothing followed yet
  std::array<unsigned char, kGzipPiece> out{};
};

GzipDecoder::GzipDecoder() : state_(std::make_unique<State>()) {
  // 16 + MAX_WBITS: a gzip wrapper, not zlib or raw deflate.
  state_->ready = inflateInit2(&state_->stream, 16 + MAX_WBITS) == Z_OK;
}

GzipDecoder::~GzipDecoder() {
  if (state_->ready) inflateEnd(&state_->stream);
}

std::expected<bool, std::string> GzipDecoder::Feed(std::string_view compressed,
                                                   const std::function<bool(std::string_view)>& out) {
  State& s = *state_;
  if (!s.ready) return std::unexpected("couldn't start the gzip decoder");
  s.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  s.stream.avail_in = static_cast<uInt>(compressed.size());
  while (s.stream.avail_in > 0 || !s.complete) {
    if (s.complete) {
      // Another member follows the one that ended.
      if (inflateReset(&s.stream) != Z_OK) return std::unexpected("couldn't restart the gzip decoder");
      s.complete = false;
    }
    s.stream.next_out = s.out.data();
    s.stream.avail_out = static_cast<uInt>(s.out.size());
    int rc = inflate(&s.stream, Z_NO_FLUSH);
    std::size_t produced = s.out.size() - s.stream.avail_out;
    if (rc == Z_STREAM_END) {
      s.complete = true;
    } else if (rc == Z_BUF_ERROR && produced == 0) {
      break;  // needs more input
    } else if (rc != Z_OK) {
      const char* why = s.stream.msg != nullptr ? s.stream.msg : "broken data";
      return std::unexpected(std::string("bad gzip body: ") + why);
    }
    if (produced > 0 && !out(std::string_view(reinterpret_cast<const char*>(s.out.data()), produced))) {
      return false;
    }
    // A partly filled buffer with no input left means inflate has given all it can for now. A full
    // buffer may still hide pending output, so another round runs.
    if (!s.complete && s.stream.avail_in == 0 && s.stream.avail_out > 0) break;
  }
  return true;
}

bool GzipDecoder::Complete() const { return state_->complete; }

}  // namespace ostrevane::net
