#include "gfx/fonts.h"

#include <cstddef>

// The font files built into the program (see CMakeLists.txt).
extern const unsigned char ostrevane_font_hud[];
extern const std::size_t ostrevane_font_hud_size;
extern const unsigned char ostrevane_font_cond_semibold[];
extern const std::size_t ostrevane_font_cond_semibold_size;
extern const unsigned char ostrevane_font_cond_bold[];
extern const std::size_t ostrevane_font_cond_bold_size;

namespace ostrevane::gfx {

std::expected<Fonts, std::string> loadFontsFrom(std::span<const unsigned char> hud,
                                                std::span<const unsigned char> condSemiBold,
                                                std::span<const unsigned char> condBold) {
  Fonts fonts;
  auto add = [&](std::span<const unsigned char> bytes, std::string name,
                 const Font*& slot) -> std::expected<void, std::string> {
    std::expected<FontPtr, std::string> font = parseFont(bytes, std::move(name));
    if (!font) return std::unexpected(font.error());
    slot = font->get();
    fonts.Owned.push_back(std::move(*font));
    return {};
  };
  if (auto ok = add(hud, "Electrolize", fonts.HudM); !ok) return std::unexpected(ok.error());
  fonts.HudS = fonts.HudB = fonts.HudM;
  if (auto ok = add(condSemiBold, "Barlow Condensed SemiBold", fonts.CondS); !ok)
    return std::unexpected(ok.error());
  if (auto ok = add(condBold, "Barlow Condensed Bold", fonts.CondB); !ok)
    return std::unexpected(ok.error());
  return fonts;
}

std::expected<Fonts, std::string> LoadFonts() {
  return loadFontsFrom({ostrevane_font_hud, ostrevane_font_hud_size},
                       {ostrevane_font_cond_semibold, ostrevane_font_cond_semibold_size},
                       {ostrevane_font_cond_bold, ostrevane_font_cond_bold_size});
}

}  // namespace ostrevane::gfx
