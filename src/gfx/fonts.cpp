/*
 * Builds the panel font set from font bytes. Each panel face's fallback is parsed first, and its
 * pointer is handed to the face's parse. Every parsed font is kept in Fonts::Owned, and the face
 * slots point at those fonts. The first parse that fails ends loading and its message is returned
 * as it is. LoadFonts passes the byte arrays linked into the program, and so does
 * builtInFallbacks.
 */
#include "gfx/fonts.h"

#include <cstddef>

// The font files built into the program (see CMakeLists.txt).
extern const unsigned char ostrevane_font_hud[];
extern const std::size_t ostrevane_font_hud_size;
extern const unsigned char ostrevane_font_cond_semibold[];
extern const std::size_t ostrevane_font_cond_semibold_size;
extern const unsigned char ostrevane_font_cond_bold[];
extern const std::size_t ostrevane_font_cond_bold_size;
extern const unsigned char ostrevane_font_hud_fallback[];
extern const std::size_t ostrevane_font_hud_fallback_size;
extern const unsigned char ostrevane_font_cond_semibold_fallback[];
extern const std::size_t ostrevane_font_cond_semibold_fallback_size;
extern const unsigned char ostrevane_font_cond_bold_fallback[];
extern const std::size_t ostrevane_font_cond_bold_fallback_size;

namespace ostrevane::gfx {

std::expected<Fonts, std::string> loadFontsFrom(std::span<const unsigned char> hud,
                                                std::span<const unsigned char> condSemiBold,
                                                std::span<const unsigned char> condBold,
                                                const FallbackFiles& fallbacks) {
  Fonts fonts;
  auto add = [&](std::span<const unsigned char> bytes, std::string name,
                 const Font* fallback) -> std::expected<const Font*, std::string> {
    // Parses the bytes under the given name with fallback as the font to fall back to; the
    // fallbacks themselves get nullptr. On success the font is stored in Owned.
    std::expected<FontPtr, std::string> font = parseFont(bytes, std::move(name), fallback);
    if (!font) return std::unexpected(font.error());
    fonts.Owned.push_back(std::move(*font));
    return fonts.Owned.back().get();
  };
  // Each panel face with the fallback parsed before it.
  auto addPair = [&](std::span<const unsigned char> bytes, std::string name,
                     std::span<const unsigned char> fallbackBytes, std::string fallbackName,
                     const Font*& slot) -> std::expected<void, std::string> {
    // The fallback must exist before the face, because the face's parse takes its pointer.
    std::expected<const Font*, std::string> fallback = add(fallbackBytes, std::move(fallbackName), nullptr);
    if (!fallback) return std::unexpected(fallback.error());
    std::expected<const Font*, std::string> font = add(bytes, std::move(name), *fallback);
    if (!font) return std::unexpected(font.error());
    // The slot is set only when both parses succeed.
    slot = *font;
    return {};
  };
  // The HUD pair is parsed first; if it fails, the condensed faces are never parsed.
  if (auto ok = addPair(hud, "Electrolize", fallbacks.Hud, "Play", fonts.HudM); !ok)
    return std::unexpected(ok.error());
  // All three HUD slots share the one parsed font.
  fonts.HudS = fonts.HudB = fonts.HudM;
  if (auto ok = addPair(condSemiBold, "Barlow Condensed SemiBold", fallbacks.CondSemiBold,
                        "Roboto Condensed SemiBold", fonts.CondS);
      !ok)
    return std::unexpected(ok.error());
  if (auto ok = addPair(condBold, "Barlow Condensed Bold", fallbacks.CondBold,
                        "Roboto Condensed Bold", fonts.CondB);
      !ok)
    return std::unexpected(ok.error());
  return fonts;
}

// Spans over the linked fallback arrays, in the Hud, CondSemiBold, CondBold order of
// FallbackFiles.
FallbackFiles builtInFallbacks() {
  return {{ostrevane_font_hud_fallback, ostrevane_font_hud_fallback_size},
          {ostrevane_font_cond_semibold_fallback, ostrevane_font_cond_semibold_fallback_size},
          {ostrevane_font_cond_bold_fallback, ostrevane_font_cond_bold_fallback_size}};
}

// Takes the default fallbacks of loadFontsFrom, which are the built-in ones.
std::expected<Fonts, std::string> LoadFonts() {
  return loadFontsFrom({ostrevane_font_hud, ostrevane_font_hud_size},
                       {ostrevane_font_cond_semibold, ostrevane_font_cond_semibold_size},
                       {ostrevane_font_cond_bold, ostrevane_font_cond_bold_size});
}

}  // namespace ostrevane::gfx
