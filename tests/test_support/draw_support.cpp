/*
 * Gives the drawing tests shared fonts, pixel probes, checks of recorded text runs, ink boxes of
 * runs, PNG output and picture hashes. The fonts load once into a function-local static, and a
 * failed load aborts the binary, so every other helper can rely on them. drawnAs and
 * everyLetterHasAGlyph gather every mismatch into one gtest failure message. writePng and
 * pictureHash read the image's stored premultiplied bytes.
 */
#include "test_support/draw_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sstream>
#include <vector>

#include "base/utf.h"
#include "gfx/face.h"
#include "gfx/truetype.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ostrevane::gfx {

// The static is built on the first call only. A load failure prints and aborts instead of letting
// tests run without fonts.
const Fonts& testFonts() {
  static const Fonts fonts = [] {
    std::expected<Fonts, std::string> loaded = LoadFonts();
    if (!loaded) {
      std::fprintf(stderr, "built-in fonts: %s\n", loaded.error().c_str());
      std::abort();
    }
    return std::move(*loaded);
  }();
  return fonts;
}

Color pixelAt(const Image& img, int x, int y) {
  const std::uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult drawnAs(const TextRun& run, std::string_view text, const Font* face,
                                   double size, Color ink, double tracking, double x,
                                   double baseline, Align align) {
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  bool ok = true;
  // Each differing field appends "what is got; " to the one message, so a single call reports
  // every difference. All comparisons, doubles included, are exact.
  auto check = [&](bool same, const char* what, auto got) {
    if (same) return;
    ok = false;
    result << what << " is " << got << "; ";
  };
  check(run.Text == text, "the text", run.Text);
  check(run.Face == face, "the face", static_cast<const void*>(run.Face));
  check(run.Size == size, "the size", run.Size);
  check(run.Ink == ink, "the ink", run.Ink);
  check(run.Tracking == tracking, "the tracking", run.Tracking);
  check(run.X == x, "x", run.X);
  check(run.Y == baseline, "the baseline", run.Y);
  check(run.Alignment == align, "the alignment", int(run.Alignment));
  return ok ? ::testing::AssertionSuccess() : result;
}

::testing::AssertionResult everyLetterHasAGlyph(const DrawLog& log, double s) {
  std::ostringstream missing;
  for (const TextRun& run : log.Texts) {
    SizedFace& fc = face(*run.Face, run.Size * s);
    base::ForEachRune(run.Text, [&](char32_t r) {
      const Letter l = fc.LetterOf(r);
      // Glyph 0 is a face's missing-glyph picture and kBoxGlyph is the box, and either counts as
      // missing. std::dec restores decimal after the hex code point.
      if (l.Glyph == 0 || l.Glyph == kBoxGlyph)
        missing << "U+" << std::hex << std::uppercase << std::uint32_t(r) << std::dec << " of \""
                << run.Text << "\"; ";
    });
  }
  if (missing.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn without a glyph: " << missing.str();
}

Rect textBox(const TextRun& run) {
  double left = run.X;
  // Worked: with X 100 and Width 40, left is 60 for Right and 80 for Center.
  if (run.Alignment == Align::Right) left -= run.Width;
  if (run.Alignment == Align::Center) left -= run.Width / 2;
  double top = 0, bottom = 0;
  bool inked = false;
  base::ForEachRune(run.Text, [&](char32_t r) {
    const Font* font = run.Face;
    int glyph = glyphIndex(*font, r);
    // The glyph comes from the run's face, then its fallback. If neither has the letter, the
    // face's capital H gives the ink.
    if (glyph == 0 && fallbackOf(*font) != nullptr) {
      font = fallbackOf(*font);
      glyph = glyphIndex(*font, r);
    }
    // A letter no face has is drawn as a box over the capital H's ink.
    if (glyph == 0) {
      font = run.Face;
      glyph = glyphIndex(*font, U'H');
    }
    const std::optional<GlyphBounds> b = glyphBounds(*font, glyph);
    if (!b) return;
    const double units = run.Size / unitsPerEm(*font);
    // Glyph bounds are in font units with y up, while panel y runs down. With Size 20, 1000 units
    // per em and Y1 700, the top sits 14 above the baseline.
    const double glyphTop = run.Y - b->Y1 * units, glyphBottom = run.Y - b->Y0 * units;
    top = inked ? std::min(top, glyphTop) : glyphTop;
    bottom = inked ? std::max(bottom, glyphBottom) : glyphBottom;
    inked = true;
  });
  // With no inked letter the box has zero size at the run's left end on its baseline.
  if (!inked) return {left, run.Y, 0, 0};
  return {left, top, run.Width, bottom - top};
}

void writePng(const Image& img, std::string_view name) {
  if (img.Width < 1 || img.Height < 1) return;
  std::vector<std::uint8_t> straight(img.Pix.begin(), img.Pix.end());
  for (std::size_t i = 0; i < straight.size(); i += 4) {
    const unsigned a = straight[i + 3];
    for (int k = 0; k < 3; ++k)
      straight[i + k] =
          a == 0 ? 0 : std::uint8_t(std::min(255u, (straight[i + k] * 255u + a / 2) / a));
  }
  const std::filesystem::path dir = OSTREVANE_TEST_OUTPUT;
  std::error_code ec;
  // The errors of making the directory and of writing the file are ignored.
  std::filesystem::create_directories(dir, ec);
  const std::string path = (dir / (std::string(name) + ".png")).string();
  stbi_write_png(path.c_str(), img.Width, img.Height, 4, straight.data(), img.Width * 4);
}

std::string pictureHash(const Image& img) {
  // FNV-1a over the width, the height and the bytes.
  std::uint64_t h = 14695981039346656037ull;
  const auto add = [&](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (const int side : {img.Width, img.Height}) {
    // Width and height each go in as four bytes, low byte first, so the same bytes in a different
    // shape hash apart.
    for (int k = 0; k < 4; ++k) add(std::uint8_t(unsigned(side) >> (8 * k)));
  }
  for (const std::uint8_t b : img.Pix) add(b);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the last digit four bits at a time, so the hex reads most significant first and
  // keeps leading zeros.
  for (int i = 15; i >= 0; --i, h >>= 4) out[std::size_t(i)] = kHex[h & 15];
  return out;
}

}  // namespace ostrevane::gfx
