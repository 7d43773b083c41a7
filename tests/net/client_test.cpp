// The cached lookup with a fake clock and a fake fetch: no network, no timing.

#include "net/client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fakes/lookup_support.h"

namespace ostrevane::net {
namespace {

using namespace std::chrono_literals;

struct Result {
  std::string Value;
  std::optional<std::string> Err;
  LookupTime Fetched;
};

// Every wait in these tests ends after this long at the latest, so a fault fails the
// test instead of hanging it.
using fakes::FakeClock;
using fakes::kPatience;
using Updates = fakes::Counter;  // counts OnUpdate calls

// Answers "value <key>" (or an error for the keys in failing), recording every call; while
// held, each call waits until Release.
class FakeFetch {
 public:
  Result operator()(const int& key) {
    std::unique_lock lock(mu_);
    calls_.push_back(key);
    log_.push_back("fetch " + std::to_string(key));
    mostAtOnce_ = std::max(mostAtOnce_, ++inside_);
    changed_.notify_all();
    changed_.wait_for(lock, kPatience, [&] { return !held_ || released_ > 0; });
    if (held_ && released_ > 0) --released_;
    --inside_;
    ++returned_;
    Result r{"value " + std::to_string(key), std::nullopt, {}};
    if (std::find(failing.begin(), failing.end(), key) != failing.end()) r.Err = "can't reach the service";
    return r;
  }

  void Hold() {
    std::lock_guard lock(mu_);
    held_ = true;
  }
  void Release(int n = 1) {
    std::lock_guard lock(mu_);
    released_ += n;
    changed_.notify_all();
  }
  void Free() {
    std::lock_guard lock(mu_);
    held_ = false;
    changed_.notify_all();
  }
  bool WaitForCalls(std::size_t n, std::chrono::milliseconds patience = kPatience) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, patience, [&] { return calls_.size() >= n; });
  }
  void Note(std::string event) {
    std::lock_guard lock(mu_);
    log_.push_back(std::move(event));
  }

  std::vector<int> Calls() const {
    std::lock_guard lock(mu_);
    return calls_;
  }
  std::vector<std::string> Log() const {
    std::lock_guard lock(mu_);
    return log_;
  }
  int MostAtOnce() const {
    std::lock_guard lock(mu_);
    return mostAtOnce_;
  }
  int Returned() const {
    std::lock_guard lock(mu_);
    return returned_;
  }

  std::vector<int> failing;

 private:
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::vector<int> calls_;
  std::vector<std::string> log_;
  bool held_ = false;
  int released_ = 0;
  int inside_ = 0;
  int mostAtOnce_ = 0;
  int returned_ = 0;
};

constexpr CachePolicy kDumpPolicy{24h, 120s, 2, 300ms, 2000, Eviction::Expired};
constexpr CachePolicy kImportsPolicy{10min, 60s, 3, 0ms, 400, Eviction::Oldest};

// A client over the fake fetch and clock whose pauses return at once.
struct Harness {
  explicit Harness(CachePolicy policy)
      : client(
            policy, [this](const int& key) { return fetch(key); }, [this] { return clock.Now(); },
            [this](std::chrono::milliseconds d) { fetch.Note("pause " + std::to_string(d.count())); }) {
    client.OnUpdate = [this] { updates.Add(); };
  }
  // Gets key and waits until its answer is stored.
  std::shared_ptr<const Result> Store(int key) {
    int before = updates.Count();
    auto answer = client.Get(key);
    EXPECT_TRUE(answer.pending);
    EXPECT_TRUE(updates.WaitFor(before + 1));
    return client.Get(key).result;
  }

  FakeClock clock;
  FakeFetch fetch;
  Updates updates;
  Client<int, Result> client;
};

