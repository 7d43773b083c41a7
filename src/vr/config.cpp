/*
 * Reads and writes the settings file vr.json. loadConfig has base::ReadUserFile pass the text to
 * decodeInto, which fills a default Config field by field. It then moves the old Main and Strip
 * placements into Panels, runs clampPanels so every catalogue panel has a usable placement, and
 * resets out-of-range numbers. encodeConfig writes the same fields back, and Config::save puts
 * that text at configPath.
 */
#include "vr/config.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/files.h"
#include "base/folders.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/user_files.h"
#include "ui/panel_specs.h"

namespace ostrevane::vr {
namespace json = base::json;

namespace {

struct DefaultPanel {
  std::string_view key;
  PanelPos pos;
};

// One default per catalogue panel, in ui::PanelSpecs order. The array's size is the panel count,
// so too many entries do not compile, and the check below catches a key at the wrong index.
constexpr std::array<DefaultPanel, ui::kPanelCount> kDefaultPanels = {{
    {"strip", {0, 0.26, -0.8, 0.44, true}},
    {"auto", {-0.38, -0.24, -0.62, 0.4, true}},
    {"survey", {0.38, -0.24, -0.62, 0.4, false}},
    {"bio", {-0.44, 0.3, -0.72, 0.34, false}},
    {"combat", {0.44, 0.04, -0.64, 0.38, false}},
    {"trade", {0.66, -0.2, -0.44, 0.38, false}},
    {"route", {-0.42, 0.02, -0.66, 0.36, false}},
    {"missions", {0.44, 0.3, -0.72, 0.34, false}},
    {"carrier", {-0.66, -0.2, -0.44, 0.38, false}},
    {"colony", {-0.66, 0.1, -0.44, 0.38, false}},
    {"mining", {0.66, 0.1, -0.44, 0.38, false}},
    {"engineering", {-0.66, 0.4, -0.44, 0.34, false}},
    {"screen", {0, 0.25, -1.6, 1.2, false}},
}};

consteval bool defaultsFollowCatalogue() {
  for (std::size_t i = 0; i < kDefaultPanels.size(); ++i) {
    if (kDefaultPanels[i].key != ui::PanelSpecs[i].Key) return false;
  }
  return true;
}
static_assert(defaultsFollowCatalogue());

// Placements that earlier versions wrote as defaults.
constexpr PanelPos kOldCombatTradeDefault{0.38, -0.24, -0.62, 0.4, false};
constexpr PanelPos kOldBioDefault{0.4, 0.02, -0.66, 0.36, false};

// A panel object decodes from zero values, as each map entry does in the file.
void bindPanel(json::Fields& f, PanelPos& p) {
  f.Bind("X", p.X).Bind("Y", p.Y).Bind("Z", p.Z).Bind("Width", p.Width).Bind("On", p.On);
}

// A non-object sets out to all zeros and returns false. For an object, out keeps whatever fields
// bound, and the result is what f.ok() reports.
bool readPanel(json::Value v, PanelPos& out) {
  PanelPos p;
  if (v.kind() != json::Kind::Object) {
    out = p;
    return false;
  }
  json::Fields f(v, json::Keys::Fold);
  bindPanel(f, p);
  out = p;
  return f.ok();
}

void bindOptionalPanel(json::Fields& f, std::string_view key, std::optional<PanelPos>& target) {
  json::Value v = f.Get(key);
  // A null value leaves target as it was. Any other value is stored even when it failed to read,
  // after the fields are marked failed.
  if (v.IsNull()) return;
  PanelPos p;
  if (!readPanel(v, p)) f.Fail();
  target = p;
}

// The file's text decoded into c; why it was not taken when it is no JSON object.
base::TextVerdict decodeInto(std::string_view text, Config& c) {
  auto doc = json::Parse(text);
  if (!doc) return doc.error();
  json::Value root = doc->root();
  if (root.IsNull()) return std::nullopt;
  if (root.kind() != json::Kind::Object) return "not a JSON object";
  json::Fields f(root, json::Keys::Fold);
  if (json::Value panels = f.Get("Panels"); panels.kind() == json::Kind::Object) {
    for (const json::Member& m : panels.members()) {
      if (m.value.IsNull()) continue;  // null leaves the entry as it was
      PanelPos p;
      // The result is not checked, so a non-object entry such as "combat": 5 is stored as all
      // zeros. clampPanels then sets its width to 0.38 and Z to -0.64, while X and Y stay 0 and
      // the panel stays off.
      readPanel(m.value, p);
      c.Panels[std::string(m.key)] = p;
    }
  }
  f.Bind("BgAlpha", c.BgAlpha)
      .Bind("HideInMaps", c.HideInMaps)
      .Bind("Galactic", c.Galactic)
      .Bind("JoyMid", c.JoyMid)
      .Bind("JoyPid", c.JoyPid)
      .Bind("JoyName", c.JoyName)
      .Bind("JoyButton", c.JoyButton)
      .Bind("TradeLY", c.TradeLY)
      .Bind("TradeDays", c.TradeDays)
      .Bind("TradeOff", c.TradeOff)
      .Bind("SpanshOff", c.SpanshOff)
      .Bind("ScreenExe", c.ScreenExe)
      .Bind("ScreenTitle", c.ScreenTitle)
      .Bind("ScreenMon", c.ScreenMon)
      .Bind("JournalDir", c.JournalDir)
      .Bind("WinX", c.WinX)
      .Bind("WinY", c.WinY)
      .Bind("WinW", c.WinW)
      .Bind("WinH", c.WinH);
  bindOptionalPanel(f, "Main", c.Main);
  bindOptionalPanel(f, "Strip", c.Strip);
  // A field of the wrong type keeps its default; the good ones are kept.
  return std::nullopt;
}

void clampPanels(Config& c) {
  for (const DefaultPanel& d : kDefaultPanels) {
    auto it = c.Panels.find(std::string(d.key));
    // A catalogue panel missing from the file starts from its default. Keys outside the catalogue
    // are never visited and stay as read.
    PanelPos p = it != c.Panels.end() ? it->second : d.pos;
    // The comparison includes On, so only a stored default that is still off matches. A match
    // takes the new position and width and leaves On as read.
    bool oldDefault = ((d.key == "combat" || d.key == "trade") && p == kOldCombatTradeDefault) ||
                      (d.key == "bio" && p == kOldBioDefault);
    if (oldDefault) {
      p.X = d.pos.X;
      p.Y = d.pos.Y;
      p.Z = d.pos.Z;
      p.Width = d.pos.Width;
    }
    double maxWidth = d.key == "screen" ? 3 : 1.5;
    // For example, a width of 2 is kept for "screen" (limit 3) but replaced by 0.4 for "auto". A Z
    // of -0.1 (too close) or below -3 goes back to the default.
    if (p.Width < 0.1 || p.Width > maxWidth) p.Width = d.pos.Width;
    if (p.Z > -0.2 || p.Z < -3) p.Z = d.pos.Z;
    p.X = std::clamp(p.X, -1.5, 1.5);
    p.Y = std::clamp(p.Y, -1.5, 1.5);
    c.Panels[std::string(d.key)] = p;
  }
}

void writePanel(json::Writer& w, const PanelPos& p) {
  w.BeginObject();
  w.Key("X").Double(p.X).Key("Y").Double(p.Y).Key("Z").Double(p.Z);
  w.Key("Width").Double(p.Width).Key("On").Bool(p.On);
  w.EndObject();
}

}  // namespace

const PanelPos& defaultPanel(std::string_view key) {
  for (const DefaultPanel& d : kDefaultPanels) {
    if (d.key == key) return d.pos;
  }
  static const PanelPos none;
  return none;
}

std::filesystem::path configPath() {
  std::filesystem::path dir = base::UserConfigDir().value_or(std::filesystem::path("."));
  return dir / "Ostrevane" / "vr.json";
}

Config loadConfig() {
  Config c;
  base::ReadUserFile(configPath(), [&c](std::string_view text) { return decodeInto(text, c); });
  // The older Main and Strip placements replace "auto" and "strip" before clamping, so they are
  // checked like the rest. They are then reset so encodeConfig does not write them again.
  if (c.Main) {
    c.Panels["auto"] = *c.Main;
    c.Main.reset();
  }
  if (c.Strip) {
    c.Panels["strip"] = *c.Strip;
    c.Strip.reset();
  }
  clampPanels(c);
  // A non-zero monitor drops both itself and the remembered screen title, so loadConfig returns
  // ScreenMon 0 every time.
  if (c.ScreenMon != 0) {
    c.ScreenTitle.clear();
    c.ScreenMon = 0;
  }
  // For example, a BgAlpha of 0.2 or 1.3 becomes 0.78, and a trade range or day count of 0 becomes
  // 50 or 7.
  if (c.BgAlpha < 0.3 || c.BgAlpha > 1) c.BgAlpha = 0.78;
  if (c.TradeLY < 1) c.TradeLY = 50;
  if (c.TradeDays < 1) c.TradeDays = 7;
  return c;
}

std::string encodeConfig(const Config& c) {
  json::Writer w;
  w.BeginObject();
  w.Key("Panels").BeginObject();
  for (const auto& [key, pos] : c.Panels) {
    w.Key(key);
    writePanel(w, pos);
  }
  w.EndObject();
  w.Key("BgAlpha").Double(c.BgAlpha);
  w.Key("HideInMaps").Bool(c.HideInMaps);
  w.Key("Galactic").Bool(c.Galactic);
  w.Key("JoyMid").Uint(c.JoyMid);
  w.Key("JoyPid").Uint(c.JoyPid);
  w.Key("JoyName").String(c.JoyName);
  w.Key("JoyButton").Int(c.JoyButton);
  w.Key("TradeLY").Int(c.TradeLY);
  w.Key("TradeDays").Int(c.TradeDays);
  w.Key("TradeOff").Bool(c.TradeOff);
  w.Key("SpanshOff").Bool(c.SpanshOff);
  // These are written only when set, and Main and Strip below only when present, which loadConfig
  // leaves them not.
  if (!c.ScreenExe.empty()) w.Key("ScreenExe").String(c.ScreenExe);
  if (!c.ScreenTitle.empty()) w.Key("ScreenTitle").String(c.ScreenTitle);
  if (c.ScreenMon != 0) w.Key("ScreenMon").Int(c.ScreenMon);
  if (!c.JournalDir.empty()) w.Key("JournalDir").String(c.JournalDir);
  w.Key("WinX").Int(c.WinX).Key("WinY").Int(c.WinY).Key("WinW").Int(c.WinW).Key("WinH").Int(c.WinH);
  if (c.Main) writePanel(w.Key("Main"), *c.Main);
  if (c.Strip) writePanel(w.Key("Strip"), *c.Strip);
  w.EndObject();
  return std::move(w).Take();
}

void Config::save() const {
  std::filesystem::path path = configPath();
  base::MakeDirs(path.parent_path());
  base::WriteUserFile(path, encodeConfig(*this));
}

}  // namespace ostrevane::vr
