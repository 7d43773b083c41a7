#pragma once
// The small background tasks of the application: the journal task that follows
// the journal folder (and waits for it to appear), the pins task that reloads the
// pins file when it changes, and the update-check task.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "base/time.h"
#include "ed/watch.h"
#include "vr/app.h"

namespace ostrevane::desktop {

inline constexpr std::chrono::milliseconds kJournalPeriod{250};
inline constexpr int kFolderLookTicks = 20;  // every 5 s while the folder is missing
inline constexpr std::chrono::milliseconds kReplayRepaintGap{250};
inline constexpr std::chrono::seconds kPinsPeriod{2};
inline constexpr std::chrono::seconds kFirstUpdateCheck{120};
inline constexpr std::chrono::seconds kUpdateCheckGap{10800};

// The journal folder: the setting when it is not empty, else the Saved Games
// folder (or the user profile's "Saved Games") with "Frontier Developments",
// "Elite Dangerous". savedGames is empty when the system cannot say.
std::filesystem::path journalDirFrom(const std::string& setting, const std::optional<std::filesystem::path>& savedGames,
                                     const std::filesystem::path& userProfile);
// The same from the system's known folders and environment.
std::filesystem::path journalDir(const vr::Config& cfg);

// The path exists and is a folder; false on any error.
bool isDir(const std::filesystem::path& path);

// The log line of a replay that took wall time and its thread's processor time:
// "replayed 2580 of 2580 journals (2227.3 MB) in 3.081 s, 2.403 s of processor time".
std::string replayLine(const ed::ReplayRead& read, std::chrono::nanoseconds wall, std::chrono::nanoseconds processor);

// The journal task, one 250 ms tick at a time.
class journalTask {
 public:
  // The replay's progress repaints the window at most once per repaintGap (but at its
  // start and end always).
  journalTask(vr::app& a, ed::Watcher& w, std::filesystem::path dir,
              std::chrono::milliseconds repaintGap = kReplayRepaintGap)
      : a_(a), w_(w), dir_(std::move(dir)), repaintGap_(repaintGap) {}
  // The start-up replay, before the first tick, when the folder exists: the control
  // window already shows and follows it.
  void start();
  void tick();

 private:
  // Replays the folder, telling the application how far it is, then marks it found.
  void replay();

  vr::app& a_;
  ed::Watcher& w_;
  std::filesystem::path dir_;
  std::chrono::milliseconds repaintGap_;
  std::int64_t ticks_ = 0;
};

// The pins file's time and size, or the zero time and 0 when it cannot be examined.
struct fileStamp {
  base::Time mod;
  std::int64_t size = 0;
  bool operator==(const fileStamp&) const = default;
};
fileStamp stampOf(const std::filesystem::path& path);

// The pins task, one pass at a time; the first pass always loads.
class pinsTask {
 public:
  pinsTask(vr::app& a, std::filesystem::path file) : a_(a), file_(std::move(file)) {}
  // Whether the pins were (re)loaded.
  bool pass();

 private:
  vr::app& a_;
  std::filesystem::path file_;
  fileStamp last_{base::Time(), -1};
};

// Sleeps for a while unless stop comes first; false once stop was requested.
using sleeper = std::function<bool(std::stop_token, std::chrono::milliseconds)>;
// The tasks' own sleeper, base::SleepUnlessStopped (base::SleepFor cannot be stopped).
bool stoppableSleep(std::stop_token stop, std::chrono::milliseconds d);

// The task bodies; each runs until stop is requested.
void pollLoop(vr::app& a, ed::Watcher& w, std::filesystem::path dir, std::stop_token stop);
void pinsLoop(vr::app& a, std::filesystem::path file, std::stop_token stop, const sleeper& sleep = stoppableSleep);
// Waits 120 s, then starts a quiet check every 3 hours; repaint runs when the
// check's release changed.
void updateLoop(vr::app& a, update::OnChange repaint, std::stop_token stop, const sleeper& sleep = stoppableSleep);

}  // namespace ostrevane::desktop