TEST(LookupClient, ServesFreshResultsAndRefetchesStaleOnes) {
  struct Row {
    const char* name;
    CachePolicy policy;
    bool error;
    std::chrono::milliseconds age;
    bool stale;
  };
  const Row rows[] = {
      {"dump: just stored", kDumpPolicy, false, 0ms, false},
      {"dump: a moment before a day", kDumpPolicy, false, 24h - 1ms, false},
      {"dump: a day old", kDumpPolicy, false, 24h, true},
      {"dump: error just stored", kDumpPolicy, true, 0ms, false},
      {"dump: error a moment before 120 s", kDumpPolicy, true, 120s - 1ms, false},
      {"dump: error 120 s old", kDumpPolicy, true, 120s, true},
      {"imports: a moment before 10 minutes", kImportsPolicy, false, 10min - 1ms, false},
      {"imports: 10 minutes old", kImportsPolicy, false, 10min, true},
      {"imports: error a moment before 60 s", kImportsPolicy, true, 60s - 1ms, false},
      {"imports: error 60 s old", kImportsPolicy, true, 60s, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h(row.policy);
    if (row.error) h.fetch.failing = {7};
    auto first = h.Store(7);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Value, "value 7");
    EXPECT_EQ(first->Err.has_value(), row.error);
    EXPECT_EQ(first->Fetched, h.clock.Now());

    h.clock.Advance(row.age);
    auto answer = h.client.Get(7);
    EXPECT_EQ(answer.result, first) << "the cached result, stale or not, is handed out";
    EXPECT_EQ(answer.pending, row.stale);
    if (row.stale) {
      ASSERT_TRUE(h.updates.WaitFor(2));
      auto renewed = h.client.Get(7);
      EXPECT_NE(renewed.result, first);
      EXPECT_FALSE(renewed.pending);
      EXPECT_EQ(h.fetch.Calls().size(), 2u);
    } else {
      EXPECT_EQ(h.fetch.Calls().size(), 1u);
    }
  }
}

TEST(LookupClient, OneFetchPerMiss) {
  Harness h(kDumpPolicy);
  h.fetch.Hold();
  auto a = h.client.Get(42);
  auto b = h.client.Get(42);
  EXPECT_FALSE(a.result);
  EXPECT_TRUE(a.pending);
  EXPECT_FALSE(b.result);
  EXPECT_TRUE(b.pending);
  ASSERT_TRUE(h.fetch.WaitForCalls(1));
  h.fetch.Free();
  ASSERT_TRUE(h.updates.WaitFor(1));
  auto c = h.client.Get(42);
  ASSERT_TRUE(c.result);
  EXPECT_EQ(c.result->Value, "value 42");
  EXPECT_FALSE(c.pending);
  EXPECT_EQ(h.fetch.Calls(), std::vector<int>{42});
}

TEST(LookupClient, BoundsTheRequestsAtOnce) {
  for (const CachePolicy& policy : {kDumpPolicy, kImportsPolicy}) {
    SCOPED_TRACE(policy.slots);
    Harness h(policy);
    h.fetch.Hold();
    for (int key = 1; key <= 6; ++key) EXPECT_TRUE(h.client.Get(key).pending);
    ASSERT_TRUE(h.fetch.WaitForCalls(static_cast<std::size_t>(policy.slots)));
    EXPECT_EQ(h.fetch.Calls().size(), static_cast<std::size_t>(policy.slots));
    for (int done = 0; done < 6; ++done) {
      h.fetch.Release();
      ASSERT_TRUE(h.updates.WaitFor(done + 1));
    }
    EXPECT_EQ(h.fetch.MostAtOnce(), policy.slots);
    EXPECT_EQ(h.fetch.Calls().size(), 6u);
  }
}

TEST(LookupClient, ASlotRestsAfterItsRequest) {
  // One slot: while the first request's pause lasts, the second must not start. The
  // fake pause gives it every chance (it ends early only if a second fetch began).
  CachePolicy oneSlot = kDumpPolicy;
  oneSlot.slots = 1;
  FakeClock clock;
  FakeFetch fetch;
  Client<int, Result> client(
      oneSlot, [&](const int& key) { return fetch(key); }, [&] { return clock.Now(); },
      [&](std::chrono::milliseconds d) {
        bool overlapped = fetch.WaitForCalls(fetch.Calls().size() + 1, 300ms);
        fetch.Note("pause " + std::to_string(d.count()) + (overlapped ? " overlapped" : ""));
      });
  Updates updates;
  client.OnUpdate = [&] { updates.Add(); };
  client.Get(1);
  client.Get(2);
  ASSERT_TRUE(updates.WaitFor(2));
  auto log = fetch.Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "pause 300");
  EXPECT_EQ(log[3], "pause 300");
  EXPECT_TRUE(log[0].starts_with("fetch ") && log[2].starts_with("fetch "));

  Harness imports(kImportsPolicy);
  imports.Store(1);
  EXPECT_EQ(imports.fetch.Log(), std::vector<std::string>{"fetch 1"}) << "no pause without a pause time";
}

