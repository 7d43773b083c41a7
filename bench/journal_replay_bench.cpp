// The start-up replay: a veteran's journal folder (a few hundred megabytes of real
// line shapes, in the proportions of real play) folded into a fresh State by
// Bootstrap; the replay of the real journals in ../shared/data/journals-real (skipped
// when that folder is absent); and the cost of one ApplyLine for each kind of line.
//
//   build/linux/bench/journal_replay_bench --benchmark_counters_tabular=true
//
// The linux preset is a debug build; for figures worth comparing, build it optimised:
//   cmake -S . -B build/bench-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//         -DOSTREVANE_TESTS=OFF -DOSTREVANE_BENCH=ON
//   cmake --build build/bench-release
//
// Throughput is bytes and lines of journal per second of replay; peak_MiB is how far
// the process's resident memory rose above its level before the replay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/time.h"
#include "ed/gamefiles.h"
#include "ed/journals.h"
#include "ed/state.h"
#include "ed/watch.h"
#include "test_support/temp_dir.h"

namespace ostrevane::ed {
namespace {

const std::filesystem::path kSamples = OSTREVANE_SAMPLES;

std::vector<std::string> sampleLines(const std::string& event) {
  std::ifstream in(kSamples / (event + ".jsonl"), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.empty()) throw std::runtime_error("no sample lines for " + event);
  return lines;
}

// The line with its time stamp replaced (game lines begin with it).
std::string stamped(std::string line, const std::string& ts) {
  constexpr std::string_view kKey = "\"timestamp\":\"";
  std::size_t at = line.find(kKey);
  if (at != std::string::npos) {
    std::size_t start = at + kKey.size();
    line.replace(start, line.find('"', start) - start, ts);
  }
  return line;
}

// A ship locker of about 6.5 KB, made of the elements of the real sample line.
std::string shipLocker(const std::string& ts) {
  static const std::vector<std::string> elements = [] {
    std::string real = sampleLines("ShipLocker").front();
    std::vector<std::string> out;
    for (std::size_t at = real.find("{ \"Name\""); at != std::string::npos;
         at = real.find("{ \"Name\"", at + 1)) {
      out.push_back(real.substr(at, real.find('}', at) - at + 1));
    }
    return out;
  }();
  const char* lists[] = {"Items", "Components", "Consumables", "Data"};
  std::string line = "{ \"timestamp\":\"" + ts + "\", \"event\":\"ShipLocker\"";
  std::size_t next = 0;
  for (const char* list : lists) {
    line += std::string(", \"") + list + "\":[ ";
    for (std::size_t budget = line.size() + 1600; line.size() < budget; ++next) {
      if (line.back() == '}') line += ", ";
      line += elements[next % elements.size()];
    }
    line += " ]";
  }
  return line + " }";
}

// Lines of events that the game state does not read, in the game's shapes.
std::string unhandled(const std::string& kind, const std::string& ts, int n) {
  std::string head = "{ \"timestamp\":\"" + ts + "\", \"event\":\"" + kind + "\"";
  if (kind == "Music") return head + ", \"MusicTrack\":\"Exploration\" }";
  if (kind == "FSSSignalDiscovered") {
    return head + ", \"SystemAddress\":" + std::to_string(2871319930265 + n) +
           ", \"SignalName\":\"$USS_HighGradeEmissions;\", \"SignalName_Localised\":\"Unidentified signal source\""
           ", \"SignalType\":\"USS\", \"USSType\":\"$USS_Type_VeryValuableSalvage;\", \"USSType_Localised\":\"High grade emissions\""
           ", \"SpawningState\":\"\", \"SpawningFaction\":\"\", \"ThreatLevel\":0, \"TimeRemaining\":1701.125 }";
  }
  if (kind == "SuitLoadout") {
    std::string line = head + ", \"SuitID\":1700217809818876, \"SuitName\":\"utilitysuit_class1\", \"SuitName_Localised\":\"Maverick Suit\""
                       ", \"SuitMods\":[ ], \"LoadoutID\":4293000005, \"LoadoutName\":\"Dominator\", \"Modules\":[ ";
    for (int i = 0; i < 3; ++i) {
      if (i > 0) line += ", ";
      line += "{ \"SlotName\":\"PrimaryWeapon" + std::to_string(i) + "\", \"SuitModuleID\":170021791003" +
              std::to_string(i) + ", \"ModuleName\":\"wpn_m_assaultrifle_kinetic_fauto\", \"ModuleName_Localised\":\"Karma AR-50\""
              ", \"Class\":3, \"WeaponMods\":[ \"weapon_handling\", \"weapon_stability\", \"weapon_magazinesize\" ] }";
    }
    return line + " ] }";
  }
  // "Statistics": fifteen sections of counters.
  std::string line = head;
  for (int section = 0; section < 15; ++section) {
    line += ", \"Section_" + std::to_string(section) + "\":{ ";
    for (int key = 0; key < 12; ++key) {
      if (key > 0) line += ", ";
      line += "\"Counter_Name_" + std::to_string(key) + "\":" + std::to_string(1000003 * (section + 1) * (key + 7));
    }
    line += " }";
  }
  return line + " }";
}

struct lineKind {
  std::string event;
  double share;  // of all bytes
  bool handled;
  std::vector<std::string> samples;  // real lines; empty for made-up shapes
};

std::vector<lineKind> lineKinds() {
  std::vector<lineKind> kinds = {
      {"ShipLocker", 0.64, true, {}},          {"Loadout", 0.14, true, {}},
      {"Scan", 0.07, true, {}},                {"Materials", 0.02, true, {}},
      {"Backpack", 0.012, true, {}},           {"FSDJump", 0.015, true, {}},
      {"ScanOrganic", 0.008, true, {}},        {"ShipTargeted", 0.008, true, {}},
      {"Docked", 0.002, true, {}},             {"Location", 0.002, true, {}},
      {"MissionAccepted", 0.0005, true, {}},   {"Bounty", 0.002, true, {}},
      {"FSSSignalDiscovered", 0.043, false, {}}, {"SuitLoadout", 0.015, false, {}},
      {"Statistics", 0.01, false, {}},         {"Music", 0.012, false, {}},
  };
  for (lineKind& k : kinds) {
    if (k.handled && k.event != "ShipLocker") k.samples = sampleLines(k.event);
    // The oldest forms that the decoder refuses are left out: real folders hold few.
    if (k.event == "Scan") k.samples.erase(k.samples.begin(), k.samples.begin() + 2);
  }
  return kinds;
}

// A folder of journals of about 1 MB each, megabytes in all.
struct corpus {
  test_support::TempDir dir;
  int64_t bytes = 0;
  int64_t lines = 0;
  int files = 0;
};

const corpus& corpusOf(int megabytes) {
  static std::map<int, std::unique_ptr<corpus>> made;
  std::unique_ptr<corpus>& c = made[megabytes];
  if (c) return *c;
  c = std::make_unique<corpus>();
  std::vector<lineKind> kinds = lineKinds();
  std::vector<int64_t> produced(kinds.size(), 0);
  std::vector<std::size_t> nextSample(kinds.size(), 0);
  base::Time t = *base::ParseRfc3339("2021-01-01T00:00:00Z");
  const int64_t target = int64_t{megabytes} << 20;
  std::ofstream out;
  int64_t inFile = 0;
  for (int n = 0; c->bytes < target; ++n) {
    t = t.Add(std::chrono::seconds(7));
    std::string ts = base::FormatRfc3339(t);
    if (!out.is_open() || inFile > (1 << 20)) {
      out.close();
      std::string name = "Journal." + ts.substr(0, 10) + "T" + ts.substr(11, 2) + ts.substr(14, 2) +
                         ts.substr(17, 2) + ".01.log";
      out.open(c->dir.path() / name, std::ios::binary);
      ++c->files;
      inFile = 0;
      std::string header = "{ \"timestamp\":\"" + ts +
                           "\", \"event\":\"Fileheader\", \"part\":1, \"language\":\"English/UK\", \"Odyssey\":true, "
                           "\"gameversion\":\"4.0.0.1904\", \"build\":\"r308767/r0 \" }\r\n";
      out << header;
      inFile += static_cast<int64_t>(header.size());
      c->bytes += static_cast<int64_t>(header.size());
      ++c->lines;
    }
    // The kind furthest behind its share of the bytes written so far.
    std::size_t pick = 0;
    double worst = 1e300;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      double ahead = static_cast<double>(produced[k]) - kinds[k].share * static_cast<double>(c->bytes);
      if (ahead < worst) worst = ahead, pick = k;
    }
    lineKind& k = kinds[pick];
    std::string line;
    if (k.event == "ShipLocker") {
      line = shipLocker(ts);
    } else if (!k.handled) {
      line = unhandled(k.event, ts, n);
    } else {
      line = stamped(k.samples[nextSample[pick]++ % k.samples.size()], ts);
      if (k.event == "FSDJump") {  // every jump to another system
        std::size_t at = line.find("\"StarSystem\":\"");
        if (at != std::string::npos) line.insert(line.find('"', at + 14), ' ' + std::to_string(n));
      }
    }
    line += "\r\n";
    out << line;
    produced[pick] += static_cast<int64_t>(line.size());
    inFile += static_cast<int64_t>(line.size());
    c->bytes += static_cast<int64_t>(line.size());
    ++c->lines;
  }
  out.close();
  return *c;
}

// Resident memory figures of this process in KiB ("VmRSS", "VmHWM").
int64_t memoryKiB(std::string_view field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field)) return std::stoll(line.substr(field.size() + 1));
  }
  return 0;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Replay(benchmark::State& bench) {
  const corpus& c = corpusOf(static_cast<int>(bench.range(0)));
  double peak = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    std::unique_ptr<State> s = NewState();
    Watcher w = NewWatcher(base::PathToUtf8(c.dir.path()), *s);
    int64_t before = memoryKiB("VmRSS");
    resetPeakMemory();
    bench.ResumeTiming();
    w.Bootstrap();
    bench.PauseTiming();
    peak = std::max(peak, static_cast<double>(memoryKiB("VmHWM") - before) / 1024);
    benchmark::DoNotOptimize(s->Version);
    bench.ResumeTiming();
  }
  bench.SetBytesProcessed(bench.iterations() * c.bytes);
  bench.SetItemsProcessed(bench.iterations() * c.lines);
  bench.counters["files"] = c.files;
  bench.counters["avg_line_B"] = static_cast<double>(c.bytes) / static_cast<double>(c.lines);
  bench.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_Replay)->Arg(50)->Arg(200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The replay of real journals as the game wrote them (their lines are harder than the
// synthetic ones: game spacing, six-decimal floats, lockers written out in full).
const std::filesystem::path kRealJournals = OSTREVANE_REAL_JOURNALS;

void BM_ReplayReal(benchmark::State& bench) {
  std::error_code ec;
  if (!std::filesystem::is_directory(kRealJournals, ec)) {
    bench.SkipWithError(("skipped: no real journals in " + kRealJournals.string()).c_str());
    return;
  }
  int64_t bytes = 0, lines = 0, files = 0;
  for (const std::string& path : Journals(base::PathToUtf8(kRealJournals))) {
    std::string content;
    if (!ReadWhole(path, content)) continue;
    ++files;
    bytes += static_cast<int64_t>(content.size());
    lines += std::count(content.begin(), content.end(), '\n') + (content.ends_with('\n') ? 0 : 1);
  }
  for (auto _ : bench) {
    bench.PauseTiming();
    std::unique_ptr<State> s = NewState();
    Watcher w = NewWatcher(base::PathToUtf8(kRealJournals), *s);
    bench.ResumeTiming();
    w.Bootstrap();
    benchmark::DoNotOptimize(s->Version);
  }
  bench.SetBytesProcessed(bench.iterations() * bytes);
  bench.SetItemsProcessed(bench.iterations() * lines);
  bench.counters["files"] = static_cast<double>(files);
  bench.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplayReal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// One line of each kind, applied again and again to one State.
void BM_ApplyLine(benchmark::State& bench) {
  static const std::vector<lineKind> kinds = lineKinds();
  const lineKind& k = kinds[static_cast<std::size_t>(bench.range(0))];
  std::string line = k.event == "ShipLocker" ? shipLocker("2024-05-01T10:00:00Z")
                     : k.handled             ? k.samples.back()
                                             : unhandled(k.event, "2024-05-01T10:00:00Z", 1);
  State s;
  for (auto _ : bench) benchmark::DoNotOptimize(ApplyLine(s, line));
  bench.SetLabel(k.event + " (" + std::to_string(line.size()) + " B)");
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(line.size()));
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_ApplyLine)->DenseRange(0, 15);

}  // namespace
}  // namespace ostrevane::ed
