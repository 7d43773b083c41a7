#pragma once

#include <filesystem>
#include <string_view>

namespace ostrevane::vr {

// Opens the crash log for appending, writes the header and keeps the file open
// for the process's life as the destination of the crash report (written to the
// standard error stream as well). Does nothing when the file cannot be opened.
void openCrashLog(const std::filesystem::path& path, std::string_view header);

#ifdef _WIN32
// The file name of a loaded module, without its folder, in UTF-8 and however long its path;
// empty when it cannot be had. The text stays valid until the next call (the crash report
// asks for it without the heap).
std::string_view moduleFileName(void* module);
#endif

// Writes through write why the process ends from std::terminate: "terminate called",
// what the exception in flight says when there is one, then lineEnd.
void writeTerminateReason(void (*write)(const char*), const char* lineEnd);

}  // namespace ostrevane::vr
