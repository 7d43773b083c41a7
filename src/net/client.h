#pragma once
// The cached background lookup that both online services share. Get answers at once
// from the cache and never waits on the network: a miss (or a stale entry) starts one
// background fetch for its key, and the answer arrives with a later Get. At most
// `slots` fetches run at once, each slot resting `pause` after its request; results
// are stored whole and never changed, and handed out as shared pointers, so an entry
// evicted or replaced while a panel reads it stays alive until the panel lets go.
//
// Result must have `Err` (an optional error text, present on failure) and
// `Fetched` (a LookupTime, set here when the result is stored).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace ostrevane::net {

using LookupTime = std::chrono::steady_clock::time_point;
using LookupClock = std::function<LookupTime()>;
// Stands in for a slot's pause (tests); without one the client waits the time itself,
// cut short when it is destroyed.
using LookupPause = std::function<void(std::chrono::milliseconds)>;

enum class Eviction {
  Expired,  // remove every entry fetched longer than `fresh` ago (the cache may stay above the bound)
  Oldest,   // remove the one entry fetched longest ago
};

struct CachePolicy {
  std::chrono::milliseconds fresh{0};       // a result is served while younger than this
  std::chrono::milliseconds errorFresh{0};  // a result with Err only while younger than this
  int slots = 1;                            // fetches inside a request at once
  std::chrono::milliseconds pause{0};       // each slot rests this long after its request
  std::size_t maxEntries = 0;               // eviction runs when a store leaves more entries than this
  Eviction eviction = Eviction::Expired;
};

inline LookupTime SteadyNow() { return std::chrono::steady_clock::now(); }

// The waits below use plain condition variables and a flag of the client's own, not
// stop tokens: mingw's GCC 12 can hang in a stop_callback's teardown (its atomic waits
// lose wake-ups without a futex), and condition_variable_any's make_shared breaks its
// debug link (a second strong type_info::operator==).
template <typename Key, typename Result>
class Client {
 public:
  // One request for key: the answer, with Err set on failure (Fetched is set later).
  using Fetch = std::function<Result(const Key&)>;

  struct Answer {
    std::shared_ptr<const Result> result;  // none before the first answer arrived
    bool pending = false;                  // a fetch for the key is running
  };

  Client(CachePolicy policy, Fetch fetch, LookupClock now = SteadyNow, LookupPause pause = {})
      : policy_(policy), fetch_(std::move(fetch)), now_(std::move(now)), pause_(std::move(pause)) {}

  // Waits for the running fetches; those still waiting for a slot give up, and a
  // slot's pause ends early.
  ~Client() {
    {
      std::lock_guard lock(slotMu_);
      stopping_ = true;
    }
    slotFree_.notify_all();
    stopped_.notify_all();
    std::list<Task> tasks;
    {
      std::lock_guard lock(mu_);
      tasks.swap(tasks_);
    }
  }  // each jthread joins here

  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Called after each stored result, with no lock of the client held. Set before the first Get.
  std::function<void()> OnUpdate;

  // Makes OnUpdate call to, as it is at each stored result: how the client of a service
  // passes this one's updates on to its own OnUpdate, which may be set after this call.
  void ForwardUpdates(const std::function<void()>& to) {
    OnUpdate = [&to] {
      if (to) to();
    };
  }

  // The cached result for key (possibly stale) and whether a fetch for it runs; starts
  // that fetch when the result is missing or stale and none runs yet.
  Answer Get(const Key& key) {
    std::lock_guard lock(mu_);
    std::shared_ptr<const Result> cached;
    if (auto it = cache_.find(key); it != cache_.end()) cached = it->second;
    const bool running = inflight_.contains(key);
    if ((cached && fresh(*cached, now_())) || running) return {cached, running};
    inflight_.insert(key);
    if (!startFetch(key)) {
      inflight_.erase(key);
      return {cached, false};
    }
    return {cached, true};
  }

 private:
  struct Task {
    std::jthread thread;
    std::atomic<bool> finished{false};
  };

  bool fresh(const Result& r, LookupTime now) const {
    const auto age = now - r.Fetched;
    return age < policy_.fresh && (!r.Err || age < policy_.errorFresh);
  }

  // mu_ held.
  bool startFetch(const Key& key) {
    for (auto it = tasks_.begin(); it != tasks_.end();) {
      if (it->finished.load(std::memory_order_acquire)) {
        it->thread.join();
        it = tasks_.erase(it);
      } else {
        ++it;
      }
    }
    Task& task = tasks_.emplace_back();
    try {
      task.thread = std::jthread([this, key, &task] {
        run(key);
        task.finished.store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      tasks_.pop_back();
      return false;
    }
    return true;
  }

  void run(const Key& key) {
    if (!takeSlot()) {
      std::lock_guard lock(mu_);
      inflight_.erase(key);
      return;
    }
    Result result = fetch_(key);
    if (policy_.pause.count() > 0) rest();
    giveSlot();
    const LookupTime stored = now_();
    result.Fetched = stored;
    {
      std::lock_guard lock(mu_);
      // Not make_shared, for the mingw link reason above.
      cache_[key] = std::shared_ptr<const Result>(new Result(std::move(result)));
      inflight_.erase(key);
      evict(stored);
    }
    if (OnUpdate) OnUpdate();
  }

  // mu_ held.
  void evict(LookupTime now) {
    if (cache_.size() <= policy_.maxEntries) return;
    if (policy_.eviction == Eviction::Expired) {
      std::erase_if(cache_, [&](const auto& entry) { return now - entry.second->Fetched > policy_.fresh; });
      return;
    }
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->second->Fetched < oldest->second->Fetched) oldest = it;
    }
    cache_.erase(oldest);
  }

  bool takeSlot() {
    std::unique_lock lock(slotMu_);
    slotFree_.wait(lock, [&] { return stopping_ || used_ < policy_.slots; });
    if (stopping_) return false;
    ++used_;
    return true;
  }

  void rest() {
    if (pause_) {
      pause_(policy_.pause);
      return;
    }
    std::unique_lock lock(slotMu_);
    stopped_.wait_for(lock, policy_.pause, [&] { return stopping_; });
  }

  void giveSlot() {
    {
      std::lock_guard lock(slotMu_);
      --used_;
    }
    slotFree_.notify_one();
  }

  const CachePolicy policy_;
  const Fetch fetch_;
  const LookupClock now_;
  const LookupPause pause_;

  std::mutex mu_;  // guards cache_, inflight_ and tasks_
  std::unordered_map<Key, std::shared_ptr<const Result>> cache_;
  std::unordered_set<Key> inflight_;
  std::list<Task> tasks_;

  std::mutex slotMu_;  // guards used_ and stopping_
  std::condition_variable slotFree_;
  std::condition_variable stopped_;  // ends pauses early
  int used_ = 0;
  bool stopping_ = false;  // set by the destructor
};

}  // namespace ostrevane::net
