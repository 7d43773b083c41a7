/*
 * Routes a left click to the first rectangle from the last paint that contains it, with a.mu held
 * throughout, so the ports also run under that lock. Each branch returns at its first hit, so
 * overlapping rectangles are settled by the order of the tests. Planner clicks change and save the
 * pins and publish a fresh copy; panel clicks toggle or select panels, or act on the screen
 * picker's launchers and windows.
 */
#include "desktop/clicks.h"

#include <memory>
#include <mutex>
#include <vector>

#include "ui/panel_specs.h"

namespace ostrevane::desktop {
namespace {

// The planner's clear-all act, whose pins file reads null afterwards.
constexpr int kClearAll = 9;

void plannerClick(vr::app& a, double x, double y, const clickPorts& ports) {
  a.eng.Typing = false;
  for (const ui::EngHit& hit : a.hits.Eng.Eng) {
    if (!hit.R.Contains(x, y)) continue;
    // A false answer from Click ends the click without saving or publishing the pins.
    if (!a.eng.Click(hit)) return;
    const ed::EmptyPins empty = hit.Act == kClearAll ? ed::EmptyPins::Null : ed::EmptyPins::Array;
    if (auto saved = ports.savePins(a.eng.Pins, empty); !saved) {
      // Nothing tells the user; without this line the change would be lost at the
      // next start without a trace.
      ports.log("couldn't save the pins: " + saved.error());
    }
    // A new immutable copy replaces the shared one, so a reader still holding the old pointer
    // keeps a whole list, and pinsRev marks the change.
    a.pins = std::make_shared<const std::vector<ed::Pin>>(a.eng.Pins);
    ++a.pinsRev;
    return;
  }
}

void panelClick(vr::app& a, double x, double y, const clickPorts& ports) {
  const ui::ControlHits& hits = a.hits;
  for (std::size_t i = 0; i < hits.Checks.size() && i < ui::PanelSpecs.size(); ++i) {
    if (!hits.Checks[i].Contains(x, y)) continue;
    vr::PanelPos& p = a.cfg.Panels[std::string(ui::PanelSpecs[i].Key)];
    p.On = !p.On;
    a.selected = static_cast<int>(i);
    a.cfg.save();
    ++a.rev;
    return;
  }
  for (std::size_t i = 0; i < hits.Names.size() && i < ui::PanelSpecs.size(); ++i) {
    if (!hits.Names[i].Contains(x, y)) continue;
    a.selected = static_cast<int>(i);
    return;
  }
  if (a.selected != ui::kPanelScreen) return;
  for (std::size_t i = 0; i < hits.Launch.size() && i < ports.launchers; ++i) {
    if (!hits.Launch[i].Contains(x, y)) continue;
    ports.launch(static_cast<int>(i));
    return;
  }
  // Bounded by scrList as well, since the list may have been refreshed with fewer windows after
  // the paint that made these rectangles.
  for (std::size_t i = 0; i < hits.Sources.size() && i < a.scrList.size(); ++i) {
    if (!hits.Sources[i].Contains(x, y)) continue;
    ports.pick(a.scrList[i]);
    return;
  }
  if (hits.Stop.Contains(x, y)) ports.stop();
}

}  // namespace

void click(vr::app& a, double x, double y, const clickPorts& ports) {
  std::lock_guard lock(a.mu);
  if (a.hits.Update.Contains(x, y)) {
    ports.install();
    return;
  }
  if (a.hits.Planner.Contains(x, y)) {
    if (a.replaying) return;  // its counts follow the replay
    a.planner = !a.planner;
    a.eng.Typing = a.planner;
    return;
  }
  if (a.planner) {
    plannerClick(a, x, y, ports);
    return;
  }
  panelClick(a, x, y, ports);
}

}  // namespace ostrevane::desktop
