#pragma once
// Test-side access to the stand-in OpenVR runtime: a path registry that names its
// folder, and the stand-in's control functions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_vr_control.h"

namespace ostrevane::fakes {

// The folder of the running test program; the stand-ins are built under it.
std::filesystem::path testBinaryFolder();

// Sets an environment variable of this process, or removes it for a null value.
void setEnvironment(const char* name, const char* value);

// A new empty folder in the test program's own "scratch" folder, removed with
// everything in it at the end (on Windows, less the libraries still loaded).
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The stand-in runtime. While this lives, VR_PATHREG_OVERRIDE names a path registry
// in the work folder that lists the stand-in's folder; the stand-in starts reset.
class FakeRuntime {
 public:
  explicit FakeRuntime(const std::filesystem::path& work);
  ~FakeRuntime();
  FakeRuntime(const FakeRuntime&) = delete;
  FakeRuntime& operator=(const FakeRuntime&) = delete;

  // Empty when the stand-in's library and its control functions were found.
  const std::string& error() const { return error_; }

  // The runtime folder of the stand-in, and of a client library without a factory.
  static std::filesystem::path folder();
  static std::filesystem::path folderWithoutFactory();
  // A path-registry document listing one runtime folder.
  static std::string registryListing(const std::filesystem::path& runtime);
  // Replaces the path registry's text.
  void writeRegistry(std::string_view text) const;
  const std::filesystem::path& registryFile() const { return registry_; }

  void reset() const;
  void fail(const char* step, int skip, int count, std::int32_t code) const;
  void failAlways(const char* step, std::int32_t code) const { fail(step, 0, -1, code); }
  void queueEvent(std::uint32_t type) const;
  void setStats(std::uint32_t pid, std::uint32_t presents, std::uint32_t dropped,
                std::uint32_t reprojected) const;
  void setPngFolder(const std::filesystem::path& folder) const;
  // Textures handed over are read back (Windows; they must be real shared textures).
  void setTextureReadback(bool on) const;
  void setCallDelay(std::uint32_t microseconds) const;

  std::vector<std::string> calls() const;
  std::vector<std::string> violations() const;
  // The violations so far, which are then forgotten (for tests of the stand-in's checks).
  std::vector<std::string> takeViolations() const;
  std::optional<FakeVrOverlay> overlay(const std::string& key) const;
  // RGBA rows of the overlay's last texture read back (its size is in overlay()).
  std::vector<std::uint8_t> texturePixels(const std::string& key) const;
  bool running() const;

 private:
  std::string error_;
  std::filesystem::path registry_;
  void* library_ = nullptr;
  FakeVrResetFn reset_ = nullptr;
  FakeVrFailFn fail_ = nullptr;
  FakeVrQueueEventFn queueEvent_ = nullptr;
  FakeVrSetStatsFn setStats_ = nullptr;
  FakeVrSetPngFolderFn setPngFolder_ = nullptr;
  FakeVrSetTextureReadbackFn setTextureReadback_ = nullptr;
  FakeVrTexturePixelsFn texturePixels_ = nullptr;
  FakeVrSetCallDelayFn setCallDelay_ = nullptr;
  FakeVrTextFn calls_ = nullptr;
  FakeVrTextFn violations_ = nullptr;
  FakeVrClearFn clearViolations_ = nullptr;
  FakeVrOverlayFn overlay_ = nullptr;
  FakeVrRunningFn running_ = nullptr;
};

}  // namespace ostrevane::fakes
