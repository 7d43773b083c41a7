#pragma once
// The panel loop's decisions, each a plain function: overlay names and sort order,
// the clock part of the render key, which context the panels are drawn with and
// whether the AUTO panel would repeat a dedicated panel, the state texts, whether
// a panel is shown, and when its picture is uploaded.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/time.h"
#include "gfx/image.h"
#include "ui/panel_reads.h"
#include "ui/panel_specs.h"
#include "vr/config.h"

namespace ostrevane::ed {
struct State;
}

namespace ostrevane::vr {

// Whether two pictures' bytes are the same. At memory speed where memcmp is: the Windows
// program links its own (desktop/crt_windows.cpp), as the C library under Wine compares
// a byte at a time.
bool samePix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// Whether two pictures are the same: their sizes and their bytes.
bool samePicture(const gfx::Image& a, const gfx::Image& b);

// "druskel.ostrevane." + the catalogue key.
std::string overlayKey(const ui::PanelSpec& spec);
// "Ostrevane " + the title in lower case.
std::string overlayName(const ui::PanelSpec& spec);

// The settings' placement of the panel with this key; the zero placement when absent.
PanelPos panelPos(const Config& cfg, std::string_view key);
// Whether the settings switch the panel with this key on.
bool panelOn(const Config& cfg, std::string_view key);

// Nearer panels draw over farther ones: 10 + max(0, trunc((4 - d) · 100)) for a
// panel d metres from the seated origin.
std::uint32_t sortOrder(const PanelPos& p);

// The clock part of the render key at now: Unix seconds while mining was active
// within the last 900 s, else Unix seconds / 5. Takes the State's Mu.
std::int64_t slowTick(ed::State& st, base::Time now);

// The contexts of one render pass.
struct passContext {
  int shown = 0;          // the context the control window names (manual, else automatic)
  int drawn = 0;          // the context the panels are drawn with, 1..3
  std::string duplicate;  // upper-case key of the dedicated panel that already shows what
                          // the AUTO panel would show, or empty
};

// From the manual context (kContextAuto for none), the automatic one (1..3), whether an
// exobiology sample is being taken and the settings' on switches.
passContext choosePassContext(int manual, int automatic, bool sampling, const Config& cfg);

// What decides one catalogue panel's state text and visibility in a pass.
struct panelFacts {
  bool on = false;
  bool pause = false;
  bool live = false;            // the game is live or panels are forced on
  bool inMap = false;           // the settings hide panels in the maps and a map shows
  bool drawn = false;           // a picture was drawn this pass
  bool hiddenByButton = false;  // the AUTO panel while the manual context is hidden
  std::string_view duplicate;   // the AUTO panel's duplicate, or empty
  bool connected = false;
};

std::string panelStateText(const panelFacts& f);
bool panelVisible(const panelFacts& f);

// The screen panel's state text; status is the capture's own status line.
std::string screenStateText(bool on, bool pause, bool inMap, bool connected, bool hasTarget, bool visible,
                            std::string_view status);

// A position on a body, as the status snapshot gives it.
struct bodyPosition {
  double lat = 0;
  double lon = 0;
  double radius = 0;

  bool operator==(const bodyPosition&) const = default;
};

// What the panels of one render pass are drawn from: change counts and the few values of
// the status snapshot that a panel reads alone.
struct passInputs {
  std::uint64_t game = 0;      // ed::GameRevision of the State
  std::uint64_t inventory = 0;  // InventoryVersion of the State
  double fuel = 0;             // ed::Fuel of the State
  std::uint32_t flags = 0;     // the status snapshot's flags
  std::string_view body;       // the status snapshot's body name
  bool onBody = false;         // the status snapshot gives a position on a body
  bodyPosition position;
  std::uint64_t settings = 0;  // the settings revision of the pass's copy
  std::uint64_t lookups = 0;   // trev
  bool asking = false;         // a lookup is switched on
  std::uint64_t pins = 0;      // pinsRev
  base::Time now;
  int context = 0;             // the context the panels are drawn with
  bool manual = false;         // the player chose the context
};

// The part of a pass's inputs that a panel reading reads is drawn from (the rest zero).
struct drawKey {
  std::uint64_t game = 0;
  std::uint64_t inventory = 0;
  double fuel = 0;
  std::uint32_t flags = 0;
  std::string body;
  bool onBody = false;
  bodyPosition position;
  std::uint64_t settings = 0;
  std::uint64_t lookups = 0;
  std::uint64_t pins = 0;
  std::int64_t askedAt = 0;  // the pass's time in steps of ui::kAskLookupsAgain, while asking
  int context = 0;
  bool manual = false;

  bool operator==(const drawKey&) const = default;
};
drawKey drawKeyFor(const ui::PanelReads& reads, const passInputs& in);

// What a panel's last picture was drawn from, when, and where the clock may turn it.
struct panelDrawn {
  drawKey key;
  base::Time at;
  std::optional<base::Time> clockChange;
};
// Whether a panel is drawn again at now from key: it never was, something it reads
// changed, the clock reached where it may turn the picture, or the clock went back.
bool drawAgain(const std::optional<panelDrawn>& last, const drawKey& key, base::Time now);

inline constexpr std::chrono::milliseconds kTextureUploadGap{400};
inline constexpr std::chrono::milliseconds kRawUploadGap{1500};

enum class uploadStep {
  none,    // the overlay already has this picture
  upload,  // upload it now
  wait,    // the last upload is too recent: mark it pending
};

// For a visible panel whose new picture changed (differs from the last uploaded, or
// none was); sinceLast is the time since the panel's last upload (none when it never was).
uploadStep uploadDecision(bool changed, bool pending, std::optional<std::chrono::nanoseconds> sinceLast,
                          bool rawPath);

}  // namespace ostrevane::vr
