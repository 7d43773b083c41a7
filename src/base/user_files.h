#pragma once
// Files the user may edit by hand (the settings, the pins): read whole, written whole.
// When one exists but its reader could not take it whole (it could not be read, or its
// text is not what the reader expects), the first write that replaces it keeps the old
// file beside the new one, under a name that says why, and logs one line naming it:
//   vr.json could not be used (invalid JSON at byte 17: syntax error): kept as .../vr.json.invalid

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrevane::base {

// A reader's verdict on a file's text: nothing when it took the text whole, else why not
// ("not a JSON object").
using TextVerdict = std::optional<std::string>;

// Reads the file at path and hands its text to take. A file that exists but cannot be
// read, or whose text (not only white space) take refuses, is noted for the next
// WriteUserFile over path; a missing file, or one taken whole, clears the note.
void ReadUserFile(const std::filesystem::path& path, const std::function<TextVerdict(std::string_view text)>& take);

// Writes data whole over path, as WriteFileAtomic does. When the last ReadUserFile of path
// noted it, the file there is first kept beside it, as path + ".unreadable" or ".invalid"
// (".2", ".3"... appended when that name is taken: an earlier copy is never replaced), once
// the new data is safe in the temporary file. A file that cannot be kept is not written
// over: false, and the note stays for the next write.
bool WriteUserFile(const std::filesystem::path& path, std::string_view data);

// Where the line about a kept file goes (the program's log); nowhere until set.
void SetUserFileLog(std::function<void(std::string_view line)> log);

}  // namespace ostrevane::base
