#pragma once
// What a panel's picture is drawn from, declared beside each panel's drawing: the panel
// loop draws a panel again only when something it reads may have changed since its last
// draw. Every panel also reads the fonts and the scale, which never change.

#include <chrono>
#include <numeric>

namespace ostrevane::ui {

struct PanelReads {
  bool Game = false;      // the State but its status snapshot: journal lines and the other snapshots
  bool Status = false;    // the whole status snapshot ("Status.json")
  bool Fuel = false;      // only the fuel in the main tank (ed::Fuel: the snapshot's while it is recent)
  bool Flags = false;     // only the status snapshot's flags
  bool Settings = false;  // the settings (opacity, lookup switches and ranges)
  bool Lookups = false;   // the trade and Spansh lookups' answers
  bool Pins = false;      // the pinned blueprints
  bool Context = false;   // the context the panel is drawn with and whether the player chose it
  // The pass's wall-clock time, of which the picture can change only where the time
  // crosses a multiple of this step; zero: the clock is not read.
  std::chrono::milliseconds ClockStep{0};

  // What either of two drawings reads.
  constexpr PanelReads operator|(const PanelReads& o) const {
    return {Game || o.Game,
            Status || o.Status,
            Fuel || o.Fuel,
            Flags || o.Flags,
            Settings || o.Settings,
            Lookups || o.Lookups,
            Pins || o.Pins,
            Context || o.Context,
            std::chrono::milliseconds(std::gcd(ClockStep.count(), o.ClockStep.count()))};
  }
  constexpr bool operator==(const PanelReads&) const = default;
};

// Texts that count whole seconds (minutes left, an age, an expiry) change where the
// clock crosses a whole second, since the game's times are whole seconds.
inline constexpr std::chrono::milliseconds kWholeSeconds{1000};

// The clock step of a panel that reads the clock only while it has something timed to show.
constexpr std::chrono::milliseconds ClockWhile(bool timed, std::chrono::milliseconds step = kWholeSeconds) {
  return timed ? step : std::chrono::milliseconds(0);
}

// While a lookup is switched on, a panel that reads the lookups is drawn again at least
// this often, as the idle passes always did: a cached answer goes stale (an error after a
// minute) without a new answer to say so, and only a new question fetches it again.
inline constexpr std::chrono::milliseconds kAskLookupsAgain{5000};

}  // namespace ostrevane::ui
