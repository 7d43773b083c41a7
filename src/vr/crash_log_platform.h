#pragma once

#include <filesystem>
#include <string_view>

namespace ostrevane::vr {

// Opens the crash log for appending, writes the header and keeps the file open
// for the process's life as the destination of the crash report (written to the
// standard error stream as well). Does nothing when the file cannot be opened.
void openCrashLog(const std::filesystem::path& path, std::string_view header);

// Writes through write why the process ends from std::terminate: "terminate called",
// what the exception in flight says when there is one, then lineEnd.
void writeTerminateReason(void (*write)(const char*), const char* lineEnd);

}  // namespace ostrevane::vr
