/*
 * Tests how the bridge starts, fails, shuts down, reads statistics and handles quit requests
 * against the fake runtime. Each test reads, through newCalls, the calls the runtime recorded
 * since the last check. Expected call lists therefore show exactly what the bridge asked for and
 * in which order. Init must load the client core, start the runtime as an overlay application and
 * fetch the system, overlay and compositor function tables. Any failure before the compositor
 * table leaves nothing running.
 */
#include <functional>

#include "vr/bridge_fixture.h"

namespace ostrevane::vr {
namespace {

using Calls = std::vector<std::string>;

TEST_F(BridgeTest, InitStartsAnOverlayApplicationAndFetchesTheTables) {
  auto started = vr->Init();
  ASSERT_TRUE(started) << started.error();
  // The client core comes first, then Init, then the three tables in this fixed order.
  EXPECT_EQ(newCalls(), (Calls{
                            R"(VRClientCoreFactory "IVRClientCore_003" -> 0)",
                            "Init 2 null -> 0",
                            R"(GetGenericInterface "FnTable:IVRSystem_026" -> 0)",
                            R"(GetGenericInterface "FnTable:IVROverlay_028" -> 0)",
                            R"(GetGenericInterface "FnTable:IVRCompositor_029" -> 0)",
                        }));
  EXPECT_TRUE(vr->running);
  EXPECT_NE(vr->sys.load(), nullptr);
  EXPECT_NE(vr->ov.load(), nullptr);
  EXPECT_NE(vr->comp.load(), nullptr);
  EXPECT_TRUE(runtime.running());
}

TEST_F(BridgeTest, InitFailures) {
  const std::filesystem::path nowhere = work.path() / "nowhere";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string error;
  };
  const Case cases[] = {
      {"no path registry", [&] { std::filesystem::remove(runtime.registryFile()); },
       "SteamVR: OpenVR path registry not found"},
      {"path registry names no runtime", [&] { runtime.writeRegistry(R"({"runtime": []})"); },
       "SteamVR: SteamVR installation not found"},
      {"no client library", [&] { runtime.writeRegistry(fakes::FakeRuntime::registryListing(nowhere)); },
       "SteamVR: SteamVR client library not found"},
      {"client library without factory",
       [&] { runtime.writeRegistry(fakes::FakeRuntime::registryListing(fakes::FakeRuntime::folderWithoutFactory())); },
       "SteamVR: SteamVR client library has no factory function"},
      {"factory refuses the client core", [&] { runtime.failAlways("VRClientCoreFactory", 105); },
       "SteamVR: SteamVR client interface not found"},
      {"runtime refuses to start", [&] { runtime.failAlways("Init", 108); }, "SteamVR: stand-in error 108"},
      {"no system table", [&] { runtime.failAlways("FnTable:IVRSystem_026", 105); },
       "IVRSystem_026 unavailable: stand-in error 105"},
      {"no overlay table", [&] { runtime.failAlways("FnTable:IVROverlay_028", 105); },
       "IVROverlay_028 unavailable: stand-in error 105"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reset and a registry that points at the working runtime folder give each case a good
    // setup, so only the arrange step causes the failure.
    runtime.reset();
    runtime.writeRegistry(fakes::FakeRuntime::registryListing(fakes::FakeRuntime::folder()));
    c.arrange();
    auto started = vr->Init();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), c.error);
    EXPECT_FALSE(vr->running);
    EXPECT_EQ(vr->sys.load(), nullptr);
    EXPECT_EQ(vr->ov.load(), nullptr);
    // Even when the runtime had started before a table was refused, the bridge must shut it down
    // again.
    EXPECT_FALSE(runtime.running()) << "the runtime is shut down again";
  }
}

TEST_F(BridgeTest, AMissingCompositorIsNoFailure) {
  // Only the compositor table is refused here, and the bridge must still start without it.
  runtime.failAlways("FnTable:IVRCompositor_029", 105);
  start();
  EXPECT_TRUE(vr->running);
  EXPECT_EQ(vr->comp.load(), nullptr);
  FrameStats stats = vr->Stats();
  EXPECT_FALSE(stats.OK);
  EXPECT_EQ(stats.Presents, 0u);
  // Without a compositor, Stats reports not OK and makes no call to the runtime.
  EXPECT_EQ(newCalls(), Calls());
}

TEST_F(BridgeTest, ShutdownTwiceThenInitAgain) {
  start();
  vr->Shutdown();
  vr->Shutdown();
  // The second Shutdown adds no call.
  EXPECT_EQ(newCalls(), Calls{"Cleanup"});
  EXPECT_FALSE(vr->running);
  EXPECT_EQ(vr->sys.load(), nullptr);
  EXPECT_EQ(vr->ov.load(), nullptr);
  EXPECT_EQ(vr->comp.load(), nullptr);
  // A fresh start after a shutdown must work again.
  start();
  EXPECT_TRUE(vr->running);
  EXPECT_TRUE(runtime.running());
}

TEST_F(BridgeTest, StatsReadTheCompositorCounters) {
  start();
  runtime.setStats(4242, 90000, 12, 345);
  FrameStats stats = vr->Stats();
  EXPECT_TRUE(stats.OK);
  EXPECT_EQ(stats.Pid, 4242u);
  EXPECT_EQ(stats.Presents, 90000u);
  EXPECT_EQ(stats.Dropped, 12u);
  EXPECT_EQ(stats.Reprojected, 345u);
  EXPECT_EQ(newCalls(), Calls{"GetCumulativeStats 112"});
}

TEST_F(BridgeTest, QuitRequested) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> events;
    bool quit;
  };
  const Case cases[] = {
      {"no events", {}, false},
      {"other events", {100, 200}, false},
      {"quit", {100, 700, 200}, true},
      {"driver asks to quit", {704}, true},
      {"two quits, one acknowledgement", {700, 704}, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t type : c.events) runtime.queueEvent(type);
    // Each call polls until the runtime has no more events, then acknowledges once if any event
    // was a quit, even when there were two.
    EXPECT_EQ(vr->QuitRequested(), c.quit);
    Calls expected;
    for (std::uint32_t type : c.events) expected.push_back("PollNextEvent 64 -> " + std::to_string(type));
    expected.push_back("PollNextEvent 64 -> none");
    if (c.quit) expected.push_back("AcknowledgeQuit_Exiting");
    EXPECT_EQ(newCalls(), expected);
  }
}

TEST_F(BridgeTest, QuitRequestedDrainsAtMost64EventsPerCall) {
  start();
  for (int i = 0; i < 64; ++i) runtime.queueEvent(100);
  runtime.queueEvent(700);
  EXPECT_FALSE(vr->QuitRequested());
  // The first call stops after 64 polls, before it reaches the quit and without a final empty
  // poll, so the quit stays queued for the next call.
  EXPECT_EQ(newCalls().size(), 64u);
  EXPECT_TRUE(vr->QuitRequested());
  EXPECT_EQ(newCalls(), (Calls{"PollNextEvent 64 -> 700", "PollNextEvent 64 -> none", "AcknowledgeQuit_Exiting"}));
}

}  // namespace
}  // namespace ostrevane::vr
