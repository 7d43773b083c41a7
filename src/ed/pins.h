#pragma once
// Pinned blueprint grades and the pins file "engineering.json" (folder "Ostrevane"
// under the per-user configuration folder). These functions touch no State and take
// no lock; the application keeps its pin lists under its own mutex.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevane::ed {

// The planner's limit on how many times one pinned row is to be made.
inline constexpr int64_t kMaxRolls = 99;

// One pinned blueprint grade: Type, Name and Grade name one row of blueprintTable().
struct Pin {
  std::string Type;
  std::string Name;
  int64_t Grade = 0;  // 0 for rows without grades
  int64_t Rolls = 0;  // how many times the row is to be made; 1..kMaxRolls once loaded

  // The text that names the pin: "FSD: Increased FSD Range G5", "Unlock Kit Fowler".
  std::string Label() const;

  bool operator==(const Pin&) const = default;
};

// How SavePins writes an empty list: the planner's clear-all writes null, a list whose
// last pin was removed singly an empty array.
enum class EmptyPins { Array, Null };

// The pins file: "engineering.json" in "Ostrevane" under the per-user configuration
// folder, or under the current folder "." when the system reports none.
std::filesystem::path PinsPath();

// The pins as the file holds them: an indented JSON array (two blanks a level) of
// {"Type", "Name", "Grade", "Rolls"}, no line break at the end.
std::string encodePins(std::span<const Pin> pins, EmptyPins empty = EmptyPins::Array);
// The pins a file's text names, in file order: keys match without regard to case, a
// value of the wrong kind leaves its field zero, pins that name no blueprint row are
// dropped and Rolls is clamped to 1..kMaxRolls. Null, [] and text that is not JSON give
// no pins.
std::vector<Pin> decodePins(std::string_view text);

// The pins of the pins file; no pins when it is missing or unreadable. Never fails.
std::vector<Pin> LoadPins();
// Writes the pins file whole (".tmp" beside it, then renamed over it), making its
// folder first; the previous file stays until the rename succeeds. A file that LoadPins
// could not take whole is kept beside it first (user_files.h).
[[nodiscard]] std::expected<void, std::string> SavePins(std::span<const Pin> pins,
                                                        EmptyPins empty = EmptyPins::Array);
[[nodiscard]] std::expected<void, std::string> SavePins(const std::filesystem::path& path,
                                                        std::span<const Pin> pins,
                                                        EmptyPins empty = EmptyPins::Array);
std::vector<Pin> LoadPins(const std::filesystem::path& path);

// pins without the first pin of that type, name and grade when it holds one (the
// others keep their order), else pins with {type, name, grade, Rolls 1} appended.
std::vector<Pin> TogglePin(std::vector<Pin> pins, std::string_view type, std::string_view name,
                           int64_t grade);
// Whether pins holds one of that type, name and grade (Rolls plays no part).
bool Pinned(std::span<const Pin> pins, std::string_view type, std::string_view name,
            int64_t grade);

}  // namespace ostrevane::ed
