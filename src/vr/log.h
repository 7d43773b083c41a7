#pragma once
// The program's log, "vr.log", one line per event from any task, and the crash
// log "vr-crash.log" that receives the report of a failure that ends the process.

#include <filesystem>
#include <string_view>

namespace ostrevane::vr {

// Size above which the log is moved to "vr.log.old" before the next line.
inline constexpr std::uintmax_t kLogRotateBytes = 262144;

// The log's path: the per-user cache folder (else the temporary folder), then
// "Ostrevane", then "vr.log". Creates the product folder on every call.
std::filesystem::path logPath();

// Appends "local time  text\r\n"; never fails the caller.
void vrLog(std::string_view text);

// Opens the named crash log in the product folder of the per-user cache folder,
// writes the start header and makes it the destination of crash reports.
void logCrashes(std::string_view fileName);

}  // namespace ostrevane::vr
