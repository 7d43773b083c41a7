/*
 * Parses GUID text at run time; the error gives the bad character's position counting from 1.
 */
#include "vr/guid.h"

namespace ostrevane::vr {

std::expected<guid, std::string> parseGUID(std::string_view text) {
  detail::guidParse r = detail::parseGUIDText(text);
  if (r.badAt >= 0) {
    return std::unexpected("malformed interface identifier " + std::string(text) + " at character " +
                           std::to_string(r.badAt + 1));
  }
  return r.value;
}

}  // namespace ostrevane::vr
