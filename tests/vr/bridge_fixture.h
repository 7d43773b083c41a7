#pragma once
// A bridge loaded through our loader, written out into a fresh folder, with the
// stand-in runtime behind it. Every test ends with the stand-in reporting no
// violation of the runtime's conventions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_runtime.h"
#include "vr/openvr.h"
#include "vr/openvr_loader_file.h"

namespace ostrevane::vr {

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runtime.error(), "");
    auto loaded = loadOpenVR(embeddedLoader(), loaderBase().path());
    ASSERT_TRUE(loaded) << loaded.error();
    vr = *loaded;
  }

  void TearDown() override {
    if (vr) vr->Shutdown();
    EXPECT_EQ(runtime.violations(), std::vector<std::string>());
  }

  // Starts the runtime; the calls so far are then forgotten by newCalls.
  void start() {
    auto started = vr->Init();
    ASSERT_TRUE(started) << started.error();
    newCalls();
  }

  // The stand-in's calls since the last time this was asked.
  std::vector<std::string> newCalls() {
    std::vector<std::string> all = runtime.calls();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return fresh;
  }

  // One written-out loader for the whole test program: Windows cannot delete a
  // library while it is loaded.
  static const fakes::TempFolder& loaderBase() {
    static const fakes::TempFolder folder;
    return folder;
  }

  fakes::TempFolder work;
  fakes::FakeRuntime runtime{work.path()};
  std::shared_ptr<openVR> vr;

 private:
  std::size_t seen_ = 0;
};

}  // namespace ostrevane::vr
