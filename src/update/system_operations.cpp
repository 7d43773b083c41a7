// The updater with the real feed, download and process: kept apart from the
// state machine so that it can be tested without any of them.
#include <utility>

#include "update/feed.h"
#include "update/swap.h"
#include "update/updater.h"

namespace ostrevane::update {

Operations SystemOperations() {
  return {
      .check = [](std::stop_token stop, std::string_view app,
                  std::string_view current) { return Check(std::move(stop), app, current); },
      .download = [](std::stop_token stop, const Release& rel, const std::filesystem::path& path,
                     const Progress& progress) { return Download(std::move(stop), rel, path, progress); },
      .executable = [] { return Executable(*SystemProcess()); },
  };
}

State::State() : State(SystemOperations()) {}

}  // namespace ostrevane::update
