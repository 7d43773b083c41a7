#pragma once
// The OpenVR path registry (openvrpaths.vrpath): a JSON object whose "runtime"
// member lists the installed runtime folders, the preferred one first.

#include <optional>
#include <string>
#include <string_view>

namespace ostrevane::openvr_loader {

// The first entry of the top-level "runtime" array, decoded (JSON escapes, UTF-16
// pairs), or nothing when the text is not one valid JSON object (a leading UTF-8
// byte-order mark is allowed), has no such array, or the entry is not a non-empty
// string free of NUL characters. When the member repeats, the last one counts.
std::optional<std::string> firstRuntimeEntry(std::string_view json);

}  // namespace ostrevane::openvr_loader
