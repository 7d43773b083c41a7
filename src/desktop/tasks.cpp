/*
 * Runs the application's background loops, each until its stop token fires. pollLoop drives a
 * journalTask: start replays the journal folder once if it exists, and then tick runs every
 * kJournalPeriod. Each tick polls the watcher once the folder is known, and otherwise looks for
 * the folder every kFolderLookTicks ticks. pinsLoop reloads the pins file whenever its
 * modification time or size changes and publishes the new pins under a.mu. updateLoop waits before
 * its first quiet check and then repeats the check at a fixed gap.
 */
#include "desktop/tasks.h"

#include <mutex>
#include <system_error>

#include "base/files.h"
#include "base/format.h"
#include "base/sleep.h"
#include "base/thread_time.h"
#include "desktop/known_folders.h"
#include "ed/gamefiles.h"
#include "ed/pins.h"
#include "vr/version.h"

namespace ostrevane::desktop {

// Example: with an empty setting and no usable savedGames, a profile of P gives P/"Saved
// Games"/"Frontier Developments"/"Elite Dangerous". A savedGames value that holds an empty path
// counts as absent.
std::filesystem::path journalDirFrom(const std::string& setting, const std::optional<std::filesystem::path>& savedGames,
                                     const std::filesystem::path& userProfile) {
  if (!setting.empty()) return base::PathFromUtf8(setting);
  std::filesystem::path saved =
      savedGames && !savedGames->empty() ? *savedGames : userProfile / "Saved Games";
  return saved / "Frontier Developments" / "Elite Dangerous";
}

std::filesystem::path journalDir(const vr::Config& cfg) {
  // When the setting is present, the known folders are never queried.
  if (!cfg.JournalDir.empty()) return journalDirFrom(cfg.JournalDir, std::nullopt, {});
  return journalDirFrom({}, savedGamesFolder(), userProfileFolder());
}

bool isDir(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload does not throw, so a missing or inaccessible path just gives false.
  return std::filesystem::is_directory(path, ec) && !ec;
}

std::string replayLine(const ed::ReplayRead& read, std::chrono::nanoseconds wall, std::chrono::nanoseconds processor) {
  using seconds = std::chrono::duration<double>;
  // Sizes are in decimal megabytes, for example 2227300000 bytes gives 2227.3 MB, and a wall time
  // of 3081 ms prints as 3.081 s.
  return base::Sprintf("replayed %d of %d journals (%.1f MB) in %.3f s, %.3f s of processor time", read.read,
                       read.listed, static_cast<double>(read.bytes) / 1e6, seconds(wall).count(),
                       seconds(processor).count());
}

void journalTask::replay() {
  // The counters are cleared and replaying is set before the first refresh, so the window shows
  // the replay from zero.
  a_.replayDone = 0;
  a_.replayTotal = 0;
  a_.replaying = true;
  // Until the state is whole it cannot say whether the game runs; the files can say
  // whether it writes them.
  a_.live = w_.FilesShowGame();
  a_.refresh();
  // It stays empty until the first progress callback, which therefore repaints.
  std::optional<std::chrono::steady_clock::time_point> shown;
  // The replay's own time, told apart from the time its task waited for a core.
  const auto wallStart = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds processorStart = base::ThreadProcessorTime();
  const ed::ReplayRead read = w_.Bootstrap([this, &shown](std::size_t done, std::size_t total) {
    a_.replayTotal = total;
    a_.replayDone = done;
    // The window is asked to repaint a few times a second, not for each journal: each
    // paint takes time from the replay.
    auto now = std::chrono::steady_clock::now();
    // Example with a 250 ms gap: callbacks at 0, 100 and 260 ms repaint at 0 and 260. The callback
    // where done equals total repaints whatever the gap.
    if (!shown || done == total || now - *shown >= repaintGap_) {
      a_.live = w_.FilesShowGame();
      a_.refresh();
      shown = now;
    }
  });
  a_.log(replayLine(read, std::chrono::steady_clock::now() - wallStart,
                    base::ThreadProcessorTime() - processorStart));
  // dirOK is set only after the replay, so tick starts polling from then on and later start or
  // tick calls do not replay again. live now comes from the state instead of the files.
  a_.dirOK = true;
  a_.live = w_.Live();
  a_.replaying = false;
  a_.refresh();
}

void journalTask::start() {
  if (!a_.dirOK && isDir(dir_)) {
    replay();
  } else if (a_.replaying.exchange(false)) {  // the folder went away before its replay
    a_.refresh();
  }
}

void journalTask::tick() {
  // Counts every tick, including those after the folder was found.
  ++ticks_;
  if (a_.dirOK) {
    w_.Poll();
    a_.live = w_.Live();
    return;
  }
  // With 20 look ticks at 250 ms each, the folder is examined on ticks 20, 40 and so on, once
  // every 5 s.
  if (ticks_ % kFolderLookTicks != 0 || !isDir(dir_)) return;
  replay();
}

fileStamp stampOf(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);  // an error for a missing file too
  // Any failure gives the default stamp, so a file that disappears compares as changed once and
  // then stays equal.
  if (ec) return {};
  auto mod = ed::ModTime(base::PathToUtf8(path));
  if (!mod) return {};
  return {*mod, static_cast<std::int64_t>(size)};
}

bool pinsTask::pass() {
  fileStamp now = stampOf(file_);
  // The stamp is stored before loading, so a failed load is not tried again until the file
  // changes.
  bool changed = now != last_;
  last_ = now;
  if (!changed) return false;
  // The file is loaded outside the lock, and readers that keep the shared pointer see an
  // unchanging snapshot.
  auto pins = std::make_shared<const std::vector<ed::Pin>>(ed::LoadPins(file_));
  {
    std::lock_guard lock(a_.mu);
    a_.pins = pins;
    a_.eng.Pins = *pins;
  }
  // The revision is raised only after both copies are in place under the lock.
  ++a_.pinsRev;
  return true;
}

bool stoppableSleep(std::stop_token stop, std::chrono::milliseconds d) { return base::SleepUnlessStopped(d, stop); }

void pollLoop(vr::app& a, ed::Watcher& w, std::filesystem::path dir, std::stop_token stop) {
  journalTask task(a, w, std::move(dir));
  task.start();
  auto next = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    task.tick();
    next += kJournalPeriod;
    auto now = std::chrono::steady_clock::now();
    // After an overrun, next restarts from now, so there is no burst of catch-up ticks.
    if (next < now) next = now;
    if (!stoppableSleep(stop, std::chrono::duration_cast<std::chrono::milliseconds>(next - now))) return;
  }
}

void pinsLoop(vr::app& a, std::filesystem::path file, std::stop_token stop, const sleeper& sleep) {
  pinsTask task(a, std::move(file));
  while (!stop.stop_requested()) {
    task.pass();
    if (!sleep(stop, kPinsPeriod)) return;
  }
}

void updateLoop(vr::app& a, update::OnChange repaint, std::stop_token stop, const sleeper& sleep) {
  // A stop during this first wait ends the loop before any check.
  if (!sleep(stop, kFirstUpdateCheck)) return;
  for (;;) {
    a.upd.QuietCheck("vr", vr::kVersion, repaint);
    if (!sleep(stop, kUpdateCheckGap)) return;
  }
}

}  // namespace ostrevane::desktop
