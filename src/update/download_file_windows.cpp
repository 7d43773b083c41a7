/*
 * The Windows side of DownloadFile, built on a file HANDLE kept in the integer field. Errors are
 * the system's message text passed through FileError.
 */
#include <windows.h>

#include "base/utf.h"
#include "update/download_file.h"

namespace ostrevane::update {
namespace {

std::string reason(DWORD err) {
  wchar_t* text = nullptr;
  // FormatMessageW allocates the buffer itself and returns its length in characters, or 0 when the
  // code has no text.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // When there is no system text, the message falls back to the number, as in "error 5". The
  // system's trailing "\r\n" and full stop are stripped later by FileError.
  std::string out = n ? base::Narrow(std::wstring_view(text, n)) : "error " + std::to_string(err);
  LocalFree(text);
  return out;
}

HANDLE handleOf(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

std::expected<DownloadFile, std::string> DownloadFile::Create(const std::filesystem::path& path) {
  // A share mode of 0 keeps other processes from opening the file while it is written.
  // CREATE_ALWAYS truncates an existing file.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(FileError("open", path, reason(GetLastError())));
  return DownloadFile(path, reinterpret_cast<std::intptr_t>(h));
}

std::expected<void, std::string> DownloadFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so large buffers go in pieces of at most 1 GiB; for example,
    // 2.5 GiB becomes 1 + 1 + 0.5 GiB.
    DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    // A call that succeeds but writes nothing is treated as a failure so that the loop cannot
    // spin.
    if (!WriteFile(handleOf(handle_), bytes.data(), chunk, &written, nullptr) || written == 0)
      return std::unexpected(FileError("write", path_, reason(GetLastError())));
    bytes.remove_prefix(written);
  }
  return {};
}

std::expected<void, std::string> DownloadFile::Sync() {
  if (!FlushFileBuffers(handleOf(handle_))) return std::unexpected(FileError("sync", path_, reason(GetLastError())));
  return {};
}

void DownloadFile::Close() {
  if (handle_ == -1) return;
  CloseHandle(handleOf(handle_));
  handle_ = -1;
}

}  // namespace ostrevane::update
