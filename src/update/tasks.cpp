/*
 * Runs each piece of work on its own jthread, paired with a flag the thread sets once the work
 * returns. Start collects the flagged entries, while Wait and the destructor move the whole list
 * out under mu_ and join it outside the lock.
 */
#include "update/tasks.h"

#include <utility>

namespace ostrevane::update {

Tasks::~Tasks() {
  std::list<Task> all;
  {
    std::lock_guard lock(mu_);
    all.swap(running_);
  }
  // Destroying a jthread requests its stop and joins it.
}

void Tasks::Wait() {
  std::list<Task> all;
  {
    std::lock_guard lock(mu_);
    all.swap(running_);
  }
  for (Task& t : all) t.thread.join();
}

void Tasks::Start(std::function<void(std::stop_token)> work) {
  // Declared before the lock, so the collected threads are joined only after mu_ is released and
  // other callers are not held up.
  std::list<Task> finished;
  std::lock_guard lock(mu_);
  for (auto it = running_.begin(); it != running_.end();) {
    auto next = std::next(it);
    if (it->done->load()) finished.splice(finished.end(), running_, it);
    it = next;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  running_.push_back({done, std::jthread([work = std::move(work), done](std::stop_token stop) {
                        work(stop);
                        done->store(true);
                      })});
}

}  // namespace ostrevane::update
