#pragma once
// The short-lived tasks of one updater: each runs one check or download and
// ends with it. Finished tasks are collected when the next one starts; the
// destructor asks the running ones to stop and waits for them.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace ostrevane::update {

class Tasks {
 public:
  Tasks() = default;
  Tasks(const Tasks&) = delete;
  Tasks& operator=(const Tasks&) = delete;
  ~Tasks();

  void Start(std::function<void(std::stop_token)> work);
  // Blocks until every task started so far has ended.
  void Wait();

 private:
  struct Task {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;
  };
  std::mutex mu_;
  std::list<Task> running_;  // guarded by mu_
};

}  // namespace ostrevane::update
