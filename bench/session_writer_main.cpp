// Plays a stretch of a real journal into a journal folder at the game's own pace, as the
// game writes it: the journal's lines appended at their times and "Status.json" rewritten
// beside them (test_support/session_play.h). The lines before the stretch are written at
// once, as a session that was under way. For bench/session_cpu.py.
//
//   build/linux/bench/session_writer <journal file> <start> <minutes> <folder>
//
// The stretch starts at the game time given (RFC 3339), or 30 s before the first line of
// the event named.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/format.h"
#include "base/time.h"
#include "test_support/session_play.h"

namespace {

using namespace ostrevane;
using namespace std::chrono_literals;
using test_support::sessionStep;

void writeStatus(const std::filesystem::path& folder, const std::string& text) {
  // Rewritten in place, as the game does.
  std::ofstream out(folder / "Status.json", std::ios::binary | std::ios::trunc);
  out << text;
}

// A journal name after every name of the folder: today's date and time.
std::string journalName() {
  const base::CivilTime c = base::ToCivil(base::Now());
  return base::Sprintf("Journal.%04d-%02d-%02dT%02d%02d%02d.01.log", c.year, c.month, c.day, c.hour, c.minute,
                       c.second);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: session_writer <journal file> <start> <minutes> <folder>\n");
    return 2;
  }
  const std::vector<sessionStep> steps = test_support::sessionStepsOf(argv[1]);
  const base::Time from = test_support::stretchStart(steps, argv[2]);
  if (steps.empty() || from.IsZero()) {
    std::fprintf(stderr, "no stretch from %s in %s\n", argv[2], argv[1]);
    return 1;
  }
  const auto length = std::chrono::milliseconds(static_cast<long long>(std::atof(argv[3]) * 60'000));
  const std::filesystem::path folder = argv[4];
  std::ofstream journal(folder / journalName(), std::ios::binary | std::ios::app);

  std::size_t i = 0;
  std::string status;
  for (; i < steps.size() && steps[i].at.Before(from); ++i) {
    if (steps[i].kind == sessionStep::Kind::Line) {
      journal << steps[i].text << "\r\n";
    } else {
      status = steps[i].text;
    }
  }
  journal.flush();
  if (!status.empty()) writeStatus(folder, status);

  const auto start = std::chrono::steady_clock::now();
  std::size_t lines = 0, statuses = 0;
  for (; i < steps.size(); ++i) {
    const base::Duration offset = steps[i].at.Sub(from);
    if (offset > length) break;
    std::this_thread::sleep_until(start + offset);
    if (steps[i].kind == sessionStep::Kind::Line) {
      journal << steps[i].text << "\r\n";
      journal.flush();
      ++lines;
    } else {
      writeStatus(folder, steps[i].text);
      ++statuses;
    }
  }
  std::this_thread::sleep_until(start + length);
  std::printf("played %zu lines and %zu status snapshots in %.0f s\n", lines, statuses,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
