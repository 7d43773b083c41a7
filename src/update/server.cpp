#include "update/server.h"

#ifndef OSTREVANE_UPDATE_HOST
#error "OSTREVANE_UPDATE_HOST must name the update server"
#endif

namespace ostrevane::update {

const Server& UpdateServer() {
  static const Server server{OSTREVANE_UPDATE_HOST, std::string("https://") + OSTREVANE_UPDATE_HOST + "/"};
  return server;
}

}  // namespace ostrevane::update
