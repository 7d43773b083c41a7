/*
 * Fills the loop's parts with the system's bridge loader, device maker, SteamVR probe and clocks,
 * leaving render empty.
 */
#include "vr/panel_loop.h"

namespace ostrevane::vr {

loopParts systemLoopParts() {
  loopParts parts;
  parts.loadBridge = [] { return loadOpenVR(); };
  parts.newDevice = [] { return newD3D(); };
  parts.steamVRRunning = steamVRRunning;
  parts.clock = systemLoopTime;
  return parts;
}

}  // namespace ostrevane::vr
