#pragma once
// What a panel's picture is drawn from, declared beside each panel's drawing: the panel
// loop draws a panel again only when something it reads may have changed since its last
// draw. Every panel also reads the fonts and the scale, which never change.

#include <chrono>
#include <optional>

#include "base/time.h"

namespace ostrevane::ui {

// The earlier of two moments; none stands for never.
constexpr std::optional<base::Time> Earlier(std::optional<base::Time> a, std::optional<base::Time> b) {
  if (!a) return b;
  if (!b) return a;
  return *b < *a ? b : a;
}

struct PanelReads {
  bool Game = false;      // the State but its status snapshot and the on-foot inventory
  bool Inventory = false;  // the on-foot inventory: the ship locker and the backpack
  bool Fuel = false;      // only the fuel in the main tank (ed::Fuel: the snapshot's while it is recent)
  bool Flags = false;     // only the status snapshot's flags
  bool Body = false;      // only the name of the body the status snapshot is at
  bool OnBody = false;    // only whether the status snapshot gives a position on a body
  bool Position = false;  // only that position: latitude, longitude and the body's radius
  bool Settings = false;  // the settings (opacity, lookup switches and ranges)
  bool Lookups = false;   // the trade and Spansh lookups' answers
  bool Pins = false;      // the pinned blueprints
  bool Context = false;   // the context the panel is drawn with and whether the player chose it
  // The first moment, at or after the drawing time, at which the clock alone may make the
  // picture read otherwise: where the finest unit of time it shows turns. None while it
  // shows nothing timed.
  std::optional<base::Time> ClockChange;

  // What either of two drawings reads.
  constexpr PanelReads operator|(const PanelReads& o) const {
    return {Game || o.Game,         Inventory || o.Inventory, Fuel || o.Fuel,         Flags || o.Flags, Body || o.Body,
            OnBody || o.OnBody,     Position || o.Position, Settings || o.Settings,
            Lookups || o.Lookups,   Pins || o.Pins,         Context || o.Context,
            Earlier(ClockChange, o.ClockChange)};
  }
  constexpr bool operator==(const PanelReads&) const = default;
};

// The first moment at or after now of from + k · unit for a whole k of either sign: where a
// text that counts whole units of the time since or until from may turn. Exactly at such a
// moment it gives now, since a text may turn at the moment or just after it.
base::Time NextTurn(base::Time now, base::Time from, base::Duration unit);

// While a lookup is switched on, a panel that reads the lookups is drawn again at least
// this often, as the idle passes always did: a cached answer goes stale (an error after a
// minute) without a new answer to say so, and only a new question fetches it again.
inline constexpr std::chrono::milliseconds kAskLookupsAgain{5000};

}  // namespace ostrevane::ui