TEST(LookupClient, OnUpdateRunsOncePerStoredResultWithTheLockReleased) {
  FakeClock clock;
  FakeFetch fetch;
  fetch.failing = {2};
  Client<int, Result> client(
      kImportsPolicy, [&](const int& key) { return fetch(key); }, [&] { return clock.Now(); });
  Updates updates;
  std::mutex seenMu;
  std::vector<std::string> seen;
  client.OnUpdate = [&] {
    // Asking the client from the callback works only when its lock is not held, and
    // finds the result already stored.
    auto answer = client.Get(1);
    {
      std::lock_guard lock(seenMu);
      seen.push_back(answer.result && !answer.pending ? "stored" : "missing");
    }
    updates.Add();
  };
  client.Get(1);
  ASSERT_TRUE(updates.WaitFor(1));
  client.Get(2);  // an error result is stored and reported too
  ASSERT_TRUE(updates.WaitFor(2));
  EXPECT_TRUE(client.Get(2).result->Err);
  EXPECT_EQ(updates.Count(), 2);
  std::lock_guard lock(seenMu);
  EXPECT_EQ(seen, (std::vector<std::string>{"stored", "stored"}));
}

TEST(LookupClient, EvictsExpiredEntriesAboveTheBound) {
  CachePolicy small = kDumpPolicy;
  small.maxEntries = 3;
  Harness h(small);
  auto held = h.Store(1);
  h.Store(2);
  h.clock.Advance(25h);
  h.Store(3);
  // Three entries are not above the bound: the stale 2 is still there, and is fetched anew.
  EXPECT_TRUE(h.client.Get(2).result);
  ASSERT_TRUE(h.updates.WaitFor(4));
  h.Store(4);
  // Four are: every entry older than a day goes, which is only 1 by now.
  EXPECT_FALSE(h.client.Get(1).result);
  EXPECT_TRUE(h.client.Get(2).result);
  EXPECT_TRUE(h.client.Get(3).result);
  EXPECT_TRUE(h.client.Get(4).result);
  EXPECT_EQ(held->Value, "value 1") << "a result handed out outlives its eviction";
}

TEST(LookupClient, KeepsYoungEntriesEvenAboveTheBound) {
  CachePolicy small = kDumpPolicy;
  small.maxEntries = 3;
  Harness h(small);
  for (int key = 1; key <= 5; ++key) h.Store(key);
  h.clock.Advance(24h);  // a day exactly is not "more than a day"
  h.Store(6);
  for (int key = 1; key <= 6; ++key) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(h.client.Get(key).result);
  }
}

TEST(LookupClient, EvictsTheOldestEntryAboveTheBound) {
  CachePolicy small = kImportsPolicy;
  small.maxEntries = 3;
  Harness h(small);
  for (int key = 1; key <= 3; ++key) {
    h.Store(key);
    h.clock.Advance(1s);
  }
  auto oldest = h.client.Get(1).result;
  h.Store(4);
  // Asking for the evicted entry fetches it again; held, so that its answer cannot evict
  // another entry before the checks below.
  h.fetch.Hold();
  EXPECT_FALSE(h.client.Get(1).result);
  ASSERT_TRUE(oldest);
  EXPECT_EQ(oldest->Value, "value 1");
  EXPECT_TRUE(h.client.Get(2).result);
  EXPECT_TRUE(h.client.Get(3).result);
  EXPECT_TRUE(h.client.Get(4).result);
  h.fetch.Free();
}

TEST(LookupClient, TheDestructorWaitsForRunningFetches) {
  FakeFetch fetch;
  {
    Client<int, Result> client(kImportsPolicy, [&](const int& key) { return fetch(key); });
    fetch.Hold();
    client.Get(1);
    ASSERT_TRUE(fetch.WaitForCalls(1));
    std::jthread releaser([&] { fetch.Release(); });
  }
  EXPECT_EQ(fetch.Returned(), 1);
}

TEST(LookupClient, TheDestructorCutsPausesAndDropsQueuedFetches) {
  // The client's own pause, of an hour: the destructor must not wait it out, and the
  // fetch waiting behind it for the only slot never starts.
  CachePolicy slow = kDumpPolicy;
  slow.slots = 1;
  slow.pause = 1h;
  FakeFetch fetch;
  {
    Client<int, Result> client(slow, [&](const int& key) { return fetch(key); });
    client.Get(1);
    client.Get(2);
    ASSERT_TRUE(fetch.WaitForCalls(1));
  }
  EXPECT_EQ(fetch.Calls().size(), 1u);
}

}  // namespace
}  // namespace ostrevane::net
