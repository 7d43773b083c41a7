/*
 * Wraps stb_truetype behind the opaque Font that truetype.h declares. parseFont first checks the
 * table directory itself, then lets stbtt_InitFont read the same bytes, takes unitsPerEm from the
 * head table and builds a GposKern when a GPOS table is present. The query functions then read
 * only the stored stbtt_fontinfo and the kerning reader. kernUnits and hasKerning use GposKern
 * whenever hasGpos is set, and the 'kern' table otherwise.
 */
#include "gfx/truetype.h"

#include <cstdint>
#include <optional>

#include "gfx/face.h"
#include "gfx/gpos_kern.h"

// stb_truetype is compiled here and only here, with internal linkage.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace ostrevane::gfx {

struct Font {
  std::string name;
  stbtt_fontinfo info{};
  int unitsPerEm = 0;
  const Font* fallback = nullptr;
  bool hasGpos = false;
  GposKern kern;
};

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads big-endian numbers, as font files store them; the caller must first make sure the bytes
// exist, as readDirectory does before each read.
std::uint16_t u16(Bytes d, std::size_t off) { return std::uint16_t(d[off] << 8 | d[off + 1]); }
std::uint32_t u32(Bytes d, std::size_t off) { return std::uint32_t(u16(d, off)) << 16 | u16(d, off + 2); }

// Packs four characters big-endian, so tag("head") equals the u32 read at the start of a table
// record naming that table.
constexpr std::uint32_t tag(const char (&t)[5]) {
  return std::uint32_t(t[0]) << 24 | std::uint32_t(t[1]) << 16 | std::uint32_t(t[2]) << 8 |
         std::uint32_t(t[3]);
}

// Each field stays empty when the directory has no such table.
struct Tables {
  std::optional<Bytes> head, gpos;
};

// Checks the file's table directory (stb_truetype trusts it) and finds the tables read here.
std::expected<Tables, std::string> readDirectory(Bytes d) {
  // The directory's fixed part is 12 bytes: the version, then the table count at offset 4.
  if (d.size() < 12) return std::unexpected("the data is too short for a font");
  const std::uint32_t version = u32(d, 0);
  if (version != 0x00010000 && version != tag("true") && version != tag("OTTO"))
    return std::unexpected("the data is not a TrueType or OpenType font");
  const std::size_t count = u16(d, 4);
  // Each table record takes 16 bytes after the header: tag, checksum, offset at +8 and length at
  // +12. For example, 10 tables need 12 + 160 = 172 bytes.
  if (12 + 16 * count > d.size()) return std::unexpected("its table directory is cut off");
  Tables t;
  bool cmap = false, hhea = false, hmtx = false, maxp = false, glyf = false, loca = false,
       cff = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t rec = 12 + 16 * i;
    const std::uint32_t name = u32(d, rec), off = u32(d, rec + 8), len = u32(d, rec + 12);
    // Testing len against d.size() - off, and only once off ≤ d.size(), avoids the overflow that
    // off + len could hit.
    if (off > d.size() || len > d.size() - off) {
      // Spells the four tag bytes back out for the error message.
      const char text[5] = {char(name >> 24), char(name >> 16), char(name >> 8), char(name), 0};
      return std::unexpected(std::string("its table ") + text + " lies outside the data");
    }
    const Bytes table = d.subspan(off, len);
    if (name == tag("head")) t.head = table;
    if (name == tag("GPOS")) t.gpos = table;
    cmap |= name == tag("cmap");
    hhea |= name == tag("hhea");
    hmtx |= name == tag("hmtx");
    maxp |= name == tag("maxp");
    glyf |= name == tag("glyf");
    loca |= name == tag("loca");
    cff |= name == tag("CFF ");
  }
  // Outlines need either glyf with loca (TrueType) or CFF.
  if (!t.head || !cmap || !hhea || !hmtx || !maxp || !((glyf && loca) || cff))
    return std::unexpected("it lacks a table every font needs");
  // head must be at least 54 bytes so that unitsPerEm at offset 18 can be read; a zero there is
  // refused.
  if (t.head->size() < 54 || u16(*t.head, 18) == 0)
    return std::unexpected("its head table is damaged");
  return t;
}

}  // namespace

