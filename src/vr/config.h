#pragma once
// The settings file "vr.json": where each panel floats, the learnt joystick
// button, the lookup switches, the remembered screen source and the control
// window's rectangle. Read once at start, written whole after every change.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace ostrevane::vr {

// One panel's placement in metres from SteamVR's seated origin (X right, Y up,
// negative Z in front of the user), its width in metres and whether it is on.
struct PanelPos {
  double X = 0;
  double Y = 0;
  double Z = 0;
  double Width = 0;
  bool On = false;

  bool operator==(const PanelPos&) const = default;
};

struct Config {
  std::map<std::string, PanelPos> Panels;  // by panel key; written in sorted order
  double BgAlpha = 0.78;
  bool HideInMaps = true;
  bool Galactic = true;  // kept and written back
  std::uint16_t JoyMid = 0;
  std::uint16_t JoyPid = 0;
  std::string JoyName;
  std::int64_t JoyButton = -1;  // 0-based, -1 for none
  std::int64_t TradeLY = 50;
  std::int64_t TradeDays = 7;
  bool TradeOff = false;
  bool SpanshOff = false;
  std::string ScreenExe;    // omitted when empty
  std::string ScreenTitle;  // omitted when empty
  std::int64_t ScreenMon = 0;  // omitted when 0
  std::string JournalDir;   // omitted when empty
  std::int64_t WinX = 0, WinY = 0, WinW = 0, WinH = 0;
  std::optional<PanelPos> Main;   // older files only: the AUTO panel
  std::optional<PanelPos> Strip;  // older files only: the status strip

  // Writes the file whole (".tmp" then rename); a failure leaves the old file. A file
  // that loadConfig could not take whole is kept beside it first (user_files.h).
  void save() const;
};

// The default placement of the panel with this catalogue key.
const PanelPos& defaultPanel(std::string_view key);

// The per-user configuration folder (else "."), then "Ostrevane", then "vr.json".
std::filesystem::path configPath();

// The settings with defaults, migrations and clamps; never an error. A file that cannot
// be read or is no JSON object gives the defaults.
Config loadConfig();

// The text save writes (Go's indented JSON, fields in order, empty ones left out).
std::string encodeConfig(const Config& cfg);

}  // namespace ostrevane::vr
