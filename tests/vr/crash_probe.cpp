// Starts like the program (crash log first) and then fails the way it is told:
//   crash_probe <cache folder> clean|segv
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "base/folders.h"
#include "vr/log.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  ostrevane::base::OverrideFolders({std::nullopt, std::filesystem::path(argv[1]), std::filesystem::temp_directory_path()});
  ostrevane::vr::logCrashes("vr-crash.log");
  if (std::strcmp(argv[2], "segv") == 0) {
    // An unmapped address that is not null, so the sanitizers let the store happen. The
    // pointer is read back through a volatile, so the optimiser cannot see the constant
    // address and take the store for an access past an object of size zero.
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(std::uintptr_t{16});
    *nowhere = 1;
  }
  return 0;
}
