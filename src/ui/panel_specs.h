#pragma once
// The fixed catalogue of the thirteen panels. An entry's index is the panel
// kind, the overlay slot, the per-panel run-time record and the control
// window's row. Sizes are in panel units.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ostrevane::ui {

struct PanelSpec {
  std::string_view Key;    // key in the settings file and the overlay key
  std::string_view Title;  // upper-case name in the control window and overlay name
  std::string_view About;  // one sentence under the name in the control window
  double W = 0;
  double H = 0;
};

enum PanelKind : int {
  kPanelStrip = 0,
  kPanelAuto,
  kPanelSurvey,
  kPanelBio,
  kPanelCombat,
  kPanelTrade,
  kPanelRoute,
  kPanelMissions,
  kPanelCarrier,
  kPanelColony,
  kPanelMining,
  kPanelEngineering,
  kPanelScreen,
  kPanelCount,
};

// Sized by its own rows, so that a missing or extra row fails the check below.
inline constexpr auto PanelSpecs = std::to_array<PanelSpec>({
    {"strip", "STATUS STRIP", "System, scoopable star, fuel, next jump, unsold data; warnings in red", 760, 112},
    {"auto", "AUTO PANEL", "Switches between survey, combat and trade with what you're doing", 760, 470},
    {"survey", "SURVEY", "Bodies found, scan value and the bodies worth a detour", 760, 470},
    {"bio", "EXOBIOLOGY", "Sample distance while sampling; what each genus pays near a body with biology", 760, 380},
    {"combat", "COMBAT", "Target, XP verdict, rank progress and recent kills", 760, 470},
    {"trade", "TRADE", "Best buyers for your cargo and the best buys where you're docked", 760, 470},
    {"route", "ROUTE", "Next jumps with star classes, fuel, scoop warnings and what Spansh has on record", 760, 400},
    {"missions", "MISSIONS", "Every open mission with its progress; each massacre mission on its own line", 760, 600},
    {"carrier", "CARRIER & MATS", "Your fleet carrier's location, tritium and jump timer; materials at their cap", 760, 470},
    {"colony", "COLONY", "The construction site you're supplying: progress, tons and trips left, what it still needs", 760, 470},
    {"mining", "MINING", "Hold space and limpets left, collector timers, the last prospected rock, what you've refined", 760, 470},
    {"engineering", "ENGINEERING", "Blueprints pinned on the desktop app: who can do them, where, and the materials still to find", 760, 600},
    {"screen", "SCREEN", "A window of your choice mirrored into VR: VLC, a browser, anything", 760, 470},
});
static_assert(PanelSpecs.size() == kPanelCount, "one catalogue row per panel kind");

// The kind of the panel with this key, if any.
constexpr std::optional<int> PanelKindOf(std::string_view key) {
  for (std::size_t i = 0; i < PanelSpecs.size(); ++i) {
    if (PanelSpecs[i].Key == key) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace ostrevane::ui
