// One tick of the journal watcher (Poll) over a veteran's folder of thousands of journals,
// with nothing new to read: as most ticks are, when the folder's time shows that no journal
// came or went, and when the folder is listed again (a journal came, or the folder's time
// is too recent to tell).
//
//   build/bench-release/bench/journal_tick_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/time.h"
#include "ed/state.h"
#include "ed/watch.h"
#include "test_support/temp_dir.h"

namespace ostrevane::ed {
namespace {

constexpr int kJournals = 3000;

// Journals of one session a day for eight years, each with its header and a line.
const test_support::TempDir& veteranFolder() {
  static const test_support::TempDir dir;
  static bool made = false;
  if (made) return dir;
  made = true;
  base::Time t = *base::ParseRfc3339("2016-01-01T18:00:00Z");
  for (int i = 0; i < kJournals; ++i, t = t.Add(std::chrono::hours(24))) {
    const std::string ts = base::FormatRfc3339(t);
    const std::string name = "Journal." + ts.substr(0, 10) + "T" + ts.substr(11, 2) + ts.substr(14, 2) +
                             ts.substr(17, 2) + ".01.log";
    std::ofstream out(dir.path() / name, std::ios::binary);
    out << "{ \"timestamp\":\"" << ts
        << "\", \"event\":\"Fileheader\", \"part\":1, \"language\":\"English/UK\", \"Odyssey\":true, "
           "\"gameversion\":\"4.0.0.1904\", \"build\":\"r308767/r0 \" }\r\n"
        << "{ \"timestamp\":\"" << ts << "\", \"event\":\"Music\", \"MusicTrack\":\"MainMenu\" }\r\n";
  }
  // Old enough that the folder's time tells whether a journal came.
  std::filesystem::last_write_time(dir.path(), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  return dir;
}

void BM_PollTick(benchmark::State& bench) {
  const bool listAgain = bench.range(0) != 0;
  std::unique_ptr<State> s = NewState();
  Watcher w = NewWatcher(base::PathToUtf8(veteranFolder().path()), *s);
  w.Bootstrap();
  w.Poll();
  for (auto _ : bench) {
    if (listAgain) w.listedMod.reset();
    benchmark::DoNotOptimize(w.Poll());
  }
  bench.SetLabel(listAgain ? "folder listed again" : "folder unchanged");
  bench.counters["journals"] = kJournals;
}
BENCHMARK(BM_PollTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ostrevane::ed