// Drops the sized faces built from f before f's memory is freed.
void FontDeleter::operator()(const Font* f) const {
  forgetFaces(f);
  delete f;
}

std::expected<FontPtr, std::string> parseFont(std::span<const unsigned char> bytes,
                                              std::string name, const Font* fallback) {
  auto fail = [&](const std::string& why) {
    return std::unexpected("font " + name + ": " + why);
  };
  std::expected<Tables, std::string> tables = readDirectory(bytes);
  if (!tables) return fail(tables.error());
  auto font = std::make_unique<Font>();
  font->name = std::move(name);
  // Offset 0 selects the first font in the data.
  if (!stbtt_InitFont(&font->info, bytes.data(), 0)) return fail("its tables cannot be read");
  font->unitsPerEm = u16(*tables->head, 18);
  font->fallback = fallback;
  if (tables->gpos) {
    font->hasGpos = true;
    font->kern = GposKern(*tables->gpos);
  }
  // Handed over as a FontPtr, so FontDeleter runs when it goes.
  return FontPtr(font.release());
}

const std::string& fontName(const Font& f) { return f.name; }

const Font* fallbackOf(const Font& f) { return f.fallback; }

int unitsPerEm(const Font& f) { return f.unitsPerEm; }

int glyphIndex(const Font& f, char32_t r) {
  // Code points past U+10FFFF get glyph 0 without reaching stb_truetype.
  if (r > 0x10FFFF) return 0;
  return stbtt_FindGlyphIndex(&f.info, int(r));
}

int advanceUnits(const Font& f, int glyph) {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
  return advance;
}

int kernUnits(const Font& f, int left, int right) {
  // stb_truetype's own GPOS reading stops at the first lookup that covers the left glyph,
  // which loses pairs such as Barlow's ", T"; its 'kern' table reading is sound.
  if (f.hasGpos) return f.kern.Kern(left, right);
  return stbtt_GetGlyphKernAdvance(&f.info, left, right);
}

// Without GPOS, a nonzero info.kern means stb_truetype found a 'kern' table.
bool hasKerning(const Font& f) { return f.hasGpos ? !f.kern.Empty() : f.info.kern != 0; }

std::vector<OutlineSegment> glyphOutline(const Font& f, int glyph) {
  stbtt_vertex* vertices = nullptr;
  const int n = stbtt_GetGlyphShape(&f.info, glyph, &vertices);
  std::vector<OutlineSegment> out;
  // A count of zero or less reserves nothing and skips the loop.
  out.reserve(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) {
    const stbtt_vertex& v = vertices[i];
    OutlineSegment s;
    switch (v.type) {
      case STBTT_vmove: s.kind = OutlineSegment::Move; break;
      case STBTT_vline: s.kind = OutlineSegment::Line; break;
      case STBTT_vcurve: s.kind = OutlineSegment::Quad; break;
      case STBTT_vcubic: s.kind = OutlineSegment::Cubic; break;
      // Vertices of any other type are left out of the outline.
      default: continue;
    }
    s.X = v.x;
    s.Y = v.y;
    s.C1X = v.cx;
    s.C1Y = v.cy;
    s.C2X = v.cx1;
    s.C2Y = v.cy1;
    out.push_back(s);
  }
  // Frees the vertex array that stbtt_GetGlyphShape allocated.
  stbtt_FreeShape(&f.info, vertices);
  return out;
}

std::optional<GlyphBounds> glyphBounds(const Font& f, int glyph) {
  GlyphBounds b;
  // stbtt_GetGlyphBox gives 0 when the glyph has no box.
  if (!stbtt_GetGlyphBox(&f.info, glyph, &b.X0, &b.Y0, &b.X1, &b.Y1)) return std::nullopt;
  return b;
}

}  // namespace ostrevane::gfx
