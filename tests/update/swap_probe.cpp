// A small program that updates itself for real: started with "swap" it puts
// its ".download" in its own place and starts it, then lingers a moment before
// it ends; started as the new version it waits for the old one, waits for the
// previous version's file to go and records what it saw beside itself.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "update/process.h"
#include "update/swap.h"

using namespace ostrevane;
using namespace std::chrono_literals;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto exe = update::Executable(*update::SystemProcess());
  if (!exe) return 2;
  auto note = [&](std::string_view suffix, std::string_view text) {
    base::WriteFileAtomic(base::WithSuffix(*exe, suffix), text);
  };

  if (args.size() == 1 && args[0] == "swap") {
    auto swapped = update::SwapAndRestart();
    note(".swapped", swapped ? "ok" : swapped.error());
    if (!swapped) return 1;
    // The new version must not run on before this process has ended.
    std::this_thread::sleep_for(1500ms);
    note(".old-ended", "yes");
    return 0;
  }

  bool afterUpdate = update::AfterUpdate(args);
  bool oldEnded = std::filesystem::exists(base::WithSuffix(*exe, ".old-ended"));
  auto old = base::WithSuffix(*exe, ".old");
  auto giveUp = std::chrono::steady_clock::now() + 30s;
  while (std::filesystem::exists(old) && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(50ms);
  note(".ran", "after-update " + std::to_string(afterUpdate) + ", old ended " + std::to_string(oldEnded) +
                   ", old removed " + std::to_string(!std::filesystem::exists(old)) + ", pid " +
                   std::to_string(update::SystemProcess()->ProcessId()));
  return 0;
}
