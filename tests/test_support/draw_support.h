#pragma once
// Helpers of the drawing tests: the loaded fonts, pixel probes and PNG output.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/fonts.h"
#include "gfx/geometry.h"
#include "gfx/image.h"

namespace ostrevane::gfx {

// The built-in fonts, loaded once for the whole test binary.
const Fonts& testFonts();

// A canvas with the built-in fonts that records what is drawn on it into its log.
struct LoggedCanvas {
  DrawLog log;
  Canvas c;
  LoggedCanvas(double w, double h, double scale = 1.4) : c(NewCanvas(&testFonts(), w, h, scale)) {
    c.Log = &log;
  }
  LoggedCanvas(const LoggedCanvas&) = delete;
  LoggedCanvas& operator=(const LoggedCanvas&) = delete;
};

// The stored (premultiplied) bytes of one pixel.
Color pixelAt(const Image& img, int x, int y);

// Whether run drew text in the face, size, ink and tracking at (x, baseline) with the
// alignment; the failure message names what differs.
::testing::AssertionResult drawnAs(const TextRun& run, std::string_view text, const Font* face,
                                   double size, Color ink, double tracking, double x,
                                   double baseline, Align align = Align::Left);

// Whether every letter of every text in the log is drawn with a glyph of its face or of the
// face's fallback (drawn on a canvas of scale s): none as a face's missing-glyph picture or as
// the box of a letter no face has. The failure message names the texts and letters.
::testing::AssertionResult everyLetterHasAGlyph(const DrawLog& log, double s);

// The box that a text run covers, in panel units: across, from its left end to its right as
// drawn (Width, tracking included); down, from the top of its letters' ink to its bottom,
// descenders included. A run without ink (empty, or only blanks) has an empty box.
Rect textBox(const TextRun& run);

// Writes img as <build>/test-output/<name>.png (straight alpha) for a person to look at.
void writePng(const Image& img, std::string_view name);

// A hash of the picture's size and bytes as 16 hex digits. A test that pins it to a value
// holds the native and the Windows build to the same pixels, byte for byte.
std::string pictureHash(const Image& img);

inline std::ostream& operator<<(std::ostream& os, Color c) {
  return os << "(" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << ", " << int(c.A)
            << ")";
}

}  // namespace ostrevane::gfx

namespace ostrevane::ui {
// The panel tests draw with the same helpers.
using gfx::drawnAs;
using gfx::LoggedCanvas;
using gfx::pictureHash;
using gfx::pixelAt;
using gfx::testFonts;
using gfx::writePng;
}  // namespace ostrevane::ui
