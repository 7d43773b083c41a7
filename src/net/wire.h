#pragma once
// The text of a reply's head as it comes over the wire, read the same way by both backends.

#include <optional>
#include <string_view>

#include "net/http.h"

namespace ostrevane::net {

// The standard reason phrase of an HTTP status code, or "" for one without a name.
std::string_view StandardReason(int code);

// "HTTP/1.1 503 Slow Down" (line break already removed) gives {503, "Slow Down"}; a line
// without a reason ("HTTP/2 200") gets the standard phrase. None for anything else.
std::optional<Status> ParseStatusLine(std::string_view line);

// "Name: value" (line break already removed) with blanks around the value trimmed.
std::optional<Header> ParseHeaderLine(std::string_view line);

// Header names compare without regard to ASCII case.
bool SameHeaderName(std::string_view a, std::string_view b);

// Redirect statuses that are followed when the reply has a Location.
bool IsRedirect(int code);

}  // namespace ostrevane::net
