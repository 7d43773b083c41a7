#pragma once
// The panel fonts, loaded once at start and shared by every render.

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "gfx/truetype.h"

namespace ostrevane::gfx {

struct Fonts {
  const Font* HudM = nullptr;   // Electrolize Regular: almost all text
  const Font* HudS = nullptr;   // the same font as HudM; read by no drawing
  const Font* HudB = nullptr;   // the same font as HudM; read by no drawing
  const Font* CondS = nullptr;  // Barlow Condensed SemiBold: planner lists, smaller VR figures
  const Font* CondB = nullptr;  // Barlow Condensed Bold: titles, large VR names and figures

  std::vector<FontPtr> Owned;  // the panel faces and their fallbacks
};

// The fonts that draw the letters a panel face lacks (Latin Extended-A, Cyrillic, Greek):
// Play Regular beside the HUD face, Roboto Condensed SemiBold and Bold beside the condensed
// faces.
struct FallbackFiles {
  std::span<const unsigned char> Hud, CondSemiBold, CondBold;
};

// The three built-in panel faces with their fallbacks. An error means a built-in face is
// unreadable, and the program must not go on.
[[nodiscard]] std::expected<Fonts, std::string> LoadFonts();

// The built-in fallback fonts.
FallbackFiles builtInFallbacks();

// LoadFonts from the given font files: the HUD face, condensed SemiBold, condensed Bold, and
// their fallbacks.
[[nodiscard]] std::expected<Fonts, std::string> loadFontsFrom(
    std::span<const unsigned char> hud, std::span<const unsigned char> condSemiBold,
    std::span<const unsigned char> condBold, const FallbackFiles& fallbacks = builtInFallbacks());

}  // namespace ostrevane::gfx
