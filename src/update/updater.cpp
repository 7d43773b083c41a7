/*
 * Implements the updater's phase machine. Each public call checks and changes the phase under mu_,
 * hands the slow work to a task, and that task writes its outcome under mu_ again. onChange is
 * only called after the lock is released. The user's check and the download share phase_, msg_ and
 * rel_, while the quiet check writes only avail_, so it never changes what the application shows.
 * During a download, progress_ follows every callback but the message changes only once per 5
 * percent.
 */
#include "update/updater.h"

#include <array>
#include <utility>

#include "base/files.h"

namespace ostrevane::update {
namespace {

// Indexed by the Phase value, so the order must follow the enum; the assertion catches a count
// that no longer matches with Ready as the last enumerator.
constexpr std::array<std::string_view, 7> kPhaseNames = {"",      "checking",    "available", "current",
                                                         "error", "downloading", "ready"};
static_assert(kPhaseNames.size() == static_cast<std::size_t>(Phase::Ready) + 1);

// Phases that refuse any new check or install, so at most one check or download owns the shown
// state at a time.
bool busy(Phase p) { return p == Phase::Checking || p == Phase::Downloading || p == Phase::Ready; }

void notify(const OnChange& onChange) {
  if (onChange) onChange();
}

std::string progressMessage(const Release& rel, int percent) {
  return "Downloading " + rel.Version + "... " + std::to_string(percent) + "%";
}

}  // namespace

// Valid only for the seven enumerators; a cast-in value past Ready would read beyond the array.
std::string_view PhaseName(Phase phase) { return kPhaseNames[static_cast<std::size_t>(phase)]; }

State::State(Operations ops) : ops_(std::move(ops)) {}
State::~State() = default;

Snapshot State::Get() const {
  std::lock_guard lock(mu_);
  return {phase_, msg_, rel_, progress_};
}

void State::set(Phase phase, std::string msg) {
  std::lock_guard lock(mu_);
  phase_ = phase;
  msg_ = std::move(msg);
}

void State::Reset() {
  std::lock_guard lock(mu_);
  phase_ = Phase::Idle;
  msg_.clear();
  rel_.reset();
  // Cleared so that a later install counts as quiet only when InstallAvailable sets it again.
  quiet_ = false;
}

std::shared_ptr<const Release> State::Available() const {
  std::lock_guard lock(mu_);
  return avail_;
}

bool State::Quiet() const {
  std::lock_guard lock(mu_);
  return quiet_;
}

void State::CheckAsync(std::string_view app, std::string_view current, OnChange onChange) {
  {
    std::lock_guard lock(mu_);
    // Ready holds a verified download that the window thread is about to swap in.
    if (busy(phase_)) return;
    phase_ = Phase::Checking;
    msg_ = "Checking for updates...";
    rel_.reset();
  }
  notify(onChange);
  // The views are copied into strings because the task outlives the call and the caller's text may
  // not.
  tasks_.Start([this, app = std::string(app), current = std::string(current),
                onChange = std::move(onChange)](std::stop_token stop) {
    CheckResult result = ops_.check(stop, app, current);
    {
      std::lock_guard lock(mu_);
      if (!result) {
        phase_ = Phase::Error;
        msg_ = result.error();
      } else if (*result) {
        phase_ = Phase::Available;
        // Moves the Release out of the optional inside the expected; the shared copy is what Get
        // and the download then read.
        rel_ = std::make_shared<const Release>(std::move(**result));
        msg_ = "Version " + rel_->Version + " is available.";
      } else {
        phase_ = Phase::Current;
        msg_ = "You're on the latest version (" + current + ").";
      }
    }
    notify(onChange);
  });
}

void State::QuietCheck(std::string_view app, std::string_view current, OnChange onChange) {
  {
    std::lock_guard lock(mu_);
    if (busy(phase_)) return;
  }
  tasks_.Start([this, app = std::string(app), current = std::string(current),
                onChange = std::move(onChange)](std::stop_token stop) {
    CheckResult result = ops_.check(stop, app, current);
    if (!result) return;  // a failed quiet check stays silent and keeps what it knew
    std::shared_ptr<const Release> found;
    if (*result) found = std::make_shared<const Release>(std::move(**result));
    bool changed = false;
    {
      std::lock_guard lock(mu_);
      // A change when exactly one of found and avail_ is null, or both exist with different
      // versions: knowing 1.2 and finding 1.3 notifies, while finding 1.2 again does not.
      changed = !found != !avail_ || (found && found->Version != avail_->Version);
      avail_ = found;
    }
    if (changed) notify(onChange);
  });
}

std::shared_ptr<const Release> State::beginDownload() {
  // Without a checked release in Available, for instance after Reset cleared rel_, nothing starts
  // and the caller gets null.
  if (!rel_ || phase_ != Phase::Available) return nullptr;
  phase_ = Phase::Downloading;
  msg_ = "Downloading...";
  progress_ = 0;
  return rel_;
}

void State::DownloadAsync(OnChange onChange) {
  std::shared_ptr<const Release> rel;
  {
    std::lock_guard lock(mu_);
    rel = beginDownload();
  }
  if (!rel) return;
  notify(onChange);
  tasks_.Start([this, rel, onChange = std::move(onChange)](std::stop_token stop) { download(stop, rel, onChange); });
}

bool State::InstallAvailable(OnChange onChange) {
  std::shared_ptr<const Release> rel;
  {
    std::lock_guard lock(mu_);
    if (!avail_ || busy(phase_)) return false;
    // Forces Available so beginDownload accepts the quiet release even from Idle, Current or
    // Error.
    phase_ = Phase::Available;
    rel_ = avail_;
    quiet_ = true;
    rel = beginDownload();
  }
  notify(onChange);
  tasks_.Start([this, rel, onChange = std::move(onChange)](std::stop_token stop) { download(stop, rel, onChange); });
  return true;
}

void State::WaitForTasks() { tasks_.Wait(); }

void State::download(std::stop_token stop, std::shared_ptr<const Release> rel, const OnChange& onChange) {
  // Resolved first, so a missing executable path ends in Error before anything is downloaded.
  auto exe = ops_.executable();
  if (!exe) {
    set(Phase::Error, exe.error());
    notify(onChange);
    return;
  }
  int lastPercent = -1;
  Progress progress = [&](double fraction) {
    bool changed = false;
    {
      std::lock_guard lock(mu_);
      progress_ = fraction;
      int percent = static_cast<int>(fraction * 100);
      // Buckets of 5: 37 and 39 both fall in bucket 7, so only the first rewrites msg_ and
      // notifies, while progress_ above still follows every call.
      if (percent / 5 != lastPercent / 5) {
        lastPercent = percent;
        msg_ = progressMessage(*rel, percent);
        changed = true;
      }
    }
    if (changed) notify(onChange);
  };
  // Written beside the executable under the ".download" suffix, where SwapAndRestart looks for it.
  auto done = ops_.download(stop, *rel, base::WithSuffix(*exe, ".download"), progress);
  if (done)
    set(Phase::Ready, "Installing " + rel->Version + "...");
  else
    set(Phase::Error, done.error());
  notify(onChange);
}

}  // namespace ostrevane::update
