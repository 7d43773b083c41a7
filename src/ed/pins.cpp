/*
 * Reads, writes and edits the list of pinned blueprint grades. decodeInto parses JSON text into
 * Pin values, drops those that name no blueprint row and clamps Rolls. Both decodePins and
 * LoadPins go through it; LoadPins hands it to base::ReadUserFile and returns decodeInto's verdict
 * to it. encodePins writes the reverse, and SavePins creates the folder and then writes that text
 * to PinsPath or to a given path. TogglePin and Pinned match pins through samePin on type, name
 * and grade, with Rolls playing no part.
 */
#include "ed/pins.h"

#include <algorithm>
#include <optional>

#include "base/files.h"
#include "base/folders.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/user_files.h"
#include "ed/engineering_data.h"

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// Shortens four long module types for labels, so "Frame Shift Drive" gives "FSD"; any other type
// comes back unchanged.
std::string_view shortType(std::string_view type) {
  if (type == "Frame Shift Drive") return "FSD";
  if (type == "Electronic Countermeasure") return "ECM";
  if (type == "Hull Reinforcement Package") return "Hull reinforcement";
  if (type == "Frame Shift Drive Interdictor") return "FSD Interdictor";
  return type;
}

// Rolls is not compared, so a pin matches whatever count it is to be made.
bool samePin(const Pin& p, std::string_view type, std::string_view name, int64_t grade) {
  return p.Type == type && p.Name == name && p.Grade == grade;
}

// One array element; a member of the wrong kind leaves its field zero.
Pin readPin(json::Value v) {
  Pin p;
  json::Fields f(v, json::Keys::Fold);
  f.Bind("Type", p.Type).Bind("Name", p.Name).Bind("Grade", p.Grade).Bind("Rolls", p.Rolls);
  return p;
}

// The pins of a file's text appended to pins; why the text was not taken when it is
// neither null nor a JSON array.
base::TextVerdict decodeInto(std::string_view text, std::vector<Pin>& pins) {
  std::expected<json::Document, std::string> doc = json::Parse(text);
  if (!doc) return doc.error();
  // A null document is taken as no pins, which is how a clear-all saved with EmptyPins::Null reads
  // back.
  if (doc->root().IsNull()) return std::nullopt;
  if (doc->root().kind() != json::Kind::Array) return "not a JSON array";
  for (json::Value element : doc->root().elements()) {
    Pin p = readPin(element);
    // A pin naming no blueprint row is skipped, but the file as a whole still counts as taken.
    if (findBlueprint(p.Type, p.Name, p.Grade) == nullptr) continue;
    // A hand-edited file may hold any count; keep it to what the planner allows.
    p.Rolls = std::clamp<int64_t>(p.Rolls, 1, kMaxRolls);
    pins.push_back(std::move(p));
  }
  return std::nullopt;
}

}  // namespace

std::string Pin::Label() const {
  std::string out;
  // Unlock rows read "Unlock <Name>", a row whose name repeats its type shows the name alone, and
  // any other row shows the short type, a colon and the name; Grade 0 adds no suffix, while Grade
  // 5 adds " G5".
  if (Type == "Unlock") {
    out = "Unlock " + Name;
  } else if (Type == Name) {
    out = Name;
  } else {
    out = std::string(shortType(Type)) + ": " + Name;
  }
  if (Grade >= 1) out += " G" + std::to_string(Grade);
  return out;
}

std::filesystem::path PinsPath() {
  std::filesystem::path root = base::UserConfigDir().value_or(base::PathFromUtf8("."));
  return root / base::PathFromUtf8("Ostrevane") / base::PathFromUtf8("engineering.json");
}

std::string encodePins(std::span<const Pin> pins, EmptyPins empty) {
  json::Writer w(json::Layout::Indented);
  // Only an empty list with EmptyPins::Null writes null; an empty list otherwise writes [], and a
  // non-empty list ignores empty.
  if (pins.empty() && empty == EmptyPins::Null) return std::move(w.Null()).Take();
  w.BeginArray();
  for (const Pin& p : pins) {
    w.BeginObject();
    w.Key("Type").String(p.Type).Key("Name").String(p.Name);
    w.Key("Grade").Int(p.Grade).Key("Rolls").Int(p.Rolls);
    w.EndObject();
  }
  w.EndArray();
  return std::move(w).Take();
}

std::vector<Pin> decodePins(std::string_view text) {
  std::vector<Pin> pins;
  (void)decodeInto(text, pins);
  return pins;
}

std::vector<Pin> LoadPins() { return LoadPins(PinsPath()); }

std::vector<Pin> LoadPins(const std::filesystem::path& path) {
  std::vector<Pin> pins;
  // ReadUserFile passes the file's text to the lambda and receives decodeInto's verdict back.
  base::ReadUserFile(path, [&pins](std::string_view text) { return decodeInto(text, pins); });
  return pins;
}

std::expected<void, std::string> SavePins(std::span<const Pin> pins, EmptyPins empty) {
  return SavePins(PinsPath(), pins, empty);
}

std::expected<void, std::string> SavePins(const std::filesystem::path& path,
                                          std::span<const Pin> pins, EmptyPins empty) {
  base::MakeDirs(path.parent_path());  // a failure shows in the write below
  if (!base::WriteUserFile(path, encodePins(pins, empty)))
    return std::unexpected("couldn't write " + base::PathToUtf8(path));
  return {};
}

std::vector<Pin> TogglePin(std::vector<Pin> pins, std::string_view type, std::string_view name,
                           int64_t grade) {
  // Only the first match is erased, so a duplicate from a hand-edited file stays, and Pinned still
  // reports it.
  auto it = std::ranges::find_if(pins, [&](const Pin& p) { return samePin(p, type, name, grade); });
  if (it != pins.end()) {
    pins.erase(it);
  } else {
    // A new pin starts at Rolls 1, the lowest count the planner allows.
    pins.push_back(Pin{std::string(type), std::string(name), grade, 1});
  }
  return pins;
}

bool Pinned(std::span<const Pin> pins, std::string_view type, std::string_view name,
            int64_t grade) {
  return std::ranges::any_of(pins, [&](const Pin& p) { return samePin(p, type, name, grade); });
}

}  // namespace ostrevane::ed
