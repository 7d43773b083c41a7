#pragma once
// The text styles that several VR panels share. A panel that needs one in another colour
// takes it with In(colour); styles that only one panel uses stay in that panel.

#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

// Large names and figures: the system, a scan's worth, the carrier's name.
inline constexpr TextStyle kVRTitle{Typeface::CondBold, 34, gfx::ColorText, 0};
// Figures beside a label: counts, a genus's value, the hold's room, the carrier's distance.
inline constexpr TextStyle kVRFigure{Typeface::CondBold, 30, gfx::ColorText, 0};
// A list row's name or figure.
inline constexpr TextStyle kVRRowName{Typeface::CondBold, 26, gfx::ColorText, 0};
// A row's smaller figure: a kill's ship and progress, a collector's timer.
inline constexpr TextStyle kVRSmallFigure{Typeface::CondSemiBold, 22, gfx::ColorText, 0};
// A row's distance in light seconds or light years.
inline constexpr TextStyle kVRDistance{Typeface::CondSemiBold, 24, gfx::ColorAccentSoft, 0};
// A row's secondary label: a mission's giver, a commodity still needed.
inline constexpr TextStyle kVRRowLabel{Typeface::Hud, 19, gfx::ColorText, 0.2};

// A line over a gauge or a block: fuel, tritium, a prospected rock.
inline constexpr TextStyle kVRLabel{Typeface::Hud, 17, gfx::ColorAccentSoft, 1.2};
// A hint under a message, or over a list.
inline constexpr TextStyle kVRHint{Typeface::Hud, 17, gfx::ColorAccentDim, 1.2};
// A small heading over a block of values or rows.
inline constexpr TextStyle kVRSection{Typeface::Hud, 15, gfx::ColorAccentDim, 1.4};
// A short tag beside a row's name or figure.
inline constexpr TextStyle kVRTag{Typeface::Hud, 15, gfx::ColorAccentSoft, 1};

// What a panel says when it has nothing of its kind yet ("No target locked").
inline constexpr TextStyle kVRNothing{Typeface::Hud, 24, gfx::ColorAccentDim, 0};
// A sentence in place of a list or a panel ("No active missions").
inline constexpr TextStyle kVRMessage{Typeface::Hud, 22, gfx::ColorAccentSoft, 0};
// The count of rows that did not fit ("+ 3 MORE"), and its smaller form.
inline constexpr TextStyle kVRMore{Typeface::Hud, 16, gfx::ColorAccentDim, 1.2};
inline constexpr TextStyle kVRMoreSmall{Typeface::Hud, 15, gfx::ColorAccentDim, 1.2};

}  // namespace ostrevane::ui
