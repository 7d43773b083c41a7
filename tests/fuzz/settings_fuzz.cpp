// The settings file "vr.json" as the program loads it: any text gives settings, and the
// settings written back load as the same settings.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/folders.h"
#include "fuzz/fuzz_check.h"
#include "vr/config.h"

namespace {

void write(const std::filesystem::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A configuration folder of this process's own, removed at exit.
const std::filesystem::path& settingsFile() {
  static const std::filesystem::path file = [] {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ostrevane-fuzz-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Ostrevane");
    ostrevane::base::OverrideFolders({root, root, root});
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("ostrevane-fuzz-settings-" + std::to_string(getpid())), ec);
    });
    return root / "Ostrevane" / "vr.json";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  const std::filesystem::path& file = settingsFile();
  FUZZ_CHECK(vr::configPath() == file);
  write(file, std::string_view(reinterpret_cast<const char*>(data), size));
  std::string once = vr::encodeConfig(vr::loadConfig());
  write(file, once);
  FUZZ_CHECK(vr::encodeConfig(vr::loadConfig()) == once);
  return 0;
}
