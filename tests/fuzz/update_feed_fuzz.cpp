// The update feed: any bytes give a manifest or the feed's error, and an entry that
// passes the checks is complete and on the server's prefix.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "update/release.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  auto manifest = update::ParseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!manifest) {
    FUZZ_CHECK(manifest.error() == "the update feed isn't valid JSON");
    return 0;
  }
  FUZZ_CHECK(&manifest->For("vr") == &manifest->VR);
  FUZZ_CHECK(&manifest->For("desktop") == &manifest->Desktop);
  constexpr std::string_view kPrefix = "https://updates.example/";
  for (const auto* rel : {&manifest->Desktop, &manifest->VR}) {
    if (!update::valid(*rel, kPrefix)) continue;
    FUZZ_CHECK(!(*rel)->Version.empty() && (*rel)->Size > 0 && (*rel)->SHA256.size() == 64);
    FUZZ_CHECK((*rel)->URL.starts_with(kPrefix));
  }
  return 0;
}
