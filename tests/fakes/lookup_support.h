#pragma once
// Small helpers for driving the lookup clients against the loopback server: a clock
// the test moves, a gate that holds threads until opened, and a counter to wait on.
// Every wait ends after kPatience at the latest, so a fault fails a test instead of
// hanging it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "net/client.h"

namespace ostrevane::fakes {

inline constexpr std::chrono::seconds kPatience{10};

class FakeClock {
 public:
  net::LookupTime Now() const { return net::LookupTime(std::chrono::milliseconds(ms_.load())); }
  void Advance(std::chrono::milliseconds d) { ms_ += d.count(); }

 private:
  std::atomic<std::int64_t> ms_{1'000'000};
};

// Pass blocks while the gate is shut.
class Gate {
 public:
  explicit Gate(bool open = true) : open_(open) {}
  void Pass() {
    std::unique_lock lock(mu_);
    changed_.wait_for(lock, kPatience, [&] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mu_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  bool open_;
};

class Counter {
 public:
  void Add() {
    std::lock_guard lock(mu_);
    ++count_;
    changed_.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, kPatience, [&] { return count_ >= n; });
  }
  int Count() const {
    std::lock_guard lock(mu_);
    return count_;
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable changed_;
  int count_ = 0;
};

}  // namespace ostrevane::fakes
