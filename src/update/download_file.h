#pragma once
// The file a download is written into: created (or truncated) for writing only,
// executable by everyone (octal 755 where permissions exist), flushed to disk
// at the end. Errors are the platform's own text, as in "open <path>: <reason>".

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrevane::update {

class DownloadFile {
 public:
  [[nodiscard]] static std::expected<DownloadFile, std::string> Create(const std::filesystem::path& path);
  DownloadFile(DownloadFile&& other) noexcept;
  DownloadFile& operator=(DownloadFile&&) = delete;
  ~DownloadFile();  // closes

  [[nodiscard]] std::expected<void, std::string> Write(std::string_view bytes);
  // Flushes what was written to the disk itself.
  [[nodiscard]] std::expected<void, std::string> Sync();
  void Close();

 private:
  DownloadFile(std::filesystem::path path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}

  std::filesystem::path path_;
  std::intptr_t handle_;  // a descriptor, or a Windows handle; -1 once closed
};

// "<operation> <path>: <reason>", the reason in lower case as the other messages.
std::string FileError(std::string_view operation, const std::filesystem::path& path, std::string reason);

}  // namespace ostrevane::update
