#pragma once
// The VR panels: the options every render gets, the one entry point that draws a panel
// kind from the game state, and the automatic context rule with its two state tests.
// Every call here runs with the drawing lock and State's mutex held.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "base/time.h"
#include "gfx/image.h"
#include "ui/panel_reads.h"

namespace ostrevane::ed {
struct State;
struct Pin;
}  // namespace ostrevane::ed
namespace ostrevane::trade {
struct Query;
struct Result;
}  // namespace ostrevane::trade
namespace ostrevane::spansh {
struct Result;
}  // namespace ostrevane::spansh

namespace ostrevane::gfx {
struct Fonts;
}

namespace ostrevane::ui {

// What a lookup client's Get answers: the cached result (null when none yet) and whether
// a fetch for it is under way.
template <typename R>
struct LookupAnswer {
  std::shared_ptr<const R> result;
  bool pending = false;
};

// The trade lookup (nearby buyers); empty when trade lookups are switched off.
using TradeLookup = std::function<LookupAnswer<trade::Result>(const trade::Query&)>;
// The Spansh lookup by 64-bit system address; empty when Spansh lookups are switched off.
using SpanshLookup = std::function<LookupAnswer<spansh::Result>(std::int64_t)>;

// The panel contexts: automatic and hidden are the application's own choices; a render
// draws with one of the three others.
enum VRContext : int {
  kContextAuto = 0,
  kContextExploration = 1,
  kContextCombat = 2,
  kContextTrade = 3,
  kContextHidden = 4,
  kContextCount,
};

// Built by the panel loop for each render pass and passed by value with every render.
struct VROptions {
  double Scale = 1.4;       // pixels per panel unit
  double BgAlpha = 1;       // background opacity; drawn clamped to 0.2..1
  bool Manual = false;      // the player chose the context (read by the AUTO panel)
  TradeLookup Trade;
  int TradeLY = 0;          // farthest buyer, light years
  int TradeDays = 0;        // oldest market data, days
  bool Carriers = false;    // fleet carriers count as buyers
  bool Planetary = true;    // surface stations count as buyers
  double MaxLS = 10000;     // farthest buyer station from its arrival point, light seconds
  base::Time Now;           // the render pass's wall-clock time
  SpanshLookup Spansh;
  std::span<const ed::Pin> Pins;  // the pinned blueprints, borrowed for the render
};

// Draws panel kind 0..11 (PanelSpecs) with the context 1..3; none for the screen panel
// (kind 12), whose picture comes from window capture, and for kinds outside the catalogue.
std::optional<gfx::Image> RenderVRPanel(int kind, ed::State& s, int context, const gfx::Fonts& fonts,
                                   const VROptions& o);

// What RenderVRPanel reads to draw the kind with the context from the State and the
// options: a picture drawn again from the same of these, before the clock turns it, is
// the same picture. Caller holds Mu.
PanelReads VRPanelReads(int kind, int context, const ed::State& s, const VROptions& o);

// The context the automatic panel follows now: trade when docked, combat under fire or
// with a recent target, else exploration.
int VRAutoContext(const ed::State& s, base::Time now);

// The game shows one of its map views.
bool VRInMap(const ed::State& s);

// An organism is being sampled: fewer than three samples of it.
bool VRSampleOpen(const ed::State& s);
// An exobiology sample is being taken: an organism being sampled and a position on a body.
bool VRSampling(const ed::State& s);

}  // namespace ostrevane::ui
