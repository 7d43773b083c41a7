#pragma once
// The updater: a check the user asked for, a quiet background check that only
// notes whether a newer release exists, the download of the offered release,
// each as a task of its own, and the phase and message the application shows.
//
// Phases: Idle -> Checking -> Available | Current | Error (a check);
// Available -> Downloading -> Ready | Error (a download); the application then
// swaps in Ready (SwapAndRestart) or calls Reset.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "update/release.h"
#include "update/tasks.h"

namespace ostrevane::update {

enum class Phase { Idle, Checking, Available, Current, Error, Downloading, Ready };

// "", "checking", "available", "current", "error", "downloading", "ready".
std::string_view PhaseName(Phase phase);

// Called after each change the application may want to show; never under the
// updater's lock. The first change of CheckAsync and DownloadAsync comes on the
// caller's thread, every later one on the updater's task.
using OnChange = std::function<void()>;
using Progress = std::function<void(double fraction)>;
// A newer release, none when the feed's entry is not newer, or the failure.
using CheckResult = std::expected<std::optional<Release>, std::string>;

// What the updater runs on its tasks: the feed check, the download and the
// executable's path. Each task's stop token is requested only when the
// updater is destroyed.
struct Operations {
  std::function<CheckResult(std::stop_token, std::string_view app, std::string_view current)> check;
  std::function<std::expected<void, std::string>(std::stop_token, const Release&, const std::filesystem::path&,
                                                 const Progress&)>
      download;
  std::function<std::expected<std::filesystem::path, std::string>()> executable;
};

// Check, Download and Executable against the build's update server and this process.
Operations SystemOperations();

struct Snapshot {
  Phase phase = Phase::Idle;
  std::string msg;
  std::shared_ptr<const Release> rel;
  double progress = 0;  // fraction of the running download received
};

class State {
 public:
  State();  // idle, with SystemOperations()
  explicit State(Operations ops);
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();  // waits for the running tasks

  Snapshot Get() const;
  // Back to idle; the progress and the quiet check's release stay.
  void Reset();
  // The newer release found by the last quiet check that succeeded.
  std::shared_ptr<const Release> Available() const;
  // The running install was started from the update badge (InstallAvailable).
  bool Quiet() const;

  // A check the user asked for; nothing while checking, downloading or ready.
  void CheckAsync(std::string_view app, std::string_view current, OnChange onChange);
  // The background check: changes only Available(); nothing while checking,
  // downloading or ready. onChange (optional) runs when Available() changed.
  void QuietCheck(std::string_view app, std::string_view current, OnChange onChange = {});
  // Downloads the offered release beside the executable; only in Available.
  void DownloadAsync(OnChange onChange);
  // Installs the quiet check's release: whether it started.
  bool InstallAvailable(OnChange onChange);

  // Blocks until every check and download started so far has ended. The
  // application never waits; tests do, to see a task's whole effect.
  void WaitForTasks();

 private:
  void set(Phase phase, std::string msg);
  // Enters Downloading when the phase allows it; call with mu_ held.
  std::shared_ptr<const Release> beginDownload();
  void download(std::stop_token stop, std::shared_ptr<const Release> rel, const OnChange& onChange);

  Operations ops_;
  mutable std::mutex mu_;
  // Guarded by mu_:
  Phase phase_ = Phase::Idle;
  std::string msg_;
  std::shared_ptr<const Release> rel_;
  double progress_ = 0;
  std::shared_ptr<const Release> avail_;
  bool quiet_ = false;

  Tasks tasks_;  // last, so the tasks end before the fields they use
};

}  // namespace ostrevane::update
