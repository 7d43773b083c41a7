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
#include <map>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/time.h"
#include "ed/state.h"
#include "ed/watch.h"
#include "test_support/temp_dir.h"

namespace ostrevane::ed {
namespace {

// Journals of one session a day, each with its header and a couple of lines.
struct folder {
  test_support::TempDir dir;
  int journals = 0;
};

const folder& folderOf(int journals) {
  static std::map<int, std::unique_ptr<folder>> made;
  std::unique_ptr<folder>& f = made[journals];
  if (f) return *f;
  f = std::make_unique<folder>();
  base::Time t = *base::ParseRfc3339("2016-01-01T18:00:00Z");
  for (int i = 0; i < journals; ++i, t = t.Add(std::chrono::hours(24))) {
    const std::string ts = base::FormatRfc3339(t);
    const std::string name = "Journal." + ts.substr(0, 10) + "T" + ts.substr(11, 2) + ts.substr(14, 2) +
                             ts.substr(17, 2) + ".01.log";
    std::ofstream out(f->dir.path() / name, std::ios::binary);
    out << "{ \"timestamp\":\"" << ts
        << "\", \"event\":\"Fileheader\", \"part\":1, \"language\":\"English/UK\", \"Odyssey\":true, "
           "\"gameversion\":\"4.0.0.1904\", \"build\":\"r308767/r0 \" }\r\n"
        << "{ \"timestamp\":\"" << ts << "\", \"event\":\"Music\", \"MusicTrack\":\"MainMenu\" }\r\n";
  }
  f->journals = journals;
  // Old enough that the folder's time tells whether a journal came.
  std::filesystem::last_write_time(f->dir.path(),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  return *f;
}

void BM_PollTick(benchmark::State& bench) {
  const bool listAgain = bench.range(1) != 0;
  const folder& f = folderOf(static_cast<int>(bench.range(0)));
  std::unique_ptr<State> s = NewState();
  Watcher w = NewWatcher(base::PathToUtf8(f.dir.path()), *s);
  w.Bootstrap();
  w.Poll();
  for (auto _ : bench) {
    if (listAgain) w.listedMod.reset();
    benchmark::DoNotOptimize(w.Poll());
  }
  bench.SetLabel(listAgain ? "folder listed again" : "folder unchanged");
  bench.counters["journals"] = f.journals;
}
BENCHMARK(BM_PollTick)->Args({3000, 0})->Args({3000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ostrevane::ed
