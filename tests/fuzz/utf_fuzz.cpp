// UTF-8 and UTF-16: any bytes repair to valid UTF-8 with one U+FFFD per bad unit, and
// the repaired text passes through UTF-16 unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unicase.h"
#include "base/utf.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrevane;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string valid = base::ToValidUtf8(bytes);
  FUZZ_CHECK(base::ValidUtf8(valid));
  FUZZ_CHECK(base::ValidUtf8(bytes) == (valid == bytes));
  FUZZ_CHECK(base::RuneCount(valid) == base::RuneCount(bytes));
  FUZZ_CHECK(base::Utf16ToUtf8(base::Utf8ToUtf16(bytes)) == valid);

  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  std::string narrow = base::Utf16ToUtf8(units);
  FUZZ_CHECK(base::ValidUtf8(narrow));
  FUZZ_CHECK(base::Utf8ToUtf16(narrow).size() == units.size());

  FUZZ_CHECK(base::ValidUtf8(base::ToUpper(valid)) && base::ValidUtf8(base::ToLower(valid)));
  return 0;
}
