/*
 * Converts between UTF-8, UTF-16 and code points, all built on DecodeRune, which reads one code
 * point and its byte length, and AppendRune, which writes one. Each decode failure consumes
 * exactly one byte and yields U+FFFD, so loops over DecodeRune always advance and pick up again at
 * the next byte. The UTF-16 conversions and the Windows wrappers pass through code points, so
 * broken input on either side comes out as U+FFFD.
 */
#include "base/utf.h"

namespace ostrevane::base {

Rune DecodeRune(std::string_view s) {
  if (s.empty()) return {kReplacementChar, 0};
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1};
  auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  // Starting at 0xC2 rejects the overlong two-byte leads 0xC0 and 0xC1.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (!cont(1)) return {kReplacementChar, 1};
    return {static_cast<char32_t>((c0 & 0x1F) << 6 | (b(1) & 0x3F)), 2};
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (s.size() < 2) return {kReplacementChar, 1};
    unsigned char c1 = b(1);
    // These bounds on the second byte reject overlong three-byte forms after 0xE0 and encoded
    // surrogates after 0xED. Example: E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
    unsigned char lo = c0 == 0xE0 ? 0xA0 : 0x80;
    unsigned char hi = c0 == 0xED ? 0x9F : 0xBF;  // no UTF-8-encoded surrogates
    if (c1 < lo || c1 > hi || !cont(2)) return {kReplacementChar, 1};
    return {static_cast<char32_t>((c0 & 0x0F) << 12 | (c1 & 0x3F) << 6 | (b(2) & 0x3F)), 3};
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (s.size() < 2) return {kReplacementChar, 1};
    unsigned char c1 = b(1);
    // After 0xF0 the second byte must be at least 0x90, which rejects overlong forms. After 0xF4
    // it must be at most 0x8F, which keeps results within U+10FFFF. Leads from 0xF5 up fall
    // through to the final replacement.
    unsigned char lo = c0 == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = c0 == 0xF4 ? 0x8F : 0xBF;
    if (c1 < lo || c1 > hi || !cont(2) || !cont(3)) return {kReplacementChar, 1};
    return {static_cast<char32_t>((c0 & 0x07) << 18 | (c1 & 0x3F) << 12 | (b(2) & 0x3F) << 6 |
                                  (b(3) & 0x3F)),
            4};
  }
  return {kReplacementChar, 1};
}

void AppendRune(std::string& out, char32_t r) {
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = kReplacementChar;
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

std::size_t RuneCount(std::string_view s) {
  std::size_t n = 0;
  ForEachRune(s, [&](char32_t) { ++n; });
  return n;
}

bool ValidUtf8(std::string_view s) {
  while (!s.empty()) {
    Rune r = DecodeRune(s);
    // A real U+FFFD in the text decodes with size 3, so only size 1 marks a broken byte.
    if (r.value == kReplacementChar && r.size == 1) return false;
    s.remove_prefix(r.size);
  }
  return true;
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachRune(s, [&](char32_t r) { AppendRune(out, r); });
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  ForEachRune(s, [&](char32_t r) {
    if (r >= 0x10000) {
      // Example: U+1F600 minus 0x10000 is 0xF600, which gives the high unit 0xD800 + 0x3D and the
      // low unit 0xDC00 + 0x200.
      r -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (r >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (r & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(r));
    }
  });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A high surrogate is joined only with a low surrogate right after it; any other surrogate
    // stands alone and becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacementChar;
    }
    AppendRune(out, c);
  }
  return out;
}

#ifdef _WIN32
std::wstring Widen(std::string_view s) {
  std::u16string u = Utf8ToUtf16(s);
  return std::wstring(u.begin(), u.end());
}

std::string Narrow(std::wstring_view s) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s.data()), s.size()));
}
#endif

}  // namespace ostrevane::base
