#pragma once
// Where the update feed and the releases live. The host is a build setting
// (OSTREVANE_UPDATE_HOST); tests put a loopback address in its place.

#include <chrono>
#include <string>

namespace ostrevane::update {

struct Server {
  std::string host;    // named in "couldn't reach" messages
  std::string prefix;  // "https://" + host + "/"; feed address and downloads begin with it
  std::chrono::milliseconds feedDeadline{std::chrono::seconds(20)};
  std::chrono::milliseconds downloadDeadline{std::chrono::seconds(900)};

  std::string feedAddress() const { return prefix + "ostrevane/latest.json"; }
};

// The build's update server.
const Server& UpdateServer();

}  // namespace ostrevane::update
